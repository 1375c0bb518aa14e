// The rank of dense matrices over ZZ/p by tables and in floating point on
// seeded random matrices on both sides of the size where the BLAS-based
// elimination takes over (in floats below the library's crossover prime, in
// doubles above it): wide, tall, thin, of smaller rank and zero, each checked against FLINT's rank of the
// same residues and against the rank of the transpose, the matrix itself
// left as it was.
#include <flint/nmod_mat.h>

#include <random>
#include <vector>

#include "linalg-cases.hpp"

using namespace mattest;

namespace {

struct Shape
{
  size_t m, n, r;  // r: the rank built in (min(m, n): a plain random matrix)
};

// Residues of a random m x n matrix over ZZ/p of rank at most r: a plain
// random matrix when r = min(m, n), a product m x r times r x n otherwise.
std::vector<long> random_residues(std::mt19937 &gen, long p, const Shape &s)
{
  auto draw = [&](size_t len) {
    std::vector<long> v(len);
    for (auto &x : v) x = std::uniform_int_distribution<long>(0, p - 1)(gen);
    return v;
  };
  if (s.r == std::min(s.m, s.n)) return draw(s.m * s.n);
  std::vector<long> a = draw(s.m * s.r), b = draw(s.r * s.n), c(s.m * s.n, 0);
  for (size_t i = 0; i < s.m; i++)
    for (size_t k = 0; k < s.r; k++)
      for (size_t j = 0; j < s.n; j++) c[i * s.n + j] = (c[i * s.n + j] + a[i * s.r + k] * b[k * s.n + j]) % p;
  return c;
}

size_t flint_rank(long p, const Shape &s, const std::vector<long> &v)
{
  nmod_mat_t A;
  nmod_mat_init(A, static_cast<slong>(s.m), static_cast<slong>(s.n), static_cast<mp_limb_t>(p));
  for (size_t i = 0; i < s.m; i++)
    for (size_t j = 0; j < s.n; j++)
      nmod_mat_entry(A, i, j) = static_cast<mp_limb_t>(v[i * s.n + j]);
  size_t r = s.m == 0 || s.n == 0 ? 0 : static_cast<size_t>(nmod_mat_rank(A));
  nmod_mat_clear(A);
  return r;
}

}  // namespace

TEST(DenseRank, AgreesWithFlintAndTransposeOverSmallPrimeFields)
{
  IXq_initialize();
  std::mt19937 gen(7);
  // Primes on both sides of the crossover between floats and doubles (800).
  const long primes[] = {2, 3, 101, 797, 809, 32003, 32749};
  const Shape shapes[] = {{60, 60, 60},  {64, 200, 64}, {200, 64, 64}, {100, 100, 70},
                          {130, 90, 45}, {61, 300, 61}, {90, 90, 0},   {75, 59, 59},
                          {12, 400, 12}, {400, 12, 9},  {50, 50, 50}};
  for (long p : primes)
    {
      const Ring *rings[] = {rawARingZZp(static_cast<unsigned long>(p)),
                             rawARingGaloisField(static_cast<int>(p), 1)};
      for (const Shape &s : shapes)
        {
          std::vector<long> v = random_residues(gen, p, s);
          const size_t expected = flint_rank(p, s, v);
          ASSERT_LE(expected, s.r);
          for (const Ring *K : rings)
            {
              SCOPED_TRACE(testing::Message() << K->ringID() << " p = " << p << ", " << s.m
                                              << " x " << s.n << " of rank <= " << s.r);
              MutableMatrix *A = matrix_over(K, true, s.m, s.n, v);
              MutableMatrix *before = A->copy(true);
              EXPECT_EQ(A->rank(), expected);
              EXPECT_TRUE(A->is_equal(before));
              EXPECT_EQ(A->transpose()->rank(), expected);
            }
        }
    }
}
