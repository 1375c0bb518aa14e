/*
 * Keeps a running sum of polynomials whose largest term can be taken off again and again, as a
 * normal form computation needs. The sum is held as a sorted polynomial, as a map with one entry
 * per word, or as a queue where a word may repeat until it reaches the top. Except in the sorted
 * polynomial, products enter term by term and their word records live in an arena that only
 * clear() empties. Callers ask isZero before they view or remove a lead term, since in the map and
 * the queues that call discards cancelled terms.
 */
#include "NCAlgebras/NCReduction.hpp"

#include <algorithm>
#include <iostream>

#include "platform/rings/ring.hpp"

#include <mathic/Geobucket.h>
#include <mathic/Heap.h>
#include <mathic/TourTree.h>

namespace {

// Monomial records copied into an arena, released all at once.
class MonomialArena
{
  // Monomials handed out by copy() point into this arena, so they become invalid together at
  // releaseAll(); removing a term from a heap frees nothing here.
  memt::Arena mArena;

 public:
  Monom copy(const Monom &m)
  {
    // The array comes without constructed elements, which is why it is filled at once.
    auto range = mArena.allocArrayNoCon<int>(static_cast<size_t>(m.size()));
    std::copy(m.begin(), m.end(), range.first);
    return Monom(range.first);
  }
  void releaseAll() { mArena.freeAllAllocs(); }
  size_t bytes() const { return mArena.getMemoryUse(); }
};

// ---- Trivial -----------------------------------------------------------------------

class TrivialPolynomialHeap : public PolynomialHeap
{
  const FreeAlgebra &mFreeAlgebra;
  Poly mValue;
  // First term not yet removed; the terms before it are dead and drop out at the next addition. It
  // points into mValue, so it has to be set anew whenever mValue changes.
  Poly::const_iterator mLead;
  Poly mScratch1, mScratch2;

 public:
  explicit TrivialPolynomialHeap(const FreeAlgebra &F)
      : mFreeAlgebra(F), mLead(mValue.cbegin())
  {
  }
  PolynomialHeap &addPolynomial(const Poly &f) override
  {
    Poly sum;
    // The sum goes to a separate polynomial because the range from mLead on is still being read
    // from mValue. Each addition walks through all remaining terms, however short f is.
    mFreeAlgebra.add(sum, mLead, mValue.cend(), f.cbegin(), f.cend());
    mValue.swap(sum);
    mLead = mValue.cbegin();
    return *this;
  }
  PolynomialHeap &addPolynomial(ring_elem c, Word left, Word right, const Poly &f) override
  {
    // The product and the sum need separate storage. After the swap mScratch2 holds the old value,
    // which the clear at the next call discards.
    mScratch1.clear();
    mScratch2.clear();
    mFreeAlgebra.mult_by_term_left_and_right(mScratch1, f, c, left, right);
    mFreeAlgebra.add(mScratch2, mLead, mValue.cend(), mScratch1.cbegin(), mScratch1.cend());
    mValue.swap(mScratch2);
    mLead = mValue.cbegin();
    return *this;
  }
  bool isZero() override { return mLead == mValue.cend(); }
  // Needs a nonzero heap, since at the end there is no term to read.
  HeapTerm viewLeadTerm() override { return {mLead.monom(), mLead.coeff()}; }
  void removeLeadTerm() override { ++mLead; }
  // Copies just the terms that are left and leaves the heap as it was.
  Poly *value() override
  {
    Poly *r = new Poly;
    mFreeAlgebra.copy(*r, mLead, mValue.cend());
    return r;
  }
  size_t getMemoryUsedInBytes() override
  {
    return mValue.monomials().capacity() * sizeof(int) +
           mValue.coefficients().capacity() * sizeof(ring_elem);
  }
  void clear() override
  {
    mValue.clear();
    mLead = mValue.cbegin();
  }
  std::string getName() const override { return "Trivial Heap"; }
};

// ---- the heaps that take terms one by one ----------------------------------------------

class TermHeapBase : public PolynomialHeap
{
 protected:
  const FreeAlgebra &mFreeAlgebra;
  MonomialArena mMonomials;

