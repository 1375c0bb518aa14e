// Mutable matrices over a tower: entries own their nodes, so shape changes
// keep every entry and sums never share storage with an operand; products
// are refused by the ring.
#include <gc.h>

#include "matrices/mat-elementary-ops.hpp"
#include "mutablemat-cases.hpp"

using namespace mattest;

namespace {

const Xq::ARingTower &tower_of(const Ring *R)
{
  return dynamic_cast<const Xq::ConcreteRing<Xq::ARingTower> *>(R)->ring();
}

// n f, by sums (a tower has no products)
ring_elem times(const Ring *R, size_t n, ring_elem f)
{
  ring_elem s = R->zero();
  for (size_t i = 0; i < n; i++) s = R->add(s, f);
  return s;
}

// (r + 1) a + c b + r c: distinct, mostly non-constant entries.
ring_elem poly(const Ring *R, size_t r, size_t c)
{
  ring_elem f = R->add(times(R, r + 1, R->var(0)), times(R, c, R->var(1)));
  return R->add(f, R->from_long(static_cast<long>(r * c)));
}

// The same as a tower element of its own, with fresh nodes.
Xq::ARingPolynomial element(const Xq::ARingTower &T, size_t r, size_t c)
{
  const int top = T.top_level();
  Xq::ARingPolynomial f = nullptr, a = nullptr, b = nullptr, k = nullptr;
  T.set_var(a, 0);
  T.set_var(b, 1);
  T.set_from_long(k, static_cast<long>(r * c));
  for (size_t i = 0; i <= r; i++) T.add_in_place(top, f, a);
  for (size_t i = 0; i < c; i++) T.add_in_place(top, f, b);
  T.add_in_place(top, f, k);
  T.clear(a);
  T.clear(b);
  T.clear(k);
  return f;
}

class TowerMatrix : public MatrixTest
{
 protected:
  // A 2 x 3 matrix with entry (r, c) = poly(r, c).
  MutableMatrix *filled() const
  {
    MutableMatrix *M = make(2, 3);
    for (size_t r = 0; r < 2; r++)
      for (size_t c = 0; c < 3; c++) M->set_entry(r, c, poly(R, r, c));
    return M;
  }
  bool holds(const MutableMatrix *M, size_t r, size_t c, size_t pr, size_t pc) const
  {
    return R->is_equal(at(M, r, c), poly(R, pr, pc));
  }
};

}  // namespace

TEST_P(TowerMatrix, InsertAndDeleteKeepEveryEntry)
{
  MutableMatrix *M = filled();
  ASSERT_TRUE(M->insert_rows(1, 2));
  ASSERT_TRUE(M->insert_columns(0, 1));
  ASSERT_EQ(M->n_rows(), 4u);
  ASSERT_EQ(M->n_cols(), 4u);
  for (size_t c = 0; c < 3; c++)
    {
      EXPECT_TRUE(holds(M, 0, c + 1, 0, c));
      EXPECT_TRUE(holds(M, 3, c + 1, 1, c));
      EXPECT_TRUE(R->is_zero(at(M, 1, c + 1)));
      EXPECT_TRUE(R->is_zero(at(M, 2, c + 1)));
    }
  for (size_t r = 0; r < 4; r++) EXPECT_TRUE(R->is_zero(at(M, r, 0)));
  ASSERT_TRUE(M->delete_rows(1, 2));
  ASSERT_TRUE(M->delete_columns(0, 0));
  EXPECT_TRUE(M->is_equal(filled()));
  ASSERT_TRUE(M->delete_columns(1, 1));
  for (size_t r = 0; r < 2; r++)
    {
      EXPECT_TRUE(holds(M, r, 0, r, 0));
      EXPECT_TRUE(holds(M, r, 1, r, 2));
    }
  // permutations move entries as well
  ASSERT_TRUE(M->row_permute(0, ints({1, 0})));
  EXPECT_TRUE(holds(M, 0, 1, 1, 2));
  EXPECT_TRUE(holds(M, 1, 0, 0, 0));
}

TEST_P(TowerMatrix, SumsShareNoStorage)
{
  MutableMatrix *A = make(2, 3);
  A->set_entry(1, 1, poly(R, 1, 1));
  MutableMatrix *B = filled();
  MutableMatrix *S = A->add(B);
  MutableMatrix *D = B->subtract(A);
  MutableMatrix *twice = B->add(B);
  ASSERT_NE(S, nullptr);
  // the operand's entries change; the sums keep theirs
  for (size_t r = 0; r < 2; r++)
    for (size_t c = 0; c < 3; c++) B->set_entry(r, c, R->from_long(5));
  A->set_entry(1, 1, R->zero());
  for (size_t r = 0; r < 2; r++)
    for (size_t c = 0; c < 3; c++)
      {
        ring_elem b = poly(R, r, c);
        ring_elem s = r == 1 && c == 1 ? R->add(b, poly(R, 1, 1)) : b;
        EXPECT_TRUE(R->is_equal(at(S, r, c), s)) << r << "," << c;
        EXPECT_TRUE(R->is_equal(at(D, r, c), r == 1 && c == 1 ? R->zero() : b));
        EXPECT_TRUE(R->is_equal(at(twice, r, c), R->add(b, b)));
      }
  EXPECT_TRUE(R->is_zero(at(D, 1, 1)));
  EXPECT_EQ(D->lead_row(1), 0);
}

