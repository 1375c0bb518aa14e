// The complex numbers at a fixed precision of P bits, on MPFR.
//
// An element is a pair of MPFR numbers of precision P, real part first.  Its
// ring_elem word points to a collected block of the two records, each with
// its limbs in an atomic collected block; never changed after it is made.
// Every operation rounds each part to nearest.  Division by zero throws
// exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include "basic-rings/aring-CC-field-ops.hpp"
#include "basic-rings/aring-RRR.hpp"
#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

struct cc_mpfr_struct
{
  __mpfr_struct re;
  __mpfr_struct im;
};

class ARingCCC : public SimpleARing<ARingCCC>
{
 public:
  static constexpr RingID ringID = ring_CCC;
  static constexpr bool isField = true;
  using ElementType = cc_mpfr_struct;
  using elem = ElementType;

  explicit ARingCCC(unsigned long precision) : mRRR(precision), mPrecision(precision) {}
  ARingCCC(const ARingCCC &) = delete;
  ARingCCC &operator=(const ARingCCC &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return mPrecision; }
  // The real numbers at the same precision.
  const ARingRRR &real_ring() const { return mRRR; }
  // "ACCC_" and the precision
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const
  {
    mRRR.init(a.re);
    mRRR.init(a.im);
  }
  void clear(ElementType &a) const
  {
    mpfr_clear(&a.re);
    mpfr_clear(&a.im);
  }
  static void clear_element(ElementType &a)
  {
    mpfr_clear(&a.re);
    mpfr_clear(&a.im);
  }
  void set_zero(ElementType &a) const
  {
    mpfr_set_zero(&a.re, 1);
    mpfr_set_zero(&a.im, 1);
  }
  void copy(ElementType &r, const ElementType &a) const
  {
    mpfr_set(&r.re, &a.re, MPFR_RNDN);
    mpfr_set(&r.im, &a.im, MPFR_RNDN);
  }
  void swap(ElementType &a, ElementType &b) const
  {
    mpfr_swap(&a.re, &b.re);
    mpfr_swap(&a.im, &b.im);
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    copy(result, *a.get_ptr<const cc_mpfr_struct>());
  }
  // The stored records themselves (limbs shared): never clear or write them.
  ElementType view_ring_elem(const ring_elem &a) const { return *a.get_ptr<const cc_mpfr_struct>(); }

  void set_from_long(ElementType &r, long n) const
  {
    mpfr_set_si(&r.re, n, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    mpfr_set_z(&r.re, n, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mpfr_set_q(&r.re, q, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
    return true;
  }
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    mpfr_set(&r.re, x, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
    return true;
  }
  bool set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const;
  bool set_from_double(ElementType &r, double x) const
  {
    mpfr_set_d(&r.re, x, MPFR_RNDN);
    mpfr_set_zero(&r.im, 1);
    return true;
  }
  bool set_from_complex_double(ElementType &r, double re, double im) const
  {
    mpfr_set_d(&r.re, re, MPFR_RNDN);
    mpfr_set_d(&r.im, im, MPFR_RNDN);
    return true;
  }
  void set_var(ElementType &r, int) const { set_from_long(r, 1); }

  // ---- predicates
  bool is_zero(const ElementType &a) const
  {
    return mpfr_zero_p(&a.re) != 0 && mpfr_zero_p(&a.im) != 0;
  }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return mpfr_equal_p(&a.re, &b.re) != 0 && mpfr_equal_p(&a.im, &b.im) != 0;
  }
  // By real parts, then by imaginary parts.
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mRRR.compare_elems(a.re, b.re);
    return c != 0 ? c : mRRR.compare_elems(a.im, b.im);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const
  {
    mpfr_neg(&r.re, &a.re, MPFR_RNDN);
    mpfr_neg(&r.im, &a.im, MPFR_RNDN);
  }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_add(&r.re, &a.re, &b.re, MPFR_RNDN);
    mpfr_add(&r.im, &a.im, &b.im, MPFR_RNDN);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_sub(&r.re, &a.re, &b.re, MPFR_RNDN);
    mpfr_sub(&r.im, &a.im, &b.im, MPFR_RNDN);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const;
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const;
  void invert(ElementType &r, const ElementType &a) const;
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
    random_unit_real(&r.re);
    random_unit_real(&r.im);
  }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const
  {
    return hash_real(&a.re) * 31u + hash_real(&a.im);
  }
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;
  void zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const
  {
    mRRR.zeroize_tiny(r.re, epsilon, a.re);
    mRRR.zeroize_tiny(r.im, epsilon, a.im);
  }
  // The modulus.
  void increase_norm(mpfr_ptr norm, const ElementType &a) const;

 private:
  ARingRRR mRRR;
  unsigned long mPrecision;
};

// The text of a complex number of two MPFR parts, as put_complex_double.
void put_complex_real(buffer &o, mpfr_srcptr re, mpfr_srcptr im);

}  // namespace Xq
