// The in-place LU, rank and determinant, and the LU factors.
#include <algorithm>

#include "linalg-cases.hpp"
#include "matrices/dmat-linalg.hpp"
#include "matrices/dmat-lu-inplace.hpp"

using namespace mattest;

namespace {

// Exercises elimination at two levels. DMatLUinPlace and DMatLinAlg are driven directly, so that
// packed storage, permutation, parity and pivot columns can be compared one by one, and
// MutableMatrix is driven through rank, determinant and LU, which give back numbers, factors or a
// thrown message. A typed DMat is reached through coerce_const, so the ring chosen and the
// template argument have to match. The TEST_P cases run once per entry of dense_kinds() with the
// ring in R, while the plain TEST cases call IXq_initialize and build their own rings.
template <typename RT>
const RT &coeff_ring(const Ring *R)
{
  return dynamic_cast<const Xq::ConcreteRing<RT> *>(R)->ring();
}

// The in-place LU of a ZZ/p matrix given by rows, through the table ring and
// the floating-point ring (both eliminate on residues), checked alike.
template <typename RT>
void check_packed_lu(const Ring *K, Rows rows, const std::vector<size_t> &perm, bool even,
                     const std::vector<size_t> &pivots, const std::vector<long> &packed)
{
  MutableMatrix *M = matrix_over(K, true, rows);
  const DMat<RT> &A = *M->coerce_const<DMat<RT>>();
  DMatLUinPlace<RT> LU(A);
  LU.computeLU();
  // Entry i of the permutation is the source row that ends up as row i; the flag is false after an
  // odd number of exchanges, which is the sign a determinant needs.
  EXPECT_EQ(LU.mRowPermutation, perm);
  EXPECT_EQ(LU.mPermutationIsEven, even);
  EXPECT_EQ(LU.mPivotColumns, pivots);
  size_t n = A.numColumns();
  for (size_t i = 0; i < A.numRows(); i++)
    for (size_t j = 0; j < n; j++)
      {
        Xq::ARingElement<RT> v(LU.mLUMatrix.ring());
        // packed is row-major with stride n, and the value goes through the ring before comparing,
        // so a case may write -2 for the residue 99 modulo 101.
        LU.mLUMatrix.ring().set_from_long(*v, packed[i * n + j]);
        EXPECT_TRUE(LU.mLUMatrix.ring().is_equal(LU.mLUMatrix.entry(i, j), *v)) << i << "," << j;
      }
  // a second call changes nothing
  LU.computeLU();
  EXPECT_EQ(LU.mRowPermutation, perm);
  EXPECT_EQ(LU.mPivotColumns, pivots);
}

}  // namespace

TEST(InPlaceLU, PackedLayoutOverZZp)
{
  IXq_initialize();
  for (const Ring *K : {rawARingZZp(101), rawARingGaloisField(101, 1)})
    {
      // The two rings store their entries in different DMat types, so the template argument has to
      // follow ringID() at run time.
      bool tables = K->ringID() == Xq::ring_ZZpTables;
      // In the rank 1 case, {2, 4} moves up and 1/2 is 51 modulo 101 (2*51 = 102). Then 2 - 51*4 =
      // -202 vanishes, so {1, 2} is packed as {51, 0}: a multiplier in column 0 and no second
      // pivot.
      auto check = [&](Rows rows, std::vector<size_t> perm, bool even, std::vector<size_t> piv,
                       std::vector<long> packed) {
        if (tables)
          check_packed_lu<Xq::ARingZZp>(K, rows, perm, even, piv, packed);
        else
          check_packed_lu<Xq::ARingZZpFFPACK>(K, rows, perm, even, piv, packed);
      };
      // one exchange, odd
      check({{0, 1}, {1, 0}}, {1, 0}, false, {0, 1}, {1, 0, 0, 1});
      // a pivot right of the diagonal: multiplier 3 in column 0, 4 - 3*2
      check({{0, 1, 2}, {0, 3, 4}}, {0, 1}, true, {1, 2}, {0, 1, 2, 3, 0, -2});
      // the first nonzero entry is the pivot: no exchange
      check({{1, 2}, {3, 4}}, {0, 1}, true, {0, 1}, {1, 2, 3, -2});
      // rank 1 with rows below the last pivot holding multipliers only
      check({{0, 0}, {2, 4}, {1, 2}}, {1, 0, 2}, false, {0}, {2, 4, 0, 0, 51, 0});
      // no rows, no columns
      check({}, {}, true, {}, {});
    }
}

