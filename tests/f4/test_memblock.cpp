/*
 * Checks that arrays carved from one growing arena stay disjoint and keep their contents while
 * others are trimmed, released or allocated. An allocation returns a begin and end pointer pair,
 * and trimTopArray can shorten just the latest array, so the next one starts at the new end.
 * Releasing everything ends the life of the earlier arrays but leaves the block usable. The safe
 * variant takes a mutex from the caller, and threads sharing a block must pass the same one.
 */
#include "f4/memblock.hpp"

#include <gtest/gtest.h>
#include <tbb/null_mutex.h>
#include <tbb/queuing_mutex.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

TEST(MemoryBlock, EmptyArrayHasEqualEnds)
{
  MemoryBlock block;
  auto a = block.allocateArray<int>(0);
  EXPECT_EQ(a.first, a.second);
  auto b = block.allocateArray<int>(3);
  EXPECT_EQ(b.second - b.first, 3);
}

TEST(MemoryBlock, TrimKeepsPrefixAndNextArrayFollowsIt)
{
  MemoryBlock block;
  auto a = block.allocateArray<int32_t>(100);
  for (int i = 0; i < 100; ++i) a.first[i] = i;
  block.trimTopArray(a.first, a.first + 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.first[i], i);
  auto b = block.allocateArray<int32_t>(10);
  EXPECT_EQ(b.first, a.first + 4);
  // Overwriting the new array would damage the kept prefix if the two overlapped.
  for (int i = 0; i < 10; ++i) b.first[i] = -1;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.first[i], i);
}

TEST(MemoryBlock, TrimOfAnOlderArrayGivesNothingBack)
{
  MemoryBlock block;
  auto a = block.allocateArray<int32_t>(8);
  auto b = block.allocateArray<int32_t>(8);
  for (int i = 0; i < 8; ++i) b.first[i] = 7;
  block.trimTopArray(a.first, a.first + 2);  // a is not the top array
  auto c = block.allocateArray<int32_t>(8);
  // Had the refused trim moved the top back to a.first + 2, c would start inside a and run over b.
  EXPECT_GE(c.first, b.second);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.first[i], 7);
  // A new end past the top array is refused as well.
  block.trimTopArray(c.first, c.first + 9);
  auto d = block.allocateArray<int32_t>(1);
  EXPECT_GE(d.first, c.second);
}

TEST(MemoryBlock, TrimAcrossGrowthKeepsPrefix)
{
  // Arrays large enough that the arena grows new blocks in between.
  MemoryBlock block;
  for (int round = 0; round < 20; ++round)
    {
      // The sizes double from 1000 to 128000 elements and then start over, so small requests also
      // follow large ones.
      size_t n = size_t(1000) << (round % 8);
      auto a = block.allocateArray<int64_t>(n);
      for (size_t i = 0; i < 5; ++i) a.first[i] = round * 10 + int64_t(i);
      block.trimTopArray(a.first, a.first + 5);
      for (size_t i = 0; i < 5; ++i) ASSERT_EQ(a.first[i], round * 10 + int64_t(i));
    }
}

TEST(MemoryBlock, ReleaseAllServesNewAllocations)
{
  MemoryBlock block;
  for (int i = 0; i < 1000; ++i) block.allocateArray<int32_t>(50);
  size_t used = block.arena().getAllocatedMemoryUse();
  // Each array takes 50 * 4 = 200 bytes, so the arena must report at least 200000.
  EXPECT_GE(used, size_t(1000 * 50 * 4));
  block.releaseAll();
  EXPECT_EQ(block.arena().getAllocatedMemoryUse(), size_t(0));
  auto a = block.allocateArray<int32_t>(10);
  for (int i = 0; i < 10; ++i) a.first[i] = i;
  EXPECT_EQ(a.first[9], 9);
}

TEST(MemoryBlock, SafeAllocationWithNullMutex)
{
  MemoryBlock block;
  tbb::null_mutex lock;
  auto a = block.safeAllocateArray<int32_t>(5, lock);
  auto b = block.safeAllocateArray<int32_t>(5, lock);
  EXPECT_EQ(a.second - a.first, 5);
  EXPECT_GE(b.first, a.second);
}

TEST(MemoryBlock, ThreadsSharingAQueuingMutexGetDisjointArrays)
{
  MemoryBlock block;
  tbb::queuing_mutex lock;
  constexpr int perThread = 2000;
  std::vector<std::pair<int32_t*, int32_t*>> got[2];
  auto work = [&](int t) {
    for (int i = 0; i < perThread; ++i)
      {
        auto a = block.safeAllocateArray<int32_t>(1 + (i % 7), lock);
        std::fill(a.first, a.second, t);
        // Each thread appends to its own vector, so only the block needs the lock.
        got[t].push_back(a);
      }
  };
  std::thread t0(work, 0), t1(work, 1);
  t0.join();
  t1.join();
  std::vector<std::pair<int32_t*, int32_t*>> all(got[0]);
  all.insert(all.end(), got[1].begin(), got[1].end());
  std::sort(all.begin(), all.end());
  // After sorting by start address, checking neighbours is enough to show that no two arrays
  // overlap.
  for (size_t i = 1; i < all.size(); ++i)
    ASSERT_LE(all[i - 1].second, all[i].first);
  // A cell holding the other thread's number would mean that both threads had been given it.
  for (int t = 0; t < 2; ++t)
    for (auto& a : got[t])
      for (auto p = a.first; p != a.second; ++p) ASSERT_EQ(*p, t);
}
