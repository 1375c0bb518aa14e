// The Schreyer order of frame terms m * e_k: the total monomials m T(k) in
// the ring's order (with T(k)'s position), ties to the larger tie-breaker.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class Monoid;
class ResMonoidDense;
struct ResSchreyerOrder;

class MonomialSorterObject
{
 public:
  static std::atomic<int64_t> mNumComparisons;
  MonomialSorterObject(const Monoid &M, const std::vector<const int *> &records)
      : mMonoid(M), mRecords(records)
  {
  }
  bool operator()(int a, int b) const;

 private:
  const Monoid &mMonoid;
  const std::vector<const int *> &mRecords;
};

class ResMonomialSorter
{
 public:
  ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM, const ResSchreyerOrder &order,
                    const std::vector<const int *> &monoms);
  // Positions of the monomials in decreasing order (stable).
  std::vector<int> sort();
  bool ordered();
  int64_t numComparisons() const { return mNumComparisons; }

 private:
  void buildRecords();
  const Monoid &mMonoid;
  const ResMonoidDense &mResMonoid;
  const ResSchreyerOrder &mOrder;
  const std::vector<const int *> &mMonomials;
  int64_t mNumComparisons = 0;
  std::vector<int> mStorage;
  std::vector<const int *> mRecords;
};
