/*
 * Tests the Buchberger algorithm on Boolean polynomials whose monomials are bit masks. A basis is
 * a map from integer keys to polynomials, which gb rewrites in place; the later tests take its
 * steps one by one, from pair construction and selection to S-polynomials and interreduction.
 * Pairs refer to the map by key, and a negative first index stands for the field equation of a
 * variable. Final bases are mostly sorted as text before comparison, so the keys their elements
 * end up under are left open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "computations/BRP-gb.hpp"
#include "computations/BRP-interface.hpp"
#include "exceptions.hpp"

using namespace brgb;

// A polynomial in n variables from its monomials as variable lists.
static BRP brp(int n, std::initializer_list<std::initializer_list<int>> monomials)
{
  monomials_list terms;
  for (auto m : monomials)
    {
      brMonomial mask = 0;
      // Variable 0 takes the highest of the n bits, so comparing masks as numbers gives the
      // lexicographic order. For n = 3, x0*x1 is 6 and x2 is 1. The 1 has to be widened before the
      // shift, or variables beyond an int's width would be lost.
      for (int v : m) mask |= brMonomial(1) << (n - 1 - v);
      terms.push_back(mask);
    }
  return BRP(terms);
}

static std::vector<std::string> texts(const IntermediateBasis &F, int n)
{
  std::vector<std::string> result;
  // The texts come in key order, which the unsorted comparisons rely on.
  for (const auto &e : F) result.push_back(e.second.toString(n));
  return result;
}

static std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

TEST(BooleanBuchberger, ProductPlusOne)
{
  IntermediateBasis F{{0, brp(2, {{0, 1}, {}})}};
  gb(F, 2);
  EXPECT_EQ(sorted(texts(F, 2)), (std::vector<std::string>{"x0 + 1", "x1 + 1"}));
}

TEST(BooleanBuchberger, FortyAndSixtyFourVariables)
{
  IntermediateBasis F{{0, brp(40, {{0, 39}, {}})}};
  gb(F, 40);
  EXPECT_EQ(sorted(texts(F, 40)), (std::vector<std::string>{"x0 + 1", "x39 + 1"}));

  IntermediateBasis G{{0, brp(64, {{0, 63}, {}})}, {1, brp(64, {{31, 32}, {40}})}};
  // With 64 variables the whole word is in use: x0 is bit 63 and x63 is bit 0.
  EXPECT_EQ(G.at(0).LT(), (brMonomial(1) << 63) | 1);
  gb(G, 64);
  // Multiplying x31*x32 + x40 by x31 and adding the original gives x31*x40 + x40; x32 gives the
  // last mixed element likewise.
  EXPECT_EQ(sorted(texts(G, 64)),
            (std::vector<std::string>{"x0 + 1", "x31*x32 + x40", "x31*x40 + x40", "x32*x40 + x40",
                                      "x63 + 1"}));
}

TEST(BooleanBuchberger, FieldEquationPairsThatReduceToZero)
{
  // x0*x1 + x0 needs nothing more: (x0 + 1) and (x1 + 1) times it vanish or reduce away.
  IntermediateBasis F{{0, brp(2, {{0, 1}, {0}})}};
  gb(F, 2);
  EXPECT_EQ(texts(F, 2), (std::vector<std::string>{"x0*x1 + x0"}));
}

TEST(BooleanBuchberger, TheUnitIdealAndZeroInputs)
{
  IntermediateBasis unit{{0, brp(3, {{0}, {1}})}, {1, brp(3, {{0}, {1}, {}})}};
  gb(unit, 3);
  // The two inputs differ by 1, and interreduction then removes all but the constant.
  EXPECT_EQ(texts(unit, 3), (std::vector<std::string>{"1"}));

  IntermediateBasis empty;
  gb(empty, 3);
  EXPECT_TRUE(empty.empty());

  // A zero polynomial (as x^2 + x reads) is dropped; keys may have gaps.
  IntermediateBasis gaps{{0, brp(3, {{0}})}, {1, BRP()}, {4, brp(3, {{1}, {2}})}};
  gb(gaps, 3);
  EXPECT_EQ(sorted(texts(gaps, 3)), (std::vector<std::string>{"x0", "x1 + x2"}));
  // The zero entry is erased from the map, not kept as an empty polynomial.
  EXPECT_EQ(gaps.count(1), 0u);
}

TEST(BooleanBuchberger, PairsAndTheirOrder)
{
  try
    {
      Pair(3, 3, 0);
      FAIL();
    }
  catch (const exc::internal_error &e)
    {
      EXPECT_STREQ(e.what(), "Invalid numbers in Pair");
    }
  Pairs B{Pair(0, 2, 5), Pair(1, 2, 3), Pair(0, 1, 3), Pair(-1, 1, 3)};
  std::vector<std::pair<int, int>> order;
  for (const Pair &p : B) order.push_back({p.i, p.j});
  // The smaller third value, 3, goes before 5; among equal ones the indices decide, so the field
  // pair with -1 leads.
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{-1, 1}, {0, 1}, {1, 2}, {0, 2}}));
  EXPECT_TRUE(B.begin()->good);
}

TEST(BooleanBuchberger, FieldEquationsUseSixtyFourBitMasks)
{
  // Index -k stands for variable k - 1, that is bit n - k: in 40 variables -1 gives bit 39 and -40
  // gives bit 0.
  EXPECT_EQ(fieldEquation(-1, 40).LT(), brMonomial(1) << 39);
  EXPECT_EQ(fieldEquation(-40, 40).LT(), brMonomial(1));
  EXPECT_EQ(fieldEquation(-1, 64).LT(), brMonomial(1) << 63);
}

TEST(BooleanBuchberger, MakeListPairsOnlySharedVariables)
{
  // x0*x1, x1 + x2, x2: pairs (0,1) share x1; x2 shares nothing with x0*x1.
  IntermediateBasis F{{0, brp(3, {{0, 1}})}, {1, brp(3, {{1}, {2}})}, {2, brp(3, {{2}})}};
  Pairs B = makeList(F, 3);
  int fieldPairs = 0, others = 0;
  for (const Pair &p : B) (p.i < 0 ? fieldPairs : others)++;
  // Three elements times three variables: field pairs are listed whether or not they turn out
  // useful.
  EXPECT_EQ(fieldPairs, 9);
  EXPECT_EQ(others, 1);
  // Stored as (0, 1) but asked for as (1, 0), so the lookup must not depend on the order of the
  // indices.
  EXPECT_TRUE(inList(1, 0, B, F));
  EXPECT_FALSE(inList(0, 2, B, F));
  EXPECT_TRUE(inList(-2, 1, B, F));
  Pairs fresh = makeNewPairs(2, F, 0);
  EXPECT_TRUE(fresh.empty());
  // Two field pairs for the two variables, plus the pair with element 0, whose lead shares x1.
  EXPECT_EQ(makeNewPairs(1, F, 2).size(), 3u);
}

TEST(BooleanBuchberger, GoodPairsAndSPolynomials)
{
  IntermediateBasis F{{0, brp(3, {{0, 1}, {2}})}, {1, brp(3, {{1}, {}})}, {2, brp(3, {{2}})}};
  Pairs B = makeList(F, 3);
  // Two single terms never make a useful pair; the field equation of x2
  // with the single term x2 neither.
  EXPECT_FALSE(isGoodPair(Pair(-3, 2, F.at(2).LT()), F, B, 3));
  // x0 occurs in x0*x1 + x2: (x0 + 1)(x0*x1 + x2) = x0*x2 + x2.
  Pair field(-1, 0, F.at(0).LT());
  EXPECT_TRUE(isGoodPair(field, F, B, 3));
  EXPECT_EQ(sPolynomial(field, F, 3).toString(3), "x0*x2 + x2");
  // x2 does not occur in the leading monomial of element 0.
  EXPECT_FALSE(isGoodPair(Pair(-3, 0, F.at(0).LT()), F, B, 3));
  // (0, 1): x0*x1 + x2 and x1 + 1: x0*(x1 + 1) + (x0*x1 + x2) = x0 + x2.
  Pair p(0, 1, F.at(0).LT() | F.at(1).LT());
  EXPECT_EQ(sPolynomial(p, F, 3).toString(3), "x0 + x2");
  // Key 7 does not exist; the answer is the zero polynomial, not an exception.
  EXPECT_TRUE(sPolynomial(Pair(0, 7, 0), F, 3).isZero());
}

TEST(BooleanBuchberger, RearrangeAndInterreduce)
{
  IntermediateBasis F{{0, brp(3, {{0}, {1}})}, {1, brp(3, {{2}})}, {2, brp(3, {{1}, {2}})}};
  rearrangeBasis(F, kNoKey);
  // The values move between keys until the leads ascend: masks 1, 2 and 4.
  EXPECT_EQ(texts(F, 3), (std::vector<std::string>{"x2", "x1 + x2", "x0 + x1"}));
  interreduction(F);
  // x2 first clears the tail of x1 + x2, and the resulting x1 then clears that of x0 + x1.
  EXPECT_EQ(texts(F, 3), (std::vector<std::string>{"x2", "x1", "x0"}));
  BRP f = brp(3, {{0, 1}, {0, 2}, {}});
  // The return value tells that f changed: both products are multiples of x0 and vanish, leaving
  // 1.
  EXPECT_TRUE(reduce(f, F));
  EXPECT_EQ(f.toString(3), "1");
}

TEST(BooleanBuchberger, ExponentVectorsAndMasks)
{
  std::vector<int> e(64, 0);
  e[0] = 3;
  e[33] = 1;
  e[63] = 2;
  brMonomial mask = exponentsToLong(64, e.data());
  // Position v maps to bit 63 - v, and exponents 3 and 2 set a single bit just as 1 does.
  EXPECT_EQ(mask, (brMonomial(1) << 63) | (brMonomial(1) << 30) | 1);
  // Filled with 7 beforehand, so positions that are merely skipped instead of set to 0 would show.
  std::vector<int> back(64, 7);
  longToExponents(64, mask, back.data());
  std::vector<int> expected(64, 0);
  expected[0] = expected[33] = expected[63] = 1;
  EXPECT_EQ(back, expected);
  int small[3] = {0, 1, 0};
  EXPECT_EQ(exponentsToLong(3, small), brMonomial(2));
}
