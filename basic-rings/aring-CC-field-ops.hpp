// Field operations that the complex rings (ARingCC, ARingCCC, ARingCCi) build
// the same way from their own init/clear/copy/mult/subtract/divide.  Element
// variables may own storage, so every temporary is cleared on every exit.
#pragma once

#include <gmp.h>

#include "exceptions.hpp"

namespace Xq {
namespace complex_field {

// r = r - a*b
template <typename Ring>
void subtract_multiple(const Ring &R,
                       typename Ring::ElementType &r,
                       const typename Ring::ElementType &a,
                       const typename Ring::ElementType &b)
{
  typename Ring::ElementType ab;
  R.init(ab);
  R.mult(ab, a, b);
  R.subtract(r, r, ab);
  R.clear(ab);
}

// r = 1/a; division by zero throws.
template <typename Ring>
void invert(const Ring &R, typename Ring::ElementType &r, const typename Ring::ElementType &a)
{
  typename Ring::ElementType one;
  R.init(one);
  R.set_from_long(one, 1);
  try
    {
      R.divide(r, one, a);
  } catch (...)
    {
      R.clear(one);
      throw;
  }
  R.clear(one);
}

// r = a^n by repeated squaring; a negative n inverts a first (zero throws).
template <typename Ring>
void power(const Ring &R, typename Ring::ElementType &r, const typename Ring::ElementType &a, int n)
{
  if (R.is_zero(a) && n < 0) throw exc::division_by_zero_error();
  typename Ring::ElementType base, result;
  R.init(base);
  R.init(result);
  if (n < 0)
    R.invert(base, a);
  else
    R.copy(base, a);
  R.set_from_long(result, 1);
  unsigned long e = n < 0 ? static_cast<unsigned long>(-static_cast<long>(n))
                          : static_cast<unsigned long>(n);
  while (e != 0)
    {
      if (e & 1) R.mult(result, result, base);
      e >>= 1;
      if (e != 0) R.mult(base, base, base);
    }
  R.copy(r, result);
  R.clear(base);
  R.clear(result);
}

// An exponent beyond an int throws "exponent too large".
template <typename Ring>
void power_mpz(const Ring &R,
               typename Ring::ElementType &r,
               const typename Ring::ElementType &a,
               mpz_srcptr n)
{
  if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
  R.power(r, a, static_cast<int>(mpz_get_si(n)));
}

// a*x + b*y = 0 with x = 1.
template <typename Ring>
void syzygy(const Ring &R,
            const typename Ring::ElementType &a,
            const typename Ring::ElementType &b,
            typename Ring::ElementType &x,
            typename Ring::ElementType &y)
{
  R.divide(y, a, b);
  R.negate(y, y);
  R.set_from_long(x, 1);
}

}  // namespace complex_field
}  // namespace Xq
