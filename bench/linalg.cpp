// Dense linear algebra of mutable matrices beside the library call that
// does the same on the same matrix: rank, determinant, product, inverse and
// null space over ZZ/32003 by tables, through FLINT and in floating point,
// over a 30-bit prime through FLINT (n = 250 .. 2000), and over ZZ and QQ
// with small entries (n = 50 .. 200).
//
// Each benchmark is named op/ring/side/n, side "engine" (the MutableMatrix
// operation) or "library" (nmod_mat_*, fmpz_mat_*, fmpq_mat_*, or
// fflas-ffpack).  The null space is taken of a matrix of rank n - 10, the
// other operations of a matrix of full rank (with probability close to 1).
// Large sizes run once: the whole program takes a few minutes.  fflas-ffpack
// runs on the installed BLAS; OPENBLAS_NUM_THREADS=1 gives steadier times.
#include <benchmark/benchmark.h>

#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <fflas-ffpack/fflas/fflas.h>
#include <fflas-ffpack/ffpack/ffpack.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// Times five matrix operations in two ways on equal input, so that the two figures can be compared
// directly. For each ring kind, operation and size, register_all registers one engine run and one
// library run; the registered lambda later goes to run_engine, or through run_library to the
// runner chosen by Kind::library. Both sides take their entries from values, a cache keyed by
// modulus and size. The runners build their input matrices before the timed loop. main starts the
// engine first, then registers, and only then runs.
enum Op { Rank, Det, Mult, Inverse, NullSpace };
// Indexed by Op, so the order here must follow the enumerators; a new operation needs a name in
// the same position and a case in the runners.
const char *op_names[] = {"rank", "det", "mult", "inverse", "nullspace"};

enum Library { Nmod, Ffpack, Fmpz, Fmpq };

// Pairs an engine ring with the library that competes with it. ring is a function rather than a
// pointer, so registration creates no ring; run_engine calls it when the benchmark runs.
struct Kind
{
  const char *name;
  std::function<const Ring *()> ring;
  unsigned long modulus;  // 0 over ZZ and QQ
  Library library;
};

// The entries of the full-rank and of the rank-deficient matrix of size n.
struct Values
{
  // Both are stored row by row: entry (i, j) is at i * n + j.
  std::vector<long> full, deficient;
};

// Returns the same entries for the same arguments, drawn once and then kept. The reference stays
// valid for the life of the program, because a std::map does not move its nodes when others are
// added. n must be at least 12, so that the two columns summed below lie before the column they
// replace.
const Values &values(unsigned long modulus, size_t n)
{
  static std::map<std::pair<unsigned long, size_t>, Values> cache;
  auto key = std::make_pair(modulus, n);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The seed depends only on size and modulus, so kinds with equal modulus, such as the three over
  // 32003, or ZZ and QQ, work on identical matrices.
  std::mt19937_64 gen(n * 7919 + modulus);
  auto entry = [&]() -> long {
    // gen() % 19 lies in 0..18, so the entries over ZZ and QQ lie in -9..9.
    if (modulus == 0) return static_cast<long>(gen() % 19) - 9;
    return static_cast<long>(gen() % modulus);
  };
  Values v;
  v.full.resize(n * n);
  for (auto &x : v.full) x = entry();
  v.deficient = v.full;
  // the last 10 columns are sums of two earlier ones
  for (size_t j = n - 10; j < n; j++)
    for (size_t i = 0; i < n; i++)
      {
        // For n = 250, column 240 becomes the sum of columns 0 and 1, and column 249 the sum of
        // columns 9 and 10. Each replaced column depends on others, so the rank is at most n - 10.
        long s = v.deficient[i * n + (j - n + 10)] + v.deficient[i * n + (j - n + 11)];
        // Two residues add up to less than twice the modulus, and the remainder brings the sum
        // back into range: 32000 + 5 = 32005 becomes 2 modulo 32003. Over ZZ the sum is kept,
        // within -18..18 when both columns are original.
        v.deficient[i * n + j] = modulus == 0 ? s : static_cast<long>(s % static_cast<long>(modulus));
      }
  return cache.emplace(key, std::move(v)).first->second;
}

MutableMatrix *engine_matrix(const Ring *R, size_t n, const std::vector<long> &v)
{
  MutableMatrix *M = MutableMatrix::zero_matrix(R, n, n, true);
  // from_long turns the stored integer into an element of R, so the same vector can serve any of
  // the rings.
  for (size_t i = 0; i < n; i++)
    for (size_t j = 0; j < n; j++) M->set_entry(i, j, R->from_long(v[i * n + j]));
  return M;
}

