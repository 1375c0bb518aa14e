// The rationals through GMP and FLINT: both classes run the same cases.
#include <gtest/gtest.h>

#include <gc.h>
#include <mpfr.h>

#include <cmath>
#include <limits>
#include <string>

#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

namespace {

// Rationals from text in either class.
void set(const Xq::ARingQQGMP &, __mpq_struct &a, const char *text)
{
  // GMP stores the text as written, so "2/4" would stay unreduced; its rational functions,
  // equality among them, expect lowest terms and a positive denominator.
  mpq_set_str(&a, text, 10);
  mpq_canonicalize(&a);
}
void set(const Xq::ARingQQFlint &, fmpq &a, const char *text)
{
  // The text takes the same GMP route as above, so both classes start from the same reduced value.
  // fmpq_set_mpq copies it, which is why q can be cleared at once.
  mpq_t q;
  mpq_init(q);
  mpq_set_str(q, text, 10);
  mpq_canonicalize(q);
  fmpq_set_mpq(&a, q);
  mpq_clear(q);
}

template <typename R>
class QQTest : public ::testing::Test
{
 protected:
  using Element = typename R::Element;
  R ring;

  // The leading :: is needed because this member hides the free functions of the same name; the
  // type of ring then picks the GMP or the FLINT overload.
  void set(Element &a, const char *text) { ::set(ring, *a, text); }
  std::string text(const typename R::ElementType &a, bool one = true, bool plus = false)
  {
    buffer o;
    ring.elem_text_out(o, a, one, plus, false);
    return o.to_std_string();
  }
  bool equals(const typename R::ElementType &a, const char *value)
  {
    // The expected value becomes an element of the same ring, so the comparison is by value and
    // does not depend on how elements print.
    Element b(ring);
    set(b, value);
    return ring.is_equal(a, *b);
  }
};

using QQRings = ::testing::Types<Xq::ARingQQGMP, Xq::ARingQQFlint>;
TYPED_TEST_SUITE(QQTest, QQRings);

// Inverting zero gives zero without an exception, while divide, a negative power and syzygy throw
// on it. The throwing calls must also leave their outputs as they were.
TYPED_TEST(QQTest, InverseOfZeroIsZero)
{
  auto &R = this->ring;
  typename TestFixture::Element zero(R), r(R), keep(R), x(R), y(R), one(R);
  R.set_zero(*zero);
  // A non-zero start value shows that the zero seen afterwards was written by invert.
  this->set(r, "5/7");
  R.invert(*r, *zero);
  EXPECT_TRUE(R.is_zero(*r));
  EXPECT_FALSE(R.is_unit(*zero));
  this->set(keep, "5/7");
  // The three outputs are filled with 5/7 so that a write made before the exception would show up
  // in the comparisons below.
  R.copy(*r, *keep);
  R.copy(*x, *keep);
  R.copy(*y, *keep);
  R.set_from_long(*one, 1);
  EXPECT_THROW(R.divide(*r, *one, *zero), exc::division_by_zero_error);
  EXPECT_THROW(R.power(*r, *zero, -1), exc::division_by_zero_error);
  EXPECT_THROW(R.syzygy(*one, *zero, *x, *y), exc::division_by_zero_error);
  EXPECT_TRUE(R.is_equal(*r, *keep));
  EXPECT_TRUE(R.is_equal(*x, *keep));
  EXPECT_TRUE(R.is_equal(*y, *keep));
}

// A negative exponent inverts the base, so (2/3)^-2 is 9/4 and (-1/2)^-3 is -8. Zero to the power
// zero is 1.
TYPED_TEST(QQTest, Powers)
{
  auto &R = this->ring;
  typename TestFixture::Element a(R), r(R);
  this->set(a, "2/3");
  R.power(*r, *a, -2);
  EXPECT_TRUE(this->equals(*r, "9/4")) << this->text(*r);
  this->set(a, "-1/2");
  R.power(*r, *a, 3);
  EXPECT_TRUE(this->equals(*r, "-1/8"));
  R.power(*r, *a, -3);
  EXPECT_TRUE(this->equals(*r, "-8"));
  R.set_zero(*a);
  R.power(*r, *a, 0);
  EXPECT_TRUE(this->equals(*r, "1"));
  mpz_t n;
  mpz_init(n);
  // 2^40 fits in a 64-bit integer but not in a 32-bit one. The base is 1, whose power would be
  // trivial, so the refusal depends on the exponent alone.
  mpz_ui_pow_ui(n, 2, 40);
  this->set(a, "1");
  try
    {
      R.power_mpz(*r, *a, n);
      FAIL();
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
    }
  // The same mpz now holds a small negative exponent, which is accepted: (3/5)^-2 is 25/9.
  mpz_set_si(n, -2);
  this->set(a, "3/5");
  R.power_mpz(*r, *a, n);
  EXPECT_TRUE(this->equals(*r, "25/9"));
  mpz_clear(n);
}

TYPED_TEST(QQTest, Text)
{
  struct Case
  {
    const char *value;
    bool one, plus;
    const char *text;
  };
  // With one false, 1 and -1 shrink to their bare sign or to nothing, as for a coefficient before
  // a variable; -2 and -1/2 still print in full. With plus true, values that are not negative get
  // a leading "+", and that includes zero.
  for (Case c : {Case{"-1", false, false, "-"}, Case{"-1", true, true, "-1"}, Case{"1", false, true, "+"},
                 Case{"1", true, false, "1"}, Case{"1", false, false, ""}, Case{"3/4", true, true, "+3/4"},
                 Case{"-3/4", true, true, "-3/4"}, Case{"0", false, true, "+0"}, Case{"-2", false, false, "-2"},
                 Case{"-1/2", false, false, "-1/2"}})
    {
      typename TestFixture::Element a(this->ring);
      this->set(a, c.value);
      EXPECT_EQ(this->text(*a, c.one, c.plus), c.text) << c.value;
    }
  // The digit sum is 2000 * 7 = 14000, which leaves 2 on division by 3, so the fraction does not
  // reduce and the text must come back unchanged at this length.
  std::string big(2000, '7');
  typename TestFixture::Element a(this->ring);
  this->set(a, (big + "/3").c_str());
  EXPECT_EQ(this->text(*a), big + "/3");
}

// Both classes must give the same number: 13253 times the numerator's absolute value plus 7647
// times the denominator. For 1/2 that is 13253 + 15294 = 28547, and zero counts as 0/1.
TYPED_TEST(QQTest, HashAgreesAcrossClasses)
{
  typename TestFixture::Element a(this->ring);
  this->set(a, "1/2");
  EXPECT_EQ(this->ring.computeHashValue(*a), 28547u);
  this->set(a, "-3/5");
  EXPECT_EQ(this->ring.computeHashValue(*a), 13253u * 3 + 7647u * 5);
  this->set(a, "0");
  EXPECT_EQ(this->ring.computeHashValue(*a), 7647u);
  // The conversion to long is refused even for 0, which is an integer.
  long v = 7;
  EXPECT_FALSE(this->ring.coerceToLongInteger(v, *a));
}

TYPED_TEST(QQTest, RingElemWords)
{
  auto &R = this->ring;
  // The values mix small numbers with a numerator of 30 digits and a denominator of 23, so that
  // parts of one limb and of several limbs are both covered.
  for (const char *v : {"0", "1", "-1", "22/7", "-123456789012345678901234567890/7", "5/98765432109876543210987"})
    {
      typename TestFixture::Element a(R), b(R);
      this->set(a, v);
      ring_elem w;
      R.to_ring_elem(w, *a);
      // The word of either class points to a GMP rational, whatever the class uses for its own
      // elements.
      auto *q = w.get_ptr<const __mpq_struct>();
      // GC_base returns null for an address outside the collector's heap, so these checks require
      // the struct and both limb arrays to be collected memory.
      EXPECT_NE(GC_base(const_cast<__mpq_struct *>(q)), nullptr);
      EXPECT_NE(GC_base(mpq_numref(q)->_mp_d), nullptr);
      EXPECT_NE(GC_base(mpq_denref(q)->_mp_d), nullptr);
      R.from_ring_elem(*b, w);
      EXPECT_TRUE(R.is_equal(*a, *b)) << v;
      // The view is passed straight to the ring's functions and must behave like the element the
      // word was made from.
      auto view = R.view_ring_elem(w);
      EXPECT_TRUE(R.is_equal(view, *a));
      EXPECT_EQ(R.is_zero(view), std::string(v) == "0");
      EXPECT_EQ(R.is_unit(view), std::string(v) != "0");
      EXPECT_EQ(this->text(view, false, true), this->text(*a, false, true));
    }
}

TYPED_TEST(QQTest, CompareByValue)
{
  typename TestFixture::Element a(this->ring), b(this->ring);
  this->set(a, "-1/3");
  this->set(b, "1/4");
  // The results are compared with exactly -1, 0 and 1, so a positive or negative number of another
  // size would fail.
  EXPECT_EQ(this->ring.compare_elems(*a, *b), -1);
  EXPECT_EQ(this->ring.compare_elems(*b, *a), 1);
  EXPECT_EQ(this->ring.compare_elems(*a, *a), 0);
}

// Rationals from multiprecision reals (the GMP class only).
TEST(ARingQQGMP, FromBigReal)
{
  Xq::ARingQQGMP R;
  EXPECT_EQ(R.ringID, 3);
  mpfr_t x;
  // With 53 bits a finite double is taken over exactly, so x is the very value listed in the
  // table.
  mpfr_init2(x, 53);
  struct Case
  {
    double value;
    const char *rational;
  };
  // The double 0.1 is not exactly 1/10. The conversion is expected to find the simple fraction
  // that the real stands for, not its binary expansion.
  for (Case c : {Case{0.1, "1/10"}, Case{0.5, "1/2"}, Case{1.0 / 3.0, "1/3"}, Case{-0.75, "-3/4"},
                 Case{std::ldexp(1.0, 60), "1152921504606846976"}, Case{0.0, "0"}, Case{-2.0, "-2"},
                 Case{22.0 / 7.0, "22/7"}})
    {
      mpfr_set_d(x, c.value, MPFR_RNDN);
      Xq::ARingQQGMP::Element q(R);
      ASSERT_TRUE(R.set_from_BigReal(*q, x));
      char *s = mpq_get_str(nullptr, 10, &*q);
      EXPECT_STREQ(s, c.rational) << c.value;
      free(s);
    }
  // pi at 53 bits: no short convergent rounds to it, so the exact binary value
  mpfr_const_pi(x, MPFR_RNDN);
  Xq::ARingQQGMP::Element q(R);
  ASSERT_TRUE(R.set_from_BigReal(*q, x));
  mpq_t exact;
  mpq_init(exact);
  mpfr_get_q(exact, x);
  // A denominator with a single one bit is a power of two, which marks the exact binary value. A
  // fraction with a denominator under 40 bits is accepted too.
  bool binary = mpz_popcount(mpq_denref(&*q)) == 1;
  bool convergent = mpz_sizeinbase(mpq_denref(&*q), 2) < 40;
  EXPECT_TRUE(binary || convergent);
  mpfr_t back;
  mpfr_init2(back, 53);
  // Whichever form was chosen, rounding it to 53 bits must give x again.
  mpfr_set_q(back, &*q, MPFR_RNDN);
  EXPECT_TRUE(mpfr_equal_p(back, x));
  mpq_clear(exact);
  mpfr_clear(back);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
    {
      mpfr_set_d(x, bad, MPFR_RNDN);
      Xq::ARingQQGMP::Element r(R);
      // NaN and the infinities have no rational value: the call returns false and the 5 must
      // survive it.
      mpq_set_si(&*r, 5, 1);
      EXPECT_FALSE(R.set_from_BigReal(*r, x));
      EXPECT_EQ(mpq_cmp_si(&*r, 5, 1), 0);
    }
  mpfr_clear(x);
  Xq::ARingQQFlint F;
  EXPECT_EQ(F.ringID, 4);
  fmpq f;
  fmpq_init(&f);
  // The FLINT class refuses the conversion, here even with a null argument.
  EXPECT_FALSE(F.set_from_BigReal(f, nullptr));
  fmpq_clear(&f);
}

TEST(ARingQQGMP, NamesAndRandom)
{
  Xq::ARingQQGMP G;
  Xq::ARingQQFlint F;
  buffer o;
  G.text_out(o);
  o << " ";
  F.text_out(o);
  EXPECT_EQ(o.to_std_string(), "QQGMP QQFlint");
  Xq::ARingQQFlint::Element r(F);
  for (int i = 0; i < 100; i++)
    {
      F.random(*r);
      // fmpz_bits measures the absolute value, so the limit of 50 bits holds for either sign.
      EXPECT_LE(fmpz_bits(fmpq_numref(&*r)), 50u);
      EXPECT_LE(fmpz_bits(fmpq_denref(&*r)), 50u);
    }
}

}  // namespace
