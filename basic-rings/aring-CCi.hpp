// Complex intervals at a fixed precision of P bits, on MPFI: a real and an
// imaginary interval, real part first.
//
// The ring_elem word points to a 128-byte collected block holding the two
// MPFI intervals (real part, then imaginary part), each at precision P, the
// limbs of each of the four endpoints in their own atomic collected block;
// the block is never changed after it is made.  Operations round outward.
// Division by the zero interval throws exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include "basic-rings/aring-CC-field-ops.hpp"
#include "basic-rings/aring-RRi.hpp"
#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

struct cc_mpfi_struct
{
  __mpfi_struct re;
  __mpfi_struct im;
};
static_assert(sizeof(cc_mpfi_struct) == 128, "a complex interval is 128 bytes");

class ARingCCi : public SimpleARing<ARingCCi>
{
 public:
  static constexpr RingID ringID = ring_CCi;
  static constexpr bool isField = true;
  using ElementType = cc_mpfi_struct;
  using elem = ElementType;

  explicit ARingCCi(unsigned long precision) : mPrecision(precision), mRRi(precision) {}
  ARingCCi(const ARingCCi &) = delete;
  ARingCCi &operator=(const ARingCCi &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return mPrecision; }
  // The real intervals at the same precision.
  const ARingRRi &real_ring() const { return mRRi; }
  // "ACCi_" and the precision
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const
  {
    mRRi.init(a.re);
    mRRi.init(a.im);
  }
  void clear(ElementType &a) const
  {
    mpfi_clear(&a.re);
    mpfi_clear(&a.im);
  }
  static void clear_element(ElementType &a)
  {
    mpfi_clear(&a.re);
    mpfi_clear(&a.im);
  }
  void set_zero(ElementType &a) const
  {
    mpfi_set_ui(&a.re, 0);
    mpfi_set_ui(&a.im, 0);
  }
  void copy(ElementType &r, const ElementType &a) const
  {
    mpfi_set(&r.re, &a.re);
    mpfi_set(&r.im, &a.im);
  }
  void swap(ElementType &a, ElementType &b) const
  {
    mpfi_swap(&a.re, &b.re);
    mpfi_swap(&a.im, &b.im);
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    copy(result, *a.get_ptr<const cc_mpfi_struct>());
  }
  // The stored intervals themselves (limbs shared): never clear or write them.
  ElementType view_ring_elem(const ring_elem &a) const { return *a.get_ptr<const cc_mpfi_struct>(); }

  void set_from_long(ElementType &r, long n) const
  {
    mpfi_set_si(&r.re, n);
    mpfi_set_ui(&r.im, 0);
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    mpfi_set_z(&r.re, n);
    mpfi_set_ui(&r.im, 0);
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mpfi_set_q(&r.re, q);
    mpfi_set_ui(&r.im, 0);
    return true;
  }
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    mpfi_set_fr(&r.re, x);
    mpfi_set_ui(&r.im, 0);
    return true;
  }
  bool set_from_Interval(ElementType &r, mpfi_srcptr x) const
  {
    mpfi_set(&r.re, x);
    mpfi_set_ui(&r.im, 0);
    return true;
  }
  bool set_from_BigComplex(ElementType &r, const gmp_CC_struct *z) const;
  bool set_from_ComplexInterval(ElementType &r, const gmp_CCi_struct *z) const;
  bool set_from_double(ElementType &r, double x) const
  {
    mpfi_set_d(&r.re, x);
    mpfi_set_ui(&r.im, 0);
    return true;
  }
  bool set_from_complex_double(ElementType &r, double re, double im) const
  {
    mpfi_set_d(&r.re, re);
    mpfi_set_d(&r.im, im);
    return true;
  }
  void set_var(ElementType &r, int) const { set_from_long(r, 1); }

  // ---- predicates
  bool is_zero(const ElementType &a) const
  {
    return mpfi_is_zero(&a.re) != 0 && mpfi_is_zero(&a.im) != 0;
  }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return mRRi.is_equal(a.re, b.re) && mRRi.is_equal(a.im, b.im);
  }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mRRi.compare_elems(a.re, b.re);
    return c != 0 ? c : mRRi.compare_elems(a.im, b.im);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const
  {
    mpfi_neg(&r.re, &a.re);
    mpfi_neg(&r.im, &a.im);
  }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_add(&r.re, &a.re, &b.re);
    mpfi_add(&r.im, &a.im, &b.im);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_sub(&r.re, &a.re, &b.re);
    mpfi_sub(&r.im, &a.im, &b.im);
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
    mRRi.random(r.re);
    mRRi.random(r.im);
  }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const
  {
    return mRRi.computeHashValue(a.re) * 31u + mRRi.computeHashValue(a.im);
  }
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;
  void zeroize_tiny(ElementType &r, mpfr_srcptr, const ElementType &a) const { copy(r, a); }
  // The largest modulus in the box.
  void increase_norm(mpfr_ptr norm, const ElementType &a) const;

 private:
  unsigned long mPrecision;
  ARingRRi mRRi;
};

// The text of a complex interval: the real interval, then "+", the
// imaginary interval and "*ii" when the imaginary interval is not zero.
void put_complex_interval(buffer &o, mpfi_srcptr re, mpfi_srcptr im);

}  // namespace Xq
