// 10^7 multiply-adds (acc = acc + x*y) in GF(2^8), GF(3^5) and GF(101^2),
// each through the three Galois-field classes side by side: Zech tables of
// our own (Xq), FLINT's polynomial form (FlintBig) and FLINT's Zech
// logarithms (Flint).
#include <benchmark/benchmark.h>

#include <vector>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "basic-rings/aring-xq-GF.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/quotient-ring.hpp"
#include "platform/services/random.hpp"
#include "rings/polyquotient.hpp"

namespace {

constexpr size_t operand_count = 1000;
constexpr size_t rounds = 10000;  // rounds * operand_count = 10^7

struct FieldSpec
{
  long p;
  std::vector<long> f;  // primitive defining polynomial, constant first
};

const FieldSpec fields[] = {
    {2, {1, 0, 1, 1, 1, 0, 0, 0, 1}},  // a^8 + a^4 + a^3 + a^2 + 1
    {3, {1, 2, 0, 0, 0, 1}},           // a^5 + 2a + 1
    {101, {3, 1, 1}},                  // a^2 + a + 3
};

// ZZ/p[a]/(f) and its variable a (primitive for the fields above).
const PolyRingQuotient *defining_ring(const FieldSpec &F)
{
  IXq_initialize();
  const Ring *K = rawARingZZp(static_cast<unsigned long>(F.p));
  Monoid *M = Monoid::create(MonomialOrderings::GRevLex(1), {"a"},
                             PolyRing::get_degree_ring(1), {1}, {1});
  const PolyRing *A = PolyRing::create(K, M);
  return QuotientRingFactory::create(A, {A->fromSmallIntegerCoefficients(F.f, 0)});
}

template <typename R>
void multiply_add(benchmark::State &state)
{
  const FieldSpec &F = fields[state.range(0)];
  const PolyRingQuotient *S = defining_ring(F);
  R ring(S, S->var(0));
  state.SetLabel("GF(" + std::to_string(F.p) + "^" + std::to_string(F.f.size() - 1) + ")");
  rawSetRandomSeed(17);
  std::vector<typename R::ElementType> x(operand_count), y(operand_count);
  for (size_t i = 0; i < operand_count; i++)
    {
      ring.init(x[i]);
      ring.init(y[i]);
      ring.random(x[i]);
      ring.random(y[i]);
    }
  for (auto _ : state)
    {
      typename R::ElementType acc, t;
      ring.init(acc);
      ring.init(t);
      ring.set_zero(acc);
      for (size_t k = 0; k < rounds; k++)
        for (size_t i = 0; i < operand_count; i++)
          {
            ring.mult(t, x[i], y[(i + k) % operand_count]);
            ring.add(acc, acc, t);
          }
      benchmark::DoNotOptimize(acc);
      ring.clear(acc);
      ring.clear(t);
    }
  for (size_t i = 0; i < operand_count; i++)
    {
      ring.clear(x[i]);
      ring.clear(y[i]);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rounds * operand_count));
}

void BM_GF_Xq(benchmark::State &state) { multiply_add<Xq::ARingGFXq>(state); }
void BM_GF_Flint(benchmark::State &state) { multiply_add<Xq::ARingGFFlint>(state); }
void BM_GF_FlintBig(benchmark::State &state) { multiply_add<Xq::ARingGFFlintBig>(state); }

}  // namespace

BENCHMARK(BM_GF_Xq)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GF_Flint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GF_FlintBig)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