// Setup stays outside the loop, so only the operation is timed. The iterations share A and B, so
// an operation that changed its operand would alter what the next one measures.
void run_engine(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  const Ring *R = k.ring();
  const Values &v = values(k.modulus, n);
  // A full-rank matrix would have a zero null space; the deficient one leaves a kernel to compute.
  MutableMatrix *A = engine_matrix(R, n, op == NullSpace ? v.deficient : v.full);
  // The product is the only operation with a second operand. It takes the deficient matrix, as the
  // library runners do.
  MutableMatrix *B = op == Mult ? engine_matrix(R, n, v.deficient) : nullptr;
  for (auto _ : state)
    {
      switch (op)
        {
          case Rank: benchmark::DoNotOptimize(A->rank()); break;
          case Det: benchmark::DoNotOptimize(A->determinant()); break;
          case Mult: benchmark::DoNotOptimize(A->mult(B)); break;
          case Inverse: benchmark::DoNotOptimize(A->invert()); break;
          case NullSpace: benchmark::DoNotOptimize(A->nullSpace()); break;
        }
    }
}

// ---- the library calls ------------------------------------------------------------

void run_nmod(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  const Values &v = values(k.modulus, n);
  // Builds a heap-allocated matrix the caller owns. It has to be released in two steps,
  // nmod_mat_clear for the entries and then delete for the struct.
  auto make = [&](const std::vector<long> &x) {
    auto *M = new nmod_mat_struct;
    nmod_mat_init(M, static_cast<slong>(n), static_cast<slong>(n), k.modulus);
    // Entries are written without reduction, which nmod_mat allows only for values in
    // 0..modulus-1; values keeps to that range for a nonzero modulus.
    for (size_t i = 0; i < n * n; i++) M->entries[i] = static_cast<mp_limb_t>(x[i]);
    return M;
  };
  nmod_mat_struct *A = make(op == NullSpace ? v.deficient : v.full);
  nmod_mat_struct *B = make(v.deficient);
  nmod_mat_t X;
  // X receives the product, the inverse or the null space basis. With n columns it has room for a
  // kernel of any dimension.
  nmod_mat_init(X, static_cast<slong>(n), static_cast<slong>(n), k.modulus);
  // These FLINT calls take A as a const operand, so the loop can reuse it without a fresh copy.
  for (auto _ : state)
    {
      switch (op)
        {
          case Rank: benchmark::DoNotOptimize(nmod_mat_rank(A)); break;
          case Det: benchmark::DoNotOptimize(nmod_mat_det(A)); break;
          case Mult: nmod_mat_mul(X, A, B); break;
          case Inverse: benchmark::DoNotOptimize(nmod_mat_inv(X, A)); break;
          case NullSpace: benchmark::DoNotOptimize(nmod_mat_nullspace(X, A)); break;
        }
    }
  nmod_mat_clear(X);
  nmod_mat_clear(A);
  nmod_mat_clear(B);
  delete A;
  delete B;
}

void run_ffpack(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  const Values &v = values(k.modulus, n);
  // Residues are held as doubles, which represent integers exactly up to 2^53. A product of two
  // residues below 32003 is under 1.03 * 10^9, so millions of products can be added before a
  // reduction is needed.
  Givaro::Modular<double, double> F(static_cast<double>(k.modulus));
  std::vector<double> A(n * n), B(n * n), W(n * n), X(n * n);
  const std::vector<long> &a = op == NullSpace ? v.deficient : v.full;
  for (size_t i = 0; i < n * n; i++)
    {
      A[i] = static_cast<double>(a[i]);
      B[i] = static_cast<double>(v.deficient[i]);
    }
  // The copy into W is part of the measured time, but it touches n^2 entries beside an elimination
  // of cubic cost. W already has the right size, so the assignment needs no new storage.
  for (auto _ : state)
    {
      // the library eliminates in place: each call works on a fresh copy
      if (op != Mult) W = A;
      switch (op)
        {
          case Rank: benchmark::DoNotOptimize(FFPACK::Rank(F, n, n, W.data(), n)); break;
          case Det:
            {
              // Det writes its result into d and also returns it.
              double d;
              benchmark::DoNotOptimize(FFPACK::Det(F, d, n, W.data(), n));
              break;
            }
          case Mult:
            // Computes X = 1 * A * B + 0 * X, so the old contents of X do not matter. The n after
            // each pointer is the distance between the starts of two rows.
            FFLAS::fgemm(F, FFLAS::FflasNoTrans, FFLAS::FflasNoTrans, n, n, n, F.one, A.data(), n,
                         B.data(), n, F.zero, X.data(), n);
            break;
          case Inverse:
            {
              // An output that Invert2 requires: it reports the rank defect, while the inverse
              // goes to X and W is used up.
              int nullity;
              FFPACK::Invert2(F, n, W.data(), n, X.data(), n, nullity);
              break;
            }
          case NullSpace:
            {
              // The library allocates the basis and sets NS, ldn and dim. The block must go back
              // through fflas_delete in each iteration, so allocation and release are timed as
              // well.
              double *NS = nullptr;
              size_t ldn, dim;
              FFPACK::NullSpaceBasis(F, FFLAS::FflasRight, n, n, W.data(), n, NS, ldn, dim);
              FFLAS::fflas_delete(NS);
              break;
            }
        }
    }
}

