// The ring-element boundary functions: numbers in and out, comparison,
// change of ring, polynomial structure, content, fractions, convolution,
// parts, and the Schur and tower helpers.
#include <gtest/gtest.h>
#include <gc.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/ringelement.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/rings/schur.hpp"
#include "platform/rings/tower.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "schur-rings/schur2.hpp"
#include "schur-rings/schurSn.hpp"
#include "support/forwarding-ring.hpp"
#include "support/polys.hpp"

using xqtest::elem;
using xqtest::make_poly_ring;

namespace {

// A null element becomes the text "<null>", so a refused boundary call shows up as a mismatched
// string in the test report. The engine string carries its own length, so it is copied by pointer
// and count and not read up to a terminator.
std::string str(const RingElement *f)
{
  if (f == nullptr) return "<null>";
  Xq_string s = IXq_RingElement_to_string(f);
  return std::string(s->array, static_cast<size_t>(s->len));
}

// The pending message, which must be msg; clears it.
void expect_error(const std::string &msg)
{
  // The pending state is read before take_error_message clears it. The streamed text names the
  // expected message when nothing was pending.
  EXPECT_TRUE(error()) << "expected: " << msg;
  EXPECT_EQ(take_error_message(), msg);
}

// Hands back whatever the boundary function returns, null included. The temporary z is cleared
// before the return, so the element must not depend on its storage.
const RingElement *integer_in(const Ring *R, long n)
{
  mpz_t z;
  mpz_init_set_si(z, n);
  const RingElement *f = IXq_RingElement_from_Integer(R, z);
  mpz_clear(z);
  return f;
}

// The sign belongs in num, since den is cast to unsigned, and den must not be zero.
const RingElement *rational_in(const Ring *R, long num, long den)
{
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, num, static_cast<unsigned long>(den));
  // mpq_set_si stores the pair as given, and GMP arithmetic expects lowest terms, so 4/6 has to be
  // reduced to 2/3 here.
  mpq_canonicalize(q);
  const RingElement *f = IXq_RingElement_from_rational(R, q);
  mpq_clear(q);
  return f;
}

// The double is rounded to prec bits. With the default of 53 it goes through exactly.
const RingElement *real_in(const Ring *R, double d, mpfr_prec_t prec = 53)
{
  mpfr_t x;
  mpfr_init2(x, prec);
  mpfr_set_d(x, d, MPFR_RNDN);
  const RingElement *f = IXq_RingElement_from_BigReal(R, x);
  mpfr_clear(x);
  return f;
}

// The list is flat: variable index, exponent, variable index, exponent. {1, 1, 0, 2} therefore
// means y*x^2 in a ring with x as variable 0 and y as variable 1, with the higher index written
// first.
const EngineMonomial *make_monomial(std::vector<int> pairs)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(pairs.size()));
  for (size_t i = 0; i < pairs.size(); i++) a->array[i] = pairs[i];
  return EngineMonomial::make(a);
}

// Copies the array into a vector so that gtest can compare and print it. The argument is
// dereferenced at once, so it must not be null.
std::vector<int> ints(Xq_arrayint_const a) { return std::vector<int>(a->array, a->array + a->len); }

