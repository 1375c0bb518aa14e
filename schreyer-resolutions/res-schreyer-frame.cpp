#include "interface/xq-types.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include <gc/gc.h>
#include <tbb/parallel_for.h>

#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "platform/computations/comp.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/skew.hpp"
#include "platform/services/arena-workers.hpp"
#include "platform/text/error.hpp"
#include "schreyer-resolutions/res-dependency-graph.hpp"
#include "schreyer-resolutions/res-f4-monlookup.hpp"
#include "schreyer-resolutions/res-f4.hpp"

namespace {
constexpr int kPreElementBlock = 4092;

struct PreElementSorter
{
  static std::atomic<int64_t> ncmps;
  bool operator()(const SchreyerFrameTypes::PreElement *a,
                  const SchreyerFrameTypes::PreElement *b) const
  {
    if (Xq_gbTrace > 0) ncmps.fetch_add(1, std::memory_order_relaxed);
    if (a->mDegree != b->mDegree) return a->mDegree < b->mDegree;
    int n = 2 * std::min(a->mVarpower[0], b->mVarpower[0]);
    for (int i = 1; i <= n; i++)
      if (a->mVarpower[i] != b->mVarpower[i]) return a->mVarpower[i] < b->mVarpower[i];
    return a->mVarpower[0] < b->mVarpower[0];
  }
};
std::atomic<int64_t> PreElementSorter::ncmps{0};
}  // namespace

SchreyerFrame::SchreyerFrame(const ResPolyRing &R, int maxLevel, int numThreads,
                             bool parallelizeByDegree)
    : mRing(R),
      mMaxVPSize(2 * R.monoid().n_vars() + 1),
      mNumThreads(numThreads > 0 ? numThreads : tbb::info::default_concurrency()),
      mParallelizeByDegree(parallelizeByDegree),
      mDependencyGraph(std::make_unique<DependencyGraph>(this))
{
  ResSyzygyArena::reclaimUnreachable();
  mLevels.resize(static_cast<size_t>(std::max(maxLevel, 1)) + 1);
}

SchreyerFrame::~SchreyerFrame()
{
  mDependencyGraph.reset();
  mSerialFill.reset();
  const VectorArithmetic &V = mRing.vectorArithmetic();
  for (Level &L : mLevels)
    for (auto &e : L.mElements)
      if (!e.mSyzygy.coeffs.isNull()) V.deallocateElementArray(e.mSyzygy.coeffs);
}

tbb::task_arena &SchreyerFrame::scheduler()
{
  tbb::task_arena *a = mScheduler.load();
  if (a == nullptr)
    {
      // The host's thread waits for the workers it starts (collections are
      // held off only while they join); a worker of the schedule cannot
      // (the others it waits for may be busy with fills), and lets them
      // join while it goes on.
      a = &engine_shared_arena(mNumThreads, std::this_thread::get_id() == mCaller);
      mScheduler.store(a);
    }
  return *a;
}

// ---- building -------------------------------------------------------------

void SchreyerFrame::insertBasic(int lev, int *monom, int degree)
{
  auto &elems = elements(lev);
  // The syzygy's coefficients come with its fill (no array until then,
  // as for level 0): a frame of many elements costs no collector
  // allocation per element.
  elems.emplace_back(monom, degree);
  int *total = mMonomialSpace.allocate(monoid().max_monomial_size());
  int c = monoid().get_component(monom);
  const int *parentTotal = schreyerOrder(lev - 1).mTotalMonom[static_cast<size_t>(c)];
  monoid().mult(parentTotal, monom, total);
  total[1] = parentTotal[1];
  schreyerOrder(lev).mTotalMonom.push_back(total);
}

void SchreyerFrame::insertLevelZero(int *monom, int degree)
{
  elements(0).emplace_back(monom, degree);
  int *copy = mMonomialSpace.allocate(monoid().max_monomial_size());
  monoid().copy(monom, copy);
  schreyerOrder(0).mTotalMonom.push_back(copy);
}

bool SchreyerFrame::insertLevelOne(int *monom, int degree, ResPolynomial &syzygy)
{
  insertBasic(1, monom, degree);
  int n = static_cast<int>(elements(1).size());
  int c = monoid().get_component(monom);
  auto &parent = elements(0)[static_cast<size_t>(c)];
  if (parent.mBegin == -1) parent.mBegin = n - 1;
  parent.mEnd = n;
  if (!check_poly(mRing, syzygy, schreyerOrder(0)))
    {
      if (Xq_gbTrace > 0)
        {
          std::cout << "Error: expected terms of polynomial to be in order, in poly#" << n << ": ";
          display_poly(std::cout, mRing, syzygy);
          std::cout << std::endl;
        }
      return false;
    }
  std::swap(syzygy, elements(1).back().mSyzygy);
  return true;
}

