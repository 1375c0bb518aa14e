#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "platform/text/buffer.hpp"
#include "resolution/betti.hpp"

namespace {

std::vector<int> packed(const BettiDisplay &B)
{
  Xq_arrayint a = B.getBetti();
  return std::vector<int>(a->array, a->array + a->len);
}

std::string text(const BettiDisplay &B)
{
  buffer o;
  B.displayBetti(o);
  return o.to_std_string();
}

}  // namespace

// Trailing degrees and levels without positive counts are trimmed, never
// the lowest degree; an all-zero table keeps its whole shape.
TEST(BettiDisplay, Packing)
{
  BettiDisplay B(2, 5, 3);
  B.entry(2, 0) = 1;
  B.entry(3, 1) = 1;
  EXPECT_EQ(packed(B), (std::vector<int>{2, 3, 1, 1, 0, 0, 1}));

  BettiDisplay Z(0, 1, 2);
  EXPECT_EQ(packed(Z), (std::vector<int>{0, 1, 2, 0, 0, 0, 0, 0, 0}));

  // Negative counts keep nothing and are shown as numbers in the totals.
  BettiDisplay N(0, 0, 1);
  N.entry(0, 0) = -1;
  N.entry(0, 1) = -1;
  EXPECT_EQ(packed(N), (std::vector<int>{0, 0, 1, -1, -1}));
  EXPECT_EQ(text(N), "total      -1     -1  [-2]\n    0:     -1     -1 \n");
}

TEST(BettiDisplay, Display)
{
  BettiDisplay B(0, 1, 2);
  B.entry(0, 0) = 1;
  B.entry(1, 1) = 3;
  B.entry(1, 2) = 2;
  EXPECT_EQ(text(B),
            "total       1      3      2  [6]\n"
            "    0:      1      -      - \n"
            "    1:      -      3      2 \n");
}

TEST(BettiDisplay, CopyResizeSwap)
{
  BettiDisplay B(0, 2, 1);
  B.entry(1, 1) = 7;
  BettiDisplay C(B);
  C.entry(1, 1) = 8;
  EXPECT_EQ(B.entry(1, 1), 7);
  BettiDisplay D;
  D = C;
  D = D;
  EXPECT_EQ(D.entry(1, 1), 8);

  int *before = &B.entry(0, 0);
  B.resize(0, 2, 1);
  EXPECT_EQ(&B.entry(0, 0), before);
  B.resize(1, 3, 2);  // the overlap is kept
  EXPECT_EQ(B.entry(1, 1), 7);
  EXPECT_EQ(B.entry(3, 2), 0);
  B.resize(10, 11, 2);  // disjoint: all zero
  EXPECT_EQ(packed(B), (std::vector<int>{10, 11, 2, 0, 0, 0, 0, 0, 0}));

  B.swap(D);
  EXPECT_EQ(B.lo(), 0);
  EXPECT_EQ(B.entry(1, 1), 8);
  EXPECT_EQ(D.lo(), 10);
}

// The message goes to standard output; the child sends it to standard
// error, where the death test reads it.
TEST(BettiDisplayDeathTest, EntryOutOfRange)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BettiDisplay B(2, 5, 3);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        B.entry(6, 0);
      },
      ::testing::ExitedWithCode(1), "Internal error: \\(6,0\\) out of range");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        B.entry(2, 4);
      },
      ::testing::ExitedWithCode(1), "Internal error: \\(2,4\\) out of range");
}
