// Packed monomials of the Schreyer frame: [hash, component, exponents...].
//
// The hash word is linear in the exponents, so products and quotients add
// or subtract it like the exponent words.  Monomials are never ordered here:
// the Schreyer order lives in res-monomial-sorter.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <type_traits>
#include <vector>

#include "interface/xq-types.hpp"
#include "schreyer-resolutions/res-malloc-allocator.hpp"

// f(std::integral_constant<int, E>()) with E = fours for 1 <= fours <= Max,
// else with E = 0: code specialised by the number of groups of four
// exponents, chosen once per call.
template <int Max, typename F>
inline decltype(auto) withExponentFours(int fours, F &&f)
{
  if constexpr (Max == 0)
    {
      (void)fours;
      return f(std::integral_constant<int, 0>());
    }
  else
    {
      if (fours == Max) return f(std::integral_constant<int, Max>());
      return withExponentFours<Max - 1>(fours, f);
    }
}

enum MonomialOrderingType { Lex = 0, GRevLex = 1, Weights = 2 };

class ResMonoidDense
{
 public:
  ResMonoidDense(int nvars, const std::vector<int> &varDegrees, const std::vector<int> &weights,
                 MonomialOrderingType type);
  ~ResMonoidDense();
  ResMonoidDense(const ResMonoidDense &) = delete;
  ResMonoidDense &operator=(const ResMonoidDense &) = delete;

  int n_vars() const { return mVarCount; }
  int max_monomial_size() const { return mSlotCount; }
  int hash_value_of_var(int v) const { return mVarHashValues[v]; }

  int get_component(const int *m) const
  {
    count(GetComponent);
    return m[1];
  }
  void to_expvector(const int *m, int *exps) const;
  void from_expvector(const int *exps, int component, int *m) const;
  void from_varpower_monomial(const int *vp, int component, int *m) const;
  // Every word summed, the hash and component included.
  void mult(const int *a, const int *b, int *result) const;
  // True when n has m's component and divides m; q = m / n, component 0.
  bool divide(const int *m, const int *n, int *q) const;
  // The varpower of the positive part of a - b (variables decreasing) and
  // its degree.
  void quotient_as_vp(const int *a, const int *b, int *vp, int &degree) const;
  bool is_equal(const int *a, const int *b) const;
  void copy(const int *a, int *b) const;

  void show() const;
  void show(const int *m) const;
  void showAlpha(const int *m) const;
  void dump(std::ostream &o, const int *m) const;

  enum Counter {
    HashValue, Compare, Mult, GetComponent, FromExp, ToExp, ToVarpower, FromVarpower,
    IsEqual, IsEqualTrue, Divide, Weight, Unneeded, QuotientVarpower, NumCounters
  };
  // Counted only while tracing: workers never contend for the counters on
  // the computation's path.
  void count(Counter c) const
  {
    if (Xq_gbTrace > 0) mCounters[c].fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t counter(Counter c) const { return mCounters[c].load(); }

 private:
  int mVarCount;
  int mSlotCount;
  int *mVarHashValues;
  int mMask;
  std::vector<int> mVarDegrees;
  int mExponentOffset;
  int mWeightCount;
  std::vector<int> mWeightVectors;
  // Statistics only, bumped from every worker thread.
  mutable std::atomic<uint64_t> mCounters[NumCounters];
};

// The configuration of the F4 matrix's column hash table.
class ResMonomialsWithComponent
{
 public:
  explicit ResMonomialsWithComponent(const ResMonoidDense &M) : mMonoid(M) {}
  int hash_value(const int *m) const
  {
    mMonoid.count(ResMonoidDense::HashValue);
    mMonoid.count(ResMonoidDense::GetComponent);
    return static_cast<int>(static_cast<uint32_t>(m[0]) + 34141u * static_cast<uint32_t>(m[1]));
  }
  bool is_equal(const int *a, const int *b) const { return mMonoid.is_equal(a, b); }
  void show(const int *m) const { mMonoid.show(m); }
  const ResMonoidDense &monoid() const { return mMonoid; }

