/*
 * Passes the threshold's numerator and denominator to ntl_LLL as two signed longs and returns its
 * answer unchanged.
 */
#include "platform/computations/LLLoperations.hpp"

#include "platform/computations/ntl-lll.hpp"
#include "platform/text/error.hpp"

bool LLLoperations::LLL(MutableMatrix *M, MutableMatrix *U, mpq_srcptr threshold)
{
  // The null test must come first, because the other two read through the pointer.
  if (threshold == nullptr || !mpz_fits_slong_p(mpq_numref(threshold)) ||
      !mpz_fits_slong_p(mpq_denref(threshold)))
    {
      ERROR("LLL: expected a threshold in (1/4, 1]");
      return false;
    }
  // NTL's exact integral reduction (the same as strategy 2).
  return ntl_LLL(M, U, mpz_get_si(mpq_numref(threshold)), mpz_get_si(mpq_denref(threshold)), 2);
}