TEST(InPlaceLU, RationalsEliminateLikeThePrimeFields)
{
  IXq_initialize();
  const Ring *K = make_QQGMP();
  MutableMatrix *M = matrix_over(K, true, {{0, 1, 2}, {0, 3, 4}});
  DMatLUinPlace<Xq::ARingQQGMP> LU(*M->coerce_const<DMat<Xq::ARingQQGMP>>());
  LU.computeLU();
  EXPECT_EQ(LU.mPivotColumns, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(mpq_cmp_si(&LU.mLUMatrix.entry(1, 0), 3, 1), 0);
  // Multipliers are stored by pivot number, not by pivot column. The 3 sits in column 0 although
  // its pivot is in column 1, which leaves a zero between it and the second pivot in column 2.
  EXPECT_EQ(mpq_sgn(&LU.mLUMatrix.entry(1, 1)), 0);
  EXPECT_EQ(mpq_cmp_si(&LU.mLUMatrix.entry(1, 2), -2, 1), 0);
}

// Over ZZ a pivot need not divide the entries below it; the factorisation
// and the determinant stay exact.
TEST(InPlaceLU, IntegersAreExact)
{
  IXq_initialize();
  const Ring *K = rawARingZZFlint();
  // With 2 as the first pivot the multiplier is 1/2 and the second pivot is 1 - 1/2 = 1/2. The
  // determinant 2 * 1/2 = 1 is an integer although the factors are not.
  MutableMatrix *M = matrix_over(K, true, {{2, 1}, {1, 1}});
  DMatLinAlg<Xq::ARingZZ> LA(*M->coerce_const<DMat<Xq::ARingZZ>>());
  fmpz_t d;
  fmpz_init(d);
  LA.determinant(*d);
  EXPECT_EQ(fmpz_get_si(d), 1);
  EXPECT_EQ(LA.rank(), 2u);
  // The flag records that fractions appeared; rank and determinant still give exact answers in
  // that state.
  EXPECT_FALSE(LA.mInPlaceLU.mIntegral);
  const RingElement *det = M->determinant();
  EXPECT_TRUE(K->is_equal(det->get_value(), K->from_long(1)));
  EXPECT_EQ(M->rank(), 2u);
  MutableMatrix *L = MutableMatrix::zero_matrix(K, 0, 0, true);
  MutableMatrix *U = MutableMatrix::zero_matrix(K, 0, 0, true);
  EXPECT_EQ(thrown([&] { M->LU(L, U); }), "the LU factors of this matrix over ZZ are not integral");
  // L keeps its 0 x 0 shape, so the refusal has to come before L is resized.
  EXPECT_EQ(L->n_rows(), 0u);

  // random integer matrices: the signed diagonal product is the determinant
  std::mt19937 gen(7);
  // Sizes run through 1 to 5 four times. The numbers a distribution draws from a seed may differ
  // between standard libraries, so the check must hold for whatever matrix comes out, singular
  // ones included.
  for (int t = 0; t < 20; t++)
    {
      size_t n = 1 + t % 5;
      std::vector<long> v(n * n);
      for (auto &x : v) x = std::uniform_int_distribution<long>(-6, 6)(gen);
      MutableMatrix *A = matrix_over(K, true, n, n, v);
      DMatLinAlg<Xq::ARingZZ> L2(*A->coerce_const<DMat<Xq::ARingZZ>>());
      L2.determinant(*d);
      fmpz_t e;
      fmpz_init(e);
      // FLINT computes the reference value from the same stored entries, independently of the
      // elimination being tested.
      fmpz_mat_det(e, A->coerce_const<DMat<Xq::ARingZZ>>()->flintMatrix());
      EXPECT_TRUE(fmpz_equal(d, e)) << t;
      fmpz_clear(e);
    }
  fmpz_clear(d);
}

class RankDet : public LinAlgTest
{
};

TEST_P(RankDet, RankOfTheThreeByThree)
{
  // The third row is twice the second minus the first, hence rank 2; with 10 in the corner the
  // determinant is -3. Both answers fail in characteristic 3, so a kind of that characteristic
  // cannot join dense_kinds() without changing this test.
  EXPECT_EQ(matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})->rank(), 2u);
  EXPECT_EQ(matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}})->rank(), 3u);
  // Rank 0 comes from a missing dimension as well as from a zero matrix of full shape.
  EXPECT_EQ(make(0, 0)->rank(), 0u);
  EXPECT_EQ(make(0, 4)->rank(), 0u);
  EXPECT_EQ(make(3, 0)->rank(), 0u);
  EXPECT_EQ(make(3, 4)->rank(), 0u);
}

