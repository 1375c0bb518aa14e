// Identities of the linear algebra on random matrices over every field:
// L U = P A, A X = B, A N = 0 with rank(N) = n - rank(A), A A^-1 = I, and
// the lengths of the rank profiles; shapes with no rows or columns included.
// Also the residue elimination against a plain one at a prime whose
// products leave almost no room in a double.
#include "linalg-cases.hpp"
#include "matrices/modp-dense.hpp"

using namespace mattest;

class Properties : public LinAlgTest
{
 protected:
  bool has_profile() const { return R->ringID() != Xq::ring_QQFlint; }

  void check(MutableMatrix *A)
  {
    size_t m = A->n_rows(), n = A->n_cols();
    SCOPED_TRACE(testing::Message() << m << " x " << n);
    size_t r = A->rank();
    ASSERT_LE(r, std::min(m, n));

    MutableMatrix *L = make(0, 0), *U = make(0, 0);
    Xq_arrayint P = A->LU(L, U);
    ASSERT_EQ(static_cast<size_t>(P->len), m);
    EXPECT_TRUE(product_is(L, U, permuted_rows(A, array_values(P))));
    EXPECT_EQ(U->rank(), r);

    MutableMatrix *N = A->nullSpace();
    EXPECT_EQ(N->n_rows(), n);
    EXPECT_EQ(N->n_cols(), n - r);
    EXPECT_TRUE(is_zero_matrix(times(A, N)));
    EXPECT_EQ(N->rank(), n - r);

    for (size_t k : {size_t(0), size_t(1), size_t(3)})
      {
        MutableMatrix *B = times(A, random_matrix(n, k));
        MutableMatrix *X = A->solveLinear(B);
        ASSERT_NE(X, nullptr);
        EXPECT_TRUE(product_is(A, X, B));
        MutableMatrix *B2 = random_matrix(m, k);
        MutableMatrix *X2 = A->solveLinear(B2);
        if (X2 != nullptr)
          {
            EXPECT_TRUE(product_is(A, X2, B2));
          }
        if (r == m && m > 0 && k > 0)
          {
            EXPECT_NE(X2, nullptr);
          }
      }

    if (m == n)
      {
        MutableMatrix *I = A->invert();
        if (r == n)
          {
            ASSERT_NE(I, nullptr);
            EXPECT_TRUE(is_identity(times(A, I)));
            EXPECT_TRUE(is_identity(times(I, A)));
            MutableMatrix *B = random_matrix(n, 2);
            MutableMatrix *X = A->solveInvertible(B);
            ASSERT_NE(X, nullptr);
            EXPECT_TRUE(product_is(A, X, B));
            EXPECT_FALSE(R->is_zero(A->determinant()->get_value()));
          }
        else
          {
            EXPECT_EQ(I, nullptr);
            EXPECT_TRUE(R->is_zero(A->determinant()->get_value()));
          }
      }

    if (has_profile())
      {
        EXPECT_EQ(static_cast<size_t>(A->rankProfile(false)->len), r);
        EXPECT_EQ(static_cast<size_t>(A->rankProfile(true)->len), r);
      }
  }
};

TEST_P(Properties, RandomMatrices)
{
  struct Shape
  {
    size_t m, n, r;
  };
  for (Shape s : {Shape{0, 3, 0}, Shape{3, 0, 0}, Shape{0, 0, 0}, Shape{1, 1, 1}, Shape{4, 4, 4},
                  Shape{5, 5, 3}, Shape{4, 7, 4}, Shape{7, 4, 4}, Shape{6, 8, 2}, Shape{8, 6, 5}})
    for (int t = 0; t < 3; t++) check(random_of_rank(s.m, s.n, s.r));
  for (int t = 0; t < 4; t++) check(random_matrix(5, 6));
}

INSTANTIATE_TEST_SUITE_P(Fields, Properties, testing::ValuesIn(dense_field_kinds()), kind_name);

