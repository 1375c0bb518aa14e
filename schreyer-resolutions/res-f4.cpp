#include "interface/xq-types.hpp"
#include "schreyer-resolutions/res-f4.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <type_traits>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "f4/ConcreteVectorArithmetic.hpp"
#include "interface/aring.hpp"
#include "platform/rings/skew.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-monomial-sorter.hpp"

namespace {
double secondsSince(std::chrono::steady_clock::time_point t0)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr size_t kChunkElements = size_t{1} << 16;
}  // namespace

// ---- chunk pools ------------------------------------------------------------

template <typename T>
void ResChunkPool<T>::newChunk(size_t n)
{
  // A kept chunk after the current one, when it is large enough.
  size_t next = mCurrent < mChunks.size() ? mCurrent + 1 : mChunks.size();
  if (next < mChunks.size() && mSizes[next] >= n)
    {
      mCurrent = next;
      mNext = mChunks[next];
      mEnd = mNext + mSizes[next];
      return;
    }
  size_t size = std::max(n, kChunkElements);
  auto *c = static_cast<T *>(std::malloc(size * sizeof(T)));
  if (c == nullptr) throw std::bad_alloc();
  mChunks.insert(mChunks.begin() + static_cast<long>(next), c);
  mSizes.insert(mSizes.begin() + static_cast<long>(next), size);
  mCurrent = next;
  mBytes += size * sizeof(T);
  mNext = c;
  mEnd = c + size;
}

template <typename T>
void ResChunkPool<T>::clear()
{
  for (T *c : mChunks) std::free(c);
  mChunks.clear();
  mSizes.clear();
  mCurrent = 0;
  mNext = mEnd = nullptr;
  mBytes = 0;
}

template <typename T>
void ResChunkPool<T>::rewind()
{
  mCurrent = mChunks.size();
  mNext = mEnd = nullptr;
  if (!mChunks.empty())
    {
      mCurrent = 0;
      mNext = mChunks[0];
      mEnd = mNext + mSizes[0];
    }
}

template class ResChunkPool<int>;
template class ResChunkPool<uint32_t>;

// ---- residues of prime fields -------------------------------------------------

// The element vectors the residues are read from and written to.
static_assert(std::is_same_v<ConcreteVectorArithmetic<CoefficientRingZZp>::Vector, std::vector<int>>);
static_assert(std::is_same_v<ConcreteVectorArithmetic<Xq::ARingZZp>::Vector, std::vector<int>>);
static_assert(std::is_same_v<ConcreteVectorArithmetic<Xq::ARingZZpFlint>::ElementType, unsigned long>);
static_assert(std::is_same_v<ConcreteVectorArithmetic<Xq::ARingZZpFFPACK>::ElementType, double>);

ResResidueField::ResResidueField(const VectorArithmetic &V)
{
  const Ring *R = V.ring();
  if (R == nullptr) return;
  switch (V.kind())
    {
      case 8:  // the classic ZZ/p: codes are exponents of a primitive root
        if (const Z_mod *Z = R->cast_to_Z_mod())
          {
            mKind = Tables;
            mP = static_cast<uint32_t>(Z->characteristic());
            mExp = Z->exp_table();
            mLog = Z->log_table();
          }
        break;
      case 5:
        if (auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZp> *>(R))
          {
            mKind = Tables;
            mP = static_cast<uint32_t>(A->ring().characteristic());
            mExp = A->ring().exp_table();
            mLog = A->ring().log_table();
          }
        break;
      case 0:
        if (auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZpFlint> *>(R))
          if (A->ring().characteristic() < (1ul << 32))
            {
              mKind = Flint;
              mP = static_cast<uint32_t>(A->ring().characteristic());
            }
        break;
      case 4:
        if (auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZpFFPACK> *>(R))
          {
            mKind = Ffpack;
            mP = static_cast<uint32_t>(A->ring().characteristic());
          }
        break;
      default:
        break;
    }
}

const void *ResResidueField::data(const ElementArray &a) const
{
  switch (mKind)
    {
      case Tables:
        return static_cast<const std::vector<int> *>(a.getValue())->data();
      case Flint:
        return ConcreteVectorArithmetic<Xq::ARingZZpFlint>::vec(a).data();
      case Ffpack:
        return ConcreteVectorArithmetic<Xq::ARingZZpFFPACK>::vec(a).data();
      default:
        return nullptr;
    }
}

ElementArray ResResidueField::make(const VectorArithmetic &V, const uint32_t *r, size_t n) const
{
  // An empty array filled in one pass (the entries are plain numbers: no
  // zeros to make first).
  ElementArray a = V.allocateElementArray();
  switch (mKind)
    {
      case Tables:
        {
          auto &v = *static_cast<std::vector<int> *>(a.getValue());
          v.resize(n);
          int *d = v.data();
          for (size_t i = 0; i < n; i++) d[i] = mLog[r[i]];
          break;
        }
      case Flint:
        ConcreteVectorArithmetic<Xq::ARingZZpFlint>::vec(a).assign(r, r + n);
        break;
      case Ffpack:
        ConcreteVectorArithmetic<Xq::ARingZZpFFPACK>::vec(a).assign(r, r + n);
        break;
      default:
        break;
    }
  return a;
}

// ---- the matrix -----------------------------------------------------------------

F4Res::F4Res(SchreyerFrame &frame)
    : mFrame(frame),
      mRing(frame.ring()),
      mField(frame.ring().vectorArithmetic()),
      mSlots(frame.monoid().max_monomial_size()),
      mHashTableConfig(frame.monoid()),
      mColumnTable(mHashTableConfig, 10)
{
}

F4Res::~F4Res() { clearMatrix(); }

void F4Res::resetMatrix(int level, int degree)
{
  mLevel = level;
  mDegree = degree;
  mReducersLoaded = 0;
}

void F4Res::construct(int level, int degree)
{
  resetMatrix(level, degree);
  if (Xq_gbTrace > 1) std::cout << "construct (" << level << "," << degree - level << ")" << std::endl;
  auto t0 = std::chrono::steady_clock::now();
  makeMatrix();
  double t = secondsSince(t0);
  mFrame.mTimeMakeMatrix.add(t);
  if (Xq_gbTrace > 1)
    std::cout << "  make (" << level << "," << degree - level << "): " << t << " sec, "
              << mSyzygyRows.size() << " x " << mColumnMonomials.size() << ", " << mProducts << " products"
              << std::endl;
  t0 = std::chrono::steady_clock::now();
  gaussReduce();
  t = secondsSince(t0);
  mFrame.mTimeGaussMatrix.add(t);
  if (Xq_gbTrace > 1)
    std::cout << "  gauss (" << level << "," << degree - level << "): " << t << " sec" << std::endl;
  t0 = std::chrono::steady_clock::now();
  clearMatrix();
  mFrame.mTimeClearMatrix.add(secondsSince(t0));
}

// Rows of a matrix with at least this many S-pair rows are loaded in
// parallel when the frame has more than one thread; smaller matrices are
// done before the threads would have met at the first barriers of the
// rounds (on a loaded machine a barrier waits for descheduled threads).
std::atomic<size_t> F4Res::parallelLoadRows{8000};
// Fewer threads do not pay for a parallel load's merges and sort (its
// columns lie in the other threads' caches): the 4x5 minors' matrices of
// 40000 to 150000 products build slower on two threads than on one, about
// as fast on four, faster from eight.
std::atomic<int> F4Res::parallelLoadThreads{8};
// Few rows with long syzygies are as much work: the S-pair rows' products
// (a fifth to a tenth of all the matrix's products, each some 50 ns on one
// thread) decide too.
constexpr size_t kParallelLoadProducts = 30000;
// Column numbers a loading thread takes at a time.
constexpr int kColumnBlock = 64;
// A round of a parallel load that made this many columns puts them in
// place on the threads.
constexpr size_t kParallelMergeColumns = 16384;

