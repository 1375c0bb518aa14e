// The Schreyer frame of a non-minimal free resolution: per level, elements
// m * e_k (m a monomial, e_k an element of the level below) with their
// syzygy polynomials; the fills by F4 matrices and the minimal Betti numbers.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>

#include "resolution/betti.hpp"
#include "schreyer-resolutions/res-poly-ring.hpp"

struct StopConditions;
class DependencyGraph;
class DegreeZeroMapGenerator;
class F4Res;

namespace SchreyerFrameTypes {
struct FrameElement
{
  int *mMonom;
  int mDegree;
  int mBegin;
  int mEnd;
  ResPolynomial mSyzygy;
  FrameElement(int *m, int deg) : mMonom(m), mDegree(deg), mBegin(-1), mEnd(-1) {}
};
struct PreElement
{
  int *mVarpower;
  int mDegree;
};
}  // namespace SchreyerFrameTypes

// A timer total written by several workers.
class AtomicSeconds
{
 public:
  void add(double s)
  {
    double cur = mValue.load();
    while (!mValue.compare_exchange_weak(cur, cur + s)) {}
  }
  double value() const { return mValue.load(); }

 private:
  std::atomic<double> mValue{0.0};
};

class SchreyerFrame
{
 public:
  struct Level
  {
    std::vector<SchreyerFrameTypes::FrameElement> mElements;
    ResSchreyerOrder mSchreyerOrder;
  };

  SchreyerFrame(const ResPolyRing &R, int maxLevel, int numThreads, bool parallelizeByDegree);
  ~SchreyerFrame();
  SchreyerFrame(const SchreyerFrame &) = delete;
  SchreyerFrame &operator=(const SchreyerFrame &) = delete;

  const ResPolyRing &ring() const { return mRing; }
  const ResMonoidDense &monoid() const { return mRing.monoid(); }
  int maxLevel() const { return static_cast<int>(mLevels.size()) - 1; }
  Level &level(int lev) { return mLevels[static_cast<size_t>(lev)]; }
  const Level &level(int lev) const { return mLevels[static_cast<size_t>(lev)]; }
  std::vector<SchreyerFrameTypes::FrameElement> &elements(int lev) { return level(lev).mElements; }
  const std::vector<SchreyerFrameTypes::FrameElement> &elements(int lev) const
  {
    return level(lev).mElements;
  }
  ResSchreyerOrder &schreyerOrder(int lev) { return level(lev).mSchreyerOrder; }
  int *monomialBlockReserve() { return mMonomialSpace.reserve(monoid().max_monomial_size()); }
  void monomialBlockIntern() { mMonomialSpace.intern(monoid().max_monomial_size()); }
  // Room for n ints of syzygy monomials, valid while the frame lives (any
  // thread may ask).
  int *syzygyMonomialSpace(size_t n) { return mSyzygySpace.allocate(n); }
  const ResSyzygyArena &syzygySpace() const { return mSyzygySpace; }

  // ---- building -------------------------------------------------------------
  void insertLevelZero(int *monom, int degree);
  bool insertLevelOne(int *monom, int degree, ResPolynomial &syzygy);
  void insertBasic(int level, int *monom, int degree);
  void endLevel();
  bool computeFrame();
  // Beyond one thread, a frame whose level 3 has at least this many
  // elements builds its higher levels on a worker while start_computation
  // fills the levels built (tests lower it).
  static std::atomic<size_t> overlapFrameElements;
  int computeNextLevel();
  // Room in level L for the most elements its ideal quotients can give.
  void reserveLevel(int L);
  int computeIdealQuotient(int level, int begin, int elem);
  SchreyerFrameTypes::PreElement *createQuotientElement(const int *m1, const int *m);
  void setSchreyerOrder(int level);
  void getBounds(int &lo, int &hi, int &length) const;
  void setBettiDisplays();
  bool isComplete() const { return mState == 2; }