// Sizes that cross the blocks of the residue kernels, against FLINT.
TEST(Properties, TablesAgreeWithFlintOnLargerMatrices)
{
  IXq_initialize();
  const Ring *T = rawARingZZp(32749), *F = rawARingZZpFlint(32749);
  std::mt19937 gen(5);
  auto values = [&](size_t len) {
    std::vector<long> v(len);
    for (auto &x : v) x = std::uniform_int_distribution<long>(0, 32748)(gen);
    return v;
  };
  std::vector<long> a = values(90 * 40), b = values(40 * 300);
  MutableMatrix *At = matrix_over(T, true, 90, 40, a), *Bt = matrix_over(T, true, 40, 300, b);
  MutableMatrix *Af = matrix_over(F, true, 90, 40, a), *Bf = matrix_over(F, true, 40, 300, b);
  MutableMatrix *Ct = At->mult(Bt), *Cf = Af->mult(Bf);
  auto residue = [](const Ring *K, const MutableMatrix *M, size_t i, size_t j) {
    ring_elem x;
    M->get_entry(i, j, x);
    long v = K->coerceToLongInteger(x).second;
    return (v % 32749 + 32749) % 32749;
  };
  for (size_t i = 0; i < 90; i += 7)
    for (size_t j = 0; j < 300; j += 11) EXPECT_EQ(residue(T, Ct, i, j), residue(F, Cf, i, j));
  // a rank-deficient square matrix: product of 120 x 100 and 100 x 120
  MutableMatrix *Mt = matrix_over(T, true, 120, 100, values(120 * 100));
  MutableMatrix *St = Mt->mult(Mt->transpose());
  EXPECT_EQ(St->rank(), 100u);
  MutableMatrix *N = St->nullSpace();
  EXPECT_EQ(N->n_cols(), 20u);
  MutableMatrix *Z = St->mult(N);
  EXPECT_TRUE(Z->is_zero());
  MutableMatrix *B = St->mult(matrix_over(T, true, 120, 70, values(120 * 70)));
  MutableMatrix *X = St->solveLinear(B);
  ASSERT_NE(X, nullptr);
  EXPECT_TRUE(St->mult(X)->is_equal(B));
}

// modp kernels at p just below 2^26, where at most a couple of products fit
// a double before reduction, against plain modular arithmetic.
TEST(Properties, ResidueKernelsReduceInTime)
{
  const unsigned long p = 67108859;  // prime, below 2^26
  modp::Field F(p);
  EXPECT_GE(F.chunk(), 2u);
  std::mt19937_64 gen(11);
  size_t m = 13, k = 37, n = 21;
  std::vector<double> a(m * k), b(k * n), c(m * n, 0.0);
  for (auto &x : a) x = static_cast<double>(gen() % p);
  for (auto &x : b) x = static_cast<double>(gen() % p);
  modp::mult_add(F, a.data(), b.data(), c.data(), m, k, n, false);
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++)
      {
        unsigned __int128 s = 0;
        for (size_t l = 0; l < k; l++)
          s += static_cast<unsigned __int128>(static_cast<uint64_t>(a[i * k + l])) *
               static_cast<uint64_t>(b[l * n + j]);
        EXPECT_EQ(static_cast<uint64_t>(c[i * n + j]), static_cast<uint64_t>(s % p));
      }
  // the packed LU reproduces the matrix, also with pivots right of the
  // diagonal and over several panels
  for (auto [rows, cols] : {std::pair<size_t, size_t>{40, 40}, {130, 110}, {100, 140}})
    {
      std::vector<double> A(rows * cols);
      for (auto &x : A) x = static_cast<double>(gen() % p);
      bool deficient = cols > 61;
      for (size_t i = 0; deficient && i < rows; i++)
        {
          A[i * cols + 5] = 0.0;               // a zero column
          A[i * cols + 60] = A[i * cols + 7];  // a repeated column
          A[i * cols + 61] = F.add(A[i * cols + 8], A[i * cols + 9]);
        }
      std::vector<double> LU = A;
      std::vector<size_t> perm(rows), piv;
      for (size_t i = 0; i < rows; i++) perm[i] = i;
      bool even = true;
      modp::lu_in_place(F, LU.data(), rows, cols, perm, even, piv);
      EXPECT_EQ(piv.size(), std::min(rows, deficient ? cols - 3 : cols));
      size_t k = std::min(rows, cols);
      for (size_t i = 0; i < rows; i++)
        for (size_t j = 0; j < cols; j++)
          {
            unsigned __int128 s = 0;
            for (size_t l = 0; l < k && l <= i; l++)
              {
                if (l > j) break;
                uint64_t lv = l == i ? 1 : static_cast<uint64_t>(LU[i * cols + l]);
                s += static_cast<unsigned __int128>(lv) * static_cast<uint64_t>(LU[l * cols + j]);
              }
            ASSERT_EQ(static_cast<uint64_t>(s % p), static_cast<uint64_t>(A[perm[i] * cols + j]))
                << rows << "x" << cols << " at " << i << "," << j;
          }
    }
}