  MonomialVector mEnds;     // the records of the two outer words of a product
  std::vector<int> mTerm;  // one record of a product

  explicit TermHeapBase(const FreeAlgebra &F) : mFreeAlgebra(F) {}
  // Adds one term; m may be scratch storage (it is copied when kept).
  virtual void addTerm(const Monom &m, ring_elem c) = 0;
  // Called before terms are added.
  virtual void beforeAdding() {}

 public:
  using PolynomialHeap::addPolynomial;
  // The terms of c*left*f*right go in one by one as they are made, with no
  // product polynomial in between.
  PolynomialHeap &addPolynomial(ring_elem c, Word left, Word right, const Poly &f) override
  {
    const Ring *K = mFreeAlgebra.coefficientRing();
    const FreeMonoid &M = mFreeAlgebra.monoid();
    // Has to run before the first addTerm: queue kinds put their cached lead term back here, as a
    // new term may equal or exceed it.
    beforeAdding();
    if (K->is_zero(c)) return *this;
    mEnds.clear();
    M.monomInsertFromWord(mEnds, left);
    // An offset and not a pointer, because inserting the second word may move the vector's
    // storage. The two views are therefore made only after both insertions.
    size_t rightAt = mEnds.size();
    M.monomInsertFromWord(mEnds, right);
    Monom l(mEnds.data()), r(mEnds.data() + rightAt);
    for (auto i = f.cbegin(); i != f.cend(); ++i)
      {
        ring_elem d = K->mult(c, i.coeff());
        // Over a ring with zero divisors a product of nonzero coefficients can vanish, as 2*3 does
        // modulo 6.
        if (K->is_zero(d)) continue;
        Monom m = i.monom();
        mTerm.resize(static_cast<size_t>(M.mult3Size(l, m, r)));
        M.mult3(l, m, r, mTerm.data());
        // mTerm is overwritten by the next product, so addTerm has to copy the word if it keeps
        // it.
        addTerm(Monom(mTerm.data()), d);
      }
    return *this;
  }
  // Reads the sum by emptying the heap, then adds the result back, so the heap has the same value
  // afterwards. Leads come off in descending order, which lets the terms be appended without
  // sorting. Each call copies the words into the arena once more, and that space comes back only
  // with clear().
  Poly *value() override
  {
    Poly *r = new Poly;
    while (!isZero())
      {
        HeapTerm t = viewLeadTerm();
        mFreeAlgebra.add_to_end(*r, t.second, t.first);
        removeLeadTerm();
      }
    addPolynomial(*r);
    return r;
  }
};

// A monomial with its sort key, so that most comparisons in the map read
// neither record.
struct KeyedMonom
{
  uint64_t key;
  Monom monom;
};

// Despite its name this is a strict "greater than", which puts the largest word at the front of
// the map. Two entries for which neither comes first count as the same word.
struct MonomEq
{
  const FreeMonoid *M;
  bool operator()(const KeyedMonom &a, const KeyedMonom &b) const
  {
    if (a.key != b.key) return a.key > b.key;
    // Equal keys settle the matter only when the key determines the word completely; otherwise the
    // records themselves have to be compared.
    if (M->keyIsWhole(a.key)) return false;
    return M->compare(a.monom, b.monom) > 0;
  }
};

class MapPolynomialHeap : public TermHeapBase
{
  // The map nodes hold coefficients that may be pointers, so they are allocated where the
  // collector scans them.
  typedef std::map<KeyedMonom, ring_elem, MonomEq,
                   gc_allocator<std::pair<const KeyedMonom, ring_elem>>>
      TermMap;
  TermMap mMap;

