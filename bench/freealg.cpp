// Free-algebra products: f^10 (88573 terms) and f^5 * g^5 (81198 terms) for
// f = x+2y+3z+1, g = x-y+z-1, over ZZ/32003 and over QQ.  Singular's
// letterplace runs the same products in bench/peers.d/freealg.sh.
//
// Normal forms: a product in the quotient by the commutators of x, y, z
// next to the same product in the commutative polynomial ring, to show what
// the reduction costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "NCAlgebras/FreeAlgebraQuotient.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

namespace {

const XqFreeAlgebra *make_algebra(const Ring *K)
{
  IXq_initialize();
  return XqFreeAlgebra::create(K, {"x", "y", "z"}, PolyRing::get_degree_ring(1), {1, 1, 1}, {},
                               {1});
}

// c0 + c1 x + c2 y + c3 z in any ring whose variables 0..2 are x, y, z.
ring_elem linear(const Ring *R, long c0, long c1, long c2, long c3)
{
  ring_elem f = R->from_long(c0);
  const long c[] = {c1, c2, c3};
  for (int v = 0; v < 3; v++) f = R->add(f, R->mult(R->from_long(c[v]), R->var(v)));
  return f;
}

const Ring *coefficients(int which)
{
  IXq_initialize();
  return which == 0 ? rawARingZZp(32003) : globalQQ;
}

void BM_FreePower10(benchmark::State &state)
{
  const XqFreeAlgebra *A = make_algebra(coefficients(static_cast<int>(state.range(0))));
  state.SetLabel(state.range(0) == 0 ? "ZZ/32003" : "QQ");
  ring_elem f = linear(A, 1, 1, 2, 3);
  int terms = 0;
  for (auto _ : state)
    {
      ring_elem h = A->power(f, 10);
      terms = A->n_terms(h);
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = terms;
}
// argument 0: ZZ/32003, 1: QQ
BENCHMARK(BM_FreePower10)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FreePower5TimesPower5(benchmark::State &state)
{
  const XqFreeAlgebra *A = make_algebra(coefficients(static_cast<int>(state.range(0))));
  state.SetLabel(state.range(0) == 0 ? "ZZ/32003" : "QQ");
  ring_elem f = linear(A, 1, 1, 2, 3), g = linear(A, -1, 1, -1, 1);
  int terms = 0;
  for (auto _ : state)
    {
      ring_elem h = A->mult(A->power(f, 5), A->power(g, 5));
      terms = A->n_terms(h);
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = terms;
}
BENCHMARK(BM_FreePower5TimesPower5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The quotient by xy - yx, xz - zx, yz - zy (a Groebner basis), against
// ZZ/32003[x,y,z].  Both multiply f^3 by g^3, given as normal forms.
void BM_CommutatorQuotientProduct(benchmark::State &state)
{
  const XqFreeAlgebra *A = make_algebra(rawARingZZp(32003));
  ring_elem x = A->var(0), y = A->var(1), z = A->var(2);
  MatrixConstructor mc(A->make_FreeModule(1), 3);
  mc.set_entry(0, 0, A->subtract(A->mult(x, y), A->mult(y, x)));
  mc.set_entry(0, 1, A->subtract(A->mult(x, z), A->mult(z, x)));
  mc.set_entry(0, 2, A->subtract(A->mult(y, z), A->mult(z, y)));
  const XqFreeAlgebraQuotient *Q = XqFreeAlgebraQuotient::create(A, mc.to_matrix(), 20);
  ring_elem f = Q->power(linear(Q, 1, 1, 2, 3), 3), g = Q->power(linear(Q, -1, 1, -1, 1), 3);
  int terms = 0;
  for (auto _ : state)
    {
      ring_elem h = Q->mult(f, g);
      terms = XqFreeAlgebraOrQuotient::poly(h)->numTerms();
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = terms;
}
BENCHMARK(BM_CommutatorQuotientProduct)->Unit(benchmark::kMillisecond);

void BM_CommutativeProduct(benchmark::State &state)
{
  IXq_initialize();
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(3), {"x", "y", "z"},
                                   PolyRing::get_degree_ring(1), {1, 1, 1}, {1});
  const PolyRing *R = PolyRing::create(rawARingZZp(32003), M);
  ring_elem f = R->power(linear(R, 1, 1, 2, 3), 3), g = R->power(linear(R, -1, 1, -1, 1), 3);
  int terms = 0;
  for (auto _ : state)
    {
      ring_elem h = R->mult(f, g);
      terms = R->n_flat_terms(h);
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = terms;
}
BENCHMARK(BM_CommutativeProduct)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
