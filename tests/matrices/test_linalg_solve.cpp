// Linear solving, inverses and null spaces.
#include "linalg-cases.hpp"

using namespace mattest;

// Checks solveLinear, solveInvertible, invert and nullSpace on the dense kinds, then on particular
// rings and on sparse matrices. A null result means that there is no solution or inverse and
// leaves no error behind, while unsuitable operands throw, in a fixed order of tests. Where
// solutions or kernel bases are not unique, the shared cases mostly check shapes, products and
// ranks, and exact entries are pinned where a backend's choice is known. ZZ is handled apart
// because it solves just square nonsingular systems with integral answers.
class Solve : public LinAlgTest
{
};

TEST_P(Solve, SolutionsAreZeroAtNonPivotColumns)
{
  if (is_ZZ) GTEST_SKIP() << "over ZZ only square nonsingular systems are solved";
  MutableMatrix *A = matrix({{0, 2}, {0, 4}});
  MutableMatrix *X = A->solveLinear(matrix({{2}, {4}}));
  ASSERT_NE(X, nullptr);
  // Column 0 has no pivot, so its unknown is set to 0 and 2y = 2 gives y = 1.
  expect_entries(X, {{0}, {1}});
  // The second row is twice the first, so the right-hand side {1, 1} has no solution; this is an
  // answer and not an error.
  EXPECT_EQ(A->solveLinear(matrix({{1}, {1}})), nullptr);
  EXPECT_FALSE(error());

  X = matrix({{1, 1}})->solveLinear(matrix({{2}}));
  ASSERT_NE(X, nullptr);
  // x + y = 2 has many solutions. Taking column 0 as pivot gives {2, 0}; the ring_ZZpFfpack kind
  // may choose another one, so there the product check alone decides.
  if (R->ringID() != Xq::ring_ZZpFfpack) expect_entries(X, {{2}, {0}});
  EXPECT_TRUE(product_is(matrix({{1, 1}}), X, matrix({{2}})));

  // no rows; no right-hand sides; zero systems
  X = make(0, 3)->solveLinear(make(0, 2));
  ASSERT_NE(X, nullptr);
  EXPECT_EQ(X->n_rows(), 3u);
  EXPECT_EQ(X->n_cols(), 2u);
  EXPECT_TRUE(is_zero_matrix(X));
  // A right-hand side without columns still gives a 2 x 0 matrix, which must not be confused with
  // the null that means unsolvable.
  X = matrix({{1, 2}, {3, 4}})->solveLinear(make(2, 0));
  ASSERT_NE(X, nullptr);
  EXPECT_EQ(X->n_rows(), 2u);
  EXPECT_EQ(X->n_cols(), 0u);
  X = matrix({{1, 2}, {3, 4}})->solveInvertible(make(2, 0));
  ASSERT_NE(X, nullptr);
  EXPECT_EQ(X->n_cols(), 0u);
  X = make(2, 3)->solveLinear(make(2, 2));
  ASSERT_NE(X, nullptr);
  EXPECT_EQ(X->n_rows(), 3u);
  EXPECT_TRUE(is_zero_matrix(X));
  EXPECT_EQ(make(2, 3)->solveLinear(matrix({{0}, {1}})), nullptr);
  // A matrix without columns can produce a zero right-hand side and nothing else, so the 1 makes
  // this unsolvable.
  EXPECT_EQ(make(2, 0)->solveLinear(matrix({{0}, {1}})), nullptr);

  // a singular system that is solvable
  MutableMatrix *S = matrix({{1, 1}, {1, 1}});
  X = S->solveLinear(matrix({{2}, {2}}));
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(product_is(S, X, matrix({{2}, {2}})));
  if (R->ringID() != Xq::ring_ZZpFfpack)
    {
      expect_entries(X, {{2}, {0}});
      // solveInvertible answers null for a singular matrix even when the system has solutions, as
      // this one does.
      EXPECT_EQ(S->solveInvertible(matrix({{2}, {2}})), nullptr);
    }
}

