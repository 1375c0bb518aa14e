#include <gtest/gtest.h>

#include "engine.hpp"
#include "interface/xq-types.hpp"
#include "memory-status.hpp"
#include "newdelete.hpp"
#include "platform/stash.hpp"

namespace {
struct Probe : public MutableEngineObject
{
};
}  // namespace

// Each test runs in a fresh process, so these are the values at load time.
TEST(EngineStartup, GlobalsAtLoad)
{
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, 13);
  EXPECT_EQ(Xq_gbTrace, 0);
  EXPECT_EQ(Xq_numericalAlgebraicGeometryTrace, 0);
  EXPECT_EQ(Xq_numTBBThreads, 0);
  EXPECT_EQ(thread_prepare_list, nullptr);
  EXPECT_STREQ(newline, "\n");
  EXPECT_EQ(heap_size[0], 4);
  EXPECT_EQ(heap_size[14], 1073741824);
  for (int i = 1; i < 15; i++) EXPECT_EQ(heap_size[i], 4 * heap_size[i - 1]);
}

TEST(EngineStartup, FirstObjectsTakeConsecutiveHashes)
{
  Probe *a = new Probe;
  Probe *b = new Probe;
  EXPECT_EQ(a->hash(), 13);
  EXPECT_EQ(b->hash(), 14);
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, 15);
}

TEST(EngineStartup, InitializeRunsOnce)
{
  EXPECT_EQ(doubles, nullptr);
  IXq_initialize();
  ASSERT_NE(doubles, nullptr);
  doubling_stash *first = doubles;
  int32_t hash = MutableEngineObject::mNextMutableHashValue;
  IXq_initialize();
  EXPECT_EQ(doubles, first);
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, hash);
}

TEST(EngineStartup, MemoryStatusPlaceholders)
{
  EXPECT_EQ(memorystat1(), 123);
  EXPECT_EQ(memorystat2(), 1234);
  EXPECT_EQ(memorystat3(), 12345);
}