 private:
  const ResMonoidDense &mMonoid;
};

class ResMonomialsIgnoringComponent
{
 public:
  explicit ResMonomialsIgnoringComponent(const ResMonoidDense &M) : mMonoid(M) {}
  int hash_value(const int *m) const
  {
    mMonoid.count(ResMonoidDense::HashValue);
    return m[0];
  }
  bool is_equal(const int *a, const int *b) const;
  void show(const int *m) const { mMonoid.show(m); }

 private:
  const ResMonoidDense &mMonoid;
};

// Open-addressing table of packed frame monomials (pointers; never owned).
// A slot is one word: the monomial's address in its low 48 bits and the
// top 16 bits of its 32-bit hash above them, so a probe touches the
// monomial only when those agree (an address that needs the top bits turns
// the table to whole addresses, compared on every probe); the table stays
// at most half full.  Lookups can compare against a monomial that is not
// built yet (a product m * t), through the equality predicate they pass.
// The table uses the first capacity() slots of its storage, which keeps its
// largest size (up to half a megabyte): emptied and sized again for the
// next matrix, it touches no new memory.
class ResMonomialHashTable
{
 public:
  ResMonomialHashTable(const ResMonomialsWithComponent &conf, int logsize);
  ~ResMonomialHashTable();
  ResMonomialHashTable(const ResMonomialHashTable &) = delete;
  ResMonomialHashTable &operator=(const ResMonomialHashTable &) = delete;
  // True with result = the stored equal monomial; else stores m, result = m.
  bool find_or_insert(const int *m, const int *&result);
  // The stored monomial of hash h for which eq holds, or null.
  template <typename Eq>
  const int *find(uint32_t h, Eq eq) const
  {
    const uint64_t tag = static_cast<uint64_t>(h >> 16) << kAddressBits;
    for (size_t i = index(h);; i = (i + 1) & mMask)
      {
        const uint64_t s = mSlots[i];
        if (s == 0) return nullptr;
        if (mWide)
          {
            if (eq(reinterpret_cast<const int *>(s))) return reinterpret_cast<const int *>(s);
          }
        else if ((s & ~kAddressMask) == tag)
          {
            const int *m = reinterpret_cast<const int *>(s & kAddressMask);
            if (eq(m)) return m;
          }
      }
  }
  void prefetch(uint32_t h) const { __builtin_prefetch(&mSlots[index(h)]); }
  // Stores m (not present) under hash h.
  void insert(uint32_t h, const int *m)
  {
    const uint64_t a = reinterpret_cast<uintptr_t>(m);
    if ((a & ~kAddressMask) != 0 && !mWide) widen();
    const uint64_t s = mWide ? a : a | (static_cast<uint64_t>(h >> 16) << kAddressBits);
    size_t i = index(h);
    while (mSlots[i] != 0) i = (i + 1) & mMask;
    mSlots[i] = s;
    if (++mCount > (mMask + 1) / 2) grow();
  }
  // Empty, at its size.
  void reset();
  // Room for n monomials without growing; an empty table takes the size
  // that n needs, smaller or larger.
  void reserve(size_t n);
  // Empty, back at its first size (the storage stays unless it is large).
  void release();
  size_t size() const { return mCount; }
  size_t capacity() const { return mMask + 1; }
  // Slots hold whole addresses from now on (taken by the table itself when
  // an address needs the top bits).
  void useWholeAddresses()
  {
    if (!mWide) widen();
  }

 private:
  static constexpr int kAddressBits = 48;
  static constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;
  static_assert(sizeof(uintptr_t) <= sizeof(uint64_t), "a slot holds an address");
  // Fibonacci hashing: the linear hash words are spread over all slots.
  size_t index(uint32_t h) const { return (static_cast<uint64_t>(h) * 0x9E3779B97F4A7C15ull) >> mShift; }
  // The stored hash of a slot's monomial (the table does not keep it whole).
  uint32_t hashOf(uint64_t s) const;
  // Uses 2^log slots (empty: the slots in use are cleared first).
  void setSize(int log);
  void grow();
  // From now on slots hold whole addresses.
  void widen();
  const ResMonomialsWithComponent &mConf;
  int mLogSize;
  // Slots past capacity() are always empty (0).
  std::vector<uint64_t, ResMallocAllocator<uint64_t>> mSlots;
  size_t mMask;
  int mShift;
  size_t mCount = 0;
  bool mWide = false;
};