void F4Res::makeMatrix()
{
  auto &elems = mFrame.elements(mLevel);
  for (const auto &K : mFrame.elements(mLevel - 2)) mComponentRanges.emplace_back(K.mBegin, K.mEnd);
  {
    const auto &prev = mFrame.elements(mLevel - 1);
    const size_t slots = static_cast<size_t>(mSlots);
    mSupports.resize(prev.size());
    mPrevDegrees.resize(prev.size());
    mDivisorMonomials.resize(prev.size() * slots);
    mTermBound = 0;
    for (size_t i = 0; i < prev.size(); i++)
      {
        mSupports[i] = support(prev[i].mMonom);
        mPrevDegrees[i] = prev[i].mDegree;
        std::memcpy(mDivisorMonomials.data() + i * slots, prev[i].mMonom, slots * sizeof(int));
        if (prev[i].mDegree < mDegree) mTermBound += static_cast<size_t>(prev[i].mSyzygy.len);
      }
    // Per range, the variables of its elements when each has exactly one
    // (then a product whose variables miss them all has no divisor), else
    // all bits.
    mRangeVariables.resize(mComponentRanges.size());
    for (size_t k = 0; k < mComponentRanges.size(); k++)
      {
        uint64_t any = 0;
        bool single = true;
        for (int i = mComponentRanges[k].first; i < mComponentRanges[k].second; i++)
          {
            const uint64_t v = mSupports[static_cast<size_t>(i)];
            single &= v != 0 && (v & (v - 1)) == 0;
            any |= v;
          }
        mRangeVariables[k] = single ? any : ~uint64_t{0};
      }
  }
  for (size_t i = 0; i < elems.size(); i++)
    {
      if (elems[i].mDegree != mDegree) continue;
      mSyzygyRows.emplace_back();
      mSyzygyRowElements.push_back(static_cast<int64_t>(i));
      mSyzygyRows.back().mLeadMonomial = elems[i].mMonom;
    }
  // The S-pair rows' products: a first measure of the loading work.
  size_t products = 0;
  const auto &prev = mFrame.elements(mLevel - 1);
  for (const Row &r : mSyzygyRows)
    products += static_cast<size_t>(prev[static_cast<size_t>(r.mLeadMonomial[1])].mSyzygy.len);
  mProducts = products;
  mParallelLoad = mFrame.numThreads() > 1 && mFrame.numThreads() >= parallelLoadThreads.load() &&
                  (mSyzygyRows.size() >= parallelLoadRows.load() || products >= kParallelLoadProducts);
  if (!mParallelLoad)
    {
      // About as many columns as the S-pair rows have products (the arrays
      // at least doubling: a new array is new memory to touch).
      mColumnTable.reserve(std::min(products, size_t{1} << 20));
      if (mColumnMonomials.capacity() < products) mColumnMonomials.reserve(std::max(products, 2 * mColumnMonomials.capacity()));
      if (mReducerRows.capacity() < products) mReducerRows.reserve(std::max(products, 2 * mReducerRows.capacity()));
      // One thread loads: the loader made first, whichever thread made it
      // (an F4Res may serve fills on several threads in turn).
      Loader &L = mLoaders.empty() ? mLoaders.local() : *mLoaders.begin();
      // The terms of the syzygies of degree d-1 of level L-1 (those most
      // rows use), in one pass over the level in order: the syzygies'
      // monomials are read as they lie, where rows, reducer rows above all,
      // would take them in no order.  Those of lower degrees (fewer of them
      // used) are made on first use.
      {
        const auto &prev = mFrame.elements(mLevel - 1);
        L.mTermRanges.assign(prev.size(), TermRange());
        // The array keeps its size from matrix to matrix: it is cleared once.
        if (L.mTerms.size() < mTermBound) L.mTerms.resize(mTermBound);
        size_t at = 0;
        for (size_t i = 0; i < prev.size(); i++)
          if (prev[i].mDegree == mDegree - 1)
            {
              const size_t n = makeTerms(static_cast<int>(i), L.mTerms.data() + at);
              L.mTermRanges[i] = {static_cast<int>(at), static_cast<int>(at + n), prev[i].mSyzygy.monoms.data(),
                                  leadFirst(static_cast<int>(i))};
              at += n;
            }
        L.mTermCount = at;
      }
      // The S-pair rows, then the reducer rows as loading appends them; each
      // row's products are classified (and their slots fetched) while the
      // row before it is loaded.
      const size_t ns = mSyzygyRows.size();
      // Rows [0, total) exist: the S-pair rows, then the reducer rows so far.
      size_t total = ns + mReducerRows.size();
      auto row = [&](size_t k) -> Row & { return k < ns ? mSyzygyRows[k] : mReducerRows[k - ns]; };
      // A reducer row's column is its position (given where loadRow's
      // common case takes it: residues, no signs).
      const bool pivots = mField.usable() && mRing.skewInfo() == nullptr;
      auto pivot = [&](size_t k) { return k < ns || !pivots ? -1 : static_cast<int>(k - ns); };
      Prepared *cur = &L.mPrepared[0];
      Prepared *next = &L.mPrepared[1];
      if (total > 0) prepareRow(L, row(0), *cur, pivot(0));
      for (size_t k = 0; k < total; k++)
        {
          const bool ahead = k + 1 < total;
          if (k + 2 < total) __builtin_prefetch(row(k + 2).mLeadMonomial);
          if (ahead) prepareRow(L, row(k + 1), *next, pivot(k + 1));
          // Loading appends reducer rows: work on a copy of the row.
          Row r = row(k);
          loadRow(L, r, *cur);
          total = ns + mReducerRows.size();
          // Field by field: each read back as it was stored (a wider read
          // of the fresh stores waits for them to drain).
          Row &to = row(k);
          to.mColumns = r.mColumns;
          to.mResidues = r.mResidues;
          to.mLength = r.mLength;
          to.mCoefficients = r.mCoefficients;
          std::swap(cur, next);
          if (!ahead && k + 1 < total) prepareRow(L, row(k + 1), *cur, pivot(k + 1));
        }
      mReducersLoaded = mReducerRows.size();
      reorderColumns();
      releaseProducts();
      return;
    }
  // In parallel: the S-pair rows, then the reducer rows of the columns the
  // previous round created, round after round.  Column numbers depend on
  // the threads' timing, but the set of columns, each reducer row and each
  // row's entries do not, and sorting the columns makes the matrix the same.
  mShards.start(products);
  // Room for about as many columns as the S-pair rows have products: the
  // rounds grow the arrays without moving them.
  if (mColumnMonomials.capacity() < products) mColumnMonomials.reserve(std::max(products, 2 * mColumnMonomials.capacity()));
  if (mReducerRows.capacity() < products) mReducerRows.reserve(std::max(products, 2 * mReducerRows.capacity()));
  mNextColumn = 0;
  const bool rounds = mField.usable();
  auto loadRange = [&](res_vector<Row> &rows, size_t begin, size_t end) {
    if (rounds)
      {
        loadRound(rows, begin, end);
        return;
      }
    tbb::parallel_for(tbb::blocked_range<size_t>(begin, end, 16), [&](const tbb::blocked_range<size_t> &r) {
      Loader &L = mLoaders.local();
      for (size_t i = r.begin(); i != r.end(); ++i)
        if (rows[i].mLeadMonomial != nullptr) loadRow(L, rows[i]);
    });
  };
  mFrame.scheduler().execute([&] {
    // One table of the syzygy terms for all threads: every element of level
    // L-1 below degree d gets its slice.
    const auto &prev = mFrame.elements(mLevel - 1);
    mSharedTermRanges.assign(prev.size(), {0, 0});
    size_t offset = 0;
    for (size_t i = 0; i < prev.size(); i++)
      if (prev[i].mDegree < mDegree)
        {
          mSharedTermRanges[i].first = offset;
          offset += static_cast<size_t>(prev[i].mSyzygy.len);
        }
    mSharedTerms.resize(offset);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, prev.size(), 64), [&](const tbb::blocked_range<size_t> &r) {
      for (size_t i = r.begin(); i != r.end(); ++i)
        if (prev[i].mDegree < mDegree)
          {
            auto &R = mSharedTermRanges[i];
            R.second = R.first + makeTerms(static_cast<int>(i), mSharedTerms.data() + R.first);
          }
    });
    loadRange(mSyzygyRows, 0, mSyzygyRows.size());
    while (true)
      {
        size_t n = static_cast<size_t>(mNextColumn.load());
        size_t begin = mColumnMonomials.size();
        if (n == begin) break;
        mColumnMonomials.resize(n);
        mReducerRows.resize(n);
        // Each loader's new columns go to their places (distinct for each);
        // many of them on the threads.
        auto place = [&](Loader &L) {
          for (auto &pq : L.mCreated)
            {
              size_t c = static_cast<size_t>(pq.first[-1]);
              mColumnMonomials[c] = pq.first;
              mReducerRows[c].mLeadMonomial = pq.second;
            }
          L.mCreated.clear();
          L.mNextId = L.mEndId = 0;
        };
        mMergeLoaders.clear();
        for (Loader &L : mLoaders) mMergeLoaders.push_back(&L);
        if (n - begin >= kParallelMergeColumns)
          tbb::parallel_for(tbb::blocked_range<size_t>(0, mMergeLoaders.size(), 1), [&](const tbb::blocked_range<size_t> &r) {
            for (size_t k = r.begin(); k != r.end(); ++k) place(*mMergeLoaders[k]);
          });
        else
          for (Loader *L : mMergeLoaders) place(*L);
        loadRange(mReducerRows, begin, n);
        mReducersLoaded = n;
      }
  });
  reorderColumns();
  releaseProducts();
}

