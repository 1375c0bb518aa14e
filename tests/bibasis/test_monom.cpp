/*
 * Tests the monomial classes, in which a monomial is a set of variable indices. What does not
 * depend on the order runs as one typed suite over the three classes, while Compare is checked per
 * class against chosen pairs. The variable lists are sorted ascending, except in MonomDRL, where
 * they descend. Tests that look at pool capacity or default settings run in fresh processes,
 * because earlier tests would already have changed that shared state.
 */
#include <gtest/gtest.h>

#include "bibasis-test-util.hpp"
#include "support/fresh-process.hpp"

using namespace BIBasis;

template <typename M>
class MonomAllOrders : public ::testing::Test
{
};
typedef ::testing::Types<MonomLex, MonomDL, MonomDRL> AllOrders;
TYPED_TEST_SUITE(MonomAllOrders, AllOrders);

TYPED_TEST(MonomAllOrders, MultiplyByKeepsDistinctVariables)
{
  TypeParam m = mono<TypeParam>({5, 2, 7});
  EXPECT_EQ(m.Degree(), 3);
  // x2 is already present and x*x = x, so neither the degree nor the list may change.
  m.MultiplyBy(2);
  EXPECT_EQ(m.Degree(), 3);
  EXPECT_EQ(text(m), "x2*x5*x7");
  EXPECT_TRUE(m[5]);
  EXPECT_FALSE(m[3]);
  EXPECT_EQ(m.GetVariablesSet(), (std::set<short>{2, 5, 7}));
  TypeParam copy(m);
  EXPECT_TRUE(copy == m);
  // Resetting the source must not touch the copy, so the two cannot share list nodes.
  m.SetOne();
  EXPECT_EQ(m.Degree(), 0);
  EXPECT_TRUE(m.GetVariablesSet().empty());
  EXPECT_EQ(copy.Degree(), 3);
}

TYPED_TEST(MonomAllOrders, FirstMultiVarIsTheLargestIndex)
{
  EXPECT_EQ(mono<TypeParam>({2, 5}).FirstMultiVar(), 5);
  // The monomial 1 also answers 0, which is a valid index; the degree tells it apart from x0.
  EXPECT_EQ(mono<TypeParam>({}).FirstMultiVar(), 0);
}

TYPED_TEST(MonomAllOrders, DivisibilityAndInvolutiveDivisibility)
{
  auto m = mono<TypeParam>;
  EXPECT_TRUE(m({0, 1, 4}).IsInvolutivelyDivisibleBy(m({0, 1})));
  EXPECT_TRUE(m({0, 1, 2}).IsDivisibleBy(m({1, 2})));
  // The quotient x0 lies below x2, the largest index of the divisor, so it is not multiplicative.
  // In the first case the quotient x4 lies above x1 and is allowed.
  EXPECT_FALSE(m({0, 1, 2}).IsInvolutivelyDivisibleBy(m({1, 2})));
  EXPECT_TRUE(m({0, 1, 2}).IsInvolutivelyDivisibleBy(m({})));
  EXPECT_FALSE(m({0, 2}).IsDivisibleBy(m({1})));
  EXPECT_TRUE(m({0, 2}).IsTrueDivisibleBy(m({2})));
  EXPECT_FALSE(m({0, 2}).IsTrueDivisibleBy(m({0, 2})));
  TypeParam q;
  q.SetQuotientOf(m({0, 3, 5}), m({3}));
  EXPECT_EQ(text(q), "x0*x5");
}

TYPED_TEST(MonomAllOrders, FindGivesTheInsertionPoint)
{
  TypeParam empty;
  EXPECT_EQ(empty.Find(3), nullptr);
  TypeParam m = mono<TypeParam>({2, 5});
  // Ascending lists: null before the first value, else the last node <= v;
  // the descending list mirrors it.
  const bool descending = std::is_same<TypeParam, MonomDRL>::value;
  EXPECT_EQ(m.Find(descending ? 6 : 1), nullptr);
  ASSERT_NE(m.Find(3), nullptr);
  EXPECT_EQ(m.Find(3)->Value, descending ? 5 : 2);
  // A value that is present returns its own node, which is how a duplicate can be told from a gap.
  EXPECT_EQ(m.Find(5)->Value, 5);
  EXPECT_EQ(m.Find(descending ? 0 : 9)->Value, descending ? 2 : 5);
}

struct OrderCase
{
  std::vector<short> greater, smaller;
};

template <typename M>
static void ExpectOrder(const std::vector<OrderCase> &cases)
{
  for (const auto &c : cases)
    {
      M a, b;
      for (short v : c.greater) a.MultiplyBy(v);
      for (short v : c.smaller) b.MultiplyBy(v);
      // Checking both directions and the self-comparison catches a Compare that is right one way
      // round only.
      EXPECT_EQ(a.Compare(b), 1) << text(a) << " > " << text(b);
      EXPECT_EQ(b.Compare(a), -1) << text(b) << " < " << text(a);
      EXPECT_EQ(a.Compare(a), 0);
    }
}

TEST(MonomOrders, Lexicographic)
{
  // Degree plays no part: x0 beats x1*x2. In the last case x0 is common and x2 beats x3.
  ExpectOrder<MonomLex>({{{0}, {1, 2}}, {{0, 1}, {0}}, {{3}, {}}, {{0, 2}, {0, 3, 4}}});
}

TEST(MonomOrders, DegreeLexicographic)
{
  ExpectOrder<MonomDL>({{{1, 2}, {0}}, {{0, 3}, {1, 2}}, {{0, 1}, {0, 2}}, {{5}, {}}});
}

TEST(MonomOrders, DegreeReverseLexicographic)
{
  // On equal degree the larger last index loses, so x1*x2 beats x0*x3, the reverse of the
  // degree-lexicographic result.
  ExpectOrder<MonomDRL>({{{1, 2}, {0, 3}}, {{0, 1}, {0, 2}}, {{1, 2}, {0}}, {{5}, {}}});
}

FRESH_PROCESS_TEST(MonomPools, MonomialsComeFromTheirClassPool)
{
  size_t before = MonomLex::Allocator.CapacityInBlocks();
  MonomLex *m = new MonomLex(mono<MonomLex>({1, 2}));
  EXPECT_GT(MonomLex::Allocator.CapacityInBlocks(), before);
  EXPECT_GT(Monom::VarsListNode::Allocator.CapacityInBlocks(), 0u);
  delete m;
  MonomLex *again = new MonomLex;
  // The freed block is handed out again first. The old pointer is compared, not dereferenced.
  EXPECT_EQ(static_cast<void *>(again), static_cast<void *>(m));
  delete again;
}

FRESH_PROCESS_TEST(SettingsManager, DefaultsAndUpdates)
{
  SettingsManager &settings = GetSettingsManager();
  EXPECT_EQ(&settings, &GetSettingsManager());
  EXPECT_EQ(settings.GetMonomialOrder(), Monom::DegRevLex);
  settings.SetMonomialOrder(Monom::Lex);
  settings.SetNumberOfVariables(40);
  EXPECT_EQ(GetSettingsManager().GetMonomialOrder(), Monom::Lex);
  EXPECT_EQ(Monom::GetDimIndepend(), 40);
}
