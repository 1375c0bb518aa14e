// Matrix utilities beside the libraries a user would call instead:
//   LLL of knapsack lattices: rawLLL strategies 0, 2, 3 beside NTL's LLL and
//     LLL_FP on the same Mat<ZZ> (rawLLL also converts to and from NTL);
//   fraction-free LU: IXq_FF_LU on dense ZZ beside fmpz_mat_fflu, and on
//     ZZ/32003 beside nmod_mat_lu;
//   Pfaffians of generic skew matrices, and a k-basis of (x^n, y^n, z^n)
//     (Singular's figures: bench/peers.d/matrix-utils.sh).
#include <benchmark/benchmark.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <gmpxx.h>

#include <NTL/LLL.h>

#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-matrix.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/polys.hpp"

namespace {

// Knapsack lattice of dimension n: columns e_i with last row K * a_i, the a_i
// random of 3n bits.
std::vector<std::vector<mpz_class>> knapsack(int n)
{
  // Seeded by n alone, so the engine and NTL benchmarks reduce the same lattice.
  std::mt19937_64 gen(12345 + n);
  std::vector<std::vector<mpz_class>> cols(n, std::vector<mpz_class>(n + 1, 0));
  for (int i = 0; i < n; i++)
    {
      mpz_class a = 0;
      // Appends one random bit at a time from the top: bits 1, 0, 1 give 1, 2, 5. For n = 30 the
      // number has up to 90 bits, too many for a machine word.
      for (int b = 0; b < 3 * n; b++) a = 2 * a + static_cast<int>(gen() & 1);
      cols[i][i] = 1;
      // The factor 1000 makes any combination whose weighted sum of the a_i is not zero at least
      // 1000 long in this coordinate, so short vectors are those where the sum vanishes.
      cols[i][n] = a * 1000;
    }
  return cols;
}

// Puts each lattice vector into a column, giving n + 1 rows and n columns. cols must not be empty,
// since the row count is read from its first vector.
MutableMatrix *toMutable(const std::vector<std::vector<mpz_class>> &cols)
{
  const Ring *Z = rawARingZZFlint();
  const int n = static_cast<int>(cols.size()), m = static_cast<int>(cols[0].size());
  MutableMatrix *M = IXq_MutableMatrix_make(Z, m, n, true);
  for (int c = 0; c < n; c++)
    for (int r = 0; r < m; r++)
      if (cols[c][r] != 0) M->set_entry(r, c, Z->from_int(cols[c][r].get_mpz_t()));
  return M;
}

// NTL reduces the rows of a matrix, so here each lattice vector becomes a row, the transpose of
// what toMutable builds.
NTL::mat_ZZ toNTL(const std::vector<std::vector<mpz_class>> &cols)
{
  NTL::mat_ZZ B;
  const long n = static_cast<long>(cols.size()), m = static_cast<long>(cols[0].size());
  B.SetDims(n, m);
  // The numbers pass from GMP to NTL as decimal strings, which keeps their full length.
  for (long c = 0; c < n; c++)
    for (long r = 0; r < m; r++) B[c][r] = NTL::conv<NTL::ZZ>(cols[c][r].get_str().c_str());
  return B;
}

void BM_rawLLL(benchmark::State &state)
{
  IXq_initialize();
  auto cols = knapsack(static_cast<int>(state.range(0)));
  // The reduction parameter 3/4 matches the 3, 4 and the 0.75 given to NTL below.
  mpq_class t(3, 4);
  const int strategy = static_cast<int>(state.range(1));
  for (auto _ : state)
    {
      // Each iteration starts from an unreduced basis, since reducing the previous result again
      // would be far less work. Building it is kept off the clock.
      state.PauseTiming();
      MutableMatrix *M = toMutable(cols);
      state.ResumeTiming();
      if (!rawLLL(M, nullptr, t.get_mpq_t(), strategy)) state.SkipWithError("LLL failed");
    }
}

void BM_NTL_LLL(benchmark::State &state)
{
  auto cols = knapsack(static_cast<int>(state.range(0)));
  // The second argument selects floating-point LLL_FP when nonzero and exact integer LLL when 0.
  const bool fp = state.range(1) != 0;
  for (auto _ : state)
    {
      state.PauseTiming();
      NTL::mat_ZZ B = toNTL(cols);
      state.ResumeTiming();
      if (fp)
        NTL::LLL_FP(B, 0.75);
      else
        {
          // Exact LLL reports the squared determinant of the lattice here; the value is not used.
          NTL::ZZ det2;
          NTL::LLL(det2, B, 3, 4);
        }
    }
}

// A repeatable entry in -100..100, the same for engine and FLINT. For i = 1, j = 0, n = 50 the sum
// is 7969, its remainder modulo 201 is 130, and the entry is 30.
long entry(int i, int j, int n) { return ((i * 7919 + j * 104729 + n) % 201) - 100; }

void BM_FF_LU(benchmark::State &state)
{
  IXq_initialize();
  const int n = static_cast<int>(state.range(0));
  const Ring *R = state.range(1) == 0 ? rawARingZZFlint() : rawARingZZpFlint(32003);
  for (auto _ : state)
    {
      state.PauseTiming();
      // The matrix is rebuilt with the clock stopped, so each factorisation starts from the
      // original entries.
      MutableMatrix *M = IXq_MutableMatrix_make(R, n, n, true);
      for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) M->set_entry(i, j, R->from_long(entry(i, j, n)));
      state.ResumeTiming();
      benchmark::DoNotOptimize(IXq_FF_LU(M));
    }
}

