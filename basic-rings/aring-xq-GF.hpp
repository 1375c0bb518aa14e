// GF(Q), Q = p^n, by Zech logarithm tables: ring identifier 8.
//
// The field is given as a quotient ring S = ZZ/p[a]/(f) together with a
// primitive element g of S.  An element is an int code: 0 is zero and e in
// 1..Q-1 stands for g^e (so Q-1 is one).  Products are sums of codes modulo
// Q-1; sums go through the one-table, entry e being the code of g^e + 1.
// The ring_elem word is the code.  The tables take Q + p ints: the ring is
// meant for small fields.
//
// Construction checks that g really is primitive (its powers run through
// every nonzero element of S before reaching 1) and throws
// exc::engine_error otherwise, and also when the host interrupts it.
//
// The helpers at the end read elements of such an S as coefficient vectors
// (shared with the FLINT Galois fields).
#pragma once

#include <iosfwd>
#include <vector>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class PolynomialRing;
class Ring;
class RingElement;
class RingMap;
class Ring;

namespace Xq {

// The defining polynomial f of S = ZZ/p[a]/(f) (the first element of S's
// quotient ideal): its coefficients in 0..p-1, constant term first.
std::vector<long> defining_coefficients(const PolynomialRing *S);
// An element of S (or of its ambient ring) as coefficients in 0..p-1 of
// a^0, a^1, ... (empty for zero).
std::vector<long> element_coefficients(const PolynomialRing *S, ring_elem f);
// The value at x of the polynomial with the coefficients c (in 0..p-1,
// constant first) in the ring T, by Horner's rule.
ring_elem evaluate_coefficients(const Ring *T, const std::vector<long> &c, ring_elem x);

class GaloisFieldTable : public our_new_delete
{
 public:
  // Throws exc::engine_error when S is not of the form ZZ/p[a]/(f) or g is
  // not a primitive element of it.
  GaloisFieldTable(const PolynomialRing *S, const ring_elem g);

  int characteristic() const { return mCharac; }
  int dimension() const { return mDimension; }
  int order() const { return mOrder; }
  int one() const { return mOne; }
  int minus_one() const { return mMinusOne; }
  int orderMinusOne() const { return mOrderMinusOne; }
  const int *oneTable() const { return mOneTable; }
  const int *fromZZTable() const { return mFromIntTable; }
  const PolynomialRing *ring() const { return mOriginalRing; }
  ring_elem primitiveElement() const { return mPrimitiveElement; }
  // The e with g^e = a (the variable of S); -1 when a is zero in S.
  int generatorExponent() const { return mGeneratorExponent; }

  // Debugging display of the tables.
  void display(std::ostream &o) const;

 private:
  int mCharac;
  int mDimension;
  int mOrder;
  int mOne;
  int mMinusOne;
  int mOrderMinusOne;
  int *mOneTable;      // mOrder entries, atomic collected memory
  int *mFromIntTable;  // mCharac entries, atomic collected memory
  const PolynomialRing *mOriginalRing;
  const RingElement *mPrimitiveElementRE;
  ring_elem mPrimitiveElement;
  int mGeneratorExponent;
};

class ARingGFXq : public SimpleARing<ARingGFXq>
{
 public:
  static constexpr RingID ringID = ring_GFXq;
  static constexpr bool isField = true;
  using ElementType = int;
  using elem = ElementType;

  ARingGFXq(const PolynomialRing *S, const ring_elem g);

  unsigned long characteristic() const { return static_cast<unsigned long>(mGF.characteristic()); }
  int dimension() const { return mGF.dimension(); }
  long cardinality() const { return mGF.order(); }
  const GaloisFieldTable &table() const { return mGF; }
  const PolynomialRing *originalRing() const { return mGF.ring(); }
  void getGenerator(ElementType &r) const { r = 1; }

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
    result = ring_elem::from_word(static_cast<uint32_t>(a));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    result = static_cast<int>(static_cast<uint32_t>(a.word_val));
  }
  ElementType view_ring_elem(const ring_elem &a) const
  {
    return static_cast<int>(static_cast<uint32_t>(a.word_val));
  }

  void set_from_long(ElementType &r, long n) const
  {
    long p = mGF.characteristic();
    long m = n % p;
    if (m < 0) m += p;
    r = mGF.fromZZTable()[m];
  }
  void set_from_mpz(ElementType &r, mpz_srcptr n) const
  {
    r = mGF.fromZZTable()[mpz_fdiv_ui(n, static_cast<unsigned long>(mGF.characteristic()))];
  }
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const;
  // The primitive element g (code 1), for every v.
  void set_var(ElementType &r, int) const { r = 1; }

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a == 0; }
  bool is_unit(const ElementType &a) const { return a != 0; }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a == b; }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return a < b ? -1 : (a > b ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const
  {
    r = (a == 0) ? 0 : reduce(a + mGF.minus_one());
  }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (a == 0)
      {
        r = b;
        return;
      }
    if (b == 0)
      {
        r = a;
        return;
      }
    const int q1 = mGF.orderMinusOne();
    if (a == b)
      {
        r = (mGF.characteristic() == 2) ? 0 : reduce(a + mGF.oneTable()[q1]);
        return;
      }
    int m = a < b ? a : b;
    int d = a < b ? b - a : a - b;
    if (d == mGF.minus_one())
      r = 0;
    else
      r = reduce(m + mGF.oneTable()[d]);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType nb;
    negate(nb, b);
    add(r, a, nb);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    r = (a == 0 || b == 0) ? 0 : reduce(a + b);
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType ab;
    mult(ab, a, b);
    subtract(r, r, ab);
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
    r = (c <= 0) ? c + mGF.orderMinusOne() : c;
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (a == 0) throw exc::division_by_zero_error();
    r = (a == mGF.one()) ? a : mGF.orderMinusOne() - a;
  }
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const
  {
    if (b == 0) throw exc::division_by_zero_error();
    x = mGF.one();
    ElementType q;
    divide(q, a, b);
    negate(y, q);
  }
  // A code below Q, so every element of the field can occur.
  void random(ElementType &r) const;

  // ---- the defining ring
  // c[i] the integer coefficient of a^i (any sign).
  void fromSmallIntegerCoefficients(ElementType &r, const std::vector<long> &c) const;
  bool promote(const Ring *S, const ring_elem f, ElementType &r) const;
  void lift_to_original_ring(ring_elem &r, const ElementType &a) const;
  bool lift(const Ring *S, const ElementType &a, ring_elem &r) const;
  // The image of g^e is (image of g)^e, the image of g being its polynomial
  // in a evaluated at the image of variable first_var.
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const { return static_cast<unsigned int>(a); }
  bool coerceToLongInteger(long &, const ElementType &) const { return false; }

 private:
  int reduce(int c) const { return c > mGF.orderMinusOne() ? c - mGF.orderMinusOne() : c; }

  GaloisFieldTable mGF;
  std::vector<long> mPrimitiveCoefficients;  // g as a polynomial in a
};

}  // namespace Xq