void SchreyerFrame::endLevel()
{
  setSchreyerOrder(mCurrentLevel);
  mCurrentLevel++;
  if (mCurrentLevel == 2) mState = 1;
}

void SchreyerFrame::setSchreyerOrder(int lev)
{
  auto &elems = elements(lev);
  auto &order = schreyerOrder(lev);
  size_t n = elems.size();
  order.mTieBreaker.resize(n);
  if (lev == 0)
    {
      for (size_t i = 0; i < n; i++) order.mTieBreaker[i] = static_cast<int32_t>(i);
      return;
    }
  const auto &prev = schreyerOrder(lev - 1).mTieBreaker;
  std::vector<int64_t> keys(n);
  for (size_t i = 0; i < n; i++)
    keys[i] = static_cast<int64_t>(i) +
              static_cast<int64_t>(n) * prev[static_cast<size_t>(monoid().get_component(elems[i].mMonom))];
  std::stable_sort(keys.begin(), keys.end());
  for (size_t k = 0; k < n; k++)
    order.mTieBreaker[static_cast<size_t>(keys[k] % static_cast<int64_t>(n))] = static_cast<int32_t>(k);
}

bool SchreyerFrame::computeFrame()
{
  if (mState == 0) std::cout << "error: calling computeFrame too soon" << std::endl;
  if (mState != 1) return true;
  while (mCurrentLevel < static_cast<int>(mLevels.size()))
    {
      if (Xq_gbTrace > 0)
        std::cout << "maxsize = " << mLevels.size() << " and mCurrentLevel = " << mCurrentLevel
                  << std::endl;
      if (computeNextLevel() == 0) break;
    }
  finishFrame();
  return true;
}

void SchreyerFrame::finishFrame()
{
  mState = 2;
  mCurrentLevel = 2;
  getBounds(mLoSlantedDegree, mHiSlantedDegree, mMaxLength);
  setBettiDisplays();
  if (Xq_gbTrace > 0)
    {
      std::cout << "non-minimal betti: " << std::endl;
      mBettiNonminimal.output();
    }
}

// The normal curve of degree 11 (990 elements at level 3, its frame a
// millisecond, a tenth of its fills) gains; a frame as small as the 4x4
// minors' (613) has its fills on the calling thread alone.
std::atomic<size_t> SchreyerFrame::overlapFrameElements{800};

void SchreyerFrame::computeFrameWhileFilling(int top)
{
  if (mState != 1 || mNumThreads < 2)
    {
      computeFrame();
      return;
    }
  const int size = static_cast<int>(mLevels.size());
  // Levels 2 and 3 here; the size of level 3 decides.
  bool ended = false;
  while (!ended && mCurrentLevel < std::min(4, size))
    {
      if (Xq_gbTrace > 0) std::cout << "maxsize = " << size << " and mCurrentLevel = " << mCurrentLevel << std::endl;
      ended = computeNextLevel() == 0;
    }
  if (ended || mCurrentLevel >= size || elements(mCurrentLevel - 1).size() < overlapFrameElements.load())
    {
      if (ended)
        finishFrame();
      else
        computeFrame();
      return;
    }
  // The higher levels on a worker: levels below mBuilt are complete and
  // no longer written but for their elements' ranges in the next level,
  // which the fills of a level do not read (they read the ranges of the
  // level two below).  This thread fills each level once it is built,
  // slanted degree by slanted degree (a fill needs the level below filled
  // at the lower degrees only), until the frame is done; what is left then
  // goes the usual way, the pairs filled here marked filled.  A worker that
  // has not taken the build when this thread has nothing to fill (none may
  // come, the host may allow no worker) leaves it to this thread: the task
  // touches the frame only if it takes the build first.
  struct Build
  {
    std::atomic<bool> mTaken{false};
    std::atomic<int> mBuilt{0};
    std::atomic<bool> mDone{false};
    std::exception_ptr mFailure;
  };
  auto B = std::make_shared<Build>();
  B->mBuilt = mCurrentLevel;
  auto build = [this, size](Build &b) {
    try
      {
        while (mCurrentLevel < size)
          {
            if (Xq_gbTrace > 0) std::cout << "maxsize = " << size << " and mCurrentLevel = " << mCurrentLevel << std::endl;
            const int t = computeNextLevel();
            b.mBuilt.store(mCurrentLevel, std::memory_order_release);
            if (t == 0) break;
          }
      }
    catch (...)
      {
        b.mFailure = std::current_exception();
      }
    b.mDone.store(true, std::memory_order_release);
  };
  engine_shared_arena(2).enqueue([B, build] {
    if (!B->mTaken.exchange(true)) build(*B);
  });
  std::vector<std::pair<int, int>> filled;  // (slanted degree, level)
  std::exception_ptr fillFailure;
  try
    {
      int next = 2;
      std::vector<int> degrees;
      bool stopped = false;
      while (!B->mDone.load(std::memory_order_acquire))
        {
          const int upto = B->mBuilt.load(std::memory_order_acquire);
          if (next >= upto || stopped)
            {
              if (!B->mTaken.exchange(true))
                build(*B);
              else
                std::this_thread::yield();
              continue;
            }
          degrees.clear();
          for (const auto &e : elements(next)) degrees.push_back(e.mDegree - next);
          std::sort(degrees.begin(), degrees.end());
          degrees.erase(std::unique(degrees.begin(), degrees.end()), degrees.end());
          for (int d : degrees)
            {
              if (d > top) break;
              if (system_interrupted())
                {
                  stopped = true;
                  break;
                }
              fillNow(d, next);
              filled.emplace_back(d, next);
            }
          next++;
        }
    }
  catch (...)
    {
      fillFailure = std::current_exception();
    }
  // The build reads this frame until it is done (taken by the worker, or
  // taken here now).
  if (!B->mTaken.exchange(true)) build(*B);
  while (!B->mDone.load(std::memory_order_acquire)) std::this_thread::yield();
  if (B->mFailure) std::rethrow_exception(B->mFailure);
  if (fillFailure) std::rethrow_exception(fillFailure);
  finishFrame();
  for (const auto &dl : filled) setStatus(dl.first, dl.second, 2);
}

