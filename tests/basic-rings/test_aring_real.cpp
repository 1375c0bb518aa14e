// The real, complex and interval coefficient classes: ring names, element
// text, words, and their arithmetic.
#include <gtest/gtest.h>
#include <gc.h>

#include <cmath>
#include <string>

#include "basic-rings/aring-CC.hpp"
#include "basic-rings/aring-CCC.hpp"
#include "basic-rings/aring-CCi.hpp"
#include "basic-rings/aring-RR.hpp"
#include "basic-rings/aring-RRi.hpp"
#include "basic-rings/aring-RRR.hpp"
#include "exceptions.hpp"
#include "platform/text/buffer.hpp"

using namespace Xq;

namespace {

template <typename RT>
std::string name(const RT &R)
{
  buffer o;
  R.text_out(o);
  return o.to_std_string();
}

template <typename RT>
std::string text(const RT &R, const typename RT::ElementType &a, bool p_one, bool p_plus,
                 bool p_parens)
{
  buffer o;
  R.elem_text_out(o, a, p_one, p_plus, p_parens);
  return o.to_std_string();
}

// One row serves the real and the complex tests; the real ones leave im at 0 and do not read it.
struct TextCase
{
  double re, im;
  bool p_one, p_plus, p_parens;
  const char *expect;
};

}  // namespace

TEST(RealRings, Names)
{
  // The number at the end of each name is the precision in bits. The two classes built on doubles
  // take no argument and report 53.
  EXPECT_EQ(name(ARingRR()), "ARR_53");
  EXPECT_EQ(name(ARingCC()), "ACC_53");
  EXPECT_EQ(name(ARingRRR(100)), "ARRR_100");
  EXPECT_EQ(name(ARingCCC(64)), "ACCC_64");
  EXPECT_EQ(name(ARingRRi(200)), "ARRi_200");
  EXPECT_EQ(name(ARingCCi(53)), "ACCi_53");
}

TEST(RealRings, RealText)
{
  // Zero gets no "+" even when p_plus is set, and p_parens does not change a real number. As with
  // the rationals, 1 and -1 shrink when p_one is false.
  const TextCase cases[] = {
      {2.5, 0, true, true, false, "+2.5"},    {-1.0, 0, false, false, false, "-"},
      {1.0, 0, false, true, false, "+"},      {1.0, 0, false, false, false, ""},
      {1.0, 0, true, false, false, "1"},      {-2.5, 0, true, true, false, "-2.5"},
      {0.0, 0, true, true, false, "0"},       {0.1, 0, true, false, true, "0.1"},
      {-1.0, 0, true, true, false, "-1"},     {1e300, 0, true, false, false, "1e+300"},
  };
  ARingRR RR;
  // At 53 bits the MPFR class holds the same values as a double, so one expected text has to fit
  // both classes.
  ARingRRR RRR(53);
  for (const TextCase &c : cases)
    {
      EXPECT_EQ(text(RR, c.re, c.p_one, c.p_plus, c.p_parens), c.expect) << c.re;
      ARingRRR::Element x(RRR);
      RRR.set_from_double(*x, c.re);
      EXPECT_EQ(text(RRR, *x, c.p_one, c.p_plus, c.p_parens), c.expect) << c.re;
    }
  double third = 1.0 / 3.0;
  // The text must carry enough digits for stod to return the identical double, not just a close
  // one.
  EXPECT_EQ(std::stod(text(RR, third, true, false, false)), third);
}

TEST(RealRings, RealTextAtHigherPrecision)
{
  ARingRRR R(100);
  ARingRRR::Element x(R), three(R);
  R.set_from_long(*x, 1);
  R.set_from_long(*three, 3);
  // The quotient is written over its own dividend, so this also checks that divide accepts an
  // output that is one of its inputs.
  R.divide(*x, *x, *three);
  std::string s = text(R, *x, true, false, false);
  // 100 bits need about 31 digits to read back.
  EXPECT_GE(s.size(), 30u);
  EXPECT_EQ(s.substr(0, 8), "0.333333");
  mpfr_t back;
  // Reading back at the same 100 bits makes equality the right test: with too few digits the
  // nearest value would be a different one.
  mpfr_init2(back, 100);
  mpfr_set_str(back, s.c_str(), 10, MPFR_RNDN);
  EXPECT_TRUE(mpfr_equal_p(back, &*x));
  mpfr_clear(back);
}