std::pair<const F4Res::Term *, const F4Res::Term *> F4Res::syzygyTerms(Loader &L, int j)
{
  if (!mSharedTermRanges.empty())
    {
      const auto &R = mSharedTermRanges[static_cast<size_t>(j)];
      return {mSharedTerms.data() + R.first, mSharedTerms.data() + R.second};
    }
  if (L.mTermRanges.empty())
    {
      L.mTermRanges.assign(mFrame.elements(mLevel - 1).size(), TermRange());
      // Room for every term a row can use (pages are touched only as the
      // terms are made).
      L.mTerms.reserve(mTermBound);
    }
  auto &R = L.mTermRanges[static_cast<size_t>(j)];
  if (R.mBegin < 0)
    {
      // The array keeps its size from matrix to matrix: it is cleared once.
      const auto &f = mFrame.elements(mLevel - 1)[static_cast<size_t>(j)].mSyzygy;
      const size_t first = L.mTermCount;
      const size_t room = first + static_cast<size_t>(f.len);
      if (L.mTerms.size() < room) L.mTerms.resize(room);
      L.mTermCount = first + makeTerms(j, L.mTerms.data() + first);
      R = {static_cast<int>(first), static_cast<int>(L.mTermCount), f.monoms.data(), leadFirst(j)};
    }
  const Term *base = L.mTerms.data();
  return {base + R.mBegin, base + R.mEnd};
}

namespace {
#if defined(__SSE2__)
inline __m128i load4(const int *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
inline int mask4(__m128i a) { return _mm_movemask_ps(_mm_castsi128_ps(a)); }
#endif

// The SSE2 forms run over the words in fours, the last four overlapping
// the ones before when the count is not a multiple of four; lanes on the
// hash and component words are ignored where they must be.
#if defined(__SSE2__)
// The lanes of the four words at v that lie on the hash and component words.
inline int headLanes(int v) { return v == 0 ? 3 : v == 1 ? 1 : 0; }
#endif

// Whether q's exponents are m's plus t's (words 2 .. slots-1; the caller
// has matched hashes and components).
inline bool isProduct(const int *q, const int *m, const int *t, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      auto same = [&](int v) {
        const int eq = mask4(_mm_cmpeq_epi32(load4(q + v), _mm_add_epi32(load4(m + v), load4(t + v))));
        return (eq | headLanes(v)) == 0xf;
      };
      for (int v = 0; v + 4 < slots; v += 4)
        if (!same(v)) return false;
      return same(slots - 4);
    }
#endif
  for (int v = 2; v < slots; v++)
    if (static_cast<uint32_t>(q[v]) != static_cast<uint32_t>(m[v]) + static_cast<uint32_t>(t[v])) return false;
  return true;
}

// p = m * t, every word summed (the caller sets the component).
inline void product(int *p, const int *m, const int *t, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      for (int v = 0; v + 4 < slots; v += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + v), _mm_add_epi32(load4(m + v), load4(t + v)));
      const int v = slots - 4;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(p + v), _mm_add_epi32(load4(m + v), load4(t + v)));
      return;
    }
#endif
  for (int v = 0; v < slots; v++) p[v] = static_cast<int>(static_cast<uint32_t>(m[v]) + static_cast<uint32_t>(t[v]));
}

// p = m, every word (a call of memcpy costs more at this size).
inline void copyMonomial(int *p, const int *m, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      for (int v = 0; v + 4 < slots; v += 4) _mm_storeu_si128(reinterpret_cast<__m128i *>(p + v), load4(m + v));
      const int v = slots - 4;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(p + v), load4(m + v));
      return;
    }
#endif
  for (int v = 0; v < slots; v++) p[v] = m[v];
}

// Whether a and b agree in every word.
inline bool sameMonomial(const int *a, const int *b, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      auto same = [&](int v) { return mask4(_mm_cmpeq_epi32(load4(a + v), load4(b + v))) == 0xf; };
      for (int v = 0; v + 4 < slots; v += 4)
        if (!same(v)) return false;
      return same(slots - 4);
    }
#endif
  for (int v = 0; v < slots; v++)
    if (a[v] != b[v]) return false;
  return true;
}

// Whether n's exponents are at most m's (words 2 .. slots-1).
inline bool divides(const int *n, const int *m, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      auto below = [&](int v) { return (mask4(_mm_cmpgt_epi32(load4(n + v), load4(m + v))) & ~headLanes(v)) == 0; };
      for (int v = 0; v + 4 < slots; v += 4)
        if (!below(v)) return false;
      return below(slots - 4);
    }
#endif
  for (int v = 2; v < slots; v++)
    if (n[v] > m[v]) return false;
  return true;
}

// q = m / n, every word subtracted (the caller sets the component).
inline void quotient(int *q, const int *m, const int *n, int slots)
{
#if defined(__SSE2__)
  if (slots >= 4)
    {
      for (int v = 0; v + 4 < slots; v += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(q + v), _mm_sub_epi32(load4(m + v), load4(n + v)));
      const int v = slots - 4;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(q + v), _mm_sub_epi32(load4(m + v), load4(n + v)));
      return;
    }
#endif
  for (int v = 0; v < slots; v++) q[v] = static_cast<int>(static_cast<uint32_t>(m[v]) - static_cast<uint32_t>(n[v]));
}

// The same for a fixed number E of fours of exponent words, unrolled
// (E = 0: the forms above).  The fours start at word 2, the last one ending
// at the last word (overlapping the one before unless the variables are a
// multiple of four); see exponentFours.
constexpr int kMaxExponentFours = 8;
// E for a monomial of `slots` words: 4 to 32 variables, else 0.
inline int exponentFours(int slots)
{
#if defined(__SSE2__)
  const int nvars = slots - 2;
  if (nvars >= 4 && nvars <= 4 * kMaxExponentFours) return (nvars + 3) / 4;
#else
  (void)slots;
#endif
  return 0;
}

#if defined(__SSE2__)
template <int E>
inline int fourAt(int g, int slots)
{
  return g + 1 < E ? 2 + 4 * g : slots - 4;
}
#endif

template <int E>
inline bool isProductE(const int *q, const int *m, const int *t, int slots)
{
#if defined(__SSE2__)
  if constexpr (E > 0)
    {
      __m128i differ = _mm_setzero_si128();
#pragma GCC unroll 8
      for (int g = 0; g < E; g++)
        {
          const int v = fourAt<E>(g, slots);
          differ = _mm_or_si128(differ, _mm_xor_si128(load4(q + v), _mm_add_epi32(load4(m + v), load4(t + v))));
        }
      return mask4(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xf;
    }
#endif
  return isProduct(q, m, t, slots);
}

template <int E>
inline void productE(int *p, const int *m, const int *t, int slots)
{
#if defined(__SSE2__)
  if constexpr (E > 0)
    {
      p[0] = static_cast<int>(static_cast<uint32_t>(m[0]) + static_cast<uint32_t>(t[0]));
      p[1] = static_cast<int>(static_cast<uint32_t>(m[1]) + static_cast<uint32_t>(t[1]));
#pragma GCC unroll 8
      for (int g = 0; g < E; g++)
        {
          const int v = fourAt<E>(g, slots);
          _mm_storeu_si128(reinterpret_cast<__m128i *>(p + v), _mm_add_epi32(load4(m + v), load4(t + v)));
        }
      return;
    }
#endif
  product(p, m, t, slots);
}

template <int E>
inline bool dividesE(const int *n, const int *m, int slots)
{
#if defined(__SSE2__)
  if constexpr (E > 0)
    {
      __m128i above = _mm_setzero_si128();
#pragma GCC unroll 8
      for (int g = 0; g < E; g++)
        {
          const int v = fourAt<E>(g, slots);
          above = _mm_or_si128(above, _mm_cmpgt_epi32(load4(n + v), load4(m + v)));
        }
      return mask4(above) == 0;
    }
#endif
  return divides(n, m, slots);
}

template <int E>
inline void quotientE(int *q, const int *m, const int *n, int slots)
{
#if defined(__SSE2__)
  if constexpr (E > 0)
    {
      q[0] = static_cast<int>(static_cast<uint32_t>(m[0]) - static_cast<uint32_t>(n[0]));
      q[1] = static_cast<int>(static_cast<uint32_t>(m[1]) - static_cast<uint32_t>(n[1]));
#pragma GCC unroll 8
      for (int g = 0; g < E; g++)
        {
          const int v = fourAt<E>(g, slots);
          _mm_storeu_si128(reinterpret_cast<__m128i *>(q + v), _mm_sub_epi32(load4(m + v), load4(n + v)));
        }
      return;
    }
#endif
  quotient(q, m, n, slots);
}

#if defined(__SSE2__)
// The variables of m (E > 0: at most 32, so no bit wraps).
template <int E>
inline uint64_t supportE(const int *m, int slots)
{
  const __m128i zero = _mm_setzero_si128();
  uint64_t s = 0;
#pragma GCC unroll 8
  for (int g = 0; g < E; g++)
    {
      const int v = fourAt<E>(g, slots);
      const int zeros = mask4(_mm_cmpeq_epi32(load4(m + v), zero));
      s |= static_cast<uint64_t>(~zeros & 0xf) << (v - 2);
    }
  return s;
}
#endif
}  // namespace

