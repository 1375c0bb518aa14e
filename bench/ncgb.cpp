// Two-sided Groebner bases by overlaps, through every reduction heap, and by
// F4: the braid relations to degree 16 and 18 over ZZ/32003 and to 16 over
// QQ, two dense quadratic generators in x, y, z to degree 10 and 11 over
// ZZ/32003, and the braid relations with terms of lower degree, xz-zx+y,
// xyx-yxy+z^2, yzy-zyz+x, to degree 10 and 11 over ZZ/32003 (inhomogeneous:
// the basis ends with the reduction of its tails).  Singular's letterplace twostd runs the homogeneous cases through
// examples/nc in bench/peers.d/ncgb.sh and ncf4.sh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "NCAlgebras/NCF4.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "platform/rings/polyring.hpp"
#include "XqFreeAlgebra.hpp"

namespace {

// c * product of letters (0 = x, 1 = y, 2 = z)
struct Term
{
  long c;
  std::vector<int> letters;
};

const Poly *make(const FreeAlgebra &F, const std::vector<Term> &terms)
{
  Poly *sum = new Poly;
  for (const Term &t : terms)
    {
      Poly w, s;
      F.from_word(w, F.coefficientRing()->from_long(t.c), t.letters);
      F.add(s, *sum, w);
      sum->swap(s);
    }
  return sum;
}

ConstPolyList braid(const FreeAlgebra &F)
{
  const int x = 0, y = 1, z = 2;
  return {make(F, {{1, {x, z}}, {-1, {z, x}}}), make(F, {{1, {x, y, x}}, {-1, {y, x, y}}}),
          make(F, {{1, {y, z, y}}, {-1, {z, y, z}}})};
}

ConstPolyList quadrics(const FreeAlgebra &F)
{
  const int x = 0, y = 1, z = 2;
  return {make(F, {{3, {x, x}}, {5, {x, y}}, {7, {y, z}}, {11, {z, x}}, {13, {z, z}}}),
          make(F, {{2, {x, y}}, {17, {y, x}}, {19, {y, y}}, {23, {x, z}}, {29, {z, y}}})};
}

ConstPolyList inhomogeneous(const FreeAlgebra &F)
{
  const int x = 0, y = 1, z = 2;
  return {make(F, {{1, {x, z}}, {-1, {z, x}}, {1, {y}}}),
          make(F, {{1, {x, y, x}}, {-1, {y, x, y}}, {1, {z, z}}}),
          make(F, {{1, {y, z, y}}, {-1, {z, y, z}}, {1, {x}}})};
}

ConstPolyList relations(const FreeAlgebra &F, long which)
{
  return which == 0 ? braid(F) : which == 1 ? quadrics(F) : inhomogeneous(F);
}

const FreeAlgebra &algebra(int qq)
{
  IXq_initialize();
  const Ring *K = qq ? static_cast<const Ring *>(globalQQ) : rawARingZZp(32003);
  const XqFreeAlgebra *A = XqFreeAlgebra::create(K, {"x", "y", "z"},
                                                 PolyRing::get_degree_ring(1), {1, 1, 1}, {}, {1});
  return A->freeAlgebra();
}

// args: case (0 braid, 1 quadrics, 2 inhomogeneous), degree, QQ (0/1), strategy (its low
// three bits choose the reduction heap: 0 Map, 3 the deduplicating geobucket)
void BM_NCGroebnerOverlaps(benchmark::State &state)
{
  const FreeAlgebra &F = algebra(static_cast<int>(state.range(2)));
  ConstPolyList input = relations(F, state.range(0));
  int deg = static_cast<int>(state.range(1));
  size_t size = 0;
  for (auto _ : state)
    {
      NCGroebner G(F, input, deg, static_cast<int>(state.range(3)));
      G.compute(deg);
      size = G.currentValue().size();
    }
  state.counters["elements"] = static_cast<double>(size);
}
// The small run: every case and heap once, at low degrees.
void overlapCases(benchmark::internal::Benchmark *b)
{
  if (bench::small())
    {
      b->ArgsProduct({{0, 1, 2}, {7}, {0}, {0, 1, 2, 3, 4, 5, 6}});
      b->Args({0, 7, 1, 0});
      return;
    }
  b->ArgsProduct({{0}, {16, 18}, {0}, {0, 1, 2, 3, 4, 5, 6}})
      ->ArgsProduct({{1}, {10, 11}, {0}, {0, 1, 2, 3, 4, 5, 6}})
      ->ArgsProduct({{0}, {16}, {1}, {0, 1, 2, 3, 4, 5, 6}})
      ->ArgsProduct({{2}, {10, 11}, {0}, {0, 3}});
}
BENCHMARK(BM_NCGroebnerOverlaps)
    ->Apply(overlapCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// args: case, degree, QQ, threads
void BM_NCF4(benchmark::State &state)
{
  const FreeAlgebra &F = algebra(static_cast<int>(state.range(2)));
  ConstPolyList input = relations(F, state.range(0));
  int deg = static_cast<int>(state.range(1));
  size_t size = 0;
  for (auto _ : state)
    {
      NCF4 G(F, input, deg, 0, static_cast<int>(state.range(3)));
      G.compute(deg);
      size = G.currentValue().size();
    }
  state.counters["elements"] = static_cast<double>(size);
}
void f4Cases(benchmark::internal::Benchmark *b)
{
  if (bench::small())
    {
      b->ArgsProduct({{0, 1, 2}, {7}, {0}, {1, 2}});
      b->Args({0, 7, 1, 1});
      return;
    }
  b->ArgsProduct({{0}, {16, 18}, {0}, {1, 4, 8}})
      ->ArgsProduct({{1}, {10, 11}, {0}, {1, 4, 8}})
      ->ArgsProduct({{0}, {16}, {1}, {1, 4, 8}})
      ->ArgsProduct({{2}, {10, 11}, {0}, {1, 4}});
}
BENCHMARK(BM_NCF4)
    ->Apply(f4Cases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