TEST_P(TowerMatrix, ProductsAreRefusedByTheRing)
{
  MutableMatrix *M = filled();
  MutableMatrix *copy = M->clone();
  ring_elem two = R->from_long(2);
  try
    {
      M->row_op(0, two, 1);
      FAIL() << "a tower has no products";
    }
  catch (const exc::engine_error &err)
    {
      EXPECT_STREQ(err.what(), "tower rings: multiplication is not implemented");
    }
  EXPECT_TRUE(M->is_equal(copy));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, TowerMatrix,
                         testing::Values(Kind{ring_cases().size() - 1, true},
                                         Kind{ring_cases().size() - 1, false}),
                         kind_name);

// Storage level, without ring_elem words: moving entries through shape
// changes neither frees nor copies a node, and a sum into a zero entry
// takes fresh nodes, so each matrix releases exactly its own.
TEST(TowerStorage, NodesAreOwnedByOneEntry)
{
  IXq_initialize();
  const Ring *K = make_Tower();
  ASSERT_NE(K, nullptr);
  const Xq::ARingTower &T = tower_of(K);
  using Mat = DMat<Xq::ARingTower>;
  using Ops = MatElementaryOps<Mat>;
  long base = Xq::ARingTower::live_nodes();
  {
    Mat A(T, 2, 3), B(T, 2, 3);
    for (size_t r = 0; r < 2; r++)
      for (size_t c = 0; c < 3; c++)
        {
          T.clear(B.entry(r, c));
          B.entry(r, c) = element(T, r, c);
        }
    long filled = Xq::ARingTower::live_nodes();
    EXPECT_GT(filled, base);
    Ops::insert_rows(B, 1, 2);  // row 0, two zero rows, row 1
    Ops::insert_columns(B, 3, 2);
    Ops::delete_rows(B, 1, 1);  // row 0, a zero row, row 1
    Ops::delete_columns(B, 4, 4);
    EXPECT_EQ(Xq::ARingTower::live_nodes(), filled);
    ASSERT_EQ(B.numRows(), 3u);
    ASSERT_EQ(B.numColumns(), 4u);
    for (size_t c = 0; c < 3; c++)
      {
        Xq::ARingPolynomial f = element(T, 0, c), g = element(T, 1, c);
        EXPECT_TRUE(T.is_equal(B.entry(0, c), f));
        EXPECT_TRUE(T.is_zero(B.entry(1, c)));
        EXPECT_TRUE(T.is_equal(B.entry(2, c), g));
        T.clear(f);
        T.clear(g);
      }
    EXPECT_EQ(Xq::ARingTower::live_nodes(), filled);
    // A := A + B: every entry of A was zero, so A copies B's nodes
    for (size_t c = 0; c < 3; c++) MatArith<Xq::ARingTower>::add_to(T, A.entry(0, c), B.entry(2, c));
    long summed = Xq::ARingTower::live_nodes();
    EXPECT_GT(summed, filled);
    for (size_t c = 0; c < 3; c++)
      {
        EXPECT_NE(A.entry(0, c), B.entry(2, c));
        EXPECT_TRUE(T.is_equal(A.entry(0, c), B.entry(2, c)));
      }
    // a sum with itself, and a cancellation back to zero
    MatArith<Xq::ARingTower>::add_to(T, A.entry(0, 1), A.entry(0, 1));
    Xq::ARingPolynomial twice = element(T, 1, 1);
    T.add_in_place(T.top_level(), twice, B.entry(2, 1));
    EXPECT_TRUE(T.is_equal(A.entry(0, 1), twice));
    T.clear(twice);
    T.negate_in_place(T.top_level(), A.entry(0, 2));
    MatArith<Xq::ARingTower>::add_to(T, A.entry(0, 2), B.entry(2, 2));
    EXPECT_TRUE(T.is_zero(A.entry(0, 2)));
    MatArith<Xq::ARingTower>::swap(T, A.entry(0, 0), A.entry(1, 0));
    EXPECT_TRUE(T.is_zero(A.entry(0, 0)));
    EXPECT_TRUE(T.is_equal(A.entry(1, 0), B.entry(2, 0)));
  }
  EXPECT_EQ(Xq::ARingTower::live_nodes(), base);
}
