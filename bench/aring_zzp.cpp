// 10^7 multiply-adds (acc = acc + x*y) in each ZZ/p class, beside the same
// loop on FLINT's nmod arithmetic, all over p = 32749.
#include <benchmark/benchmark.h>

#include <flint/nmod.h>

#include <vector>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "platform/services/random.hpp"

namespace {

constexpr size_t prime = 32749;
constexpr size_t operand_count = 1000;
constexpr size_t rounds = 10000;  // rounds * operand_count = 10^7

template <typename R>
std::vector<typename R::ElementType> operands(const R &ring)
{
  std::vector<typename R::ElementType> v(operand_count);
  // The added 1 keeps the operands in 1..p-1, so no product has a zero factor.
  for (auto &a : v) ring.set_from_long(a, 1 + rawRandomInt(static_cast<int32_t>(prime - 1)));
  return v;
}

template <typename R>
void multiply_add(benchmark::State &state)
{
  R ring(prime);
  auto x = operands(ring);
  auto y = operands(ring);
  for (auto _ : state)
    {
      typename R::ElementType acc, t;
      ring.set_zero(acc);
      for (size_t k = 0; k < rounds; k++)
        for (size_t i = 0; i < operand_count; i++)
          {
            // Shifting y by k pairs the operands differently from round to round; the pairing
            // repeats after 1000 rounds, so each of the 10^6 pairs is used ten times per
            // iteration.
            ring.mult(t, x[i], y[(i + k) % operand_count]);
            ring.add(acc, acc, t);
          }
      // Without a use of acc the compiler could drop the loops, as nothing else reads the result.
      benchmark::DoNotOptimize(acc);
    }
  // Counts multiply-adds, so the reported item rate compares directly between the benchmarks.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rounds * operand_count));
}

void BM_nmod(benchmark::State &state)
{
  nmod_t mod;
  // Sets up the precomputed inverse that nmod_mul reduces with, outside the timed loop.
  nmod_init(&mod, prime);
  std::vector<mp_limb_t> x(operand_count), y(operand_count);
  for (auto &a : x) a = 1 + static_cast<mp_limb_t>(rawRandomInt(static_cast<int32_t>(prime - 1)));
  for (auto &a : y) a = 1 + static_cast<mp_limb_t>(rawRandomInt(static_cast<int32_t>(prime - 1)));
  for (auto _ : state)
    {
      mp_limb_t acc = 0;
      // Same loop order and pairing as multiply_add, so that only the arithmetic differs. The
      // operands and acc stay below p, as nmod_add requires.
      for (size_t k = 0; k < rounds; k++)
        for (size_t i = 0; i < operand_count; i++)
          acc = nmod_add(acc, nmod_mul(x[i], y[(i + k) % operand_count], mod), mod);
      benchmark::DoNotOptimize(acc);
    }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rounds * operand_count));
}

// Plain functions give each ring class its own readable name in the report.
void BM_ARingZZp(benchmark::State &state) { multiply_add<Xq::ARingZZp>(state); }
void BM_ARingZZpFlint(benchmark::State &state) { multiply_add<Xq::ARingZZpFlint>(state); }
void BM_ARingZZpFFPACK(benchmark::State &state) { multiply_add<Xq::ARingZZpFFPACK>(state); }

}  // namespace

BENCHMARK(BM_nmod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ARingZZp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ARingZZpFlint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ARingZZpFFPACK)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
