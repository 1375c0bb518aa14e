// The integers through FLINT and GMP.
#include <gtest/gtest.h>

#include <gc.h>

#include <string>

#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZ-gmp.hpp"
#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

using Xq::ARingZZ;

namespace {

// Checks integer ring arithmetic against fixed expected values, mainly through one FLINT-backed
// ring R that the fixture builds afresh for each test. Values enter through set_from_long or, when
// too large for a long, as decimal strings; they come back through value when small and through
// text when large or when the printed form matters. For syzygies and printing, the GMP-backed ring
// gets some of the same operands and must meet the same expectations. The mpz_t and mpq_t operands
// have to be initialised and cleared by hand around their use.
class ZZTest : public ::testing::Test
{
 protected:
  using Element = ARingZZ::Element;
  ARingZZ R;

  // The status from fmpz_set_str is dropped, so decimal must be a valid base-10 integer.
  void set(Element &a, const char *decimal) { fmpz_set_str(&*a, decimal, 10); }
  std::string text(const fmpz &a, bool one = true, bool plus = false)
  {
    buffer o;
    R.elem_text_out(o, a, one, plus, false);
    return o.to_std_string();
  }
  // Only for results that fit a long: fmpz_get_si is undefined beyond that, so larger ones are
  // compared through text.
  long value(const fmpz &a) { return fmpz_get_si(&a); }
};

}  // namespace

TEST_F(ZZTest, Basics)
{
  EXPECT_EQ(R.ringID, 2);
  EXPECT_FALSE(R.isField);
  EXPECT_EQ(R.characteristic(), 0u);
  buffer o;
  R.text_out(o);
  EXPECT_EQ(o.to_std_string(), "ZZFlint");
  Element a(R);
  for (long n : {1L, -1L})
    {
      R.set_from_long(*a, n);
      EXPECT_TRUE(R.is_unit(*a));
    }
  for (long n : {0L, 2L, -2L})
    {
      R.set_from_long(*a, n);
      EXPECT_FALSE(R.is_unit(*a));
    }
  // There is no variable to pick in the integers; index 4 still yields 1.
  R.set_var(*a, 4);
  EXPECT_EQ(value(*a), 1);
}

TEST_F(ZZTest, DivisionNeverThrows)
{
  struct Case
  {
    long a, b, quotient;
  };
  // A quotient that is inexact or undefined comes out as 0, not rounded: 7/2 gives 0 rather than
  // 3, and 5/0 gives 0 with no exception.
  for (Case c : {Case{7, 2, 0}, Case{6, -3, -2}, Case{-6, 3, -2}, Case{5, 0, 0}, Case{0, 0, 0}, Case{0, 4, 0}})
    {
      Element a(R), b(R), q(R);
      R.set_from_long(*a, c.a);
      R.set_from_long(*b, c.b);
      // 99 is none of the expected quotients, so a divide that left q untouched would fail the
      // check.
      R.set_from_long(*q, 99);
      R.divide(*q, *a, *b);
      EXPECT_EQ(value(*q), c.quotient) << c.a << "/" << c.b;
    }
  for (long n : {1L, -1L, 2L, 0L})
    {
      Element a(R), r(R);
      R.set_from_long(*a, n);
      R.invert(*r, *a);
      // 1 and -1 are their own inverses; for 2 and 0, which have none, the result is 0.
      EXPECT_EQ(value(*r), (n == 1 || n == -1) ? n : 0);
    }
  // big quotients are exact
  Element a(R), b(R), q(R);
  set(a, "123456789012345678901234567890123456789");
  set(b, "3");
  R.divide(*q, *a, *b);
  EXPECT_EQ(text(*q), "41152263004115226300411522630041152263");
}

