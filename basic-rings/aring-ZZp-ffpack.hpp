// ZZ/p (2 <= p <= 32767) with residues held as doubles, on givaro's
// floating-point prime field, so that dense matrices over this ring go to
// fflas-ffpack without conversion.  Residues are 0..p-1 throughout (also in
// the text and in ring maps); the ring_elem word holds the residue as a
// 32-bit int in its low half.
//
// Every product of two residues plus a residue stays below 2^53, so the
// arithmetic below is exact before each reduction.
#pragma once

#include <givaro/modular-floating.h>
#include <gmp.h>

#include <cmath>
#include <cstdint>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingZZpFFPACK : public SimpleARing<ARingZZpFFPACK>
{
 public:
  static constexpr RingID ringID = ring_ZZpFfpack;
  static constexpr bool isField = true;
  using FieldType = Givaro::Modular<double, double>;
  using ElementType = FieldType::Element;  // double
  using elem = ElementType;
  using RandomIterator = FieldType::RandIter;

  // Throws exc::engine_error unless 2 <= p <= 32767.
  explicit ARingZZpFFPACK(size_t p);
  ~ARingZZpFFPACK() {}
  // The random iterator refers to the field member: no copies.
  ARingZZpFFPACK(const ARingZZpFFPACK &) = delete;
  ARingZZpFFPACK &operator=(const ARingZZpFFPACK &) = delete;

  const FieldType &field() const { return mFfpackField; }
  unsigned long characteristic() const { return mCharac; }
  int dimension() const { return mDimension; }

  // "ZZpFPACK(p,1)"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { a = 0.0; }
  void clear(ElementType &) const {}
  void set_zero(ElementType &a) const { a = 0.0; }
  void copy(ElementType &r, const ElementType &a) const { r = a; }
  void swap(ElementType &a, ElementType &b) const
  {
    ElementType t = a;
    a = b;
    b = t;
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_word(static_cast<uint32_t>(static_cast<int32_t>(a)));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    result = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(a.word_val)));
  }
  ElementType view_ring_elem(const ring_elem &a) const
  {
    ElementType r;
    from_ring_elem(r, a);
    return r;
  }

  void set_from_long(ElementType &r, long n) const
  {
    unsigned long m = n < 0 ? static_cast<unsigned long>(-(n + 1)) + 1 : static_cast<unsigned long>(n);
    m %= mCharac;
    if (n < 0 && m != 0) m = mCharac - m;
    r = static_cast<double>(m);
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    r = static_cast<double>(mpz_fdiv_ui(n, mCharac));
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    ElementType d;
    set_from_mpz(d, mpq_denref(q));
    if (d == 0.0) return false;
    ElementType n;
    set_from_mpz(n, mpq_numref(q));
    divide(r, n, d);
    return true;
  }
  // The generator of the multiplicative group, found on first use.
  void set_var(ElementType &r, int) const { r = getGenerator(); }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a == mFfpackField.zero; }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a == b; }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return a < b ? -1 : (a > b ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { r = (a == 0.0) ? 0.0 : mPrime - a; }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    double s = a + b;
    r = (s >= mPrime) ? s - mPrime : s;
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r = (a >= b) ? a - b : a + (mPrime - b);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { r = reduce(a * b); }
  // r = r - a*b, as b*(p - a) + r in one fused multiply-add.
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    double na = (a == 0.0) ? 0.0 : mPrime - a;
    r = reduce(std::fma(b, na, r));
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (a == 0.0) throw exc::division_by_zero_error();
    unsafeInvert(r, a);
  }
  // The inverse by the extended Euclidean algorithm on doubles; a != 0.
  void unsafeInvert(ElementType &r, const ElementType &a) const
  {
    double r0 = mPrime, r1 = a;
    double t0 = 0.0, t1 = 1.0;
    while (r1 != 0.0)
      {
        double q = std::floor(r0 / r1);
        double r2 = std::fma(-q, r1, r0);
        double t2 = std::fma(-q, t1, t0);
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
      }
    r = (t0 < 0.0) ? t0 + mPrime : t0;
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (b == 0.0) throw exc::division_by_zero_error();
    ElementType binv;
    unsafeInvert(binv, b);
    r = reduce(a * binv);
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (a == 0.0)
      {
        power_of_zero(r, n < 0 ? -1 : (n > 0 ? 1 : 0));
        return;
      }
    ElementType base = a;
    unsigned long e;
    if (n < 0)
      {
        unsafeInvert(base, a);
        e = static_cast<unsigned long>(-static_cast<long>(n));
      }
    else
      e = static_cast<unsigned long>(n);
    e %= (mCharac - 1);
    double acc = 1.0;
    while (e != 0)
      {
        if (e & 1) acc = reduce(acc * base);
        base = reduce(base * base);
        e >>= 1;
      }
    r = acc;
  }
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
  {
    if (a == 0.0)
      {
        power_of_zero(r, mpz_sgn(n));
        return;
      }
    power(r, a, static_cast<int>(mpz_fdiv_ui(n, mCharac - 1)));
  }
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    ElementType q;
    divide(q, a, b);
    negate(y, q);
    x = 1.0;
  }
  void random(ElementType &r) const { mRandomIterator.random(r); }

  // The smallest element of order p - 1; writes "generator = g" on standard
  // error.  Throws exc::internal_error when there is none (p = 2 included).
  ElementType computeGenerator() const;
  // The cached generator (computed on first use).
  ElementType getGenerator() const
  {
    if (!mGeneratorComputed)
      {
        mGenerator = computeGenerator();
        mGeneratorComputed = true;
      }
    return mGenerator;
  }

  // ---- text and engine-ring helpers
  long residue(const ElementType &a) const { return static_cast<long>(a); }
  long symmetric_residue(const ElementType &a) const
  {
    long s = static_cast<long>(a);
    return s > static_cast<long>(mCharac / 2) ? s - static_cast<long>(mCharac) : s;
  }
  // Residues are written 0..p-1, never negative.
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
  // x mod p for an integer 0 <= x < 2^53: the value of fmod(x, p), by one
  // multiplication with 1/p and at most one correction.
  double reduce(double x) const
  {
    double q = std::floor(x * mInversePrime);
    double r = std::fma(-q, mPrime, x);
    if (r < 0.0)
      r += mPrime;
    else if (r >= mPrime)
      r -= mPrime;
    return r;
  }
  void power_of_zero(ElementType &r, int sign) const
  {
    if (sign < 0) throw exc::division_by_zero_error();
    r = (sign == 0) ? 1.0 : 0.0;
  }

  FieldType mFfpackField;
  mutable RandomIterator mRandomIterator;
  uint32_t mCharac;
  int mDimension;
  double mPrime;  // p as a double
  double mInversePrime;
  mutable ElementType mGenerator;
  mutable bool mGeneratorComputed;
};

}  // namespace Xq