// The new elements over one element of the level being extended: the
// minimal generators of its ideal quotient, as varpowers one after the
// other, with their degrees, in the order they are inserted.
struct SchreyerFrame::QuotientGenerators
{
  res_vector<int> mVarpowers;
  res_vector<int> mDegrees;
  // Scratch of the computation: the candidates' varpowers and records.
  res_vector<int> mSpace;
  res_vector<size_t> mOffsets;  // of each candidate's varpower in mSpace
  res_vector<SchreyerFrameTypes::PreElement> mCandidates;
  res_vector<SchreyerFrameTypes::PreElement *> mList;
  res_vector<int> mExponents;  // of the candidate being tested, else zero
  res_vector<std::pair<size_t, uint64_t>> mSurvivors;  // offset in mVarpowers, variables
};

int SchreyerFrame::computeNextLevel()
{
  int L = mCurrentLevel;
  if (L == 1 || L >= static_cast<int>(mLevels.size())) return 0;
  // One scratch for all quotients of the level: no allocation per element.
  QuotientGenerators G;
  reserveLevel(L);
  int t = 0;
  for (auto &e : elements(L - 2))
    for (int i = e.mBegin; i < e.mEnd; i++)
      {
        elements(L - 1)[static_cast<size_t>(i)].mBegin = t;
        idealQuotientGenerators(L - 1, e.mBegin, i, G);
        t += insertQuotientGenerators(i, G);
        elements(L - 1)[static_cast<size_t>(i)].mEnd = t;
      }
  setSchreyerOrder(L);
  mCurrentLevel++;
  return t;
}

void SchreyerFrame::reserveLevel(int L)
{
  // Element i of level L-1 gets at most one new element per earlier sibling
  // (and per skew variable).  Room for that many, but at most a few times
  // the level below (twice, past 64 MB of room): the elements' pages are
  // touched only as they are made, and the array does not move as it grows
  // (which would touch new pages for all of it).
  const size_t skew = mRing.skewInfo() != nullptr ? static_cast<size_t>(monoid().n_vars()) : 0;
  size_t bound = 0;
  for (const auto &e : elements(L - 2))
    if (e.mEnd > e.mBegin)
      {
        const size_t k = static_cast<size_t>(e.mEnd - e.mBegin);
        bound += k * (k - 1) / 2 + k * skew;
      }
  const size_t prev = elements(L - 1).size();
  constexpr size_t kRoomElements = (size_t{64} << 20) / sizeof(SchreyerFrameTypes::FrameElement);
  bound = std::min({bound, 8 * prev + 64, std::max(2 * prev, kRoomElements)});
  elements(L).reserve(bound);
  schreyerOrder(L).mTotalMonom.reserve(bound);
}

SchreyerFrameTypes::PreElement *SchreyerFrame::createQuotientElement(const int *m1, const int *m)
{
  if (mPreElementBlocks.empty() || mPreElementsUsed == kPreElementBlock)
    {
      mPreElementBlocks.emplace_back(new SchreyerFrameTypes::PreElement[kPreElementBlock]);
      mPreElementsUsed = 0;
    }
  auto *p = &mPreElementBlocks.back()[static_cast<size_t>(mPreElementsUsed++)];
  p->mVarpower = mVarpowerSpace.reserve(mMaxVPSize);
  monoid().quotient_as_vp(m1, m, p->mVarpower, p->mDegree);
  mVarpowerSpace.intern(2 * p->mVarpower[0] + 1);
  return p;
}

