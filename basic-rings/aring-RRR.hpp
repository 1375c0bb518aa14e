// The real numbers at a fixed precision of P bits, on MPFR.
//
// An element is an MPFR number of precision P.  Its ring_elem word points to
// a collected MPFR record of precision P whose limbs lie in their own atomic
// collected block of floor((P-1)/64)+1 words; such a record is never changed
// after it is made.  Every operation rounds to nearest.  Division by zero
// throws exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

// A fresh collected record equal to a, at a's precision; the limbs are
// copied into atomic collected memory, a keeps its own.
mpfr_srcptr collected_mpfr(mpfr_srcptr a);
// Makes r (uninitialised storage, such as a field of a collected block) a
// record equal to a with collected limbs.
void fill_collected_mpfr(__mpfr_struct *r, mpfr_srcptr a);
// The shortest decimal text of at least 15 significant digits ("%g" form,
// trailing zeros dropped) that reads back as a at a's precision.
void put_real(buffer &o, mpfr_srcptr a);
// Uniform in [0, 1) with as many random bits as r's precision.
void random_unit_real(mpfr_ptr r);
// A hash of the value of a (equal values hash alike).
unsigned int hash_real(mpfr_srcptr a);

class ARingRRR : public SimpleARing<ARingRRR>
{
 public:
  static constexpr RingID ringID = ring_RRR;
  static constexpr bool isField = true;
  using ElementType = __mpfr_struct;
  using elem = ElementType;

  // precision in bits, MPFR_PREC_MIN .. MPFR_PREC_MAX (the caller checks).
  explicit ARingRRR(unsigned long precision) : mPrecision(precision) {}
  ARingRRR(const ARingRRR &) = delete;
  ARingRRR &operator=(const ARingRRR &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return mPrecision; }
  // "ARRR_" and the precision
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const
  {
    mpfr_init2(&a, static_cast<mpfr_prec_t>(mPrecision));
    mpfr_set_zero(&a, 1);
  }
  void clear(ElementType &a) const { mpfr_clear(&a); }
  static void clear_element(ElementType &a) { mpfr_clear(&a); }
  void set_zero(ElementType &a) const { mpfr_set_zero(&a, 1); }
  void copy(ElementType &r, const ElementType &a) const { mpfr_set(&r, &a, MPFR_RNDN); }
  void swap(ElementType &a, ElementType &b) const { mpfr_swap(&a, &b); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_ptr(collected_mpfr(&a));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    mpfr_set(&result, a.get_ptr<const __mpfr_struct>(), MPFR_RNDN);
  }
  // The stored record itself (its limbs shared): never clear or write it.
  ElementType view_ring_elem(const ring_elem &a) const { return *a.get_ptr<const __mpfr_struct>(); }

  void set_from_long(ElementType &r, long n) const { mpfr_set_si(&r, n, MPFR_RNDN); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const { mpfr_set_z(&r, n, MPFR_RNDN); }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mpfr_set_q(&r, q, MPFR_RNDN);
    return true;
  }
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    mpfr_set(&r, x, MPFR_RNDN);
    return true;
  }
  bool set_from_double(ElementType &r, double x) const
  {
    mpfr_set_d(&r, x, MPFR_RNDN);
    return true;
  }
  void set_var(ElementType &r, int) const { mpfr_set_ui(&r, 1, MPFR_RNDN); }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return mpfr_zero_p(&a) != 0; }
  bool is_unit(const ElementType &a) const { return mpfr_zero_p(&a) == 0; }
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return mpfr_equal_p(&a, &b) != 0;
  }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mpfr_cmp(&a, &b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { mpfr_neg(&r, &a, MPFR_RNDN); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_add(&r, &a, &b, MPFR_RNDN);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_sub(&r, &a, &b, MPFR_RNDN);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_mul(&r, &a, &b, MPFR_RNDN);
  }
  // r = r - a*b, with one rounding.
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpfr_t ab;
    mpfr_init2(ab, mpfr_get_prec(&a) + mpfr_get_prec(&b));
    mpfr_mul(ab, &a, &b, MPFR_RNDN);  // exact
    mpfr_sub(&r, &r, ab, MPFR_RNDN);
    mpfr_clear(ab);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (mpfr_zero_p(&a)) throw exc::division_by_zero_error();
    mpfr_ui_div(&r, 1, &a, MPFR_RNDN);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (mpfr_zero_p(&b)) throw exc::division_by_zero_error();
    mpfr_div(&r, &a, &b, MPFR_RNDN);
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (mpfr_zero_p(&a) && n < 0) throw exc::division_by_zero_error();
    mpfr_pow_si(&r, &a, n, MPFR_RNDN);
  }
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
  {
    if (mpfr_zero_p(&a) && mpz_sgn(n) < 0) throw exc::division_by_zero_error();
    mpfr_pow_z(&r, &a, n, MPFR_RNDN);
  }
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (mpfr_zero_p(&b)) throw exc::division_by_zero_error();
    mpfr_div(&y, &a, &b, MPFR_RNDN);
    mpfr_neg(&y, &y, MPFR_RNDN);
    mpfr_set_ui(&x, 1, MPFR_RNDN);
  }
  void random(ElementType &r) const { random_unit_real(&r); }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const { return hash_real(&a); }
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;
  void zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const;
  void increase_norm(mpfr_ptr norm, const ElementType &a) const;

 private:
  unsigned long mPrecision;
};

}  // namespace Xq