// Takes k only to share the signature of the other runners; the modulus is always 0 here, which
// selects the small signed entries.
void run_fmpz(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  const Values &v = values(0, n);
  fmpz_mat_t A, B, X;
  slong sn = static_cast<slong>(n);
  fmpz_mat_init(A, sn, sn);
  fmpz_mat_init(B, sn, sn);
  fmpz_mat_init(X, sn, sn);
  const std::vector<long> &a = op == NullSpace ? v.deficient : v.full;
  for (size_t i = 0; i < n * n; i++)
    {
      fmpz_set_si(A->entries + i, a[i]);
      fmpz_set_si(B->entries + i, v.deficient[i]);
    }
  fmpz_t d;
  // d is the determinant in one case and the common denominator of the inverse in another.
  fmpz_init(d);
  (void)k;
  for (auto _ : state)
    {
      switch (op)
        {
          case Rank: benchmark::DoNotOptimize(fmpz_mat_rank(A)); break;
          case Det: fmpz_mat_det(d, A); break;
          case Mult: fmpz_mat_mul(X, A, B); break;
          // The inverse is returned as X / d to stay within integers: for the 1 x 1 matrix (2), X
          // is 1 and d is 2.
          case Inverse: benchmark::DoNotOptimize(fmpz_mat_inv(X, d, A)); break;
          case NullSpace: benchmark::DoNotOptimize(fmpz_mat_nullspace(X, A)); break;
        }
    }
  fmpz_clear(d);
  fmpz_mat_clear(A);
  fmpz_mat_clear(B);
  fmpz_mat_clear(X);
}

void run_fmpq(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  const Values &v = values(0, n);
  fmpq_mat_t A, B, X;
  slong sn = static_cast<slong>(n);
  fmpq_mat_init(A, sn, sn);
  fmpq_mat_init(B, sn, sn);
  fmpq_mat_init(X, sn, sn);
  const std::vector<long> &a = op == NullSpace ? v.deficient : v.full;
  for (size_t i = 0; i < n; i++)
    for (size_t j = 0; j < n; j++)
      {
        // An integer over 1 is already in lowest terms, as fmpq entries must be.
        fmpq_set_si(fmpq_mat_entry(A, i, j), a[i * n + j], 1);
        fmpq_set_si(fmpq_mat_entry(B, i, j), v.deficient[i * n + j], 1);
      }
  fmpq_t d;
  fmpq_init(d);
  (void)k;
  for (auto _ : state)
    {
      switch (op)
        {
          case Rank:
            {
              // The rank is taken over the integers after clearing denominators row by row: a row
              // (1/2, 1/3) would become (3, 2). Scaling a row by a nonzero number leaves the rank
              // unchanged, so the row factors are not requested. The conversion is timed.
              fmpz_mat_t Z;
              fmpz_mat_init(Z, sn, sn);
              fmpq_mat_get_fmpz_mat_rowwise(Z, nullptr, A);
              benchmark::DoNotOptimize(fmpz_mat_rank(Z));
              fmpz_mat_clear(Z);
              break;
            }
          case Det: fmpq_mat_det(d, A); break;
          case Mult: fmpq_mat_mul(X, A, B); break;
          case Inverse: benchmark::DoNotOptimize(fmpq_mat_inv(X, A)); break;
          case NullSpace:
            {
              // Scaling rows also preserves the solutions of A x = 0, so the integer kernel spans
              // the rational one. Z and N are created and freed within the timed loop.
              fmpz_mat_t Z, N;
              fmpz_mat_init(Z, sn, sn);
              fmpz_mat_init(N, sn, sn);
              fmpq_mat_get_fmpz_mat_rowwise(Z, nullptr, A);
              benchmark::DoNotOptimize(fmpz_mat_nullspace(N, Z));
              fmpz_mat_clear(Z);
              fmpz_mat_clear(N);
              break;
            }
        }
    }
  fmpq_clear(d);
  fmpq_mat_clear(A);
  fmpq_mat_clear(B);
  fmpq_mat_clear(X);
}

