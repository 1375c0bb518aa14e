// Free resolutions by algorithms 0 to 3 over ZZ/32003 in grevlex: the
// rational normal curves of degree 8 and 11 (2x2 minors of
// [[x0..x(d-1)], [x1..xd]]) and the 2x2 minors of generic 3x5 and 4x4
// matrices.  Each iteration computes the Groebner basis of the minors, the
// resolution of its cokernel and the minimal Betti numbers, as Singular's
// mres and fres do from the ideal (bench/peers.d/res.sh runs those;
// bench/peers.d/res23.sh runs nres and mres beside algorithms 2 and 3).
// Algorithms 2 and 3 resolve the minimal generators of the ideal.
// Counter: the total of the minimal Betti numbers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

namespace {

using namespace bench_resolutions;


void run(benchmark::State &state, const Case &c, int algorithm)
{
  Xq_arrayint w = Xq_makearrayint(c.R->n_vars());
  for (int i = 0; i < c.R->n_vars(); i++) w->array[i] = 1;
  long total = 0;
  for (auto _ : state)
    {
      GBComputation *G = GBComputation::choose_gb(c.m, false, 0, w, false, -1, 0, 0, 0, 10);
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      const Matrix *gb = algorithm >= 2 ? G->get_mingens() : G->get_gb();
      ResolutionComputation *C = ResolutionComputation::choose_res(
          gb, true, c.R->n_vars(), false, 0, algorithm, 0, 0, false);
      if (C == nullptr)
        {
          state.SkipWithError("choose_res refused");
          return;
        }
      C->start_computation();
      if (C->status() != StatusDone)
        {
          state.SkipWithError("the resolution did not finish");
          return;
        }
      Xq_arrayint b = C->get_betti(0);
      total = 0;
      for (int i = 3; i < b->len; i++) total += b->array[i];
      benchmark::DoNotOptimize(b);
    }
  state.counters["betti_total"] = static_cast<double>(total);
}

void BM_res_rnc8(benchmark::State &state)
{
  static Case c = normal_curve(8);
  run(state, c, static_cast<int>(state.range(0)));
}
void BM_res_rnc11(benchmark::State &state)
{
  static Case c = normal_curve(11);
  run(state, c, static_cast<int>(state.range(0)));
}
void BM_res_generic3x5(benchmark::State &state)
{
  static Case c = generic(3, 5);
  run(state, c, static_cast<int>(state.range(0)));
}
void BM_res_generic4x4(benchmark::State &state)
{
  static Case c = generic(4, 4);
  run(state, c, static_cast<int>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_res_rnc8)->ArgName("algorithm")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_res_rnc11)->ArgName("algorithm")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_res_generic3x5)->ArgName("algorithm")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_res_generic4x4)->ArgName("algorithm")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
  IXq_initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
