// LLL reduction through NTL, which lives in the engine's module
// libxqengine_ntl.so: every strategy with and without the transform, checked
// against the transform and the reduction conditions; NTL's own failures
// as engine errors; the module (and NTL) arriving with the first call.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interface/mutable-matrix-fixture.hpp"
#include "support/fresh-process.hpp"
#include "support/process.hpp"

namespace {

using Rows = std::vector<std::vector<mpz_class>>;

// The determinant of a square integer matrix (fraction-free elimination).
mpz_class determinant(Rows A)
{
  const size_t n = A.size();
  mpz_class sign = 1, previous = 1;
  for (size_t k = 0; k < n; k++)
    {
      size_t p = k;
      while (p < n && A[p][k] == 0) p++;
      if (p == n) return 0;
      if (p != k)
        {
          std::swap(A[p], A[k]);
          sign = -sign;
        }
      for (size_t i = k + 1; i < n; i++)
        for (size_t j = k + 1; j < n; j++)
          A[i][j] = (A[i][j] * A[k][k] - A[i][k] * A[k][j]) / previous;
      previous = A[k][k];
    }
  return sign * A[n - 1][n - 1];
}

Rows product(const Rows &A, const Rows &B)
{
  Rows C(A.size(), std::vector<mpz_class>(B[0].size()));
  for (size_t i = 0; i < A.size(); i++)
    for (size_t j = 0; j < B[0].size(); j++)
      for (size_t k = 0; k < B.size(); k++) C[i][j] += A[i][k] * B[k][j];
  return C;
}

// Whether the columns of A are LLL-reduced for `delta`, the size reduction
// allowing |mu| <= 1/2 + slack and the exchange condition delta - slack:
// zero columns first, then the size and exchange conditions on the others
// (exact Gram-Schmidt over QQ).
::testing::AssertionResult reduced(const Rows &A, const mpq_class &delta, const mpq_class &slack)
{
  const size_t m = A.size(), n = A[0].size();
  std::vector<std::vector<mpq_class>> b, star;
  for (size_t c = 0; c < n; c++)
    {
      std::vector<mpq_class> v(m);
      bool zero = true;
      for (size_t r = 0; r < m; r++)
        {
          v[r] = A[r][c];
          zero = zero && A[r][c] == 0;
        }
      if (zero && !b.empty())
        return ::testing::AssertionFailure() << "zero column " << c << " after a nonzero one";
      if (!zero) b.push_back(v);
    }
  auto dot = [m](const std::vector<mpq_class> &x, const std::vector<mpq_class> &y) {
    mpq_class s = 0;
    for (size_t r = 0; r < m; r++) s += x[r] * y[r];
    return s;
  };
  std::vector<mpq_class> norm;
  for (size_t i = 0; i < b.size(); i++)
    {
      std::vector<mpq_class> s = b[i];
      mpq_class last = 0;
      for (size_t j = 0; j < i; j++)
        {
          mpq_class mu = dot(b[i], star[j]) / norm[j];
          if (abs(mu) > mpq_class(1, 2) + slack)
            return ::testing::AssertionFailure() << "mu(" << i << "," << j << ") = " << mu;
          for (size_t r = 0; r < m; r++) s[r] -= mu * star[j][r];
          last = mu;
        }
      star.push_back(s);
      norm.push_back(dot(s, s));
      if (norm[i] == 0) return ::testing::AssertionFailure() << "dependent column " << i;
      if (i > 0 && (delta - slack) * norm[i - 1] > norm[i] + last * last * norm[i - 1])
        return ::testing::AssertionFailure() << "exchange condition fails at " << i;
    }
  return ::testing::AssertionSuccess();
}

class NtlLLL : public mmtest::BoundaryTest
{
 protected:
  const Ring *Z = rawARingZZFlint();

