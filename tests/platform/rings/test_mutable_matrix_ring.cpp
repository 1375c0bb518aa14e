// Mutable matrices over engine rings that are not coefficient rings
// (polynomial rings over several coefficient rings, a quotient, a local
// ring, a Weyl algebra, an exterior algebra): entries, row and column
// operations, products, conversions and copies, checked against the
// immutable matrices' own arithmetic; the refusals of the operations that
// need a field; entries kept through collections.
#include <gtest/gtest.h>

#include <gc/gc.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/mutable-matrix.hpp"
#include "matrices/mutable-matrix.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/localring.hpp"
#include "rings/polyquotient.hpp"
#include "rings/skewpoly.hpp"
#include "rings/weylalg.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

Xq_arrayint ints(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

GBComputation *groebner(const PolyRing *R, const std::string &gens)
{
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(xqtest::matrix(R, gens), false, -1, w, false, -1, 0, 0, 0, 10);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

// A ring and a few of its elements, as text in the ring's parser.
struct RingCase
{
  std::string name;
  std::function<const Ring *()> make;
};

const PolyRing *in_xy(const std::string &K) { return xqtest::make_poly_ring(K, {"x", "y"}); }

std::vector<RingCase> rings()
{
  return {
      {"ZZ/101[x,y]", []() -> const Ring * { return in_xy("ZZ/101"); }},
      {"ZZ/101 through FLINT [x,y]", []() -> const Ring * { return in_xy("ZZ/101:flint"); }},
      {"ZZ[x,y]", []() -> const Ring * { return in_xy("ZZ"); }},
      {"QQ[x,y]", []() -> const Ring * { return in_xy("QQ"); }},
      {"ZZ/101[x,y]/(x^2-y^3)", []() -> const Ring * { return xqtest::quotient_ring("ZZ/101", {"x", "y"}, {"x^2-y^3"}); }},
      {"ZZ/101[x,y] local at (x,y)",
       []() -> const Ring * {
         const PolyRing *R = in_xy("ZZ/101");
         return LocalRing::create(R, groebner(R, "x, y"));
       }},
      {"Weyl algebra in x, dx=y",
       []() -> const Ring * {
         const PolyRing *P = in_xy("ZZ/101");
         return WeylAlgebra::create(P->getCoefficients(), P->getMonoid(), ints({1}), ints({0}), -1);
       }},
      {"exterior algebra in x, y",
       []() -> const Ring * {
         const PolyRing *P = in_xy("ZZ/101");
         return SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), ints({0, 1}));
       }},
  };
}

// An element of R from the text of a polynomial in x and y (over a local
// ring, the fraction over 1).
ring_elem element(const Ring *R, const std::string &text)
{
  const LocalRing *L = R->cast_to_LocalRing();
  if (L == nullptr) return xqtest::poly(R, text);
  return L->fraction(xqtest::poly(L->get_ring(), text), L->get_ring()->one());
}

// Entries for a matrix: polynomials of a few terms in x and y.
gc_vector<ring_elem> elements(const Ring *R)
{
  std::vector<std::string> texts = {"x", "y", "x+1", "2*x*y-y", "x^2+3", "0", "-1", "y^2-x"};
  gc_vector<ring_elem> v;
  for (const std::string &t : texts) v.push_back(element(R, t));
  return v;
}

// A rows x cols mutable matrix with entries taken in turn from the list
// (seeded), together with the same entries as an immutable matrix.
MutableMatrix *filled(const Ring *R, size_t rows, size_t cols, bool dense, unsigned seed)
{
  std::mt19937 gen(seed);
  gc_vector<ring_elem> e = elements(R);
  std::uniform_int_distribution<size_t> pick(0, e.size() - 1);
  MutableMatrix *M = MutableMatrix::zero_matrix(R, rows, cols, dense);
  EXPECT_NE(M, nullptr);
  for (size_t i = 0; i < rows; i++)
    for (size_t j = 0; j < cols; j++) EXPECT_TRUE(M->set_entry(i, j, e[pick(gen)]));
  return M;
}

std::string text(const MutableMatrix *M)
{
  buffer o;
  M->text_out(o);
  return o.to_std_string();
}

bool same_entries(const MutableMatrix *M, const Matrix *m)
{
  const Ring *R = M->get_ring();
  if (M->n_rows() != static_cast<size_t>(m->n_rows()) || M->n_cols() != static_cast<size_t>(m->n_cols()))
    return false;
  for (size_t i = 0; i < M->n_rows(); i++)
    for (size_t j = 0; j < M->n_cols(); j++)
      {
        ring_elem a;
        M->get_entry(i, j, a);
        if (!R->is_equal(a, m->elem(static_cast<int>(i), static_cast<int>(j)))) return false;
      }
  return true;
}