void BM_flint_fmpz_mat_fflu(benchmark::State &state)
{
  const slong n = state.range(0);
  fmpz_mat_t A, B;
  fmpz_mat_init(A, n, n);
  fmpz_mat_init(B, n, n);
  for (slong i = 0; i < n; i++)
    for (slong j = 0; j < n; j++) fmpz_set_si(fmpz_mat_entry(A, i, j), entry(i, j, n));
  std::vector<slong> perm(n);
  fmpz_t den;
  fmpz_init(den);
  for (auto _ : state)
    {
      // The factorisation overwrites B, so it is restored from A first; this copy is timed. The
      // final 0 turns off the early exit for a matrix of deficient rank.
      fmpz_mat_set(B, A);
      benchmark::DoNotOptimize(fmpz_mat_fflu(B, den, perm.data(), B, 0));
    }
  fmpz_clear(den);
  fmpz_mat_clear(A);
  fmpz_mat_clear(B);
}

void BM_flint_nmod_mat_lu(benchmark::State &state)
{
  const slong n = state.range(0);
  nmod_mat_t A, B;
  nmod_mat_init(A, n, n, 32003);
  nmod_mat_init(B, n, n, 32003);
  // Adding 32003 before the remainder keeps negative entries from wrapping as unsigned numbers:
  // -100 becomes 31903, and 100 stays 100.
  for (slong i = 0; i < n; i++)
    for (slong j = 0; j < n; j++)
      nmod_mat_entry(A, i, j) = static_cast<mp_limb_t>(entry(i, j, n) + 32003) % 32003;
  std::vector<slong> perm(n);
  for (auto _ : state)
    {
      nmod_mat_set(B, A);
      benchmark::DoNotOptimize(nmod_mat_lu(perm.data(), B, 0));
    }
  nmod_mat_clear(A);
  nmod_mat_clear(B);
}

// Uses one variable for each pair i < j, so n = 8 needs 28 variables. Position (0, 1) holds a0_1
// and (1, 0) holds -a0_1, with zeros on the diagonal.
const Matrix *generic_skew(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++) names.push_back("a" + std::to_string(i) + "_" + std::to_string(j));
  const PolyRing *S = xqtest::make_poly_ring("ZZ/32003", names);
  std::vector<std::vector<std::string>> rows(n, std::vector<std::string>(n, "0"));
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      {
        // Must be spelled exactly as in names, because the matrix entries are given as text over
        // those variables.
        std::string a = "a" + std::to_string(i) + "_" + std::to_string(j);
        rows[i][j] = a;
        rows[j][i] = "-" + a;
      }
  return xqtest::matrix(S, rows);
}

// The Pfaffian of a generic matrix has (n-1)(n-3)...1 terms, so sizes 6, 8 and 10 give 15, 105 and
// 945. Odd sizes would give zero.
void BM_pfaffian(benchmark::State &state)
{
  IXq_initialize();
  const Matrix *m = generic_skew(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(m->pfaffian());
}

// Choosing 4 of 8 indices gives 70 sub-Pfaffians of three terms each, such as a0_1*a2_3 -
// a0_2*a1_3 + a0_3*a1_2.
void BM_pfaffians4_8x8(benchmark::State &state)
{
  IXq_initialize();
  const Matrix *m = generic_skew(8);
  for (auto _ : state) benchmark::DoNotOptimize(m->pfaffians(4));
}

// The quotient by x^d, y^d, z^d has the d^3 monomials with exponents below d as a basis: 27000 for
// d = 30 and a million for d = 100.
void BM_kbasis(benchmark::State &state)
{
  IXq_initialize();
  const int d = static_cast<int>(state.range(0));
  const PolyRing *S = xqtest::make_poly_ring("ZZ/32003", {"x", "y", "z"});
  std::string p = std::to_string(d);
  const Matrix *m = xqtest::matrix(S, "x^" + p + ", y^" + p + ", z^" + p);
  Xq_arrayint heft = Xq_makearrayint(1), vars = Xq_makearrayint(3), none = Xq_makearrayint(0);
  heft->array[0] = 1;
  for (int i = 0; i < 3; i++) vars->array[i] = i;
  for (auto _ : state) benchmark::DoNotOptimize(m->basis(none, none, heft, vars, false, -1));
}

}  // namespace

// Every dimension is combined with every strategy, which makes six runs.
BENCHMARK(BM_rawLLL)->ArgsProduct({{30, 60}, {0, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NTL_LLL)->ArgsProduct({{30, 60}, {0, 1}})->Unit(benchmark::kMillisecond);
// The second argument is the ring: 0 for ZZ, 1 for ZZ/32003.
BENCHMARK(BM_FF_LU)->ArgsProduct({{50, 100}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_flint_fmpz_mat_fflu)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_flint_nmod_mat_lu)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pfaffian)->Arg(6)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pfaffians4_8x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kbasis)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
  engine_gc_init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
