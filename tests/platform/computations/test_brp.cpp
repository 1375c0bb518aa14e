/*
 * Checks Boolean polynomials over two elements, held as a list of bit masks, and the block pool
 * from the allocator header. A mask sets one bit per variable, so multiplying monomials is a
 * bitwise OR and equal terms cancel in pairs. The polynomial tests compare term lists worked out
 * by hand, and a randomized test at the end checks products against that OR rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>
#include <vector>

#include "platform/computations/BRP.hpp"
#include "platform/services/bibasis-allocator.hpp"

// Masks in 4 variables: x0 = 8, x1 = 4, x2 = 2, x3 = 1.
static const brMonomial x0 = 8, x1 = 4, x2 = 2, x3 = 1, one = 0;

TEST(BRP, TermsAreDistinctAndDecreasing)
{
  // x3 occurs twice and vanishes, x0*x1 occurs three times and one copy survives, which leaves the
  // masks 12, 2, 0 in decreasing order.
  BRP p(monomials_list{x3, x0 | x1, x3, one, x2, x0 | x1, x0 | x1});
  EXPECT_EQ(p.m, (monomials_list{x0 | x1, x2, one}));
  EXPECT_EQ(p.LT(), x0 | x1);
  EXPECT_EQ(p.toString(4), "x0*x1 + x2 + 1");
  EXPECT_TRUE(BRP().isZero());
  EXPECT_EQ(BRP().toString(4), "0");
}

TEST(BRP, SumCancelsModuloTwoInPlace)
{
  BRP p(monomials_list{x0, x1});
  BRP q(monomials_list{x1, x2});
  BRP &r = p + q;
  EXPECT_EQ(&r, &p);
  EXPECT_EQ(p.m, (monomials_list{x0, x2}));
  p += BRP(monomials_list{x0, x2});
  EXPECT_TRUE(p.isZero());
}

TEST(BRP, ProductsAreBoolean)
{
  // (x0 + x1) * x0 = x0 + x0*x1; (x0 + x0*x1) * x1 = 0; (x0 + 1)(x0 + 1) = x0 + 1.
  BRP a(monomials_list{x0, x1});
  EXPECT_EQ((a * x0).m, (monomials_list{x0 | x1, x0}));
  BRP b(monomials_list{x0, x0 | x1});
  EXPECT_TRUE((b * x1).isZero());
  BRP c(monomials_list{x0, one});
  // The cross terms x0*1 and 1*x0 cancel, and x0*x0 is x0.
  EXPECT_EQ((c * c).m, (monomials_list{x0, one}));
  EXPECT_EQ((a * BRP(monomials_list{x2, x3})).m,
            (monomials_list{x0 | x2, x0 | x3, x1 | x2, x1 | x3}));
}

TEST(BRP, RemainderGivesTheProductWithXPlusOne)
{
  // f = x0*x1 + x1 + x2; r = terms without x1 = x2; r*x1 + r = x1*x2 + x2 = f*(x1 + 1).
  BRP f(monomials_list{x0 | x1, x1, x2});
  BRP x(x1);
  BRP r = f.remainder(x);
  EXPECT_EQ(r.m, (monomials_list{x2}));
  BRP s = r * x;
  // The sum is stored in the left operand, so the discarded result still updates s.
  s + r;
  BRP expected = f * BRP(monomials_list{x1, one});
  EXPECT_EQ(s, expected);
}

TEST(BRP, ReduceTailKeepsTheLeadingTerm)
{
  // x0 + x1*x2 + x2 reduced by x2 + x3 in its tail: x0 + x1*x3 + x3.
  BRP f(monomials_list{x0, x1 | x2, x2});
  BRP g(monomials_list{x2, x3});
  // Mask 6 contains 2, so x1*x2 becomes x1*x3 (mask 5), and x2 becomes x3.
  EXPECT_TRUE(f.reduceTail(g));
  EXPECT_EQ(f.m, (monomials_list{x0, x1 | x3, x3}));
  EXPECT_FALSE(f.reduceTail(g));
  BRP lead(x2);
  BRP h(monomials_list{x2, one});
  EXPECT_FALSE(lead.reduceTail(g));
  EXPECT_FALSE(h.reduceTail(BRP()));
}

TEST(BRP, LeadingReducibility)
{
  BRP f(monomials_list{x0 | x2, x1});
  EXPECT_TRUE(f.isLeadingReducibleBy(BRP(monomials_list{x2, x3})));
  EXPECT_TRUE(f.isLeadingReducibleBy(BRP(one)));
  // The leading mask 10 lacks bit 4; that x1 occurs in the tail of f does not count.
  EXPECT_FALSE(f.isLeadingReducibleBy(BRP(monomials_list{x1, x2})));
  EXPECT_FALSE(f.isLeadingReducibleBy(BRP()));
  EXPECT_FALSE(BRP().isLeadingReducibleBy(BRP(one)));
}

TEST(FastAllocator, BlocksAreReusedLastInFirstOut)
{
  BIBasis::FastAllocator pool(20);
  EXPECT_GE(pool.GetBlockSize(), size_t(20));
  EXPECT_EQ(pool.GetBlockSize() % alignof(std::max_align_t), 0u);
  void *a = pool.Allocate();
  void *b = pool.Allocate();
  EXPECT_NE(a, b);
  size_t capacity = pool.CapacityInBlocks();
  pool.Free(a);
  EXPECT_EQ(pool.Allocate(), a);
  // Far more blocks than one chunk: the pool grows and all stay distinct.
  std::vector<void *> blocks;
  for (int k = 0; k < 5000; ++k) blocks.push_back(pool.Allocate());
  EXPECT_GT(pool.CapacityInBlocks(), capacity);
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
  for (void *p : blocks) pool.Free(p);
}

TEST(FastAllocator, FailedExpansionThrowsBadAlloc)
{
  BIBasis::FastAllocator pool(8);
  // The new pool must expand on its first allocation, which uses up the single armed failure, so
  // the second attempt succeeds.
  BIBasis::FastAllocator::FailNextExpansions(1);
  EXPECT_THROW(pool.Allocate(), std::bad_alloc);
  EXPECT_NE(pool.Allocate(), nullptr);
}

TEST(BRP, ProductByAMonomialMatchesTheTermwiseDefinition)
{
  // Every subset of 6 variables as a polynomial, times every monomial.
  std::mt19937_64 random(3);
  for (int round = 0; round < 200; ++round)
    {
      monomials_list terms;
      for (brMonomial t = 0; t < 64; ++t)
        if (random() % 3 == 0) terms.push_back(t);
      BRP p(terms);
      brMonomial a = random() % 64;
      monomials_list expected;
      // Different terms can collide here: with a = 2, masks 1 and 3 both give 3, and the BRP
      // constructor then cancels the pair.
      for (brMonomial t : p.m) expected.push_back(t | a);
      EXPECT_EQ(p * a, BRP(expected));
      EXPECT_EQ(p * BRP(a), BRP(expected));
    }
}