class RingMutableMatrix : public testing::Test
{
 protected:
  void SetUp() override
  {
    IXq_initialize();
    clear_error();
  }
};

}  // namespace

// Made over every ring, dense and sparse, through all three factories.
TEST_F(RingMutableMatrix, MadeOverEveryRing)
{
  for (const RingCase &c : rings())
    for (bool dense : {true, false})
      {
        SCOPED_TRACE(c.name + (dense ? " dense" : " sparse"));
        const Ring *R = c.make();
        ASSERT_NE(R, nullptr) << error_message();
        MutableMatrix *Z = MutableMatrix::zero_matrix(R, 2, 3, dense);
        ASSERT_NE(Z, nullptr);
        EXPECT_EQ(Z->get_ring(), R);
        EXPECT_EQ(Z->is_dense(), dense);
        EXPECT_TRUE(Z->is_zero());
        MutableMatrix *I = MutableMatrix::identity(R, 3, dense);
        ASSERT_NE(I, nullptr);
        for (size_t i = 0; i < 3; i++)
          for (size_t j = 0; j < 3; j++)
            {
              ring_elem e;
              EXPECT_EQ(I->get_entry(i, j, e), i == j);
              EXPECT_TRUE(R->is_equal(e, i == j ? R->one() : R->zero()));
            }
        MutableMatrix *M = filled(R, 3, 4, dense, 1);
        const Matrix *m = M->to_matrix();
        EXPECT_TRUE(same_entries(M, m));
        MutableMatrix *back = MutableMatrix::from_matrix(m, dense);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->is_equal(M));
        EXPECT_EQ(text(back), text(M));
        EXPECT_TRUE(M->clone()->is_equal(M));
      }
}

// Row and column operations agree with the immutable product by the
// elementary matrix: row i += r * row j is E * M, column i += r * column j
// is M * E' (the factor r on the left of each entry, so E' holds r at
// (j, i) only over commutative rings; the test uses r central: an integer).
TEST_F(RingMutableMatrix, ElementaryOperations)
{
  for (const RingCase &c : rings())
    for (bool dense : {true, false})
      {
        SCOPED_TRACE(c.name + (dense ? " dense" : " sparse"));
        const Ring *R = c.make();
        ASSERT_NE(R, nullptr);
        MutableMatrix *M = filled(R, 3, 4, dense, 2);
        const Matrix *m = M->to_matrix();
        ring_elem r = R->from_long(-3);
        MutableMatrix *E = MutableMatrix::identity(R, 3, true);
        E->set_entry(0, 2, r);
        ASSERT_TRUE(M->row_op(0, r, 2));
        EXPECT_TRUE(same_entries(M, *E->to_matrix() * *m));
        MutableMatrix *F = MutableMatrix::identity(R, 4, true);
        F->set_entry(1, 3, r);
        const Matrix *before = M->to_matrix();
        ASSERT_TRUE(M->column_op(3, r, 1));
        EXPECT_TRUE(same_entries(M, *before * *F->to_matrix()));

        MutableMatrix *N = filled(R, 3, 4, dense, 3);
        MutableMatrix *orig = N->clone();
        ASSERT_TRUE(N->interchange_rows(0, 2));
        ASSERT_TRUE(N->interchange_columns(1, 3));
        ring_elem a, b;
        for (size_t i = 0; i < 3; i++)
          for (size_t j = 0; j < 4; j++)
            {
              N->get_entry(i, j, a);
              orig->get_entry(i == 0 ? 2 : i == 2 ? 0 : i, j == 1 ? 3 : j == 3 ? 1 : j, b);
              EXPECT_TRUE(R->is_equal(a, b)) << i << " " << j;
            }
        ASSERT_TRUE(N->scale_row(1, R->from_long(2)));
        N->get_entry(1, 0, a);
        orig->get_entry(1, 0, b);
        EXPECT_TRUE(R->is_equal(a, R->mult(R->from_long(2), b)));
        EXPECT_FALSE(N->row_op(0, r, 3));
        EXPECT_EQ(take_error_message(), "row out of range");
        ASSERT_TRUE(N->delete_columns(0, 1));
        ASSERT_TRUE(N->insert_rows(3, 2));
        EXPECT_EQ(N->n_rows(), 5u);
        EXPECT_EQ(N->n_cols(), 2u);
      }
}

