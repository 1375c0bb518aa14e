// The rationals on GMP rationals, always canonical (lowest terms, positive
// denominator).  The class behind the engine's rational field.
//
// The ring_elem word points to a collected GMP rational whose limbs lie in
// atomic collected memory; it is never changed after it is made.  Dividing
// by zero throws exc::division_by_zero_error, but the inverse of zero is 0.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingQQGMP : public SimpleARing<ARingQQGMP>
{
 public:
  static constexpr RingID ringID = ring_QQ;
  static constexpr bool isField = true;
  using ElementType = __mpq_struct;
  using elem = ElementType;

  ARingQQGMP();
  ~ARingQQGMP();
  ARingQQGMP(const ARingQQGMP &) = delete;
  ARingQQGMP &operator=(const ARingQQGMP &) = delete;

  unsigned long characteristic() const { return 0; }
  // "QQGMP"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { mpq_init(&a); }
  void clear(ElementType &a) const { mpq_clear(&a); }
  static void clear_element(ElementType &a) { mpq_clear(&a); }
  void set_zero(ElementType &a) const { mpq_set_ui(&a, 0, 1); }
  void copy(ElementType &r, const ElementType &a) const { mpq_set(&r, &a); }
  void swap(ElementType &a, ElementType &b) const { mpq_swap(&a, &b); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_ptr(collected_mpq(&a));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    mpq_set(&result, a.get_ptr<const __mpq_struct>());
  }
  // The stored rational itself (its limbs shared): never clear or write it.
  ElementType view_ring_elem(const ring_elem &a) const { return *a.get_ptr<const __mpq_struct>(); }

  void set_from_long(ElementType &r, long n) const { mpq_set_si(&r, n, 1); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const { mpq_set_z(&r, n); }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    mpq_set(&r, q);
    return true;
  }
  // The simplest rational that the real stands for at its precision (a
  // continued fraction), or its exact binary value; false for NaN and
  // infinities.
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const;
  void set_var(ElementType &r, int) const { mpq_set_ui(&r, 1, 1); }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return mpq_sgn(&a) == 0; }
  bool is_unit(const ElementType &a) const { return mpq_sgn(&a) != 0; }
  bool is_equal(const ElementType &a, const ElementType &b) const { return mpq_equal(&a, &b) != 0; }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = mpq_cmp(&a, &b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { mpq_neg(&r, &a); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { mpq_add(&r, &a, &b); }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    mpq_sub(&r, &a, &b);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { mpq_mul(&r, &a, &b); }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const;
  // 0 for 0.
  void invert(ElementType &r, const ElementType &a) const
  {
    if (mpq_sgn(&a) == 0)
      mpq_set_ui(&r, 0, 1);
    else
      mpq_inv(&r, &a);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (mpq_sgn(&b) == 0) throw exc::division_by_zero_error();
    mpq_div(&r, &a, &b);
  }
  void power(ElementType &r, const ElementType &a, int n) const;
  // Throws "exponent too large" when n has no 32-bit value.
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
  void random(ElementType &r) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  // 13253 * (lowest limb of |numerator|) + 7647 * (lowest limb of the
  // denominator), modulo 2^32.
  unsigned int computeHashValue(const ElementType &a) const;
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }

 private:
  mutable gmp_randstate_t mRandomState;
  int mMaxHeight;
};

// Text shared by both rational rings.
void put_rational(buffer &o, mpq_srcptr a, bool print_one, bool print_plus);
// The hash formula shared by both rational rings.
unsigned int rational_hash(mp_limb_t num_low, mp_limb_t den_low);

}  // namespace Xq
