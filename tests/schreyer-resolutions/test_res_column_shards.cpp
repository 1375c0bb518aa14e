// The column table of parallel loads: lookups without locks while other
// threads insert (and shards grow), inserts by the owner of a group of
// shards, and reuse from matrix to matrix.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "schreyer-resolutions/res-column-shards.hpp"

namespace {

using Key = std::array<int, 4>;  // hash word, component, two exponents

uint32_t hashOf(const Key &k) { return static_cast<uint32_t>(k[0]) + 34141u * static_cast<uint32_t>(k[1]); }

// n keys, some with equal hashes (the shard, slot and tag all agree).
std::vector<Key> keys(int n)
{
  std::vector<Key> out;
  for (int i = 0; i < n; i++) out.push_back(Key{(i / 2) * 7919 % 100003, (i / 2) % 13, i, i % 3});
  return out;
}

struct Finder
{
  const Key &mKey;
  bool operator()(const int *q) const
  {
    for (size_t v = 0; v < 4; v++)
      if (q[v] != mKey[v]) return false;
    return true;
  }
};

}  // namespace

TEST(FrameColumnShards, ConcurrentInsertsStoreEachMonomialOnce)
{
  const std::vector<Key> K = keys(20000);
  // Each thread's copies of the keys: equal monomials at other addresses.
  constexpr int kThreads = 8;
  std::vector<std::vector<Key>> copies(kThreads, K);
  ResColumnShards T;
  // Small at first: shards grow while others look up.
  T.start(16);
  std::vector<std::vector<const int *>> got(kThreads, std::vector<const int *>(K.size()));
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      // Every thread walks all keys, from its own starting point.
      for (size_t j = 0; j < K.size(); j++)
        {
          const size_t i = (j + static_cast<size_t>(t) * 2503) % K.size();
          const Key &k = copies[static_cast<size_t>(t)][i];
          got[static_cast<size_t>(t)][i] = T.findOrInsert(hashOf(k), Finder{k}, [&] {
            made++;
            return k.data();
          });
        }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(made.load(), static_cast<int>(K.size()));
  EXPECT_EQ(T.size(), K.size());
  for (size_t i = 0; i < K.size(); i++)
    {
      const int *c = got[0][i];
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(Finder{K[i]}(c));
      for (int t = 1; t < kThreads; t++) EXPECT_EQ(got[static_cast<size_t>(t)][i], c) << i;
      EXPECT_EQ(T.find(hashOf(K[i]), Finder{K[i]}), c);
    }
  // A make that gives nothing stores nothing.
  const Key absent{1, 2, -1, -1};
  EXPECT_EQ(T.findOrInsert(hashOf(absent), Finder{absent}, [] { return static_cast<const int *>(nullptr); }), nullptr);
  EXPECT_EQ(T.size(), K.size());
  // Empty again for the next matrix, and usable at once.
  T.clear();
  EXPECT_EQ(T.size(), 0u);
  for (const Key &k : K) EXPECT_EQ(T.find(hashOf(k), Finder{k}), nullptr);
  T.start(K.size());
  EXPECT_EQ(T.findOrInsert(hashOf(K[5]), Finder{K[5]}, [&] { return K[5].data(); }), K[5].data());
  EXPECT_EQ(T.size(), 1u);
}

TEST(FrameColumnShards, GroupOwnersInsertWithoutLocks)
{
  const std::vector<Key> K = keys(30000);
  ResColumnShards T;
  T.start(64);
  // The keys by group; each thread owns every fourth group.
  std::vector<std::vector<size_t>> byGroup(ResColumnShards::kGroups);
  for (size_t i = 0; i < K.size(); i++) byGroup[ResColumnShards::group(hashOf(K[i]))].push_back(i);
  std::vector<const int *> got(K.size(), nullptr);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      for (size_t g = t; g < ResColumnShards::kGroups; g += 4)
        for (size_t i : byGroup[g])
          for (int twice = 0; twice < 2; twice++)
            {
              const int *c = T.findOrInsertOwned(hashOf(K[i]), Finder{K[i]}, [&] { return K[i].data(); });
              if (twice == 0)
                got[i] = c;
              else
                EXPECT_EQ(c, got[i]);
            }
    });
  for (auto &th : threads) th.join();
  EXPECT_EQ(T.size(), K.size());
  for (size_t i = 0; i < K.size(); i++) EXPECT_EQ(T.find(hashOf(K[i]), Finder{K[i]}), K[i].data()) << i;
}