TEST(RealRings, ComplexText)
{
  // Parentheses appear just when both parts are non-zero. A negative real part then moves the
  // minus outside and flips both signs, so -1+2i prints as "-(1-2*ii)". An imaginary part of 1 or
  // -1 drops its digit, as in "2.5+ii".
  const TextCase cases[] = {
      {1, -2, true, false, true, "(1-2*ii)"},  {-1, 2, true, false, true, "-(1-2*ii)"},
      {0, 2, true, true, false, "+2*ii"},      {1, -2, true, true, true, "+(1-2*ii)"},
      {1, 0, false, true, true, "+"},          {-1, 0, false, false, false, "-"},
      {1, 0, true, false, false, "1"},         {0, -1, true, false, false, "-ii"},
      {2.5, 1, true, false, false, "2.5+ii"},  {0, -2, true, true, false, "-2*ii"},
      {-3, 0, true, true, true, "-3"},         {0, 0, true, true, false, "0"},
  };
  ARingCC CC;
  // As for the reals, 53 bits let the doubles and the MPFR numbers share one table.
  ARingCCC CCC(53);
  for (const TextCase &c : cases)
    {
      cc_doubles_struct z{c.re, c.im};
      EXPECT_EQ(text(CC, z, c.p_one, c.p_plus, c.p_parens), c.expect) << c.re << " " << c.im;
      ARingCCC::Element w(CCC);
      CCC.set_from_complex_double(*w, c.re, c.im);
      EXPECT_EQ(text(CCC, *w, c.p_one, c.p_plus, c.p_parens), c.expect)
          << c.re << " " << c.im;
    }
}

TEST(RealRings, IntervalText)
{
  ARingRRi R(53);
  ARingRRi::Element a(R);
  // An interval below zero still gets "+" when p_plus is set, since its signs stand inside the
  // brackets.
  mpfi_interv_d(&*a, -2.0, -1.0);
  EXPECT_EQ(text(R, *a, true, true, false), "+[-2,-1]");
  EXPECT_EQ(text(R, *a, true, false, true), "[-2,-1]");
  // The point interval [1,1] counts as one, so it vanishes or leaves a bare "+" when p_one is
  // false.
  R.set_from_long(*a, 1);
  EXPECT_EQ(text(R, *a, false, false, false), "");
  EXPECT_EQ(text(R, *a, false, true, false), "+");
  EXPECT_EQ(text(R, *a, true, false, false), "[1,1]");

  ARingCCi C(53);
  ARingCCi::Element z(C);
  // Each part becomes a point interval here. Both are non-zero, so p_parens takes effect, while
  // the plain -3 below prints without parentheses.
  C.set_from_complex_double(*z, 1.0, -2.0);
  EXPECT_EQ(text(C, *z, true, false, true), "([1,1]+[-2,-2]*ii)");
  EXPECT_EQ(text(C, *z, true, true, false), "+[1,1]+[-2,-2]*ii");
  C.set_from_long(*z, 1);
  EXPECT_EQ(text(C, *z, false, false, true), "");
  EXPECT_EQ(text(C, *z, false, true, true), "+");
  C.set_from_long(*z, -3);
  EXPECT_EQ(text(C, *z, true, true, true), "+[-3,-3]");
}

// A real word carries the double itself and not a pointer, so making one needs no memory.
TEST(RealRings, DoubleWordsHoldTheBits)
{
  ARingRR R;
  ring_elem w;
  R.to_ring_elem(w, -0.375);
  double d = -0.375;
  uint64_t bits;
  // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer cast
  // would.
  std::memcpy(&bits, &d, sizeof bits);
  EXPECT_EQ(w.word_val, bits);
  EXPECT_EQ(R.view_ring_elem(w), -0.375);
  // A default word therefore already stands for 0.0 in this ring.
  EXPECT_EQ(ring_elem().word_val, ARingRR::word_of(0.0).word_val);
}

