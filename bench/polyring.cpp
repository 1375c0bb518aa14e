// Products of two dense polynomials in 4 variables of total degree 20
// (10626 terms each), over ZZ/32003 and over QQ, next to FLINT's
// nmod_mpoly_mul and fmpq_mpoly_mul on the same inputs.
#include <benchmark/benchmark.h>

#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/monoid.hpp"
#include "platform/polyring.hpp"

namespace {

constexpr int kVars = 4;
constexpr int kDegree = 20;

const PolyRing *make_ring(const Ring *K)
{
  IXq_initialize();
  std::vector<std::string> names = {"a", "b", "c", "d"};
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(kVars), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(kVars, 1), {1});
  return PolyRing::create(K, M);
}

// Every exponent vector of total degree <= kDegree.
std::vector<std::vector<int>> dense_exponents()
{
  std::vector<std::vector<int>> all;
  for (int a = 0; a <= kDegree; a++)
    for (int b = 0; a + b <= kDegree; b++)
      for (int c = 0; a + b + c <= kDegree; c++)
        for (int d = 0; a + b + c + d <= kDegree; d++) all.push_back({a, b, c, d});
  return all;
}

// Coefficients: random integers in [-1000, 1000] (nonzero), the same for
// both rings; over QQ they are divided by small denominators.
struct Inputs
{
  std::vector<std::vector<int>> exps = dense_exponents();
  std::vector<long> fnum, gnum, fden, gden;
  Inputs()
  {
    std::mt19937 gen(2024);
    std::uniform_int_distribution<long> c(1, 1000), d(1, 6), sign(0, 1);
    for (size_t i = 0; i < exps.size(); i++)
      {
        fnum.push_back(sign(gen) ? c(gen) : -c(gen));
        gnum.push_back(sign(gen) ? c(gen) : -c(gen));
        fden.push_back(d(gen));
        gden.push_back(d(gen));
      }
  }
};

const Inputs &inputs()
{
  static Inputs in;
  return in;
}

ring_elem engine_poly(const PolyRing *R, const std::vector<long> &num, const std::vector<long> &den,
                      bool rational)
{
  const Ring *K = R->getCoefficients();
  const Inputs &in = inputs();
  Nterm *f = nullptr;
  for (size_t i = 0; i < in.exps.size(); i++)
    {
      Nterm *t = R->new_term();
      if (rational)
        {
          mpq_t q;
          mpq_init(q);
          mpq_set_si(q, num[i], static_cast<unsigned long>(den[i]));
          mpq_canonicalize(q);
          K->from_rational(q, t->coeff);
          mpq_clear(q);
        }
      else
        t->coeff = K->from_long(num[i]);
      R->getMonoid()->from_expvector(in.exps[i].data(), t->monom);
      t->next = f;
      f = t;
    }
  R->sort(f);
  return ring_elem(f);
}

void BM_Engine_ZZp(benchmark::State &state)
{
  const PolyRing *R = make_ring(rawARingZZp(32003));
  const Inputs &in = inputs();
  ring_elem f = engine_poly(R, in.fnum, in.fden, false);
  ring_elem g = engine_poly(R, in.gnum, in.gden, false);
  long terms = 0;
  for (auto _ : state)
    {
      ring_elem h = R->mult(f, g);
      terms = R->n_flat_terms(h);
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = static_cast<double>(terms);
}

void BM_Flint_nmod_mpoly(benchmark::State &state)
{
  const Inputs &in = inputs();
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, kVars, ORD_DEGREVLEX, 32003);
  nmod_mpoly_t A, B, C;
  nmod_mpoly_init(A, ctx);
  nmod_mpoly_init(B, ctx);
  nmod_mpoly_init(C, ctx);
  std::vector<ulong> e(kVars);
  for (size_t i = 0; i < in.exps.size(); i++)
    {
      for (int k = 0; k < kVars; k++) e[static_cast<size_t>(k)] = static_cast<ulong>(in.exps[i][static_cast<size_t>(k)]);
      nmod_mpoly_push_term_ui_ui(A, static_cast<ulong>((in.fnum[i] % 32003 + 32003) % 32003), e.data(), ctx);
      nmod_mpoly_push_term_ui_ui(B, static_cast<ulong>((in.gnum[i] % 32003 + 32003) % 32003), e.data(), ctx);
    }
  nmod_mpoly_sort_terms(A, ctx);
  nmod_mpoly_sort_terms(B, ctx);
  for (auto _ : state)
    {
      nmod_mpoly_mul(C, A, B, ctx);
      benchmark::DoNotOptimize(C);
    }
  state.counters["terms"] = static_cast<double>(nmod_mpoly_length(C, ctx));
  nmod_mpoly_clear(A, ctx);
  nmod_mpoly_clear(B, ctx);
  nmod_mpoly_clear(C, ctx);
  nmod_mpoly_ctx_clear(ctx);
}

void BM_Engine_QQ(benchmark::State &state)
{
  IXq_initialize();
  const PolyRing *R = make_ring(globalQQ);
  const Inputs &in = inputs();
  ring_elem f = engine_poly(R, in.fnum, in.fden, true);
  ring_elem g = engine_poly(R, in.gnum, in.gden, true);
  long terms = 0;
  for (auto _ : state)
    {
      ring_elem h = R->mult(f, g);
      terms = R->n_flat_terms(h);
      benchmark::DoNotOptimize(h);
    }
  state.counters["terms"] = static_cast<double>(terms);
}

void BM_Flint_fmpq_mpoly(benchmark::State &state)
{
  const Inputs &in = inputs();
  fmpq_mpoly_ctx_t ctx;
  fmpq_mpoly_ctx_init(ctx, kVars, ORD_DEGREVLEX);
  fmpq_mpoly_t A, B, C;
  fmpq_mpoly_init(A, ctx);
  fmpq_mpoly_init(B, ctx);
  fmpq_mpoly_init(C, ctx);
  std::vector<ulong> e(kVars);
  fmpq_t c;
  fmpq_init(c);
  for (size_t i = 0; i < in.exps.size(); i++)
    {
      for (int k = 0; k < kVars; k++) e[static_cast<size_t>(k)] = static_cast<ulong>(in.exps[i][static_cast<size_t>(k)]);
      fmpq_set_si(c, in.fnum[i], static_cast<ulong>(in.fden[i]));
      fmpq_mpoly_push_term_fmpq_ui(A, c, e.data(), ctx);
      fmpq_set_si(c, in.gnum[i], static_cast<ulong>(in.gden[i]));
      fmpq_mpoly_push_term_fmpq_ui(B, c, e.data(), ctx);
    }
  fmpq_clear(c);
  fmpq_mpoly_sort_terms(A, ctx);
  fmpq_mpoly_sort_terms(B, ctx);
  for (auto _ : state)
    {
      fmpq_mpoly_mul(C, A, B, ctx);
      benchmark::DoNotOptimize(C);
    }
  state.counters["terms"] = static_cast<double>(fmpq_mpoly_length(C, ctx));
  fmpq_mpoly_clear(A, ctx);
  fmpq_mpoly_clear(B, ctx);
  fmpq_mpoly_clear(C, ctx);
  fmpq_mpoly_ctx_clear(ctx);
}

}  // namespace

BENCHMARK(BM_Engine_ZZp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flint_nmod_mpoly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_QQ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flint_fmpq_mpoly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