void SchreyerFrame::idealQuotientGenerators(int lev, int begin, int elem, QuotientGenerators &G) const
{
  const auto &elems = elements(lev);
  const int *m = elems[static_cast<size_t>(elem)].mMonom;
  G.mVarpowers.clear();
  G.mDegrees.clear();
  G.mOffsets.clear();
  G.mCandidates.clear();
  // Candidates: the skew variables of m (x_v * m = 0 when x_v^2 = 0), then
  // the quotients by the earlier siblings.  Their varpowers are written
  // first and pointed to once the space no longer moves.  The space keeps
  // its size from element to element: `used` of it are this element's.
  res_vector<int> &space = G.mSpace;
  size_t used = 0;
  auto room = [&](size_t n) {
    if (space.size() < used + n) space.resize(std::max(used + n, 2 * space.size()));
  };
  if (const SkewMultiplication *skew = mRing.skewInfo())
    {
      std::vector<int> exps(static_cast<size_t>(monoid().n_vars()));
      monoid().to_expvector(m, exps.data());
      for (int v = 0; v < monoid().n_vars(); v++)
        {
          if (exps[static_cast<size_t>(v)] == 0 || !skew->is_skew_var(v)) continue;
          G.mOffsets.push_back(used);
          G.mCandidates.push_back({nullptr, mRing.originalMonoid().primary_degree_of_var(v)});
          room(3);
          space[used] = 1;
          space[used + 1] = v;
          space[used + 2] = 1;
          used += 3;
        }
    }
  for (int i = begin; i < elem; i++)
    {
      room(static_cast<size_t>(mMaxVPSize));
      int degree;
      monoid().quotient_as_vp(elems[static_cast<size_t>(i)].mMonom, m, space.data() + used, degree);
      G.mOffsets.push_back(used);
      G.mCandidates.push_back({nullptr, degree});
      used += static_cast<size_t>(2 * space[used] + 1);
    }
  // One candidate (the usual case in sparse frames) is its own minimal
  // generator, none has none: no sort, no divisibility test.
  if (G.mCandidates.size() <= 1)
    {
      if (G.mCandidates.empty()) return;
      const int *vp = space.data() + G.mOffsets[0];
      G.mVarpowers.assign(vp, vp + 2 * vp[0] + 1);
      G.mDegrees.push_back(G.mCandidates[0].mDegree);
      return;
    }
  G.mList.clear();
  for (size_t k = 0; k < G.mCandidates.size(); k++)
    {
      G.mCandidates[k].mVarpower = space.data() + G.mOffsets[k];
      G.mList.push_back(&G.mCandidates[k]);
    }
  // Stable by degree and varpower: the records lie in input order, so ties
  // go by address (std::stable_sort would take a buffer per element).
  std::sort(G.mList.begin(), G.mList.end(), [](const auto *a, const auto *b) {
    PreElementSorter less;
    if (less(a, b)) return true;
    if (less(b, a)) return false;
    return a < b;
  });
  // A candidate survives when no survivor before it divides it.  The
  // survivors are mostly few (variables), and tried one by one after a test
  // of their variables (mod 64) against the candidate's; past
  // kDirectSurvivors they go into a divisor lookup table.
  constexpr size_t kDirectSurvivors = 48;
  std::unique_ptr<ResF4MonomialLookupTableT<int>> table;
  G.mExponents.assign(static_cast<size_t>(monoid().n_vars()), 0);
  G.mSurvivors.clear();
  for (auto *p : G.mList)
    {
      const int *vp = p->mVarpower;
      bool divided = false;
      uint64_t support = 0;
      if (table != nullptr)
        {
          int found;
          divided = table->find_one_divisor_vp(0, vp, found);
        }
      else
        {
          for (int j = 0; j < vp[0]; j++)
            {
              G.mExponents[static_cast<size_t>(vp[1 + 2 * j])] = vp[2 + 2 * j];
              support |= uint64_t{1} << (vp[1 + 2 * j] & 63);
            }
          for (const auto &a : G.mSurvivors)
            {
              if ((a.second & ~support) != 0) continue;
              const int *avp = G.mVarpowers.data() + a.first;
              int j = 0;
              while (j < avp[0] && G.mExponents[static_cast<size_t>(avp[1 + 2 * j])] >= avp[2 + 2 * j]) j++;
              if (j == avp[0])
                {
                  divided = true;
                  break;
                }
            }
          for (int j = 0; j < vp[0]; j++) G.mExponents[static_cast<size_t>(vp[1 + 2 * j])] = 0;
        }
      if (divided) continue;
      G.mSurvivors.emplace_back(G.mVarpowers.size(), support);
      G.mVarpowers.insert(G.mVarpowers.end(), vp, vp + 2 * vp[0] + 1);
      G.mDegrees.push_back(p->mDegree);
      if (table != nullptr)
        table->insert_minimal_vp(0, vp, 0);
      else if (G.mSurvivors.size() > kDirectSurvivors)
        {
          table = std::make_unique<ResF4MonomialLookupTableT<int>>(monoid().n_vars());
          for (const auto &a : G.mSurvivors) table->insert_minimal_vp(0, G.mVarpowers.data() + a.first, 0);
        }
    }
}