// Pointer words are fresh collected blocks; the limbs of each MPFR number
// lie in an atomic block of their own, of floor((P-1)/64)+1 words.
TEST(RealRings, MultiprecisionWordsAreCollected)
{
  // The precisions lie on both sides of a limb boundary: 64 bits need one limb and 65 need two.
  for (unsigned long P : {2ul, 53ul, 64ul, 65ul, 300ul})
    {
      // For 300 bits this is 299 / 64 + 1 = 5 limbs, or 40 bytes.
      size_t limb_bytes = ((P - 1) / 64 + 1) * 8;
      ARingRRR R(P);
      ARingRRR::Element x(R);
      R.set_from_double(*x, 0.75);
      ring_elem w;
      R.to_ring_elem(w, *x);
      const __mpfr_struct *r = w.get_ptr<const __mpfr_struct>();
      // GC_base returns the start of the block an address lies in. Equality with the pointer
      // itself means that the struct begins its own block, and the next check asks the same of the
      // limbs.
      EXPECT_EQ(GC_base(const_cast<__mpfr_struct *>(r)), r);
      EXPECT_EQ(GC_base(r->_mpfr_d), r->_mpfr_d);
      // The collector may round a request up, so the block is only required to be large enough.
      EXPECT_GE(GC_size(r->_mpfr_d), limb_bytes);
      EXPECT_EQ(mpfr_get_prec(r), static_cast<mpfr_prec_t>(P));
      EXPECT_EQ(mpfr_get_d(r, MPFR_RNDN), 0.75);
      // the temporary can change without touching the word
      R.set_from_long(*x, 5);
      EXPECT_EQ(mpfr_get_d(r, MPFR_RNDN), 0.75);

      ARingCCi C(P);
      ARingCCi::Element z(C);
      C.set_from_complex_double(*z, 0.5, -1.5);
      C.to_ring_elem(w, *z);
      const cc_mpfi_struct *b = w.get_ptr<const cc_mpfi_struct>();
      EXPECT_EQ(GC_base(const_cast<cc_mpfi_struct *>(b)), b);
      // An MPFR number takes 32 bytes on a 64-bit platform, so the four end points of a complex
      // interval fill 128 bytes in one block.
      EXPECT_GE(GC_size(const_cast<cc_mpfi_struct *>(b)), 128u);
      // Each end point has limbs of its own and must keep the precision of the ring.
      for (const __mpfr_struct *e : {&b->re.left, &b->re.right, &b->im.left, &b->im.right})
        {
          EXPECT_EQ(GC_base(e->_mpfr_d), e->_mpfr_d);
          EXPECT_EQ(mpfr_get_prec(e), static_cast<mpfr_prec_t>(P));
        }
      EXPECT_EQ(mpfr_get_d(&b->im.left, MPFR_RNDN), -1.5);
    }
  // special values survive the copy
  ARingRRR R(80);
  ARingRRR::Element x(R);
  ring_elem w;
  // Kind 0 is NaN, 1 is minus infinity and 2 is minus zero. These are marked in the struct and not
  // by their limbs, so copying limbs alone would lose them.
  for (int kind = 0; kind < 3; kind++)
    {
      if (kind == 0) mpfr_set_nan(&*x);
      if (kind == 1) mpfr_set_inf(&*x, -1);
      if (kind == 2) mpfr_set_zero(&*x, -1);
      R.to_ring_elem(w, *x);
      const __mpfr_struct *r = w.get_ptr<const __mpfr_struct>();
      EXPECT_EQ(mpfr_nan_p(r) != 0, kind == 0);
      EXPECT_EQ(mpfr_inf_p(r) != 0, kind == 1);
      EXPECT_EQ(mpfr_zero_p(r) != 0, kind == 2);
      // The sign is checked for infinity and zero only, because the sign of a NaN has no numeric
      // meaning.
      if (kind > 0)
        {
          EXPECT_TRUE(mpfr_signbit(r));
        }
    }
}