TEST_P(RankDet, Determinants)
{
  // Returning a bool keeps a failed comparison reported at the calling line. The inner check has
  // to be an EXPECT, since ASSERT macros need a function returning void.
  auto det_is = [this](MutableMatrix *M, long v) {
    const RingElement *d = M->determinant();
    EXPECT_EQ(d->get_ring(), R);
    return R->is_equal(d->get_value(), e(v));
  };
  EXPECT_TRUE(det_is(matrix({{0, 1}, {1, 0}}), -1));
  EXPECT_TRUE(det_is(matrix({{1, 2}, {3, 4}}), -2));
  EXPECT_TRUE(det_is(matrix({{2, 1}, {1, 1}}), 1));
  EXPECT_TRUE(det_is(matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 0));
  // Exchanging the outer rows gives the diagonal 5, 3, 2 with product 30, and the single exchange
  // turns the sign.
  EXPECT_TRUE(det_is(matrix({{0, 0, 2}, {0, 3, 1}, {5, 1, 1}}), -30));
  EXPECT_TRUE(det_is(matrix({{7}}), 7));
  EXPECT_TRUE(det_is(make(2, 2), 0));
  // The determinant of the empty matrix is the empty product, one rather than zero.
  EXPECT_TRUE(det_is(make(0, 0), 1));
  // A zero dimension earns no exemption: 0 x 1 is refused like the other non-square shapes.
  for (MutableMatrix *A : {make(2, 3), make(3, 2), make(0, 1)})
    EXPECT_EQ(thrown([A] { A->determinant(); }), "expected a square matrix");
}

TEST_P(RankDet, LUFactors)
{
  MutableMatrix *A = matrix({{0, 1, 2}, {0, 3, 4}});
  // The outputs start with wrong shapes on purpose: LU has to resize them, here to 2 x 2 and 2 x
  // 3.
  MutableMatrix *L = make(5, 5), *U = make(1, 1);
  Xq_arrayint P = A->LU(L, U);
  EXPECT_EQ(array_values(P), (std::vector<int>{0, 1}));
  expect_entries(L, {{1, 0}, {3, 1}});
  expect_entries(U, {{0, 1, 2}, {0, 0, -2}});

  // L and U still hold the previous factors, so old entries and the old third column must not
  // survive.
  P = matrix({{0, 1}, {1, 0}})->LU(L, U);
  EXPECT_EQ(array_values(P), (std::vector<int>{1, 0}));
  expect_entries(L, {{1, 0}, {0, 1}});
  expect_entries(U, {{1, 0}, {0, 1}});

  // tall and wide
  MutableMatrix *T = matrix({{1, 2}, {3, 4}, {5, 6}});
  // For m x n input, L is m x min(m, n) and U is min(m, n) x n. With 1 as first pivot the
  // multipliers are 3, 5 and 2, all integers, so ZZ can return the factors too.
  P = T->LU(L, U);
  EXPECT_EQ(L->n_rows(), 3u);
  EXPECT_EQ(L->n_cols(), 2u);
  EXPECT_EQ(U->n_rows(), 2u);
  EXPECT_EQ(U->n_cols(), 2u);
  // The permutation acts on the rows of the input: L U equals the rearranged T, not T itself.
  EXPECT_TRUE(product_is(L, U, permuted_rows(T, array_values(P))));
  MutableMatrix *W = matrix({{1, 2, 3}, {3, 4, 5}});
  P = W->LU(L, U);
  EXPECT_EQ(L->n_cols(), 2u);
  EXPECT_EQ(U->n_cols(), 3u);
  EXPECT_TRUE(product_is(L, U, permuted_rows(W, array_values(P))));

  // no rows; the zero matrix
  P = make(0, 3)->LU(L, U);
  EXPECT_EQ(P->len, 0);
  EXPECT_EQ(L->n_rows(), 0u);
  EXPECT_EQ(L->n_cols(), 0u);
  EXPECT_EQ(U->n_rows(), 0u);
  EXPECT_EQ(U->n_cols(), 3u);
  // Without any pivot L still gets its unit diagonal, and the permutation lists all three rows,
  // not just as many as the rank.
  P = make(3, 2)->LU(L, U);
  EXPECT_EQ(array_values(P), (std::vector<int>{0, 1, 2}));
  expect_entries(L, {{1, 0}, {0, 1}, {0, 0}});
  expect_entries(U, {{0, 0}, {0, 0}});
}

