// ZZ/p in floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

using Xq::ARingZZpFFPACK;

namespace {
// Checks a prime field whose elements are doubles holding the residues 0 to p - 1 directly, so
// tests pass literals such as 100.0 and compare with exact equality. That works because the
// integers involved lie far below 2^53, where doubles are exact. Conversions, powers and printing
// are tried on small moduli, and the final test sweeps products modulo 32749 against fmod.
// Operations that throw must not touch their output arguments.
std::string text(const ARingZZpFFPACK &R, double a, bool one = true, bool plus = false)
{
  buffer o;
  R.elem_text_out(o, a, one, plus, false);
  return o.to_std_string();
}
}  // namespace

TEST(ARingZZpFFPACK, Basics)
{
  ARingZZpFFPACK R(101);
  EXPECT_EQ(R.ringID, 6);
  EXPECT_EQ(R.characteristic(), 101u);
  EXPECT_EQ(R.dimension(), 1);
  buffer o;
  R.text_out(o);
  EXPECT_EQ(o.to_std_string(), "ZZpFPACK(101,1)");
  // residues are written 0..p-1, never as negatives
  EXPECT_EQ(text(R, 100), "100");
  // Zero gets no plus sign, although 5 does in the same mode.
  EXPECT_EQ(text(R, 0, true, true), "0");
  EXPECT_EQ(text(R, 1, false, true), "+");
  EXPECT_EQ(text(R, 1, false, false), "");
  EXPECT_EQ(text(R, 5, true, true), "+5");
  ring_elem w;
  R.to_ring_elem(w, 100.0);
  EXPECT_EQ(w.word_val, 100u);
  double a;
  R.from_ring_elem(a, w);
  EXPECT_EQ(a, 100.0);
  long v;
  EXPECT_TRUE(R.coerceToLongInteger(v, 100.0));
  // The long value is centred around zero even though the text is not: 100 prints as 100 but
  // converts to -1.
  EXPECT_EQ(v, -1);
}

TEST(ARingZZpFFPACK, Conversions)
{
  ARingZZpFFPACK R(7);
  double r;
  R.set_from_long(r, -8);
  // The C++ remainder of -8 by 7 is -1, so negative input has to be lifted into 0..6; -7 must give
  // 0, not 7.
  EXPECT_EQ(r, 6.0);
  R.set_from_long(r, -7);
  EXPECT_EQ(r, 0.0);
  R.set_from_long(r, 15);
  EXPECT_EQ(r, 1.0);
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 3, 2);
  ASSERT_TRUE(R.set_from_mpq(r, q));
  // 4 is the inverse of 2 because 2 * 4 = 8 = 1 modulo 7, and 12 reduces to 5.
  EXPECT_EQ(r, 5.0);  // 3 * 4
  mpq_set_si(q, 1, 14);
  r = 2.0;
  // 14 is 0 modulo 7, so the fraction has no value here and r keeps 2.0.
  EXPECT_FALSE(R.set_from_mpq(r, q));
  EXPECT_EQ(r, 2.0);
  mpq_clear(q);
}

TEST(ARingZZpFFPACK, SubtractMultipleAndPowers)
{
  ARingZZpFFPACK R(7);
  double r = 0.0;
  // Computes r - a*b in place: 0 - 1 = -1, stored as 6.
  R.subtract_multiple(r, 1.0, 1.0);
  EXPECT_EQ(r, 6.0);
  r = 3.0;
  R.subtract_multiple(r, 0.0, 5.0);
  EXPECT_EQ(r, 3.0);
  double s, t;
  R.power(s, 3.0, -1);
  R.invert(t, 3.0);
  EXPECT_EQ(s, t);
  EXPECT_EQ(s, 5.0);
  R.power(s, 0.0, 0);
  EXPECT_EQ(s, 1.0);
  // This is the smallest int, and negating it does not fit an int, so the power cannot simply flip
  // the sign of the exponent. Written as a literal, 2147483648 would not be an int.
  R.power(s, 3.0, -2147483647 - 1);
  // 3^(-2^31) = 5^(2^31 mod 6) = 5^2
  double u;
  R.power(u, 5.0, 2);
  EXPECT_EQ(s, u);
}

TEST(ARingZZpFFPACK, GeneratorIsComputedOnce)
{
  ARingZZpFFPACK R(7);
  // Capture has to start before the first set_var, since that call prints the generator. 2 has
  // order 3 modulo 7, which leaves 3 as the smallest generator.
  testing::internal::CaptureStderr();
  double g;
  R.set_var(g, 0);
  R.set_var(g, 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g, 3.0);
  EXPECT_EQ(err, "generator = 3\n");
}

TEST(ARingZZpFFPACK, PrimeTwo)
{
  ARingZZpFFPACK R(2);
  double r;
  R.add(r, 1.0, 1.0);
  EXPECT_EQ(r, 0.0);
  R.negate(r, 1.0);
  EXPECT_EQ(r, 1.0);
  EXPECT_THROW(R.set_var(r, 0), exc::internal_error);
  try
    {
      // Repeats the failing call just to read its message.
      R.set_var(r, 0);
    }
  catch (const exc::internal_error &e)
    {
      EXPECT_STREQ(e.what(), "program logic in ffpack code is wrong if we get to this error");
    }
}

TEST(ARingZZpFFPACK, DivisionByZeroLeavesTheResult)
{
  ARingZZpFFPACK R(101);
  double r = 17.0, x = 3.0, y = 9.0;
  EXPECT_THROW(R.divide(r, 5.0, 0.0), exc::division_by_zero_error);
  EXPECT_THROW(R.invert(r, 0.0), exc::division_by_zero_error);
  EXPECT_THROW(R.power(r, 0.0, -1), exc::division_by_zero_error);
  EXPECT_THROW(R.syzygy(5.0, 0.0, x, y), exc::division_by_zero_error);
  EXPECT_EQ(r, 17.0);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 9.0);
}

TEST(ARingZZpFFPACK, RandomResiduesAndRange)
{
  // The constructor takes 32767 although it is 7 * 31 * 151; the two rejected values below are 1
  // and 32768.
  ARingZZpFFPACK R(32767);
  for (int i = 0; i < 1000; i++)
    {
      double r;
      R.random(r);
      EXPECT_GE(r, 0.0);
      EXPECT_LT(r, 32767.0);
      // The round trip through long shows that the draw is a whole number.
      EXPECT_EQ(r, static_cast<double>(static_cast<long>(r)));
    }
  EXPECT_THROW(ARingZZpFFPACK(1), exc::engine_error);
  EXPECT_THROW(ARingZZpFFPACK(32768), exc::engine_error);
}

TEST(ARingZZpFFPACK, ProductsAreExactRemainders)
{
  ARingZZpFFPACK R(32749);
  // The left factors sit at the edges: 181^2 = 32761 just passes p, 16374 and 16375 straddle p/2,
  // and the last two are -2 and -1.
  for (double a : {1.0, 2.0, 181.0, 16374.0, 16375.0, 32747.0, 32748.0})
    for (double b = 0.0; b < 32749.0; b += 1.0)
      {
        double r;
        R.mult(r, a, b);
        ASSERT_EQ(r, std::fmod(a * b, 32749.0)) << a << " * " << b;
        double s = 5.0;
        R.subtract_multiple(s, a, b);
        // 5 - a*b is written as 5 + (p - a)*b because fmod keeps the sign of its first argument
        // and would return a negative remainder.
        ASSERT_EQ(s, std::fmod(5.0 + (32749.0 - a) * b, 32749.0));
      }
}
