// Groebner bases through the default computation (choose_gb, algorithm 0):
// cyclic-6, cyclic-7, katsura-7 and katsura-8 over ZZ/32003 in grevlex, and
// cyclic-5 over QQ, without the change of basis; cyclic-6 and katsura-7
// with it; cyclic-6 and katsura-7 again with the lazy stream sum of the
// prime-field reduction (gbA::lazy_zzp_sums) beside its default table
// sum.  Counters: the basis size, the collected heap after the
// computation and the process's peak resident size (run one benchmark per
// process, with --benchmark_filter, for a peak of its own).
#include <benchmark/benchmark.h>

#include <gc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/systems.hpp"
#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-default.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "rings/ZZp.hpp"


namespace {

using bench_systems::cyclic;
using bench_systems::katsura;
using bench_systems::power;

const PolyRing *make_ring(const Ring *K, int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  return PolyRing::create(K, M);
}



const Matrix *row(const PolyRing *R, const gc_vector<ring_elem> &fs)
{
  const FreeModule *F = R->make_FreeModule(1);
  MatrixConstructor mat(F, 0);
  for (ring_elem f : fs) mat.append(R->make_vec(0, f));
  return mat.to_matrix();
}

long peak_rss_kb()
{
  FILE *f = fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (fgets(line, sizeof(line), f) != nullptr)
    if (strncmp(line, "VmHWM:", 6) == 0) kb = atol(line + 6);
  fclose(f);
  return kb;
}

void run(benchmark::State &state, const PolyRing *R, const gc_vector<ring_elem> &fs,
         int change_rows = 0, bool lazy = false)
{
  const bool saved = gbA::lazy_zzp_sums;
  gbA::lazy_zzp_sums = lazy;
  const Matrix *m = row(R, fs);
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  int n = 0;
  for (auto _ : state)
    {
      GBComputation *G = GBComputation::choose_gb(m, false, change_rows, w, false, -1, 0, 0, 0, 10);
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      const Matrix *gb = G->get_gb();
      n = gb->n_cols();
      benchmark::DoNotOptimize(gb);
    }
  gbA::lazy_zzp_sums = saved;
  state.counters["basis"] = n;
  state.counters["gc_no"] = static_cast<double>(GC_get_gc_no());
  state.counters["heap_MB"] = static_cast<double>(GC_get_heap_size()) / (1 << 20);
  state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024;
}

const PolyRing *zp_ring(int n)
{
  IXq_initialize();
  return make_ring(Z_mod::create(32003), n);
}

void BM_cyclic6_zp(benchmark::State &state)
{
  const PolyRing *R = zp_ring(6);
  run(state, R, cyclic(R, 6));
}
void BM_cyclic7_zp(benchmark::State &state)
{
  const PolyRing *R = zp_ring(7);
  run(state, R, cyclic(R, 7));
}
void BM_katsura7_zp(benchmark::State &state)
{
  const PolyRing *R = zp_ring(8);
  run(state, R, katsura(R, 7));
}
void BM_katsura8_zp(benchmark::State &state)
{
  const PolyRing *R = zp_ring(9);
  run(state, R, katsura(R, 8));
}
// The same with the change of basis kept (the callers' usual request).
void BM_cyclic6_zp_change(benchmark::State &state)
{
  const PolyRing *R = zp_ring(6);
  run(state, R, cyclic(R, 6), -1);
}
void BM_katsura7_zp_change(benchmark::State &state)
{
  const PolyRing *R = zp_ring(8);
  run(state, R, katsura(R, 7), -1);
}
// The lazy stream sum instead of the table of distinct monomials.
void BM_cyclic6_zp_lazy(benchmark::State &state)
{
  const PolyRing *R = zp_ring(6);
  run(state, R, cyclic(R, 6), 0, true);
}
void BM_katsura7_zp_lazy(benchmark::State &state)
{
  const PolyRing *R = zp_ring(8);
  run(state, R, katsura(R, 7), 0, true);
}
void BM_cyclic5_qq(benchmark::State &state)
{
  IXq_initialize();
  const PolyRing *R = make_ring(globalQQ, 5);
  run(state, R, cyclic(R, 5));
}

}  // namespace

BENCHMARK(BM_cyclic6_zp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cyclic7_zp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_katsura7_zp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_katsura8_zp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_cyclic5_qq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cyclic6_zp_change)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_katsura7_zp_change)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cyclic6_zp_lazy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_katsura7_zp_lazy)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