TEST_P(RankDet, LUOperandsAreTested)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  MutableMatrix *L = make(2, 2), *U = make(2, 2);
  MutableMatrix *S = MutableMatrix::zero_matrix(R, 2, 2, false);
  // The foreign ring must differ from R for whichever kind is running, hence the switch when R is
  // itself the FLINT ring.
  const Ring *other = R->ringID() == Xq::ring_ZZpFlint ? rawARingZZp(7) : rawARingZZpFlint(7);
  MutableMatrix *O = MutableMatrix::zero_matrix(other, 2, 2, true);
  for (auto [l, u] : {std::pair{S, U}, std::pair{L, S}, std::pair{O, U}, std::pair{L, O}})
    {
      EXPECT_EQ(thrown([&] { A->LU(l, u); }), "expected matrices of the same ring/type");
      // L takes part in two of the pairs and must still be zero, so both operands are tested
      // before anything is written.
      expect_entries(L, {{0, 0}, {0, 0}});
    }
  // One matrix cannot hold both factors; the wording of the refusal is left open here.
  EXPECT_NE(thrown([&] { A->LU(L, L); }), "");
}

TEST_P(RankDet, SparseMatricesRefuse)
{
  const Ring *K = R;
  MutableMatrix *S = MutableMatrix::zero_matrix(K, 2, 2, false);
  MutableMatrix *S2 = MutableMatrix::zero_matrix(K, 2, 2, false);
  MutableMatrix *D = MutableMatrix::zero_matrix(K, 2, 2, true);
  EXPECT_EQ(thrown([&] { S->rank(); }), "'rank' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { S->determinant(); }),
            "'determinant' not implemented for this kind of matrix over this ring");
  // An empty sparse matrix is refused as well, with no shortcut to rank 0.
  EXPECT_EQ(thrown([&] { MutableMatrix::zero_matrix(K, 0, 0, false)->rank(); }),
            "'rank' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { S->LU(S2, S2); }), "'LU' not implemented for this kind of matrix over this ring");
  // The outputs are compared with the receiver first, so a dense L gives the type message and not
  // the unimplemented one.
  EXPECT_EQ(thrown([&] { S->LU(D, S2); }), "expected matrices of the same ring/type");
}

INSTANTIATE_TEST_SUITE_P(Dense, RankDet, testing::ValuesIn(dense_kinds()), kind_name);

TEST(RankDet, SmallCharacteristicsAndHilbert)
{
  IXq_initialize();
  for (unsigned long p : {3UL, 2UL})
    for (const Ring *K : {rawARingZZp(p), rawARingZZpFlint(p), rawARingGaloisField(static_cast<int>(p), 1)})
      {
        MutableMatrix *M = matrix_over(K, true, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
        // Modulo 3 each row becomes {1, 2, 0}, so the rank is 1. Modulo 2 the rows are {1, 0, 1},
        // {0, 1, 0}, {1, 0, 1}, so it is 2.
        EXPECT_EQ(M->rank(), p == 3 ? 1u : 2u) << p;
        // over ZZ/2 minus one is one
        if (p == 2)
          {
            ring_elem d = matrix_over(K, true, {{0, 1}, {1, 0}})->determinant()->get_value();
            EXPECT_TRUE(K->is_equal(d, K->from_long(1)));
          }
      }
  for (const Ring *K : {make_QQGMP(), rawARingQQFlint()})
    {
      // Hilbert entries 1/(i+j+1) make the matrix nearly singular numerically; the tiny
      // determinant 1/6048000 is matched by exact fractions alone.
      MutableMatrix *H = MutableMatrix::zero_matrix(K, 4, 4, true);
      for (size_t i = 0; i < 4; i++)
        for (size_t j = 0; j < 4; j++)
          H->set_entry(i, j, K->divide(K->from_long(1), K->from_long(static_cast<long>(i + j + 1))));
      ring_elem d = H->determinant()->get_value();
      EXPECT_TRUE(K->is_equal(d, K->divide(K->from_long(1), K->from_long(6048000))));
      EXPECT_EQ(H->rank(), 4u);
    }
}

// Rank and determinant over ZZ/p by tables against the engine's own
// elimination (the null space) and the product rule of determinants, on
// seeded products of chosen inner size, in small and large characteristics.
TEST(RankDet, TablesAgreeWithTheNullSpaceAndTheProductRule)
{
  IXq_initialize();
  std::mt19937 gen(29);
  for (long p : {2L, 101L, 32749L})
    {
      const Ring *K = rawARingZZp(p);
      auto random = [&](size_t m, size_t n) {
        std::vector<long> v(m * n);
        for (auto &x : v) x = std::uniform_int_distribution<long>(0, p - 1)(gen);
        return matrix_over(K, true, m, n, v);
      };
      struct Shape
      {
        size_t m, k, n;
      };
      for (Shape s : {Shape{6, 6, 6}, Shape{40, 17, 40}, Shape{35, 50, 20}, Shape{70, 70, 70}})
        {
          MutableMatrix *A = random(s.m, s.k)->mult(random(s.k, s.n));
          size_t r = A->rank();
          // An upper bound is all that can be asked: random factors can lose rank themselves,
          // which is common over ZZ/2.
          EXPECT_LE(r, std::min({s.m, s.k, s.n})) << p;
          EXPECT_EQ(r + A->nullSpace()->n_cols(), s.n) << p << " " << s.m << "x" << s.n;
        }
      for (size_t n : {1u, 5u, 33u})
        {
          MutableMatrix *A = random(n, n), *B = random(n, n);
          // The rule also holds when a factor is singular, with zero on both sides, so no draw
          // needs to be rejected.
          ring_elem dab = A->mult(B)->determinant()->get_value();
          ring_elem da = A->determinant()->get_value(), db = B->determinant()->get_value();
          EXPECT_TRUE(K->is_equal(dab, K->mult(da, db))) << p << " " << n;
        }
    }
}

// A composite modulus would make FLINT's elimination end the process: the
// operations that divide refuse instead.
TEST(RankDet, CompositeModulusThroughFlintIsRefused)
{
  IXq_initialize();
  const Ring *K = rawARingZZpFlint(6);
  // Both 2 and 3 are zero divisors modulo 6, so no entry can serve as a pivot, although the
  // determinant 4 - 9 = -5 is the unit 1.
  MutableMatrix *M = matrix_over(K, true, {{2, 3}, {3, 2}});
  EXPECT_EQ(thrown([&] { M->rank(); }), "'rank' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { M->determinant(); }),
            "'determinant' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { M->invert(); }), "'invert' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { M->nullSpace(); }),
            "'nullSpace' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { M->solveLinear(M); }),
            "'solveLinear' not implemented for this kind of matrix over this ring");
  MutableMatrix *P = M->mult(M);  // products need no inverses
  ASSERT_NE(P, nullptr);
  ring_elem a;
  P->get_entry(0, 0, a);
  // 2*2 + 3*3 = 13, which is 1 modulo 6; from_long reduces the expected value the same way.
  EXPECT_TRUE(K->is_equal(a, K->from_long(13)));
}
