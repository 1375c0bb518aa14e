// The integers on FLINT integers (fmpz).
//
// The ring_elem word points to a collected GMP integer whose limbs lie in
// atomic collected memory; it is never changed after it is made.  Division
// never throws: a quotient that is not exact and the inverse of a non-unit
// are 0.  Not a field.
#pragma once

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <gmp.h>

#include <cstdint>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingZZ : public SimpleARing<ARingZZ>
{
 public:
  static constexpr RingID ringID = ring_ZZ;
  static constexpr bool isField = false;
  using ElementType = fmpz;
  using elem = ElementType;

  ARingZZ();
  ~ARingZZ();
  ARingZZ(const ARingZZ &) = delete;
  ARingZZ &operator=(const ARingZZ &) = delete;

  unsigned long characteristic() const { return 0; }
  // "ZZFlint"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { fmpz_init(&a); }
  void clear(ElementType &a) const { fmpz_clear(&a); }
  static void clear_element(ElementType &a) { fmpz_clear(&a); }
  void set_zero(ElementType &a) const { fmpz_zero(&a); }
  void copy(ElementType &r, const ElementType &a) const { fmpz_set(&r, &a); }
  void swap(ElementType &a, ElementType &b) const { fmpz_swap(&a, &b); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    fmpz_set_mpz(&result, a.get_ptr<const __mpz_struct>());
  }
  // Shares the word's limbs: never clear or write the result, and keep the
  // word reachable while the view is in use.
  ElementType view_ring_elem(const ring_elem &a) const
  {
    fmpz r;
    fmpz_init_set_readonly(&r, a.get_ptr<const __mpz_struct>());
    return r;
  }

  void set_from_long(ElementType &r, long n) const { fmpz_set_si(&r, n); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const { fmpz_set_mpz(&r, n); }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    if (mpz_cmp_ui(mpq_denref(q), 1) != 0) return false;
    fmpz_set_mpz(&r, mpq_numref(q));
    return true;
  }
  void set_var(ElementType &r, int) const { fmpz_one(&r); }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return fmpz_is_zero(&a); }
  bool is_unit(const ElementType &a) const { return fmpz_is_pm1(&a); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return fmpz_equal(&a, &b); }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = fmpz_cmp(&a, &b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { fmpz_neg(&r, &a); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { fmpz_add(&r, &a, &b); }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fmpz_sub(&r, &a, &b);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { fmpz_mul(&r, &a, &b); }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fmpz_submul(&r, &a, &b);
  }
  // a for the units 1 and -1, else 0.
  void invert(ElementType &r, const ElementType &a) const
  {
    if (fmpz_is_pm1(&a))
      fmpz_set(&r, &a);
    else
      fmpz_zero(&r);
  }
  // The exact quotient when b divides a, else 0 (also for b = 0).
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (!fmpz_is_zero(&b) && fmpz_divisible(&a, &b))
      fmpz_divexact(&r, &a, &b);
    else
      fmpz_zero(&r);
  }
  // Throws "can only raise to a nonnegative power" for n < 0.
  void power(ElementType &r, const ElementType &a, int n) const;
  // Also throws "exponent too large" when n has no 32-bit value.
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  // a*x + b*y = 0 with x >= 0 and x, y as small as the gcd allows.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
  // Uniform in 0..99.
  void random(ElementType &r) const { fmpz_randm(&r, mRandomState, &mMaxHeight); }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  // The low 32 bits of |a|.
  unsigned int computeHashValue(const ElementType &a) const;
  bool coerceToLongInteger(long &result, const ElementType &a) const
  {
    if (!fmpz_fits_si(&a)) return false;
    result = fmpz_get_si(&a);
    return true;
  }

 private:
  mutable flint_rand_t mRandomState;
  fmpz mMaxHeight;
};

}  // namespace Xq