Xq_arrayint arrayint(std::vector<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

// With a null buffer GMP allocates the decimal digits itself, so they are copied into r before
// that buffer is released.
std::string mpz_text(mpz_srcptr z)
{
  char *s = mpz_get_str(nullptr, 10, z);
  std::string r(s);
  free(s);
  return r;
}

engine_RawRingElementArray array_of(gc_vector<const RingElement *> v)
{
  // The element pointers sit in the same block as the length, so the size is the struct plus one
  // pointer for each entry.
  auto *a = static_cast<engine_RawRingElementArray>(
      getmem(sizeof(engine_RawRingElementArray_struct) + sizeof(void *) * v.size()));
  a->len = static_cast<int>(v.size());
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

// A stand-in tower over the words of ZZ/7 through FLINT: its tower
// operations give recognisable values, and its generator throws.
class TestTower : public xqtest::ForwardingRing<Tower>
{
 public:
  explicit TestTower(const Ring *K0) : ForwardingRing(K0) {}
  // The result depends on the variable index alone: variable 4 gives 104, which shows that the
  // index arrived unchanged.
  int degreeInVariable(int var, const ring_elem) const override { return 100 + var; }
  // Throws so that rawDiff can be seen to turn an engine error into a message and a null result.
  ring_elem differentiate(int, const ring_elem) const override
  {
    throw exc::engine_error("no derivative here");
  }
  // Index 5 gives 2 * 5 + 3 = 13.
  int extension_degree(int nth) const override { return 2 * nth + 3; }
  ring_elem lowerP(const ring_elem f) const override { return K->add(f, K->from_long(1)); }
  // A plain f^n * g, not a real modular power, so all three arguments enter the value.
  ring_elem power_mod(const ring_elem f, mpz_srcptr n, const ring_elem g) const override
  {
    return K->mult(K->power(f, n), g);
  }
  const RingElement *getGenerator() const override
  {
    throw exc::engine_error("no generator here");
  }
};

// A stand-in Schur ring over a polynomial ring's coefficients and monoid:
// the dimension is ten times the number of terms.
class TestSchur : public SchurRing
{
 public:
  // Sharing the coefficients and monoid of P means that terms made by this ring have the layout of
  // that monoid. This must be set up before new_term or getMonoid is used.
  explicit TestSchur(const PolyRing *P) { initialize_poly_ring(P->getCoefficients(), P->getMonoid()); }
  ring_elem dimension(const ring_elem f) const override
  {
    // The value is made in the coefficient ring, so over ZZ a single term yields the integer 10 in
    // globalZZ.
    return getCoefficients()->from_long(10 * n_flat_terms(f));
  }
};

}  // namespace

// ---- identity, text, numbers -------------------------------------------------------

TEST(RingElementBoundary, ResiduesPrintSymmetricallyAndZeroHashesToOne)
{
  IXq_initialize();
  const Ring *R = rawARingZZp(101);
  // Residues modulo 101 print in the range -50 to 50: 100 becomes 100 - 101 = -1, while 50 is the
  // largest value that stays positive.
  EXPECT_EQ(str(integer_in(R, 100)), "-1");
  EXPECT_EQ(str(integer_in(R, 50)), "50");
  const RingElement *zero = integer_in(R, 0);
  // Asked twice, so that an answer stored by the first call would have to agree with a computed
  // one.
  EXPECT_EQ(rawRingElementHash(zero), 1u);
  EXPECT_EQ(rawRingElementHash(zero), 1u);
  EXPECT_EQ(IXq_RingElement_ring(zero), R);
  EXPECT_TRUE(IXq_RingElement_is_zero(zero));
  // Two elements made separately from the same number must hash alike, or equal elements could
  // land in different hash buckets.
  EXPECT_EQ(rawRingElementHash(integer_in(R, 5)), rawRingElementHash(integer_in(R, 5)));
}

TEST(RingElementBoundary, AcrossRingsCompareAndEquality)
{
  IXq_initialize();
  // Two separate ring objects for the same modulus: a and b hold the same residue but belong to
  // different rings.
  const Ring *A = rawARingZZp(7), *B = rawARingZZp(7);
  const RingElement *a = integer_in(A, 3), *b = integer_in(B, 3), *c = integer_in(A, 4);
  // Comparison gives 0 here although the equality test just below says false, so a result of 0
  // does not prove that two elements are equal. Neither call leaves an error pending, as the last
  // check of this test confirms.
  EXPECT_EQ(rawRingElementCompare(a, b), 0);
  EXPECT_FALSE(IXq_RingElement_is_equal(a, b));
  // 10 leaves remainder 3 modulo 7.
  EXPECT_TRUE(IXq_RingElement_is_equal(a, integer_in(A, 10)));
  // Only antisymmetry is fixed, not which residue comes first. The next check is needed too,
  // because a comparison that returned 0 both ways would pass this one.
  EXPECT_EQ(rawRingElementCompare(a, c), -rawRingElementCompare(c, a));
  EXPECT_NE(rawRingElementCompare(a, c), 0);
  EXPECT_EQ(rawRingElementCompare(a, a), 0);
  EXPECT_FALSE(error());
}

TEST(RingElementBoundary, ConversionRefusals)
{
  IXq_initialize();
  const Ring *Zp = rawARingZZp(101);
  const Ring *CC = IXq_Ring_CC();
  const RingElement *q = rational_in(globalQQ, 1, 2);
  const RingElement *z = integer_in(globalZZ, 3);
  const RingElement *c = integer_in(CC, 1);

  mpfr_t x;
  mpfr_init2(x, 53);
  mpfr_set_d(x, 0.5, MPFR_RNDN);
  mpfi_t i;
  mpfi_init2(i, 53);
  mpfi_set_d(i, 0.5);
  // These structs hold pointers to x and i, not copies, so both numbers must stay alive until the
  // last case has run.
  gmp_CC_struct cz{x, x};
  gmp_CCi_struct ci{i, i};

  struct Case
  {
    // The call is wrapped so that it runs inside the loop, after the old error is cleared.
    // Returning const void * lets functions with different result types share one table.
    std::function<const void *()> call;
    const char *msg;
  };
  // The rational case uses 1/101 because 101 is zero in ZZ/101 and so has no inverse there. The
  // last case shows that the FLINT integers are refused, even though the element is an integer.
  const Case cases[] = {
      {[&] { return IXq_RingElement_to_Integer(q); }, "Expected ZZ or ZZ/p as base ring"},
      {[&] { return IXq_RingElement_to_rational(z); }, "expected an element of QQ"},
      {[&] { return IXq_RingElement_from_BigReal(Zp, x); },
       "cannot create element of this ring from an element of RR"},
      {[&] { return IXq_RingElement_from_Interval(Zp, i); },
       "cannot create element of this ring from an element of RRi"},
      {[&] { return IXq_RingElement_from_BigComplex(globalQQ, &cz); },
       "cannot create element of this ring from an element of CC"},
      {[&] { return IXq_RingElement_from_ComplexInterval(globalZZ, &ci); },
       "cannot create element of this ring from an element of CCi"},
      {[&] { return rational_in(Zp, 1, 101); }, "unable to coerce rational into ring"},
      {[&] { return IXq_RingElement_to_BigReal(c); }, "expected an element of RRR"},
      {[&] { return IXq_RingElement_to_Interval(c); }, "expected an element of RRi"},
      {[&] { return IXq_RingElement_to_BigComplex(z); }, "expected an element of CCC"},
      {[&] { return IXq_RingElement_to_ComplexInterval(c); }, "expected an element of CCi"},
      {[&] { return IXq_RingElement_to_Integer(integer_in(rawARingZZFlint(), 4)); },
       "Expected ZZ or ZZ/p as base ring"},
  };
  for (const Case &k : cases)
    {
      // Without this, a message left by something earlier could satisfy the check for a call that
      // reported nothing.
      clear_error();
      EXPECT_EQ(k.call(), nullptr) << k.msg;
      expect_error(k.msg);
    }
  mpfr_clear(x);
  mpfi_clear(i);
}

TEST(RingElementBoundary, IntegersAndRationalsOut)
{
  IXq_initialize();
  const RingElement *z = integer_in(globalZZ, -12345);
  // For globalZZ the returned pointer is the number inside the element itself, not a copy, so a
  // caller must not change or clear it. The rational conversion below behaves the same way.
  EXPECT_EQ(IXq_RingElement_to_Integer(z), z->get_value().get_ptr<const __mpz_struct>());
  const RingElement *q = rational_in(globalQQ, 4, 6);
  mpq_srcptr qv = IXq_RingElement_to_rational(q);
  EXPECT_EQ(qv, q->get_value().get_ptr<const __mpq_struct>());
  EXPECT_EQ(mpq_cmp_si(qv, 2, 3), 0);

  // residues as symmetric integers, also beyond 32 bits
  const unsigned long p = (1ul << 61) - 1;
  // Half of this modulus is far above 2^40 = 1099511627776, so big and neg come back with the
  // values they were made from. A result squeezed through 32 bits would lose them.
  const Ring *F = rawARingZZpFlint(p);
  ASSERT_NE(F, nullptr);
  struct Case
  {
    const RingElement *f;
    const char *value;
  };
  const RingElement *big = integer_in(F, 1L << 40);
  const RingElement *neg = integer_in(F, -(1L << 40) - 5);
  // In the second case 60 lies above 50, so the symmetric value is 60 - 101 = -41.
  const Case cases[] = {{integer_in(rawARingZZp(101), 100), "-1"},
                        {integer_in(rawARingGaloisField(101, 1), 60), "-41"},
                        {big, "1099511627776"},
                        {neg, "-1099511627781"}};
  for (const Case &c : cases)
    {
      mpz_srcptr v = IXq_RingElement_to_Integer(c.f);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(mpz_text(v), c.value);
      // GC_base returns the start of the collected block that holds an address, or null for memory
      // outside the collected heap. Equality therefore shows that the number's header, and on the
      // next line its digits, are collected blocks of their own.
      EXPECT_EQ(GC_base(const_cast<__mpz_struct *>(v)), v);
      EXPECT_EQ(GC_base(v->_mp_d), v->_mp_d);
    }
}

TEST(RingElementBoundary, RealsOutByRingIdentifier)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RR();
  const Ring *RRR = IXq_Ring_RRR(100);
  const Ring *RRi = IXq_Ring_RRi(80);
  const Ring *CC = IXq_Ring_CC();
  const Ring *CCC = IXq_Ring_CCC(70);
  const Ring *CCi = IXq_Ring_CCi(90);

  // 0.25 is exact in binary, so the checks can compare doubles for equality.
  const RingElement *r = real_in(RR, 0.25);
  gmp_RR x = IXq_RingElement_to_BigReal(r);
  EXPECT_EQ(mpfr_get_prec(x), 53);
  EXPECT_EQ(mpfr_get_d(x, MPFR_RNDN), 0.25);
  EXPECT_EQ(GC_base(x->_mpfr_d), x->_mpfr_d);

  mpfr_t third;
  mpfr_init2(third, 100);
  mpfr_set_ui(third, 1, MPFR_RNDN);
  // One third has no finite binary expansion, so a conversion that passed through a 53-bit double
  // would change the value and fail the equality check below.
  mpfr_div_ui(third, third, 3, MPFR_RNDN);
  const RingElement *t = IXq_RingElement_from_BigReal(RRR, third);
  x = IXq_RingElement_to_BigReal(t);
  EXPECT_EQ(mpfr_get_prec(x), 100);
  EXPECT_TRUE(mpfr_equal_p(x, third));
  // This differs from the integer and rational conversions, which hand out the element's own
  // number.
  EXPECT_NE(x, t->get_value().get_ptr<const __mpfr_struct>());  // a new number

  gmp_RRi I = IXq_RingElement_to_Interval(r);
  EXPECT_EQ(mpfi_get_prec(I), 53);
  EXPECT_EQ(mpfr_get_d(&I->left, MPFR_RNDN), 0.25);
  // A real becomes an interval whose two ends are the same number, at the precision of its ring.
  I = IXq_RingElement_to_Interval(t);
  EXPECT_EQ(mpfi_get_prec(I), 100);
  EXPECT_TRUE(mpfr_equal_p(&I->left, third) && mpfr_equal_p(&I->right, third));
  mpfi_t iv;
  mpfi_init2(iv, 80);
  mpfi_interv_d(iv, -1, 2);
  const RingElement *ie = IXq_RingElement_from_Interval(RRi, iv);
  I = IXq_RingElement_to_Interval(ie);
  EXPECT_EQ(mpfi_get_prec(I), 80);
  EXPECT_EQ(mpfr_get_d(&I->right, MPFR_RNDN), 2);

  mpfr_t re, im;
  // mpfr_inits2 takes a variable argument list that ends at a null pointer. The cast is needed so
  // that the terminator is passed as a pointer.
  mpfr_inits2(70, re, im, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(re, 1.5, MPFR_RNDN);
  mpfr_set_d(im, -2, MPFR_RNDN);
  gmp_CC_struct zin{re, im};
  const RingElement *ce = IXq_RingElement_from_BigComplex(CCC, &zin);
  gmp_CC z = IXq_RingElement_to_BigComplex(ce);
  EXPECT_EQ(mpfr_get_prec(z->re), 70);
  EXPECT_EQ(mpfr_get_d(z->re, MPFR_RNDN), 1.5);
  EXPECT_EQ(mpfr_get_d(z->im, MPFR_RNDN), -2);
  // The same 70-bit input goes into a 53-bit ring this time, so the precision that comes out is
  // that of the ring. The value -2 needs few bits and survives the rounding.
  z = IXq_RingElement_to_BigComplex(IXq_RingElement_from_BigComplex(CC, &zin));
  EXPECT_EQ(mpfr_get_prec(z->im), 53);
  EXPECT_EQ(mpfr_get_d(z->im, MPFR_RNDN), -2);

  // complex intervals from every ring that has them: precision and parts
  struct Case
  {
    const RingElement *f;
    mpfr_prec_t prec;
    double re_lo, re_hi, im_lo, im_hi;
  };
  mpfi_t ire, iim;
  mpfi_init2(ire, 90);
  mpfi_init2(iim, 90);
  mpfi_interv_d(ire, 1, 3);
  mpfi_set_d(iim, 4);
  gmp_CCi_struct ciz{ire, iim};
  // The second case puts the 70-bit number re into the 100-bit ring and expects 100, so again the
  // ring sets the precision. Elements of real and real-interval rings get the imaginary part [0,
  // 0], and complex ones get intervals of width zero unless they were intervals already.
  const Case cases[] = {
      {r, 53, 0.25, 0.25, 0, 0},
      {IXq_RingElement_from_BigReal(RRR, re), 100, 1.5, 1.5, 0, 0},
      {ce, 70, 1.5, 1.5, -2, -2},
      {ie, 80, -1, 2, 0, 0},
      {IXq_RingElement_from_ComplexInterval(CCi, &ciz), 90, 1, 3, 4, 4},
  };
  for (const Case &c : cases)
    {
      ASSERT_NE(c.f, nullptr);
      gmp_CCi w = IXq_RingElement_to_ComplexInterval(c.f);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(mpfi_get_prec(w->re), c.prec);
      EXPECT_EQ(mpfi_get_prec(w->im), c.prec);
      EXPECT_EQ(mpfr_get_d(&w->re->left, MPFR_RNDN), c.re_lo);
      EXPECT_EQ(mpfr_get_d(&w->re->right, MPFR_RNDN), c.re_hi);
      EXPECT_EQ(mpfr_get_d(&w->im->left, MPFR_RNDN), c.im_lo);
      EXPECT_EQ(mpfr_get_d(&w->im->right, MPFR_RNDN), c.im_hi);
      EXPECT_EQ(GC_base(w->im->right._mpfr_d), w->im->right._mpfr_d);
    }
  // Held until here because zin points to re and im, and ciz in the same way to ire and iim.
  mpfr_clears(third, re, im, static_cast<mpfr_ptr>(nullptr));
  mpfi_clear(iv);
  mpfi_clear(ire);
  mpfi_clear(iim);
}

// ---- finite fields, variables, division --------------------------------------------------

TEST(RingElementBoundary, LogarithmsAndGenerators)
{
  IXq_initialize();
  const Ring *T = rawARingZZp(101);
  // Here -1 comes with an error, since this ring has no logarithm. Further down, the logarithm of
  // zero is also -1 but leaves no error, so a caller has to look at error() to tell the two apart.
  EXPECT_EQ(rawDiscreteLog(integer_in(T, 2)), -1);
  expect_error("cannot compute discrete logarithm in this ring");
  EXPECT_EQ(rawMultiplicativeGenerator(T), nullptr);
  expect_error("not implemented for this ring");

  const Ring *F = rawARingZZpFlint(101);
  const RingElement *g = rawMultiplicativeGenerator(F);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->get_ring(), F);
  EXPECT_EQ(rawDiscreteLog(g), 1);
  // The nonzero residues modulo 101 form a cyclic group of order 100, so an exponent of 37 is
  // returned without reduction.
  EXPECT_EQ(rawDiscreteLog(g->power(37)), 37);
  EXPECT_EQ(rawDiscreteLog(integer_in(F, 0)), -1);
  EXPECT_FALSE(error());

  // a generator that throws: the message and null, nothing escapes
  TestTower tower(rawARingZZpFlint(7));
  EXPECT_EQ(rawMultiplicativeGenerator(&tower), nullptr);
  expect_error("no generator here");
}

