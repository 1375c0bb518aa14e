/*
 * Keeps the data of syzygies in malloc memory, outside the garbage collector's heap, and builds,
 * measures, checks and prints polynomials. Arenas hand out ints from large blocks, and a dying
 * arena passes its standard blocks to a process-wide store from which later arenas draw. The
 * collector does not count these blocks, so a tally of live bytes decides when to force a
 * collection. A polynomial's monomials lie end to end at a fixed stride of max_monomial_size ints,
 * on which the builder, the check and the printer all rely.
 */
#include "schreyer-resolutions/res-poly-ring.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <gc/gc.h>

#include "schreyer-resolutions/res-monomial-sorter.hpp"

// ---- syzygy storage -------------------------------------------------------------

void ResMonomialArray::resize(size_t n)
{
  // An array that is not owned is copied even at equal size, so the data is always owned on
  // return. Ints past the old size are left unset.
  if (mOwned && n == mSize) return;
  // At least one int is requested, because malloc(0) may return null and would pass for a failure.
  int *p = static_cast<int *>(std::malloc(std::max<size_t>(n, 1) * sizeof(int)));
  if (p == nullptr) throw std::bad_alloc();
  if (mData != nullptr) std::memcpy(p, mData, std::min(n, mSize) * sizeof(int));
  if (mOwned) std::free(mData);
  mData = p;
  mSize = n;
  mOwned = true;
}

// The copy is made before the old data is freed, so src may point into this same array.
void ResMonomialArray::assign(const int *src, size_t n)
{
  int *p = static_cast<int *>(std::malloc(std::max<size_t>(n, 1) * sizeof(int)));
  if (p == nullptr) throw std::bad_alloc();
  if (n > 0) std::memcpy(p, src, n * sizeof(int));
  if (mOwned) std::free(mData);
  mData = p;
  mSize = n;
  mOwned = true;
}

namespace {
// Whole standard blocks given back by arenas, for the next ones.
struct KeptBlocks
{
  // Guards the stack of blocks below, which arenas on different threads share.
  std::mutex mLock;
  int *mBlocks[ResSyzygyArena::kKeptBlocks] = {};
  size_t mCount = 0;
};
KeptBlocks &keptBlockStore()
{
  static KeptBlocks *k = new KeptBlocks;  // never destroyed: arenas may go after exit starts
  return *k;
}
// The bytes in the blocks of the arenas alive, and their count after the
// last collection made for them.
std::atomic<size_t> live_bytes{0};
std::atomic<size_t> live_after_collection{0};
}  // namespace

ResSyzygyArena::~ResSyzygyArena()
{
  KeptBlocks &K = keptBlockStore();
  std::lock_guard<std::mutex> g(K.mLock);
  size_t bytes = 0;
  for (const Block &b : mBlocks)
    {
      bytes += b.mSize * sizeof(int);
      if (b.mSize == kBlockInts && K.mCount < kKeptBlocks)
        K.mBlocks[K.mCount++] = b.mData;
      else
        std::free(b.mData);
    }
  // fetch_sub returns the value before the subtraction, hence the second "- bytes".
  const size_t live = live_bytes.fetch_sub(bytes, std::memory_order_relaxed) - bytes;
  // The growth that makes the next collection counts from the least.
  size_t base = live_after_collection.load(std::memory_order_relaxed);
  // A failed exchange reloads base, so the loop ends once live is stored or another thread has
  // stored something as low. If base is 100 MB and live falls to 40 MB, the next collection is due
  // at 40 MB plus the step.
  while (live < base && !live_after_collection.compare_exchange_weak(base, live, std::memory_order_relaxed)) {}
}

// Carves n ints off the current block; when they do not fit, the block's tail is abandoned and a
// new block opened. A request above kBlockInts gets a block of exactly its size. The ints are not
// cleared and may hold an earlier arena's data.
int *ResSyzygyArena::allocate(size_t n)
{
  tbb::spin_mutex::scoped_lock g(mLock);
  if (static_cast<size_t>(mEnd - mNext) < n)
    {
      int *p = nullptr;
      const size_t size = std::max(n, kBlockInts);
      if (size == kBlockInts)
        {
          KeptBlocks &K = keptBlockStore();
          std::lock_guard<std::mutex> k(K.mLock);
          if (K.mCount > 0) p = K.mBlocks[--K.mCount];
        }
      if (p == nullptr) p = static_cast<int *>(std::malloc(size * sizeof(int)));
      if (p == nullptr) throw std::bad_alloc();
      try
        {
          // Until this succeeds nothing else refers to p, so a throw must free it; the counts and
          // pointers change only afterwards.
          mBlocks.push_back(Block{p, size});
        }
      catch (...)
        {
          std::free(p);
          throw;
        }
      live_bytes.fetch_add(size * sizeof(int), std::memory_order_relaxed);
      mNext = p;
      mEnd = p + size;
    }
  int *result = mNext;
  mNext += n;
  return result;
}