TEST_P(Solve, SquareSystems)
{
  // The zero in the corner forces a row exchange, which has to be applied to the right-hand side
  // as well.
  MutableMatrix *A = matrix({{0, 1}, {1, 0}});
  for (MutableMatrix *X : {A->solveLinear(matrix({{1}, {2}})), A->solveInvertible(matrix({{1}, {2}}))})
    {
      ASSERT_NE(X, nullptr);
      expect_entries(X, {{2}, {1}});
    }
  MutableMatrix *B = matrix({{2, 1}, {1, 1}});
  MutableMatrix *X = B->solveInvertible(matrix({{3, 1}, {2, 0}}));
  ASSERT_NE(X, nullptr);
  // The determinant is 1, so the answer is integral and the case also serves ZZ, although
  // eliminating with pivot 2 passes through 1/2.
  expect_entries(X, {{1, 1}, {1, -1}});
  // The matrix is singular and {1, 3} lies outside its column space (the second entry would have
  // to be 2), so null is right on both counts.
  EXPECT_EQ(matrix({{1, 2}, {2, 4}})->solveInvertible(matrix({{1}, {3}})), nullptr);
  EXPECT_FALSE(error());
}

TEST(Solve, IntegerSystems)
{
  IXq_initialize();
  const Ring *K = rawARingZZFlint();
  auto M = [K](Rows rows) { return matrix_over(K, true, rows); };
  // the solver's denominator is not the point: an integral solution is found
  MutableMatrix *X = M({{2}})->solveLinear(M({{4}}));
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(X->is_equal(M({{2}})));
  // The determinant is 6 and the matrix has no inverse over ZZ, yet 2x = 4 and 3y = -9 have
  // integer solutions and must be solved.
  X = M({{2, 0}, {0, 3}})->solveInvertible(M({{4}, {-9}}));
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(X->is_equal(M({{2}, {-3}})));
  EXPECT_EQ(M({{2}})->solveLinear(M({{3}})), nullptr);
  // Over a field this system and the next have solutions; over ZZ singular and non-square matrices
  // give null whatever the right-hand side.
  EXPECT_EQ(M({{1, 1}, {1, 1}})->solveLinear(M({{2}, {2}})), nullptr);
  EXPECT_EQ(M({{1, 1}})->solveLinear(M({{2}})), nullptr);
}

TEST_P(Solve, OperandErrorsInOrder)
{
  MutableMatrix *A = matrix({{1, 2, 3}, {4, 5, 6}});
  // A has 2 rows and these operands have 3, so each is wrong in its row count too. Getting the
  // type or ring message proves that those tests come first.
  MutableMatrix *sparse = MutableMatrix::zero_matrix(R, 3, 1, false);
  const Ring *other = R->ringID() == Xq::ring_ZZ ? rawARingQQFlint() : rawARingZZp(7);
  MutableMatrix *foreign = MutableMatrix::zero_matrix(other, 3, 1, true);
  // For a table ring the twin lives over a ring requested anew, and it is refused as a different
  // ring: having the same ringID is not enough.
  MutableMatrix *twin = MutableMatrix::zero_matrix(
      R->ringID() == Xq::ring_ZZpTables ? rawARingZZp(101) : R, 3, 1, true);
  auto linear = [&](const MutableMatrix *B) { return thrown([&] { A->solveLinear(B); }); };
  auto invertible = [&](const MutableMatrix *B) { return thrown([&] { A->solveInvertible(B); }); };
  EXPECT_EQ(linear(sparse), "expected matrices of the same type");
  EXPECT_EQ(linear(nullptr), "expected matrices of the same type");
  if (R->ringID() == Xq::ring_ZZpTables || R->ringID() == Xq::ring_QQFlint)
    {
      // With R a table ring, foreign shares its ringID and fails on the ring; with R the FLINT
      // rationals, the types already differ.
      EXPECT_EQ(linear(foreign), other->ringID() == R->ringID() ? "expected same ring"
                                                                 : "expected matrices of the same type");
    }
  if (R->ringID() == Xq::ring_ZZpTables)
    {
      EXPECT_EQ(linear(twin), "expected same ring");
    }
  // A is 2 x 3 and the operand has 3 rows, so both later tests would fail; squareness is reported
  // ahead of the row count.
  EXPECT_EQ(invertible(make(3, 1)), "expected a square matrix");
  EXPECT_EQ(linear(make(3, 1)), "expected matrices with same number of rows");
  EXPECT_EQ(thrown([&] { matrix({{1}})->solveInvertible(make(3, 1)); }),
            "expected matrices with same number of rows");
}