  void addTerm(const Monom &m, ring_elem c) override
  {
    // the first entry not greater than m: m itself, or where m goes
    KeyedMonom km{mFreeAlgebra.monoid().sortKey(m), m};
    auto it = mMap.lower_bound(km);
    // lower_bound has ruled out that the entry found is greater than m; if m is not greater
    // either, the words are equal. The coefficients are then added and no record is copied. A sum
    // of zero stays as an entry until isZero meets it at the front.
    if (it != mMap.end() && !mMap.key_comp()(km, it->first))
      it->second = mFreeAlgebra.coefficientRing()->add(it->second, c);
    else
      mMap.emplace_hint(it, KeyedMonom{km.key, mMonomials.copy(m)}, c);
  }

 public:
  explicit MapPolynomialHeap(const FreeAlgebra &F)
      : TermHeapBase(F), mMap(MonomEq{&F.monoid()})
  {
  }
  PolynomialHeap &addPolynomial(const Poly &f) override
  {
    for (auto i = f.cbegin(); i != f.cend(); ++i) addTerm(i.monom(), i.coeff());
    return *this;
  }
  using TermHeapBase::addPolynomial;
  // Drops entries with coefficient zero from the front until a real lead term appears, so it
  // changes the map but not the sum. Zero entries further back stay for later.
  bool isZero() override
  {
    const Ring *K = mFreeAlgebra.coefficientRing();
    while (!mMap.empty())
      {
        if (!K->is_zero(mMap.begin()->second)) return false;
        mMap.erase(mMap.begin());
      }
    return true;
  }
  // Reads the first entry as it is, so isZero has to have returned false since the last change.
  HeapTerm viewLeadTerm() override { return {mMap.begin()->first.monom, mMap.begin()->second}; }
  void removeLeadTerm() override { mMap.erase(mMap.begin()); }
  size_t getMemoryUsedInBytes() override
  {
    return mMonomials.bytes() + mMap.size() * (sizeof(TermMap::value_type) + 32);
  }
  void clear() override
  {
    // The keys point into the arena, so the map is emptied first.
    mMap.clear();
    mMonomials.releaseAll();
  }
  std::string getName() const override { return "map heap"; }
};

// A queue entry: a term with the sort key of its word.
struct QueueTerm
{
  uint64_t key;
  Monom monom;
  ring_elem coeff;
};

// compare of the words of two entries, through their keys where they decide
inline int compareTerms(const FreeMonoid &M, const QueueTerm &a, const QueueTerm &b)
{
  if (a.key != b.key) return a.key > b.key ? 1 : -1;
  if (M.keyIsWhole(a.key)) return 0;
  return M.compare(a.monom, b.monom);
}

struct EntryConfig
{
  const FreeMonoid *M;
  // std::priority_queue puts the largest first: "less" is the smaller word.
  bool operator()(const QueueTerm &a, const QueueTerm &b) const
  {
    return compareTerms(*M, a, b) < 0;
  }
};

// The kinds whose term storage the collector does not scan.  Their
// coefficients (sums included) are also kept in a scanned list until
// clear(), so that a coefficient that is a pointer (QQ) stays alive.
class UnscannedTermHeap : public TermHeapBase
{
 protected:
  // Grows by one for each term entered and each sum formed, also for terms long removed, until
  // clear().
  gc_vector<ring_elem> mKeep;
  // The elements of a finite prime field are numbers, never pointers: no
  // list is needed then.
  const bool mKeepNeeded;
  explicit UnscannedTermHeap(const FreeAlgebra &F)
      : TermHeapBase(F), mKeepNeeded(!F.coefficientRing()->isFinitePrimeField())
  {
  }
  ring_elem keep(ring_elem c)
  {
    if (mKeepNeeded) mKeep.push_back(c);
    return c;
  }
  void releaseKept()
  {
    // clear() alone would keep the buffer, and with it the old values the collector could still
    // find there; shrink_to_fit asks for it to be given back.
    mKeep.clear();
    mKeep.shrink_to_fit();
  }
};

// Common shape of the queue kinds with a cached lead term: the queue holds
// terms that may repeat a word and cancel; the lead term of the sum is found
// lazily.  Q offers empty(), top(), pop(), push(term), clear().
template <typename Q>
class CachedLeadHeap : public UnscannedTermHeap
{
 protected:
  Q mQueue;
  // While this is set, mLeadTerm is the complete, nonzero sum for its word. It has been taken out
  // of the queue, and the words still in the queue are smaller.
  bool mLeadTermSet = false;
  QueueTerm mLeadTerm;

