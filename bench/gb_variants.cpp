// The degree-by-degree (algorithm 1) and sugarless (algorithm 2)
// computations beside the default one (algorithm 0) on the same systems,
// and standard bases of local orders (algorithm 0 answering through the
// ecart reduction): homogenized cyclic-6 and katsura-7 for algorithm 1;
// cyclic-6, katsura-7 over ZZ/32003 and cyclic-5 over QQ for algorithm 2;
// Jacobian ideals of x^p + y^q + z^r + xyz (p + q + r - 1 standard
// monomials) in a local order.  Counters: the basis size.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/systems.hpp"
#include "engine.hpp"
#include "free-modules/freemod.hpp"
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

const PolyRing *make_ring(const Ring *K, int n, const std::string &order = "grevlex")
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::fromString(order, n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  return PolyRing::create(K, M);
}

const Ring *zp()
{
  IXq_initialize();
  return Z_mod::create(32003);
}




// The partial derivatives of x^p + y^q + z^r + xyz.
gc_vector<ring_elem> milnor(const PolyRing *R, int p, int q, int r)
{
  auto mono = [&](int a, int b, int c) {
    return R->mult(R->mult(power(R, 0, a), power(R, 1, b)), power(R, 2, c));
  };
  return {R->add(R->mult(R->from_long(p), mono(p - 1, 0, 0)), mono(0, 1, 1)),
          R->add(R->mult(R->from_long(q), mono(0, q - 1, 0)), mono(1, 0, 1)),
          R->add(R->mult(R->from_long(r), mono(0, 0, r - 1)), mono(1, 1, 0))};
}

const Matrix *row(const PolyRing *R, const gc_vector<ring_elem> &fs)
{
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  for (ring_elem f : fs) mat.append(R->make_vec(0, f));
  return mat.to_matrix();
}

void run(benchmark::State &state, const PolyRing *R, const gc_vector<ring_elem> &fs,
         int algorithm)
{
  const Matrix *m = row(R, fs);
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  int n = 0;
  for (auto _ : state)
    {
      GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, 0, 0, 10);
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      const Matrix *gb = G->get_gb();
      n = gb->n_cols();
      benchmark::DoNotOptimize(gb);
    }
  state.counters["basis"] = n;
}

void BM_cyclic6h(benchmark::State &state)
{
  const PolyRing *R = make_ring(zp(), 7);
  run(state, R, cyclic(R, 6, true), static_cast<int>(state.range(0)));
}
void BM_katsura7h(benchmark::State &state)
{
  const PolyRing *R = make_ring(zp(), 9);
  run(state, R, katsura(R, 7, true), static_cast<int>(state.range(0)));
}
void BM_cyclic6(benchmark::State &state)
{
  const PolyRing *R = make_ring(zp(), 6);
  run(state, R, cyclic(R, 6, false), static_cast<int>(state.range(0)));
}
void BM_katsura7(benchmark::State &state)
{
  const PolyRing *R = make_ring(zp(), 8);
  run(state, R, katsura(R, 7, false), static_cast<int>(state.range(0)));
}
void BM_cyclic5_qq(benchmark::State &state)
{
  IXq_initialize();
  const PolyRing *R = make_ring(globalQQ, 5);
  run(state, R, cyclic(R, 5, false), static_cast<int>(state.range(0)));
}
void BM_milnor_local(benchmark::State &state)
{
  const PolyRing *R = make_ring(zp(), 3, "weights{-1,-1,-1},grevlex");
  int p = static_cast<int>(state.range(0));
  run(state, R, milnor(R, p, p + p / 4, p + p / 2), 0);
}

}  // namespace

// Argument: the algorithm (0 default, 1 degree by degree, 2 sugarless).
BENCHMARK(BM_cyclic6h)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_katsura7h)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cyclic6)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_katsura7)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cyclic5_qq)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
// Argument p: x^p + y^(5p/4) + z^(3p/2) + xyz, up to (40, 50, 60) and beyond.
BENCHMARK(BM_milnor_local)->Arg(8)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
