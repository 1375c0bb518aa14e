// Frame resolutions (algorithm 4) over ZZ/32003 in grevlex: the rational
// normal curve of degree 11 and the 2x2 minors of generic 4x4 and 4x5
// matrices, from their own Groebner bases (computed once).  Each iteration
// runs createF4Res, start_computation and rawMinimalBetti; the argument is
// the thread count (0: all cores, the schedule by degree beyond 1 thread).
// Counters, of the fastest iteration (the machine may be shared): best_s
// its wall time from createF4Res to the Betti table, frame_s that of
// createF4Res, fill_s that of start_computation (the frame's build and the
// fills, which beyond one thread overlap on a large frame), rank_s that of rawMinimalBetti (the ranks), make_s and
// gauss_s the frame's own timers (summed over the fills, which overlap on
// several threads), and the Betti total; faults is the mean number of the
// process's minor page faults per iteration.  FRES_BY_LEVEL=1 leaves out the
// schedule by degree (threads work within each matrix only); FRES_BY_DEGREE=1
// takes it whenever there are two slanted degrees to overlap, whatever the
// estimate of their work says; FRES_LOAD_ROWS=N loads matrices of N S-pair
// rows or more in parallel (at any thread count beyond one);
// FRES_LOAD_THREADS=N sets the fewest threads that load in parallel;
// FRES_OVERLAP_FRAME=0 builds every frame before its fills.  FRES_TRACE sets the engine's
// trace level (2: every matrix's size and times).  The process's peak
// memory is the figure of bench/peers.d/fres.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "bench-size.hpp"
#include "bench/resolution-inputs.hpp"
#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "resolution/comp-res.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-dependency-graph.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

