// 10^7 multiply-adds acc = acc + x_i * y over ZZ/32003, through the engine
// ring interface (virtual calls on ring_elem words) for the three ZZ/p
// rings, next to the same loop on the coefficient-ring classes directly and
// on FLINT's nmod arithmetic.
#include <benchmark/benchmark.h>
#include <flint/nmod_vec.h>

#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "newdelete.hpp"

namespace {

// Times one long dependent chain of modular multiply-adds through several layers of arithmetic, so
// that the differences between the results show what each layer costs. The operands come from one
// deterministic generator and are converted to each layer's own representation before timing
// starts. Each timed pass begins again at zero and hands its final sum to DoNotOptimize, which
// keeps the chain from being removed.
constexpr long kOps = 10000000;
constexpr unsigned long kP = 32003;
// Has to stay a power of two: the loops wrap their index with i & (kLen - 1), so i = 1025 reads
// entry 1.
constexpr size_t kLen = 1024;

std::vector<long> inputs()
{
  std::vector<long> v(kLen);
  unsigned long s = 12345;
  for (auto &x : v)
    {
      // The recurrence wraps in unsigned arithmetic; the shift discards the weak low bits before
      // the reduction to 0..32002.
      s = s * 6364136223846793005ul + 1442695040888963407ul;
      x = static_cast<long>((s >> 33) % kP);
    }
  return v;
}

void through_ring(benchmark::State &state, const Ring *R)
{
  gc_vector<ring_elem> xs;
  for (long v : inputs()) xs.push_back(R->from_long(v));
  ring_elem y = R->from_long(12345);
  for (auto _ : state)
    {
      ring_elem acc = R->zero();
      for (long i = 0; i < kOps; i++) acc = R->add(acc, R->mult(xs[i & (kLen - 1)], y));
      benchmark::DoNotOptimize(acc);
    }
  state.SetItemsProcessed(state.iterations() * kOps);
}

template <typename RT>
void direct(benchmark::State &state, const Ring *R)
{
  // RT has to be the class that R wraps, since the cast gives null for any other ring.
  const RT &K = dynamic_cast<const Xq::ConcreteRing<RT> *>(R)->ring();
  std::vector<typename RT::ElementType> xs(kLen);
  std::vector<long> in = inputs();
  for (size_t i = 0; i < kLen; i++) K.set_from_long(xs[i], in[i]);
  typename RT::ElementType y, t, acc;
  K.set_from_long(y, 12345);
  for (auto _ : state)
    {
      K.set_zero(acc);
      for (long i = 0; i < kOps; i++)
        {
          K.mult(t, xs[i & (kLen - 1)], y);
          K.add(acc, acc, t);
        }
      benchmark::DoNotOptimize(acc);
    }
  state.SetItemsProcessed(state.iterations() * kOps);
}

void BM_Ring_ZZpTables(benchmark::State &s) { through_ring(s, rawARingZZp(kP)); }
void BM_Ring_ZZpFlint(benchmark::State &s) { through_ring(s, rawARingZZpFlint(kP)); }
void BM_Ring_ZZpFFPACK(benchmark::State &s) { through_ring(s, rawARingGaloisField(kP, 1)); }

void BM_Direct_ZZpTables(benchmark::State &s) { direct<Xq::ARingZZp>(s, rawARingZZp(kP)); }
void BM_Direct_ZZpFlint(benchmark::State &s)
{
  direct<Xq::ARingZZpFlint>(s, rawARingZZpFlint(kP));
}
void BM_Direct_ZZpFFPACK(benchmark::State &s)
{
  // Relies on the Galois field of degree 1 being built on ARingZZpFFPACK.
  direct<Xq::ARingZZpFFPACK>(s, rawARingGaloisField(kP, 1));
}

void BM_FlintNmod(benchmark::State &state)
{
  nmod_t mod;
  nmod_init(&mod, kP);
  // nmod_add needs operands already below the modulus, which holds for the inputs and for y.
  std::vector<mp_limb_t> xs;
  for (long v : inputs()) xs.push_back(static_cast<mp_limb_t>(v));
  mp_limb_t y = 12345;
  for (auto _ : state)
    {
      mp_limb_t acc = 0;
      for (long i = 0; i < kOps; i++)
        acc = nmod_add(acc, nmod_mul(xs[i & (kLen - 1)], y, mod), mod);
      benchmark::DoNotOptimize(acc);
    }
  state.SetItemsProcessed(state.iterations() * kOps);
}

// BENCHMARK_MAIN supplies main, so the engine is initialised by this static object, before a
// benchmark can ask for a ring.
struct Startup
{
  Startup() { IXq_initialize(); }
} startup;

}  // namespace

BENCHMARK(BM_FlintNmod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring_ZZpTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring_ZZpFlint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring_ZZpFFPACK)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct_ZZpTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct_ZZpFlint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Direct_ZZpFFPACK)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
