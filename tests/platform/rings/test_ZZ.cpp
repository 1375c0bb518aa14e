// The engine's integers on GMP.
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "exceptions.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "support/fresh-process.hpp"

namespace {

// Converts between long and ring elements so that expectations can be written as plain numbers.
// The method v drops the success flag of the conversion, so it suits only values that fit in a
// long; larger ones are compared through text.
struct ZZTest : public ::testing::Test
{
  RingZZ *Z = RingZZ::create();
  ring_elem n(long v) const { return Z->from_long(v); }
  long v(ring_elem a) const { return Z->coerceToLongInteger(a).second; }
  std::string text(ring_elem a, bool p_one = true, bool p_plus = false) const
  {
    buffer o;
    Z->elem_text_out(o, a, p_one, p_plus, false);
    return o.to_std_string();
  }
};

}  // namespace

TEST_F(ZZTest, Kind)
{
  EXPECT_TRUE(Z->is_ZZ());
  EXPECT_EQ(Z->coefficient_type(), 0);
  EXPECT_EQ(Z->ringID(), 18);
  EXPECT_EQ(Z->cast_to_RingZZ(), Z);
  EXPECT_FALSE(Z->is_field());
  EXPECT_EQ(Z->characteristic(), 0);
  buffer o;
  Z->text_out(o);
  EXPECT_EQ(o.to_std_string(), "ZZ");
}

TEST_F(ZZTest, DivisionWithRemainder)
{
  struct Case
  {
    long a, b, q, r;
  };
  // The remainder is never negative for a nonzero divisor, whatever the signs: -7 = 2 * (-4) + 1
  // and -7 = (-2) * 4 + 1. Dividing by zero gives quotient 0 and leaves the dividend as the
  // remainder.
  const Case cases[] = {{7, 2, 3, 1},   {-7, 2, -4, 1}, {7, -2, -3, 1},
                        {-7, -2, 4, 1}, {6, 3, 2, 0},   {0, 5, 0, 0},
                        {5, 0, 0, 5}};
  for (const Case &c : cases)
    {
      ring_elem q;
      ring_elem r = Z->remainderAndQuotient(n(c.a), n(c.b), q);
      EXPECT_EQ(v(q), c.q) << c.a << " / " << c.b;
      EXPECT_EQ(v(r), c.r) << c.a << " mod " << c.b;
      EXPECT_EQ(v(Z->remainder(n(c.a), n(c.b))), c.r);
      EXPECT_EQ(v(Z->quotient(n(c.a), n(c.b))), c.q);
      EXPECT_EQ(v(Z->divide(n(c.a), n(c.b))), c.q);
    }
}

TEST_F(ZZTest, Syzygy)
{
  struct Case
  {
    long a, b, x, y;
  };
  // The pair is (b/g, -a/g) for g = gcd(a, b), with the sign chosen so that x is not negative: 6
  // and -4 would give (-2, -3), which becomes (2, 3). When b is 0, x is 0 and y carries the sign
  // of a.
  const Case cases[] = {{6, 4, 2, -3}, {6, -4, 2, 3}, {5, 0, 0, 1},  {-5, 0, 0, -1},
                        {0, 5, 1, 0},  {7, 1, 1, -7}, {7, -1, 1, 7}, {4, 6, 3, -2}};
  for (const Case &c : cases)
    {
      ring_elem x, y;
      Z->syzygy(n(c.a), n(c.b), x, y);
      EXPECT_EQ(v(x), c.x) << c.a << "," << c.b;
      EXPECT_EQ(v(y), c.y) << c.a << "," << c.b;
      EXPECT_EQ(c.a * v(x) + c.b * v(y), 0);
    }
}

TEST_F(ZZTest, ServicesOnGmpIntegers)
{
  mpz_t a;
  mpz_init_set_si(a, -2147483648L);
  auto r = RingZZ::get_si(a);
  EXPECT_TRUE(r.first);
  // Written as a difference because 2147483648 does not fit in a 32-bit int, so its negation would
  // have a wider type.
  EXPECT_EQ(r.second, -2147483647 - 1);
  mpz_set_si(a, 2147483648L);
  EXPECT_FALSE(RingZZ::get_si(a).first);
  mpz_set_si(a, -1);
  // The residue lies in 0..6 even for a negative number: -1 becomes 6.
  EXPECT_EQ(RingZZ::mod_ui(a, 7), 6u);
  mpz_set_si(a, 100);
  EXPECT_EQ(RingZZ::mod_ui(a, 101), 100u);
  ring_elem b = Z->from_int(a);
  EXPECT_EQ(v(b), 100);
  mpz_set_si(a, 0);
  EXPECT_EQ(v(b), 100) << "elements do not share the caller's number";
  mpz_clear(a);
  EXPECT_EQ(v(Z->gcd(n(12), n(-18))), 6);
  ring_elem u, w;
  ring_elem g = Z->gcd_extended(n(12), n(18), u, w);
  // Cofactors are not unique, so the identity is checked rather than particular values of u and w.
  EXPECT_EQ(12 * v(u) + 18 * v(w), v(g));
}

