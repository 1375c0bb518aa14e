// GF(q), q = p^n, through FLINT's fq_zech: ring identifier 10.
//
// Built like the FLINT polynomial form (basic-rings/aring-GF-flint-big.hpp)
// from S = ZZ/p[a]/(f) and a primitive element of S.  An element is the
// discrete logarithm of its value to the class of a (FLINT's Zech form,
// one word), q - 1 standing for zero; the ring_elem word holds it in its
// low 32 bits.  Products are additions of logarithms and sums are Zech
// table lookups.
//
// FLINT's Zech form needs the class of a to be primitive; construction
// refuses (exc::engine_error) a defining polynomial whose root is not
// primitive, one that is not irreducible, a characteristic that is not
// prime, and fields too large for the tables (q > 2^22).
#pragma once

#include <flint/flint.h>
#include <flint/fq_nmod.h>
#include <flint/fq_zech.h>

#include <vector>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class PolynomialRing;
class Ring;
class RingElement;
class RingMap;
class Ring;

namespace Xq {

class ARingGFFlint : public SimpleARing<ARingGFFlint>
{
 public:
  static constexpr RingID ringID = ring_GFFlintZech;
  static constexpr bool isField = true;
  using ElementType = fq_zech_struct;
  using elem = ElementType;

  ARingGFFlint(const PolynomialRing *S, const ring_elem g);
  ~ARingGFFlint();
  ARingGFFlint(const ARingGFFlint &) = delete;
  ARingGFFlint &operator=(const ARingGFFlint &) = delete;

  unsigned long characteristic() const { return mCharac; }
  long dimension() const { return mDimension; }
  const PolynomialRing *originalRing() const { return mOriginalRing; }
  const fq_zech_ctx_struct *flintContext() const { return mContext; }
  // One for GF(2); otherwise the element of logarithm 1 (the class of a).
  void getGenerator(ElementType &r) const;

  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { a.value = mContext->qm1; }
  void clear(ElementType &) const {}
  void set_zero(ElementType &a) const { a.value = mContext->qm1; }
  void copy(ElementType &r, const ElementType &a) const { r.value = a.value; }
  void swap(ElementType &a, ElementType &b) const
  {
    mp_limb_t t = a.value;
    a.value = b.value;
    b.value = t;
  }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const
  {
    result = ring_elem::from_word(static_cast<uint32_t>(a.value));
  }
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    result.value = static_cast<uint32_t>(a.word_val);
  }
  ElementType view_ring_elem(const ring_elem &a) const
  {
    ElementType r;
    r.value = static_cast<uint32_t>(a.word_val);
    return r;
  }

  void set_from_long(ElementType &r, long n) const;
  void set_from_mpz(ElementType &r, mpz_srcptr n) const;
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const;
  // The class of a, for every v.
  void set_var(ElementType &r, int) const;

  // ---- predicates
  bool is_zero(const ElementType &a) const { return a.value == mContext->qm1; }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return a.value == b.value; }
  // The logarithm words as unsigned values (zero, q - 1, is the largest).
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
  }

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { fq_zech_neg(&r, &a, mContext); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_zech_add(&r, &a, &b, mContext);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_zech_sub(&r, &a, &b, mContext);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_zech_mul(&r, &a, &b, mContext);
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    ElementType ab;
    fq_zech_mul(&ab, &a, &b, mContext);
    fq_zech_sub(&r, &r, &ab, mContext);
  }
  void invert(ElementType &r, const ElementType &a) const
  {
    if (is_zero(a)) throw exc::division_by_zero_error();
    fq_zech_inv(&r, &a, mContext);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (is_zero(b)) throw exc::division_by_zero_error();
    ElementType binv;
    fq_zech_inv(&binv, &b, mContext);
    fq_zech_mul(&r, &a, &binv, mContext);
  }
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
  // n coefficients drawn by rawRandomULong(p).
  void random(ElementType &r) const;

  // ---- the defining ring
  void fromSmallIntegerCoefficients(ElementType &r, const std::vector<long> &c) const;
  void getSmallIntegerCoefficients(const ElementType &a, std::vector<long> &c) const;
  bool promote(const Ring *S, const ring_elem f, ElementType &r) const;
  void lift_to_original_ring(ring_elem &r, const ElementType &a) const;
  bool lift(const Ring *S, const ElementType &a, ring_elem &r) const;
  // The image of the class of a (variable first_var) to the logarithm.
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  unsigned int computeHashValue(const ElementType &a) const
  {
    return static_cast<unsigned int>(a.value);
  }
  bool coerceToLongInteger(long &, const ElementType &) const { return false; }

 private:
  fq_zech_ctx_struct *mContext;
  fq_nmod_ctx_struct *mNmodContext;
  const PolynomialRing *mOriginalRing;
  const RingElement *mPrimitiveElement;
  unsigned long mCharac;
  long mDimension;
  mutable flint_rand_t mRandomState;
  mutable ElementType mCachedGenerator;
  mutable bool mGeneratorComputed;
};

}  // namespace Xq
