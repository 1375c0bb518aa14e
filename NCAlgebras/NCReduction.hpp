// Accumulators for two-sided reduction: polynomials are added in any order
// and the terms of their sum come out from the greatest word down, equal
// words combined and zero sums dropped.
//
// Kinds: Trivial (the sum kept merged), Map (an ordered map of words),
// PriorityQueue (a queue of terms with the lead term cached) and the mathic
// heap, tournament tree and geobuckets (one of them merging equal words
// inside the queue).
#pragma once

#include <memtailor.h>

#include <map>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "NCAlgebras/Polynomial.hpp"
#include "platform/computations/FreeAlgebra.hpp"
#include "platform/services/alloc-logger.hpp"

namespace mathic {
template <class C>
class Geobucket;
}

enum class HeapType {
  Trivial = 0,
  Map = 1,
  PriorityQueue = 2,
  NaiveGeobucket = 3,
  NaiveHeap = 4,
  NaiveTourTree = 5,
  NaiveDedupGeobucket = 6
};

typedef std::pair<Monom, ring_elem> HeapTerm;

class PolynomialHeap : public our_new_delete
{
 public:
  virtual ~PolynomialHeap() {}
  virtual PolynomialHeap &addPolynomial(const Poly &f) = 0;
  // Adds c * left * f * right.
  virtual PolynomialHeap &addPolynomial(ring_elem c, Word left, Word right, const Poly &f) = 0;
  virtual bool isZero() = 0;
  // Only after isZero() has returned false.
  virtual HeapTerm viewLeadTerm() = 0;
  virtual void removeLeadTerm() = 0;
  // A new polynomial equal to the sum held; the heap keeps the sum.
  virtual Poly *value() = 0;
  virtual size_t getMemoryUsedInBytes() = 0;
  virtual void clear() = 0;
  virtual std::string getName() const = 0;
};

// The kind chosen by the low three bits of a strategy number.
HeapType getHeapType(int strategy);
std::string getHeapName(HeapType type);
std::unique_ptr<PolynomialHeap> makePolynomialHeap(HeapType type, const FreeAlgebra &F);

// An allocator over the global operator new that keeps the AllocLogger
// counters.
template <typename T>
class StatsAllocator
{
 public:
  typedef T value_type;
  StatsAllocator() noexcept {}
  template <typename U>
  StatsAllocator(const StatsAllocator<U> &) noexcept
  {
  }
  T *allocate(size_t n)
  {
    size_t bytes = n * sizeof(T);
    AllocLogger::mNumAllocs++;
    AllocLogger::mAllocSize += bytes;
    AllocLogger::mCurrentAllocSize += bytes;
    if (AllocLogger::mCurrentAllocSize > AllocLogger::mHighWater)
      AllocLogger::mHighWater = AllocLogger::mCurrentAllocSize;
    return static_cast<T *>(::operator new(bytes));
  }
  void deallocate(T *p, size_t n) noexcept
  {
    AllocLogger::mNumDeallocs++;
    AllocLogger::mCurrentAllocSize -= n * sizeof(T);
    ::operator delete(p);
  }
  template <typename U>
  bool operator==(const StatsAllocator<U> &) const noexcept
  {
    return true;
  }
  template <typename U>
  bool operator!=(const StatsAllocator<U> &) const noexcept
  {
    return false;
  }
};

// Self-test of the mathic geobucket over plain ints (prints what it pops).
struct OurQueueConfiguration;
struct OurQueueConfiguration1;
void tryOutMathicCode();
std::unique_ptr<mathic::Geobucket<OurQueueConfiguration>> makeQueue();
std::unique_ptr<mathic::Geobucket<OurQueueConfiguration1>> makeQueue1();
