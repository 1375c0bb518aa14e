#include "NCAlgebras/NCReduction.hpp"

#include <algorithm>
#include <iostream>

#include "platform/ring.hpp"

namespace {

// Monomial records copied into an arena, released all at once.
class MonomialArena
{
  memt::Arena mArena;

 public:
  Monom copy(const Monom &m)
  {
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
    mFreeAlgebra.add(sum, mLead, mValue.cend(), f.cbegin(), f.cend());
    mValue.swap(sum);
    mLead = mValue.cbegin();
    return *this;
  }
  PolynomialHeap &addPolynomial(ring_elem c, Word left, Word right, const Poly &f) override
  {
    mScratch1.clear();
    mScratch2.clear();
    mFreeAlgebra.mult_by_term_left_and_right(mScratch1, f, c, left, right);
    mFreeAlgebra.add(mScratch2, mLead, mValue.cend(), mScratch1.cbegin(), mScratch1.cend());
    mValue.swap(mScratch2);
    mLead = mValue.cbegin();
    return *this;
  }
  bool isZero() override { return mLead == mValue.cend(); }
  HeapTerm viewLeadTerm() override { return {mLead.monom(), mLead.coeff()}; }
  void removeLeadTerm() override { ++mLead; }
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

  explicit TermHeapBase(const FreeAlgebra &F) : mFreeAlgebra(F) {}
  virtual void addTerm(const Monom &m, ring_elem c) = 0;

 public:
  using PolynomialHeap::addPolynomial;
  PolynomialHeap &addPolynomial(ring_elem c, Word left, Word right, const Poly &f) override
  {
    Poly product;
    mFreeAlgebra.mult_by_term_left_and_right(product, f, c, left, right);
    return addPolynomial(product);
  }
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

struct MonomEq
{
  const FreeMonoid *M;
  bool operator()(const Monom &a, const Monom &b) const { return M->compare(a, b) > 0; }
};

class MapPolynomialHeap : public TermHeapBase
{
  typedef std::map<Monom, ring_elem, MonomEq, gc_allocator<std::pair<const Monom, ring_elem>>>
      TermMap;
  TermMap mMap;

  void addTerm(const Monom &m, ring_elem c) override
  {
    auto it = mMap.find(m);
    if (it != mMap.end())
      it->second = mFreeAlgebra.coefficientRing()->add(it->second, c);
    else
      mMap.emplace(mMonomials.copy(m), c);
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
  HeapTerm viewLeadTerm() override { return *mMap.begin(); }
  void removeLeadTerm() override { mMap.erase(mMap.begin()); }
  size_t getMemoryUsedInBytes() override
  {
    return mMonomials.bytes() + mMap.size() * (sizeof(TermMap::value_type) + 32);
  }
  void clear() override
  {
    mMap.clear();
    mMonomials.releaseAll();
  }
  std::string getName() const override { return "map heap"; }
};

struct EntryConfig
{
  const FreeMonoid *M;
  // std::priority_queue puts the largest first: "less" is the smaller word.
  bool operator()(const HeapTerm &a, const HeapTerm &b) const
  {
    return M->compare(a.first, b.first) < 0;
  }
};

class PriorityQueuePolynomialHeap : public TermHeapBase
{
  std::priority_queue<HeapTerm, gc_vector<HeapTerm>, EntryConfig> mQueue;
  bool mLeadTermSet = false;
  HeapTerm mLeadTerm;

  void addTerm(const Monom &m, ring_elem c) override { mQueue.push({mMonomials.copy(m), c}); }
  void restoreLead()
  {
    if (mLeadTermSet)
      {
        mQueue.push(mLeadTerm);
        mLeadTermSet = false;
      }
  }

 public:
  explicit PriorityQueuePolynomialHeap(const FreeAlgebra &F)
      : TermHeapBase(F), mQueue(EntryConfig{&F.monoid()})
  {
  }
  PolynomialHeap &addPolynomial(const Poly &f) override
  {
    restoreLead();
    for (auto i = f.cbegin(); i != f.cend(); ++i) addTerm(i.monom(), i.coeff());
    return *this;
  }
  using TermHeapBase::addPolynomial;
  bool isZero() override
  {
    if (mLeadTermSet) return false;
    const Ring *K = mFreeAlgebra.coefficientRing();
    const FreeMonoid &M = mFreeAlgebra.monoid();
    while (!mQueue.empty())
      {
        HeapTerm t = mQueue.top();
        mQueue.pop();
        while (!mQueue.empty() && M.compare(mQueue.top().first, t.first) == 0)
          {
            t.second = K->add(t.second, mQueue.top().second);
            mQueue.pop();
          }
        if (!K->is_zero(t.second))
          {
            mLeadTerm = t;
            mLeadTermSet = true;
            return false;
          }
      }
    return true;
  }
  HeapTerm viewLeadTerm() override
  {
    if (isZero())
      std::cout << "viewLeadTerm called without checking if polynomial is zero" << std::endl;
    return mLeadTerm;
  }
  void removeLeadTerm() override
  {
    if (!isZero() && mLeadTermSet) mLeadTermSet = false;
  }
  Poly *value() override
  {
    restoreLead();
    return TermHeapBase::value();
  }
  size_t getMemoryUsedInBytes() override
  {
    return mMonomials.bytes() + mQueue.size() * sizeof(HeapTerm);
  }
  void clear() override
  {
    while (!mQueue.empty()) mQueue.pop();
    mLeadTermSet = false;
    mMonomials.releaseAll();
  }
  std::string getName() const override { return "Priority queue heap."; }
};

}  // namespace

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
      default:
        return nullptr;
    }
}
