#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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
  char *s = static_cast<char *>(getmem_atomic(64));
  memset(s, 7, 64);
  freemem(s);
  freememlen(p, 64);
}

TEST(GetmemDeathTest, ImpossibleSizeExitsWithMessage)
{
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
  int before = trapcount;
  trap();
  trapchk(nullptr);
  trapchk_size(99);
  EXPECT_EQ(trapcount, before + 2);
  EXPECT_EQ(trapaddr, reinterpret_cast<void *>(1));
  EXPECT_EQ(trapsize, static_cast<size_t>(-1));
}
