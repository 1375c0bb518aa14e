// The complex numbers in double precision.
//
// An element is a pair of doubles, real part first; its ring_elem word
// points to a collected atomic block of the two doubles, never changed after
// it is made.  Division by zero throws exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cmath>

#include "basic-rings/aring-CC-field-ops.hpp"
#include "basic-rings/aring-RR.hpp"
#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

struct cc_doubles_struct
{
  double re;
  double im;
};

class ARingCC : public SimpleARing<ARingCC>
{
 public:
  static constexpr RingID ringID = ring_CC;
  static constexpr bool isField = true;
  using ElementType = cc_doubles_struct;
  using elem = ElementType;

  ARingCC() {}
  ARingCC(const ARingCC &) = delete;
  ARingCC &operator=(const ARingCC &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return 53; }
  const ARingRR &real_ring() const { return mRR; }
  // "ACC_53"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { a.re = a.im = 0.0; }
  void clear(ElementType &) const {}
  void set_zero(ElementType &a) const { a.re = a.im = 0.0; }
  void copy(ElementType &r, const ElementType &a) const { r = a; }
  void swap(ElementType &a, ElementType &b) const
  {
    ElementType t = a;
    a = b;
    b = t;
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    result = *a.get_ptr<const cc_doubles_struct>();
  }
  ElementType view_ring_elem(const ring_elem &a) const
  {
    return *a.get_ptr<const cc_doubles_struct>();
  }

  void set_from_long(ElementType &r, long n) const
  {
    r.re = static_cast<double>(n);
    r.im = 0.0;
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    mRR.set_from_mpz(r.re, n);
    r.im = 0.0;
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mRR.set_from_mpq(r.re, q);
    r.im = 0.0;
    return true;
  }
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    r.re = mpfr_get_d(x, MPFR_RNDN);
    r.im = 0.0;
    return true;
  }
  bool set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const;
  bool set_from_double(ElementType &r, double x) const
  {
    r.re = x;
    r.im = 0.0;
    return true;
  }
  bool set_from_complex_double(ElementType &r, double re, double im) const
  {
    r.re = re;
    r.im = im;
    return true;
  }
  void set_var(ElementType &r, int) const
  {
    r.re = 1.0;
    r.im = 0.0;
  }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a.re == 0.0 && a.im == 0.0; }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return a.re == b.re && a.im == b.im;
  }
  // By real parts, then by imaginary parts.
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mRR.compare_elems(a.re, b.re);
    return c != 0 ? c : mRR.compare_elems(a.im, b.im);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const
  {
    r.re = -a.re;
    r.im = -a.im;
  }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r.re = a.re + b.re;
    r.im = a.im + b.im;
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r.re = a.re - b.re;
    r.im = a.im - b.im;
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    double re = a.re * b.re - a.im * b.im;
    double im = a.re * b.im + a.im * b.re;
    r.re = re;
    r.im = im;
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType ab;
    mult(ab, a, b);
    subtract(r, r, ab);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    ElementType one{1.0, 0.0};
    divide(r, one, a);
  }
  // Smith's algorithm: no overflow of the squared modulus.
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const;
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    complex_field::syzygy(*this, a, b, x, y);
  }
  void random(ElementType &r) const
  {
    r.re = random_unit_double();
    r.im = random_unit_double();
  }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const
  {
    return mRR.computeHashValue(a.re) * 31u + mRR.computeHashValue(a.im);
  }
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;
  // Parts below epsilon in absolute value become zero; the norm is the
  // modulus.
  void zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const
  {
    mRR.zeroize_tiny(r.re, epsilon, a.re);
    mRR.zeroize_tiny(r.im, epsilon, a.im);
  }
  void increase_norm(mpfr_ptr norm, const ElementType &a) const
  {
    mRR.increase_norm(norm, std::hypot(a.re, a.im));
  }

 private:
  ARingRR mRR;
};

// The text of a complex double: "re", "im*ii" or "re+im*ii" (parts that are
// zero left out, "ii" alone for an imaginary part of 1).
void put_complex_double(buffer &o, double re, double im);

}  // namespace Xq
