/*
 * Computes with rectangular boxes in the complex plane, one MPFI interval for each part, so that a
 * result box encloses the exact results for the points of its operands. Products and quotients are
 * collected in IScratch intervals first, which lets the result share storage with an operand.
 * Powers, inverses and subtract_multiple go through the complex_field functions with this ring as
 * their arithmetic.
 */
#include "basic-rings/aring-CCi.hpp"

#include "interface/xq-mem.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {
// Four working intervals of one precision, released by the destructor even when a scope is left by
// an exception. Copying is deleted because two copies would clear the same limbs.
struct IScratch
{
  mpfi_t a, b, c, d;
  explicit IScratch(mpfr_prec_t prec)
  {
    mpfi_init2(a, prec);
    mpfi_init2(b, prec);
    mpfi_init2(c, prec);
    mpfi_init2(d, prec);
  }
  ~IScratch()
  {
    mpfi_clear(a);
    mpfi_clear(b);
    mpfi_clear(c);
    mpfi_clear(d);
  }
  IScratch(const IScratch &) = delete;
  IScratch &operator=(const IScratch &) = delete;
};
}  // namespace

void put_complex_interval(buffer &o, mpfi_srcptr re, mpfi_srcptr im)
{
  put_interval(o, re);
  if (mpfi_is_zero(im)) return;
  o << '+';
  put_interval(o, im);
  o << "*ii";
}

void ARingCCi::text_out(buffer &o) const { o << "ACCi_" << mPrecision; }

void ARingCCi::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  auto *p = static_cast<cc_mpfi_struct *>(getmem(sizeof(cc_mpfi_struct)));
  fill_collected_mpfi(&p->re, &a.re);
  fill_collected_mpfi(&p->im, &a.im);
  result = ring_elem::from_ptr(p);
}

bool ARingCCi::set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const
{
  // If the source has more bits than r, the endpoints are rounded apart, so the interval still
  // contains the given number.
  mpfi_set_fr(&r.re, z->re);
  mpfi_set_fr(&r.im, z->im);
  return true;
}

bool ARingCCi::set_from_ComplexInterval(ElementType &r, const gmp_CCi_struct *z) const
{
  mpfi_set(&r.re, z->re);
  mpfi_set(&r.im, z->im);
  return true;
}

void ARingCCi::mult(ElementType &r, const ElementType &a, const ElementType &b) const
{
  // With a = [1,2] + [0,1]i and b = 3 + i, the products are [3,6], [0,1], [1,2] and [0,3], giving
  // [2,6] + [1,5]i.
  IScratch s(static_cast<mpfr_prec_t>(mPrecision));
  mpfi_mul(s.a, &a.re, &b.re);
  mpfi_mul(s.b, &a.im, &b.im);
  mpfi_mul(s.c, &a.re, &b.im);
  mpfi_mul(s.d, &a.im, &b.re);
  mpfi_sub(&r.re, s.a, s.b);
  mpfi_add(&r.im, s.c, s.d);
}

void ARingCCi::subtract_multiple(ElementType &r, const ElementType &a,
                                 const ElementType &b) const
{
  complex_field::subtract_multiple(*this, r, a, b);
}

void ARingCCi::divide(ElementType &r, const ElementType &a, const ElementType &b) const
{
  // Only a box with both parts exactly zero throws. A box that merely contains zero goes on, and
  // its |b|^2 interval then reaches zero and makes the quotient unbounded.
  if (is_zero(b)) throw exc::division_by_zero_error();
  IScratch s(static_cast<mpfr_prec_t>(mPrecision));
  // |b|^2 with squares (each contains only nonnegative values)
  mpfi_sqr(s.a, &b.re);
  // Squaring [-1,2] gives [0,4], while multiplying it by itself as two independent factors would
  // give [-2,4].
  mpfi_sqr(s.b, &b.im);
  mpfi_add(s.a, s.a, s.b);
  // a times the conjugate of b
  mpfi_mul(s.b, &a.re, &b.re);
  mpfi_mul(s.c, &a.im, &b.im);
  mpfi_add(s.b, s.b, s.c);
  mpfi_mul(s.c, &a.im, &b.re);
  mpfi_mul(s.d, &a.re, &b.im);
  mpfi_sub(s.c, s.c, s.d);
  mpfi_div(&r.re, s.b, s.a);
  mpfi_div(&r.im, s.c, s.a);
}

void ARingCCi::invert(ElementType &r, const ElementType &a) const
{
  complex_field::invert(*this, r, a);
}

void ARingCCi::power(ElementType &r, const ElementType &a, int n) const
{
  complex_field::power(*this, r, a, n);
}

void ARingCCi::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  complex_field::power_mpz(*this, r, a, n);
}

void ARingCCi::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                             bool print_parens) const
{
  // An interval has no single sign to test, so the plus is written whenever it is asked for.
  if (print_plus) o << '+';
  bool re_zero = mpfi_is_zero(&a.re) != 0;
  bool im_zero = mpfi_is_zero(&a.im) != 0;
  if (print_parens && !re_zero && !im_zero)
    {
      o << '(';
      put_complex_interval(o, &a.re, &a.im);
      o << ')';
      return;
    }
  if (!print_one && im_zero && interval_is_one(&a.re)) return;
  put_complex_interval(o, &a.re, &a.im);
}

void ARingCCi::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  gmp_CCi_struct z{const_cast<__mpfi_struct *>(&a.re), const_cast<__mpfi_struct *>(&a.im)};
  if (!map->get_ring()->from_ComplexInterval(&z, result))
    throw exc::engine_error("cannot map complex interval to this ring");
}

void ARingCCi::increase_norm(mpfr_ptr norm, const ElementType &a) const
{
  mpfr_prec_t prec = mpfr_get_prec(norm);
  mpfr_t x, y;
  mpfr_init2(x, prec);
  mpfr_init2(y, prec);
  // The farthest point of the box from the origin is a corner, found from the largest absolute
  // value in each part. For [-3,1] + [2,4]i these are 3 and 4, so the modulus is 5.
  mpfi_mag(x, &a.re);
  mpfi_mag(y, &a.im);
  mpfr_hypot(x, x, y, MPFR_RNDU);
  if (mpfr_cmp(x, norm) > 0) mpfr_set(norm, x, MPFR_RNDU);
  mpfr_clear(x);
  mpfr_clear(y);
}

}  // namespace Xq
