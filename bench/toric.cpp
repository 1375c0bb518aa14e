// Toric Groebner bases (algorithm 3, strategies 0 and 3) on Markov bases
// made by 4ti2 (tests/data/toric): the no-three-way-interaction models
// 3x3x4 and 3x3x5, the Birkhoff polytope B6 and a random 4 x 20 matrix
// (rand-4x20.mat; 2754 elements).  And the Groebner walk:
// a grevlex basis (algorithm 0) walked to lex, beside algorithm 0 in lex,
// on cyclic-5, katsura-5 and katsura-6 over ZZ/32003.  Counter: the basis
// size (4ti2-groebner finds 622, 3240 and 225 for the Markov cases).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/systems.hpp"
#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-walk.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ringelem.hpp"
#include "rings/ZZp.hpp"

namespace {

using bench_systems::cyclic;
using bench_systems::katsura;
using bench_systems::power;

const Ring *zp()
{
  IXq_initialize();
  static const Ring *K = Z_mod::create(32003);
  return K;
}

const PolyRing *make_ring(int n, const std::string &order = "grevlex")
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::fromString(order, n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  return PolyRing::create(zp(), M);
}

const Matrix *row(const PolyRing *R, const gc_vector<ring_elem> &fs)
{
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  for (ring_elem f : fs) mat.append(R->make_vec(0, f));
  return mat.to_matrix();
}

// The binomials of a 4ti2 .mar file.
const Matrix *markov(const std::string &name)
{
  std::ifstream in(std::string(XQ_TEST_DATA_DIR) + "/toric/" + name + ".mar");
  int rows = 0, n = 0;
  in >> rows >> n;
  const PolyRing *R = make_ring(n);
  const Ring *K = R->getCoefficients();
  gc_vector<ring_elem> fs;
  std::vector<int> plus(static_cast<size_t>(n)), minus(static_cast<size_t>(n));
  for (int r = 0; r < rows; r++)
    {
      for (int i = 0; i < n; i++)
        {
          int x = 0;
          in >> x;
          plus[static_cast<size_t>(i)] = x > 0 ? x : 0;
          minus[static_cast<size_t>(i)] = x < 0 ? -x : 0;
        }
      fs.push_back(R->subtract(R->make_term_from_exponents(K->one(), plus.data()),
                               R->make_term_from_exponents(K->one(), minus.data())));
    }
  return row(R, fs);
}



GBComputation *run_gb(const Matrix *m, int algorithm, int strategy = 0)
{
  int n = m->get_ring()->cast_to_PolyRing()->n_vars();
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, strategy, 0, 10);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

// The columns of a one-row matrix over S (same variables and coefficients).
const Matrix *move_to(const Matrix *m, const PolyRing *S)
{
  const PolyRing *R = m->get_ring()->cast_to_PolyRing();
  const Monoid *M = R->getMonoid();
  std::vector<int> e(static_cast<size_t>(R->n_vars()) + 1);
  gc_vector<ring_elem> fs;
  for (int c = 0; c < m->n_cols(); c++)
    {
      ring_elem f = S->zero();
      for (Nterm *t = m->elem(0, c); t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          ring_elem term = S->make_term_from_exponents(t->coeff, e.data());
          S->add_to(f, term);
        }
      fs.push_back(f);
    }
  return row(S, fs);
}

void BM_toric(benchmark::State &state, const char *name)
{
  const Matrix *m = markov(name);
  int n = 0;
  for (auto _ : state)
    {
      GBComputation *G = run_gb(m, 3, static_cast<int>(state.range(0)));
      n = G->get_gb()->n_cols();
    }
  state.counters["basis"] = n;
}

// Argument 0: algorithm 0 in lex; 1: grevlex basis, then the walk to lex.
void BM_lex(benchmark::State &state, int n, bool is_katsura)
{
  int nv = is_katsura ? n + 1 : n;
  const PolyRing *A = make_ring(nv, "grevlex");
  const PolyRing *B = make_ring(nv, "lex");
  const Matrix *ma = row(A, is_katsura ? katsura(A, n) : cyclic(A, n));
  const Matrix *mb = row(B, is_katsura ? katsura(B, n) : cyclic(B, n));
  Xq_arrayint rows = Xq_makearrayint(nv * nv);
  for (int r = 0; r < nv; r++)
    for (int i = 0; i < nv; i++) rows->array[r * nv + i] = i < nv - r ? 1 : 0;
  int size = 0;
  for (auto _ : state)
    {
      if (state.range(0) == 0)
        size = run_gb(mb, 0)->get_gb()->n_cols();
      else
        {
          const Matrix *start = move_to(run_gb(ma, 0)->get_gb(), B);
          GBWalker *W = GBWalker::create(start, rows);
          W->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
          W->start_computation();
          size = W->get_gb()->n_cols();
          state.counters["steps"] = W->n_steps();
        }
    }
  state.counters["basis"] = size;
}

void BM_toric_n3w_3x3x4(benchmark::State &s) { BM_toric(s, "n3w-3x3x4"); }
void BM_toric_n3w_3x3x5(benchmark::State &s) { BM_toric(s, "n3w-3x3x5"); }
void BM_toric_birkhoff6(benchmark::State &s) { BM_toric(s, "birkhoff6"); }
void BM_toric_rand_4x20(benchmark::State &s) { BM_toric(s, "rand-4x20"); }
void BM_lex_cyclic5(benchmark::State &s) { BM_lex(s, 5, false); }
void BM_lex_katsura5(benchmark::State &s) { BM_lex(s, 5, true); }
void BM_lex_katsura6(benchmark::State &s) { BM_lex(s, 6, true); }

}  // namespace

// Argument: the strategy (3: the tail criterion).
BENCHMARK(BM_toric_n3w_3x3x4)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_toric_birkhoff6)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_toric_n3w_3x3x5)->Arg(0)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_toric_rand_4x20)->Arg(0)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);
// Argument: 0 algorithm 0 in lex, 1 grevlex basis and the walk.
BENCHMARK(BM_lex_cyclic5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lex_katsura5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// The walk on katsura-6 did not end within four minutes here (its inner
// lex bases of initial forms are large); only the direct run is listed.
BENCHMARK(BM_lex_katsura6)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