size_t F4Res::makeTerms(int j, Term *out) const
{
  const ResPolynomial &f = mFrame.elements(mLevel - 1)[static_cast<size_t>(j)].mSyzygy;
  if (f.len == 0) return 0;  // possibly without an array
  const void *coeffs = mField.usable() ? mField.data(f.coeffs) : nullptr;
  const size_t slots = static_cast<size_t>(mSlots);
  const std::pair<int, int> *ranges = mComponentRanges.data();
  auto body = [&](auto residue) {
    return withExponentFours<kMaxExponentFours>(exponentFours(mSlots), [&](auto fours) {
      constexpr int E = decltype(fours)::value;
      const int *t = f.monoms.data();
      size_t n = 0;
      for (int i = 0; i < f.len; i++, t += slots)
        {
          const auto &K = ranges[static_cast<size_t>(t[1])];
          if (K.first == K.second) continue;
          Term &T = out[n++];
#if defined(__SSE2__)
          if constexpr (E > 0)
            T.mSupport = supportE<E>(t, mSlots);
          else
#endif
            T.mSupport = support(t);
          T.mHash = static_cast<uint32_t>(t[0]) + 34141u * static_cast<uint32_t>(t[1]);
          T.mResidue = residue(i);
          T.mIndex = i;
          T.mComponent = t[1];
        }
      return n;
    });
  };
  if (mField.kind() == ResResidueField::Tables)
    {
      // The usual field: the codes' residues straight from the table.
      const int *codes = static_cast<const int *>(coeffs);
      const int *exp = mField.residueTable();
      return body([&](int i) { return static_cast<uint32_t>(exp[codes[i]]); });
    }
  return body([&](int i) { return mField.read(coeffs, static_cast<size_t>(i)); });
}

bool F4Res::leadFirst(int j) const
{
  const auto &E = mFrame.elements(mLevel - 1)[static_cast<size_t>(j)];
  return E.mSyzygy.len > 0 && sameMonomial(E.mSyzygy.monoms.data(), E.mMonom, mSlots);
}

void F4Res::SharedTerms::resize(size_t n)
{
  if (n <= mRoom) return;
  const size_t room = std::max(n, 2 * mRoom);
  auto *t = static_cast<Term *>(std::malloc(room * sizeof(Term)));
  if (t == nullptr) throw std::bad_alloc();
  std::free(mTerms);
  mTerms = t;
  mRoom = room;
}

void F4Res::loadRound(res_vector<Row> &rows, size_t begin, size_t end)
{
  if (begin == end) return;
  const size_t nrows = end - begin;
  const size_t threads = static_cast<size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  // Blocks enough for the threads to share them out; a small round is one
  // block on this thread.
  const size_t per = std::max<size_t>(32, nrows / (8 * threads) + 1);
  const size_t nblocks = (nrows + per - 1) / per;
  if (mBlocks.size() < nblocks) mBlocks.resize(nblocks);
  const bool inParallel = nblocks > 1;
  auto each = [&](size_t n, const auto &f) {
    if (inParallel)
      tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1), f);
    else
      f(tbb::blocked_range<size_t>(0, n, n));
  };
  // The products, looked up in the columns of the rounds before.
  each(nblocks, [&](const tbb::blocked_range<size_t> &br) {
    Loader &L = mLoaders.local();
    for (size_t b = br.begin(); b != br.end(); ++b)
      lookUpBlock(L, mBlocks[b], rows, begin + b * per, std::min(end, begin + (b + 1) * per));
  });
  // The others, by group: found again or made.
  const int slots = mSlots;
  each(ResColumnShards::kGroups, [&](const tbb::blocked_range<size_t> &gr) {
    Loader &L = mLoaders.local();
    for (size_t g = gr.begin(); g != gr.end(); ++g)
      for (size_t b = 0; b < nblocks; b++)
        {
          RowBlock &B = mBlocks[b];
          for (size_t e = B.mGroupStart[g]; e < B.mGroupStart[g + 1]; e++)
            {
              const Miss &M = B.mByGroup[e];
              const int *m = M.mMonom, *t = M.mTerm;
              const int k = t[1];
              const int *c = mShards.findOrInsertOwned(
                  M.mHash, [&](const int *q) { return q[1] == k && isProduct(q, m, t, slots); },
                  [&] { return newColumn(L, m, t, M.mSupport, M.mFirst); });
              *M.mEntry = c == nullptr ? -2 : c[-1];
            }
        }
  });
  // The rows without the products that had no divisor.
  each(nblocks, [&](const tbb::blocked_range<size_t> &br) {
    for (size_t b = br.begin(); b != br.end(); ++b)
      for (size_t i : mBlocks[b].mRows)
        {
          Row &r = rows[i];
          int n = 0;
          for (int j = 0; j < r.mLength; j++)
            if (r.mColumns[j] >= 0)
              {
                r.mColumns[n] = r.mColumns[j];
                r.mResidues[n] = r.mResidues[j];
                n++;
              }
          r.mLength = n;
          if (n == 0 && mPrevDegrees[static_cast<size_t>(r.mLeadMonomial[1])] == mDegree)
            std::fprintf(stderr, "ERROR: expected monomial to live\n");
        }
  });
}

void F4Res::lookUpBlock(Loader &L, RowBlock &B, res_vector<Row> &rows, size_t begin, size_t end)
{
  B.mMisses.clear();
  B.mRows.clear();
  const SkewMultiplication *skew = mRing.skewInfo();
  const uint32_t p = mField.characteristic();
  const int slots = mSlots;
  Prepared &P = L.mPrepared[0];
  for (size_t i = begin; i < end; i++)
    {
      Row &r = rows[i];
      const int *m = r.mLeadMonomial;
      if (m == nullptr) continue;  // a hole of the column numbers
      prepareRow(L, r, P);
      // A same-degree reducer has its lead product alone.
      Candidate lead;
      const Candidate *C = P.mCandidates.data(), *CEnd = C + P.mCount;
      if (P.mLeadOnly)
        {
          const int *t = mFrame.elements(mLevel - 1)[static_cast<size_t>(m[1])].mMonom;
          lead.mSupport = P.mSupport | support(t);
          const auto &K = mComponentRanges[static_cast<size_t>(t[1])];
          lead.mFirst = firstCandidate(K.first, K.second, lead.mSupport);
          lead.mMonom = t;
          lead.mHash = productHash(m, t);
          lead.mResidue = 1;
          C = &lead;
          CEnd = lead.mFirst < 0 ? C : C + 1;
          if (lead.mFirst < 0) std::fprintf(stderr, "ERROR: expected monomial to live\n");
        }
      const size_t len = static_cast<size_t>(CEnd - C);
      int *cols = L.mColumns.reserve(len);
      uint32_t *res = L.mResidues.reserve(len);
      const size_t misses = B.mMisses.size();
      int n = 0;
      for (; C != CEnd; ++C)
        {
          const int *t = C->mMonom;
          uint32_t a = C->mResidue;
          if (skew != nullptr)
            {
              const int sign = skew->mult_sign(m + 2, t + 2);
              if (sign == 0) continue;
              if (sign < 0 && a != 0) a = p - a;
            }
          const int k = t[1];
          const int *found =
              mShards.find(C->mHash, [&](const int *q) { return q[1] == k && isProduct(q, m, t, slots); });
          if (found != nullptr)
            cols[n] = found[-1];
          else
            {
              cols[n] = -1;
              B.mMisses.push_back(Miss{C->mSupport, m, t, cols + n, C->mHash, C->mFirst});
            }
          res[n] = a;
          n++;
        }
      r.mColumns = cols;
      r.mResidues = res;
      r.mLength = n;
      L.mColumns.commit(static_cast<size_t>(n));
      L.mResidues.commit(static_cast<size_t>(n));
      if (B.mMisses.size() != misses) B.mRows.push_back(i);
    }
  // The misses by group, in their order.
  constexpr size_t G = ResColumnShards::kGroups;
  size_t *start = B.mGroupStart;
  std::fill(start, start + G + 1, 0);
  for (const Miss &M : B.mMisses) start[ResColumnShards::group(M.mHash) + 1]++;
  for (size_t g = 0; g < G; g++) start[g + 1] += start[g];
  B.mByGroup.resize(B.mMisses.size());
  size_t at[G];
  std::copy(start, start + G, at);
  for (const Miss &M : B.mMisses) B.mByGroup[at[ResColumnShards::group(M.mHash)]++] = M;
}

