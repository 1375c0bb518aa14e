// The Schreyer order of frame terms m * e_k: the total monomials m T(k) in
// the ring's order (with T(k)'s position), ties to the larger tie-breaker.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "schreyer-resolutions/res-malloc-allocator.hpp"

class Monoid;
class ResMonoidDense;
struct ResSchreyerOrder;

class MonomialSorterObject
{
 public:
  static std::atomic<int64_t> mNumComparisons;
  // Comparisons are counted in *count; the sorter adds them to the
  // process-wide total once.
  MonomialSorterObject(const Monoid &M, const std::vector<const int *> &records, int64_t *count)
      : mMonoid(M), mRecords(records), mCount(count)
  {
  }
  bool operator()(int a, int b) const;

 private:
  const Monoid &mMonoid;
  const std::vector<const int *> &mRecords;
  int64_t *mCount;
};

class ResMonomialSorter
{
 public:
  ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM, const ResSchreyerOrder &order,
                    const std::vector<const int *> &monoms);
  // Positions of the monomials in decreasing order (stable, also in
  // parallel: equal monomials are ordered by position).
  std::vector<int> sort(bool parallel = false);
  bool ordered();
  int64_t numComparisons() const { return mNumComparisons; }

 private:
  void buildRecords(bool parallel);
  const Monoid &mMonoid;
  const ResMonoidDense &mResMonoid;
  const ResSchreyerOrder &mOrder;
  const std::vector<const int *> &mMonomials;
  int64_t mNumComparisons = 0;
  std::vector<int, ResMallocAllocator<int>> mStorage;
  std::vector<const int *> mRecords;
};
