/*
 * Computes curve invariants from charge, intersection and grading data in multiprecision
 * arithmetic. gvcompute validates the input, settles a finite set of curves, sorts it by degree
 * and numbers it; from then on series are addressed by these numbers. Threaded stages then turn
 * the charges into series, each stage starting after the tables it reads are complete. The last
 * loop reads off invariants degree by degree and subtracts their contributions before going
 * higher, so its order cannot be changed. Workers share one item counter, and an error in any of
 * them reaches the caller as an exception.
 */
#include <mpreal.h>

#include "dazerev/computeGV.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <map>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>

#include "dazerev/gv-curves.hpp"
#include "dazerev/gv-series.hpp"
#include "dazerev/gv-stages.hpp"
#include "interface/xq-mem.hpp"

// When set, progress messages go to standard error and accepted invariants to standard output.
bool computeGVverboseMode = false;
// Zero means no limit; any other value caps the hardware thread count.
unsigned computeGVthreadLimit = 0;

namespace {

using namespace gv;
using mpfr::mpreal;

// Restores the caller thread's MPFR default precision however the call ends.
class DefaultPrecisionGuard {
 public:
  DefaultPrecisionGuard() : saved_(mpfr_get_default_prec()) {}
  ~DefaultPrecisionGuard() { mpfr_set_default_prec(saved_); }
  DefaultPrecisionGuard(const DefaultPrecisionGuard &) = delete;
  DefaultPrecisionGuard &operator=(const DefaultPrecisionGuard &) = delete;

 private:
  mpfr_prec_t saved_;
};

// Global operator new takes its memory from the collector, so every worker
// thread, whose standard containers allocate, is known to it while it runs.
class CollectorRegistration {
 public:
  CollectorRegistration() { engine_gc_register_thread(); }
  ~CollectorRegistration() { engine_gc_unregister_thread(); }
  CollectorRegistration(const CollectorRegistration &) = delete;
  CollectorRegistration &operator=(const CollectorRegistration &) = delete;
};

// The threads of one stage.  An exception on any thread is captured; the
// first one is rethrown by join() once every thread has ended.  A failing
// thread pushes the shared work counter past every item count so that the
// other workers stop at their next item.  The destructor joins as well, so
// no thread is left joinable when an error unwinds the driver.
class StageThreads {
 public:
  StageThreads(int *counter, std::mutex *counterLock) : counter_(counter), counterLock_(counterLock)
  {
  }
  ~StageThreads() { join_all(); }
  StageThreads(const StageThreads &) = delete;
  StageThreads &operator=(const StageThreads &) = delete;

  template <class F>
  void launch(F &&body)
  {
    try {
      threads_.emplace_back([this, body]() mutable {
        // Declared outside the try block so that the thread is still registered while the handler
        // below runs.
        CollectorRegistration registration;
        try {
          body();
        } catch (...) {
          record(std::current_exception());
          // MPFR can keep its cached constants per thread, so a failing thread releases them
          // before it ends.
          mpfr_free_cache();
        }
      });
    } catch (...) {
      // The thread could not be started: those already running are told to take no more items, and
      // the destructor joins them while the exception travels up.
      stop_work();
      throw;
    }
  }

  void join()
  {
    join_all();
    // No lock is needed here, since every thread that could write error_ has been joined. Clearing
    // it first leaves the object without a stale error.
    if (error_) {
      std::exception_ptr e = error_;
      error_ = nullptr;
      std::rethrow_exception(e);
    }
  }

 private:
  // Half of INT_MAX exceeds realistic item counts and still leaves room for workers to increment
  // the counter without overflow.
  static constexpr int kStopped = INT_MAX / 2;

  void join_all()
  {
    for (std::thread &t : threads_)
      if (t.joinable()) t.join();
    threads_.clear();
  }

  void stop_work()
  {
    // Groups whose threads each have one fixed task pass no counter, so there is nothing to stop.
    if (counter_ == nullptr) return;
    std::lock_guard<std::mutex> hold(*counterLock_);
    if (*counter_ < kStopped) *counter_ = kStopped;
  }

  void record(std::exception_ptr e)
  {
    {
      // The inner block releases errorLock_ before stop_work takes the counter lock, so this
      // thread never holds both.
      std::lock_guard<std::mutex> hold(errorLock_);
      if (!error_) error_ = e;
    }
    stop_work();
  }