// The choice follows Kind::library and not the ring, so the tables ring and the FLINT ring over
// 32003 are both set beside nmod_mat.
void run_library(benchmark::State &state, const Kind &k, Op op, size_t n)
{
  switch (k.library)
    {
      case Nmod: run_nmod(state, k, op, n); break;
      case Ffpack: run_ffpack(state, k, op, n); break;
      case Fmpz: run_fmpz(state, k, op, n); break;
      case Fmpq: run_fmpq(state, k, op, n); break;
    }
}

// Creates the ring on the first call and returns the same one afterwards, in the form Kind::ring
// expects.
const Ring *qq_gmp()
{
  static const Ring *R = Xq::ConcreteRing<Xq::ARingQQGMP>::create(
      std::unique_ptr<Xq::ARingQQGMP>(new Xq::ARingQQGMP));
  return R;
}

void register_all()
{
  // Static because the registered lambdas hold references to these elements and run after
  // register_all has returned; a local vector would leave them dangling.
  static const std::vector<Kind> prime_kinds = {
      {"ZZp-tables-32003", [] { return rawARingZZp(32003); }, 32003, Nmod},
      {"ZZp-flint-32003", [] { return rawARingZZpFlint(32003); }, 32003, Nmod},
      {"ZZp-ffpack-32003", [] { return rawARingGaloisField(32003, 1); }, 32003, Ffpack},
      {"ZZp-flint-1073741789", [] { return rawARingZZpFlint(1073741789); }, 1073741789, Nmod},
  };
  static const std::vector<Kind> exact_kinds = {
      {"ZZ", [] { return rawARingZZFlint(); }, 0, Fmpz},
      {"QQ-flint", [] { return rawARingQQFlint(); }, 0, Fmpq},
      {"QQ-gmp", qq_gmp, 0, Fmpq},
  };
  // iterations 0: as many as fill a quarter of a second
  auto add = [](const Kind &k, Op op, size_t n, bool engine, int iterations) {
    // Gives names such as rank/ZZ/engine/50, which a benchmark filter can select by part.
    std::string name = std::string(op_names[op]) + "/" + k.name + (engine ? "/engine/" : "/library/") +
                       std::to_string(n);
    auto *b = benchmark::RegisterBenchmark(name.c_str(),
                                           [&k, op, n, engine](benchmark::State &s) {
                                             if (engine)
                                               run_engine(s, k, op, n);
                                             else
                                               run_library(s, k, op, n);
                                           });
    b->Unit(benchmark::kMillisecond);
    // The small mode overrides the requested count and runs everything once.
    if (bench::small())
      b->Iterations(1);
    else if (iterations > 0)
      b->Iterations(iterations);
    else
      b->MinTime(0.25);
  };
  // Size 2000 runs once, 1000 twice, and 250 and 500 get 0, which means a minimum time instead.
  // The innermost loop puts engine and library next to each other in the report.
  for (size_t n : bench::sizes<size_t>({250, 500, 1000, 2000}))
    for (const Kind &k : prime_kinds)
      for (Op op : {Rank, Det, Mult, Inverse, NullSpace})
        for (bool engine : {true, false}) add(k, op, n, engine, n >= 2000 ? 1 : n >= 1000 ? 2 : 0);
  for (size_t n : bench::sizes<size_t>({50, 100, 200}))
    for (const Kind &k : exact_kinds)
      for (Op op : {Rank, Det, Mult, Inverse, NullSpace})
        for (bool engine : {true, false}) add(k, op, n, engine, n >= 200 ? 1 : 0);
}

}  // namespace

int main(int argc, char **argv)
{
  IXq_initialize();
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