namespace {

using namespace bench_resolutions;


// The process's minor page faults so far (memory touched for the first
// time, or again after it went back to the system).
long minorFaults()
{
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void run(benchmark::State &state, const Case &c)
{
  const Matrix *gb = grevlex_basis(c);
  int threads = static_cast<int>(state.range(0));
  // FRES_BY_LEVEL=1: threads within each matrix only, no schedule by degree.
  static const bool levelsOnly = std::getenv("FRES_BY_LEVEL") != nullptr && std::atoi(std::getenv("FRES_BY_LEVEL")) != 0;
  long total = 0;
  double frame = 0, fill = 0, ranks = 0, make = 0, gauss = 0, best = 1e30;
  const long faults0 = minorFaults();
  for (auto _ : state)
    {
      auto t0 = std::chrono::steady_clock::now();
      auto *C = static_cast<F4ResComputation *>(
          createF4Res(gb, c.R->n_vars() + 1, 0, threads, threads != 1 && !levelsOnly));
      if (C == nullptr)
        {
          state.SkipWithError("createF4Res refused");
          return;
        }
      C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      auto tf = std::chrono::steady_clock::now();
      C->start_computation();
      auto t1 = std::chrono::steady_clock::now();
      Xq_arrayint b = rawMinimalBetti(C, nullptr, nullptr);
      auto t2 = std::chrono::steady_clock::now();
      total = 0;
      for (int i = 3; i < b->len; i++) total += b->array[i];
      SchreyerFrame &F = C->frame();
      double all = std::chrono::duration<double>(t2 - t0).count();
      if (all < best)
        {
          best = all;
          frame = std::chrono::duration<double>(tf - t0).count();
          fill = std::chrono::duration<double>(t1 - tf).count();
          ranks = std::chrono::duration<double>(t2 - t1).count();
          make = F.mTimeMakeMatrix.value();
          gauss = F.mTimeGaussMatrix.value();
        }
    }
  state.counters["faults"] =
      static_cast<double>(minorFaults() - faults0) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["best_s"] = best;
  state.counters["betti_total"] = static_cast<double>(total);
  state.counters["frame_s"] = frame;
  state.counters["fill_s"] = fill;
  state.counters["rank_s"] = ranks;
  state.counters["make_s"] = make;
  state.counters["gauss_s"] = gauss;
}

void BM_fres_rnc11(benchmark::State &state)
{
  static Case c = normal_curve(11);
  run(state, c);
}
void BM_fres_generic4x4(benchmark::State &state)
{
  static Case c = generic(4, 4);
  run(state, c);
}
void BM_fres_generic4x5(benchmark::State &state)
{
  static Case c = generic(4, 5);
  run(state, c);
}

// The matrix builds alone (no reduction) of every filled (level, degree),
// after a whole fill on the same thread count: the
// time of makeMatrix as the fills see it, without their reductions and
// ranks.  Arguments: thread count (0: all cores) and whether every matrix
// is loaded in parallel (1) or the thresholds decide (0).  FRES_MAKE_LEVEL=l
// builds level l only.
void make(benchmark::State &state, const Case &c)
{
  const Matrix *gb = grevlex_basis(c);
  const int threads = static_cast<int>(state.range(0));
  auto *C = static_cast<F4ResComputation *>(createF4Res(gb, c.R->n_vars() + 1, 0, threads, false));
  if (C == nullptr)
    {
      state.SkipWithError("createF4Res refused");
      return;
    }
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  const size_t saved = F4Res::parallelLoadRows.load();
  const int savedThreads = F4Res::parallelLoadThreads.load();
  if (state.range(1) != 0)
    {
      F4Res::parallelLoadRows = 1;
      F4Res::parallelLoadThreads = 2;
    }
  C->start_computation();
  SchreyerFrame &F = C->frame();
  const int only = std::getenv("FRES_MAKE_LEVEL") != nullptr ? std::atoi(std::getenv("FRES_MAKE_LEVEL")) : 0;
  double best = 1e30;
  size_t columns = 0;
  long faults0 = 0;
  {
    F4Res M(F);
    faults0 = minorFaults();
    for (auto _ : state)
      {
        auto t0 = std::chrono::steady_clock::now();
        columns = 0;
        for (int d = F.loSlantedDegree(); d <= F.hiSlantedDegree(); d++)
          for (int l = 2; l <= F.maxLength(); l++)
            if ((only == 0 || only == l) && F.status(d, l) == 2)
              {
                M.debugMakeMatrix(l, d + l);
                columns += M.numColumns();
              }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      }
  }
  F4Res::parallelLoadRows = saved;
  F4Res::parallelLoadThreads = savedThreads;
  state.counters["faults"] =
      static_cast<double>(minorFaults() - faults0) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["best_s"] = best;
  state.counters["columns"] = static_cast<double>(columns);
}

void BM_fres_make_rnc11(benchmark::State &state)
{
  static Case c = normal_curve(11);
  make(state, c);
}
void BM_fres_make_generic4x4(benchmark::State &state)
{
  static Case c = generic(4, 4);
  make(state, c);
}
void BM_fres_make_generic4x5(benchmark::State &state)
{
  static Case c = generic(4, 5);
  make(state, c);
}

}  // namespace

// Thread counts 1, 2, 4, 8, 15 and all cores.
void threadCounts(benchmark::internal::Benchmark *b)
{
  for (int t : bench::sizes({1, 2, 4, 8, 15, 0}, 2)) b->Arg(t);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_fres_rnc11)->Apply(threadCounts);
BENCHMARK(BM_fres_generic4x4)->Apply(threadCounts);
BENCHMARK(BM_fres_generic4x5)->Apply(threadCounts)->Iterations(bench::small() ? 1 : 3);
// Thread counts 1, 2, 4, 8, 15 and all cores, each with the thresholds and
// with every matrix loaded in parallel.
void makeCounts(benchmark::internal::Benchmark *b)
{
  for (int t : bench::sizes({1, 2, 4, 8, 15, 0}, 2))
    for (int all : {0, 1}) b->Args({t, all});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_fres_make_rnc11)->Apply(makeCounts);
BENCHMARK(BM_fres_make_generic4x4)->Apply(makeCounts);
BENCHMARK(BM_fres_make_generic4x5)
    ->ArgsProduct({bench::sizes<int64_t>({1, 2, 4, 8, 15, 0}, 2), {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::small() ? 1 : 3);

int main(int argc, char **argv)
{
  IXq_initialize();
  if (const char *t = std::getenv("FRES_TRACE")) Xq_gbTrace = std::atoi(t);
  if (const char *r = std::getenv("FRES_LOAD_ROWS"))
    {
      F4Res::parallelLoadRows = static_cast<size_t>(std::atol(r));
      F4Res::parallelLoadThreads = 2;
    }
  if (const char *t = std::getenv("FRES_LOAD_THREADS")) F4Res::parallelLoadThreads = std::atoi(t);
  if (const char *o = std::getenv("FRES_OVERLAP_FRAME"); o != nullptr && std::atoi(o) == 0)
    SchreyerFrame::overlapFrameElements = std::numeric_limits<size_t>::max();
  if (const char *g = std::getenv("FRES_BY_DEGREE"); g != nullptr && std::atoi(g) != 0)
    {
      scheduleByDegreeMinSaving = 0;
      scheduleByDegreeMinGainPercent = 0;
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
