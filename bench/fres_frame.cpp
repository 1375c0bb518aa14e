// The frame build of a frame resolution (createF4Res + computeFrame, no
// fills) over ZZ/32003 in grevlex on the rational normal curve of degree
// 11 and the 2x2 minors of generic 4x5 and 5x5 matrices, from their own
// Groebner bases (computed once); and divisor queries of the frame's
// lookup table on random monomial ideals (the
// minimal generators of random monomials of degree 6 in 12 variables),
// against a linear scan of the kept generators.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/resolution-inputs.hpp"
#include "engine.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4-monlookup.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

namespace {

using namespace bench_resolutions;

// threads: the frame's thread count (0: all cores).
void frame(benchmark::State &state, const Matrix *gb, int threads = 1)
{
  long n = 0;
  for (auto _ : state)
    {
      auto *C = static_cast<F4ResComputation *>(createF4Res(gb, gb->get_ring()->cast_to_PolyRing()->n_vars() + 1, 0, threads, false));
      if (C == nullptr)
        {
          state.SkipWithError("createF4Res refused");
          return;
        }
      C->frame().computeFrame();
      n = 0;
      for (int l = 0; l <= C->frame().maxLevel(); l++) n += static_cast<long>(C->frame().elements(l).size());
    }
  state.counters["frame_elements"] = static_cast<double>(n);
}

void BM_frame_rnc11(benchmark::State &state)
{
  static const Matrix *gb = grevlex_basis(normal_curve(11));
  frame(state, gb, static_cast<int>(state.range(0)));
}

void BM_frame_generic4x5(benchmark::State &state)
{
  static const Matrix *gb = grevlex_basis(generic(4, 5));
  frame(state, gb);
}

void BM_frame_generic5x5(benchmark::State &state)
{
  static const Matrix *gb = grevlex_basis(generic(5, 5));
  frame(state, gb);
}

// n random monomials of degree 6 in 12 variables, varpower form.
std::vector<std::vector<int>> random_vps(int n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> var(0, 11);
  std::vector<std::vector<int>> out;
  for (int i = 0; i < n; i++)
    {
      std::vector<int> e(12, 0);
      for (int k = 0; k < 6; k++) e[static_cast<size_t>(var(gen))]++;
      std::vector<int> vp{0};
      for (int v = 11; v >= 0; v--)
        if (e[static_cast<size_t>(v)] != 0)
          {
            vp.push_back(v);
            vp.push_back(e[static_cast<size_t>(v)]);
            vp[0]++;
          }
      out.push_back(vp);
    }
  return out;
}

void BM_lookup_minimalize(benchmark::State &state)
{
  auto vps = random_vps(static_cast<int>(state.range(0)), 17);
  std::vector<int *> elems;
  for (auto &v : vps) elems.push_back(v.data());
  size_t kept = 0;
  for (auto _ : state)
    {
      std::vector<int> result;
      minimalize_res_varpower_monomials(elems, result);
      kept = result.size();
    }
  state.counters["minimal"] = static_cast<double>(kept);
}

// The same selection by a linear scan of the kept generators.
void BM_lookup_linear(benchmark::State &state)
{
  auto vps = random_vps(static_cast<int>(state.range(0)), 17);
  std::vector<std::vector<int>> exps;
  for (auto &vp : vps)
    {
      std::vector<int> e(12, 0);
      for (int j = 0; j < vp[0]; j++) e[static_cast<size_t>(vp[1 + 2 * j])] = vp[2 + 2 * j];
      exps.push_back(e);
    }
  size_t kept = 0;
  for (auto _ : state)
    {
      std::vector<const std::vector<int> *> minimal;
      for (const auto &e : exps)  // all of degree 6: input order is degree order
        {
          bool divisible = false;
          for (const auto *g : minimal)
            {
              bool d = true;
              for (size_t v = 0; v < 12 && d; v++) d = (*g)[v] <= e[v];
              if (d)
                {
                  divisible = true;
                  break;
                }
            }
          if (!divisible) minimal.push_back(&e);
        }
      kept = minimal.size();
    }
  state.counters["minimal"] = static_cast<double>(kept);
}

}  // namespace

// One thread and all cores.
BENCHMARK(BM_frame_rnc11)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frame_generic4x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_frame_generic5x5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_lookup_minimalize)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_lookup_linear)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
  IXq_initialize();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