void F4Res::prepareRow(Loader &L, const Row &r, Prepared &P, int pivot)
{
  const int *m = r.mLeadMonomial;
  const int j = m[1];
  P.mCount = 0;
  P.mPivot = -1;
  P.mSupport = withExponentFours<kMaxExponentFours>(exponentFours(mSlots), [&](auto fours) {
    constexpr int E = decltype(fours)::value;
#if defined(__SSE2__)
    if constexpr (E > 0) return supportE<E>(m, mSlots);
#endif
    return support(m);
  });
  P.mLeadOnly = mPrevDegrees[static_cast<size_t>(j)] == mDegree;
  if (P.mLeadOnly) return;
  // The syzygy's terms: made ahead (one thread), from the shared table
  // (in parallel) or on first use.
  std::pair<const Term *, const Term *> terms;
  const int *monoms;
  bool leadFirst = false;
  if (!L.mTermRanges.empty() && L.mTermRanges[static_cast<size_t>(j)].mBegin >= 0)
    {
      const TermRange &R = L.mTermRanges[static_cast<size_t>(j)];
      terms = {L.mTerms.data() + R.mBegin, L.mTerms.data() + R.mEnd};
      monoms = R.mMonoms;
      leadFirst = R.mLeadFirst;
    }
  else
    {
      terms = syzygyTerms(L, j);
      monoms = mFrame.elements(mLevel - 1)[static_cast<size_t>(j)].mSyzygy.monoms.data();
      if (!L.mTermRanges.empty()) leadFirst = L.mTermRanges[static_cast<size_t>(j)].mLeadFirst;
    }
  const size_t slots = static_cast<size_t>(mSlots);
  // The reducer row of column c = q * lead(j) has q = c / lead(j): when the
  // syzygy's first term is lead(j) its product is c.  (Only where loadRow's
  // common case takes it, which the caller knows: residues, one table, no
  // signs.)
  if (pivot >= 0 && leadFirst && terms.first != terms.second && terms.first->mIndex == 0)
    {
      P.mPivot = pivot;
      P.mPivotResidue = terms.first->mResidue;
      ++terms.first;
    }
  // The products that may have a divisor (the others are dead: no entry),
  // their slots fetched ahead of the lookups.
  const uint32_t hm = static_cast<uint32_t>(m[0]);
  const uint64_t sm = P.mSupport;
  const size_t nterms = static_cast<size_t>(terms.second - terms.first);
  if (P.mCandidates.size() < nterms) P.mCandidates.resize(std::max(nterms, 2 * P.mCandidates.size()));
  // Written field by field: a candidate built aside and copied whole would
  // be read back before its stores drained.
  Candidate *C = P.mCandidates.data();
  const bool one = !mParallelLoad;
  for (const Term *T = terms.first; T != terms.second; ++T)
    {
      const uint64_t s = sm | T->mSupport;
      const size_t k = static_cast<size_t>(T->mComponent);
      if ((mRangeVariables[k] & s) == 0) continue;
      const auto &K = mComponentRanges[k];
      const int first = firstCandidate(K.first, K.second, s);
      if (first < 0) continue;
      const uint32_t h = hm + T->mHash;
      if (one)
        mColumnTable.prefetch(h);
      else
        mShards.prefetch(h);
      // The lookup reads the term's words.
      const int *t = monoms + static_cast<size_t>(T->mIndex) * slots;
      __builtin_prefetch(t);
      C->mSupport = s;
      C->mMonom = t;
      C->mHash = h;
      C->mFirst = first;
      C->mResidue = T->mResidue;
      C->mIndex = T->mIndex;
      ++C;
    }
  P.mCount = static_cast<size_t>(C - P.mCandidates.data());
}

void F4Res::loadRow(Loader &L, Row &r)
{
  prepareRow(L, r, L.mPrepared[0]);
  loadRow(L, r, L.mPrepared[0]);
}

void F4Res::loadRow(Loader &L, Row &r, const Prepared &P)
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const bool residues = mField.usable();
  if (!residues) r.mCoefficients = V.allocateElementArray();
  const int *m = r.mLeadMonomial;
  const auto &E = mFrame.elements(mLevel - 1)[static_cast<size_t>(m[1])];
  int sign;
  if (P.mLeadOnly)
    {
      r.mColumns = L.mColumns.reserve(1);
      const int *t = E.mMonom;
      const uint64_t s = P.mSupport | support(t);
      const auto &K = mComponentRanges[static_cast<size_t>(t[1])];
      const int first = firstCandidate(K.first, K.second, s);
      int c = first < 0 ? -1 : processMonomialProduct(L, m, t, productHash(m, t), s, first, sign);
      if (c < 0)
        {
          std::fprintf(stderr, "ERROR: expected monomial to live\n");
          return;
        }
      r.mColumns[0] = c;
      r.mLength = 1;
      L.mColumns.commit(1);
      if (residues)
        {
          r.mResidues = L.mResidues.reserve(1);
          r.mResidues[0] = sign > 0 ? 1 : mField.characteristic() - 1;
          L.mResidues.commit(1);
        }
      else if (sign > 0)
        V.pushBackOne(r.mCoefficients);
      else
        V.pushBackMinusOne(r.mCoefficients);
      return;
    }
  // Products only create columns (and append reducer rows): the room
  // reserved here stays this row's.
  const size_t len = P.mCount;
  const size_t room = len + (P.mPivot >= 0 ? 1 : 0);
  int *cols = L.mColumns.reserve(room);
  uint32_t *res = residues ? L.mResidues.reserve(room) : nullptr;
  const uint32_t p = mField.characteristic();
  const ResPolynomial &f = E.mSyzygy;
  int n = 0;
  const Candidate *begin = P.mCandidates.data(), *end = begin + len;
  if (residues && !mParallelLoad && mRing.skewInfo() == nullptr)
    {
      // The common case, its lookups here: one table, every sign 1.
      const int slots = mSlots;
      if (P.mPivot >= 0)
        {
          cols[0] = P.mPivot;
          res[0] = P.mPivotResidue;
          n = 1;
        }
      withExponentFours<kMaxExponentFours>(exponentFours(slots), [&](auto fours) {
        constexpr int E = decltype(fours)::value;
        for (const Candidate *C = begin; C != end; ++C)
          {
            const int *t = C->mMonom;
            const int k = t[1];
            const int *found =
                mColumnTable.find(C->mHash, [&](const int *q) { return q[1] == k && isProductE<E>(q, m, t, slots); });
            if (found == nullptr)
              {
                found = newColumnE<E>(L, m, t, C->mSupport, C->mFirst);
                if (found == nullptr) continue;
                mColumnTable.insert(C->mHash, found);
              }
            cols[n] = found[-1];
            res[n] = C->mResidue;
            n++;
          }
      });
      r.mColumns = cols;
      r.mResidues = res;
      r.mLength = n;
      L.mColumns.commit(static_cast<size_t>(n));
      L.mResidues.commit(static_cast<size_t>(n));
      return;
    }
  withExponentFours<kMaxExponentFours>(exponentFours(mSlots), [&](auto fours) {
    constexpr int E = decltype(fours)::value;
    for (const Candidate &C : Range<const Candidate>(begin, end))
      {
        int c = processMonomialProductE<E>(L, m, C.mMonom, C.mHash, C.mSupport, C.mFirst, sign);
        if (c < 0) continue;
        cols[n] = c;
        if (residues)
          {
            uint32_t a = C.mResidue;
            res[n] = (sign > 0 || a == 0) ? a : p - a;
          }
        else if (sign > 0)
          V.pushBackElement(r.mCoefficients, f.coeffs, static_cast<size_t>(C.mIndex));
        else
          V.pushBackNegatedElement(r.mCoefficients, f.coeffs, static_cast<size_t>(C.mIndex));
        n++;
      }
  });
  r.mColumns = cols;
  r.mResidues = res;
  r.mLength = n;
  L.mColumns.commit(static_cast<size_t>(n));
  if (residues) L.mResidues.commit(static_cast<size_t>(n));
}

