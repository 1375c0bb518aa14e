// The road of one request through the boundary, for n = 1000 over ZZ/101:
// IXq_MutableMatrix_make, 10^6 entries through IXq_MutableMatrix_set_entry
// (each a new RingElement, as the host hands them in), rawLinAlgRank;
// beside the same work done directly on FLINT's nmod_mat (entry stores and
// nmod_mat_rank).  The fill and the rank are also measured on their own,
// and the rank alone across sizes and primes (BM_BoundaryRankBy/n/p beside
// BM_DirectRankBy/n/p: the tables ring below 2^15, ZZ/p through FLINT above).
#include <benchmark/benchmark.h>
#include <flint/nmod_mat.h>

#include <random>
#include <string>
#include <vector>

#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-matrix.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

constexpr int kSize = 1000;
constexpr long kPrime = 101;

// The entries, row by row, by a fixed seed.
const std::vector<long> &values()
{
  static const std::vector<long> v = [] {
    std::mt19937 gen(2024);
    std::uniform_int_distribution<long> d(0, kPrime - 1);
    std::vector<long> out(static_cast<size_t>(kSize) * kSize);
    for (long &x : out) x = d(gen);
    return out;
  }();
  return v;
}

const Ring *ring()
{
  static const Ring *R = [] {
    IXq_initialize();
    return rawARingZZp(kPrime);
  }();
  return R;
}

// A dense n x n matrix over R filled through the boundary, entry by entry
// (each a new RingElement, as the host hands them in), row by row from v.
MutableMatrix *boundary_matrix(const Ring *R, int n, const std::vector<long> &v)
{
  MutableMatrix *M = IXq_MutableMatrix_make(R, n, n, true);
  size_t k = 0;
  for (int r = 0; r < n; r++)
    for (int c = 0; c < n; c++)
      IXq_MutableMatrix_set_entry(M, r, c, RingElement::make_raw(R, R->from_long(v[k++])));
  return M;
}

MutableMatrix *boundary_fill(const Ring *R) { return boundary_matrix(R, kSize, values()); }

// The entries of A (initialised, square) row by row from v.
void direct_matrix(nmod_mat_t A, const std::vector<long> &v)
{
  size_t k = 0;
  for (slong r = 0; r < A->r; r++)
    for (slong c = 0; c < A->c; c++) nmod_mat_entry(A, r, c) = static_cast<mp_limb_t>(v[k++]);
}

void direct_fill(nmod_mat_t A) { direct_matrix(A, values()); }

// Stops a run whose rank failed, with the engine's message.
void skip(benchmark::State &state)
{
  static std::string msg;
  Xq_string s = IXq_last_error_message();
  msg.assign(s->array, static_cast<size_t>(s->len));
  state.SkipWithError(msg.c_str());
}

void BM_BoundaryRoad(benchmark::State &state)
{
  const Ring *R = ring();
  for (auto _ : state)
    {
      MutableMatrix *M = boundary_fill(R);
      long rank = rawLinAlgRank(M);
      if (rank < 0)
        {
          skip(state);
          break;
        }
      benchmark::DoNotOptimize(rank);
    }
}

void BM_DirectRoad(benchmark::State &state)
{
  for (auto _ : state)
    {
      nmod_mat_t A;
      nmod_mat_init(A, kSize, kSize, kPrime);
      direct_fill(A);
      slong rank = nmod_mat_rank(A);
      benchmark::DoNotOptimize(rank);
      nmod_mat_clear(A);
    }
}

void BM_BoundaryFill(benchmark::State &state)
{
  const Ring *R = ring();
  for (auto _ : state) benchmark::DoNotOptimize(boundary_fill(R));
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_DirectFill(benchmark::State &state)
{
  for (auto _ : state)
    {
      nmod_mat_t A;
      nmod_mat_init(A, kSize, kSize, kPrime);
      direct_fill(A);
      benchmark::DoNotOptimize(nmod_mat_entry(A, 0, 0));
      nmod_mat_clear(A);
    }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

// rawLinAlgRank of M, over and over.
void time_boundary_rank(benchmark::State &state, MutableMatrix *M)
{
  for (auto _ : state)
    {
      long rank = rawLinAlgRank(M);
      if (rank < 0)
        {
          skip(state);
          break;
        }
      benchmark::DoNotOptimize(rank);
    }
}

void BM_BoundaryRank(benchmark::State &state) { time_boundary_rank(state, boundary_fill(ring())); }

void BM_DirectRank(benchmark::State &state)
{
  nmod_mat_t A;
  nmod_mat_init(A, kSize, kSize, kPrime);
  direct_fill(A);
  for (auto _ : state) benchmark::DoNotOptimize(nmod_mat_rank(A));
  nmod_mat_clear(A);
}

// Entries of an n x n matrix over ZZ/p by a fixed seed.
std::vector<long> values_mod(int n, unsigned long p)
{
  std::mt19937_64 gen(static_cast<unsigned long>(n) * 7919 + p);
  std::vector<long> v(static_cast<size_t>(n) * static_cast<size_t>(n));
  for (long &x : v) x = static_cast<long>(gen() % p);
  return v;
}

void BM_BoundaryRankBy(benchmark::State &state)
{
  const int n = static_cast<int>(state.range(0));
  const unsigned long p = static_cast<unsigned long>(state.range(1));
  ring();  // the engine started
  const Ring *R = p < 32749 ? rawARingZZp(p) : rawARingZZpFlint(p);
  time_boundary_rank(state, boundary_matrix(R, n, values_mod(n, p)));
}

void BM_DirectRankBy(benchmark::State &state)
{
  const slong n = state.range(0);
  nmod_mat_t A;
  nmod_mat_init(A, n, n, static_cast<mp_limb_t>(state.range(1)));
  direct_matrix(A, values_mod(static_cast<int>(n), static_cast<unsigned long>(state.range(1))));
  for (auto _ : state) benchmark::DoNotOptimize(nmod_mat_rank(A));
  nmod_mat_clear(A);
}

void rank_cases(benchmark::internal::Benchmark *b)
{
  for (int n : bench::sizes({100, 300, 1000, 2000}))
    for (long p : {2L, 101L, 32003L, 2147483647L}) b->Args({n, p});
}

}  // namespace

BENCHMARK(BM_BoundaryRoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryRank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryRankBy)->Apply(rank_cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectRankBy)->Apply(rank_cases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