int SchreyerFrame::insertQuotientGenerators(int elem, const QuotientGenerators &G)
{
  int parentDegree = elements(mCurrentLevel - 1)[static_cast<size_t>(elem)].mDegree;
  const int *vp = G.mVarpowers.data();
  for (int degree : G.mDegrees)
    {
      int *monom = mMonomialSpace.allocate(monoid().max_monomial_size());
      monoid().from_varpower_monomial(vp, elem, monom);
      insertBasic(mCurrentLevel, monom, degree + parentDegree);
      vp += 2 * vp[0] + 1;
    }
  return static_cast<int>(G.mDegrees.size());
}

int SchreyerFrame::computeIdealQuotient(int lev, int begin, int elem)
{
  QuotientGenerators G;
  idealQuotientGenerators(lev, begin, elem, G);
  return insertQuotientGenerators(elem, G);
}

void SchreyerFrame::getBounds(int &lo, int &hi, int &length) const
{
  if (mLevels.empty() || elements(0).empty())
    {
      lo = 0;
      hi = -1;
      length = 0;
      return;
    }
  lo = hi = elements(0)[0].mDegree;
  length = 0;
  for (int l = 0; l < static_cast<int>(mLevels.size()) && !elements(l).empty(); l++)
    {
      length = l;
      for (const auto &e : elements(l))
        {
          lo = std::min(lo, e.mDegree - l);
          hi = std::max(hi, e.mDegree - l);
        }
    }
}

void SchreyerFrame::setBettiDisplays()
{
  int lo, hi, len;
  getBounds(lo, hi, len);
  int nlev = static_cast<int>(mLevels.size());
  mBettiNonminimal = BettiDisplay(lo, hi, len);
  mBettiMinimal = BettiDisplay(lo, hi, len);
  mComputationStatus = BettiDisplay(lo, hi, nlev - 1);
  if (hi < lo) return;
  for (int l = 0; l <= len; l++)
    for (const auto &e : elements(l))
      {
        mBettiNonminimal.entry(e.mDegree - l, l)++;
        mBettiMinimal.entry(e.mDegree - l, l)++;
      }
  for (int d = lo; d <= hi; d++)
    {
      mComputationStatus.entry(d, 0) = mBettiNonminimal.entry(d, 0) != 0 ? 3 : 0;
      if (len > 0) mComputationStatus.entry(d, 1) = mBettiNonminimal.entry(d, 1) != 0 ? 2 : 0;
      for (int l = 2; l < nlev; l++)
        mComputationStatus.entry(d, l) = (l <= len && mBettiNonminimal.entry(d, l) != 0) ? 1 : 0;
    }
}

int SchreyerFrame::status(int d, int l) { return mComputationStatus.entry(d, l); }
void SchreyerFrame::setStatus(int d, int l, int v) { mComputationStatus.entry(d, l) = v; }

// ---- filling --------------------------------------------------------------

// One F4Res for the fills on this thread: its buffers, tables and pools
// serve matrix after matrix.  A fill that fails leaves it half made: the
// next one starts afresh.
void SchreyerFrame::fillNow(int d, int l)
{
  if (!mSerialFill) mSerialFill = std::make_unique<F4Res>(*this);
  try
    {
      mSerialFill->construct(l, d + l);
    }
  catch (...)
    {
      mSerialFill.reset();
      throw;
    }
}

void SchreyerFrame::fillinSyzygies(int d, int l)
{
  if (status(d, l) != 1) return;
  fillNow(d, l);
  setStatus(d, l, 2);
}

bool SchreyerFrame::pollInterrupt()
{
  if (std::this_thread::get_id() == mCaller && system_interrupted()) mInterruptSeen = true;
  return mInterruptSeen.load();
}

int SchreyerFrame::graphThreads(int top, int nLevels)
{
  if (!mParallelizeByDegree || mNumThreads < 2) return 1;
  FillEstimate E = estimateFills(*this, top, nLevels);
  int n = scheduleByDegreeThreads(E, mNumThreads);
  if (Xq_gbTrace > 0)
    std::cout << "fills: " << E.mWork << " products estimated, longest chain " << E.mLongestPath << ", "
              << E.mDegrees << " slanted degrees: " << n << " thread(s) by degree" << std::endl;
  return n;
}