int F4Res::processMonomialProduct(Loader &L, const int *m, const int *t, uint32_t h, uint64_t s, int first,
                                  int &sign)
{
  return processMonomialProductE<0>(L, m, t, h, s, first, sign);
}

template <int E>
int F4Res::processMonomialProductE(Loader &L, const int *m, const int *t, uint32_t h, uint64_t s, int first,
                                   int &sign)
{
  sign = 1;
  const int k = t[1];
  if (const SkewMultiplication *skew = mRing.skewInfo())
    {
      // The exponents follow the hash and component words.
      sign = skew->mult_sign(m + 2, t + 2);
      if (sign == 0) return -1;
    }
  const int slots = mSlots;
  auto equal = [&](const int *q) { return q[1] == k && isProductE<E>(q, m, t, slots); };
  if (!mParallelLoad)
    {
      const int *found = mColumnTable.find(h, equal);
      if (found != nullptr) return found[-1];
      const int *c = newColumnE<E>(L, m, t, s, first);
      if (c == nullptr) return -1;
      mColumnTable.insert(h, c);
      return c[-1];
    }
  // The new monomial gets its column before it is stored, so every thread
  // that finds it reads a settled slot.
  const int *c = mShards.findOrInsert(h, equal, [&] { return newColumnE<E>(L, m, t, s, first); });
  return c == nullptr ? -1 : c[-1];
}

// The product is built where the columns are kept and stays there when it
// lives.  A dead one is not kept: most dead products fail the variables
// test before the lookup, the few that reach it are divided again when met
// again, and the matrix is spared their storage.
int *F4Res::newColumn(Loader &L, const int *m, const int *t, uint64_t s, int first)
{
  return newColumnE<0>(L, m, t, s, first);
}

template <int E>
int *F4Res::newColumnE(Loader &L, const int *m, const int *t, uint64_t s, int first)
{
  const int slots = mSlots;
  int *c = L.mColumnMonomials.reserve(slots + 1) + 1;
  productE<E>(c, m, t, slots);
  c[1] = t[1];
  int *q = L.mQuotients.reserve(slots + 1) + 1;
  if (!findDivisorE<E>(c, q, s, first)) return nullptr;
  L.mQuotients.intern(slots + 1);
  L.mColumnMonomials.intern(slots + 1);
  if (mParallelLoad)
    {
      if (L.mNextId == L.mEndId)
        {
          L.mNextId = mNextColumn.fetch_add(kColumnBlock, std::memory_order_relaxed);
          L.mEndId = L.mNextId + kColumnBlock;
        }
      c[-1] = L.mNextId++;
      L.mCreated.emplace_back(c, q);
      return c;
    }
  c[-1] = static_cast<int>(mColumnMonomials.size());
  mColumnMonomials.push_back(c);
  mReducerRows.emplace_back();
  mReducerRows.back().mLeadMonomial = q;
  return c;
}

void F4Res::releaseProducts()
{
  mColumnTable.release();
  mShards.clear();
}

bool F4Res::findDivisor(const int *m, int *q, uint64_t s, int first) { return findDivisorE<0>(m, q, s, first); }

template <int E>
bool F4Res::findDivisorE(const int *m, int *q, uint64_t s, int first)
{
  const int k = m[1];
  const auto &K = mComponentRanges[static_cast<size_t>(k)];
  const int slots = mSlots;
  const uint64_t *sup = mSupports.data();
  // The elements in k's range all have component k; those before `first`
  // have a variable m lacks.
  for (int i = first; i < K.second; i++)
    {
      // A divisor's variables are among m's.
      if ((sup[i] & ~s) != 0) continue;
      const int *n = mDivisorMonomials.data() + static_cast<size_t>(i) * static_cast<size_t>(slots);
      if (!dividesE<E>(n, m, slots)) continue;
      quotientE<E>(q, m, n, slots);
      q[1] = i;
      return true;
    }
  return false;
}

void F4Res::reorderColumns()
{
  // The columns without the holes of a parallel load.
  const size_t nAll = mColumnMonomials.size();
  size_t n = nAll;
  if (mParallelLoad)
    {
      n = 0;
      for (size_t i = 0; i < nAll; i++) n += mColumnMonomials[i] != nullptr;
    }
  const bool holes = n != nAll;
  if (holes)
    {
      mSortPresent.clear();
      mSortMonomials.clear();
      for (size_t i = 0; i < nAll; i++)
        if (mColumnMonomials[i] != nullptr)
          {
            mSortPresent.push_back(static_cast<int>(i));
            mSortMonomials.push_back(mColumnMonomials[i]);
          }
    }
  auto t0 = std::chrono::steady_clock::now();
  ResMonomialSorter sorter(mRing.originalMonoid(), mRing.monoid(), mFrame.schreyerOrder(mLevel - 2),
                           holes ? mSortMonomials.data() : mColumnMonomials.data(), n, &mSortScratch);
  if (mColumnOrder.size() < n) mColumnOrder.resize(n);
  int *order = mColumnOrder.data();
  if (mParallelLoad)
    mFrame.scheduler().execute([&] { sorter.sort(order, true); });
  else
    sorter.sort(order, false);
  // A large sort's arrays are not kept through the reduction.
  mSortScratch.trim(size_t{1} << 20);
  double tsort = secondsSince(t0);
  mFrame.mTimeSortMatrix.add(tsort);
  if (Xq_gbTrace > 1)
    std::cout << "  #comparisons sorting " << n << " columns = " << sorter.numComparisons() << " ";
  if (Xq_gbTrace > 0) std::cout << " sort time: " << tsort << std::endl;
  t0 = std::chrono::steady_clock::now();
  // The new index of every old column number (holes are never read).
  if (mColumnInverse.size() < nAll) mColumnInverse.resize(nAll);
  int *inverse = mColumnInverse.data();
  if (!holes)
    {
      // In place: position i takes the column and reducer row at order[i],
      // cycle by cycle (order[j] = -1: position j is settled).
      for (size_t i = 0; i < n; i++)
        {
          const size_t old = static_cast<size_t>(order[i]);
          inverse[old] = static_cast<int>(i);
          mColumnMonomials[old][-1] = static_cast<int>(i);
        }
      for (size_t i = 0; i < n; i++)
        {
          if (order[i] < 0) continue;
          int *c = mColumnMonomials[i];
          const Row r = mReducerRows[i];
          size_t j = i;
          while (true)
            {
              const size_t from = static_cast<size_t>(order[j]);
              order[j] = -1;
              if (from == i)
                {
                  mColumnMonomials[j] = c;
                  mReducerRows[j] = r;
                  break;
                }
              mColumnMonomials[j] = mColumnMonomials[from];
              mReducerRows[j] = mReducerRows[from];
              j = from;
            }
        }
    }
  else
    {
      mSortedColumns.resize(n);
      mSortedReducers.resize(n);
      for (size_t i = 0; i < n; i++)
        {
          const size_t old = static_cast<size_t>(mSortPresent[static_cast<size_t>(order[i])]);
          inverse[old] = static_cast<int>(i);
          int *c = mColumnMonomials[old];
          c[-1] = static_cast<int>(i);
          mSortedColumns[i] = c;
          mSortedReducers[i] = mReducerRows[old];
        }
      mColumnMonomials.swap(mSortedColumns);
      mReducerRows.swap(mSortedReducers);
      // What they held was moved; their room stays for the next matrix.
      mSortedColumns.clear();
      mSortedReducers.clear();
    }
  auto renumber = [&](Row &r) {
    // The new numbers must increase along the row.
    int *cols = r.mColumns;
    int prev = -1;
    bool ordered = true;
    for (int j = 0; j < r.mLength; j++)
      {
        const int c = inverse[cols[j]];
        ordered &= prev < c;
        prev = c;
        cols[j] = c;
      }
    if (!ordered) std::fprintf(stderr, "Internal error: array out of order\n");
  };
  if (mParallelLoad)
    mFrame.scheduler().execute([&] {
      auto all = [&](res_vector<Row> &rows) {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, rows.size(), 256), [&](const tbb::blocked_range<size_t> &r) {
          for (size_t i = r.begin(); i != r.end(); ++i) renumber(rows[i]);
        });
      };
      all(mReducerRows);
      all(mSyzygyRows);
    });
  else
    {
      for (Row &r : mReducerRows) renumber(r);
      for (Row &r : mSyzygyRows) renumber(r);
    }
  mFrame.mTimeReorderMatrix.add(secondsSince(t0));
}

void F4Res::DenseRow::fit(size_t ncols)
{
  // New entries are zero, as the others are between rows.
  if (mValues.size() < ncols)
    {
      mValues.resize(ncols, 0);
      mTouched.resize((ncols + 63) / 64, 0);
      mWords.resize((ncols + 4095) / 4096, 0);
    }
  if (mPivots.empty())
    {
      mPivots.resize(256);
      mCancelled.resize(256);
      mCoefficients.resize(256);
    }
}

