// Row kernels of the vector arithmetic beside FLINT's dense scalar addmul:
// cancelling one pivot row (every column, so both touch the same entries).
#include <benchmark/benchmark.h>
#include <flint/nmod_vec.h>

#include <vector>

#include "f4/VectorArithmetic.hpp"
#include "interface/aring.hpp"
#include "interface/xq-mem.hpp"
#include "newdelete.hpp"

namespace {

void cancelRow(benchmark::State &state, const Ring *R)
{
  const int n = static_cast<int>(state.range(0));
  VectorArithmetic V(R);
  gc_vector<ring_elem> entries;  // collected elements
  // The values run from 1 to 30011, so none is zero mod 32003: i = 4 gives 1 + 31676 % 30011 =
  // 1666. For the lengths registered below the product stays within int (99999 * 7919 is about
  // 7.9e8).
  for (int i = 0; i < n; ++i) entries.push_back(R->from_long(1 + (i * 7919) % 30011));
  entries[0] = R->one();
  ElementArray pivot = V.elementArrayFromContainer(entries);
  std::vector<int> cols(n);
  for (int i = 0; i < n; ++i) cols[i] = i;
  Range<int const> columns(cols.data(), cols.data() + n);
  ElementArray dense = V.allocateElementArray(n);
  for (auto _ : state)
    {
      // Cancelling clears the leading entry, so without this refill the later iterations would
      // start from a row already cancelled. The copy is timed too, as it is in the FLINT loop.
      V.fillDenseArray(dense, pivot, columns);  // dense[0] nonzero again
      V.denseCancelFromSparse(dense, pivot, columns);
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * n);
  V.deallocateElementArray(dense);
  V.deallocateElementArray(pivot);
}

void BM_cancel_ZZp_flint(benchmark::State &state) { cancelRow(state, rawARingZZpFlint(32003)); }
void BM_cancel_ZZp_tables(benchmark::State &state) { cancelRow(state, rawARingZZp(32003)); }
void BM_cancel_ZZp_ffpack(benchmark::State &state)
{
  cancelRow(state, rawARingGaloisField(32003, 1));
}

// The same work for FLINT: copy the row in, then res += c * row.
void BM_flint_nmod_vec_scalar_addmul(benchmark::State &state)
{
  const slong n = state.range(0);
  nmod_t mod;
  nmod_init(&mod, 32003);
  std::vector<mp_limb_t> row(n), dense(n);
  for (slong i = 0; i < n; ++i) row[i] = 1 + (i * 7919) % 30011;
  for (auto _ : state)
    {
      _nmod_vec_set(dense.data(), row.data(), n);
      // With row[0] = 1 the multiplier is 32002, which is -1 mod 32003, so each entry goes to 0:
      // 1666 + 32002 * 1666 = 32003 * 1666. dense[0] has to be nonzero, since 32003 - 0 would not
      // be a reduced scalar.
      _nmod_vec_scalar_addmul_nmod(dense.data() + 1, row.data() + 1, n - 1, 32003 - dense[0], mod);
      benchmark::ClobberMemory();
    }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_cancel_ZZp_flint)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cancel_ZZp_tables)->Arg(1000)->Arg(100000);
BENCHMARK(BM_cancel_ZZp_ffpack)->Arg(1000)->Arg(100000);
BENCHMARK(BM_flint_nmod_vec_scalar_addmul)->Arg(1000)->Arg(100000);

int main(int argc, char **argv)
{
  // Written out in place of BENCHMARK_MAIN so that the collector is set up before a benchmark
  // builds its ring and entries.
  engine_gc_init();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
