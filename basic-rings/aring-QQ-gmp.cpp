/*
 * Implements the rationals on GMP's mpq, along with the printing and hashing helpers that the
 * FLINT rationals also call. Results are kept canonical, with lowest terms and a positive
 * denominator, because GMP's mpq functions rely on it. The longest part turns a floating-point
 * number into a fraction through its continued fraction.
 */
#include "basic-rings/aring-QQ-gmp.hpp"

#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

ARingQQGMP::ARingQQGMP() : mMaxHeight(50) { gmp_randinit_default(mRandomState); }

ARingQQGMP::~ARingQQGMP() { gmp_randclear(mRandomState); }

void ARingQQGMP::text_out(buffer &o) const { o << "QQGMP"; }

void ARingQQGMP::subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
{
  // The product has its own variable because r is still needed for the subtraction.
  mpq_t ab;
  mpq_init(ab);
  mpq_mul(ab, &a, &b);
  mpq_sub(&r, &r, ab);
  mpq_clear(ab);
}

void ARingQQGMP::power(ElementType &r, const ElementType &a, int n) const
{
  if (n < 0 && mpq_sgn(&a) == 0) throw exc::division_by_zero_error();
  // GMP gives 0^0 = 1, so only negative powers of zero need the test above.
  unsigned long e = n < 0 ? static_cast<unsigned long>(-static_cast<long>(n)) : static_cast<unsigned long>(n);
  // powers of a canonical fraction stay canonical
  mpz_pow_ui(mpq_numref(&r), mpq_numref(&a), e);
  mpz_pow_ui(mpq_denref(&r), mpq_denref(&a), e);
  // Inverting also moves the sign to the numerator: (-2/3)^-3 goes from -8/27 to -27/8.
  if (n < 0) mpq_inv(&r, &r);
}

void ARingQQGMP::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
  power(r, a, static_cast<int>(mpz_get_si(n)));
}

void ARingQQGMP::syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
{
  if (mpq_sgn(&b) == 0) throw exc::division_by_zero_error();
  mpq_div(&y, &a, &b);
  mpq_neg(&y, &y);
  mpq_set_ui(&x, 1, 1);
}

void ARingQQGMP::random(ElementType &r) const { rawSetRandomQQ(&r, 0); }

// Takes the first convergent that rounds back to |x| at the precision of x, or the exact binary
// value if none is found in time. NaN and infinities return false and leave r alone.
bool ARingQQGMP::set_from_BigReal(ElementType &r, mpfr_srcptr x) const
{
  if (mpfr_nan_p(x) || mpfr_inf_p(x)) return false;
  if (mpfr_zero_p(x))
    {
      mpq_set_ui(&r, 0, 1);
      return true;
    }
  mpfr_prec_t P = mpfr_get_prec(x);
  mpz_t bound, a, h, h1, h2, k, k1, k2, hk;
  mpz_inits(bound, a, h, h1, h2, k, k1, k2, hk, static_cast<mpz_ptr>(nullptr));
  mpz_ui_pow_ui(bound, 2, static_cast<unsigned long>(P));
  mpz_set_ui(h1, 1);  // h(-1)
  mpz_set_ui(h2, 0);  // h(-2)
  mpz_set_ui(k1, 0);  // k(-1)
  mpz_set_ui(k2, 1);  // k(-2)
  mpfr_t absx, y, t;
  mpfr_inits2(P, absx, y, t, static_cast<mpfr_ptr>(nullptr));
  mpfr_abs(absx, x, MPFR_RNDN);
  mpfr_set(y, absx, MPFR_RNDN);
  mpq_t q;
  mpq_init(q);
  bool found = false;
  // For 0.75 the first quotient is 1, giving 1/1 and remainder -0.25. The inverse is -4, giving h
  // = -3 and k = -4, which canonicalizes to 3/4 and matches.
  for (;;)
    {
      // next convergent h/k with the nearest-integer partial quotient a
      mpfr_get_z(a, y, MPFR_RNDN);
      mpz_mul(h, a, h1);
      mpz_add(h, h, h2);
      mpz_mul(k, a, k1);
      mpz_add(k, k, k2);
      // After the swap h2 holds the previous numerator, and h1 then takes the new one; k1 and k2
      // shift the same way.
      mpz_swap(h2, h1);
      mpz_set(h1, h);
      mpz_swap(k2, k1);
      mpz_set(k1, k);
      mpfr_sub_z(y, y, a, MPFR_RNDN);
      if (mpz_sgn(k) != 0)
        {
          mpq_set_num(q, h);
          mpq_set_den(q, k);
          mpq_canonicalize(q);
          mpfr_set_q(t, q, MPFR_RNDN);
          if (mpfr_equal_p(t, absx))
            {
              found = true;
              break;
            }
        }
      mpz_mul(hk, h, k);
      mpz_abs(hk, hk);
      // A zero remainder cannot be inverted, and the bound 2^P on |h*k| ends the search in the
      // other cases.
      if (mpfr_zero_p(y) || mpz_cmp(hk, bound) > 0) break;
      mpfr_ui_div(y, 1, y, MPFR_RNDN);
    }
  if (found)
    {
      // The expansion ran on |x|, so the sign is put back here.
      if (mpfr_sgn(x) < 0) mpq_neg(q, q);
      mpq_set(&r, q);
    }
  else
    mpfr_get_q(&r, x);
  mpq_clear(q);
  mpfr_clears(absx, y, t, static_cast<mpfr_ptr>(nullptr));
  mpz_clears(bound, a, h, h1, h2, k, k1, k2, hk, static_cast<mpz_ptr>(nullptr));
  return true;
}

void put_rational(buffer &o, mpq_srcptr a, bool print_one, bool print_plus)
{
  // Only 1 and -1 can lose their digit: with print_one false, -1 prints as a lone minus sign.
  bool is_pm1 = mpz_cmp_ui(mpq_denref(a), 1) == 0 && mpz_cmpabs_ui(mpq_numref(a), 1) == 0;
  bool negative = mpq_sgn(a) < 0;
  if (!negative && print_plus) o << '+';
  if (!is_pm1)
    {
      put_mpq(o, a);
      return;
    }
  if (negative) o << '-';
  if (print_one) o << '1';
}

unsigned int rational_hash(mp_limb_t num_low, mp_limb_t den_low)
{
  // Unsigned arithmetic wraps modulo 2^32. The limbs carry no sign, so 1/2 and -1/2 both hash to
  // 13253 + 15294 = 28547.
  return 13253u * static_cast<unsigned int>(num_low) + 7647u * static_cast<unsigned int>(den_low);
}

void ARingQQGMP::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  put_rational(o, &a, print_one, print_plus);
}

unsigned int ARingQQGMP::computeHashValue(const ElementType &a) const
{
  // Zero may have no limb to read, so it counts as 0; a denominator is at least 1.
  mp_limb_t n = mpq_numref(&a)->_mp_size == 0 ? 0 : mpq_numref(&a)->_mp_d[0];
  return rational_hash(n, mpq_denref(&a)->_mp_d[0]);
}

}  // namespace Xq
