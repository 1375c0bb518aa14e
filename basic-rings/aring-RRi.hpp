// Real intervals at a fixed precision of P bits, on MPFI.
//
// An element is an MPFI interval whose endpoints have precision P.  Its
// ring_elem word points to a collected interval record whose two endpoints
// have their limbs in atomic collected blocks; never changed after it is
// made.  Every operation rounds outward, so a result contains every value
// its operands stand for.  Division by the zero interval throws
// exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include "basic-rings/aring-RRR.hpp"
#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

// A fresh collected interval equal to a (endpoints at their precision).
mpfi_srcptr collected_mpfi(mpfi_srcptr a);
void fill_collected_mpfi(__mpfi_struct *r, mpfi_srcptr a);
// "[left,right]", each endpoint as put_real writes it.
void put_interval(buffer &o, mpfi_srcptr a);
bool interval_is_one(mpfi_srcptr a);
// r = a^n for n >= 0, squaring where the base is squared.
void interval_power(mpfi_ptr r, mpfi_srcptr a, unsigned long n);

class ARingRRi : public SimpleARing<ARingRRi>
{
 public:
  static constexpr RingID ringID = ring_RRi;
  static constexpr bool isField = true;
  using ElementType = __mpfi_struct;
  using elem = ElementType;

  explicit ARingRRi(unsigned long precision) : mPrecision(precision) {}
  ARingRRi(const ARingRRi &) = delete;
  ARingRRi &operator=(const ARingRRi &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return mPrecision; }
  // "ARRi_" and the precision
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const
  {
    mpfi_init2(&a, static_cast<mpfr_prec_t>(mPrecision));
    mpfi_set_ui(&a, 0);
  }
  void clear(ElementType &a) const { mpfi_clear(&a); }
  static void clear_element(ElementType &a) { mpfi_clear(&a); }
  void set_zero(ElementType &a) const { mpfi_set_ui(&a, 0); }
  void copy(ElementType &r, const ElementType &a) const { mpfi_set(&r, &a); }
  void swap(ElementType &a, ElementType &b) const { mpfi_swap(&a, &b); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_ptr(collected_mpfi(&a));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    mpfi_set(&result, a.get_ptr<const __mpfi_struct>());
  }
  // The stored record itself (limbs shared): never clear or write it.
  ElementType view_ring_elem(const ring_elem &a) const { return *a.get_ptr<const __mpfi_struct>(); }

  void set_from_long(ElementType &r, long n) const { mpfi_set_si(&r, n); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const { mpfi_set_z(&r, n); }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mpfi_set_q(&r, q);
    return true;
  }
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    mpfi_set_fr(&r, x);
    return true;
  }
  bool set_from_Interval(ElementType &r, mpfi_srcptr x) const
  {
    mpfi_set(&r, x);
    return true;
  }
  bool set_from_double(ElementType &r, double x) const
  {
    mpfi_set_d(&r, x);
    return true;
  }
  void set_var(ElementType &r, int) const { mpfi_set_ui(&r, 1); }

  // ---- predicates
  // The point interval [0, 0].
  bool is_zero(const ElementType &a) const { return mpfi_is_zero(&a) != 0; }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  // Equal endpoints.
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return mpfr_equal_p(&a.left, &b.left) != 0 && mpfr_equal_p(&a.right, &b.right) != 0;
  }
  // By left endpoints, then by right endpoints.
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mpfr_cmp(&a.left, &b.left);
    if (c == 0) c = mpfr_cmp(&a.right, &b.right);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { mpfi_neg(&r, &a); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_add(&r, &a, &b);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_sub(&r, &a, &b);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_mul(&r, &a, &b);
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfi_t ab;
    mpfi_init2(ab, static_cast<mpfr_prec_t>(mPrecision));
    mpfi_mul(ab, &a, &b);
    mpfi_sub(&r, &r, ab);
    mpfi_clear(ab);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (is_zero(a)) throw exc::division_by_zero_error();
    mpfi_inv(&r, &a);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (is_zero(b)) throw exc::division_by_zero_error();
    mpfi_div(&r, &a, &b);
  }
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    divide(y, a, b);
    mpfi_neg(&y, &y);
    mpfi_set_ui(&x, 1);
  }
  // A point interval, uniform in [0, 1).
  void random(ElementType &r) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const
  {
    return hash_real(&a.left) * 31u + hash_real(&a.right);
  }
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;
  // Intervals are kept as they are; the norm is the largest absolute value
  // in the interval.
  void zeroize_tiny(ElementType &r, mpfr_srcptr, const ElementType &a) const { mpfi_set(&r, &a); }
  void increase_norm(mpfr_ptr norm, const ElementType &a) const;

 private:
  unsigned long mPrecision;
};

}  // namespace Xq
