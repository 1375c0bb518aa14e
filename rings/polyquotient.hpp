// Quotient rings R/I of a polynomial ring R (the ambient ring).
//
// An element is an element of R in normal form modulo I (the ring's
// QRingInfo, rings/qring.hpp).  Every operation is R's, followed by the
// normal form where the result can leave it: products, constants, terms
// and homogenisations always; sums, differences, negatives and random
// elements only when the normal-sum flag is set (over a field the normal
// form is linear, so sums of normal forms are normal; over ZZ they are not).
//
// Division with remainder, inverses outside the one-variable case and
// syzygies go through a Groebner basis computation of an ideal of this ring
// (make_gb).  In one variable over a field with one quotient element h, the
// inverse of f comes from the extended gcd of f and h.  An inverse or a
// quotient that does not exist is zero, and the divisor is recorded with
// set_non_unit.
//
// Quotient rings are made by the factory of platform/rings/quotient-ring.hpp.
#pragma once

#include "platform/rings/polyring.hpp"

class GBComputation;

class PolyRingQuotient : public PolyRingFlat
{
  bool mNormalSums;

  friend class QuotientRingFactory;
  PolyRingQuotient() : mNormalSums(false) {}

  const PolyRing *ambient() const { return mNumeratorRing; }
  ring_elem nf(ring_elem f) const;
  // The 1 x 1 matrix (f) over this ring.
  const Matrix *one_by_one(const ring_elem f) const;
  // ERROR and true for real and complex coefficients.
  bool division_refused() const;

 public:
  ~PolyRingQuotient() override {}

  const PolyRingQuotient *cast_to_PolyRingQuotient() const override { return this; }
  PolyRingQuotient *cast_to_PolyRingQuotient() override { return this; }

  bool normal_sums() const { return mNormalSums; }
  // Replaces f (an element of the ambient ring that the caller owns) by its
  // normal form.
  void normal_form(ring_elem &f) const;

  // A complete Groebner basis computation of the ideal (g) of this ring.
  GBComputation *make_gb(const ring_elem g) const;
  // An x with x b = a, or zero (b recorded as a non-unit) when none is found.
  ring_elem ann(const ring_elem a, const ring_elem b) const;

  // ---- ring interface ---------------------------------------------------------------
  void text_out(buffer &o) const override;
  std::pair<bool, long> coerceToLongInteger(ring_elem a) const override;
  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
  bool from_BigReal(mpfr_srcptr a, ring_elem &result) const override;
  bool from_Interval(mpfi_srcptr a, ring_elem &result) const override;
  bool from_BigComplex(gmp_CC z, ring_elem &result) const override;
  bool from_ComplexInterval(gmp_CCi z, ring_elem &result) const override;
  bool from_double(double a, ring_elem &result) const override;
  bool from_complex_double(double re, double im, ring_elem &result) const override;
  ring_elem var(int v) const override;
  ring_elem preferred_associate(ring_elem f) const override;
  bool promote(const Ring *S, const ring_elem f, ring_elem &result) const override;
  bool lift(const Ring *S, const ring_elem f, ring_elem &result) const override;

  bool is_unit(const ring_elem f) const override;
  bool is_zero(const ring_elem f) const override;
  bool is_equal(const ring_elem f, const ring_elem g) const override;
  using Ring::is_equal;
  int compare_elems(const ring_elem f, const ring_elem g) const override;
  ring_elem copy(const ring_elem f) const override;
  void remove(ring_elem &f) const override;
  ring_elem negate(const ring_elem f) const override;
  ring_elem add(const ring_elem f, const ring_elem g) const override;
  ring_elem subtract(const ring_elem f, const ring_elem g) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  ring_elem remainder(const ring_elem f, const ring_elem g) const override;
  ring_elem quotient(const ring_elem f, const ring_elem g) const override;
  ring_elem remainderAndQuotient(const ring_elem f, const ring_elem g,
                                 ring_elem &quot) const override;
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  ring_elem random() const override;
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;

  int index_of_var(const ring_elem a) const override;
  Xq_arrayint support(const ring_elem a) const override;
  void monomial_divisor(const ring_elem a, int *exp) const override;
  ring_elem diff(ring_elem a, ring_elem b, int use_coeff) const override;
  bool in_subring(int nslots, const ring_elem a) const override;
  void degree_of_var(int n, const ring_elem a, int &lo, int &hi) const override;
  ring_elem divide_by_var(int n, int d, const ring_elem a) const override;
  ring_elem divide_by_expvector(const int *exp, const ring_elem a) const override;
  ring_elem homogenize(const ring_elem f, int v, int deg,
                       const std::vector<int> &wts) const override;
  ring_elem homogenize(const ring_elem f, int v, const std::vector<int> &wts) const override;
  bool is_homogeneous(const ring_elem f) const override;
  bool multi_degree(const ring_elem f, int *d) const override;
  void degree_weights(const ring_elem f, const std::vector<int> &wts, int &lo,
                      int &hi) const override;

  ring_elem zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const override;
  void increase_maxnorm(mpfr_ptr norm, const ring_elem f) const override;
  vec vec_lead_term(int nparts, const FreeModule *F, vec v) const override;
  void lower_content(ring_elem &c, ring_elem g) const override;
  ring_elem content(ring_elem f) const override;
  ring_elem content(ring_elem f, ring_elem g) const override;
  ring_elem divide_by_given_content(ring_elem f, ring_elem c) const override;

  // ---- PolyRingFlat -----------------------------------------------------------------
  ring_elem mult_by_term(const ring_elem f, const ring_elem c,
                         const_monomial m) const override;
  void mult_coeff_to(ring_elem a, ring_elem &f) const override;
  void divide_coeff_to(ring_elem &f, ring_elem a) const override;
  ring_elem make_flat_term(const ring_elem a, const_monomial m) const override;
  ring_elem make_logical_term(const Ring *coeffR, const ring_elem a,
                              const_exponents e) const override;
  int n_flat_terms(const ring_elem f) const override;
  int n_logical_terms(int nvars0, const ring_elem f) const override;
  engine_RawArrayPairOrNull list_form(const Ring *coeffR, const ring_elem f) const override;
  ring_elem *get_parts(Xq_arrayint_const wts, const ring_elem f,
                       long &result_len) const override;
  ring_elem get_part(Xq_arrayint_const wts, const ring_elem f, bool lobound_given,
                     bool hibound_given, long lobound, long hibound) const override;
  ring_elem lead_flat_coeff(const ring_elem f) const override;
  ring_elem lead_logical_coeff(const Ring *coeffR, const ring_elem f) const override;
  ring_elem get_coeff(const Ring *coeffR, const ring_elem f, const int *vp) const override;
  ring_elem get_terms(int nvars0, const ring_elem f, int lo, int hi) const override;
  const_monomial lead_flat_monomial(const ring_elem f) const override;
  void lead_logical_exponents(int nvars0, const ring_elem f,
                              exponents_t result) const override;
  ring_elem preferred_associate_divisor(ring_elem f) const override;
  int vec_locate_lead_term(const FreeModule *F, vec v) const override;
  vec vec_top_coefficient(const vec v, int &var, int &exp) const override;
  gbvector *translate_gbvector_from_ringelem(ring_elem coeff) const override;
  gbvector *translate_gbvector_from_vec(const FreeModule *F, const vec v,
                                        ring_elem &result_denominator) const override;
  vec translate_gbvector_to_vec(const FreeModule *F, const gbvector *v) const override;
  vec translate_gbvector_to_vec_denom(const FreeModule *F, const gbvector *v,
                                      const ring_elem denom) const override;
};
