// ZZ/p by logarithm tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic-rings/aring-ZZp.hpp"
#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

using Xq::ARingZZp;

namespace {
// Checks a prime field whose nonzero elements are stored as exponents: code e stands for the
// primitive root raised to e, with e from 1 to p - 1, and code 0 is zero. An int handed straight
// to R is therefore a code, not a residue. Tests get codes from set_from_long and read results
// back through exp_table or the printed form, which uses residues around zero. Failing operations
// must leave their output codes untouched.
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
  // From entry 1 on, entry e is 3^e mod 7: 3, 9 = 2, 27 = 6, and so on up to 3^6 = 1. Entry 0 is
  // taken by the residue 0, so one has code 6 rather than 0.
  EXPECT_EQ(residues(R), (std::vector<int>{0, 3, 2, 6, 4, 5, 1}));
  int zero, one, v;
  R.set_from_long(zero, 0);
  R.set_from_long(one, 1);
  R.set_var(v, 0);
  ring_elem w;
  R.to_ring_elem(w, zero);
  // Words in a ring_elem number the elements differently: zero is p - 1 = 6 and one is 0, the
  // reverse of the codes used here. Code 1 below stays 1.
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
  // Modulo 2, -1 equals 1, so the root, one and minus one all share code 1, and one prints without
  // a sign.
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
  // The argument 1 is a code: it stands for 2^1 = 2, which is -1 modulo 3.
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
  // The primitive root raised to (p - 1)/2 is -1, so the code of -1 modulo 101 is 50 whichever
  // root is used.
  EXPECT_EQ(a, 50);
  EXPECT_EQ(text(R, a, false), "-");
  EXPECT_EQ(text(R, a, false, true), "-");
  R.set_from_long(a, 1);
  EXPECT_EQ(text(R, a, false, true), "+");
  EXPECT_EQ(text(R, a, true, true), "+1");
  R.set_from_long(a, 50);
  EXPECT_EQ(text(R, a, true, true), "+50");
  R.set_from_long(a, 51);
  // Residues above (p - 1)/2 = 50 print as negatives: 51 - 101 = -50.
  EXPECT_EQ(text(R, a, true, true), "-50");
  R.set_from_long(a, 0);
  EXPECT_EQ(text(R, a, false, true), "+0");
  buffer o;
  R.text_out(o);
  EXPECT_EQ(o.to_std_string(), "AZZ/101");
}

TEST(ARingZZp, PowersOfLargeExponents)
{
  ARingZZp R(32749);
  int g, r, s;
  R.set_var(g, 0);
  R.power(r, g, 2147483647);
  // g^(2^31 - 1) = g^((2^31 - 1) mod (p - 1)), by repeated squaring on residues
  long e = 2147483647L % 32748, acc = 1, base = R.primitive_root();
  // The factors stay below 32749, so each product is under 2^30 and fits a long.
  for (; e > 0; e >>= 1, base = base * base % 32749)
    if (e & 1) acc = acc * base % 32749;
  EXPECT_EQ(R.exp_table()[r], acc);
  mpz_t n;
  mpz_init_set_si(n, 2147483647);
  R.power_mpz(s, g, n);
  EXPECT_EQ(s, r);
  mpz_set_str(n, "-123456789012345678901234567890", 10);
  int one;
  R.set_from_long(one, 1);
  R.power_mpz(s, one, n);
  EXPECT_EQ(s, one);
  R.power(s, one, -7);
  EXPECT_EQ(s, one);
  // a code near p - 2 at a large exponent
  R.power(r, 32747, 2147483647);
  // This s is overwritten before it is compared; the call only exercises a huge negative exponent
  // on a code other than one.
  R.power_mpz(s, 32747, n);
  mpz_set_si(n, 2147483647);
  R.power_mpz(s, 32747, n);
  // Code times exponent is 32747 * (2^31 - 1), about 7 * 10^13 and beyond an int, so this
  // agreement depends on reducing before or multiplying in a wider type.
  EXPECT_EQ(r, s);
  mpz_clear(n);
}

TEST(ARingZZp, RationalsAndOrder)
{
  ARingZZp R(7);
  mpq_t q;
  mpq_init(q);
  int r = 4;
  mpq_set_si(q, 1, 7);
  // The denominator 7 is zero in this field, so no value exists and r must keep its old code.
  EXPECT_FALSE(R.set_from_mpq(r, q));
  EXPECT_EQ(r, 4);
  mpq_set_si(q, 3, 2);
  ASSERT_TRUE(R.set_from_mpq(r, q));
  int two, three, prod;
  R.set_from_long(two, 2);
  R.set_from_long(three, 3);
  // Checks 3/2 by multiplying back, so the test needs no knowledge of the code that stands for it.
  R.mult(prod, r, two);
  EXPECT_EQ(prod, three);
  mpq_set_si(q, 7, 3);
  ASSERT_TRUE(R.set_from_mpq(r, q));
  EXPECT_TRUE(R.is_zero(r));
  mpq_clear(q);
  // the codes sorted by compare_elems give the residues 0..6 in order
  for (long a = 0; a < 6; a++)
    {
      int x, y;
      R.set_from_long(x, a);
      R.set_from_long(y, a + 1);
      // Comparing raw codes would not do: modulo 7, residue 2 has code 2 but residue 3 has code 1.
      EXPECT_EQ(R.compare_elems(x, y), -1);
      EXPECT_EQ(R.compare_elems(y, x), 1);
    }
}

TEST(ARingZZp, DivisionByZeroLeavesTheResult)
{
  ARingZZp R(101);
  int a = 5, r = 17, x = 3, y = 9;
  EXPECT_THROW(R.divide(r, a, 0), exc::division_by_zero_error);
  EXPECT_THROW(R.invert(r, 0), exc::division_by_zero_error);
  // A negative power needs the inverse of the base, which zero lacks.
  EXPECT_THROW(R.power(r, 0, -2), exc::division_by_zero_error);
  EXPECT_THROW(R.syzygy(a, 0, x, y), exc::division_by_zero_error);
  EXPECT_EQ(r, 17);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 9);
  int z;
  R.divide(z, 0, a);
  EXPECT_TRUE(R.is_zero(z));
}

TEST(ARingZZp, RejectsModuliOutOfRange)
{
  EXPECT_THROW(ARingZZp(0), exc::engine_error);
  EXPECT_THROW(ARingZZp(1), exc::engine_error);
  EXPECT_THROW(ARingZZp(32750), exc::engine_error);
  // 32749 is accepted while 32750 above is not.
  ARingZZp R(32749);
  EXPECT_EQ(R.characteristic(), 32749u);
}

TEST(ARingZZp, HashAndIntegerValue)
{
  ARingZZp R(7);
  int a;
  R.set_from_long(a, 6);
  long v = 0;
  EXPECT_TRUE(R.coerceToLongInteger(v, a));
  EXPECT_EQ(v, -1);
  // The hash is the code, not the residue: 6 = 3^3 modulo 7 hashes to 3.
  EXPECT_EQ(R.computeHashValue(a), static_cast<unsigned>(a));
}
