/*
 * Makes MPFR numbers whose header and limbs both lie in engine-allocated memory, so they must not
 * go to mpfr_clear.
 */
#include "platform/services/mpfr-collected.hpp"

#include "interface/xq-mem.hpp"

mpfr_ptr mpfr_collected_zero(mpfr_prec_t prec)
{
  if (prec < MPFR_PREC_MIN) prec = MPFR_PREC_MIN;
  // Limbs hold no pointers, unlike the header.
  void *limbs = getmem_atomic(mpfr_custom_get_size(prec));
  mpfr_custom_init(limbs, prec);
  auto *x = static_cast<mpfr_ptr>(getmem(sizeof(__mpfr_struct)));
  mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, prec, limbs);
  return x;
}

mpfr_ptr mpfr_collected_copy(mpfr_srcptr x)
{
  mpfr_ptr y = mpfr_collected_zero(mpfr_get_prec(x));
  mpfr_set(y, x, MPFR_RNDN);  // exact: same precision
  return y;
}
