/*
 * Handles printing, boxing, division and powers for complex doubles. Division is the base of the
 * other inverse operations, since inversion and hence negative powers go through it. Printing is
 * split in two: the element printer settles signs, parentheses and omitted ones, then the helper
 * writes the parts.
 */
#include "basic-rings/aring-CC.hpp"

#include "interface/xq-mem.hpp"
#include "platform/rings/complex.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

void put_complex_double(buffer &o, double re, double im)
{
  if (im == 0.0)
    {
      put_double(o, re);
      return;
    }
  if (re != 0.0)
    {
      put_double(o, re);
      // A negative imaginary part brings its own minus sign, so 2 and -1 give "2-ii".
      if (!(im < 0.0)) o << '+';
    }
  if (im == 1.0)
    o << "ii";
  else if (im == -1.0)
    o << "-ii";
  else
    {
      put_double(o, im);
      o << "*ii";
    }
}

void ARingCC::text_out(buffer &o) const { o << "ACC_53"; }

void ARingCC::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  // The block holds no pointers, so the collector need not scan it.
  auto *p = static_cast<cc_doubles_struct *>(getmem_atomic(sizeof(cc_doubles_struct)));
  *p = a;
  result = ring_elem::from_ptr(p);
}

bool ARingCC::set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const
{
  r.re = mpfr_get_d(z->re, MPFR_RNDN);
  r.im = mpfr_get_d(z->im, MPFR_RNDN);
  return true;
}

void ARingCC::divide(ElementType &r, const ElementType &a, const ElementType &b) const
{
  if (is_zero(b)) throw exc::division_by_zero_error();
  double re, im;
  // Dividing by the larger part keeps t within -1 and 1. For (1+2i)/(3+4i) the second branch runs:
  // t = 0.75, d = 6.25, giving 0.44 and 0.08.
  if (std::fabs(b.re) >= std::fabs(b.im))
    {
      double t = b.im / b.re;
      double d = b.re + b.im * t;
      re = (a.re + a.im * t) / d;
      im = (a.im - a.re * t) / d;
    }
  else
    {
      double t = b.re / b.im;
      double d = b.re * t + b.im;
      re = (a.re * t + a.im) / d;
      im = (a.im * t - a.re) / d;
    }
  // Stored only now, because r may be the same variable as a or b.
  r.re = re;
  r.im = im;
}

void ARingCC::power(ElementType &r, const ElementType &a, int n) const
{
  complex_field::power(*this, r, a, n);
}

void ARingCC::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  complex_field::power_mpz(*this, r, a, n);
}

void ARingCC::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus,
                            bool print_parens) const
{
  if (print_plus && (a.re > 0.0 || (a.re == 0.0 && a.im > 0.0))) o << '+';
  if (print_parens && a.re != 0.0 && a.im != 0.0)
    {
      // The minus is pulled out and both parts flip: -2+3i prints as "-(2-3*ii)".
      if (a.re < 0.0)
        {
          o << "-(";
          put_complex_double(o, -a.re, -a.im);
        }
      else
        {
          o << '(';
          put_complex_double(o, a.re, a.im);
        }
      o << ')';
      return;
    }
  // Before a monomial, a coefficient 1 vanishes and -1 leaves just its sign.
  if (!print_one && a.im == 0.0)
    {
      if (a.re == 1.0) return;
      if (a.re == -1.0)
        {
          o << '-';
          return;
        }
    }
  put_complex_double(o, a.re, a.im);
}

void ARingCC::eval(const RingMap *map, const ElementType &a, int, ring_elem &result) const
{
  // The target ring decides whether it accepts complex values; a refusal becomes an exception.
  if (!map->get_ring()->from_complex_double(a.re, a.im, result))
    throw exc::engine_error("cannot map complex number to this ring");
}

}  // namespace Xq