TEST(RealRings, ComplexArithmetic)
{
  ARingCC C;
  cc_doubles_struct a{1, 2}, b{3, -1}, r;
  // (1+2i)(3-i) = 3 - i + 6i + 2 = 5+5i, and dividing by 3-i leads back to 1+2i.
  C.mult(r, a, b);
  EXPECT_EQ(r.re, 5);
  EXPECT_EQ(r.im, 5);
  // Here r is both dividend and result, so the real part must not be overwritten before the
  // imaginary part has been computed.
  C.divide(r, r, b);
  EXPECT_DOUBLE_EQ(r.re, 1);
  EXPECT_DOUBLE_EQ(r.im, 2);
  C.power(r, cc_doubles_struct{0, 1}, 4);
  EXPECT_EQ(r.re, 1);
  EXPECT_EQ(r.im, 0);
  C.power(r, cc_doubles_struct{0, 2}, -1);
  EXPECT_DOUBLE_EQ(r.im, -0.5);
  EXPECT_THROW(C.invert(r, cc_doubles_struct{0, 0}), exc::division_by_zero_error);

  ARingCCC D(100);
  ARingCCC::Element x(D), y(D);
  D.set_from_complex_double(*x, 1, 2);
  D.set_from_complex_double(*y, 3, -1);
  D.mult(*x, *x, *y);
  EXPECT_EQ(mpfr_get_d(&x->re, MPFR_RNDN), 5);
  EXPECT_EQ(mpfr_get_d(&x->im, MPFR_RNDN), 5);
  D.divide(*x, *x, *y);
  EXPECT_EQ(mpfr_get_d(&x->re, MPFR_RNDN), 1);
  EXPECT_EQ(mpfr_get_d(&x->im, MPFR_RNDN), 2);
  // The output is also the first factor, so the product 5+5i has to be formed before x changes:
  // 1+2i - (5+5i) = -4-3i.
  D.subtract_multiple(*x, *x, *y);  // x - x*y
  EXPECT_EQ(mpfr_get_d(&x->re, MPFR_RNDN), -4);
  EXPECT_EQ(mpfr_get_d(&x->im, MPFR_RNDN), -3);
  D.set_zero(*y);
  EXPECT_THROW(D.divide(*x, *x, *y), exc::division_by_zero_error);
}

TEST(RealRings, IntervalsEncloseTheirValues)
{
  ARingRRi R(53);
  ARingRRi::Element a(R), b(R);
  R.set_from_long(*a, 1);
  R.set_from_long(*b, 3);
  R.divide(*a, *a, *b);  // [1/3]
  mpq_t third;
  mpq_init(third);
  mpq_set_ui(third, 1, 3);
  // 1/3 has no finite binary form, so the end points must lie strictly on either side of it.
  // Rounding both the same way would lose the true value.
  EXPECT_GT(mpfr_cmp_q(&a->right, third), 0);
  EXPECT_LT(mpfr_cmp_q(&a->left, third), 0);
  mpq_clear(third);
  R.mult(*b, *a, *b);  // contains 1
  EXPECT_NE(mpfi_is_inside_ui(1, &*b), 0);
  mpfi_interv_d(&*a, -1, 2);
  // Multiplying [-1,2] by itself as two independent intervals would give -2 as the lower end. A
  // square is never negative, so power has to treat the factors as the same number.
  R.power(*b, *a, 2);  // [0, 4], not [-2, 4]
  EXPECT_EQ(mpfr_get_d(&b->left, MPFR_RNDN), 0);
  EXPECT_EQ(mpfr_get_d(&b->right, MPFR_RNDN), 4);

  ARingCCi C(53);
  ARingCCi::Element z(C), w(C);
  C.set_from_complex_double(*z, 1, 1);
  C.mult(*w, *z, *z);  // 2i
  // mpfi_is_inside_ui returns non-zero when the integer lies in the interval. The checks ask for
  // enclosure, so the end points may be wider than the exact result.
  EXPECT_NE(mpfi_is_inside_ui(0, &w->re), 0);
  EXPECT_NE(mpfi_is_inside_ui(2, &w->im), 0);
  C.divide(*w, *w, *z);  // 1 + i
  EXPECT_NE(mpfi_is_inside_ui(1, &w->re), 0);
  EXPECT_NE(mpfi_is_inside_ui(1, &w->im), 0);
}

