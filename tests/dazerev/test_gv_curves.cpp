/*
 * Exercises the worker functions that reduce a curve set to generators, complete it by sums up to
 * a degree bound, and cut it to a past light cone. The workers share a counter and result
 * containers guarded by two mutexes. Helpers either start several threads and join them or call a
 * worker directly, and results are compared as sets because their order is not fixed.
 */
#include <mpreal.h>

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "dazerev/gv-curves.hpp"
#include "interface/xq-mem.hpp"

using namespace gv;

namespace {

// With this grading the degree of a curve is the sum of its two coordinates.
const IntVec kGrading{1, 1};

CurveSet set_of(const IntMat &m) { return CurveSet(m.begin(), m.end()); }

// Runs `count` threads of a worker and joins them.
template <class F>
void on_threads(int count, F body)
{
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i)
    threads.emplace_back([&body] {
      engine_gc_register_thread();  // standard containers allocate from the collector
      body();
      engine_gc_unregister_thread();
    });
  // The threads use body and the caller's locals by reference, so they must be finished before
  // this function returns.
  for (auto &t : threads) t.join();
}

// The generator stage as the driver runs it.
CurveSet generators_of(const CurveSet &S, int D)
{
  IntMat list(S.begin(), S.end());
  CurveSet G = S;
  IntMat output;
  int counter = 0;
  std::mutex resultLock, counterLock;
  on_threads(3, [&] {
    RemoveNonGensThr(G, list, output, kGrading, D, counter, static_cast<int>(list.size()),
                     resultLock, counterLock);
  });
  // Erasing waits until the workers have been joined, so the set does not shrink while they run. A
  // curve reported twice does no harm, as a second erase finds nothing.
  for (const IntVec &r : output) G.erase(r);
  return G;
}

// One completion pass; returns the new curves.
IntMat completion_pass(CurveSet &S, const IntMat &frontier, const IntMat &gens, int D,
                       int minMemory = 0)
{
  IntMat added;
  int counter = 0;
  std::mutex resultLock, counterLock;
  // Runs on the test's own thread, so an exception from the memory check can be caught directly.
  CheckCompletenessThr(S, frontier, added, gens, kGrading, D, counter,
                       static_cast<int>(frontier.size()), resultLock, counterLock, minMemory);
  return added;
}

}  // namespace

TEST(GVCurves, GeneratorsDropDecomposableMembers)
{
  EXPECT_EQ(generators_of(set_of({{1, 0}, {0, 1}, {1, 1}}), 2), set_of({{1, 0}, {0, 1}}));
  EXPECT_EQ(generators_of(set_of({{1, 0}, {2, 0}}), 2), set_of({{1, 0}}));
  // Beyond the degree bound a sum does not count.
  EXPECT_EQ(generators_of(set_of({{1, 0}, {2, 0}}), 1), set_of({{1, 0}, {2, 0}}));
  EXPECT_TRUE(generators_of(CurveSet(), 3).empty());
}

TEST(GVCurves, CompletionAddsGeneratorSumsWithinTheBound)
{
  const IntMat gens{{1, 0}, {0, 1}};
  CurveSet S = set_of(gens);
  IntMat added = completion_pass(S, gens, gens, 2);
  EXPECT_EQ(set_of(added), set_of({{2, 0}, {1, 1}, {0, 2}}));
  EXPECT_EQ(added.size(), 3u);  // (1,1) is found twice but added once
  // The frontier now has degree 2, and adding a generator gives degree 3, beyond the bound.
  EXPECT_TRUE(completion_pass(S, added, gens, 2).empty());

  CurveSet T = set_of(gens);
  EXPECT_TRUE(completion_pass(T, gens, gens, 1).empty());
  EXPECT_TRUE(completion_pass(T, {}, gens, 1).empty());
}

TEST(GVCurves, WorkersStopWhenMemoryIsBelowTheMinimum)
{
  const IntMat gens{{1, 0}};
  CurveSet S = set_of(gens);
  try {
    completion_pass(S, gens, gens, 2, -1);  // a negative minimum always fails
    FAIL() << "no error";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "Memory is running low. Exitting to prevent crash...");
  }
  EXPECT_GT(GetAvailableSystemMemory(), 0);
  EXPECT_NO_THROW(checkAvailableMemory(0));
}

TEST(GVCurves, PastLightConeHalfFillAndTrim)
{
  std::mutex resultLock, counterLock;
  const IntVec c{2, 1};
  CurveSet S = set_of({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 1}});

  CurveSet L;
  on_threads(1, [&] { HalfPastLightConeThr(S, L, c, resultLock); });
  // L holds c - s for each s in S: (2,1) - (0,2) = (2,-1) shows that negative coordinates are
  // kept.
  EXPECT_EQ(L, set_of({{2, 1}, {1, 1}, {2, 0}, {1, 0}, {0, 1}, {2, -1}, {0, 0}}));

  CurveSet T;
  on_threads(1, [&] { TrimPastLightConeThr(S, T, c, resultLock); });
  // A curve s stays if c - s is also in S. (0,2) goes because (2,-1) is not there.
  EXPECT_EQ(T, set_of({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {2, 1}}));

  // Fill: from {0} the generator sums that lie in L and within degree 2D.
  CurveSet F = set_of({{0, 0}});
  IntMat frontier{{0, 0}}, added;
  int counter = 0;
  FillPastLightConeThr(F, frontier, L, added, {{1, 0}, {0, 1}}, kGrading, 1, counter, 1,
                       resultLock, counterLock, 0);
  EXPECT_EQ(set_of(added), set_of({{1, 0}, {0, 1}}));
}

TEST(GVCurves, GeneratorSetTrimmedByALightConeCurveOutsideTheSet)
{
  std::mutex resultLock;
  CurveSet S = set_of({{0, 0}, {1, 0}, {0, 1}});
  CurveSet T;
  TrimPastLightConeThr(S, T, {1, 1}, resultLock);
  // (1,0) and (0,1) are each other's complement in (1,1), while the zero class would need (1,1)
  // itself, which the set lacks.
  EXPECT_EQ(T, set_of({{1, 0}, {0, 1}}));  // the driver then adds the zero class
}
