// ZZ/p for any word-sized p on FLINT's preinverted word arithmetic.
//
// An element is the residue 0..p-1 itself (zero 0, one 1), and so is its
// ring_elem word.  p should be prime; a composite p is accepted and never
// ends the process: an element that has no inverse modulo p raises an
// engine error instead of reaching FLINT's abort.
#pragma once

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/nmod.h>
#include <flint/ulong_extras.h>
#include <gmp.h>

#include <cstdint>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingZZpFlint : public SimpleARing<ARingZZpFlint>
{
 public:
  static constexpr RingID ringID = ring_ZZpFlint;
  static constexpr bool isField = true;
  using ElementType = mp_limb_t;
  using elem = ElementType;

  // Throws exc::engine_error for p < 2.
  explicit ARingZZpFlint(size_t p);
  ~ARingZZpFlint();
  ARingZZpFlint(const ARingZZpFlint &) = delete;
  ARingZZpFlint &operator=(const ARingZZpFlint &) = delete;

  unsigned long characteristic() const { return mCharac; }
  const nmod_t &nmod_info() const { return mModulus; }
  const fmpz *fmpz_characteristic() const { return &mFmpzCharac; }
  bool is_prime_modulus() const { return mIsPrime; }
  // The primitive root found at construction.
  ElementType generator() const { return mGenerator; }
  void getGenerator(ElementType &r) const { r = mGenerator; }

  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { a = 0; }
  void clear(ElementType &) const {}
  void set_zero(ElementType &a) const { a = 0; }
  void copy(ElementType &r, const ElementType &a) const { r = a; }
  void swap(ElementType &a, ElementType &b) const
  {
    ElementType t = a;
    a = b;
    b = t;
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const { result = ring_elem::from_word(a); }
  void from_ring_elem(ElementType &result, const ring_elem &a) const { result = a.word_val; }
  ElementType view_ring_elem(const ring_elem &a) const { return a.word_val; }

  void set_from_long(ElementType &r, long n) const
  {
    if (n >= 0)
      r = static_cast<unsigned long>(n) % mCharac;
    else
      {
        unsigned long m = (static_cast<unsigned long>(-(n + 1)) + 1) % mCharac;
        r = (m == 0) ? 0 : mCharac - m;
      }
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const { r = mpz_fdiv_ui(n, mCharac); }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    ElementType d = mpz_fdiv_ui(mpq_denref(q), mCharac);
    ElementType dinv;
    if (d == 0 || !try_invert(dinv, d)) return false;
    r = nmod_mul(mpz_fdiv_ui(mpq_numref(q), mCharac), dinv, mModulus);
    return true;
  }
  void set_var(ElementType &r, int) const { r = 1; }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a == 0; }
  // Modulo a composite p exactly the residues prime to p are units.
  bool is_unit(const ElementType &a) const
  {
    if (a == 0) return false;
    return mIsPrime || n_gcd(a, mCharac) == 1;
  }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a == b; }
  // Descending: 1 when a < b, -1 when a > b.
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return a < b ? 1 : (a > b ? -1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { r = (a == 0) ? 0 : mCharac - a; }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType neg = mCharac - a;
    r = (b >= neg) ? b - neg : a + b;
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r = (a < b) ? a + (mCharac - b) : a - b;
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r = nmod_mul(a, b, mModulus);
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType ab = nmod_mul(a, b, mModulus);
    subtract(r, r, ab);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (a == 0) throw exc::division_by_zero_error();
    ElementType inv;
    if (!try_invert(inv, a)) not_invertible();
    r = inv;
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (b == 0) throw exc::division_by_zero_error();
    ElementType inv;
    if (!try_invert(inv, b)) not_invertible();
    r = nmod_mul(a, inv, mModulus);
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (a == 0)
      {
        power_of_zero(r, n < 0 ? -1 : (n > 0 ? 1 : 0));
        return;
      }
    ElementType base = a;
    unsigned long e;
    if (n < 0)
      {
        if (!try_invert(base, a)) not_invertible();
        e = static_cast<unsigned long>(-static_cast<long>(n));
      }
    else
      e = static_cast<unsigned long>(n);
    r = n_powmod2_ui_preinv(base, e, mCharac, mModulus.ninv);
  }
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
  {
    if (a == 0)
      {
        power_of_zero(r, mpz_sgn(n));
        return;
      }
    if (!mIsPrime)
      {
        power_mpz_composite(r, a, n);
        return;
      }
    unsigned long m = mpz_fdiv_ui(n, mCharac - 1);
    r = n_powmod2_ui_preinv(a, m, mCharac, mModulus.ninv);
  }
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (b == 0) throw exc::division_by_zero_error();
    ElementType q;
    divide(q, a, b);
    negate(y, q);
    x = 1;
  }
  void random(ElementType &r) const;

  // The exponent e in 0..p-2 with generator^e = a; -1 when there is none or
  // it cannot be computed (a = 0, a composite modulus, or a p - 1 with a
  // prime factor above 2^44).
  long discreteLog(const ElementType &a) const;

  // ---- text and engine-ring helpers
  long symmetric_residue(const ElementType &a) const
  {
    if (a > (mCharac >> 1)) return -static_cast<long>(mCharac - a);
    return static_cast<long>(a);
  }
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const { return static_cast<unsigned int>(a); }
  bool coerceToLongInteger(long &result, const ElementType &a) const
  {
    result = symmetric_residue(a);
    return true;
  }

 private:
  // The inverse of a nonzero residue; false when it shares a factor with p.
  bool try_invert(ElementType &r, ElementType a) const
  {
    return n_gcdinv(&r, a, mCharac) == 1;
  }
  [[noreturn]] static void not_invertible();
  // Without Fermat's little theorem: the exponent is not reduced.
  void power_mpz_composite(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  void power_of_zero(ElementType &r, int sign) const
  {
    if (sign < 0) throw exc::division_by_zero_error();
    r = (sign == 0) ? 1 : 0;
  }

  nmod_t mModulus;
  unsigned long mCharac;
  mutable flint_rand_t mRandomState;
  fmpz mFmpzCharac;
  ElementType mGenerator;
  bool mIsPrime;
  mp_limb_t mLargestFactor;  // of p - 1, for large primes p
};

}  // namespace Xq