void SchreyerFrame::runGraph(int nLevels, int nSlantedDegrees, bool withMinimalBetti, int width)
{
  mCaller = std::this_thread::get_id();
  mInterruptSeen = system_interrupted();
  // At most one fill per slanted degree is ready at a time, and the
  // estimate may give fewer threads still: an arena of that many slots
  // keeps the other workers asleep (a fill's own parallel steps run in the
  // frame's full arena).
  const int top = mLoSlantedDegree + nSlantedDegrees - 1;
  // Fills with many rows may load in parallel: the frame's full arena is
  // then started here, by this thread, rather than by such a fill.
  if (width < mNumThreads && mayLoadInParallel(top, nLevels)) scheduler();
  tbb::task_arena &arena = width >= mNumThreads ? scheduler() : engine_shared_arena(width, true);
  arena.execute([&] {
    mDependencyGraph->clear();
    makeDependencyGraph(*mDependencyGraph, nLevels, nSlantedDegrees, withMinimalBetti);
    if (mDependencyGraph->numVertices() == 0) return;
    mDependencyGraph->startComputation();
    mDependencyGraph->waitForAll();
  });
}

void SchreyerFrame::showTimers() const
{
  std::cout << "total time for make matrix: " << mTimeMakeMatrix.value() << std::endl
            << "total time for sort matrix: " << mTimeSortMatrix.value() << std::endl
            << "total time for reorder matrix: " << mTimeReorderMatrix.value() << std::endl
            << "total time for gauss matrix: " << mTimeGaussMatrix.value() << std::endl
            << "total time for clear matrix: " << mTimeClearMatrix.value() << std::endl
            << "total time for reset hash table: " << mTimeResetHashTable.value() << std::endl
            << "total time for computing ranks: " << mTimeComputeRanks.value() << std::endl
            << "total time for computing sparse ranks: " << mTimeComputeSparseRanks.value()
            << std::endl;
}

SchreyerFrame::FillResult SchreyerFrame::start_computation(const StopConditions &stop)
{
  mCaller = std::this_thread::get_id();
  // No worker is started here but for a large frame's build beside the
  // fills: the first parallel step (the schedule by degree, or a matrix
  // large enough to load in parallel) starts as many as it uses.  A small
  // frame with neither (one chain of small matrices) runs on the calling
  // thread alone, paying no thread start.
  const bool bounded = stop.use_degree_bound && stop.degree_bounds != nullptr && stop.degree_bounds->len > 0;
  if (mState == 1)
    computeFrameWhileFilling(bounded ? stop.degree_bounds->array[0] : std::numeric_limits<int>::max());
  else
    computeFrame();
  if (Xq_gbTrace > 0)
    {
      std::cout << "computation status after computing frame: " << std::endl;
      mComputationStatus.output();
    }
  int top = mHiSlantedDegree;
  bool limited = false;
  if (stop.use_degree_bound && stop.degree_bounds != nullptr && stop.degree_bounds->len > 0 &&
      stop.degree_bounds->array[0] < top)
    {
      top = stop.degree_bounds->array[0];
      limited = true;
    }
  FillResult result = limited ? FillDegreeLimit : FillDone;
  // The schedule by degree overlaps the fills of different slanted degrees;
  // with one slanted degree to fill (a chain of levels, each needing the
  // one below) it has nothing to overlap, and its idle workers only take
  // time from the fills' own parallel steps.  Small fills, or a longest
  // chain that is most of the work, do not pay for it either.
  if (int width = graphThreads(top, mMaxLength + 1); width > 1)
    {
      runGraph(mMaxLength + 1, top - mLoSlantedDegree + 1, false, width);
      // Pairs a graph node left unfilled on an interrupt keep status 1.
      if (mInterruptSeen.load()) result = FillInterrupted;
    }
  else
    {
      int L = std::min(static_cast<int>(mLevels.size()) - 1, mMaxLength);
      for (int d = mLoSlantedDegree; d <= top && result != FillInterrupted; d++)
        for (int l = 2; l <= L; l++)
          {
            if (system_interrupted())
              {
                result = FillInterrupted;
                break;
              }
            fillinSyzygies(d, l);
          }
    }
  // The fills' buffers (the serial one and the schedule's pool) go back
  // before the ranks, which reuse the memory.
  if (result == FillDone)
    {
      mSerialFill.reset();
      mDependencyGraph->clear();
    }
  if (Xq_gbTrace > 0)
    {
      showMemoryUsage();
      showTimers();
    }
  return result;
}

