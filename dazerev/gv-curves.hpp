// Curve sets of the Gopakumar-Vafa computation: generators, completion under
// addition of generators, and past light cones.  Each worker runs on several
// threads at once over shared hash sets; the driver starts and joins them.
#pragma once

#include <mpreal.h>

#include <cstdint>
#include <mutex>

#include "dazerev/gv-series.hpp"

namespace gv {

// Available physical memory in bytes (available pages times page size).
std::int64_t GetAvailableSystemMemory();

// Throws std::runtime_error "Memory is running low. Exitting to prevent
// crash..." when the available memory is below minMemory bytes (compared
// unsigned, so a negative setting always fails).
void checkAvailableMemory(int minMemory);

// Degree of a class: dot product with the grading vector, in 64 bits.
std::int64_t curveDegree(const IntVec &curve, const IntVec &grading);

// Takes the next work item under the counter lock.
inline int takeWorkItem(int &counter, std::mutex &counterLock)
{
  std::lock_guard<std::mutex> hold(counterLock);
  return counter++;
}

// Runs body(t) for each work item t < itemCount that this thread takes,
// checking the memory reserve before each one.
template <typename Body>
void forEachWorkItem(int itemCount, int &counter, std::mutex &counterLock, int minMemory,
                     Body body)
{
  for (;;) {
    const int t = takeWorkItem(counter, counterLock);
    if (t >= itemCount) return;
    checkAvailableMemory(minMemory);
    body(t);
  }
}

// Appends to output every sum list[e] + list[j] (j >= e) of degree <= D that
// lies in the generator set; such members are not generators.
void RemoveNonGensThr(const CurveSet &generators, const IntMat &list, IntMat &output,
                      const IntVec &grading, int D, int &counter, int itemCount,
                      std::mutex &resultLock, std::mutex &counterLock);

// Inserts into the curve set (and the new-curve list) every sum frontier[e] +
// generator of degree <= D that is not yet in the set.
void CheckCompletenessThr(CurveSet &curves, const IntMat &frontier, IntMat &newCurves,
                          const IntMat &generators, const IntVec &grading, int D, int &counter,
                          int itemCount, std::mutex &resultLock, std::mutex &counterLock,
                          int minMemory);

// As the completion, with degree bound 2D and only sums in the light-cone set.
void FillPastLightConeThr(CurveSet &curves, const IntMat &frontier, const CurveSet &lightCone,
                          IntMat &newCurves, const IntMat &generators, const IntVec &grading,
                          int D, int &counter, int itemCount, std::mutex &resultLock,
                          std::mutex &counterLock, int minMemory);

// Adds (lightConeCurve - x) to the light-cone set for every x of the curve set.
void HalfPastLightConeThr(const CurveSet &curves, CurveSet &lightCone,
                          const IntVec &lightConeCurve, std::mutex &resultLock);

// Adds to the trimmed set every d = lightConeCurve - x (x in the curve set)
// that is itself in the curve set.
void TrimPastLightConeThr(const CurveSet &curves, CurveSet &trimmed,
                          const IntVec &lightConeCurve, std::mutex &resultLock);

}  // namespace gv
