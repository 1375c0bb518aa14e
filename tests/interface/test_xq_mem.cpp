/*
 * Checks the collected allocation functions: what their blocks contain, how they end the process
 * when memory runs out, and how the heap gives memory back to the system. The exits are checked in
 * death tests, which run the call in a child process so that the test program survives.
 */
#include <gc.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "interface/xq-mem.hpp"

TEST(Getmem, BlocksAreUsableAndZeroedWhereSaid)
{
  char *p = static_cast<char *>(getmem(64));
  char *q = static_cast<char *>(getmem_clear(64));
  char *r = static_cast<char *>(getmem_atomic_clear(64));
  for (int i = 0; i < 64; i++)
    {
      EXPECT_EQ(p[i], 0);
      EXPECT_EQ(q[i], 0);
      EXPECT_EQ(r[i], 0);
    }
  // No zero check here: the block is only written to, as its first contents are not promised.
  char *s = static_cast<char *>(getmem_atomic(64));
  memset(s, 7, 64);
  freemem(s);
  freememlen(p, 64);
}

TEST(GetmemDeathTest, ImpossibleSizeExitsWithMessage)
{
  // 2^62 bytes is 4611686018427387904, the number expected in the message, and more than any
  // machine can supply.
  const size_t huge = (static_cast<size_t>(1) << 62);
  EXPECT_EXIT(getmem(huge), ::testing::ExitedWithCode(1),
              "\n\n \\*\\*\\* out of memory trying to allocate 4611686018427387904 bytes, "
              "exiting \\*\\*\\*\n$");
  EXPECT_EXIT(getmem_atomic(huge), ::testing::ExitedWithCode(1),
              "allocate 4611686018427387904 bytes");
}

TEST(GetmemDeathTest, OutofmemWritesFixedText)
{
  EXPECT_EXIT(outofmem(), ::testing::ExitedWithCode(1), "\n\n \\*\\*\\* out of memory, exiting \\*\\*\\*\n$");
  EXPECT_EXIT(outofmem2(12345), ::testing::ExitedWithCode(1),
              "out of memory trying to allocate 12345 bytes, exiting");
}

TEST(Traps, CountCalls)
{
  // The counter is global, so the test compares with its value at the start. The three calls
  // together raise it by two.
  int before = trapcount;
  trap();
  trapchk(nullptr);
  trapchk_size(99);
  EXPECT_EQ(trapcount, before + 2);
  EXPECT_EQ(trapaddr, reinterpret_cast<void *>(1));
  EXPECT_EQ(trapsize, static_cast<size_t>(-1));
}

namespace {
// The second field of statm counts resident pages. With pages of 4096 bytes, 500 of them give 2000
// KB. A failed read gives -1.
long resident_kb()
{
  long pages = 0, resident = 0;
  FILE *f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

// Memory malloc holds free (here 48 MB that glibc is told to keep) goes back
// to the system once the collected heap grows, at the next collected
// allocation.
TEST(CollectedHeapGrowth, ReturnsMallocsFreeMemory)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
#endif
  if (GC_get_on_heap_resize() == nullptr) GTEST_SKIP() << "the environment tunes malloc's trimming";
  ASSERT_EQ(mallopt(M_TRIM_THRESHOLD, 1 << 30), 1);  // free() itself gives nothing back
  const size_t block = 64 << 10;
  std::vector<void *> blocks;
  for (int i = 0; i < 768; i++)
    {
      void *b = std::malloc(block);
      ASSERT_NE(b, nullptr);
      // Writing to the blocks makes their pages resident; 768 blocks of 64 KB are 48 MB.
      std::memset(b, 1, block);
      blocks.push_back(b);
    }
  long used = resident_kb();
  for (void *b : blocks) std::free(b);
  long before = resident_kb();
  EXPECT_GT(before, used - 8 * 1024);
  // Growing the heap by 8 MB does not release the memory by itself; the getmem() after it does.
  GC_expand_hp(8 << 20);
  getmem(16);
  long after = resident_kb();
  EXPECT_LT(after, before - 32 * 1024) << before << " KB resident before, " << after << " after";
}