  int *counter_;
  std::mutex *counterLock_;
  std::vector<std::thread> threads_;
  std::mutex errorLock_;
  std::exception_ptr error_;
};

// Runs body on `count` threads and joins them; rethrows the first error.
// Threads beyond the number of work items would find none, so they are not
// started.
template <class F>
void run_stage(unsigned count, std::size_t items, int &counter, std::mutex &counterLock, F body)
{
  // A plain write suffices: the previous stage has been joined, and a thread running beside this
  // one does not use the counter.
  counter = 0;
  if (items < count) count = static_cast<unsigned>(items);
  StageThreads threads(&counter, &counterLock);
  // Each thread gets its own copy of body, but the stage lambdas capture by reference, so the
  // copies work on the same tables. With zero items no thread starts and join returns at once.
  for (unsigned i = 0; i < count; ++i) threads.launch(body);
  threads.join();
}

void verbose_line(const std::string &text)
{
  if (computeGVverboseMode) std::cerr << text << std::endl;
}

std::string join_entries(const IntVec &v)
{
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) s += ",";
    s += std::to_string(v[i]);
  }
  return s;
}

// Workers pick items by position through the counter, which a list allows and a set does not.
IntMat set_members(const CurveSet &s) { return IntMat(s.begin(), s.end()); }

// Sums are formed in 64 bits and narrowed here, so a value outside the int range becomes an
// exception carrying the text in what instead of wrapping.
int checked_int(std::int64_t x, const char *what)
{
  if (x < INT_MIN || x > INT_MAX) throw std::invalid_argument(what);
  return static_cast<int>(x);
}

const char *kChargeRange = "Curve charges or degrees exceed the 32-bit integer range.";

}  // namespace

