/*
 * Makes, fills, grows and empties the open-addressing tables that the header's lookups probe.
 * start() has to run before the first lookup or insert, and clear() between matrices; both replace
 * or wipe tables without locking, so no other thread may use the shards meanwhile. In between,
 * grow() swaps in a doubled table with a release store, which pairs with the acquire load in
 * find().
 */
#include "schreyer-resolutions/res-column-shards.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include "exceptions.hpp"

namespace {
// The smallest shard, and the largest kept from matrix to matrix (all of
// them: half a megabyte).
constexpr int kMinLog = 4;
constexpr int kKeptLog = 8;
}  // namespace

ResColumnShards::Slots *ResColumnShards::newSlots(int log)
{
  const size_t n = size_t{1} << log;
  static_assert(sizeof(Slots) % alignof(std::atomic<uint64_t>) == 0, "the slots follow the header");
  // aligned_alloc wants a size that is a multiple of the alignment: log 4 gives 64 + 16 * 8 = 192
  // bytes, three times 64.
  void *p = std::aligned_alloc(alignof(Slots), sizeof(Slots) + n * sizeof(std::atomic<uint64_t>));
  if (p == nullptr) throw std::bad_alloc();
  auto *S = new (p) Slots;
  S->mSlot = new (static_cast<char *>(p) + sizeof(Slots)) std::atomic<uint64_t>[n];
  for (size_t i = 0; i < n; i++) S->mSlot[i].store(0, std::memory_order_relaxed);
  S->mMask = n - 1;
  // index() keeps the top log bits of its product: log 4 shifts by 60, leaving 0 to 15.
  S->mShift = 64 - log;
  return S;
}

ResColumnShards::ResColumnShards() = default;

ResColumnShards::~ResColumnShards()
{
  if (!mSlots) return;
  clear();
  for (size_t i = 0; i < kShards; i++) std::free(mSlots[i].load());
}

// Linear probing with no test for a full table or a duplicate: store() keeps a shard at most half
// full, so an empty slot turns up, and its callers have already looked for m.
void ResColumnShards::Slots::insert(uint32_t h, const int *m)
{
  const uint64_t a = reinterpret_cast<uintptr_t>(m);
  // find() takes bit 63 as the mark of a tagged slot and would cut such an address to 48 bits.
  if ((a & kTagged) != 0) throw exc::engine_error("column monomial at an address beyond 63 bits");
  const uint64_t s = (a & ~kAddressMask) == 0 ? a | tag(h) : a;
  size_t i = index(h);
  while (mSlot[i].load(std::memory_order_relaxed) != 0) i = (i + 1) & mMask;
  // Released: a lookup that reads the slot reads the settled monomial.
  mSlot[i].store(s, std::memory_order_release);
}

ResColumnShards::Slots *ResColumnShards::grow(size_t shard)
{
  Shard &S = mShards[shard];
  Slots *old = mSlots[shard].load(std::memory_order_relaxed);
  Slots *T = newSlots(S.mLog + 1);
  for (size_t i = 0; i <= old->mMask; i++)
    {
      const uint64_t s = old->mSlot[i].load(std::memory_order_relaxed);
      if (s == 0) continue;
      const int *m = reinterpret_cast<const int *>((s & kTagged) != 0 ? s & kAddressMask : s);
      // A slot has at most 15 bits of the hash, so the whole hash is computed again; it must equal
      // the h given to insert(), or lookups would start from another slot.
      const uint32_t h = static_cast<uint32_t>(m[0]) + 34141u * static_cast<uint32_t>(m[1]);
      size_t j = T->index(h);
      while (T->mSlot[j].load(std::memory_order_relaxed) != 0) j = (j + 1) & T->mMask;
      T->mSlot[j].store(s, std::memory_order_relaxed);
    }
  S.mLog++;
  S.mRetired.push_back(old);
  mSlots[shard].store(T, std::memory_order_release);
  return T;
}

void ResColumnShards::start(size_t n)
{
  if (!mSlots)
    {
      mSlots.reset(new std::atomic<Slots *>[kShards]);
      mShards.reset(new Shard[kShards]);
      for (size_t i = 0; i < kShards; i++)
        {
          mSlots[i].store(newSlots(kMinLog), std::memory_order_relaxed);
          mShards[i].mLog = kMinLog;
        }
    }
  // Half full at n monomials spread evenly.
  int log = kMinLog;
  while ((size_t{1} << log) < 2 * (n / kShards + 1)) log++;
  // For n = 10000 a shard expects 10000 / 256 + 1 = 40 monomials, so log is 7 (128 slots, at least
  // 80).
  for (size_t i = 0; i < kShards; i++)
    {
      Shard &S = mShards[i];
      if (S.mLog >= log) continue;
      // Nothing is rehashed and mCount stays as it is, so the shard must be empty here.
      std::free(mSlots[i].load(std::memory_order_relaxed));
      mSlots[i].store(newSlots(log), std::memory_order_relaxed);
      S.mLog = log;
    }
}

void ResColumnShards::clear()
{
  if (!mSlots) return;
  for (size_t i = 0; i < kShards; i++)
    {
      Shard &S = mShards[i];
      for (Slots *old : S.mRetired) std::free(old);
      S.mRetired.clear();
      Slots *T = mSlots[i].load(std::memory_order_relaxed);
      // A shard past 256 slots gets 256 fresh ones; a smaller one is zeroed in place, and only if
      // something was stored in it.
      if (S.mLog > kKeptLog)
        {
          std::free(T);
          mSlots[i].store(newSlots(kKeptLog), std::memory_order_relaxed);
          S.mLog = kKeptLog;
        }
      else if (S.mCount > 0)
        std::memset(static_cast<void *>(T->mSlot), 0, (T->mMask + 1) * sizeof(std::atomic<uint64_t>));
      S.mCount = 0;
    }
}

// The counts are plain integers read without the locks, so no insert may be running.
size_t ResColumnShards::size() const
{
  size_t n = 0;
  if (!mSlots) return 0;
  for (size_t i = 0; i < kShards; i++) n += mShards[i].mCount;
  return n;
}