TEST_F(ZZTest, Syzygies)
{
  struct Case
  {
    long a, b, x, y;
  };
  // Each pair solves a*x + b*y = 0 with the common factor divided out and x not negative: for 6
  // and -4, 6*2 + (-4)*3 = 0. When only b is 0, x is 0 and y is the sign of a; when a is 0 the
  // pair is (1, 0), even for two zeros.
  for (Case c : {Case{6, 4, 2, -3}, Case{6, -4, 2, 3}, Case{5, 0, 0, 1}, Case{-5, 0, 0, -1}, Case{0, 5, 1, 0},
                 Case{4, 6, 3, -2}, Case{4, -6, 3, 2}, Case{7, 1, 1, -7}, Case{7, -1, 1, 7}, Case{0, 0, 1, 0}})
    {
      Element a(R), b(R), x(R), y(R);
      R.set_from_long(*a, c.a);
      R.set_from_long(*b, c.b);
      R.syzygy(*a, *b, *x, *y);
      EXPECT_EQ(value(*x), c.x) << c.a << "," << c.b;
      EXPECT_EQ(value(*y), c.y) << c.a << "," << c.b;
    }
  // the GMP class gives the same
  Xq::ARingZZGMP G;
  mpz_t a, b, x, y;
  // mpz_inits and mpz_clears read their arguments up to a null pointer, so the list has to end
  // with one.
  mpz_inits(a, b, x, y, static_cast<mpz_ptr>(nullptr));
  mpz_set_si(a, 6);
  mpz_set_si(b, -4);
  G.syzygy(*a, *b, *x, *y);
  EXPECT_EQ(mpz_get_si(x), 2);
  EXPECT_EQ(mpz_get_si(y), 3);
  mpz_set_si(b, 0);
  mpz_set_si(a, -5);
  G.syzygy(*a, *b, *x, *y);
  EXPECT_EQ(mpz_get_si(x), 0);
  EXPECT_EQ(mpz_get_si(y), -1);
  mpz_clears(a, b, x, y, static_cast<mpz_ptr>(nullptr));
}

TEST_F(ZZTest, Powers)
{
  Element a(R), r(R);
  R.set_from_long(*a, 2);
  R.power(*r, *a, 100);
  EXPECT_EQ(text(*r), "1267650600228229401496703205376");
  try
    {
      R.power(*r, *a, -1);
      FAIL();
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "can only raise to a nonnegative power");
    }
  mpz_t n;
  mpz_init(n);
  // 2^70 fits no machine word, so power_mpz has to refuse it instead of cutting it down.
  mpz_ui_pow_ui(n, 2, 70);
  try
    {
      R.power_mpz(*r, *a, n);
      FAIL();
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
    }
  // -2^70 is both negative and too large; only the exception type is checked, not which of the two
  // messages wins.
  mpz_neg(n, n);
  EXPECT_THROW(R.power_mpz(*r, *a, n), exc::engine_error);
  mpz_set_ui(n, 10);
  R.power_mpz(*r, *a, n);
  EXPECT_EQ(value(*r), 1024);
  mpz_clear(n);
  R.set_zero(*a);
  // 0^0 counts as 1, while 0^3 is 0.
  R.power(*r, *a, 0);
  EXPECT_EQ(value(*r), 1);
  R.power(*r, *a, 3);
  EXPECT_EQ(value(*r), 0);
  EXPECT_THROW(R.power(*r, *a, -1), exc::engine_error);
}

TEST_F(ZZTest, Text)
{
  struct Case
  {
    const char *value;
    bool one, plus;
    const char *text;
  };
  // With one false, 1 and -1 lose their digit and keep just the sign, so 1 without plus prints as
  // nothing. The plus flag puts a sign before nonnegative values, zero included, and leaves
  // negative ones as they are.
  for (Case c : {Case{"-1", false, false, "-"}, Case{"-1", true, false, "-1"}, Case{"-1", false, true, "-"},
                 Case{"1", false, true, "+"}, Case{"1", false, false, ""}, Case{"1", true, true, "+1"},
                 Case{"5", true, true, "+5"}, Case{"0", true, true, "+0"}, Case{"-7", false, true, "-7"},
                 Case{"123456789012345678901234567890", false, true, "+123456789012345678901234567890"}})
    {
      Element a(R);
      set(a, c.value);
      EXPECT_EQ(text(*a, c.one, c.plus), c.text) << c.value;
      Xq::ARingZZGMP G;
      mpz_t z;
      mpz_init_set_str(z, c.value, 10);
      buffer o;
      G.elem_text_out(o, *z, c.one, c.plus, false);
      EXPECT_EQ(o.to_std_string(), c.text);
      mpz_clear(z);
    }
}

