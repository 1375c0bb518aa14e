// Skew-commutative polynomial rings: the chosen skew variables anticommute
// (x y = -y x, x^2 = 0); every other variable commutes with everything.
// Elements are the Nterm lists of the underlying PolyRing with sorted
// monomials (skew variables read in increasing index order); the product of
// a term with a polynomial carries the sign of SkewMultiplication.
#pragma once

#include "platform/rings/polyring.hpp"

class SkewPolynomialRing : public PolyRing
{
 public:
  // K[M] with the skew variables skewvars (indices into M's variables; not
  // checked here).
  static SkewPolynomialRing *create(const Ring *K, const Monoid *M, Xq_arrayint_const skewvars);

  ~SkewPolynomialRing() override;

  bool is_commutative_ring() const override { return false; }
  bool is_skew_commutative_ring() const override { return true; }
  const SkewPolynomialRing *cast_to_SkewPolynomialRing() const override { return this; }
  SkewPolynomialRing *cast_to_SkewPolynomialRing() override { return this; }

  void text_out(buffer &o) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  // Each term times the sign (-1)^(l(l-1)/2) of its skew degree l: the
  // order of the skew factors reversed.
  ring_elem antipode(ring_elem f) const override;
  // (c m) f, the term on the left.
  ring_elem mult_by_term(const ring_elem f, const ring_elem c,
                         const_monomial m) const override;

  // gcds are not taken in this ring.
  bool has_gcd() const { return false; }

  // Sets the skew-commutative flag and the sign rule of skewvars (the
  // Groebner ring is left as it is).
  bool initialize_skew(Xq_arrayint_const skewvars);

 private:
  SkewPolynomialRing() {}
};
