/*
 * Multiplies, divides, prints and converts complex numbers whose two parts are MPFR numbers of one
 * precision. Products and quotients are gathered in Scratch numbers before either part of the
 * result is written, so the result may be the same object as an operand. Powers, inverses and
 * subtract_multiple are handed to the complex_field functions together with this ring. Values
 * leave as collected blocks behind a ring_elem, as text, or through the target ring of a RingMap.
 */
#include "basic-rings/aring-CCC.hpp"

#include "interface/xq-mem.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {
// Scratch numbers of one precision, cleared on every exit.
struct Scratch
{
  mpfr_t a, b, c;
  explicit Scratch(mpfr_prec_t prec) { mpfr_inits2(prec, a, b, c, static_cast<mpfr_ptr>(nullptr)); }
  ~Scratch() { mpfr_clears(a, b, c, static_cast<mpfr_ptr>(nullptr)); }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;
};
}  // namespace

void put_complex_real(buffer &o, mpfr_srcptr re, mpfr_srcptr im)
{
  if (mpfr_zero_p(im))
    {
      put_real(o, re);
      return;
    }
  if (!mpfr_zero_p(re))
    {
      put_real(o, re);
      // A negative imaginary part brings its own minus sign, so the plus is written only for the
      // other cases, as in 2+3*ii against 2-3*ii.
      if (!(mpfr_sgn(im) < 0)) o << '+';
    }
  // MPFR comparisons return 0 when an operand is NaN, so without the extra test a NaN imaginary
  // part would be printed as "ii".
  if (mpfr_cmp_si(im, 1) == 0 && !mpfr_nan_p(im))
    o << "ii";
  else if (mpfr_cmp_si(im, -1) == 0 && !mpfr_nan_p(im))
    o << "-ii";
  else
    {
      put_real(o, im);
      o << "*ii";
    }
}

void ARingCCC::text_out(buffer &o) const { o << "ACCC_" << mPrecision; }

void ARingCCC::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  auto *p = static_cast<cc_mpfr_struct *>(getmem(sizeof(cc_mpfr_struct)));
  fill_collected_mpfr(&p->re, &a.re);
  fill_collected_mpfr(&p->im, &a.im);
  result = ring_elem::from_ptr(p);
}

bool ARingCCC::set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const
{
  mpfr_set(&r.re, z->re, MPFR_RNDN);
  mpfr_set(&r.im, z->im, MPFR_RNDN);
  return true;
}

void ARingCCC::mult(ElementType &r, const ElementType &a, const ElementType &b) const
{
  Scratch s(static_cast<mpfr_prec_t>(mPrecision));
  // (a.re b.re - a.im b.im) + (a.re b.im + a.im b.re) i, each with one rounding
  mpfr_fmms(s.a, &a.re, &b.re, &a.im, &b.im, MPFR_RNDN);
  mpfr_fmma(s.b, &a.re, &b.im, &a.im, &b.re, MPFR_RNDN);
  // Both sums are finished by now; storing the real part any sooner would spoil the imaginary one
  // when r is a or b.
  mpfr_set(&r.re, s.a, MPFR_RNDN);
  mpfr_set(&r.im, s.b, MPFR_RNDN);
}

void ARingCCC::subtract_multiple(ElementType &r, const ElementType &a,
                                 const ElementType &b) const
{
  complex_field::subtract_multiple(*this, r, a, b);
}

void ARingCCC::divide(ElementType &r, const ElementType &a, const ElementType &b) const
{
  if (is_zero(b)) throw exc::division_by_zero_error();
  // The 32 extra bits keep the rounding of the three sums small beside the final rounding to r.
  // For (1+2i)/(3+4i) the sums are d = 25, 11 and 2, giving 0.44 + 0.08i.
  Scratch s(static_cast<mpfr_prec_t>(mPrecision) + 32);
  // d = |b|^2; (a.re b.re + a.im b.im) / d + (a.im b.re - a.re b.im) / d i
  mpfr_fmma(s.c, &b.re, &b.re, &b.im, &b.im, MPFR_RNDN);
  mpfr_fmma(s.a, &a.re, &b.re, &a.im, &b.im, MPFR_RNDN);
  mpfr_fmms(s.b, &a.im, &b.re, &a.re, &b.im, MPFR_RNDN);
  mpfr_div(&r.re, s.a, s.c, MPFR_RNDN);
  mpfr_div(&r.im, s.b, s.c, MPFR_RNDN);
}

void ARingCCC::invert(ElementType &r, const ElementType &a) const
{
  complex_field::invert(*this, r, a);
}

void ARingCCC::power(ElementType &r, const ElementType &a, int n) const
{
  complex_field::power(*this, r, a, n);
}

void ARingCCC::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  complex_field::power_mpz(*this, r, a, n);
}

void ARingCCC::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                             bool print_parens) const
{
  int re_sign = mpfr_sgn(&a.re);
  bool re_zero = mpfr_zero_p(&a.re) != 0;
  bool im_zero = mpfr_zero_p(&a.im) != 0;
  if (print_plus && (re_sign > 0 || (re_zero && mpfr_sgn(&a.im) > 0))) o << '+';
  if (print_parens && !re_zero && !im_zero)
    {
      // A negative real part has its sign pulled out in front and both parts negated, so -2+3i
      // becomes -(2-3*ii).
      if (re_sign < 0)
        {
          Scratch s(static_cast<mpfr_prec_t>(mPrecision));
          mpfr_neg(s.a, &a.re, MPFR_RNDN);
          mpfr_neg(s.b, &a.im, MPFR_RNDN);
          o << "-(";
          put_complex_real(o, s.a, s.b);
        }
      else
        {
          o << '(';
          put_complex_real(o, &a.re, &a.im);
        }
      o << ')';
      return;
    }
  // With print_one off, 1 prints nothing and -1 only its sign. NaN is kept out because it would
  // compare equal to 1.
  if (!print_one && im_zero && !mpfr_nan_p(&a.re))
    {
      if (mpfr_cmp_si(&a.re, 1) == 0) return;
      if (mpfr_cmp_si(&a.re, -1) == 0)
        {
          o << '-';
          return;
        }
    }
  put_complex_real(o, &a.re, &a.im);
}

void ARingCCC::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  gmp_CC_struct z{const_cast<__mpfr_struct *>(&a.re), const_cast<__mpfr_struct *>(&a.im)};
  if (!map->get_ring()->from_BigComplex(&z, result))
    throw exc::engine_error("cannot map complex number to this ring");
}

void ARingCCC::increase_norm(mpfr_ptr norm, const ElementType &a) const
{
  Scratch s(static_cast<mpfr_prec_t>(mPrecision));
  // Rounding up keeps the computed modulus from falling below the true one.
  mpfr_hypot(s.a, &a.re, &a.im, MPFR_RNDU);
  if (mpfr_cmp(s.a, norm) > 0) mpfr_set(norm, s.a, MPFR_RNDU);
}

}  // namespace Xq