TEST(RealRings, PowersAndDivisionByZero)
{
  ARingRR R;
  double r;
  R.power(r, 2.0, -2);
  EXPECT_EQ(r, 0.25);
  EXPECT_THROW(R.power(r, 0.0, -1), exc::division_by_zero_error);
  EXPECT_THROW(R.divide(r, 1.0, 0.0), exc::division_by_zero_error);
  mpz_t n;
  // This is 10^20 + 1, too large for 64 bits and odd. As a double it would round to an even number
  // and (-1)^n would come out as 1.
  mpz_init_set_str(n, "100000000000000000001", 10);
  R.power_mpz(r, -1.0, n);
  EXPECT_EQ(r, -1.0);
  // A power of one half this high lies far below the smallest double, so the result underflows to
  // zero.
  R.power_mpz(r, 0.5, n);
  EXPECT_EQ(r, 0.0);

  ARingRRR S(80);
  ARingRRR::Element x(S);
  S.set_from_long(*x, -1);
  S.power_mpz(*x, *x, n);
  EXPECT_EQ(mpfr_get_si(&*x, MPFR_RNDN), -1);
  S.set_zero(*x);
  EXPECT_THROW(S.invert(*x, *x), exc::division_by_zero_error);
  mpz_clear(n);
}

// ARingCC has no precision to give.
class ComplexDoubles : public ARingCC
{
 public:
  // The argument is accepted and dropped so that the fixture can construct each ring from a
  // precision in the same way.
  explicit ComplexDoubles(unsigned long) {}
};

// The field operations the three complex rings share, each case checked in
// every one of them (all values exact, so intervals are points).
template <typename RT>
class ComplexFieldOps : public ::testing::Test
{
 protected:
  using Element = typename RT::Element;
  // The doubles ignore this 100; the other two rings use it as their number of bits.
  RT R{100};
  void set(Element &e, double re, double im) { R.set_from_complex_double(*e, re, im); }
  bool equals(const Element &e, double re, double im)
  {
    Element want(R);
    set(want, re, im);
    return R.is_equal(*e, *want);
  }
};

using ComplexRings = ::testing::Types<ComplexDoubles, ARingCCC, ARingCCi>;
TYPED_TEST_SUITE(ComplexFieldOps, ComplexRings);

TYPED_TEST(ComplexFieldOps, PowersInverseSyzygyAndSubtractMultiple)
{
  // The fixture is a dependent base class, so its members are reached through this.
  auto &R = this->R;
  typename TestFixture::Element a(R), b(R), r(R), x(R), y(R);
  this->set(a, 1, 2);
  // (1+2i)^2 = 1 - 4 + 4i = -3+4i. The inverse of 2i is -0.5i, again exact in binary, so plain
  // equality can be used.
  R.power(*r, *a, 2);
  EXPECT_TRUE(this->equals(r, -3, 4));
  R.power(*r, *a, 0);
  EXPECT_TRUE(this->equals(r, 1, 0));
  this->set(b, 0, 2);
  R.power(*r, *b, -1);
  EXPECT_TRUE(this->equals(r, 0, -0.5));
  R.invert(*r, *b);
  EXPECT_TRUE(this->equals(r, 0, -0.5));

  mpz_t n;
  mpz_init_set_ui(n, 3);
  this->set(b, 1, 1);
  // (1+i)^3 = 2i(1+i) = -2+2i.
  R.power_mpz(*r, *b, n);
  EXPECT_TRUE(this->equals(r, -2, 2));
  // 10^10 is beyond a 32-bit integer, and the complex rings refuse it, unlike the real rings,
  // which accept far larger exponents.
  mpz_set_str(n, "10000000000", 10);
  // The catch block is written out because the message is compared too. ADD_FAILURE does not leave
  // the test, so n is still cleared.
  try
    {
      R.power_mpz(*r, *b, n);
      ADD_FAILURE() << "no exception";
  } catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
  }
  mpz_clear(n);

  this->set(a, 2, 4);  // a/b = 3 + i
  // The syzygy is scaled to x = 1 and y = -a/b, so that a*x + b*y = 0: (2+4i) - (1+i)(3+i) = 0.
  R.syzygy(*a, *b, *x, *y);
  EXPECT_TRUE(this->equals(x, 1, 0));
  EXPECT_TRUE(this->equals(y, -3, -1));

  this->set(r, 1, 0);
  this->set(a, 1, 2);
  this->set(b, 3, -1);
  R.subtract_multiple(*r, *a, *b);  // 1 - (5 + 5i)
  EXPECT_TRUE(this->equals(r, -4, -5));

  // Unlike the rationals, where invert maps zero to zero, these rings throw for the inverse as
  // well as for the negative power.
  R.set_zero(*b);
  EXPECT_THROW(R.power(*r, *b, -1), exc::division_by_zero_error);
  EXPECT_THROW(R.invert(*r, *b), exc::division_by_zero_error);
}