  MutableMatrix *make(const Rows &A) const
  {
    const int m = static_cast<int>(A.size()), n = static_cast<int>(A[0].size());
    MutableMatrix *M = IXq_MutableMatrix_make(Z, m, n, true);
    for (int r = 0; r < m; r++)
      for (int c = 0; c < n; c++)
        if (A[r][c] != 0)
          {
            EXPECT_TRUE(M->set_entry(r, c, Z->from_int(A[r][c].get_mpz_t())));
          }
    return M;
  }
  static Rows read(const MutableMatrix *M)
  {
    Rows A(M->n_rows(), std::vector<mpz_class>(M->n_cols()));
    for (size_t r = 0; r < A.size(); r++)
      for (size_t c = 0; c < A[r].size(); c++)
        A[r][c] = mpz_class(
            str(IXq_MutableMatrix_get_entry(M, static_cast<int>(r), static_cast<int>(c))));
    return A;
  }
  static Rows identity(size_t n)
  {
    Rows I(n, std::vector<mpz_class>(n));
    for (size_t i = 0; i < n; i++) I[i][i] = 1;
    return I;
  }
};

// Seeded integer matrices: square, taller than wide, wider than tall (so
// with dependent columns), and a knapsack lattice with large entries.
std::vector<Rows> lattices()
{
  std::mt19937_64 gen(20261228);
  std::vector<Rows> out;
  for (auto [m, n] : {std::pair<int, int>{5, 5}, {6, 4}, {3, 5}})
    {
      Rows A(m, std::vector<mpz_class>(n));
      for (auto &row : A)
        for (auto &x : row) x = static_cast<long>(gen() % 201) - 100;
      out.push_back(A);
    }
  const int n = 8;
  Rows K(n + 1, std::vector<mpz_class>(n));
  for (int i = 0; i < n; i++)
    {
      K[i][i] = 1;
      K[n][i] = mpz_class(static_cast<unsigned long>(gen() >> 24)) * 1000;
    }
  out.push_back(K);
  return out;
}

}  // namespace

TEST_F(NtlLLL, EveryStrategyReducesWithAndWithoutTheTransform)
{
  const std::vector<Rows> inputs = lattices();
  for (const mpq_class &delta : {mpq_class(3, 4), mpq_class(99, 100)})
    for (int strategy : {0, 2, 3, 5, 6, 7})
      for (size_t k = 0; k < inputs.size(); k++)
        {
          SCOPED_TRACE("strategy " + std::to_string(strategy) + ", delta " + delta.get_str() +
                       ", lattice " + std::to_string(k));
          const Rows &A = inputs[k];
          const int n = static_cast<int>(A[0].size());
          MutableMatrix *M = make(A);
          MutableMatrix *U = IXq_MutableMatrix_make(Z, n, n, true);
          ASSERT_TRUE(rawLLL(M, U, delta.get_mpq_t(), strategy)) << mmtest::message();
          const Rows B = read(M), T = read(U);
          EXPECT_EQ(product(A, T), B);
          EXPECT_EQ(abs(determinant(T)), 1);
          // The exact strategies meet the conditions exactly; the
          // floating-point ones up to their rounding.
          const bool exact = strategy == 0 || strategy == 2;
          EXPECT_TRUE(reduced(B, delta, exact ? mpq_class(0) : mpq_class(1, 100)));
          // Without the transform: the same reduced matrix.
          MutableMatrix *M2 = make(A);
          ASSERT_TRUE(rawLLL(M2, nullptr, delta.get_mpq_t(), strategy)) << mmtest::message();
          EXPECT_EQ(read(M2), B);
          // Strategy 0 is strategy 2.
          if (strategy == 0)
            {
              MutableMatrix *M3 = make(A);
              ASSERT_TRUE(rawLLL(M3, nullptr, delta.get_mpq_t(), 2));
              EXPECT_EQ(read(M3), B);
            }
        }
}

