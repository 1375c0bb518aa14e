/*
 * Grows and filters sets of curve classes stored as integer vectors, using worker bodies that
 * several threads run over shared sets. Workers given a counter draw indices from it until
 * itemCount is reached, so a full pass needs the counter to start at 0. Candidate sums and
 * differences are formed outside the result lock, which covers the changes to the shared output.
 * Containers read without that lock, such as the frontier and the generators, must therefore stay
 * unchanged until every thread of the stage has finished.
 */
#include <mpreal.h>

#include "dazerev/gv-curves.hpp"

#include <unistd.h>

#include <algorithm>

#include <stdexcept>

namespace gv {

namespace {

// The result has the length of a; b must be at least as long, since its entries are read without a
// bounds check.
IntVec add(const IntVec &a, const IntVec &b)
{
  IntVec r(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) r[i] = a[i] + b[i];
  return r;
}

IntVec subtract(const IntVec &c, const IntVec &x)
{
  IntVec d(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) d[i] = c[i] - x[i];
  return d;
}

}  // namespace

std::int64_t GetAvailableSystemMemory()
{
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  return static_cast<std::int64_t>(pages) * static_cast<std::int64_t>(pageSize);
}

void checkAvailableMemory(int minMemory)
{
  std::uint64_t available = static_cast<std::uint64_t>(GetAvailableSystemMemory());
  std::uint64_t needed = static_cast<std::uint64_t>(static_cast<std::int64_t>(minMemory));
  // A minimum of 0 never throws, as no unsigned value lies below it; -1 converts to 2^64 - 1.
  if (available < needed)
    throw std::runtime_error("Memory is running low. Exitting to prevent crash...");
}

std::int64_t curveDegree(const IntVec &curve, const IntVec &grading)
{
  std::int64_t d = 0;
  // Entries beyond the shorter vector are ignored; (1, -2) with grading (3, 1) gives 3 - 2 = 1.
  const std::size_t n = std::min(curve.size(), grading.size());
  for (std::size_t i = 0; i < n; ++i)
    d += static_cast<std::int64_t>(curve[i]) * static_cast<std::int64_t>(grading[i]);
  return d;
}

void RemoveNonGensThr(const CurveSet &generators, const IntMat &list, IntMat &output,
                      const IntVec &grading, int D, int &counter, int itemCount,
                      std::mutex &resultLock, std::mutex &counterLock)
{
  for (;;) {
    const int e = takeWorkItem(counter, counterLock);
    if (e >= itemCount) return;
    // Addition is symmetric, so starting at e tests each pair once and includes doubles. A sum can
    // still be appended repeatedly: with one-entry classes 1, 2, 3 and 4, the class 4 arises from
    // 1+3 and from 2+2.
    for (int j = e; j < itemCount; ++j) {
      IntVec r = add(list[e], list[j]);
      if (curveDegree(r, grading) <= D && generators.count(r) != 0) {
        std::lock_guard<std::mutex> hold(resultLock);
        output.push_back(std::move(r));
      }
    }
  }
}

void CheckCompletenessThr(CurveSet &curves, const IntMat &frontier, IntMat &newCurves,
                          const IntMat &generators, const IntVec &grading, int D, int &counter,
                          int itemCount, std::mutex &resultLock, std::mutex &counterLock,
                          int minMemory)
{
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int e) {
    for (const IntVec &g : generators) {
      IntVec r = add(frontier[e], g);
      if (curveDegree(r, grading) > D) continue;
      std::lock_guard<std::mutex> hold(resultLock);
      // Test and insertion happen under one lock, so a sum reached by two threads is listed once.
      // The set takes a copy, which leaves r intact for the move.
      if (curves.insert(r).second) newCurves.push_back(std::move(r));
    }
  });
}

void FillPastLightConeThr(CurveSet &curves, const IntMat &frontier, const CurveSet &lightCone,
                          IntMat &newCurves, const IntMat &generators, const IntVec &grading,
                          int D, int &counter, int itemCount, std::mutex &resultLock,
                          std::mutex &counterLock, int minMemory)
{
  // Widened before doubling: D = 1500000000 gives 3000000000, which a 32-bit int cannot hold.
  const std::int64_t bound = 2 * static_cast<std::int64_t>(D);
  forEachWorkItem(itemCount, counter, counterLock, minMemory, [&](const int e) {
    for (const IntVec &g : generators) {
      IntVec r = add(frontier[e], g);
      if (curveDegree(r, grading) > bound || lightCone.count(r) == 0) continue;
      std::lock_guard<std::mutex> hold(resultLock);
      if (curves.insert(r).second) newCurves.push_back(std::move(r));
    }
  });
}

void HalfPastLightConeThr(const CurveSet &curves, CurveSet &lightCone,
                          const IntVec &lightConeCurve, std::mutex &resultLock)
{
  for (const IntVec &x : curves) {
    IntVec d = subtract(lightConeCurve, x);
    std::lock_guard<std::mutex> hold(resultLock);
    lightCone.insert(std::move(d));
  }
}

void TrimPastLightConeThr(const CurveSet &curves, CurveSet &trimmed,
                          const IntVec &lightConeCurve, std::mutex &resultLock)
{
  for (const IntVec &x : curves) {
    IntVec d = subtract(lightConeCurve, x);
    // Both d and its partner x must be present. For one-entry classes {0, 1, 2, 4, 5} and
    // light-cone curve 5, the pairs 0/5 and 1/4 survive, while 2 is dropped because 3 is absent.
    if (curves.count(d) == 0) continue;
    std::lock_guard<std::mutex> hold(resultLock);
    trimmed.insert(std::move(d));
  }
}

}  // namespace gv