// Counts whole blocks, including tails not handed out.
long ResSyzygyArena::memoryUsage() const
{
  tbb::spin_mutex::scoped_lock g(mLock);
  long bytes = 0;
  for (const Block &b : mBlocks) bytes += static_cast<long>(b.mSize * sizeof(int));
  return bytes;
}

size_t ResSyzygyArena::numBlocks() const
{
  tbb::spin_mutex::scoped_lock g(mLock);
  return mBlocks.size();
}

size_t ResSyzygyArena::keptBlocks()
{
  KeptBlocks &K = keptBlockStore();
  std::lock_guard<std::mutex> g(K.mLock);
  return K.mCount;
}

void ResSyzygyArena::releaseKeptBlocks()
{
  KeptBlocks &K = keptBlockStore();
  std::lock_guard<std::mutex> g(K.mLock);
  while (K.mCount > 0) std::free(K.mBlocks[--K.mCount]);
}

size_t ResSyzygyArena::liveBytes() { return live_bytes.load(std::memory_order_relaxed); }

size_t ResSyzygyArena::collectionStep()
{
  // A collection costs about what marking the collected heap costs: in a
  // host with a large heap the step grows with it, so these collections
  // add at most about as much as the collector's own.
  return std::max(kCollectBytes, static_cast<size_t>(GC_get_heap_size()));
}

void ResSyzygyArena::reclaimUnreachable()
{
  if (live_bytes.load(std::memory_order_relaxed) <
      live_after_collection.load(std::memory_order_relaxed) + collectionStep())
    return;
  // The collection runs the finalisers of the frames found unreachable.
  GC_gcollect();
  // Read afresh, since finalisers may have destroyed arenas and lowered the count.
  live_after_collection.store(live_bytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// ---- polynomials ------------------------------------------------------------------

std::atomic<int64_t> ResPolynomial::npoly_destructor{0};
std::atomic<int64_t> ResPolynomialConstructor::ncalls{0};
std::atomic<int64_t> ResPolynomialConstructor::ncalls_fromarray{0};

// Adds to the caller's totals without resetting them; coefficients are not counted.
void ResPolyRing::memUsage(const ResPolynomial &f, long &nterms, long &bytes_used,
                           long &bytes_alloc) const
{
  nterms += f.len;
  bytes_used += static_cast<long>(f.monoms.size() * sizeof(int));
  bytes_alloc += static_cast<long>(f.monoms.capacity() * sizeof(int));
}

// Moves the coefficients into result and copies the monomials. The length comes from the
// coefficients, so there must be as many monomials, each with slots readable ints: 3 terms of 5
// slots fill 15 ints.
void ResPolynomialConstructor::setPoly(ResPolynomial &result)
{
  ++ncalls;
  const VectorArithmetic &V = mRing.vectorArithmetic();
  int slots = mRing.monoid().max_monomial_size();
  result.len = static_cast<int>(V.size(mCoefficients));
  if (!result.coeffs.isNull()) V.deallocateElementArray(result.coeffs);
  result.coeffs = mCoefficients;
  mCoefficients = ElementArray();
  result.monoms.resize(static_cast<size_t>(result.len) * static_cast<size_t>(slots));
  int *out = result.monoms.data();
  for (const int *m : mMonomials)
    {
      for (int i = 0; i < slots; i++) out[i] = m[i];
      out += slots;
    }
}

// The coefficients are swapped, so the caller gets result's old ones back in coeffs. The monomials
// are copied and the caller's vector emptied.
void ResPolynomialConstructor::setPolyFromArray(ResPolynomial &result, int len,
                                                ElementArray &coeffs, res_vector<int> &monoms)
{
  ++ncalls_fromarray;
  std::swap(result.len, len);
  std::swap(result.coeffs, coeffs);
  result.monoms.assign(monoms.data(), monoms.size());
  monoms.clear();
}

bool check_poly(const ResPolyRing &R, const ResPolynomial &f, const ResSchreyerOrder &order)
{
  std::vector<const int *> monoms;
  int slots = R.monoid().max_monomial_size();
  // The pointers refer into f, which must stay unchanged while the sorter is in use.
  for (int i = 0; i < f.len; i++) monoms.push_back(f.monoms.data() + i * slots);
  ResMonomialSorter sorter(R.originalMonoid(), R.monoid(), order, monoms);
  return sorter.ordered();
}

void display_poly(std::ostream &o, const ResPolyRing &R, const ResPolynomial &f)
{
  int slots = R.monoid().max_monomial_size();
  for (int i = 0; i < f.len; i++)
    {
      R.vectorArithmetic().displayCoefficient(o, f.coeffs, i);
      // showAlpha is not given the stream, so both outputs are flushed to keep each coefficient
      // ahead of its monomial.
      o.flush();
      std::fflush(stdout);
      R.monoid().showAlpha(f.monoms.data() + i * slots);
    }
}