TEST(RingElementBoundary, VariablesAndDivision)
{
  const PolyRing *P = make_poly_ring("QQ", {"x", "y"});
  // Variables are numbered from 0, so index 1 is y. The reverse lookup gives -1 for an element
  // that is not a single variable.
  EXPECT_EQ(str(IXq_RingElement_make_var(P, 1)), "y");
  EXPECT_EQ(IXq_RingElement_index_if_var(IXq_RingElement_make_var(P, 1)), 1);
  EXPECT_EQ(IXq_RingElement_index_if_var(elem(P, "x*y")), -1);
  EXPECT_EQ(ints(rawRingElementIndices(elem(P, "x*y^2 + y"))), (std::vector<int>{0, 1}));

  engine_RawRingElementPairOrNull qr =
      IXq_RingElement_divmod(integer_in(globalZZ, 17), integer_in(globalZZ, 5));
  ASSERT_NE(qr, nullptr);
  // 17 = 3 * 5 + 2. The polynomial case below splits x^2 + y as x * x + y in the same way.
  EXPECT_EQ(str(qr->a), "3");
  EXPECT_EQ(str(qr->b), "2");
  qr = IXq_RingElement_divmod(elem(P, "x^2 + y"), elem(P, "x"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(str(qr->a), "x");
  EXPECT_EQ(str(qr->b), "y");
  EXPECT_EQ(IXq_RingElement_divmod(integer_in(globalZZ, 1), integer_in(globalQQ, 1)), nullptr);
  expect_error("ring remainder requires both elements to have the same base ring");
}

TEST(RingElementBoundary, PromotionAndLifting)
{
  IXq_initialize();
  const Ring *Z7 = rawARingZZp(7);
  EXPECT_EQ(str(IXq_RingElement_promote(Z7, integer_in(globalZZ, 10))), "3");
  EXPECT_EQ(str(IXq_RingElement_promote(IXq_Ring_RR(), rational_in(globalQQ, -5, 2))), "-2.5");
  const RingElement *f = integer_in(Z7, 2);
  // Promotion to the element's own ring returns the same pointer. A second ring object for ZZ/7
  // does not count as the same ring, and the next call is refused.
  EXPECT_EQ(IXq_RingElement_promote(Z7, f), f);
  EXPECT_EQ(IXq_RingElement_promote(rawARingZZp(7), f), nullptr);
  expect_error("cannot promote given ring element");

  // An arbitrary starting value, to show that a failed lift leaves the flag alone. It sets no
  // error either, so the null result is what tells the caller.
  int ok = 7;
  EXPECT_EQ(IXq_RingElement_lift(&ok, globalQQ, integer_in(Z7, 5)), nullptr);
  EXPECT_EQ(ok, 7);
  EXPECT_FALSE(error());
  const RingElement *l = IXq_RingElement_lift(&ok, globalZZ, integer_in(Z7, 5));
  EXPECT_EQ(ok, 1);
  // The residue 5 lifts to its symmetric representative, 5 - 7 = -2.
  EXPECT_EQ(str(l), "-2");
  // The earlier lift left ok at 1, so it is reset to make the next check mean something.
  ok = 0;
  l = IXq_RingElement_lift(&ok, globalQQ, real_in(IXq_Ring_RR(), 0.1));
  EXPECT_EQ(ok, 1);
  // The double nearest 0.1 is not exactly 1/10, so the lift finds a simple nearby fraction and
  // does not spell out the binary value.
  EXPECT_EQ(str(l), "1/10");
}

// ---- polynomial structure ----------------------------------------------------------------

TEST(RingElementBoundary, TermsCoefficientsAndMonomials)
{
  const PolyRing *P = make_poly_ring("ZZ/7", {"x", "y"});
  const Ring *K = P->getCoefficients();
  const RingElement *three = integer_in(K, 3);
  const EngineMonomial *x2y = make_monomial({1, 1, 0, 2});
  EXPECT_EQ(str(IXq_RingElement_term(P, three, x2y)), "3x2y");
  EXPECT_EQ(IXq_RingElement_term(K, three, x2y), nullptr);
  expect_error("requires a polynomial ring");
  EXPECT_EQ(IXq_RingElement_term(P, real_in(IXq_Ring_RR(), 2.5), x2y), nullptr);
  expect_error("wrong coefficient ring");
  // The ring has variables 0 and 1, so a monomial in variable 2 does not belong to it.
  EXPECT_EQ(IXq_RingElement_term(P, three, make_monomial({2, 1})), nullptr);
  expect_error("expected a monomial in the variables of the ring");

  // Modulo 7 the coefficient 5 is -2, which is why the checks below expect -2. The terms are kept
  // in the order x^2y, y^2, 1, and the position arguments rely on that.
  const RingElement *f = elem(P, "5x^2y + 3y^2 + 1");
  EXPECT_EQ(IXq_RingElement_n_terms(2, f), 3);
  // In the coefficient ring itself, zero counts as no terms and a nonzero value as one.
  EXPECT_EQ(IXq_RingElement_n_terms(0, integer_in(K, 0)), 0);
  EXPECT_EQ(IXq_RingElement_n_terms(0, three), 1);
  // Positions count from 0 and both ends are included, so 1 to 2 drops the lead term and keeps the
  // other two.
  EXPECT_EQ(str(IXq_RingElement_get_terms(2, f, 1, 2)), "3y2+1");
  EXPECT_EQ(str(IXq_RingElement_get_coeff(K, f, x2y)), "-2");
  EXPECT_EQ(str(IXq_RingElement_lead_coeff(K, f)), "-2");
  EXPECT_EQ(str(IXq_RingElement_lead_coeff(K, elem(P, "0"))), "0");
  // a coefficient asked for in the integers is lifted there
  EXPECT_EQ(str(IXq_RingElement_lead_coeff(globalZZ, f)), "-2");
  EXPECT_EQ(str(IXq_RingElement_get_coeff(globalZZ, f, make_monomial({1, 2}))), "3");
  // an unrelated ring never labels a residue
  EXPECT_EQ(IXq_RingElement_lead_coeff(globalQQ, f), nullptr);
  expect_error("expected coefficient ring");
  EXPECT_EQ(IXq_RingElement_get_coeff(K, f, make_monomial({5, 1})), nullptr);
  expect_error("expected a monomial in the variables of the ring");

  const EngineMonomial *m = IXq_RingElement_lead_monomial(2, f);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->is_equal(*x2y));
  EXPECT_EQ(IXq_RingElement_lead_monomial(2, elem(P, "0")), nullptr);
  expect_error("the zero element has no lead monomial");
  EXPECT_EQ(IXq_RingElement_get_terms(1, three, 0, 0), nullptr);
  expect_error("expected polynomial ring");

  // Coefficients and monomials come back as two parallel arrays, lead term first: entry 0 belongs
  // to x^2y and entry 1 is the 3 of 3y^2.
  engine_RawArrayPairOrNull lf = IXq_RingElement_list_form(K, f);
  ASSERT_NE(lf, nullptr);
  ASSERT_EQ(lf->coeffs->len, 3);
  EXPECT_EQ(str(lf->coeffs->array[1]), "3");
  EXPECT_TRUE(lf->monoms->array[0]->is_equal(*x2y));
  EXPECT_EQ(IXq_RingElement_list_form(K, three), nullptr);
  expect_error("expected a polynomial");
}

TEST(RingElementBoundary, DegreesAndAntipode)
{
  const PolyRing *P = make_poly_ring("QQ", {"x", "y"});
  // The terms have degrees 3 and 1, and the larger one is reported, so the element need not be
  // homogeneous. Zero has no degree, and an element of QQ gets an empty vector.
  EXPECT_EQ(ints(IXq_RingElement_multidegree(elem(P, "x^2*y + x"))), (std::vector<int>{3}));
  EXPECT_EQ(IXq_RingElement_multidegree(elem(P, "0")), nullptr);
  expect_error("the zero element has no degree");
  EXPECT_EQ(ints(IXq_RingElement_multidegree(integer_in(globalQQ, 4))), std::vector<int>{});
  EXPECT_TRUE(IXq_RingElement_is_graded(elem(P, "x^2 + x*y")));
  EXPECT_FALSE(IXq_RingElement_is_graded(elem(P, "x^2 + y")));
  EXPECT_EQ(str(rawRingElementAntipode(elem(P, "x - y"))), "x-y");
}

TEST(RingElementBoundary, AssociatesContentAndFractions)
{
  const PolyRing *Q = make_poly_ring("QQ", {"x"});
  const PolyRing *Z = make_poly_ring("ZZ", {"x"});
  // Dividing by -2 leaves x - 2, whose lead coefficient is positive.
  EXPECT_EQ(str(rawAssociateDivisor(elem(Q, "-2x + 4"))), "-2");
  EXPECT_EQ(rawAssociateDivisor(integer_in(globalQQ, 3)), nullptr);
  expect_error("expected an element of a polynomial ring");

  const RingElement *f = elem(Z, "6x + 4");
  EXPECT_EQ(str(rawRingElementContent(f)), "2");
  // The content is an element of the coefficient ring, not a constant polynomial.
  EXPECT_EQ(rawRingElementContent(f)->get_ring(), globalZZ);
  EXPECT_EQ(str(rawRingElementRemoveContent(f)), "3x+2");
  const RingElement *rest = nullptr;
  // The content is returned and the other factor is written through the pointer: 2 * (3x + 2) = 6x
  // + 4.
  EXPECT_EQ(str(rawRingElementSplitContent(f, &rest)), "2");
  EXPECT_EQ(str(rest), "3x+2");

  const RingElement *q = rational_in(globalQQ, 4, 6);
  EXPECT_EQ(str(IXq_RingElement_numerator(q)), "2");
  EXPECT_EQ(str(IXq_RingElement_denominator(q)), "3");
  EXPECT_EQ(IXq_RingElement_numerator(q)->get_ring(), globalZZ);
  EXPECT_EQ(IXq_RingElement_numerator(integer_in(globalZZ, 3)), nullptr);
  expect_error("fraction field or local ring required");
  EXPECT_EQ(IXq_RingElement_denominator(integer_in(globalZZ, 3)), nullptr);
  expect_error("fraction field or local rings required");

  const RingElement *four = integer_in(globalZZ, 4), *m6 = integer_in(globalZZ, -6);
  // 4 / -6 is reduced by the common factor 2, and the sign moves to the numerator.
  EXPECT_EQ(str(IXq_RingElement_fraction(globalQQ, four, m6)), "-2/3");
  EXPECT_EQ(IXq_RingElement_fraction(globalQQ, four, integer_in(globalZZ, 0)), nullptr);
  expect_error("division by zero");
  EXPECT_EQ(IXq_RingElement_fraction(globalQQ, four, integer_in(globalQQ, 2)), nullptr);
  expect_error("expected elements in the same ring");
  // These integers form a ring of their own, distinct from globalZZ. Numerator and denominator
  // agree with each other here, but globalQQ still cannot take them.
  const Ring *Zf = rawARingZZFlint();
  EXPECT_EQ(IXq_RingElement_fraction(globalQQ, integer_in(Zf, 1), integer_in(Zf, 2)), nullptr);
  expect_error("fraction field required");
  EXPECT_EQ(IXq_RingElement_fraction(globalZZ, four, m6), nullptr);
  expect_error("fraction field or local ring required");
}

// ---- convolution --------------------------------------------------------------------------

TEST(RingElementBoundary, Convolution)
{
  const PolyRing *P = make_poly_ring("QQ", {"x", "y"});
  auto e = [&](const char *t) { return static_cast<const RingElement *>(elem(P, t)); };
  EXPECT_EQ(rawConvolve(array_of({e("x")}), 1), nullptr);
  expect_error("expected ring element array of length at least 2");
  EXPECT_EQ(rawConvolve(array_of({integer_in(globalQQ, 1), integer_in(globalQQ, 2)}), 1),
            nullptr);
  expect_error("expected a polynomial ring");
  // Mixed rings are reported as such, while the call above, with both entries in QQ, gets as far
  // as the check for a polynomial ring.
  EXPECT_EQ(rawConvolve(array_of({integer_in(globalQQ, 1), e("x")}), 1), nullptr);
  expect_error("expected elements in the same ring");

  struct Case
  {
    int mode;
    std::vector<const char *> in, out;
  };
  // In the first case out[2] = (3y + 2x * 2x) / 2 = 2x^2 + 3/2 y, and out[3] = (x^2 + 3y * 2x + 2x
  // * out[2]) / 3. In the second, x + 1 multiplies as x alone, giving x * (x + 1) / 2. In mode 2,
  // out[1] = -x and out[2] = -2x^2 + x * (-x) = -3x^2. Entry 0 stays 1 throughout.
  const Case cases[] = {
      // out[2] = (p2 + p1 out[1]) / 2, out[3] = (p3 + p2' out[1] + p1' out[2]) / 3
      {1, {"1", "2x", "3y", "x^2"}, {"1", "2x", "2x^2 + 3/2 y", "4/3x^3 + 1/3x^2 + 3x*y"}},
      // only the lead term of each entry multiplies
      {1, {"1", "x + 1", "0"}, {"1", "x + 1", "1/2x^2 + 1/2x"}},
      // mode 2: c = -n p_n, plus the products from n = 2 on
      {2, {"1", "x", "x^2"}, {"1", "-x", "-3x^2"}},
      // any other mode: no scaling
      {0, {"1", "x", "y"}, {"1", "x", "x^2 + y"}},
  };
  for (const Case &c : cases)
    {
      gc_vector<const RingElement *> in;
      for (const char *t : c.in) in.push_back(e(t));
      engine_RawRingElementArrayOrNull out = rawConvolve(array_of(in), c.mode);
      ASSERT_NE(out, nullptr);
      ASSERT_EQ(out->len, static_cast<int>(c.out.size()));
      for (size_t i = 0; i < c.out.size(); i++)
        {
          EXPECT_EQ(out->array[i]->get_ring(), P);
          // Compared as ring elements, not as text, so the expected polynomials may list their
          // terms in another order.
          EXPECT_TRUE(out->array[i]->is_equal(*e(c.out[i])))
              << "mode " << c.mode << " entry " << i << ": " << str(out->array[i]);
        }
    }
}

// ---- parts, homogenization, weights ---------------------------------------------------------

TEST(RingElementBoundary, PartsHomogenizationAndWeights)
{
  const PolyRing *P = make_poly_ring("ZZ/101", {"x", "y"});
  const RingElement *f = elem(P, "x^2 + x*y + y + 1");
  // With weight 1 on both variables the terms have weights 2, 2, 1 and 0. The parts come out by
  // increasing weight, with x^2 and xy together.
  engine_RawRingElementArrayOrNull parts = rawGetParts(arrayint({1, 1}), f);
  ASSERT_NE(parts, nullptr);
  ASSERT_EQ(parts->len, 3);
  EXPECT_EQ(str(parts->array[0]), "1");
  EXPECT_EQ(str(parts->array[1]), "y");
  EXPECT_EQ(str(parts->array[2]), "x2+xy");
  EXPECT_EQ(str(rawGetPart(arrayint({1, 1}), f, true, true, 1, 1)), "y");
  // The two flags say whether the lower and the upper bound apply. With the upper one switched off
  // its value 0 is ignored, and the parts of weight 1 and more remain.
  EXPECT_EQ(str(rawGetPart(arrayint({1, 1}), f, true, false, 1, 0)), "x2+xy+y");
  const RingElement *c = integer_in(P->getCoefficients(), 2);
  EXPECT_EQ(rawGetParts(arrayint({1, 1}), c), nullptr);
  expect_error("expected a polynomial");
  EXPECT_EQ(rawGetPart(arrayint({1, 1}), c, false, false, 0, 0), nullptr);
  expect_error("expected a polynomial");

  const RingElement *g = elem(P, "x^2 + y");
  // x^2 has weight 2, so y is multiplied by y once more to match. Asking for degree 3 below adds
  // one further factor y to both terms.
  EXPECT_EQ(str(IXq_RingElement_homogenize(g, 1, arrayint({1, 1}))), "x2+y2");
  EXPECT_EQ(str(IXq_RingElement_homogenize_to_degree(g, 1, 3, arrayint({1, 1}))), "x2y+y3");
  EXPECT_EQ(IXq_RingElement_homogenize(g, 2, arrayint({1, 1})), nullptr);
  expect_error("homogenization: improper ring variable");
  EXPECT_EQ(IXq_RingElement_homogenize(g, 1, arrayint({1})), nullptr);
  expect_error("homogenization: improper weight function");
  // Multiplying by a variable of weight zero cannot raise the degree of a term, so y cannot serve
  // here. The two refusals above are for a variable index outside the ring and a weight vector of
  // the wrong length.
  EXPECT_EQ(IXq_RingElement_homogenize(g, 1, arrayint({1, 0})), nullptr);
  expect_error("homogenization: variable weight is zero");

  // The weights are 3 for x^3, 3 for y and 1 for x, so the range runs from 1 to 3.
  gmp_ZZpairOrNull w = rawWeightRange(arrayint({1, 3}), elem(P, "x^3 + y + x"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(mpz_text(w->a), "1");
  EXPECT_EQ(mpz_text(w->b), "3");
  EXPECT_EQ(rawWeightRange(arrayint({1, 1}), elem(P, "0")), nullptr);
  expect_error("zero element has no degree");
}

// ---- Schur rings and towers -------------------------------------------------------------------

TEST(RingElementBoundary, SchurHelpers)
{
  const PolyRing *P = make_poly_ring("ZZ", {"a", "b"});
  EXPECT_EQ(rawSchurDimension(elem(P, "a")), nullptr);
  expect_error("expected a polynomial over a Schur ring");
  TestSchur S(P);
  // Builds the constant 1 by hand as a list of a single term. The link, the coefficient and the
  // monomial all have to be filled in, and the null link ends the list.
  Nterm *t = S.new_term();
  t->next = nullptr;
  t->coeff = globalZZ->from_long(1);
  S.getMonoid()->one(t->monom);
  const RingElement *one = RingElement::make_raw(&S, ring_elem(t));
  const RingElement *d = rawSchurDimension(one);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->get_ring(), globalZZ);
  EXPECT_EQ(str(d), "10");

  EXPECT_EQ(rawSchurSnTensorMult(elem(P, "a"), elem(P, "b")), nullptr);
  expect_error("expected a SchurSn ring element");
  EXPECT_EQ(rawSchurFromPartition(P, arrayint({2, 1})), nullptr);
  expect_error("expected a Schur ring");
}

TEST(RingElementBoundary, TowerHelpers)
{
  IXq_initialize();
  const Ring *K = rawARingZZpFlint(7);
  const RingElement *k = integer_in(K, 3);
  // A ring that is not a tower answers -1 with an error, whereas the extension degree just below
  // answers 0 and reports nothing.
  EXPECT_EQ(rawDegree(0, k), -1);
  expect_error("not implemented for this ring");
  EXPECT_EQ(rawExtensionDegree(-1, K), 0);
  EXPECT_EQ(rawExtensionDegree(2, K), 0);
  EXPECT_FALSE(error());
  EXPECT_EQ(rawDiff(0, k), nullptr);
  expect_error("not implemented for this ring");
  EXPECT_EQ(rawLowerP(k), nullptr);
  expect_error("not implemented for this ring");
  mpz_t n;
  mpz_init_set_ui(n, 3);
  EXPECT_EQ(rawPowerMod(k, n, k), nullptr);
  expect_error("not implemented for this ring");

  TestTower T(K);
  // The tower works on the same values as K, so an element of K can be wrapped directly as an
  // element of T.
  const RingElement *f = RingElement::make_raw(&T, K->from_long(2));
  EXPECT_EQ(rawDegree(4, f), 104);
  // Index -1 is refused for a tower, although the same index on the plain ring K gave 0 without an
  // error.
  EXPECT_EQ(rawExtensionDegree(-1, &T), -1);
  expect_error("use rawCharacteristic to find the characteristic");
  EXPECT_EQ(rawExtensionDegree(5, &T), 13);
  EXPECT_EQ(str(rawLowerP(f)), "3");
  EXPECT_EQ(rawLowerP(f)->get_ring(), &T);
  EXPECT_EQ(str(rawPowerMod(f, n, f)), "2");  // 2^3 * 2 = 16 = 2 mod 7
  // f and k have the same representation but different rings, and that alone is enough for a
  // refusal.
  EXPECT_EQ(rawPowerMod(f, n, k), nullptr);
  expect_error("expected elements in the same ring");
  // an engine error of the tower becomes the message
  EXPECT_EQ(rawDiff(0, f), nullptr);
  expect_error("no derivative here");
  mpz_clear(n);
}

TEST(RingElementBoundary, PolynomialsOverTheReals)
{
  IXq_initialize();
  const Ring *RR = IXq_Ring_RRR(100);
  const PolyRing *P = make_poly_ring(RR, {"x"});
  // A real given to a polynomial ring over the reals becomes a constant polynomial.
  const RingElement *c = real_in(P, 2.5);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(str(c), "2.5");
  const RingElement *f = IXq_RingElement_term(P, real_in(RR, -0.5), make_monomial({0, 3}));
  EXPECT_EQ(str(f), "-0.5x3");
  const RingElement *lc = IXq_RingElement_lead_coeff(RR, f);
  ASSERT_NE(lc, nullptr);
  gmp_RR x = IXq_RingElement_to_BigReal(lc);
  ASSERT_NE(x, nullptr);
  // real_in built the number with 53 bits, yet 100 come back, because the coefficient ring decides
  // the precision.
  EXPECT_EQ(mpfr_get_prec(x), 100);
  EXPECT_EQ(mpfr_get_d(x, MPFR_RNDN), -0.5);
  EXPECT_EQ(P->get_precision(), 100u);
  EXPECT_EQ(str(IXq_RingElement_promote(P, rational_in(globalQQ, 1, 4))), "0.25");
}

TEST(RingElementBoundary, SchurRingsThroughTheBoundary)
{
  IXq_initialize();
  SchurRing2 *S = SchurRing2::createInfinite(globalZZ);
  const RingElement *s21 = rawSchurFromPartition(S, arrayint({2, 1}));
  const RingElement *s1 = rawSchurFromPartition(S, arrayint({1}));
  ASSERT_NE(s21, nullptr);
  ASSERT_NE(s1, nullptr);
  // By the Pieri rule, multiplying by s1 adds one box to the partition (2,1) in each place that
  // leaves a partition: (3,1), (2,2) and (2,1,1). The sum below lists these three, each once.
  const RingElement *prod = (*s21) * (*s1);
  ASSERT_NE(prod, nullptr);
  const RingElement *sum = *(*rawSchurFromPartition(S, arrayint({3, 1})) +
                             *rawSchurFromPartition(S, arrayint({2, 2}))) +
                           *rawSchurFromPartition(S, arrayint({2, 1, 1}));
  EXPECT_EQ(str(prod), str(sum));
  engine_RawArrayPairOrNull lf = IXq_RingElement_list_form(globalZZ, prod);
  ASSERT_NE(lf, nullptr);
  EXPECT_EQ(lf->monoms->len, 3);

  // The parts of a partition must not increase, so (1,2) is refused. Only the presence of an error
  // is checked, and it is cleared so that it does not stay pending for later calls.
  EXPECT_EQ(rawSchurFromPartition(S, arrayint({1, 2})), nullptr);
  EXPECT_NE(error(), 0);
  clear_error();

  SchurSnRing *Sn = SchurSnRing::create(globalZZ, -1);
  const RingElement *a = rawSchurFromPartition(Sn, arrayint({1}));
  const RingElement *t = rawSchurSnTensorMult(a, a);
  ASSERT_NE(t, nullptr);
  // In this ring the ordinary product and the tensor product of a with itself must agree.
  EXPECT_EQ(str(t), str((*a) * (*a)));
}