TEST_F(ZZTest, RingElemWords)
{
  // 2^62 - 1 is the largest value a 64-bit fmpz holds inline; 2^62 and -2^62 are the first on
  // either side that need a separate GMP integer, so both storage forms pass through the
  // conversion.
  for (const char *v : {"0", "1", "-1", "4611686018427387903", "4611686018427387904", "-4611686018427387904",
                        "-98765432109876543210987654321098765432109876543210"})
    {
      Element a(R), b(R);
      set(a, v);
      ring_elem w;
      R.to_ring_elem(w, *a);
      R.clear(*a);  // the word owns its own copy
      // After clear, a must be initialised again before set can write to it.
      R.init(*a);
      set(a, v);
      auto *z = w.get_ptr<const __mpz_struct>();
      // GC_base answers null for an address outside the collector's heap. The struct and its limbs
      // are separate blocks, so each is checked.
      EXPECT_NE(GC_base(const_cast<__mpz_struct *>(z)), nullptr);
      EXPECT_NE(GC_base(z->_mp_d), nullptr);
      char *s = mpz_get_str(nullptr, 10, z);
      EXPECT_STREQ(s, v);
      // Given a null buffer, mpz_get_str allocates the string itself, and the test has to release
      // it.
      free(s);
      R.from_ring_elem(*b, w);
      EXPECT_TRUE(R.is_equal(*a, *b));
      fmpz view = R.view_ring_elem(w);
      EXPECT_TRUE(R.is_equal(view, *a));
      EXPECT_EQ(R.is_zero(view), std::string(v) == "0");
      EXPECT_EQ(R.is_unit(view), std::string(v) == "1" || std::string(v) == "-1");
    }
}

TEST_F(ZZTest, HashValueAndMachineIntegers)
{
  Element a(R);
  R.set_from_long(*a, -5);
  long v = 0;
  EXPECT_TRUE(R.coerceToLongInteger(v, *a));
  EXPECT_EQ(v, -5);
  EXPECT_EQ(R.computeHashValue(*a), 5u);
  set(a, "18446744073709551621");  // 2^64 + 5
  EXPECT_FALSE(R.coerceToLongInteger(v, *a));
  // The hash ignores the sign and the 2^64 part, so -5 and 2^64 + 5 share the value 5.
  EXPECT_EQ(R.computeHashValue(*a), 5u);
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 3, 2);
  // 3/2 is not an integer and is refused; -6/1 below has denominator 1 and is taken.
  EXPECT_FALSE(R.set_from_mpq(*a, q));
  mpq_set_si(q, -6, 1);
  EXPECT_TRUE(R.set_from_mpq(*a, q));
  EXPECT_EQ(value(*a), -6);
  mpq_clear(q);
}

TEST_F(ZZTest, RandomValuesBelowOneHundred)
{
  Element a(R);
  bool seen_large = false;
  for (int i = 0; i < 1000; i++)
    {
      R.random(*a);
      EXPECT_GE(value(*a), 0);
      EXPECT_LT(value(*a), 100);
      seen_large |= value(*a) >= 90;
    }
  // Guards against a range cut short: with uniform draws, 1000 values would all miss 90 to 99 with
  // probability 0.9^1000, under 10^-45.
  EXPECT_TRUE(seen_large);
}
