// ZZ/p by logarithm tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic-rings/aring-ZZp.hpp"
#include "platform/buffer.hpp"

using Xq::ARingZZp;

namespace {
std::string text(const ARingZZp &R, int a, bool one = true, bool plus = false)
{
  buffer o;
  R.elem_text_out(o, a, one, plus, false);
  return o.to_std_string();
}
std::vector<int> residues(const ARingZZp &R)
{
  return std::vector<int>(R.exp_table(), R.exp_table() + R.p());
}
}  // namespace

TEST(ARingZZp, TablesOfSeven)
{
  ARingZZp R(7);
  EXPECT_EQ(R.ringID, 5);
  EXPECT_EQ(R.characteristic(), 7u);
  EXPECT_EQ(R.primitive_root(), 3);
  EXPECT_EQ(residues(R), (std::vector<int>{0, 3, 2, 6, 4, 5, 1}));
  int zero, one, v;
  R.set_from_long(zero, 0);
  R.set_from_long(one, 1);
  R.set_var(v, 0);
  ring_elem w;
  R.to_ring_elem(w, zero);
  EXPECT_EQ(w.word_val, 6u);
  R.to_ring_elem(w, one);
  EXPECT_EQ(w.word_val, 0u);
  EXPECT_EQ(R.exp_table()[v], 3);
  R.to_ring_elem(w, v);
  EXPECT_EQ(w.word_val, 1u);
}

TEST(ARingZZp, SmallPrimes)
{
  ARingZZp R2(2);
  EXPECT_EQ(R2.primitive_root(), 1);
  EXPECT_EQ(R2.minus_one(), 1);
  EXPECT_EQ(residues(R2), (std::vector<int>{0, 1}));
  EXPECT_EQ(std::vector<int>(R2.log_table(), R2.log_table() + 2), (std::vector<int>{0, 1}));
  int one, r;
  R2.set_from_long(one, 1);
  R2.add(r, one, one);
  EXPECT_TRUE(R2.is_zero(r));
  R2.negate(r, one);
  EXPECT_EQ(r, one);
  EXPECT_EQ(text(R2, one), "1");
  EXPECT_EQ(text(R2, one, false), "");

  ARingZZp R3(3);
  EXPECT_EQ(R3.primitive_root(), 2);
  EXPECT_EQ(R3.exp_table()[1], 2);
  EXPECT_EQ(text(R3, 1), "-1");
  EXPECT_EQ(text(R3, 1, false), "-");
}

TEST(ARingZZp, SymmetricResiduesAndFlags)
{
  ARingZZp R(101);
  int a;
  R.set_from_long(a, 100);
  EXPECT_EQ(text(R, a), "-1");
  R.set_from_long(a, -1);
  EXPECT_EQ(a, 50);
  EXPECT_EQ(text(R, a, false), "-");
  EXPECT_EQ(text(R, a, false, true), "-");
  R.set_from_long(a, 1);
  EXPECT_EQ(text(R, a, false, true), "+");
  EXPECT_EQ(text(R, a, true, true), "+1");
  R.set_from_long(a, 50);
  EXPECT_EQ(text(R, a, true, true), "+50");
  R.set_from_long(a, 51);
  EXPECT_EQ(text(R, a, true, true), "-50");
  R.set_from_long(a, 0);
  EXPECT_EQ(text(R, a, false, true), "+0");
  buffer o;
  R.text_out(o);
  EXPECT_EQ(o.to_std_string(), "AZZ/101");
}
