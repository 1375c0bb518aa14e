// The real numbers in double precision.
//
// An element is a double; its ring_elem word holds the 64 bits of the double
// itself.  Division by an exact zero throws exc::division_by_zero_error.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;
class RingMap;

namespace Xq {

class ARingRR : public SimpleARing<ARingRR>
{
 public:
  static constexpr RingID ringID = ring_RR;
  static constexpr bool isField = true;
  using ElementType = double;
  using elem = ElementType;

  ARingRR() {}
  ARingRR(const ARingRR &) = delete;
  ARingRR &operator=(const ARingRR &) = delete;

  unsigned long characteristic() const { return 0; }
  unsigned long get_precision() const { return 53; }
  // "ARR_53"
  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { a = 0.0; }
  void clear(ElementType &) const {}
  void set_zero(ElementType &a) const { a = 0.0; }
  void copy(ElementType &r, const ElementType &a) const { r = a; }
  void swap(ElementType &a, ElementType &b) const
  {
    double t = a;
    a = b;
    b = t;
  }

  // ---- conversions
  static ring_elem word_of(double a)
  {
    uint64_t w;
    std::memcpy(&w, &a, sizeof w);
    return ring_elem::from_word(w);
  }
  static double double_of(const ring_elem &a)
  {
    double d;
    std::memcpy(&d, &a.word_val, sizeof d);
    return d;
  }
  void to_ring_elem(ring_elem &result, const ElementType &a) const { result = word_of(a); }
  void from_ring_elem(ElementType &result, const ring_elem &a) const { result = double_of(a); }
  ElementType view_ring_elem(const ring_elem &a) const { return double_of(a); }

  // Integers and rationals are rounded to the nearest double.
  void set_from_long(ElementType &r, long n) const { r = static_cast<double>(n); }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const;
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const;
  bool set_from_BigReal(ElementType &r, mpfr_srcptr x) const
  {
    r = mpfr_get_d(x, MPFR_RNDN);
    return true;
  }
  bool set_from_double(ElementType &r, double x) const
  {
    r = x;
    return true;
  }
  void set_var(ElementType &r, int) const { r = 1.0; }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a == 0.0; }
  bool is_unit(const ElementType &a) const { return a != 0.0; }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a == b; }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return a < b ? -1 : (a > b ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { r = -a; }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { r = a + b; }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const { r = a - b; }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { r = a * b; }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r = r - a * b;
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (a == 0.0) throw exc::division_by_zero_error();
    r = 1.0 / a;
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (b == 0.0) throw exc::division_by_zero_error();
    r = a / b;
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (a == 0.0 && n < 0) throw exc::division_by_zero_error();
    r = std::pow(a, n);
  }
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (b == 0.0) throw exc::division_by_zero_error();
    x = 1.0;
    y = -(a / b);
  }
  // Uniform in [0, 1), 53 random bits.
  void random(ElementType &r) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const;
  bool coerceToLongInteger(long &result, const ElementType &) const
  {
    result = 0;
    return false;
  }
  // The image under a ring map: the target's element of the double; throws
  // exc::engine_error when the target has none.
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;

  // Numerical services: r is a with |a| < epsilon replaced by zero; norm
  // becomes max(norm, |a|).
  void zeroize_tiny(ElementType &r, mpfr_srcptr epsilon, const ElementType &a) const;
  void increase_norm(mpfr_ptr norm, const ElementType &a) const;
};

// The shortest decimal text that reads back as the same double ("%.Ng" for
// the least N from 15 on; "inf", "-inf", "nan" for the special values).
void put_double(buffer &o, double a);
// 53 random bits as a double in [0, 1).
double random_unit_double();
// A 64-bit word mixed down to 32 bits, for hash values.
inline unsigned int fold_hash(uint64_t w)
{
  w ^= w >> 29;
  w *= 0xbf58476d1ce4e5b9ull;
  w ^= w >> 32;
  return static_cast<unsigned int>(w);
}

}  // namespace Xq
