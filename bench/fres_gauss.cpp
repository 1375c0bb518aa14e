// The row reduction of single frame matrices over ZZ/32003: after a whole
// resolution (createF4Res, start_computation), the matrix of one level and
// slanted degree is made and reduced again and again, and the reduction
// alone is timed (the frame's gauss timer).  Cases: the rational normal
// curve of degree 11 (slanted degree 1, levels 4 to 7: 1848 to 1155 S-pair
// rows, 7563 to 14689 columns) and the 2x2 minors of a generic 4x4 matrix
// (slanted degree 2, levels 4 to 7: 247 to 665 S-pair rows, 3465 to 6735
// columns); the arguments are (level, slanted degree, thread count).  The same
// rows are reduced at every thread count, in parallel beyond one thread
// whatever their number of entries (FRES_REDUCE_ENTRIES=N: from N entries
// on, as the engine decides): the figures compare the reduction on one
// thread with the parallel one.  Counters: best_us the fastest reduction,
// make_us the fastest build of the matrix before it.  Every reduction
// stores its syzygies in new room of the frame (the frame lives on), which
// the process touches for the first time: its page faults are part of the
// figures, as in a cold computation.
#include <benchmark/benchmark.h>
#include <gc/gc_allocator.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "bench/resolution-inputs.hpp"
#include "engine.hpp"
#include "platform/computations/comp-gb.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

namespace {

using namespace bench_resolutions;

// One finished resolution per case and thread count, kept for the process.
F4ResComputation *resolution(const Case &c, int threads)
{
  using Key = std::pair<const Case *, int>;
  // Collected computations: the map's nodes are scanned.
  static std::map<Key, F4ResComputation *, std::less<Key>, gc_allocator<std::pair<const Key, F4ResComputation *>>> done;
  const Key key(&c, threads);
  if (auto it = done.find(key); it != done.end()) return it->second;
  auto *C = static_cast<F4ResComputation *>(createF4Res(grevlex_basis(c), c.R->n_vars() + 1, 0, threads, false));
  if (C == nullptr) return nullptr;
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  done[key] = C;
  return C;
}

void run(benchmark::State &state, const Case &c)
{
  const int level = static_cast<int>(state.range(0));
  const int slanted = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  F4ResComputation *C = resolution(c, threads);
  if (C == nullptr)
    {
      state.SkipWithError("createF4Res refused");
      return;
    }
  SchreyerFrame &F = C->frame();
  F4Res fill(F);
  double best = 1e30, make = 1e30;
  for (auto _ : state)
    {
      const double g0 = F.mTimeGaussMatrix.value(), m0 = F.mTimeMakeMatrix.value();
      fill.construct(level, level + slanted);
      best = std::min(best, F.mTimeGaussMatrix.value() - g0);
      make = std::min(make, F.mTimeMakeMatrix.value() - m0);
    }
  state.counters["best_us"] = best * 1e6;
  state.counters["make_us"] = make * 1e6;
}

void BM_gauss_rnc11(benchmark::State &state)
{
  static Case c = normal_curve(11);
  run(state, c);
}
void BM_gauss_generic4x4(benchmark::State &state)
{
  static Case c = generic(4, 4);
  run(state, c);
}

void levelsAndThreads(benchmark::internal::Benchmark *b, int slanted, int lo, int hi)
{
  for (int l = lo; l <= hi; l++)
    for (int t : {1, 2, 4, 8, 15}) b->Args({l, slanted, t});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_gauss_rnc11)->Apply([](benchmark::internal::Benchmark *b) { levelsAndThreads(b, 1, 4, 7); });
BENCHMARK(BM_gauss_generic4x4)->Apply([](benchmark::internal::Benchmark *b) { levelsAndThreads(b, 2, 4, 7); });

int main(int argc, char **argv)
{
  IXq_initialize();
  const char *e = std::getenv("FRES_REDUCE_ENTRIES");
  F4Res::parallelReduceEntries = e != nullptr ? static_cast<size_t>(std::atol(e)) : 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
