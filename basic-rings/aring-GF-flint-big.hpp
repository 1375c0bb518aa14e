// GF(p^n) through FLINT's fq_nmod: ring identifier 9, fields of any size.
//
// Built from a quotient ring S = ZZ/p[a]/(f) and a primitive element of S;
// an element is a polynomial in a of degree below n (FLINT's fq_nmod, the
// class of a being FLINT's generator).  The ring_elem word points to a
// collected copy of the 48-byte polynomial record whose coefficient array
// lies in atomic collected memory; that copy is never changed.
//
// Construction refuses (exc::engine_error) a characteristic that is not
// prime and a defining polynomial that is not irreducible, where FLINT's
// inversions would end the process.
#pragma once

#include <flint/flint.h>
#include <flint/fq_nmod.h>
#include <flint/nmod_poly.h>

#include <vector>

#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class PolynomialRing;
class Ring;
class RingElement;
class RingMap;
class Ring;

namespace Xq {

class ARingGFFlintBig : public SimpleARing<ARingGFFlintBig>
{
 public:
  static constexpr RingID ringID = ring_GFFlintBig;
  static constexpr bool isField = true;
  using ElementType = fq_nmod_struct;
  using elem = ElementType;

  ARingGFFlintBig(const PolynomialRing *S, const ring_elem g);
  ~ARingGFFlintBig();
  ARingGFFlintBig(const ARingGFFlintBig &) = delete;
  ARingGFFlintBig &operator=(const ARingGFFlintBig &) = delete;

  unsigned long characteristic() const { return mCharac; }
  long dimension() const { return mDimension; }
  const PolynomialRing *originalRing() const { return mOriginalRing; }
  const fq_nmod_ctx_struct *flintContext() const { return mContext; }
  // The class of a (FLINT's generator), computed on first use.
  void getGenerator(ElementType &r) const;

  void text_out(buffer &o) const;

  // ---- element variables
  void init(ElementType &a) const { fq_nmod_init2(&a, mContext); }
  void clear(ElementType &a) const { fq_nmod_clear(&a, mContext); }
  static void clear_element(ElementType &a) { nmod_poly_clear(&a); }
  void set_zero(ElementType &a) const { fq_nmod_zero(&a, mContext); }
  void copy(ElementType &r, const ElementType &a) const { fq_nmod_set(&r, &a, mContext); }
  void swap(ElementType &a, ElementType &b) const { fq_nmod_swap(&a, &b, mContext); }

  // ---- conversions
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const
  {
    fq_nmod_set(&result, result_view(a), mContext);
  }
  // The collected record itself, read-only.
  ElementType view_ring_elem(const ring_elem &a) const { return *result_view(a); }

  void set_from_long(ElementType &r, long n) const;
  void set_from_mpz(ElementType &r, mpz_srcptr n) const;
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const;
  // The class of a, for every v.
  void set_var(ElementType &r, int) const;

  // ---- predicates
  bool is_zero(const ElementType &a) const { return fq_nmod_is_zero(&a, mContext) != 0; }
  bool is_unit(const ElementType &a) const { return !is_zero(a); }
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return fq_nmod_equal(&a, &b, mContext) != 0;
  }
  // More coefficients is larger; then the coefficients from the top down.
  int compare_elems(const ElementType &a, const ElementType &b) const;

  // ---- arithmetic
  void negate(ElementType &r, const ElementType &a) const { fq_nmod_neg(&r, &a, mContext); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_nmod_add(&r, &a, &b, mContext);
  }
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_nmod_sub(&r, &a, &b, mContext);
  }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    fq_nmod_mul(&r, &a, &b, mContext);
  }
  // r = r - a*b
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const;
  void invert(ElementType &r, const ElementType &a) const
  {
    if (is_zero(a)) throw exc::division_by_zero_error();
    fq_nmod_inv(&r, &a, mContext);
  }
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const
  {
    if (is_zero(b)) throw exc::division_by_zero_error();
    fq_nmod_div(&r, &a, &b, mContext);
  }
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
  void random(ElementType &r) const { fq_nmod_randtest(&r, mRandomState, mContext); }

  // ---- the defining ring
  // c[i] the coefficient of a^i, any sign; r must be zero on entry.
  void fromSmallIntegerCoefficients(ElementType &r, const std::vector<long> &c) const;
  // The coefficients of a, each in 0..p-1.
  void getSmallIntegerCoefficients(const ElementType &a, std::vector<long> &c) const;
  bool promote(const Ring *S, const ring_elem f, ElementType &r) const;
  void lift_to_original_ring(ring_elem &r, const ElementType &a) const;
  bool lift(const Ring *S, const ElementType &a, ring_elem &r) const;
  // Horner's rule at the image of variable first_var.
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;

  // ---- text and engine-ring helpers
  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const;
  // The coefficients read as digits in base p, in wrapping 32-bit arithmetic.
  unsigned int computeHashValue(const ElementType &a) const;
  bool coerceToLongInteger(long &, const ElementType &) const { return false; }

 private:
  const fq_nmod_struct *result_view(const ring_elem &a) const
  {
    return a.get_ptr<const fq_nmod_struct>();
  }

  fq_nmod_ctx_struct *mContext;
  const PolynomialRing *mOriginalRing;
  const RingElement *mPrimitiveElement;
  unsigned long mCharac;
  long mDimension;
  mutable flint_rand_t mRandomState;
  mutable fq_nmod_struct mCachedGenerator;
  mutable bool mGeneratorComputed;
  std::vector<unsigned int> mPowersOfP;  // p^i modulo 2^32
};

// The FLINT modulus polynomial of S = ZZ/p[a]/(f), made monic; throws
// exc::engine_error unless p is prime, deg f >= 1 and f is irreducible.
// The caller clears the polynomial.
void flint_defining_polynomial(const PolynomialRing *S, nmod_poly_t result);

}  // namespace Xq
