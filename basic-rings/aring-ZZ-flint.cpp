/*
 * Integer arithmetic on FLINT's fmpz, whose word holds either a small value or a tagged pointer to
 * a GMP integer. Conversion, printing and hashing therefore test COEFF_IS_MPZ before reading the
 * word. The constructor sets up the random state and the bound that random() draws below, and the
 * destructor releases both. GMP exponents are range-checked, then passed to the int version of
 * power.
 */
#include "basic-rings/aring-ZZ-flint.hpp"

#include <flint/fmpz-conversions.h>

#include <climits>

#include "platform/text/buffer.hpp"

namespace Xq {

ARingZZ::ARingZZ()
{
  flint_randinit(mRandomState);
  fmpz_init_set_ui(&mMaxHeight, 100);
}

ARingZZ::~ARingZZ()
{
  fmpz_clear(&mMaxHeight);
  flint_randclear(mRandomState);
}

void ARingZZ::text_out(buffer &o) const { o << "ZZFlint"; }

void ARingZZ::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  if (COEFF_IS_MPZ(a))
    result = ring_elem::from_ptr(collected_mpz(COEFF_TO_PTR(a)));
  else
    {
      // Magnitude and sign travel apart: -5 becomes limb 5, count 1, negative. Zero has count 0,
      // as GMP counts no limbs for it.
      mp_limb_t limb = static_cast<mp_limb_t>(a < 0 ? -a : a);
      result = ring_elem::from_ptr(collected_mpz(&limb, a == 0 ? 0 : 1, a < 0));
    }
}

void ARingZZ::power(ElementType &r, const ElementType &a, int n) const
{
  if (n < 0) throw exc::engine_error("can only raise to a nonnegative power");
  fmpz_pow_ui(&r, &a, static_cast<unsigned long>(n));
}

void ARingZZ::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  if (mpz_sgn(n) < 0) throw exc::engine_error("can only raise to a nonnegative power");
  if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
  power(r, a, static_cast<int>(mpz_get_si(n)));
}

void ARingZZ::syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
{
  if (fmpz_is_zero(&a))
    {
      fmpz_one(&x);
      fmpz_zero(&y);
      return;
    }
  if (fmpz_is_one(&b))
    {
      fmpz_neg(&y, &a);
      fmpz_one(&x);
      return;
    }
  if (fmpz_equal_si(&b, -1))
    {
      fmpz_set(&y, &a);
      fmpz_one(&x);
      return;
    }
  // g = gcd(a, b) is positive since a != 0
  fmpz g, u, v;
  fmpz_init(&g);
  fmpz_init(&u);
  fmpz_init(&v);
  fmpz_gcd(&g, &a, &b);
  fmpz_divexact(&u, &b, &g);
  fmpz_divexact(&v, &a, &g);
  // The sign moves onto y to keep x >= 0: a = 4, b = 6 gives u = 3, v = 2, then x = 3, y = -2.
  if (fmpz_sgn(&u) > 0)
    fmpz_neg(&v, &v);
  else
    fmpz_neg(&u, &u);
  // Written only after the last read of a and b, so the outputs may alias the inputs.
  fmpz_swap(&x, &u);
  fmpz_swap(&y, &v);
  fmpz_clear(&g);
  fmpz_clear(&u);
  fmpz_clear(&v);
}

void ARingZZ::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  bool is_one = fmpz_is_one(&a);
  bool is_minus_one = !is_one && fmpz_equal_si(&a, -1);
  if (!is_one && !is_minus_one)
    {
      if (print_plus && fmpz_sgn(&a) >= 0) o << '+';
      if (!COEFF_IS_MPZ(a))
        o << static_cast<long>(a);
      else
        put_mpz(o, COEFF_TO_PTR(a));
      return;
    }
  if (is_one)
    {
      if (print_plus) o << '+';
    }
  else
    o << '-';
  if (print_one) o << '1';
}

unsigned int ARingZZ::computeHashValue(const ElementType &a) const
{
  if (COEFF_IS_MPZ(a)) return static_cast<unsigned int>(COEFF_TO_PTR(a)->_mp_d[0]);
  // The sign is dropped, so 5 and -5 share a hash.
  unsigned long m = static_cast<unsigned long>(a < 0 ? -a : a);
  return static_cast<unsigned int>(m);
}

}  // namespace Xq