bool SchreyerFrame::mayLoadInParallel(int top, int maxLevel)
{
  if (mNumThreads < F4Res::parallelLoadThreads.load()) return false;
  // Rows alone decide at parallelLoadRows, but fewer rows with long
  // syzygies may have products enough.
  const size_t rows = std::max<size_t>(F4Res::parallelLoadRows.load() / 8, 1);
  int L = std::min(static_cast<int>(mLevels.size()) - 1, maxLevel);
  for (int d = mLoSlantedDegree; d <= top; d++)
    for (int l = 2; l <= L; l++)
      if (status(d, l) == 1 && static_cast<size_t>(mBettiNonminimal.entry(d, l)) >= rows) return true;
  return false;
}

void SchreyerFrame::computeRank(int d, int l)
{
  int s = status(d, l);
  if (s == 0 || s == 3) return;
  if (s == 1) fillinSyzygies(d, l);
  int r = rank(d, l);
  if (r > 0)
    {
      mBettiMinimal.entry(d, l) -= r;
      if (d + 1 <= mHiSlantedDegree && l >= 1) mBettiMinimal.entry(d + 1, l - 1) -= r;
    }
  setStatus(d, l, 3);
}

BettiDisplay SchreyerFrame::minimalBettiNumbers(bool useTop, int topIn, int lengthLimit)
{
  mCaller = std::this_thread::get_id();
  computeFrame();
  int top = mHiSlantedDegree;
  if (useTop) top = std::max(std::min(mHiSlantedDegree, topIn), mLoSlantedDegree);
  int nlev = static_cast<int>(mLevels.size());
  if (lengthLimit >= nlev - 1)
    {
      std::cout << "WARNING: cannot extend resolution length" << std::endl;
      lengthLimit = nlev - 2;
    }
  if (mHiSlantedDegree >= mLoSlantedDegree)
    {
      // The graph fills what is left; after a whole fill there is nothing
      // (and waking the workers would only slow the ranks down).
      if (int width = graphThreads(top, lengthLimit + 1); width > 1)
        runGraph(lengthLimit + 1, top - mLoSlantedDegree + 1, true, width);
      for (int d = mLoSlantedDegree; d < top; d++)
        for (int l = 1; l <= lengthLimit + 1; l++) computeRank(d, l);
      for (int l = 1; l <= lengthLimit; l++) computeRank(top, l);
    }
  if (Xq_gbTrace > 0)
    {
      std::cout << "displaying stats" << std::endl;
      showMemoryUsage();
      monoid().show();
      std::cout << "total setPoly: " << ResPolynomialConstructor::ncalls.load() << std::endl
                << "total setPolyFromArray: " << ResPolynomialConstructor::ncalls_fromarray.load()
                << std::endl
                << "total ~ResPolynomial: " << ResPolynomial::npoly_destructor.load() << std::endl;
      showTimers();
    }
  BettiDisplay B(mBettiMinimal);
  B.resize(mLoSlantedDegree, top, std::max(lengthLimit, 0));
  return B;
}