// NTL ends the process on its errors; through the engine they are refusals
// that change nothing.  Entries near 2^1100 overflow the doubles of LLL_FP
// and LLL_QP, which LLL_XD and LLL_RR (and the exact LLL) handle.
TEST_F(NtlLLL, NtlFailuresAreEngineErrors)
{
  Rows A(3, std::vector<mpz_class>(3));
  for (unsigned long i = 0; i < 3; i++)
    for (unsigned long j = 0; j < 3; j++)
      {
        mpz_ui_pow_ui(A[i][j].get_mpz_t(), 2, 1100 + 7 * i + 3 * j);
        A[i][j] += i * j;
      }
  const mpq_class delta(3, 4);
  struct Case
  {
    int strategy;
    const char *message;  // null: reduces
  };
  for (const Case &c : {Case{3, "LLL: LLL_FP: numbers too big...use LLL_XD"},
                        Case{5, "LLL: LLL_QP: numbers too big...use LLL_XD"}, Case{6, nullptr},
                        Case{7, nullptr}, Case{2, nullptr}})
    for (bool track : {false, true})
      {
        SCOPED_TRACE("strategy " + std::to_string(c.strategy) + (track ? " with" : " without") +
                     " the transform");
        MutableMatrix *M = make(A);
        MutableMatrix *U = track ? make(identity(3)) : nullptr;
        if (c.message != nullptr)
          {
            EXPECT_FALSE(rawLLL(M, U, delta.get_mpq_t(), c.strategy));
            EXPECT_EQ(mmtest::message(), c.message);
            EXPECT_EQ(read(M), A);
            if (U != nullptr)
              {
                EXPECT_EQ(read(U), identity(3));
              }
          }
        else
          {
            ASSERT_TRUE(rawLLL(M, U, delta.get_mpq_t(), c.strategy)) << mmtest::message();
            if (U != nullptr)
              {
                EXPECT_EQ(product(A, read(U)), read(M));
              }
            EXPECT_TRUE(reduced(read(M), delta, mpq_class(1, 100)));
          }
      }
  // NTL is left working.
  MutableMatrix *M = make(identity(2));
  EXPECT_TRUE(rawLLL(M, nullptr, delta.get_mpq_t(), 3));
  EXPECT_EQ(read(M), identity(2));
}

// The floating-point variants take delta in [1/2, 1) (NTL ends the process
// on another); the exact one any threshold in (1/4, 1].
TEST_F(NtlLLL, FloatingPointThresholds)
{
  const Rows A = lattices()[0];
  for (const mpq_class &threshold : {mpq_class(1), mpq_class(49, 100)})
    for (int strategy : {0, 2, 3, 5, 6, 7})
      {
        SCOPED_TRACE("strategy " + std::to_string(strategy) + ", " + threshold.get_str());
        MutableMatrix *M = make(A);
        MutableMatrix *U = make(identity(5));
        if (strategy == 0 || strategy == 2)
          {
            ASSERT_TRUE(rawLLL(M, U, threshold.get_mpq_t(), strategy)) << mmtest::message();
            EXPECT_EQ(product(A, read(U)), read(M));
            EXPECT_TRUE(reduced(read(M), threshold, 0));
          }
        else
          {
            EXPECT_FALSE(rawLLL(M, U, threshold.get_mpq_t(), strategy));
            EXPECT_EQ(mmtest::message(), "LLL: expected a threshold in [1/2, 1) for strategy " +
                                             std::to_string(strategy));
            EXPECT_EQ(read(M), A);
            EXPECT_EQ(read(U), identity(5));
          }
      }
}

// A process that starts the engine loads neither the module nor, for the
// engine's sake, NTL: the loader's report of this program's start names
// libntl and libgf2x only as needed by other libraries (FLINT may be built
// with NTL) and the module not at all.
TEST(NtlModule, TheEngineDoesNotNeedNtl)
{
  const std::string out = run_this_program("LD_DEBUG=files", "NtlModule.NoSuchTest");
  ASSERT_NE(out.find("libxqengine.so"), std::string::npos) << out;
  EXPECT_EQ(out.find("libxqengine_ntl.so"), std::string::npos) << out;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line))
    if (line.find("needed by") != std::string::npos &&
        (line.find("file=libntl") != std::string::npos ||
         line.find("file=libgf2x") != std::string::npos))
      {
        EXPECT_EQ(line.find("libxqengine"), std::string::npos) << line;
        EXPECT_EQ(line.find("test_"), std::string::npos) << line;
      }
}

FRESH_PROCESS_TEST(NtlModule, ArrivesWithTheFirstReduction)
{
  IXq_initialize();
  EXPECT_FALSE(mapped("libxqengine_ntl.so"));
  const Ring *Z = rawARingZZFlint();
  MutableMatrix *M = IXq_MutableMatrix_make(Z, 2, 2, true);
  M->set_entry(0, 0, Z->from_long(1));
  M->set_entry(1, 1, Z->from_long(1));
  const mpq_class delta(3, 4);
  EXPECT_TRUE(rawLLL(M, nullptr, delta.get_mpq_t(), 0));
  EXPECT_TRUE(mapped("libxqengine_ntl.so"));
  EXPECT_TRUE(mapped("libntl.so"));
}