  // Enters the term without looking for its word in the queue; repeats are added up in isZero. The
  // lead term must have been restored before.
  void addTerm(const Monom &m, ring_elem c) override
  {
    mQueue.push({mFreeAlgebra.monoid().sortKey(m), mMonomials.copy(m), keep(c)});
  }
  void beforeAdding() override { restoreLead(); }
  // Puts the cached term back among the others. If 3xy is cached and -3xy is added, only this lets
  // the two meet and cancel. Its coefficient is already in the kept list, so it is not kept again.
  void restoreLead()
  {
    if (mLeadTermSet)
      {
        mQueue.push(mLeadTerm);
        mLeadTermSet = false;
      }
  }

 public:
  template <typename... Args>
  CachedLeadHeap(const FreeAlgebra &F, Args &&...args)
      : UnscannedTermHeap(F), mQueue(std::forward<Args>(args)...)
  {
    mLeadTerm.key = 0;
    mLeadTerm.coeff = F.coefficientRing()->zero();
  }
  PolynomialHeap &addPolynomial(const Poly &f) override
  {
    restoreLead();
    for (auto i = f.cbegin(); i != f.cend(); ++i) addTerm(i.monom(), i.coeff());
    return *this;
  }
  using TermHeapBase::addPolynomial;
  // Finds the next nonzero term by adding up entries with the same word. With 3xy, 4xy, -7xy and
  // 2y queued, the sums for xy are 7 and then 0, so xy is dropped and 2y becomes the cached lead
  // term.
  bool isZero() override
  {
    if (mLeadTermSet) return false;
    const Ring *K = mFreeAlgebra.coefficientRing();
    const FreeMonoid &M = mFreeAlgebra.monoid();
    while (!mQueue.empty())
      {
        // Copied before the pop, which removes the entry from the queue.
        QueueTerm t = mQueue.top();
        mQueue.pop();
        while (!mQueue.empty() && compareTerms(M, mQueue.top(), t) == 0)
          {
            // Each partial sum is a new coefficient that nothing else refers to, so it has to be
            // kept as well.
            t.coeff = keep(K->add(t.coeff, mQueue.top().coeff));
            mQueue.pop();
          }
        if (!K->is_zero(t.coeff))
          {
            mLeadTerm = t;
            mLeadTermSet = true;
            return false;
          }
      }
    return true;
  }
  // The call to isZero also fills the cache. For a zero sum it prints a message and the result is
  // no lead term, so callers check first.
  HeapTerm viewLeadTerm() override
  {
    if (isZero())
      std::cout << "viewLeadTerm called without checking if polynomial is zero" << std::endl;
    return {mLeadTerm.monom, mLeadTerm.coeff};
  }
  // The cached term is already out of the queue, so clearing the flag removes it. On a zero sum
  // nothing happens.
  void removeLeadTerm() override
  {
    if (!isZero() && mLeadTermSet) mLeadTermSet = false;
  }
  Poly *value() override
  {
    restoreLead();
    return TermHeapBase::value();
  }
  void clear() override
  {
    // The queue entries point into the arena and use the kept coefficients, so they go first.
    mQueue.clear();
    mLeadTermSet = false;
    mMonomials.releaseAll();
    releaseKept();
  }
};

// std::priority_queue with clear() and its capacity.
class StatsPriorityQueue
    : public std::priority_queue<QueueTerm, std::vector<QueueTerm, StatsAllocator<QueueTerm>>,
                                 EntryConfig>
{
 public:
  explicit StatsPriorityQueue(const EntryConfig &c)
      : std::priority_queue<QueueTerm, std::vector<QueueTerm, StatsAllocator<QueueTerm>>,
                            EntryConfig>(c)
  {
  }
  // Popping leaves the capacity of the underlying vector as it is, so capacityBytes() does not
  // shrink and the next sum can reuse the space.
  void clear()
  {
    while (!empty()) pop();
  }
  // c is the protected container of std::priority_queue, reachable only from a derived class.
  size_t capacityBytes() const { return c.capacity() * sizeof(QueueTerm); }
};

class PriorityQueuePolynomialHeap : public CachedLeadHeap<StatsPriorityQueue>
{
 public:
  explicit PriorityQueuePolynomialHeap(const FreeAlgebra &F)
      : CachedLeadHeap<StatsPriorityQueue>(F, EntryConfig{&F.monoid()})
  {
  }
  size_t getMemoryUsedInBytes() override { return mQueue.capacityBytes() + mMonomials.bytes(); }
  std::string getName() const override { return "Priority queue heap."; }
};

// ---- the mathic queues ------------------------------------------------------------

struct NaiveQueueConfiguration
{
  typedef QueueTerm Entry;
  typedef bool CompareResult;
  // A pointer keeps the configuration assignable when a queue stores it by value; the algebra has
  // to outlive the queue.
  const FreeAlgebra *mFreeAlgebra;
  size_t minBucketSize = 2;
  size_t geoBase = 4;
  static const size_t insertFactor = 4;
  // Equal words stay as separate entries, and CachedLeadHeap adds them up when they reach the top.
  static const bool supportDeduplication = false;
  static const bool minBucketBinarySearch = true;
  static const bool trackFront = true;
  static const bool premerge = false;
  static const bool collectMax = true;
  static const mathic::GeobucketBucketStorage bucketStorage = mathic::GeoStoreSameSizeBuffer;
  static const bool fastIndex = false;