// The product, the accumulations and the entrywise arithmetic against the
// immutable matrices' product and sum (the ring's own product, left factor
// first, so the noncommutative rings are covered too).
TEST_F(RingMutableMatrix, ProductsAndSums)
{
  for (const RingCase &c : rings())
    {
      SCOPED_TRACE(c.name);
      const Ring *R = c.make();
      ASSERT_NE(R, nullptr);
      MutableMatrix *A = filled(R, 3, 4, true, 4);
      MutableMatrix *B = filled(R, 4, 2, true, 5);
      MutableMatrix *C = filled(R, 3, 2, true, 6);
      const Matrix *a = A->to_matrix(), *b = B->to_matrix(), *c0 = C->to_matrix();
      MutableMatrix *AB = A->mult(B);
      ASSERT_NE(AB, nullptr) << error_message();
      const Matrix *ab = *a * *b;
      EXPECT_TRUE(same_entries(AB, ab));
      C->addMultipleTo(A, B);
      EXPECT_TRUE(same_entries(C, *c0 + *ab));
      C->subtractMultipleTo(A, B);
      EXPECT_TRUE(same_entries(C, c0));
      MutableMatrix *S = C->add(AB);
      ASSERT_NE(S, nullptr);
      EXPECT_TRUE(same_entries(S, *c0 + *ab));
      MutableMatrix *D = S->subtract(AB);
      ASSERT_NE(D, nullptr);
      EXPECT_TRUE(D->is_equal(C));
      EXPECT_TRUE(C->add(C->negate())->is_zero());
      MutableMatrix *T = A->transpose();
      ASSERT_NE(T, nullptr);
      ring_elem x, y;
      T->get_entry(3, 1, x);
      A->get_entry(1, 3, y);
      EXPECT_TRUE(R->is_equal(x, y));
      // A factor of the wrong shape is reported, nothing made.
      EXPECT_EQ(A->mult(A), nullptr);
      EXPECT_EQ(take_error_message(), "matrix sizes do not match in matrix multiplication");
    }
}

// What needs a field refuses with the operation's name; sparse products
// refuse as over the coefficient rings.
TEST_F(RingMutableMatrix, FieldOperationsRefuse)
{
  const Ring *R = in_xy("ZZ/101");
  MutableMatrix *A = filled(R, 2, 2, true, 7);
  MutableMatrix *B = filled(R, 2, 2, true, 8);
  auto refusal = [](const char *name) {
    return std::string("'") + name + "' not implemented for this kind of matrix over this ring";
  };
  struct Refusal
  {
    const char *name;
    std::function<void()> call;
  } calls[] = {
      {"rank", [&] { A->rank(); }},
      {"determinant", [&] { A->determinant(); }},
      {"invert", [&] { A->invert(); }},
      {"rowReducedEchelonForm", [&] { A->rowReducedEchelonForm(); }},
      {"rankProfile", [&] { A->rankProfile(true); }},
      {"nullSpace", [&] { A->nullSpace(); }},
      {"solveLinear", [&] { A->solveLinear(B); }},
      {"solveInvertible", [&] { A->solveInvertible(B); }},
      {"LU", [&] { A->LU(MutableMatrix::zero_matrix(R, 2, 2, true), MutableMatrix::zero_matrix(R, 2, 2, true)); }},
      {"clean", [&] { A->clean(nullptr); }},
  };
  for (const Refusal &r : calls)
    {
      try
        {
          r.call();
          ADD_FAILURE() << r.name << " computed";
        }
      catch (const exc::engine_error &e)
        {
          EXPECT_EQ(std::string(e.what()), refusal(r.name));
        }
    }
  MutableMatrix *S = filled(R, 2, 2, false, 9);
  try
    {
      S->mult(S);
      ADD_FAILURE() << "a sparse product computed";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_EQ(std::string(e.what()), refusal("mult matrices"));
    }
  // At the boundary: the message, no exception.
  EXPECT_EQ(rawLinAlgRank(A), -1);
  EXPECT_EQ(take_error_message(), refusal("rank"));
}

// Entries are collected values that the matrix keeps reachable: a full
// collection after the last outside reference to them leaves them intact.
TEST_F(RingMutableMatrix, EntriesSurviveCollections)
{
  const Ring *R = in_xy("QQ");
  for (bool dense : {true, false})
    {
      MutableMatrix *M = MutableMatrix::zero_matrix(R, 20, 20, dense);
      for (size_t i = 0; i < 20; i++)
        for (size_t j = 0; j < 20; j++)
          {
            std::string t = "(x+" + std::to_string(i) + "/7*y)^3 - " + std::to_string(j) + "/11";
            M->set_entry(i, j, xqtest::poly(R, t));
          }
      std::string before = text(M);
      for (int k = 0; k < 3; k++)
        {
          for (int n = 0; n < 2000; n++) xqtest::poly(R, "(x+y+1)^4");
          GC_gcollect();
        }
      EXPECT_EQ(text(M), before);
    }
}
