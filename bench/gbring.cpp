// Summing 10^4 random Groebner vectors of 100 terms each (6 variables,
// degree <= 10, so the sum has a few thousand terms): through the geobucket
// gbvectorHeap versus adding each vector into the running sum with
// gbvector_add_to.  Over ZZ/32003 (the Z_mod table merge) and over QQ (whose
// Groebner ring computes with integer coefficients).  The inputs are copied
// outside the timed region, since both ways consume them.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench-size.hpp"
#include "engine.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "rings/ZZp.hpp"

namespace {

const int kVectors = bench::small() ? 500 : 10000;
const int kTerms = 100;
const int kVars = 6;
const int kDegree = 10;

const PolyRing *make_ring(int kind)
{
  IXq_initialize();
  const Ring *K = kind == 0 ? static_cast<const Ring *>(Z_mod::create(32003))
                            : static_cast<const Ring *>(globalQQ);
  std::vector<std::string> names;
  for (int i = 0; i < kVars; i++) names.push_back(std::string(1, static_cast<char>('a' + i)));
  std::vector<int> degrees(kVars, 1);
  Monoid *M = Monoid::create(MonomialOrderings::fromString("grevlex", kVars), names,
                             PolyRing::get_degree_ring(1), degrees, {1});
  return PolyRing::create(K, M);
}

// Sorted random vectors (ring elements) with kTerms distinct terms.
gc_vector<gbvector *> random_vectors(const GBRing *G, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> coeff(1, 1000);
  const Ring *K = G->get_coefficients();
  gc_vector<gbvector *> result;
  std::vector<int> e(kVars + 2);
  for (int k = 0; k < kVectors; k++)
    {
      gbvector *v = nullptr;
      while (G->gbvector_n_terms(v) < kTerms)
        {
          int left = std::uniform_int_distribution<int>(0, kDegree)(gen);
          for (int i = 0; i < kVars; i++)
            {
              int x = std::uniform_int_distribution<int>(0, left)(gen);
              e[static_cast<size_t>(i)] = x;
              left -= x;
            }
          gbvector *t = G->gbvector_term_exponents(nullptr, K->from_long(coeff(gen)), e.data(), 0);
          G->gbvector_add_to(nullptr, v, t);
        }
      result.push_back(v);
    }
  return result;
}

struct Fixture
{
  const PolyRing *R = nullptr;
  const GBRing *G = nullptr;
  gc_vector<gbvector *> inputs;
};

Fixture &fixture(int kind)
{
  // In static storage, which the collector scans (a fixture from operator new
  // is not: its vectors would be collected).
  static Fixture f[2];
  if (f[kind].R == nullptr)
    {
      f[kind].R = make_ring(kind);
      f[kind].G = f[kind].R->get_gb_ring();
      f[kind].inputs = random_vectors(f[kind].G, 7);
    }
  return f[kind];
}

gc_vector<gbvector *> copies(const Fixture &f)
{
  gc_vector<gbvector *> c;
  c.reserve(f.inputs.size());
  for (gbvector *v : f.inputs) c.push_back(f.G->gbvector_copy(v));
  return c;
}

void BM_SumThroughHeap(benchmark::State &state)
{
  Fixture &f = fixture(static_cast<int>(state.range(0)));
  long terms = 0;
  for (auto _ : state)
    {
      state.PauseTiming();
      gc_vector<gbvector *> in = copies(f);
      state.ResumeTiming();
      gbvectorHeap H(f.G, nullptr);
      for (gbvector *v : in) H.add(v);
      gbvector *sum = H.value();
      benchmark::DoNotOptimize(sum);
      state.PauseTiming();
      terms = f.G->gbvector_n_terms(sum);
      state.ResumeTiming();
    }
  state.counters["sum_terms"] = static_cast<double>(terms);
}

void BM_SumPairwise(benchmark::State &state)
{
  Fixture &f = fixture(static_cast<int>(state.range(0)));
  long terms = 0;
  for (auto _ : state)
    {
      state.PauseTiming();
      gc_vector<gbvector *> in = copies(f);
      state.ResumeTiming();
      gbvector *sum = nullptr;
      for (gbvector *&v : in) f.G->gbvector_add_to(nullptr, sum, v);
      benchmark::DoNotOptimize(sum);
      state.PauseTiming();
      terms = f.G->gbvector_n_terms(sum);
      state.ResumeTiming();
    }
  state.counters["sum_terms"] = static_cast<double>(terms);
}

// Argument: 0 = ZZ/32003, 1 = QQ.
BENCHMARK(BM_SumThroughHeap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumPairwise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
