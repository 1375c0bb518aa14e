// Products in the Weyl algebra on x, y, dx, dy over ZZ/32003 (two dense
// polynomials of total degree 6, 210 terms each) next to the commutative
// product of the same polynomials; Littlewood-Richardson products in the
// Schur ring over ZZ.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "rings/weylalg.hpp"
#include "schur-rings/schur2.hpp"

namespace {

constexpr int kVars = 4;
constexpr int kDegree = 6;

const Monoid *make_monoid()
{
  // BENCHMARK_MAIN leaves no room for set-up, so the engine is initialized here, before the degree
  // ring is asked for.
  IXq_initialize();
  std::vector<std::string> names = {"x", "y", "dx", "dy"};
  return Monoid::create(MonomialOrderings::GRevLex(kVars), names, PolyRing::get_degree_ring(1),
                        std::vector<int>(kVars, 1), {1});
}

// Builds a polynomial with every monomial of total degree at most kDegree. The generator is seeded
// by the argument, so equal seeds give the Weyl and the commutative ring the same coefficients in
// the same order.
ring_elem dense(const PolyRing *R, unsigned seed)
{
  std::mt19937 gen(seed);
  // Zero is left out of the range, so no term vanishes mod 32003 and the term count stays fixed.
  std::uniform_int_distribution<long> c(1, 32002);
  ring_elem f = R->from_long(0);
  const Ring *K = R->getCoefficients();
  std::vector<int> e(kVars);
  // Each exponent is bounded by the degree the earlier ones leave: after e = (2, 1, 0) the last
  // one runs from 0 to 3.
  for (e[0] = 0; e[0] <= kDegree; e[0]++)
    for (e[1] = 0; e[0] + e[1] <= kDegree; e[1]++)
      for (e[2] = 0; e[0] + e[1] + e[2] <= kDegree; e[2]++)
        for (e[3] = 0; e[0] + e[1] + e[2] + e[3] <= kDegree; e[3]++)
          f = R->add(f, R->make_term_from_exponents(K->from_long(c(gen)), e.data()));
  return f;
}

Xq_arrayint ints(std::vector<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

void BM_WeylProduct(benchmark::State &state)
{
  const Monoid *M = make_monoid();
  // The lists index the names of make_monoid: 2, 3 are dx, dy and 0, 1 are x, y, paired by
  // position.
  const WeylAlgebra *W =
      WeylAlgebra::create(rawARingZZp(32003), M, ints({2, 3}), ints({0, 1}), -1);
  ring_elem f = dense(W, 1), g = dense(W, 2);
  // The operands are built outside the loop, so only the product is timed; DoNotOptimize keeps the
  // unused result from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(W->mult(f, g));
}

void BM_CommutativeProduct(benchmark::State &state)
{
  const Monoid *M = make_monoid();
  const PolyRing *R = PolyRing::create(rawARingZZp(32003), M);
  ring_elem f = dense(R, 1), g = dense(R, 2);
  for (auto _ : state) benchmark::DoNotOptimize(R->mult(f, g));
}

void BM_SchurProduct(benchmark::State &state)
{
  // Needed here because this benchmark does not go through make_monoid.
  IXq_initialize();
  const SchurRing2 *S = SchurRing2::createInfinite(initializeIntegerRing());
  // Partitions of 10 and 8 with their parts in descending order, so the product's terms are
  // partitions of 18.
  ring_elem a = S->from_partition(ints({4, 3, 2, 1}));
  ring_elem b = S->from_partition(ints({3, 2, 2, 1}));
  for (auto _ : state) benchmark::DoNotOptimize(S->mult(a, b));
}

}  // namespace

BENCHMARK(BM_WeylProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommutativeProduct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchurProduct)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
