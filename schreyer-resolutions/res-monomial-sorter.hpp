// The Schreyer order of frame terms m * e_k: the total monomials m T(k) in
// the ring's order (with T(k)'s position), ties to the larger tie-breaker.
#pragma once

#include <atomic>
#include <cstddef>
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

// The arrays of a sort, kept by the caller from one sort to the next: they
// only grow (until trimmed), so a run of matrices touches their pages once.
struct ResSortScratch
{
  res_vector<int> mKeys;
  res_vector<int> mTotals;
  res_vector<int> mTotalAt;
  res_vector<uint64_t> mItems;
  res_vector<uint64_t> mOther;
  res_vector<uint64_t> mParts;
  // Gives the arrays back when they hold more than `bytes`.
  void trim(size_t bytes);
};

class ResMonomialSorter
{
 public:
  // scratch: arrays to reuse (null: the sorter's own).
  ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM, const ResSchreyerOrder &order,
                    const std::vector<const int *> &monoms, ResSortScratch *scratch = nullptr);
  ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM, const ResSchreyerOrder &order,
                    const int *const *monoms, size_t n, ResSortScratch *scratch = nullptr);
  // Positions of the monomials in decreasing order (stable, also in
  // parallel: equal monomials are ordered by position).
  std::vector<int> sort(bool parallel = false);
  // The same into out[0 .. n).
  void sort(int *out, bool parallel);
  bool ordered();
  int64_t numComparisons() const { return mNumComparisons; }

 private:
  void buildRecords(bool parallel);
  // The sort of a grevlex order whose keys fit 64 bits; false (nothing
  // written) otherwise.
  bool sortGRevLex(int *out, bool parallel);
  // Its body for G fours of exponents (0: any number up to the most).
  static constexpr size_t kMaxGRevLexGroups = 32;
  template <int G>
  bool sortGRevLexGroups(int *out, bool parallel);
  // How the order's slots are computed: one grevlex block, blocks of plain
  // sums of multiples of the exponents, or the encoder.
  enum class OrderShape { GRevLex, Linear, General };
  // The key words of monomials [begin, end) (see sort); first = the first
  // one's, differ |= the bits in which another differs from it.
  void fillKeys(size_t begin, size_t end, OrderShape shape, int *first, uint32_t *differ);
  const Monoid &mMonoid;
  const ResMonoidDense &mResMonoid;
  const ResSchreyerOrder &mOrder;
  const int *const *mMonomials;
  size_t mCount;
  ResSortScratch mOwnScratch;
  ResSortScratch &mScratch;
  int64_t mNumComparisons = 0;
  std::vector<int, ResMallocAllocator<int>> mStorage;
  std::vector<const int *> mRecords;
};