TEST_P(Solve, InversesAndKernels)
{
  MutableMatrix *I = matrix({{0, 1}, {1, 0}})->invert();
  ASSERT_NE(I, nullptr);
  expect_entries(I, {{0, 1}, {1, 0}});
  I = matrix({{-1}})->invert();
  ASSERT_NE(I, nullptr);
  expect_entries(I, {{-1}});
  // The empty matrix is its own inverse, so the result is a 0 x 0 matrix and not null.
  I = make(0, 0)->invert();
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->n_rows(), 0u);
  MutableMatrix *A = matrix({{2, 1}, {1, 1}});
  I = A->invert();
  ASSERT_NE(I, nullptr);
  // The determinant is 1, so the inverse has integer entries in every kind.
  expect_entries(I, {{1, -1}, {-1, 2}});
  EXPECT_EQ(matrix({{1, 2}, {2, 4}})->invert(), nullptr);
  EXPECT_EQ(make(2, 2)->invert(), nullptr);
  // 2 is not a unit in ZZ. The other branch needs 2 to be invertible, which rules out a kind of
  // characteristic 2.
  if (is_ZZ)
    EXPECT_EQ(matrix({{2}})->invert(), nullptr);
  else
    {
      I = matrix({{2}})->invert();
      ASSERT_NE(I, nullptr);
      EXPECT_TRUE(R->is_equal(at(I, 0, 0), q(1, 2)));
    }
  EXPECT_FALSE(error());

  // kernels: A N = 0 with nullity columns
  MutableMatrix *N = matrix({{1, 2, 3}})->nullSpace();
  EXPECT_EQ(N->n_rows(), 3u);
  EXPECT_EQ(N->n_cols(), 2u);
  EXPECT_TRUE(is_zero_matrix(times(matrix({{1, 2, 3}}), N)));
  EXPECT_EQ(N->rank(), 2u);
  // Full column rank leaves the kernel with no columns, but the row count still equals the number
  // of unknowns.
  N = matrix({{1, 0}, {0, 1}, {1, 1}})->nullSpace();
  EXPECT_EQ(N->n_rows(), 2u);
  EXPECT_EQ(N->n_cols(), 0u);
  N = make(0, 0)->nullSpace();
  EXPECT_EQ(N->n_rows(), 0u);
  EXPECT_EQ(N->n_cols(), 0u);
  N = make(3, 0)->nullSpace();
  EXPECT_EQ(N->n_cols(), 0u);
  // When nothing is constrained the kernel is the whole space: 3 columns of rank 3, whether the
  // rows are zero or absent.
  for (MutableMatrix *Z : {make(2, 3), make(0, 3)})
    {
      N = Z->nullSpace();
      EXPECT_EQ(N->n_rows(), 3u);
      EXPECT_EQ(N->n_cols(), 3u);
      EXPECT_EQ(N->rank(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Dense, Solve, testing::ValuesIn(dense_kinds()), kind_name);

// The kernel basis of the in-place LU: -1 at its free column; the right
// inverse of a wide matrix.  ZZ/p by tables and the three Galois fields.
TEST(Solve, KernelBasisOfTheInPlaceLU)
{
  IXq_initialize();
  for (const Ring *K : {rawARingZZp(101), make_GFXq(), make_GFFlintBig(), make_GFFlint()})
    {
      SCOPED_TRACE(K->ringID());
      MutableMatrix *N = matrix_over(K, true, {{1, 2, 3}})->nullSpace();
      // The pivot is in column 0. Free column 1 gives {2, -1, 0}, since 1*2 - 2 = 0, and free
      // column 2 gives {3, 0, -1}.
      MutableMatrix *expected = matrix_over(K, true, {{2, 3}, {-1, 0}, {0, -1}});
      EXPECT_TRUE(N->is_equal(expected));
      N = MutableMatrix::zero_matrix(K, 2, 3, true)->nullSpace();
      EXPECT_TRUE(N->is_equal(matrix_over(K, true, {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}})));
      N = MutableMatrix::zero_matrix(K, 0, 2, true)->nullSpace();
      EXPECT_TRUE(N->is_equal(matrix_over(K, true, {{-1, 0}, {0, -1}})));
      // a free column between pivots
      N = matrix_over(K, true, {{1, 1, 0, 2}, {0, 0, 1, 3}})->nullSpace();
      // Pivots are in columns 0 and 2. For free column 3 the pivot unknowns take its entries 2 and
      // 3, giving {2, 0, 3, -1}; free column 1 gives {1, -1, 0, 0}.
      EXPECT_TRUE(N->is_equal(matrix_over(K, true, {{1, 2}, {-1, 0}, {0, 3}, {0, -1}})));

      // right inverse of a wide matrix, none of a tall one
      MutableMatrix *I = matrix_over(K, true, {{1, 0, 5}, {0, 1, 7}})->invert();
      ASSERT_NE(I, nullptr);
      // The free third unknown gets a zero row, so A times the result is the 2 x 2 identity. The
      // tall matrix has rank 2 for 3 rows and so has no right inverse.
      EXPECT_TRUE(I->is_equal(matrix_over(K, true, {{1, 0}, {0, 1}, {0, 0}})));
      EXPECT_EQ(matrix_over(K, true, {{1, 0}, {0, 1}, {0, 0}})->invert(), nullptr);
    }
  // the library backends take square matrices only
  for (const Ring *L : {rawARingZZpFlint(101), rawARingGaloisField(101, 1), rawARingZZFlint(),
                        rawARingQQFlint(), make_QQGMP()})
    EXPECT_EQ(matrix_over(L, true, {{1, 0, 5}, {0, 1, 7}})->invert(), nullptr);
}

TEST(Solve, RationalKernelsAreIntegral)
{
  IXq_initialize();
  for (const Ring *K : {rawARingQQFlint(), make_QQGMP()})
    {
      MutableMatrix *A = MutableMatrix::zero_matrix(K, 1, 2, true);
      A->set_entry(0, 0, K->divide(K->from_long(1), K->from_long(2)));
      A->set_entry(0, 1, K->divide(K->from_long(1), K->from_long(3)));
      // The kernel of (1/2, 1/3) is spanned by {2, -3}. Setting -1 at the free column would give
      // {2/3, -1}, so the denominators have to be cleared; sign and scale stay open.
      MutableMatrix *N = A->nullSpace();
      ASSERT_EQ(N->n_cols(), 1u);
      for (size_t i = 0; i < 2; i++)
        {
          ring_elem a;
          N->get_entry(i, 0, a);
          const __mpq_struct *v = a.get_ptr<const __mpq_struct>();
          EXPECT_EQ(mpz_cmp_ui(mpq_denref(v), 1), 0);
          EXPECT_NE(mpq_sgn(v), 0);
        }
    }
}

TEST(Solve, SparseMatricesRefuse)
{
  IXq_initialize();
  for (const RingCase &rc : ring_cases())
    {
      const Ring *K = rc.make();
      MutableMatrix *S = MutableMatrix::zero_matrix(K, 2, 2, false);
      MutableMatrix *B = MutableMatrix::zero_matrix(K, 2, 1, false);
      MutableMatrix *D = MutableMatrix::zero_matrix(K, 2, 1, true);
      EXPECT_EQ(thrown([&] { S->solveLinear(B); }),
                "'solveLinear' not implemented for this kind of matrix over this ring");
      EXPECT_EQ(thrown([&] { S->solveInvertible(B); }),
                "'solveInvertible' not implemented for this kind of matrix over this ring");
      EXPECT_EQ(thrown([&] { S->solveLinear(D); }), "expected matrices of the same type");
      // Both matrices are sparse over K, so the row count is what fails, and it is tested before
      // the operation is refused.
      EXPECT_EQ(thrown([&] { S->solveLinear(MutableMatrix::zero_matrix(K, 3, 1, false)); }),
                "expected matrices with same number of rows");
      EXPECT_EQ(thrown([&] { S->invert(); }), "'invert' not implemented for this kind of matrix over this ring");
      EXPECT_EQ(thrown([&] { MutableMatrix::zero_matrix(K, 0, 0, false)->nullSpace(); }),
                "'nullSpace' not implemented for this kind of matrix over this ring");
    }
}
