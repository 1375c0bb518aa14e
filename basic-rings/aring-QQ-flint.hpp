// The rationals on FLINT rationals (fmpq).  Elements are stored as the GMP
// rationals of the other rational ring: the ring_elem word points to a
// collected GMP rational with its limbs in atomic collected memory.  Dividing
// by zero throws exc::division_by_zero_error, but the inverse of zero is 0.
#pragma once

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <gmp.h>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingQQFlint : public SimpleARing<ARingQQFlint>
{
 public:
  static constexpr RingID ringID = ring_QQFlint;
  static constexpr bool isField = true;
  using ElementType = fmpq;
  using elem = ElementType;

  ARingQQFlint();
  ~ARingQQFlint();
  ARingQQFlint(const ARingQQFlint &) = delete;
  ARingQQFlint &operator=(const ARingQQFlint &) = delete;

  unsigned long characteristic() const { return 0; }
  // "QQFlint"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { fmpq_init(&a); }
  void clear(ElementType &a) const { fmpq_clear(&a); }
  static void clear_element(ElementType &a) { fmpq_clear(&a); }
  void set_zero(ElementType &a) const { fmpq_zero(&a); }
  void copy(ElementType &r, const ElementType &a) const { fmpq_set(&r, &a); }
  void swap(ElementType &a, ElementType &b) const { fmpq_swap(&a, &b); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    fmpq_set_mpq(&result, a.get_ptr<const __mpq_struct>());
  }
  // Shares the word's limbs: never clear or write the result, and keep the
  // word reachable while the view is in use.
  ElementType view_ring_elem(const ring_elem &a) const
  {
    const __mpq_struct *q = a.get_ptr<const __mpq_struct>();
    fmpq r;
    fmpz_init_set_readonly(fmpq_numref(&r), mpq_numref(q));
    fmpz_init_set_readonly(fmpq_denref(&r), mpq_denref(q));
    return r;
  }

  void set_from_long(ElementType &r, long n) const { fmpq_set_si(&r, n, 1); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    fmpz_set_mpz(fmpq_numref(&r), n);
    fmpz_one(fmpq_denref(&r));
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    fmpq_set_mpq(&r, q);
    return true;
  }
  void set_var(ElementType &r, int) const { fmpq_one(&r); }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return fmpq_is_zero(&a); }
  bool is_unit(const ElementType &a) const { return !fmpq_is_zero(&a); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return fmpq_equal(&a, &b); }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int c = fmpq_cmp(&a, &b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { fmpq_neg(&r, &a); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { fmpq_add(&r, &a, &b); }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fmpq_sub(&r, &a, &b);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { fmpq_mul(&r, &a, &b); }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fmpq_submul(&r, &a, &b);
  }
  // 0 for 0 (FLINT's inverse would end the process).
  void invert(ElementType &r, const ElementType &a) const
  {
    if (fmpq_is_zero(&a))
      fmpq_zero(&r);
    else
      fmpq_inv(&r, &a);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (fmpq_is_zero(&b)) throw exc::division_by_zero_error();
    fmpq_div(&r, &a, &b);
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (fmpq_is_zero(&a))
      {
        if (n < 0) throw exc::division_by_zero_error();
        if (n == 0)
          fmpq_one(&r);
        else
          fmpq_zero(&r);
        return;
      }
    fmpq_pow_si(&r, &a, n);
  }
  // Throws "exponent too large" when n has no 32-bit value.
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
  {
    if (!mpz_fits_sint_p(n)) throw exc::engine_error("exponent too large");
    power(r, a, static_cast<int>(mpz_get_si(n)));
  }
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (fmpq_is_zero(&b)) throw exc::division_by_zero_error();
    fmpq_div(&y, &a, &b);
    fmpq_neg(&y, &y);
    fmpq_one(&x);
  }
  // A random rational of bit height 50.
  void random(ElementType &r) const { fmpq_randtest(&r, mRandomState, mMaxHeight); }

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  // The same value as ARingQQGMP::computeHashValue of the same number.
  unsigned int computeHashValue(const ElementType &a) const;
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }

 private:
  mutable flint_rand_t mRandomState;
  flint_bitcnt_t mMaxHeight;
};

}  // namespace Xq
