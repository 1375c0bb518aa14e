// Boolean Groebner bases of random sparse quadratic systems: n variables
// (16 to 32), 2n equations of two quadratic and two linear terms with a
// planted solution, so the reduced basis is x_i + a_i in every order.  The
// involutive algorithm (reduced to a Groebner basis) in DegRevLex and Lex,
// and the Buchberger algorithm on 64-bit masks (Lex).  Both blow up quickly
// with n on these systems; the ranges stop where one run still takes
// seconds (Lex involutive beyond 24 and Buchberger beyond 28 take minutes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bibasis/bibasis.hpp"
#include "bibasis/settings-manager.hpp"
#include "computations/BRP-gb.hpp"

namespace {

BIBasis::BooleanPolynomialList quadraticSystem(int n, unsigned seed)
{
  std::mt19937 random(seed);
  std::vector<int> solution(n);
  for (int &a : solution) a = random() % 2;
  BIBasis::BooleanPolynomialList system;
  for (int k = 0; k < 2 * n; ++k)
    {
      BIBasis::BooleanPolynomial p;
      int value = 0;
      for (int t = 0; t < 2; ++t)
        {
          int i = random() % n, j = random() % n;
          if (i == j) continue;
          p.push_back({std::min(i, j), std::max(i, j)});
          value ^= solution[i] & solution[j];
        }
      for (int t = 0; t < 2; ++t)
        {
          int i = random() % n;
          p.push_back({i});
          value ^= solution[i];
        }
      if (value) p.push_back({});
      system.push_back(p);
    }
  return system;
}

void Involutive(benchmark::State &state, BIBasis::Monom::Order order)
{
  int n = static_cast<int>(state.range(0));
  BIBasis::BooleanPolynomialList system = quadraticSystem(n, 1234 + n);
  BIBasis::GetSettingsManager().SetMonomialOrder(order);
  BIBasis::GetSettingsManager().SetNumberOfVariables(static_cast<short>(n));
  size_t size = 0;
  for (auto _ : state)
    {
      BIBasis::BooleanPolynomialList basis;
      if (!BIBasis::ComputeBooleanInvolutiveBasis(system, true, basis))
        state.SkipWithError("computation failed");
      size = basis.size();
      benchmark::DoNotOptimize(basis);
    }
  state.counters["basis"] = static_cast<double>(size);
}

void InvolutiveLex(benchmark::State &state) { Involutive(state, BIBasis::Monom::Lex); }
void InvolutiveDegRevLex(benchmark::State &state) { Involutive(state, BIBasis::Monom::DegRevLex); }

void Buchberger(benchmark::State &state)
{
  int n = static_cast<int>(state.range(0));
  BIBasis::BooleanPolynomialList system = quadraticSystem(n, 1234 + n);
  brgb::IntermediateBasis input;
  for (size_t k = 0; k < system.size(); ++k)
    {
      monomials_list terms;
      for (const auto &m : system[k])
        {
          brMonomial mask = 0;
          for (int v : m) mask |= brMonomial(1) << (n - 1 - v);
          terms.push_back(mask);
        }
      input[static_cast<int>(k)] = BRP(terms);
    }
  size_t size = 0;
  for (auto _ : state)
    {
      brgb::IntermediateBasis F = input;
      brgb::gb(F, n);
      size = F.size();
      benchmark::DoNotOptimize(F);
    }
  state.counters["basis"] = static_cast<double>(size);
}

}  // namespace

BENCHMARK(InvolutiveDegRevLex)->DenseRange(16, 32, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(InvolutiveLex)->DenseRange(16, 24, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(Buchberger)->DenseRange(16, 28, 4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