  // ---- filling and ranks ----------------------------------------------------
  // Status after the fills: done, stopped at a degree limit, interrupted.
  enum FillResult { FillDone, FillDegreeLimit, FillInterrupted };
  FillResult start_computation(const StopConditions &stop);
  void fillinSyzygies(int slantedDegree, int level);
  void computeRank(int slantedDegree, int level);
  int rank(int slantedDegree, int level);
  int rankUsingDenseMatrix(int slantedDegree, int level);
  // Dense maps of at most this many entries are ranked by FLINT whatever
  // the prime (tests set it to -1 to take fflas-ffpack's road).
  static std::atomic<long> denseRankSmallEntries;
  int rankUsingSparseMatrix(int slantedDegree, int level);
  int rankUsingDenseMatrix(const DegreeZeroMapGenerator &G);
  int rankUsingSparseMatrix(const DegreeZeroMapGenerator &G);
  BettiDisplay minimalBettiNumbers(bool useTopSlantedDegree, int topSlantedDegree, int lengthLimit);
  Xq_arrayint getBetti(int type);
  Xq_arrayint getBettiFrame() const;
  // Whether a pair still to fill up to top has rows enough that its matrix
  // may be loaded in parallel.
  bool mayLoadInParallel(int top, int maxLevel);
  void computeSyzygies(int top, int maxLevel);
  void computeRanks(int top, int maxLevel);

  int status(int slantedDegree, int level);
  void setStatus(int slantedDegree, int level, int value);
  int loSlantedDegree() const { return mLoSlantedDegree; }
  int hiSlantedDegree() const { return mHiSlantedDegree; }
  int maxLength() const { return mMaxLength; }
  int numThreads() const { return mNumThreads; }
  tbb::task_arena &scheduler();
  // The host's interrupt flag belongs to the calling thread: it reads it
  // and workers see what it saw.
  bool pollInterrupt();

  // ---- diagnostics ----------------------------------------------------------
  bool debugCheckOrder(int level) const;
  bool debugCheckOrderAll() const;
  void show(int flag) const;
  void showMemoryUsage() const;
  long memoryUsage() const;

  AtomicSeconds mTimeMakeMatrix, mTimeSortMatrix, mTimeReorderMatrix, mTimeGaussMatrix,
      mTimeClearMatrix, mTimeResetHashTable, mTimeComputeRanks, mTimeComputeSparseRanks;

 private:
  struct QuotientGenerators;
  // The minimal generators of (elements begin .. elem-1 of lev) : element
  // elem, in insertion order; reads the frame only.
  void idealQuotientGenerators(int lev, int begin, int elem, QuotientGenerators &G) const;
  // Inserts them as elements of the current level over elem; their count.
  int insertQuotientGenerators(int elem, const QuotientGenerators &G);
  void showTimers() const;
  // The end of the frame's build: bounds, tables and status.
  void finishFrame();
  // The frame's build with the fills (slanted degrees up to top) of the
  // levels built meanwhile.
  void computeFrameWhileFilling(int top);
  // The fill of (d, l) by this thread's F4Res, its status left alone.
  void fillNow(int d, int l);
  // The threads of the schedule by degree for the fills up to top at
  // levels below nLevels; 1: fill level by level instead.
  int graphThreads(int top, int nLevels);
  void runGraph(int nLevels, int nSlantedDegrees, bool withMinimalBetti, int width);

  const ResPolyRing &mRing;
  std::vector<Level> mLevels;
  ResIntPool mMonomialSpace;
  // The fills' syzygy monomials.
  ResSyzygyArena mSyzygySpace;
  BettiDisplay mBettiNonminimal;
  BettiDisplay mBettiMinimal;
  BettiDisplay mComputationStatus;
  int mState = 0;
  int mCurrentLevel = 0;
  int mLoSlantedDegree = 0;
  int mHiSlantedDegree = -1;
  int mMaxLength = 0;
  std::vector<std::unique_ptr<SchreyerFrameTypes::PreElement[]>> mPreElementBlocks;
  int mPreElementsUsed = 0;
  ResIntPool mVarpowerSpace;
  int mMaxVPSize;
  int mNumThreads;
  bool mParallelizeByDegree;
  // The process's shared arena of mNumThreads slots, from the first use
  // (which may come from two fills of the schedule at once).
  std::atomic<tbb::task_arena *> mScheduler{nullptr};
  std::unique_ptr<DependencyGraph> mDependencyGraph;
  // The fills of the calling thread (not the graph's).
  std::unique_ptr<F4Res> mSerialFill;
  std::atomic<bool> mInterruptSeen{false};
  // The host's thread in the current call (written before any worker runs).
  std::thread::id mCaller;
};