// A thread's dense row is kept from matrix to matrix (and from frame to
// frame) up to this many columns: a new one is new memory to touch.
std::atomic<size_t> F4Res::keptDenseColumns{size_t{1} << 17};

std::unique_ptr<F4Res::DenseRow> &F4Res::threadDenseRowSlot()
{
  static thread_local std::unique_ptr<DenseRow> d;
  return d;
}

F4Res::DenseRow &F4Res::threadDenseRow(size_t ncols)
{
  std::unique_ptr<DenseRow> &d = threadDenseRowSlot();
  if (!d) d = std::make_unique<DenseRow>();
  d->fit(ncols);
  return *d;
}

void F4Res::releaseThreadDenseRow() { threadDenseRowSlot().reset(); }

// The rows of a matrix are reduced on several threads when their entries
// (each some 20 to 50 ns on one thread: a pivot and its stored term) are
// many enough to pay for a parallel step.  Shorter steps do not: the
// reducer rows and their lead monomials were just written by the thread
// that built the matrix, and the other threads fetch them from its cache;
// add waking the workers (and their spinning after) and the curve of
// degree 11, whose largest matrices have some 20000 entries, fills faster
// with its reductions on one thread.
std::atomic<size_t> F4Res::parallelReduceEntries{40000};
// A parallel reduction hands out ranges of rows with about this many
// entries at least (a small matrix thus wakes few workers).
constexpr size_t kReduceRangeEntries = 1500;
// The pending syzygies of a thread are stored when their monomials reach
// this many ints: one piece of the frame's syzygy space for several rows,
// small against its blocks (what a piece leaves of a block stays unused).
constexpr size_t kStoreInts = 1024;

void F4Res::gaussReduce()
{
  const size_t ncols = mColumnMonomials.size();
  const size_t nrows = mSyzygyRows.size();
  if (nrows == 0) return;
  size_t entries = 0;
  for (const Row &r : mSyzygyRows) entries += static_cast<size_t>(r.mLength);
  // Rows are independent: each reads the reducer rows and writes its own
  // element's syzygy, so however the matrix was loaded they may be reduced
  // in parallel.
  const bool parallel =
      mFrame.numThreads() > 1 && nrows > 1 && (mParallelLoad || entries >= parallelReduceEntries.load());
  const size_t grain = std::max<size_t>(1, nrows * kReduceRangeEntries / std::max<size_t>(entries, 1));
  if (mField.usable())
    {
      Reduction R;
      R.mP = mField.characteristic();
      R.mBarrett = UINT64_MAX / R.mP;
      R.mWords = (ncols + 4095) / 4096;
      R.mLazy = static_cast<unsigned __int128>(ncols + 1) * (R.mP - 1) * (R.mP - 1) + R.mP <
                (static_cast<unsigned __int128>(1) << 64);
      // A matrix too wide for the kept dense rows has its own.
      tbb::enumerable_thread_specific<DenseRow> wide;
      auto body = [&](const tbb::blocked_range<size_t> &r) {
        const bool kept = ncols <= keptDenseColumns.load();
        DenseRow &d = kept ? threadDenseRow(ncols) : wide.local();
        if (!kept) d.fit(ncols);
        try
          {
            const size_t slots = static_cast<size_t>(mSlots);
            for (size_t i = r.begin(); i != r.end(); ++i)
              {
                gaussReduceRowResidues(i, d, R);
                if ((d.mTerms + d.mPending.size()) * slots >= kStoreInts) storeReduced(d);
              }
            storeReduced(d);
          }
        catch (...)
          {
            // A row left half reduced: the dense row is not zero.
            if (kept) releaseThreadDenseRow();
            throw;
          }
      };
      if (parallel)
        mFrame.scheduler().execute([&] {
          tbb::parallel_for(tbb::blocked_range<size_t>(0, nrows, grain), body);
        });
      else
        body(tbb::blocked_range<size_t>(0, nrows));
      ResPolynomialConstructor::ncalls += static_cast<int64_t>(nrows);
      return;
    }
  const VectorArithmetic &V = mRing.vectorArithmetic();
  tbb::enumerable_thread_specific<ElementArray> dense([&] { return V.allocateElementArray(static_cast<int>(ncols)); });
  auto body = [&](const tbb::blocked_range<size_t> &r) {
    ElementArray &d = dense.local();
    for (size_t i = r.begin(); i != r.end(); ++i) gaussReduceRow(i, d);
  };
  if (parallel)
    mFrame.scheduler().execute([&] {
      tbb::parallel_for(tbb::blocked_range<size_t>(0, nrows, grain), body);
    });
  else
    body(tbb::blocked_range<size_t>(0, nrows));
  for (ElementArray &d : dense) V.deallocateElementArray(d);
}

void F4Res::gaussReduceRow(size_t i, ElementArray &dense)
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  ResPolynomialConstructor result(mRing);
  auto &e = mFrame.elements(mLevel)[static_cast<size_t>(mSyzygyRowElements[i])];
  V.pushBackOne(result.coefficientInserter());
  result.pushBackTerm(e.mMonom);
  Row &row = mSyzygyRows[i];
  if (row.mLength > 0)
    {
      const int last = static_cast<int>(mColumnMonomials.size()) - 1;
      Range<int const> cols(row.mColumns, row.mColumns + row.mLength);
      V.fillDenseArray(dense, row.mCoefficients, cols);
      int c = row.mColumns[0];
      while (c <= last)
        {
          Row &red = mReducerRows[static_cast<size_t>(c)];
          Range<int const> rc(red.mColumns, red.mColumns + red.mLength);
          V.denseCancelFromSparse(dense, red.mCoefficients, rc, result.coefficientInserter());
          result.pushBackTerm(red.mLeadMonomial);
          c = V.denseNextNonzero(dense, c + 1, last);
        }
    }
  result.setPoly(e.mSyzygy);
}

// The same elimination on residues.  With p^2 times the number of columns
// below 2^64 the dense entries are reduced only when they are read (a
// column receives at most one product per pivot before it is read);
// otherwise every update is reduced (p < 2^32).  Most reducer rows are
// their lead entry alone: a pivot then only records the entry it cancels,
// and its reducer row's lead coefficient and monomial are read when the
// syzygy is stored, away from the chain of pivots.
void F4Res::gaussReduceRowResidues(size_t i, DenseRow &d, const Reduction &R)
{
  const uint64_t p = R.mP;
  const uint64_t barrett = R.mBarrett;
  // v mod p for any 64-bit v (floor(v barrett / 2^64) is q or q - 1).
  auto reduce = [p, barrett](uint64_t v) {
    uint64_t r = v - static_cast<uint64_t>((static_cast<unsigned __int128>(v) * barrett) >> 64) * p;
    return r >= p ? r - p : r;
  };
  uint64_t *val = d.mValues.data();
  uint64_t *touched = d.mTouched.data();
  // A row reaches columns far apart: the next pivot is found through the
  // words that may be nonzero.
  uint64_t *words = d.mWords.data();
  const size_t nwords = R.mWords;
  auto mark = [&](size_t col) {
    touched[col >> 6] |= uint64_t{1} << (col & 63);
    words[col >> 12] |= uint64_t{1} << ((col >> 6) & 63);
  };
  int *pivots = d.mPivots.data();
  uint32_t *cancelled = d.mCancelled.data();
  size_t cap = d.mPivots.size();
  size_t len = d.mTerms;
  const Row &row = mSyzygyRows[i];
  if (row.mLength > 0)
    {
      const Row *reducers = mReducerRows.data();
      for (int j = 0; j < row.mLength; j++)
        {
          const int c = row.mColumns[j];
          val[c] = row.mResidues[j];
          mark(static_cast<size_t>(c));
        }
      size_t c = static_cast<size_t>(row.mColumns[0]);
      while (true)
        {
          const uint64_t v = reduce(val[c]);
          val[c] = 0;
          if (v != 0)
            {
              const Row &red = reducers[c];
              const int n = red.mLength;
              if (n > 1)
                {
                  const uint64_t a = red.mResidues[0] == 1 ? v : p - v;
                  const uint64_t na = p - a;  // the update adds na * entry
                  const int *rc = red.mColumns;
                  const uint32_t *rs = red.mResidues;
                  if (R.mLazy)
                    for (int j = 1; j < n; j++)
                      {
                        const int col = rc[j];
                        val[col] += na * rs[j];
                        mark(static_cast<size_t>(col));
                      }
                  else
                    for (int j = 1; j < n; j++)
                      {
                        const int col = rc[j];
                        val[col] = reduce(val[col] + na * rs[j]);
                        mark(static_cast<size_t>(col));
                      }
                }
              if (len == cap)
                {
                  cap *= 2;
                  d.mPivots.resize(cap);
                  d.mCancelled.resize(cap);
                  pivots = d.mPivots.data();
                  cancelled = d.mCancelled.data();
                }
              // What storing the term reads, fetched meanwhile.
              __builtin_prefetch(red.mLeadMonomial);
              __builtin_prefetch(red.mResidues);
              pivots[len] = static_cast<int>(c);
              cancelled[len++] = static_cast<uint32_t>(v);
            }
          // The next column that may be nonzero: in c's word after c, or in
          // the first word after it that may be nonzero.  A word is cleared
          // as it is left (bits up to c are stale).
          size_t w = c >> 6;
          uint64_t bits = touched[w] & (~uint64_t{1} << (c & 63));
          if (bits == 0)
            {
              touched[w] = 0;
              words[w >> 6] &= ~(uint64_t{1} << (w & 63));
              size_t g = w >> 6;
              uint64_t wb = words[g] & (~uint64_t{0} << (w & 63));
              while (wb == 0 && ++g < nwords) wb = words[g];
              if (wb == 0) break;
              w = (g << 6) + static_cast<size_t>(__builtin_ctzll(wb));
              bits = touched[w];
            }
          c = (w << 6) + static_cast<size_t>(__builtin_ctzll(bits));
        }
    }
  d.mTerms = len;
  d.mPending.emplace_back(i, len);
}