// Returns 0 on success and throws on bad input or a failed stage; result may by then hold entries
// for lower degrees. The vectors are taken by value, which lets lightConeCurves be filtered in
// place. settings holds, in order, the degree bound or negated target count, the decimal digits,
// the mode with a flag bit, and a memory figure passed on to the workers.
int gvcompute(std::vector<std::vector<int>> curves,
              std::vector<std::vector<int>> lightConeCurves, std::vector<int> grading,
              std::vector<std::vector<int>> glsm, std::vector<std::vector<int>> nefPartition,
              std::vector<std::vector<int>> intersections, std::vector<int> settings,
              std::vector<std::pair<std::vector<int>, mpz_class>> &result)
{
  DefaultPrecisionGuard precisionGuard;

  // ---- Validation ----
  if (curves.empty()) throw std::invalid_argument("Empty curve list.");
  const std::size_t h11size = curves.front().size();
  const int h11 = static_cast<int>(h11size);
  if (!lightConeCurves.empty() && lightConeCurves.front().size() != h11size)
    throw std::invalid_argument("Dimension mismatch.");
  for (const IntVec &c : curves)
    if (c.size() != h11size) throw std::invalid_argument("Dimension mismatch.");
  for (const IntVec &c : lightConeCurves)
    if (c.size() != h11size) throw std::invalid_argument("Dimension mismatch.");
  if (grading.size() != h11size)
    throw std::invalid_argument("Rank of lattice must match size of grading vector.");
  if (glsm.empty()) throw std::invalid_argument("Empty GLSM charge matrix.");

  // Columns of glsm are divisors and rows are parameters. One row {1,1,1,1,1} gives ambientDim 5 -
  // 1 = 4, codim 1, cyDim 3 and divisorCount 4 + 1 = 5.
  const int ambientDim = static_cast<int>(glsm.front().size()) - static_cast<int>(glsm.size());
  const int codim = nefPartition.empty() ? 1 : static_cast<int>(nefPartition.size());
  const int cyDim = ambientDim - codim;
  if (cyDim < 3) throw std::invalid_argument("CY must have dimension at least 3.");
  const int divisorCount = ambientDim + h11;
  // Once this holds, divisorCount equals the column count, which the later loops over j depend on.
  if (glsm.size() != h11size)
    throw std::invalid_argument("GLSM charge matrix must have one row per Kahler parameter.");
  for (const IntVec &row : glsm)
    if (row.size() != glsm.front().size())
      throw std::invalid_argument("GLSM charge matrix rows must have equal lengths.");
  for (const IntVec &part : nefPartition)
    for (int j : part)
      if (j < 0 || j >= divisorCount)
        throw std::invalid_argument("Nef-partition entries must be toric divisor indices.");

  if (intersections.empty()) throw std::invalid_argument("Empty intersection numbers array.");
  for (const IntVec &row : intersections)
    if (row.size() != 4)
      throw std::invalid_argument("Intersection numbers array must have exactly 4 columns.");

  IntersectionMap kappa;
  CurveSet pairSet;
  int largestFirst = INT_MIN;
  bool negativeIndex = false, indexTooLarge = false;
  for (const IntVec &row : intersections) {
    // For a threefold the three indices are interchangeable, so row {2,0,1,x} is stored under
    // {0,1,2}; otherwise the first index keeps its place and just the last two are sorted. Rows
    // that sort to the same key overwrite each other, the last one winning.
    IntVec key{row[0], row[1], row[2]};
    if (cyDim == 3)
      std::sort(key.begin(), key.end());
    else
      std::sort(key.begin() + 1, key.end());
    kappa[key] = row[3];
    if (cyDim == 3) {
      // These are the index pairs for which second-order series are built; in the other branch the
      // first index names a series, so just the last two form a pair.
      pairSet.insert(IntVec{key[0], key[1]});
      pairSet.insert(IntVec{key[0], key[2]});
      pairSet.insert(IntVec{key[1], key[2]});
    } else {
      pairSet.insert(IntVec{key[1], key[2]});
    }
    largestFirst = std::max(largestFirst, row[0]);
    if (row[0] < 0 || row[1] < 0 || row[2] < 0) negativeIndex = true;
    // Every index names a Kahler parameter, but the first one of a fourfold
    // or higher names an instanton series.
    if (row[1] >= h11 || row[2] >= h11 || (cyDim == 3 && row[0] >= h11)) indexTooLarge = true;
  }
  if (negativeIndex) throw std::invalid_argument("Indices must be non-negative.");
  if (indexTooLarge) throw std::invalid_argument("Indices cannot exceed h11-1.");
  // In higher dimensions the first indices run from 0, so a largest value of 4 means 5 series.
  const int instantonCount = (cyDim == 3) ? h11 : largestFirst + 1;

  if (settings.size() != 4)
    throw std::invalid_argument("Computation settings must have exactly 4 entries.");
  int maxDegree = settings[0];
  const int digits = settings[1];
  // The two low bits select the mode and the next bit sets skip: a setting of 5 gives mode 1 with
  // skip on.
  const int mode = settings[2] & 3;
  const bool skip = (settings[2] & 4) != 0;
  const int minMemory = settings[3];
  std::int64_t targetCount = 0;
  if (maxDegree < 0) {
    // Widened before negation, because the negative of INT_MIN does not fit an int. A setting of
    // -100 asks for 100 curves with no degree bound.
    targetCount = -static_cast<std::int64_t>(maxDegree);
    maxDegree = 0;
  }
  // Mode 2 takes the curves as given and grows nothing, so a target count has no meaning there.
  if (mode == 2) targetCount = 0;
  if (mode == 3) throw std::invalid_argument("Mode must be between 0 and 2.");

  if (digits < 17 || digits > 2000)
    throw std::invalid_argument("Number of digits (" + std::to_string(digits) +
                                ") was likely wrong. ");
  // The cut-off takes the precision in force on entry.
  const mpreal cutoff = mpfr::pow(mpreal(10), static_cast<long>(-(digits / 2)));
  // The factor is log2(10), the bits per decimal digit: 17 digits need 56.47, rounded up to 57.
  const int precisionBits = static_cast<int>(std::ceil(digits * 3.321928094887362));
  mpreal::set_default_prec(precisionBits);
  unsigned n = std::thread::hardware_concurrency();
  // The standard lets hardware_concurrency return 0 when the number is unknown.
  if (n == 0) n = 1;
  if (computeGVthreadLimit != 0) n = std::min(n, computeGVthreadLimit);
  const unsigned fewThreads = std::min(n, 4u);

  // Declared ahead of every StageThreads object, so the counter and locks outlive the threads that
  // refer to them, even when an exception unwinds the function.
  std::mutex counterLock, resultLock, c1Lock, c2Lock;
  int counter = 0;

  // ---- Curve set ----
  verbose_line("Checking consistency of input of curves...");
  const IntVec zero(h11size, 0);
  CurveSet S;
  for (const IntVec &c : curves) S.insert(c);
  for (const IntVec &c : lightConeCurves) S.insert(c);
  // The zero curve has degree 0 and would fail the check below; it is put back once the set is
  // settled.
  S.erase(zero);
  int D = maxDegree;
  if (!S.empty()) {
    std::int64_t largest = 0;
    for (const IntVec &c : S) {
      const std::int64_t deg = curveDegree(c, grading);
      // The final loop starts at degree 1 and relies on rising degrees, so a non-zero curve of
      // degree 0 or less cannot be handled.
      if (h11 == 0 || deg < 1)
        throw std::invalid_argument("Non-zero curves with non-positive degrees were found.");
      largest = std::max(largest, deg);
    }
    checked_int(largest, kChargeRange);
    // Without a bound the largest input degree becomes D; with one, heavier curves are dropped
    // from the set.
    if (maxDegree == 0) {
      D = static_cast<int>(largest);
    } else {
      for (auto it = S.begin(); it != S.end();) {
        if (curveDegree(*it, grading) > maxDegree)
          it = S.erase(it);
        else
          ++it;
      }
    }
  }
  {
    // Drops light-cone curves that the degree bound removed from S, and the zero vector, which is
    // no longer in S either.
    IntMat kept;
    for (IntVec &c : lightConeCurves)
      if (S.count(c) != 0) kept.push_back(std::move(c));
    lightConeCurves = std::move(kept);
  }
  if (maxDegree == 0 && !lightConeCurves.empty()) {
    std::int64_t largest = 0;
    for (const IntVec &c : lightConeCurves) largest = std::max(largest, curveDegree(c, grading));
    // With light-cone curves and no bound, D is half their largest degree, rounded up: 7 gives 4.
    D = static_cast<int>(std::ceil(static_cast<double>(static_cast<float>(largest)) * 0.5));
  }

  IntMat generators;
  if (mode != 2) {
    verbose_line("Finding Hilbert basis...");
    IntMat list = set_members(S);
    CurveSet G = S;
    IntMat output;
    const int itemCount = static_cast<int>(list.size());
    run_stage(n, list.size(), counter, counterLock, [&] {
      RemoveNonGensThr(G, list, output, grading, D, counter, itemCount, resultLock, counterLock);
    });
    // Whatever the workers listed in output is removed after they have joined; what stays in G
    // becomes the generators.
    for (const IntVec &r : output) G.erase(r);
    generators = set_members(G);
  }

  if (targetCount != 0) {
    // Growth towards a target count restarts from the zero curve at degree 1, while the generators
    // found from the full input are kept.
    S.clear();
    S.insert(zero);
    D = 1;
  }
  if (mode == 0) {
    IntMat frontier = set_members(S);
    IntMat newCurves;
    for (;;) {
      for (;;) {
        const int itemCount = static_cast<int>(frontier.size());
        run_stage(fewThreads, frontier.size(), counter, counterLock, [&] {
          CheckCompletenessThr(S, frontier, newCurves, generators, grading, D, counter,
                               itemCount, resultLock, counterLock, minMemory);
        });
        // A round without new curves means the set is complete for the current D.
        if (newCurves.empty()) break;
        verbose_line("Found " + std::to_string(newCurves.size()) + " new vectors");
        // With D fixed, just the new curves need another look. With a target count D rises later,
        // and old curves may then combine into ones that were too heavy before, so they stay in
        // the frontier.
        if (targetCount == 0)
          frontier = std::move(newCurves);
        else
          frontier.insert(frontier.end(), newCurves.begin(), newCurves.end());
        newCurves.clear();
      }
      // The zero curve is counted in S, so a target of 100 stops at size 101 or more, after a
      // whole degree has been completed.
      if (targetCount == 0 || static_cast<std::int64_t>(S.size()) > targetCount) break;
      // Without generators the set can never grow to the target count.
      if (generators.empty())
        throw std::invalid_argument("No generators were found to reach the target count.");
      if (D == INT_MAX) throw std::invalid_argument(kChargeRange);
      ++D;
    }
  } else if (mode == 1) {
    // Mode 1 works with the generators alone, joined by the zero curve below.
    S = CurveSet(generators.begin(), generators.end());
  }
  S.insert(zero);

  CurveSet L;
  {
    // Each light-cone curve gets a thread of its own, so no counter is shared. The captured
    // references stay valid because lightConeCurves is not changed before the join.
    StageThreads threads(nullptr, nullptr);
    for (const IntVec &c : lightConeCurves)
      threads.launch([&S, &L, &c, &resultLock] { HalfPastLightConeThr(S, L, c, resultLock); });
    threads.join();
  }
  if (mode == 0) {
    // The first round examines the whole set and later rounds just the latest additions, until a
    // round adds none.
    IntMat frontier = set_members(S);
    IntMat newCurves;
    for (;;) {
      const int itemCount = static_cast<int>(frontier.size());
      run_stage(fewThreads, frontier.size(), counter, counterLock, [&] {
        FillPastLightConeThr(S, frontier, L, newCurves, generators, grading, D, counter,
                             itemCount, resultLock, counterLock, minMemory);
      });
      if (newCurves.empty()) break;
      verbose_line("Found new vectors");
      frontier = std::move(newCurves);
      newCurves.clear();
      verbose_line("Found " + std::to_string(frontier.size()) + " new vectors");
    }
  }
  CurveSet T;
  {
    StageThreads threads(nullptr, nullptr);
    for (const IntVec &c : lightConeCurves)
      threads.launch([&S, &T, &c, &resultLock] { TrimPastLightConeThr(S, T, c, resultLock); });
    threads.join();
  }
  // Without light-cone curves T stays empty and the full set is used; otherwise the trimmed set
  // replaces it, with the zero curve ensured.
  if (T.empty())
    T = std::move(S);
  else
    T.insert(zero);
  S = CurveSet();
  IntMat finalCurves = set_members(T);
  T = CurveSet();
  verbose_line("Using " + std::to_string(finalCurves.size()) + " curves.");

  // ---- Curve index ----
  const int N = static_cast<int>(finalCurves.size());
  // The zero curve was inserted, so N is at least 1.
  IntVec rawDegrees(N);
  for (int i = 0; i < N; ++i)
    rawDegrees[i] = checked_int(curveDegree(finalCurves[i], grading), kChargeRange);
  std::vector<int> order(N);
  std::iota(order.begin(), order.end(), 0);
  // Sorting positions instead of curves keeps both lists in step: raw degrees {3,0,1} give order
  // {1,2,0} and degrees {0,1,3}. Curves of equal degree may come in any order.
  std::sort(order.begin(), order.end(),
            [&rawDegrees](int a, int b) { return rawDegrees[a] < rawDegrees[b]; });
  IntMat sortedCurves(N);
  IntVec degrees(N);
  for (int i = 0; i < N; ++i) {
    sortedCurves[i] = std::move(finalCurves[order[i]]);
    degrees[i] = rawDegrees[order[i]];
  }
  finalCurves.clear();
  verbose_line("Constructing monomial dictionary...");
  CurveIndex index;
  index.reserve(N);
  // The inverse of sortedCurves: it maps a curve back to its number.
  for (int i = 0; i < N; ++i) index.emplace(sortedCurves[i], i);

  // ---- Stage tables ----
  const mpreal psi1 = -mpfr::const_euler();
  const mpreal trigamma1 = mpfr::sqr(mpfr::const_pi()) / 6;
  verbose_line("Computing c...");
  Polynomial c0;
  std::vector<Polynomial> c1(h11);
  PairMap c2;
  // Creates an empty series for each pair up front, so that the later c2.at(pair) succeeds even
  // for a pair that receives no term.
  for (const IntVec &pair : pairSet) c2[pair];

  // B[p][i] sums the charges in row i over the divisors of part p. Without a partition the single
  // part covers all columns, so a row {1,1,1,1,1} gives 5.
  IntMat B(codim, IntVec(h11, 0));
  for (int i = 0; i < h11; ++i) {
    if (nefPartition.empty()) {
      std::int64_t s = 0;
      for (int j = 0; j < divisorCount; ++j) s += glsm[i][j];
      B[0][i] = checked_int(s, kChargeRange);
    } else {
      for (int p = 0; p < codim; ++p) {
        std::int64_t s = 0;
        for (int j : nefPartition[p]) s += glsm[i][j];
        B[p][i] = checked_int(s, kChargeRange);
      }
    }
  }
  // d is indexed by curve and then divisor, f by part and then curve. With the row {1,1,1,1,1},
  // curve {2} has d = 2 for each divisor and f = 10.
  IntMat d(N, IntVec(divisorCount, 0));
  IntMat f(codim, IntVec(N, 0));
  std::vector<int> items0;
  IntMat items1, items2;
  for (int k = 0; k < N; ++k) {
    const IntVec &beta = sortedCurves[k];
    std::vector<int> negatives;
    for (int j = 0; j < divisorCount; ++j) {
      std::int64_t s = 0;
      for (int i = 0; i < h11; ++i)
        s += static_cast<std::int64_t>(beta[i]) * static_cast<std::int64_t>(glsm[i][j]);
      d[k][j] = checked_int(s, kChargeRange);
      if (d[k][j] < 0) negatives.push_back(j);
    }
    for (int p = 0; p < codim; ++p) {
      std::int64_t s = 0;
      for (int i = 0; i < h11; ++i)
        s += static_cast<std::int64_t>(beta[i]) * static_cast<std::int64_t>(B[p][i]);
      f[p][k] = checked_int(s, kChargeRange);
    }
    // Curves are split by how many divisors they meet negatively, and the positions of those
    // divisors travel with the item: d = {1,-1,2} becomes {k,1} in items1. Curves with three or
    // more negatives enter no stage.
    if (negatives.empty())
      items0.push_back(k);
    else if (negatives.size() == 1)
      items1.push_back(IntVec{k, negatives[0]});
    else if (negatives.size() == 2)
      items2.push_back(IntVec{k, negatives[0], negatives[1]});
  }

  // ---- Stages ----
  run_stage(n, items0.size(), counter, counterLock, [&] {
    computeC_0neg(c0, c1, c2, items0, glsm, B, d, f, precisionBits, resultLock, c1Lock, c2Lock,
                  h11, divisorCount, minMemory, counter, counterLock, pairSet, psi1, trigamma1);
  });
  items0.clear();
  // No later stage adds to c0, so it can be trimmed now and handed to the inversion.
  PolyCleanUp(c0, cutoff, true);

  Polynomial invC0;
  {
    // The inversion runs beside the next two stages, which neither read c0 nor touch invC0. If one
    // of them throws, the destructor still joins this thread before its tables go away.
    StageThreads inverse(nullptr, nullptr);
    inverse.launch([&] {
      ComputeInvC0Thr(invC0, c0, sortedCurves, degrees, index, precisionBits);
    });
    run_stage(n, items1.size(), counter, counterLock, [&] {
      computeC_1neg(c1, c2, items1, glsm, B, d, f, precisionBits, c1Lock, c2Lock, h11,
                    divisorCount, minMemory, counter, counterLock, pairSet, psi1);
    });
    items1.clear();
    // c1 has received its last terms here, whereas c2 still gets some from the following stage.
    for (Polynomial &p : c1) PolyCleanUp(p, cutoff, true);
    run_stage(n, items2.size(), counter, counterLock, [&] {
      computeC_2neg(c2, items2, glsm, B, d, f, precisionBits, c2Lock, h11, divisorCount,
                    minMemory, counter, counterLock, pairSet);
    });
    items2.clear();
    for (const IntVec &pair : pairSet) PolyCleanUp(c2.at(pair), cutoff, true);
    inverse.join();
  }
  // Released after the join, because the inverse thread reads c0 until then.
  c0 = Polynomial();

  verbose_line("Computing alpha polynomials...");
  std::vector<Polynomial> alpha(h11);
  run_stage(n, c1.size(), counter, counterLock, [&] {
    ComputeAlphaThr(alpha, invC0, c1, sortedCurves, degrees, index, precisionBits, counter,
                    counterLock, resultLock, minMemory);
  });
  // Intermediate tables are dropped as soon as the last stage that reads them has ended, which
  // limits peak memory.
  c1 = std::vector<Polynomial>();

  verbose_line("Computing beta polynomials...");
  PairMap beta;
  // A fixed list of the pairs gives this stage and the next the same numbering for the shared
  // counter.
  const IntMat pairList = set_members(pairSet);
  run_stage(n, pairList.size(), counter, counterLock, [&] {
    ComputeBetaThr(beta, invC0, c2, sortedCurves, degrees, index, precisionBits, counter,
                   pairList, counterLock, resultLock, minMemory);
  });
  c2.clear();

  verbose_line("Computing F polynomials...");
  PairMap F;
  run_stage(n, pairList.size(), counter, counterLock, [&] {
    ComputeFThr(F, alpha, beta, sortedCurves, degrees, index, precisionBits, counter, pairList,
                counterLock, resultLock, minMemory);
  });
  // beta is finished with, but alpha is still needed for the exponentials further down.
  beta.clear();
  for (auto &entry : F) PolyCleanUp(entry.second, cutoff, false);

  verbose_line("Computing instanton corrections...");
  std::vector<Polynomial> inst(instantonCount);
  // The counter runs over the output series here, one item for each instanton series.
  run_stage(n, inst.size(), counter, counterLock, [&] {
    ComputeInstThr(inst, F, kappa, sortedCurves, degrees, index, precisionBits, counter,
                   counterLock, resultLock, instantonCount, cyDim, minMemory);
  });
  F.clear();
  for (Polynomial &p : inst) PolyCleanUp(p, cutoff, false);

  verbose_line("Computing exp(alpha)...");
  std::vector<Polynomial> expPos(h11), expNeg(h11);
  run_stage(n, alpha.size(), counter, counterLock, [&] {
    ComputeExpAlphaThr(expPos, expNeg, alpha, sortedCurves, degrees, index, precisionBits,
                       counter, counterLock, resultLock, minMemory);
  });
  alpha = std::vector<Polynomial>();

  verbose_line("Computing GV...");
  if (computeGVverboseMode) std::cout.precision(digits);

  // ---- Degree loop ----
  const int window = (h11 <= 3) ? 2 : (h11 <= 9 ? 5 : 10);
  std::vector<SeriesMap> windowMaps(window);
  std::vector<std::vector<int>> windowLists(window);
  std::vector<int> found;
  std::vector<mpreal> values;
  std::map<int, std::vector<std::pair<int, mpreal>>> records;
  SeriesMap qN, li2;
  // Built from text so that the decimal is rounded at the working precision and not first to a
  // double.
  const mpreal tolerance("0.001");

  // Reports the curve and value on standard error regardless of verbose mode, since the exception
  // text does not name them.
  auto refuse_non_integer = [](const std::string &where, const mpreal &v) {
    std::cerr << "Error: Non-integer GV invariant was found.\n(" << where << v << std::endl;
    throw std::logic_error(
        "Non-integer GV invariant was found. Input may be inconsistent, or the precision needs "
        "to be increased.");
  };

  std::size_t batchBegin = 0;
  // Starting at 1 leaves out the zero curve. By the time a degree is read, the contributions of
  // the lower degrees have been subtracted from inst.
  for (int deg = 1; N > 0 && degrees.back() >= deg; ++deg) {
    found.clear();
    values.clear();
    records.clear();
    while (batchBegin < degrees.size() && degrees[batchBegin] < deg) ++batchBegin;
    // Degrees are sorted, so a batch is one contiguous run and batchBegin never moves back. For
    // {0,1,1,3}, degree 1 covers positions 1 and 2, while degree 2 gives an empty batch at
    // position 3.
    std::size_t batchEnd = batchBegin;
    while (batchEnd < degrees.size() && degrees[batchEnd] == deg) ++batchEnd;

    for (std::size_t pos = batchBegin; pos < batchEnd; ++pos) {
      const int k = static_cast<int>(pos);
      const IntVec &curve = sortedCurves[k];
      if (cyDim == 3) {
        // Series i carries the invariant multiplied by coordinate i of the curve, as the
        // subtraction below shows, so one non-zero coordinate is enough to recover it by division.
        int i0 = 0;
        while (i0 < h11 && curve[i0] == 0) ++i0;
        if (i0 == h11) i0 = 0;
        if (!inst.at(i0).has(k)) continue;
        const mpreal v = inst[i0].at(k) / curve[i0];
        if (!skip) {
          // A value within 0.001 of an integer is accepted: 2874.9996 becomes 2875, while 2874.99
          // is refused. Values that round to zero are left out.
          const mpreal r = mpfr::round(v);
          if (mpfr::abs(v - r) > tolerance) refuse_non_integer(join_entries(curve) + "), ", v);
          if (mpfr::abs(r) < 0.5) continue;
          addCurveAndGV(result, curve, v);
          if (computeGVverboseMode) std::cout << "(" << join_entries(curve) << "), " << r << "\n";
          found.push_back(k);
          // The rounded value is kept for the subtraction, so numerical error does not carry into
          // higher degrees.
          values.push_back(r);
        } else if (mpfr::abs(v) >= cutoff) {
          addCurveAndGV(result, curve, v);
          if (computeGVverboseMode) std::cout << "(" << join_entries(curve) << "), " << v << "\n";
          found.push_back(k);
          values.push_back(v);
        }
      } else {
        // Here each series has its own invariant for the curve, read directly without dividing by
        // a coordinate.
        for (int i = 0; i < instantonCount; ++i) {
          if (!inst[i].has(k)) continue;
          const mpreal v = inst[i].at(k);
          mpreal kept;
          if (!skip) {
            const mpreal r = mpfr::round(v);
            if (mpfr::abs(v - r) > tolerance)
              refuse_non_integer(join_entries(curve) + "), " + std::to_string(i) + ", ", v);
            if (mpfr::abs(r) < 0.5) continue;
            addCurveAndGV(result, curve, v);
            if (computeGVverboseMode)
              std::cout << "(" << join_entries(curve) << "), " << i << ", " << r << "\n";
            kept = r;
          } else {
            // The negated comparison also drops a NaN, for which >= is false.
            if (!(mpfr::abs(v) >= cutoff)) continue;
            addCurveAndGV(result, curve, v);
            if (computeGVverboseMode)
              std::cout << "(" << join_entries(curve) << "), " << i << ", " << v << "\n";
            kept = v;
          }
          auto &list = records[k];
          // A curve may have values in several series but must enter found once, so it is added
          // with its first record.
          if (list.empty()) found.push_back(k);
          list.emplace_back(i, kept);
        }
      }
    }

    // Nothing needs subtracting, and the window is not shifted either: it spans the latest degrees
    // that produced curves, not consecutive degrees.
    if (found.empty()) continue;
    qN.clear();
    li2.clear();
    run_stage(n, found.size(), counter, counterLock, [&] {
      ComputeLi2qNThr(found, qN, li2, windowMaps, windowLists, expPos, expNeg, sortedCurves,
                      degrees, index, precisionBits, counter, counterLock, resultLock, skip,
                      minMemory);
    });
    if (cyDim == 3) {
      for (std::size_t j = 0; j < found.size(); ++j) {
        const int c = found[j];
        const IntVec &curve = sortedCurves[c];
        for (int i = 0; i < h11; ++i) {
          if (curve[i] == 0) continue;
          // A fresh copy for each i, because scaling works in place and the series in li2 serves
          // the other coordinates too.
          Polynomial t = li2.at(c);
          PolyProdScalarIP(t, values[j] * curve[i]);
          PolySubIP(inst[i], t);
        }
      }
    } else {
      for (int c : found) {
        // The curve's one series is scaled by each recorded value and taken from the matching
        // instanton series.
        for (const auto &rec : records.at(c)) {
          Polynomial t = li2.at(c);
          PolyProdScalarIP(t, rec.second);
          PolySubIP(inst.at(rec.first), t);
        }
      }
    }
    // Shifts the history down one slot and drops the oldest: with a window of 2, slot 1 moves to
    // slot 0 and the current batch takes slot 1.
    for (int u = 0; u + 1 < window; ++u) {
      windowMaps[u] = std::move(windowMaps[u + 1]);
      windowLists[u] = std::move(windowLists[u + 1]);
    }
    windowMaps[window - 1] = std::move(qN);
    windowLists[window - 1] = found;
    // A moved-from map has unspecified contents, so it is replaced by an empty one.
    qN = SeriesMap();
  }
  // The result lines end in plain newlines, so the stream is flushed once here.
  if (computeGVverboseMode) std::cout.flush();
  return 0;
}
