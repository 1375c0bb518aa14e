// The column table of a matrix loaded on several threads: packed frame
// monomials (pointers, never owned) by hash, split by the hash's low bits
// into shards.
//
// Lookups take no lock and write nothing: a slot, once filled, keeps its
// monomial, and a shard that grows keeps its old slots until clear(), so a
// lookup reads a settled table, possibly an older one.  A product not
// found is looked up again under its shard's lock and inserted there, so
// every monomial is stored once.  A slot holds the monomial's address and,
// when the address fits in 48 bits, the top 15 bits of its hash with bit
// 63 set, so most probes touch the monomial only when it is the one.  The
// hash of a stored monomial m is m[0] + 34141 m[1] (a column's hash).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <tbb/spin_mutex.h>

#include "schreyer-resolutions/res-malloc-allocator.hpp"

class ResColumnShards
{
 public:
  static constexpr int kShardBits = 8;
  static constexpr size_t kShards = size_t{1} << kShardBits;

  ResColumnShards();
  ~ResColumnShards();
  ResColumnShards(const ResColumnShards &) = delete;
  ResColumnShards &operator=(const ResColumnShards &) = delete;

  // Empty, with room for about n monomials in all before any shard grows
  // (the shards are made by the first start).
  void start(size_t n);
  // Empty again for the next matrix; storage up to a bound is kept.
  void clear();
  size_t size() const;

  void prefetch(uint32_t h) const
  {
    const Slots *S = mSlots[h & (kShards - 1)].load(std::memory_order_relaxed);
    __builtin_prefetch(&S->mSlot[S->index(h)]);
  }
  // The stored monomial of hash h for which eq holds, or null (without the
  // lock: one stored meanwhile may be missed).
  template <typename Eq>
  const int *find(uint32_t h, Eq eq) const
  {
    return mSlots[h & (kShards - 1)].load(std::memory_order_acquire)->find(h, eq);
  }
  // The stored monomial of hash h for which eq holds; else make() (under
  // the shard's lock: its monomial, settled, or null) is stored and
  // returned (null: nothing stored).
  template <typename Eq, typename Make>
  const int *findOrInsert(uint32_t h, Eq eq, Make make)
  {
    const int *found = find(h, eq);
    if (found != nullptr) return found;
    Shard &S = mShards[h & (kShards - 1)];
    tbb::spin_mutex::scoped_lock lock(S.mLock);
    Slots *T = mSlots[h & (kShards - 1)].load(std::memory_order_relaxed);
    found = T->find(h, eq);
    if (found != nullptr) return found;
    const int *m = make();
    if (m != nullptr) store(h & (kShards - 1), T, h, m);
    return m;
  }
  // Shards 2^(kShardBits - kGroupBits) at a time: a thread that owns a
  // group may insert into its shards without the locks, while no other
  // thread reads them.
  static constexpr int kGroupBits = 6;
  static constexpr size_t kGroups = size_t{1} << kGroupBits;
  static size_t group(uint32_t h) { return (h & (kShards - 1)) >> (kShardBits - kGroupBits); }
  template <typename Eq, typename Make>
  const int *findOrInsertOwned(uint32_t h, Eq eq, Make make)
  {
    const size_t k = h & (kShards - 1);
    Slots *T = mSlots[k].load(std::memory_order_relaxed);
    const int *found = T->find(h, eq);
    if (found != nullptr) return found;
    const int *m = make();
    if (m != nullptr) store(k, T, h, m);
    return m;
  }

 private:
  static constexpr int kAddressBits = 48;
  static constexpr uint64_t kAddressMask = (uint64_t{1} << kAddressBits) - 1;
  static constexpr uint64_t kTagged = uint64_t{1} << 63;
  // One shard's slots: a header and 2^log slots, in one block.  The header
  // has a cache line of its own, which inserts never write.
  struct alignas(64) Slots
  {
    size_t mMask;
    int mShift;
    std::atomic<uint64_t> *mSlot;  // mMask + 1 of them, after the header
    size_t index(uint32_t h) const { return (static_cast<uint64_t>(h) * 0x9E3779B97F4A7C15ull) >> mShift; }
    static uint64_t tag(uint32_t h) { return kTagged | (static_cast<uint64_t>(h >> 17) << kAddressBits); }
    template <typename Eq>
    const int *find(uint32_t h, Eq eq) const
    {
      const uint64_t t = tag(h);
      for (size_t i = index(h);; i = (i + 1) & mMask)
        {
          const uint64_t s = mSlot[i].load(std::memory_order_acquire);
          if (s == 0) return nullptr;
          if ((s & kTagged) == 0)
            {
              if (eq(reinterpret_cast<const int *>(s))) return reinterpret_cast<const int *>(s);
            }
          else if ((s & ~kAddressMask) == t)
            {
              const int *m = reinterpret_cast<const int *>(s & kAddressMask);
              if (eq(m)) return m;
            }
        }
    }
    void insert(uint32_t h, const int *m);
  };
  static Slots *newSlots(int log);
  Slots *grow(size_t shard);
  // Stores m (not present) in shard k, whose slots are T, growing them
  // first when half full (the caller holds the shard).
  void store(size_t k, Slots *T, uint32_t h, const int *m)
  {
    Shard &S = mShards[k];
    if (2 * (S.mCount + 1) > T->mMask + 1) T = grow(k);
    T->insert(h, m);
    S.mCount++;
  }
  struct alignas(64) Shard
  {
    tbb::spin_mutex mLock;
    size_t mCount = 0;
    int mLog = 0;
    // Slots this shard grew out of, freed by clear().
    res_vector<Slots *> mRetired;
  };
  // Read by every lookup, written only when a shard grows: apart from the
  // locks and counts that inserts write.  Both null before the first start.
  std::unique_ptr<std::atomic<Slots *>[]> mSlots;
  std::unique_ptr<Shard[]> mShards;
};