namespace {
// f(std::integral_constant<int, slots>) for the usual monomial sizes, else
// f(std::integral_constant<int, 0>): copies of a size known when compiled
// are a few moves.
template <int S = 4, typename F>
void withSlots(int slots, F &&f)
{
  if (slots == S)
    f(std::integral_constant<int, S>());
  else if constexpr (S < 26)
    withSlots<S + 1>(slots, f);
  else
    f(std::integral_constant<int, 0>());
}
}  // namespace

void F4Res::storeReduced(DenseRow &d)
{
  if (d.mPending.empty()) return;
  const uint32_t p = static_cast<uint32_t>(mField.characteristic());
  const Row *reducers = mReducerRows.data();
  auto &elems = mFrame.elements(mLevel);
  const VectorArithmetic &V = mRing.vectorArithmetic();
  const size_t slots = static_cast<size_t>(mSlots);
  // Each syzygy: its element's monomial with coefficient 1, then a term per
  // pivot, whose reducer row is read here (its lead monomial and
  // coefficient were fetched when the pivot was found).
  const size_t terms = d.mTerms + d.mPending.size();
  // ---- the syzygies' monomials: one piece of the frame's space for them all
  int *out = mFrame.syzygyMonomialSpace(terms * slots);
  // ----
  withSlots(mSlots, [&](auto fixed) {
    constexpr int S = decltype(fixed)::value;
    auto copy = [&](const int *m) {
      if constexpr (S > 0)
        std::memcpy(out, m, S * sizeof(int));
      else
        copyMonomial(out, m, mSlots);
      out += slots;
    };
    size_t begin = 0;
    for (const auto &[row, end] : d.mPending)
      {
        auto &e = elems[static_cast<size_t>(mSyzygyRowElements[row])];
        ResPolynomial &f = e.mSyzygy;
        const size_t len = end - begin + 1;
        if (d.mCoefficients.size() < len) d.mCoefficients.resize(std::max(len, 2 * d.mCoefficients.size()));
        uint32_t *coeffs = d.mCoefficients.data();
        f.len = static_cast<int>(len);
        f.monoms.borrow(out, len * slots);
        copy(e.mMonom);
        coeffs[0] = 1;
        const int *pivots = d.mPivots.data();
        const uint32_t *cancelled = d.mCancelled.data();
        for (size_t k = begin; k < end; k++)
          {
            const Row &red = reducers[pivots[k]];
            const uint32_t v = cancelled[k];
            coeffs[k - begin + 1] = red.mResidues[0] == 1 ? p - v : v;
            copy(red.mLeadMonomial);
          }
        // The thread that reduced the row makes its array (a vector of the
        // process's allocator, which serves threads apart).
        if (!f.coeffs.isNull()) V.deallocateElementArray(f.coeffs);
        f.coeffs = mField.make(V, coeffs, len);
        begin = end;
      }
  });
  d.mPending.clear();
  d.mTerms = 0;
}

void F4Res::Loader::reset()
{
  mTermRanges.clear();
  mTermCount = 0;
  for (Prepared &P : mPrepared) P.mCount = 0;
  mColumnMonomials.reset();
  mQuotients.reset();
  mColumns.rewind();
  mResidues.rewind();
  mCreated.clear();
  mNextId = 0;
  mEndId = 0;
}

void F4Res::clearMatrix()
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  auto t0 = std::chrono::steady_clock::now();
  mColumnTable.reset();
  mFrame.mTimeResetHashTable.add(secondsSince(t0));
  // Rows of residues have no element arrays.
  if (!mField.usable())
    {
      for (Row &r : mReducerRows)
        if (!r.mCoefficients.isNull()) V.deallocateElementArray(r.mCoefficients);
      for (Row &r : mSyzygyRows)
        if (!r.mCoefficients.isNull()) V.deallocateElementArray(r.mCoefficients);
    }
  mReducerRows.clear();
  mSyzygyRows.clear();
  mSyzygyRowElements.clear();
  mColumnMonomials.clear();
  mComponentRanges.clear();
  mRangeVariables.clear();
  mSupports.clear();
  mPrevDegrees.clear();
  mSharedTermRanges.clear();
  mSharedTerms.clear();
  mDivisorMonomials.clear();
  mShards.clear();
  // The loaders keep their memory for the next matrix of this F4Res.
  for (Loader &L : mLoaders) L.reset();
  mLevel = -1;
  mDegree = -1;
  mReducersLoaded = 0;
}

// ---- debugging displays -------------------------------------------------------

void F4Res::debugMakeMatrix(int level, int degree)
{
  clearMatrix();
  resetMatrix(level, degree);
  makeMatrix();
}

void F4Res::debugOutputReducers() const
{
  std::cout << "-- reducers(rows) -- " << std::endl;
  for (const Row &r : mReducerRows)
    {
      mRing.monoid().showAlpha(r.mLeadMonomial);
      std::fflush(stdout);
      std::cout << std::endl;
    }
}

void F4Res::debugOutputColumns() const
{
  std::cout << "-- columns --" << std::endl;
  for (const int *m : mColumnMonomials)
    {
      mRing.monoid().showAlpha(m);
      std::fflush(stdout);
      std::cout << std::endl;
    }
}

ElementArray F4Res::debugCoefficients(const Row &r) const
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  if (!r.mCoefficients.isNull() || r.mResidues == nullptr)
    {
      ElementArray a = V.allocateElementArray();
      for (size_t k = 0; !r.mCoefficients.isNull() && k < V.size(r.mCoefficients); k++)
        V.pushBackElement(a, r.mCoefficients, k);
      return a;
    }
  return mField.make(V, r.mResidues, static_cast<size_t>(r.mLength));
}

void F4Res::debugOutputRowSparse(size_t i, const Row &r) const
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  ElementArray a = debugCoefficients(r);
  size_t n = V.size(a);
  std::cout << "coeffs[" << i << "] = [(" << n << ")";
  for (size_t k = 0; k < n; k++)
    {
      std::cout << " ";
      V.displayCoefficient(std::cout, a, static_cast<int>(k));
    }
  std::cout << "] comps = ";
  for (int k = 0; k < r.mLength; k++) std::cout << r.mColumns[k] << " ";
  std::cout << std::endl;
  V.deallocateElementArray(a);
}

void F4Res::debugOutputRow(const Row &r) const
{
  const VectorArithmetic &V = mRing.vectorArithmetic();
  ElementArray a = debugCoefficients(r);
  const size_t ncols = mColumnMonomials.size();
  std::cout << "[(" << ncols << ") ";
  int k = 0;  // next entry of the row; its indices increase
  for (size_t c = 0; c < ncols; c++)
    {
      if (k < r.mLength && static_cast<size_t>(r.mColumns[k]) == c)
        {
          V.displayCoefficient(std::cout, a, k++);
          std::cout << " ";
        }
      else
        std::cout << ". ";
    }
  std::cout << "]" << std::endl;
  V.deallocateElementArray(a);
}

void F4Res::debugOutputReducerMatrix() const { debugOutputMatrix(mReducerRows); }

void F4Res::debugOutputSPairMatrix() const { debugOutputMatrix(mSyzygyRows); }
