/*
 * Stores, prints and raises to powers the intervals of the interval ring, mostly by handling the
 * two endpoints with the helpers for single reals. Both ring power methods end in interval_power,
 * negative exponents after an inversion. Outward rounding in MPFI keeps the true value inside each
 * result.
 */
#include "basic-rings/aring-RRi.hpp"

#include "interface/xq-mem.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

void fill_collected_mpfi(__mpfi_struct *r, mpfi_srcptr a)
{
  fill_collected_mpfr(&r->left, &a->left);
  fill_collected_mpfr(&r->right, &a->right);
}

mpfi_srcptr collected_mpfi(mpfi_srcptr a)
{
  auto *r = static_cast<__mpfi_struct *>(getmem(sizeof(__mpfi_struct)));
  fill_collected_mpfi(r, a);
  return r;
}

void put_interval(buffer &o, mpfi_srcptr a)
{
  o << '[';
  put_real(o, &a->left);
  o << ',';
  put_real(o, &a->right);
  o << ']';
}

bool interval_is_one(mpfi_srcptr a)
{
  // The NaN tests come first because mpfr_cmp_ui gives 0 for a NaN, which would make it look like
  // 1.
  return !mpfr_nan_p(&a->left) && !mpfr_nan_p(&a->right) && mpfr_cmp_ui(&a->left, 1) == 0 &&
         mpfr_cmp_ui(&a->right, 1) == 0;
}

void interval_power(mpfi_ptr r, mpfi_srcptr a, unsigned long n)
{
  mpfr_prec_t prec = mpfi_get_prec(r);
  mpfi_t base, result;
  mpfi_init2(base, prec);
  mpfi_init2(result, prec);
  mpfi_set(base, a);
  mpfi_set_ui(result, 1);
  // Takes the bits of n from the lowest: for n = 5, result becomes a, base goes to a^2 and a^4,
  // and result ends as a^5. Squaring is tighter than multiplying: [-1,2] gives [0,4], not [-2,4].
  // For n = 0 the result is [1,1].
  while (n != 0)
    {
      if (n & 1) mpfi_mul(result, result, base);
      n >>= 1;
      if (n != 0) mpfi_sqr(base, base);
    }
  // r is written only at the end, so it may be the same interval as a.
  mpfi_set(r, result);
  mpfi_clear(base);
  mpfi_clear(result);
}

void ARingRRi::text_out(buffer &o) const { o << "ARRi_" << mPrecision; }

void ARingRRi::power(ElementType &r, const ElementType &a, int n) const
{
  if (n >= 0)
    {
      interval_power(&r, &a, static_cast<unsigned long>(n));
      return;
    }
  if (is_zero(a)) throw exc::division_by_zero_error();
  mpfi_t inv;
  mpfi_init2(inv, static_cast<mpfr_prec_t>(mPrecision));
  mpfi_inv(inv, &a);
  // Widening to long before negating keeps the smallest int from overflowing where long is wider
  // than int.
  interval_power(&r, inv, static_cast<unsigned long>(-static_cast<long>(n)));
  mpfi_clear(inv);
}

void ARingRRi::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  // The range test must precede the cast, which would cut a larger n; even a base of 1 is refused
  // then.
  if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
  power(r, a, static_cast<int>(mpz_get_si(n)));
}

void ARingRRi::random(ElementType &r) const
{
  mpfr_t x;
  mpfr_init2(x, static_cast<mpfr_prec_t>(mPrecision));
  random_unit_real(x);
  mpfi_set_fr(&r, x);
  mpfr_clear(x);
}

void ARingRRi::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                             bool) const
{
  // The plus does not depend on the endpoints' signs, since the text opens with a bracket: [-2,-1]
  // prints as "+[-2,-1]".
  if (print_plus) o << '+';
  if (!print_one && interval_is_one(&a)) return;
  put_interval(o, &a);
}

void ARingRRi::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  if (!map->get_ring()->from_Interval(&a, result))
    throw exc::engine_error("cannot map interval to this ring");
}

void ARingRRi::increase_norm(mpfr_ptr norm, const ElementType &a) const
{
  mpfr_t m;
  // With norm's own precision the later copy is exact. For [-3,2], m is 3, so a norm of 2.5
  // becomes 3.
  mpfr_init2(m, mpfr_get_prec(norm));
  mpfi_mag(m, &a);
  if (mpfr_cmp(m, norm) > 0) mpfr_set(norm, m, MPFR_RNDU);
  mpfr_clear(m);
}

}  // namespace Xq
