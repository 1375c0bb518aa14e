// Row operations on mutable matrices over ZZ/32003: a dense 1000 x 1000
// matrix by logarithm tables and through FLINT, beside the same loop on
// FLINT's own nmod_mat rows, and a sparse matrix of density 1%.
//
// Calls come in pairs row_op(i, r, j), row_op(i, -r, j), so the matrix
// returns to its start after each pair (a sparse matrix keeps its density).
#include <benchmark/benchmark.h>
#include <flint/nmod_mat.h>
#include <flint/nmod_vec.h>

#include <random>

#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"

namespace {

constexpr size_t kSize = 1000;
constexpr long kPrime = 32003;
constexpr int64_t kCalls = 10000000;
int64_t calls() { return bench::small() ? 1000 : kCalls; }

// Fills each entry with probability density by a fixed seed.
void fill(MutableMatrix *M, const Ring *R, double density)
{
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> coin(0.0, 1.0);
  std::uniform_int_distribution<long> value(1, kPrime - 1);
  for (size_t r = 0; r < kSize; r++)
    for (size_t c = 0; c < kSize; c++)
      if (density >= 1.0 || coin(gen) < density) M->set_entry(r, c, R->from_long(value(gen)));
}

// The (i, j) of the k-th pair of calls: i runs through the rows, j != i.
inline void rows_of(int64_t k, size_t &i, size_t &j)
{
  i = static_cast<size_t>(k) % kSize;
  j = (i + 1 + (static_cast<size_t>(k) / kSize) % (kSize - 1)) % kSize;
}

void run_row_ops(benchmark::State &state, const Ring *R, bool dense, double density)
{
  MutableMatrix *M = MutableMatrix::zero_matrix(R, kSize, kSize, dense);
  fill(M, R, density);
  ring_elem r = R->from_long(12345);
  ring_elem minus_r = R->from_long(-12345);
  int64_t k = 0;
  for (auto _ : state)
    {
      size_t i, j;
      rows_of(k / 2, i, j);
      M->row_op(i, (k & 1) ? minus_r : r, j);
      k++;
    }
  benchmark::DoNotOptimize(M);
  state.SetItemsProcessed(state.iterations());
}

void BM_DenseRowOp_ZZpTables(benchmark::State &state)
{
  IXq_initialize();
  run_row_ops(state, rawARingZZp(kPrime), true, 1.0);
}

void BM_DenseRowOp_ZZpFlint(benchmark::State &state)
{
  IXq_initialize();
  run_row_ops(state, rawARingZZpFlint(kPrime), true, 1.0);
}

// The same calls on an nmod_mat directly, without the engine.
void BM_DenseRowOp_FlintDirect(benchmark::State &state)
{
  nmod_mat_t A;
  nmod_mat_init(A, kSize, kSize, kPrime);
  std::mt19937 gen(2024);
  std::uniform_int_distribution<long> value(1, kPrime - 1);
  for (size_t r = 0; r < kSize; r++)
    for (size_t c = 0; c < kSize; c++) nmod_mat_entry(A, r, c) = static_cast<mp_limb_t>(value(gen));
  mp_limb_t r = 12345, minus_r = kPrime - 12345;
  int64_t k = 0;
  for (auto _ : state)
    {
      size_t i, j;
      rows_of(k / 2, i, j);
      _nmod_vec_scalar_addmul_nmod(A->rows[i], A->rows[j], kSize, (k & 1) ? minus_r : r, A->mod);
      k++;
    }
  benchmark::DoNotOptimize(A->entries);
  state.SetItemsProcessed(state.iterations());
  nmod_mat_clear(A);
}

void BM_SparseRowOp_ZZpTables(benchmark::State &state)
{
  IXq_initialize();
  run_row_ops(state, rawARingZZp(kPrime), false, 0.01);
}

void BM_SparseRowOp_ZZpFlint(benchmark::State &state)
{
  IXq_initialize();
  run_row_ops(state, rawARingZZpFlint(kPrime), false, 0.01);
}

}  // namespace

BENCHMARK(BM_DenseRowOp_ZZpTables)->Iterations(calls())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseRowOp_ZZpFlint)->Iterations(calls())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseRowOp_FlintDirect)->Iterations(calls())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparseRowOp_ZZpTables)->Iterations(calls())->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparseRowOp_ZZpFlint)->Iterations(calls())->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