  explicit NaiveQueueConfiguration(const FreeAlgebra *F) : mFreeAlgebra(F) {}
  // A plain "less than", which is enough when equal entries need not be recognised; cmpEqual
  // therefore answers false for whatever it is given.
  CompareResult compare(const Entry &a, const Entry &b) const
  {
    return compareTerms(mFreeAlgebra->monoid(), a, b) < 0;
  }
  bool cmpLessThan(CompareResult r) const { return r; }
  bool cmpEqual(CompareResult) const { return false; }
  Entry deduplicate(const Entry &a, const Entry &) const { return a; }
};

struct NaiveDedupQueueConfiguration
{
  typedef QueueTerm Entry;
  typedef int CompareResult;
  const FreeAlgebra *mFreeAlgebra;
  gc_vector<ring_elem> *mKeep;  // where the sums made in the queue are kept (or null)
  size_t minBucketSize = 2;
  size_t geoBase = 4;
  static const size_t insertFactor = 4;
  static const bool supportDeduplication = true;
  static const bool minBucketBinarySearch = true;
  static const bool trackFront = true;
  static const bool premerge = false;
  static const bool collectMax = true;
  static const mathic::GeobucketBucketStorage bucketStorage = mathic::GeoStoreSameSizeBuffer;

  NaiveDedupQueueConfiguration(const FreeAlgebra *F, gc_vector<ring_elem> *keep)
      : mFreeAlgebra(F), mKeep(keep)
  {
  }
  // Three-way, unlike in the configuration above, because merging needs to know when two words are
  // equal.
  CompareResult compare(const Entry &a, const Entry &b) const
  {
    return compareTerms(mFreeAlgebra->monoid(), a, b);
  }
  bool cmpLessThan(CompareResult r) const { return r < 0; }
  bool cmpEqual(CompareResult r) const { return r == 0; }
  // Merges two entries of one word. The words agree, so the record of a serves for both. The sum
  // may be zero; such an entry stays queued until isZero drops it.
  Entry deduplicate(const Entry &a, const Entry &b) const
  {
    ring_elem c = mFreeAlgebra->coefficientRing()->add(a.coeff, b.coeff);
    // The pointer is null over a finite prime field, whose elements are not pointers and need no
    // keeping.
    if (mKeep != nullptr) mKeep->push_back(c);
    return {a.key, a.monom, c};
  }
};

// Gives the heap below one way to ask a mathic queue for its memory use. There is no general
// definition, so another queue template needs its own specialization before it compiles.
template <template <typename> class Q>
struct NaiveNames;
template <>
struct NaiveNames<mathic::Heap>
{
  static size_t bytes(const mathic::Heap<NaiveQueueConfiguration> &q) { return q.getMemoryUse(); }
};
template <>
struct NaiveNames<mathic::TourTree>
{
  static size_t bytes(const mathic::TourTree<NaiveQueueConfiguration> &q)
  {
    return q.getMemoryUse();
  }
};
template <>
struct NaiveNames<mathic::Geobucket>
{
  static size_t bytes(const mathic::Geobucket<NaiveQueueConfiguration> &q)
  {
    return q.getMemoryUse();
  }
};

// One class for the three mathic queues without merging. Members of the base are reached through
// this-> because the base depends on the template parameter.
template <template <typename> class Q>
class NaivePolynomialHeap : public CachedLeadHeap<Q<NaiveQueueConfiguration>>
{
  typedef CachedLeadHeap<Q<NaiveQueueConfiguration>> Base;

