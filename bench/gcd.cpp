// gcd of (1+x+y+z)^8 (x-y+2)^3 and (1+x+y+z)^8 (xy+z)^3 over ZZ/32003 and
// QQ through rawGCDRingElement (conversion to FLINT and back included),
// next to FLINT's nmod_mpoly_gcd and fmpq_mpoly_gcd alone on the same input.
#include <benchmark/benchmark.h>

#include <flint/fmpq_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/services/gcd.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// The two gcd operands together with their ring: a bare ring_elem is passed along with R wherever
// it is used, so the three travel as one value.
struct Input
{
  const PolyRing *R;
  ring_elem f, g;
};

Input make_input(const Ring *K)
{
  IXq_initialize();
  std::vector<std::string> names = {"x", "y", "z"};
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(3), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(3, 1), {1});
  const PolyRing *R = PolyRing::create(K, M);
  ring_elem x = R->var(0), y = R->var(1), z = R->var(2), one = R->from_long(1);
  // The shared factor is dense: (1+x+y+z)^8 has C(11,3) = 165 terms, and none vanishes mod 32003
  // since the largest coefficient is 8!/(2!)^4 = 2520. The cofactors below have no common factor,
  // so up to a unit this power is the gcd; f has degree 8+3 = 11 and g degree 8+6 = 14.
  ring_elem common = R->power(R->add(R->add(one, x), R->add(y, z)), 8);
  ring_elem a = R->power(R->add(R->subtract(x, y), R->from_long(2)), 3);
  ring_elem b = R->power(R->add(R->mult(x, y), z), 3);
  return Input{R, R->mult(common, a), R->mult(common, b)};
}

// Takes a function rather than a ring, so that the coefficient ring is built when the benchmark
// runs and not during static registration.
void BM_EngineGcd(benchmark::State &state, const Ring *(*coeffs)())
{
  Input in = make_input(coeffs());
  const RingElement *f = RingElement::make_raw(in.R, in.f);
  const RingElement *g = RingElement::make_raw(in.R, in.g);
  // The operands are wrapped once above, so each pass times just the gcd call.
  for (auto _ : state) benchmark::DoNotOptimize(rawGCDRingElement(f, g, nullptr, false));
}

const Ring *zzp() { return rawARingZZp(32003); }
const Ring *qq()
{
  IXq_initialize();
  return globalQQ;
}

// The same input built directly in FLINT.
void BM_FlintNmodGcd(benchmark::State &state)
{
  nmod_mpoly_ctx_t ctx;
  // Terms are ordered lexicographically here but by grevlex in make_input: the polynomials agree,
  // their term order does not.
  nmod_mpoly_ctx_init(ctx, 3, ORD_LEX, 32003);
  nmod_mpoly_t f, g, d, t;
  nmod_mpoly_init(f, ctx);
  nmod_mpoly_init(g, ctx);
  nmod_mpoly_init(d, ctx);
  nmod_mpoly_init(t, ctx);
  const char *vars[] = {"x", "y", "z"};
  nmod_mpoly_set_str_pretty(t, "(1+x+y+z)^8", vars, ctx);
  nmod_mpoly_set_str_pretty(f, "(x-y+2)^3", vars, ctx);
  nmod_mpoly_set_str_pretty(g, "(x*y+z)^3", vars, ctx);
  // Multiplies in place, which FLINT allows: f and g hold only the cofactors until here.
  nmod_mpoly_mul(f, f, t, ctx);
  nmod_mpoly_mul(g, g, t, ctx);
  for (auto _ : state) nmod_mpoly_gcd(d, f, g, ctx);
  nmod_mpoly_clear(f, ctx);
  nmod_mpoly_clear(g, ctx);
  nmod_mpoly_clear(d, ctx);
  nmod_mpoly_clear(t, ctx);
  nmod_mpoly_ctx_clear(ctx);
}

void BM_FlintQQGcd(benchmark::State &state)
{
  fmpq_mpoly_ctx_t ctx;
  fmpq_mpoly_ctx_init(ctx, 3, ORD_LEX);
  fmpq_mpoly_t f, g, d, t;
  fmpq_mpoly_init(f, ctx);
  fmpq_mpoly_init(g, ctx);
  fmpq_mpoly_init(d, ctx);
  fmpq_mpoly_init(t, ctx);
  const char *vars[] = {"x", "y", "z"};
  fmpq_mpoly_set_str_pretty(t, "(1+x+y+z)^8", vars, ctx);
  fmpq_mpoly_set_str_pretty(f, "(x-y+2)^3", vars, ctx);
  fmpq_mpoly_set_str_pretty(g, "(x*y+z)^3", vars, ctx);
  fmpq_mpoly_mul(f, f, t, ctx);
  fmpq_mpoly_mul(g, g, t, ctx);
  // d is reused across passes, so its setup stays outside the timing.
  for (auto _ : state) fmpq_mpoly_gcd(d, f, g, ctx);
  fmpq_mpoly_clear(f, ctx);
  fmpq_mpoly_clear(g, ctx);
  fmpq_mpoly_clear(d, ctx);
  fmpq_mpoly_clear(t, ctx);
  fmpq_mpoly_ctx_clear(ctx);
}

}  // namespace

// Registered so that each engine run is reported just before its FLINT counterpart.
BENCHMARK_CAPTURE(BM_EngineGcd, ZZp32003, zzp);
BENCHMARK(BM_FlintNmodGcd);
BENCHMARK_CAPTURE(BM_EngineGcd, QQ, qq);
BENCHMARK(BM_FlintQQGcd);
BENCHMARK_MAIN();
