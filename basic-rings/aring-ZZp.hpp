// ZZ/p for small p (2 <= p <= 32749) by logarithm tables.
//
// An element is an int code: 0 is zero, p-1 is one (g^0) and 1..p-2 stand
// for g^code, g the smallest primitive root.  So products, quotients and
// powers are additions of codes, and sums go through the two tables.  The
// ring_elem word exchanges the codes 0 and p-1 (word 0 is one, word p-1 is
// zero), the convention of the classic Z_mod ring of the same p.
//
// p is not tested for primality: for a composite p the tables describe no
// field, but every operation stays inside them.
#pragma once

#include <gmp.h>

#include <cstdint>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class buffer;

namespace Xq {

class ARingZZp : public SimpleARing<ARingZZp>
{
 public:
  static constexpr RingID ringID = ring_ZZpTables;
  static constexpr bool isField = true;
  using ElementType = int;
  using elem = ElementType;

  explicit ARingZZp(size_t p);
  ~ARingZZp();
  ARingZZp(const ARingZZp &) = delete;
  ARingZZp &operator=(const ARingZZp &) = delete;

  // Ring data read by the matrix and vector code.
  unsigned long characteristic() const { return mCharac; }
  int p() const { return mP; }
  int p1() const { return mP1; }                // p - 1, the code of one
  int minus_one() const { return mMinusOne; }    // the code of -1
  int primitive_root() const { return mPrimitiveRoot; }
  const int *log_table() const { return mLogTable; }  // residue -> code
  const int *exp_table() const { return mExpTable; }  // code -> residue

  // The smallest primitive root of p (1 for p < 3).
  static int findPrimitiveRoot(int p);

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
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_word(static_cast<uint32_t>(exchange(a)));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    result = exchange(static_cast<int32_t>(static_cast<uint32_t>(a.word_val)));
  }
  ElementType view_ring_elem(const ring_elem &a) const
  {
    ElementType r;
    from_ring_elem(r, a);
    return r;
  }

  void set_from_long(ElementType &r, long n) const
  {
    long m = n % mP;
    if (m < 0) m += mP;
    r = mLogTable[m];
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    r = mLogTable[mpz_fdiv_ui(n, static_cast<unsigned long>(mP))];
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const
  {
    ElementType b;
    set_from_mpz(b, mpq_denref(q));
    if (b == 0) return false;
    ElementType a;
    set_from_mpz(a, mpq_numref(q));
    if (a == 0)
      r = 0;
    else
      {
        int c = a - b;
        if (c <= 0) c += mP1;
        r = c;
      }
    return true;
  }
  void set_var(ElementType &r, int) const { r = 1; }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a == 0; }
  bool is_unit(const ElementType &a) const { return a != 0; }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a == b; }
  // By residue 0, 1, ..., p-1.
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    int x = mExpTable[a];
    int y = mExpTable[b];
    return x < y ? -1 : (x > y ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const
  {
    if (a == 0)
      r = 0;
    else
      {
        int c = a + mMinusOne;
        if (c > mP1) c -= mP1;
        r = c;
      }
  }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    int s = mExpTable[a] + mExpTable[b];
    if (s >= mP) s -= mP;
    r = mLogTable[s];
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    int s = mExpTable[a] - mExpTable[b];
    if (s < 0) s += mP;
    r = mLogTable[s];
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (a == 0 || b == 0)
      r = 0;
    else
      {
        int c = a + b;
        if (c > mP1) c -= mP1;
        r = c;
      }
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType ab;
    mult(ab, a, b);
    subtract(r, r, ab);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (a == 0) throw exc::division_by_zero_error();
    r = (a == mP1) ? mP1 : mP1 - a;
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (b == 0) throw exc::division_by_zero_error();
    if (a == 0)
      {
        r = 0;
        return;
      }
    int c = a - b;
    if (c <= 0) c += mP1;
    r = c;
  }
  void power(ElementType &r, const ElementType &a, int n) const
  {
    if (a == 0)
      {
        power_of_zero(r, n < 0 ? -1 : (n > 0 ? 1 : 0));
        return;
      }
    int64_t c = (static_cast<int64_t>(a) * n) % mP1;
    if (c <= 0) c += mP1;
    r = static_cast<int>(c);
  }
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
  {
    if (a == 0)
      {
        power_of_zero(r, mpz_sgn(n));
        return;
      }
    int64_t m = static_cast<int64_t>(mpz_fdiv_ui(n, static_cast<unsigned long>(mP1)));
    int64_t c = (a * m) % mP1;
    if (c == 0) c = mP1;
    r = static_cast<int>(c);
  }
  // a*x + b*y = 0 with x = 1.
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (b == 0) throw exc::division_by_zero_error();
    ElementType q;
    divide(q, a, b);
    negate(y, q);
    x = mP1;
  }
  void random(ElementType &r) const;

  // ---- text and engine-ring helpers
  // The residue r in 0..p-1 written as r - p when r > p/2.
  long symmetric_residue(const ElementType &a) const
  {
    long s = mExpTable[a];
    return s > mP / 2 ? s - mP : s;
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
  // Codes 0 and p-1 exchanged: the ring_elem convention.
  int exchange(int c) const
  {
    if (c == 0) return mP1;
    if (c == mP1) return 0;
    return c;
  }
  // sign of the exponent n for a zero base
  void power_of_zero(ElementType &r, int sign) const
  {
    if (sign < 0) throw exc::division_by_zero_error();
    r = (sign == 0) ? mP1 : 0;
  }

  uint64_t mCharac;
  int mP;
  int mP1;
  int mMinusOne;
  int mPrimitiveRoot;
  int *mLogTable;
  int *mExpTable;
};

}  // namespace Xq