 public:
  explicit NaivePolynomialHeap(const FreeAlgebra &F)
      : Base(F, NaiveQueueConfiguration(&F))
  {
  }
  size_t getMemoryUsedInBytes() override
  {
    return NaiveNames<Q>::bytes(this->mQueue) + this->mMonomials.bytes();
  }
  std::string getName() const override { return this->mQueue.getName(); }
};

// Equal words meet inside the geobucket only when two entries are compared
// there; entries of one word in different buckets stay apart.  So the lead
// term is still combined (and cached) on its way out, as in the other queue
// kinds; the queue's own merging only keeps it shorter.
template <template <typename> class Q>
class NaiveDedupPolynomialHeap : public CachedLeadHeap<Q<NaiveDedupQueueConfiguration>>
{
  typedef CachedLeadHeap<Q<NaiveDedupQueueConfiguration>> Base;

 public:
  explicit NaiveDedupPolynomialHeap(const FreeAlgebra &F)
      : Base(F, NaiveDedupQueueConfiguration(
                    &F, F.coefficientRing()->isFinitePrimeField() ? nullptr : &this->mKeep))
  {
  }
  size_t getMemoryUsedInBytes() override
  {
    // Counts the queue and the word records; the list of kept coefficients is not included.
    return this->mQueue.getMemoryUse() + this->mMonomials.bytes();
  }
  std::string getName() const override { return this->mQueue.getName(); }
};

// ---- plain-int geobuckets of the self-test ------------------------------------------

struct IntQueueBase
{
  typedef int Entry;
  typedef int CompareResult;
  size_t minBucketSize = 2;
  size_t geoBase = 4;
  static const size_t insertFactor = 4;
  static const bool minBucketBinarySearch = true;
  static const bool trackFront = true;
  static const bool premerge = false;
  static const bool collectMax = true;
  static const mathic::GeobucketBucketStorage bucketStorage = mathic::GeoStoreSameSizeBuffer;
  // Written with comparisons, as a - b could overflow for ints far apart.
  CompareResult compare(int a, int b) const { return a < b ? -1 : (a > b ? 1 : 0); }
  bool cmpLessThan(CompareResult r) const { return r < 0; }
  bool cmpEqual(CompareResult r) const { return r == 0; }
};

}  // namespace

struct OurQueueConfiguration : IntQueueBase
{
  static const bool supportDeduplication = false;
  int deduplicate(int a, int) const { return a; }
};

struct OurQueueConfiguration1 : IntQueueBase
{
  static const bool supportDeduplication = true;
  // The added 1000 makes a merge visible in the output: two entries 7 become 7 + 7 + 1000 = 1014.
  int deduplicate(int a, int b) const { return a + b + 1000; }
};

