/*
 * Checks the length-prefixed strings and integer arrays passed across the engine's boundary, with
 * most attention to null, empty and negative sizes.
 */
#include <gtest/gtest.h>

#include <gc.h>

#include <cstring>
#include <string>

#include "interface/xq-types.hpp"

// Copies by the stored length, without relying on a terminating zero.
static std::string text(Xq_string_const s) { return std::string(s->array, s->len); }

TEST(BoundaryStrings, MakersAndConverters)
{
  EXPECT_EQ(Xq_tostring(nullptr)->len, 0);
  Xq_string s = Xq_tostring("abc");
  EXPECT_EQ(s->len, 3);
  EXPECT_EQ(text(s), "abc");
  EXPECT_EQ(text(Xq_tostringn("abcdef", 4)), "abcd");

  char *c = Xq_tocharstar(Xq_tostring(""));
  EXPECT_EQ(c[0], '\0');
  EXPECT_GE(GC_size(c), 1u);
  EXPECT_STREQ(Xq_tocharstar(s), "abc");
}

TEST(BoundaryStrings, JoinWithEmptyOperands)
{
  Xq_string e = Xq_tostring("");
  Xq_string x = Xq_tostring("xyz");
  EXPECT_EQ(text(Xq_join(e, x)), "xyz");
  EXPECT_EQ(text(Xq_join(x, e)), "xyz");
  EXPECT_EQ(text(Xq_join(x, Xq_tostring("12"))), "xyz12");
  EXPECT_EQ(Xq_join(e, e)->len, 0);
}

TEST(BoundaryArrays, MakeArrayInt)
{
  Xq_arrayint a = Xq_makearrayint(0);
  EXPECT_EQ(a->len, 0);
  // Even an empty array needs its 4-byte length. With 1000 entries of 4 bytes the block is at
  // least 4 + 4000 = 4004 bytes.
  EXPECT_GE(GC_size(a), 4u);
  Xq_arrayint b = Xq_makearrayint(1000);
  EXPECT_EQ(b->len, 1000);
  EXPECT_GE(GC_size(b), 4004u);
  for (int i = 0; i < 1000; i++) b->array[i] = i;
  EXPECT_EQ(b->array[999], 999);
}

// A negative length is treated as zero. The arrays made before and after it would expose a write
// outside the block.
TEST(BoundaryArrays, NegativeSizeDoesNotCorruptMemory)
{
  Xq_arrayint before = Xq_makearrayint(4);
  for (int i = 0; i < 4; i++) before->array[i] = 100 + i;
  Xq_arrayint a = Xq_makearrayint(-5);
  EXPECT_EQ(a->len, 0);
  Xq_arrayint after = Xq_makearrayint(4);
  for (int i = 0; i < 4; i++) after->array[i] = 200 + i;
  for (int i = 0; i < 4; i++) EXPECT_EQ(before->array[i], 100 + i);
}
