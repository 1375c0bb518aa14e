// Gopakumar-Vafa invariants: the quintic to degree 10 and the two-parameter
// octic to degree 8 (and, to show how the stages scale with more work, the
// octic to degree 24), each on one thread per stage and on every core.
// Argument: the thread limit (1, or 0 for every hardware thread).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <thread>

#include "dazerev/computeGV.hpp"

namespace {

using Matrix = std::vector<std::vector<int>>;
using Result = std::vector<std::pair<std::vector<int>, mpz_class>>;

void run_quintic(int degree, int digits)
{
  Result r;
  gvcompute({{1}}, {}, {1}, {{1, 1, 1, 1, 1}}, {}, {{0, 0, 0, 5}}, {degree, digits, 0, 0}, r);
  if (r.size() != static_cast<std::size_t>(degree)) throw std::logic_error("quintic: wrong count");
}

void run_octic(int degree, int digits)
{
  Result r;
  gvcompute({{1, 0}, {0, 1}}, {}, {1, 1}, {{0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, -2}}, {},
            {{0, 0, 0, 8}, {0, 0, 1, 4}}, {degree, digits, 0, 0}, r);
  if (r.empty()) throw std::logic_error("octic: no invariants");
}

void set_threads(benchmark::State &state)
{
  computeGVthreadLimit = static_cast<unsigned>(state.range(0));
  unsigned hw = std::thread::hardware_concurrency();
  state.counters["threads"] = computeGVthreadLimit == 0 ? (hw == 0 ? 1 : hw) : computeGVthreadLimit;
}

void BM_QuinticDegree10(benchmark::State &state)
{
  set_threads(state);
  for (auto _ : state) run_quintic(10, 40);
  computeGVthreadLimit = 0;
}

void BM_OcticDegree8(benchmark::State &state)
{
  set_threads(state);
  for (auto _ : state) run_octic(8, 40);
  computeGVthreadLimit = 0;
}

void BM_OcticDegree24(benchmark::State &state)
{
  set_threads(state);
  for (auto _ : state) run_octic(24, 80);
  computeGVthreadLimit = 0;
}

}  // namespace

BENCHMARK(BM_QuinticDegree10)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcticDegree8)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcticDegree24)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