std::unique_ptr<mathic::Geobucket<OurQueueConfiguration>> makeQueue()
{
  return std::unique_ptr<mathic::Geobucket<OurQueueConfiguration>>(
      new mathic::Geobucket<OurQueueConfiguration>(OurQueueConfiguration()));
}

std::unique_ptr<mathic::Geobucket<OurQueueConfiguration1>> makeQueue1()
{
  return std::unique_ptr<mathic::Geobucket<OurQueueConfiguration1>>(
      new mathic::Geobucket<OurQueueConfiguration1>(OurQueueConfiguration1()));
}

// Prints what two geobuckets of ints return. The first does not merge, so its values come out as
// 42, 7, 7, 3, 2; the second may combine the two 7s.
void tryOutMathicCode()
{
  std::cout << "trying out mathic code!" << std::endl;
  auto Q = makeQueue();
  for (int a : {3, 7, 2, 42, 7}) Q->push(a);
  while (!Q->empty()) std::cout << "popped: " << Q->pop() << std::endl;
  std::cout << "trying out mathic code, part 2!" << std::endl;
  auto Q1 = makeQueue1();
  for (int a : {3, 7, 2, 42, 7}) Q1->push(a);
  while (!Q1->empty()) std::cout << "popped: " << Q1->pop() << std::endl;
}

namespace {
}  // namespace

// Only the low three bits count, so higher bits may carry other settings: strategy 9 gives 9 & 7 =
// 1, the priority queue. The values 0 and 7 both give the map.
HeapType getHeapType(int strategy)
{
  switch (strategy & 7)
    {
      case 1:
        return HeapType::PriorityQueue;
      case 2:
        return HeapType::Trivial;
      case 3:
        return HeapType::NaiveDedupGeobucket;
      case 4:
        return HeapType::NaiveGeobucket;
      case 5:
        return HeapType::NaiveTourTree;
      case 6:
        return HeapType::NaiveHeap;
      default:
        return HeapType::Map;
    }
}

// Names the kind for trace output without making a heap; these names differ from what getName() of
// a heap returns.
std::string getHeapName(HeapType type)
{
  switch (type)
    {
      case HeapType::Trivial:
        return "Trivial";
      case HeapType::Map:
        return "Map";
      case HeapType::PriorityQueue:
        return "PriorityQueue";
      case HeapType::NaiveGeobucket:
        return "NaiveGeobucket";
      case HeapType::NaiveHeap:
        return "NaiveHeap";
      case HeapType::NaiveTourTree:
        return "NaiveTourTree";
      case HeapType::NaiveDedupGeobucket:
        return "NaiveDedupGeobucket";
    }
  return "Map";
}

// The caller owns the heap. The heap refers to F and its monoid without copying them, so F has to
// outlive it. A value outside the enumeration gives a null pointer; getHeapType does not return
// one.
std::unique_ptr<PolynomialHeap> makePolynomialHeap(HeapType type, const FreeAlgebra &F)
{
  switch (type)
    {
      case HeapType::Trivial:
        return std::unique_ptr<PolynomialHeap>(new TrivialPolynomialHeap(F));
      case HeapType::Map:
        return std::unique_ptr<PolynomialHeap>(new MapPolynomialHeap(F));
      case HeapType::PriorityQueue:
        return std::unique_ptr<PolynomialHeap>(new PriorityQueuePolynomialHeap(F));
      case HeapType::NaiveGeobucket:
        return std::unique_ptr<PolynomialHeap>(new NaivePolynomialHeap<mathic::Geobucket>(F));
      case HeapType::NaiveHeap:
        return std::unique_ptr<PolynomialHeap>(new NaivePolynomialHeap<mathic::Heap>(F));
      case HeapType::NaiveTourTree:
        return std::unique_ptr<PolynomialHeap>(new NaivePolynomialHeap<mathic::TourTree>(F));
      case HeapType::NaiveDedupGeobucket:
        return std::unique_ptr<PolynomialHeap>(
            new NaiveDedupPolynomialHeap<mathic::Geobucket>(F));
      default:
        return nullptr;
    }
}
