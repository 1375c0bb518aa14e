// Subset enumeration, the skew sign rule and engine monomials.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/skew.hpp"
#include "platform/text/buffer.hpp"

// The subset loops and the table agree on one order: the position of a subset in the list is also
// the number that encode gives it.
TEST(Subsets, IncrementEnumeratesInColexOrder)
{
  Subset s = {0, 1};
  // The first subset is recorded by hand because increment moves s on before the loop body stores
  // it.
  std::vector<Subset> seen = {s};
  while (Subsets::increment(4, s)) seen.push_back(s);
  // Colex order compares the largest elements first, so {1, 2} comes before {0, 3}.
  std::vector<Subset> expected = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(s, (Subset{2, 3}));  // unchanged after the last
  Subset empty;
  EXPECT_FALSE(Subsets::increment(3, empty));
  Subsets table(4, 2);
  for (size_t i = 0; i < expected.size(); i++)
    {
      // For a < b the index is binom(b, 2) + a: {1, 3} gives 3 + 1 = 4.
      EXPECT_EQ(table.encode(expected[i]), i);
      Subset d(2);
      table.decode(i, d);
      EXPECT_EQ(d, expected[i]);
    }
  EXPECT_EQ(table.binom(4, 2), 6u);
  Subset r;
  // The result is the sign of the sorting permutation, or 0 when the subsets share an element. In
  // {0, 2}, {1, 3} only 2 and 1 are out of order, hence -1.
  EXPECT_EQ(Subsets::concatenateSubsets({1}, {0}, r), -1);
  EXPECT_EQ(r, (Subset{0, 1}));
  EXPECT_EQ(Subsets::concatenateSubsets({0, 2}, {1, 3}, r), -1);
  EXPECT_EQ(Subsets::concatenateSubsets({1}, {1}, r), 0);
}

TEST(SkewMultiplication, Signs)
{
  int skew[] = {0, 1};
  SkewMultiplication S(3, 2, skew);
  EXPECT_EQ(S.n_skew_vars(), 2);
  EXPECT_TRUE(S.is_skew_var(1));
  EXPECT_FALSE(S.is_skew_var(2));
  int x[] = {1, 0, 0}, y[] = {0, 1, 0}, z[] = {0, 0, 1}, xy[] = {1, 1, 0};
  EXPECT_EQ(S.mult_sign(x, y), 1);   // x*y is written xy
  EXPECT_EQ(S.mult_sign(y, x), -1);  // y*x = -xy
  EXPECT_EQ(S.mult_sign(x, x), 0);
  EXPECT_EQ(S.mult_sign(z, x), 1);
  EXPECT_EQ(S.mult_sign(xy, z), 1);
  EXPECT_EQ(S.skew_degree(xy), 2);
  int vars[3];
  EXPECT_EQ(S.skew_vars(xy, vars), 2);
  // z has exponent 1, yet counts as zero here because variable 2 is not skew.
  EXPECT_TRUE(S.exp_is_zero(z));
  SkewMultiplication none;
  EXPECT_EQ(none.n_skew_vars(), 0);
}

TEST(EngineMonomial, FromVarpowerAndText)
{
  // The leading 5 is the length of the whole array, itself included; variable and exponent pairs
  // follow. The constant monomial is therefore just {1}.
  int vp[] = {5, 3, 2, 0, 1};  // x3^2 x0
  EngineMonomial *m = EngineMonomial::make(vp);
  buffer o;
  m->text_out(o);
  EXPECT_EQ(o.to_std_string(), "x3^2x0");
  EXPECT_TRUE(m->is_equal(*EngineMonomial::make(vp)));
  EXPECT_EQ(m->hash(), EngineMonomial::make(vp)->hash());
  Xq_arrayint pairs = Xq_makearrayint(4);
  int list[] = {3, 2, 0, 1};
  for (int i = 0; i < 4; i++) pairs->array[i] = list[i];
  EXPECT_TRUE(m->is_equal(*EngineMonomial::make(pairs)));
  int one[] = {1};
  buffer p;
  EngineMonomial::make(one)->text_out(p);
  EXPECT_EQ(p.to_std_string(), "1");
}