TEST_F(ZZTest, ArithmeticAndPowers)
{
  EXPECT_EQ(v(Z->add(n(3), n(-5))), -2);
  EXPECT_EQ(v(Z->subtract(n(3), n(-5))), 8);
  EXPECT_EQ(v(Z->mult(n(-3), n(5))), -15);
  EXPECT_EQ(v(Z->negate(n(4))), -4);
  EXPECT_EQ(v(Z->power(n(-2), 5)), -32);
  EXPECT_EQ(v(Z->power(n(0), 0)), 1);
  EXPECT_THROW(Z->power(n(2), -1), exc::engine_error);
  // 2^100 does not fit in a long: the conversion must say so, and the value is compared as decimal
  // text.
  ring_elem big = Z->power(n(2), 100);
  EXPECT_FALSE(Z->coerceToLongInteger(big).first);
  EXPECT_EQ(text(big), "1267650600228229401496703205376");
  mpz_t e;
  mpz_init_set_ui(e, 10);
  EXPECT_EQ(v(Z->power(n(3), e)), 59049);
  // An exponent of 2^70 is beyond a 64-bit long and must be refused, not truncated.
  mpz_ui_pow_ui(e, 2, 70);
  EXPECT_THROW(Z->power(n(3), e), exc::engine_error);
  mpz_clear(e);
  EXPECT_EQ(v(Z->invert(n(-1))), -1);
  // 2 has no inverse among the integers; the result is 0, not an exception.
  EXPECT_EQ(v(Z->invert(n(2))), 0);
  EXPECT_TRUE(Z->is_unit(n(-1)));
  EXPECT_FALSE(Z->is_unit(n(0)));
  EXPECT_EQ(Z->compare_elems(n(-3), n(2)), -1);
  EXPECT_TRUE(Z->is_equal(n(5), Z->add(n(2), n(3))));
}

TEST_F(ZZTest, TextAssociatesAndContent)
{
  // With p_one false, a coefficient of 1 or -1 shrinks to its sign, or to nothing if no plus is
  // asked for.
  EXPECT_EQ(text(n(1), false, true), "+");
  EXPECT_EQ(text(n(-1), false, false), "-");
  EXPECT_EQ(text(n(-1), true, true), "-1");
  EXPECT_EQ(text(n(5), true, true), "+5");
  EXPECT_EQ(text(n(0), true, true), "+0");
  EXPECT_EQ(text(n(-12)), "-12");
  // The result is the unit to multiply by, not the associate itself: -1 turns -4 into 4. Zero gets
  // 1.
  EXPECT_EQ(v(Z->preferred_associate(n(-4))), -1);
  EXPECT_EQ(v(Z->preferred_associate(n(0))), 1);
  ring_elem f = n(-12);
  // The magnitude becomes gcd(12, 18) = 6, while the sign stays that of f.
  Z->lower_associate_divisor(f, n(18));
  EXPECT_EQ(v(f), -6);
  // Zero is the neutral start for gathering a content. After -4 and 6 the magnitude is gcd(4, 6) =
  // 2, and the sign comes from -4, the first nonzero value.
  ring_elem c = n(0);
  Z->lower_content(c, n(-4));
  Z->lower_content(c, n(6));
  EXPECT_EQ(v(c), -2);
  EXPECT_EQ(v(Z->divide_by_given_content(n(-12), n(-2))), 6);
  EXPECT_EQ(Z->computeHashValue(n(-7)), 7u);
}

TEST_F(ZZTest, RationalsPromotionAndMaps)
{
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 6, 3);
  mpq_canonicalize(q);
  ring_elem r = n(9);
  EXPECT_TRUE(Z->from_rational(q, r));
  EXPECT_EQ(v(r), 2);
  mpq_set_si(q, 1, 2);
  EXPECT_FALSE(Z->from_rational(q, r));
  // A refused conversion leaves the earlier result in place.
  EXPECT_EQ(v(r), 2);
  mpq_clear(q);
  ring_elem p;
  EXPECT_TRUE(Z->promote(Z, n(3), p));
  EXPECT_EQ(v(p), 3);
  RingMap id(Z);
  EXPECT_EQ(v(Z->eval(&id, n(-8), 0)), -8);
}

// Needs its own process, since globalZZ is null only until the engine is first initialized.
FRESH_PROCESS_TEST(ZZGlobal, StartupMakesTheIntegers)
{
  EXPECT_EQ(globalZZ, nullptr);
  IXq_initialize();
  ASSERT_NE(globalZZ, nullptr);
  EXPECT_TRUE(globalZZ->is_ZZ());
  EXPECT_EQ(initializeIntegerRing(), globalZZ);
}
