// Weyl algebras: polynomial rings in which the variables come partly in
// pairs (x_i, d_i) with d_i x_i = x_i d_i + 1, or x_i d_i + h^2 in the
// homogenized form with the homogenizing variable h; all other pairs of
// variables commute.
//
// Elements are the Nterm lists of the underlying PolyRing in the normal form
// x^a d^b (all x's to the left); sums, comparison and text are the
// polynomial ring's.  The product of a term with a polynomial follows the
// Leibniz rule:
//   (c x^A d^B)(e x^G d^D) = sum over 0 <= k <= B, k <= G of
//       c e C(B, k) G!/(G-k)! x^(A+G-k) d^(B+D-k)   (times h^(2|k|)).
// The same product is offered on Groebner vectors, for the Weyl GBRings.
//
// Binomial coefficients beyond the shared table are computed as integers
// and then mapped into the coefficient ring, so that no coefficient is ever
// divided by a multiple of the characteristic.
#pragma once

#include "groebner-computations/gbring.hpp"
#include "platform/rings/polyring.hpp"

class gbvectorHeap;

class WeylAlgebra : public PolyRing
{
 public:
  // The Weyl algebra over K with monoid M; pair i is (commutatives[i],
  // derivatives[i]); homog_var < 0 for none.  Null after ERROR when the
  // data do not fit.
  static WeylAlgebra *create(const Ring *K, const Monoid *M, Xq_arrayint_const derivatives,
                             Xq_arrayint_const commutatives, int homog_var);

  ~WeylAlgebra() override;

  bool is_commutative_ring() const override { return false; }
  bool is_weyl_algebra() const override { return true; }
  const WeylAlgebra *cast_to_WeylAlgebra() const override { return this; }

  void text_out(buffer &o) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  // (c m) f, the term on the left.
  ring_elem mult_by_term(const ring_elem f, const ring_elem c,
                         const_monomial m) const override;

  // Adds (c m) v into H, each term at component comp plus that of its term
  // of v; returns H's value.
  gbvector *gbvector_mult_by_term(gbvectorHeap &H, const gbvector *v, const ring_elem c,
                                  const_monomial m, int comp) const;

  // ---- pairs -------------------------------------------------------------------
  int n_pairs() const { return mNumPairs; }
  int derivative_var(int i) const { return mDerivative[i]; }
  int commutative_var(int i) const { return mCommutative[i]; }
  int homogenizing_var() const { return mHomogVar; }
  bool is_homogenized() const { return mHomogenized; }

  // Exponent vectors of n_pairs() entries.
  bool divides(const int *a, const int *b) const;
  // The next k with 0 <= k <= top (first pair fastest); false after top.
  bool increment(int *k, const int *top) const;
  void extractDerivativePart(const int *e, int *out) const;
  void extractCommutativePart(const int *e, int *out) const;

  // ---- coefficients in K -----------------------------------------------------
  // C(n, k), 0 <= k <= n.
  ring_elem binomial(int n, int k) const;
  // c times the product of C(top_i, bottom_i) over the pairs.
  ring_elem multinomial(ring_elem c, const int *top, const int *bottom) const;
  // The product over the variables with 0 <= b_i < a_i of C(a_i, b_i)
  // (exponent vectors of n_vars() entries).
  ring_elem multinomial(const int *a, const int *b) const;
  // c times the product over the pairs of e_i (e_i - 1) ... (e_i - k_i + 1).
  ring_elem diff_coefficients(const ring_elem c, const int *k, const int *e) const;

 private:
  WeylAlgebra() {}
  bool initialize_weyl(Xq_arrayint_const derivatives, Xq_arrayint_const commutatives,
                       int homog_var);
  static void initialize1();

  // The polynomial c_k x^(e + a - s) over the terms of f (see mult_by_term);
  // fexps holds the exponent vectors of f's terms, one after the other.
  Nterm *weyl_diff(const ring_elem c, const int *expA, const int *k, const Nterm *f,
                   const int *fexps) const;
  gbvector *gbvector_weyl_diff(const GBRing *GR, const FreeModule *F, const ring_elem c,
                               int comp, const int *expA, const int *k,
                               const gbvector *v) const;
  // s: k_i at both variables of pair i, -2|k| at h.
  void shift_vector(const int *k, int *s) const;

  int mNumPairs = 0;
  int *mDerivative = nullptr;   // pointer-free collected
  int *mCommutative = nullptr;  // pointer-free collected
  int mHomogVar = -1;
  bool mHomogenized = false;
};