Xq_arrayint SchreyerFrame::getBetti(int type)
{
  switch (type)
    {
      case 0:
      case 1:
        return getBettiFrame();
      case 4:
        {
          mCaller = std::this_thread::get_id();
          computeFrame();
          auto t0 = std::chrono::steady_clock::now();
          for (int d = mLoSlantedDegree; d <= mHiSlantedDegree; d++)
            for (int l = 1; l <= mMaxLength; l++) computeRank(d, l);
          mTimeComputeRanks.add(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
          return mBettiMinimal.getBetti();
        }
      case 5:
        computeFrame();
        return mComputationStatus.getBetti();
      default:
        ERROR("betti display not implemented yet");
        return nullptr;
    }
}

Xq_arrayint SchreyerFrame::getBettiFrame() const
{
  int lo, hi, len;
  getBounds(lo, hi, len);
  BettiDisplay B(lo, hi, len);
  if (hi >= lo)
    for (int l = 0; l <= len; l++)
      for (const auto &e : elements(l)) B.entry(e.mDegree - l, l)++;
  return B.getBetti();
}

void SchreyerFrame::computeSyzygies(int top, int maxLevel)
{
  int L = std::min(static_cast<int>(mLevels.size()) - 1, maxLevel);
  for (int d = mLoSlantedDegree; d <= top; d++)
    for (int l = 2; l <= L; l++) fillinSyzygies(d, l);
}

void SchreyerFrame::computeRanks(int top, int maxLevel)
{
  int L = maxLevel < static_cast<int>(mLevels.size()) - 1 ? maxLevel - 1 : mMaxLength;
  for (int d = mLoSlantedDegree; d <= top; d++)
    for (int l = 1; l <= L; l++) computeRank(d, l);
}

// ---- diagnostics ----------------------------------------------------------

bool SchreyerFrame::debugCheckOrder(int lev) const
{
  if (lev == 0) return true;
  bool ok = true;
  const auto &elems = elements(lev);
  for (size_t i = 0; i < elems.size(); i++)
    if (!check_poly(mRing, elems[i].mSyzygy, level(lev - 1).mSchreyerOrder))
      {
        std::cout << "Error: terms of polynomial at level " << lev << " location " << i
                  << " not in order" << std::endl
                  << "  poly = ";
        display_poly(std::cout, mRing, elems[i].mSyzygy);
        std::cout << std::endl;
        ok = false;
      }
  return ok;
}

bool SchreyerFrame::debugCheckOrderAll() const
{
  std::cout << "checking that all input and constructed polynomials are in order...";
  bool ok = true;
  for (int l = 1; l < static_cast<int>(mLevels.size()) - 1; l++) ok = debugCheckOrder(l) && ok;
  if (!ok) return false;
  std::cout << "ok" << std::endl;
  return true;
}

void SchreyerFrame::show(int flag) const
{
  std::cout << "#levels=" << mLevels.size() << " currentLevel=" << mCurrentLevel << std::endl;
  for (size_t i = 0; i < mLevels.size(); i++)
    {
      const auto &elems = mLevels[i].mElements;
      if (elems.empty()) continue;
      std::cout << "--- level " << i << " ------" << std::endl;
      for (size_t n = 0; n < elems.size(); n++)
        {
          const auto &e = elems[n];
          std::cout << "    " << n << " " << e.mDegree << " (" << e.mBegin << "," << e.mEnd << ") ";
          if (e.mSyzygy.coeffs.isNull()) std::cout << "coeffs=null ";
          std::cout << "(size:" << e.mSyzygy.len << ") [" << std::flush;
          monoid().showAlpha(mLevels[i].mSchreyerOrder.mTotalMonom[n]);
          std::fflush(stdout);
          std::cout << "  " << mLevels[i].mSchreyerOrder.mTieBreaker[n] << "] " << std::flush;
          if (flag != 0 && e.mSyzygy.len > 0)
            display_poly(std::cout, mRing, e.mSyzygy);
          else
            monoid().showAlpha(e.mMonom);
          std::fflush(stdout);
          std::cout << std::endl;
        }
    }
  showMemoryUsage();
}

void SchreyerFrame::showMemoryUsage() const
{
  std::cout << "level     #elems  #monoms      bytes     used     alloc" << std::endl;
  long totalElems = 0, totalMonoms = 0, totalUsed = 0, totalAlloc = 0, totalPolyUsed = 0,
       totalPolyAlloc = 0;
  for (size_t i = 0; i < mLevels.size(); i++)
    {
      const auto &elems = mLevels[i].mElements;
      if (elems.empty()) continue;
      long nterms = 0, used = 0, alloc = 0;
      for (const auto &e : elems) mRing.memUsage(e.mSyzygy, nterms, used, alloc);
      long bytesElems = static_cast<long>(elems.size() * sizeof(elems[0]));
      long allocElems = static_cast<long>(elems.capacity() * sizeof(elems[0]));
      std::cout << std::setw(6) << i << " " << std::setw(8) << elems.size() << " " << std::setw(6)
                << nterms << " " << std::setw(11) << bytesElems << " " << std::setw(10) << used
                << " " << std::setw(10) << alloc << std::endl;
      totalElems += static_cast<long>(elems.size());
      totalMonoms += nterms;
      totalUsed += bytesElems;
      totalAlloc += allocElems;
      totalPolyUsed += used;
      totalPolyAlloc += alloc;
    }
  std::cout << "   all" << " " << std::setw(8) << totalElems << " " << std::setw(6) << totalMonoms
            << " " << std::setw(11) << totalUsed << " " << std::setw(10) << totalPolyUsed << " "
            << std::setw(10) << totalPolyAlloc << std::endl;
  long monomBytes = monoid().max_monomial_size() * totalElems * 8;
  std::cout << "monomials     " << std::setw(6) << monomBytes << " " << std::setw(11)
            << mMonomialSpace.memoryUsage() << std::endl;
  std::cout << "syzygy space  " << std::setw(6) << mSyzygySpace.numBlocks() << " " << std::setw(11)
            << mSyzygySpace.memoryUsage() << std::endl;
  std::cout << "total mem     " << std::setw(6) << totalUsed + monomBytes + totalPolyUsed << " "
            << std::setw(11) << totalAlloc + mMonomialSpace.memoryUsage() + totalPolyAlloc
            << std::endl;
}

long SchreyerFrame::memoryUsage() const
{
  long result = mMonomialSpace.memoryUsage() + mSyzygySpace.memoryUsage();
  for (const auto &L : mLevels)
    result += static_cast<long>(L.mElements.capacity() * sizeof(L.mElements[0]));
  return result;
}
