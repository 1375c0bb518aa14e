// Commutative polynomial rings K[x_0..x_{n-1}] over any engine ring K.
//
// PolynomialRing: the fields and inline queries every polynomial-ring kind
//   shares (coefficients, monoid, flags, quotient information, Groebner ring).
// PolyRingFlat: the polynomial operations of the flat (one-level)
//   representation, abstract; quotient rings forward them to their ambient
//   PolyRing.
// PolyRing: the commutative ring itself.  Elements are Nterm lists
//   (rings/ringelem.hpp) in decreasing monomial order.  Weyl algebras and
//   skew-commutative rings derive from it and override mult_by_term (the
//   product term * f, term on the left), which mult goes through for every
//   ring that is not commutative.
//
// Elements are never changed in place except by the operations named
// internal_*, *_to and sort, which consume or rewrite their arguments.
// Coefficient words are shared between lists.
#pragma once

#include <gmp.h>

#include <mutex>
#include <vector>

#include "platform/rings/monoid.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/skew.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

class GBRing;
class QRingInfo;
class PolyRingQuotient;
struct gbvector;
struct engine_RawArrayPair_struct;
typedef engine_RawArrayPair_struct *engine_RawArrayPairOrNull;

class PolynomialRing : public Ring
{
 protected:
  bool mIsGraded;
  bool mIsSkew;
  bool mIsWeyl;
  bool mIsSolvable;
  int mCoefficientType;
  const QRingInfo *mQuotientInfo;
  int mNumQuotients;
  int mNumVars;
  const Ring *K_;
  const Monoid *M_;
  const PolyRing *mNumeratorRing;
  const Ring *mDenominatorRing;
  const PolynomialRing *mAmbientRing;
  GBRing *mGBRing;
  SkewMultiplication mSkew;

  PolynomialRing();

 public:
  ~PolynomialRing() override;

  // ---- ring interface (inline bodies of the polynomial rings) ------------
  bool is_basic_ring() const override { return false; }
  bool is_poly_ring() const override { return true; }
  bool is_graded() const override { return mIsGraded; }
  int coefficient_type() const override { return mCoefficientType; }
  bool is_weyl_algebra() const override { return mIsWeyl; }
  bool is_skew_commutative_ring() const override { return mIsSkew; }
  bool is_solvable_algebra() const override { return mIsSolvable; }
  bool is_commutative_ring() const override { return !mIsWeyl && !mIsSkew && !mIsSolvable; }
  bool is_quotient_ring() const override { return mNumQuotients > 0; }
  bool is_fraction_poly_ring() const override { return getDenominatorRing() != nullptr; }
  const PolynomialRing *cast_to_PolynomialRing() const override { return this; }
  PolynomialRing *cast_to_PolynomialRing() override { return this; }
  unsigned long get_precision() const override { return getCoefficients()->get_precision(); }
  unsigned int computeHashValue(const ring_elem a) const override;
  SumCollector *make_SumCollector() const override;

  // ---- PolynomialRing slots -------------------------------------------------
  // Hands the Groebner ring to the quotient information, which releases the
  // normal-form data built on it.
  virtual void clear();
  virtual const PolyRing *getNumeratorRing() const { return mNumeratorRing; }
  virtual const PolynomialRing *getAmbientRing() const { return mAmbientRing; }
  virtual const Ring *getDenominatorRing() const { return mDenominatorRing; }
  virtual GBRing *get_gb_ring() const { return mGBRing; }
  virtual const Ring *getCoefficients() const { return K_; }
  virtual const Monoid *getMonoid() const { return M_; }
  virtual int n_fraction_vars() const;

  // ---- shared state -----------------------------------------------------------
  int n_vars() const { return mNumVars; }
  const QRingInfo *get_quotient_info() const { return mQuotientInfo; }
  int n_quotients() const { return mNumQuotients; }
  const SkewMultiplication &getSkewInfo() const { return mSkew; }
  // The monoid of degree vectors (that of the degree ring).
  const Monoid *getDegreeMonoid() const { return M_->degree_monoid(); }

  // Set-up of rings built on this one (quotient rings, Weyl algebras, the
  // Groebner-ring factories): the quotient information with its number of
  // quotient elements, the Groebner ring, the flags.
  void set_quotient_info(const QRingInfo *q, int n_quotient_elements)
  {
    mQuotientInfo = q;
    mNumQuotients = n_quotient_elements;
  }
  void set_gb_ring(GBRing *G) { mGBRing = G; }
  void set_graded(bool b) { mIsGraded = b; }
  void set_skew(const SkewMultiplication &s)
  {
    mSkew = s;
    mIsSkew = s.n_skew_vars() > 0;
  }
  void set_weyl(bool b) { mIsWeyl = b; }
  void set_solvable(bool b) { mIsSolvable = b; }
  void set_ambient_ring(const PolynomialRing *A) { mAmbientRing = A; }
  void set_numerator_ring(const PolyRing *N) { mNumeratorRing = N; }
  void set_denominator_ring(const Ring *D) { mDenominatorRing = D; }
};

class PolyRingFlat : public PolynomialRing
{
 protected:
  PolyRingFlat() {}

 public:
  ~PolyRingFlat() override {}

  const PolyRingFlat *cast_to_PolyRingFlat() const override { return this; }
  PolyRingFlat *cast_to_PolyRingFlat() override { return this; }

  // (c m) f: the term with coefficient c in K and encoded monomial m, times
  // f, the term on the left.
  virtual ring_elem mult_by_term(const ring_elem f, const ring_elem c,
                                 const_monomial m) const = 0;
  // f = a f (a in K).
  virtual void mult_coeff_to(ring_elem a, ring_elem &f) const = 0;
  // f = f / a (a in K).
  virtual void divide_coeff_to(ring_elem &f, ring_elem a) const = 0;
  // The term a m (a in K, m encoded); zero when a is zero.
  virtual ring_elem make_flat_term(const ring_elem a, const_monomial m) const = 0;
  // The term a x^e; a lies in coeffR, which is K or a ring K is built on;
  // e has one entry per variable of this ring not carried by coeffR.
  virtual ring_elem make_logical_term(const Ring *coeffR, const ring_elem a,
                                      const_exponents e) const = 0;
  virtual int n_flat_terms(const ring_elem f) const = 0;
  virtual int n_logical_terms(int nvars0, const ring_elem f) const = 0;
  // Monomials and coefficients of f, one per term, as engine arrays; null
  // after ERROR when coeffR is not the coefficient ring.
  virtual engine_RawArrayPairOrNull list_form(const Ring *coeffR, const ring_elem f) const = 0;
  // The parts of f of equal weight under wts, lowest weight first; a new
  // array of result_len polynomials.
  virtual ring_elem *get_parts(Xq_arrayint_const wts, const ring_elem f,
                               long &result_len) const = 0;
  // The terms of f whose weight lies in the given bounds.
  virtual ring_elem get_part(Xq_arrayint_const wts, const ring_elem f, bool lobound_given,
                             bool hibound_given, long lobound, long hibound) const = 0;
  virtual ring_elem lead_flat_coeff(const ring_elem f) const = 0;
  virtual ring_elem lead_logical_coeff(const Ring *coeffR, const ring_elem f) const = 0;
  // The coefficient (in coeffR) of the monomial vp (varpower) in f.
  virtual ring_elem get_coeff(const Ring *coeffR, const ring_elem f, const int *vp) const = 0;
  // The terms at positions lo..hi (0 the lead term; negative positions
  // count from the end, -1 the last).
  virtual ring_elem get_terms(int nvars0, const ring_elem f, int lo, int hi) const = 0;
  // The encoded lead monomial; null for zero.
  virtual const_monomial lead_flat_monomial(const ring_elem f) const = 0;
  virtual void lead_logical_exponents(int nvars0, const ring_elem f,
                                      exponents_t result) const = 0;
  // The element of K by which f is multiplied to make its lead coefficient
  // the preferred associate.
  virtual ring_elem preferred_associate_divisor(ring_elem f) const = 0;
  virtual ring_elem numerator(ring_elem f) const { return f; }

  // Vectors: the lead term of v (for nparts >= 0 every term whose monomial
  // agrees with the lead in the first n_slots(nparts) words), the component
  // of the lead term (-1 for zero), and the lead coefficient of the lead
  // component.
  virtual int vec_locate_lead_term(const FreeModule *F, vec v) const = 0;
  virtual vec vec_top_coefficient(const vec v, int &var, int &exp) const = 0;

  // Conversions to and from the Groebner vector form.
  virtual gbvector *translate_gbvector_from_ringelem(ring_elem coeff) const = 0;
  virtual gbvector *translate_gbvector_from_vec(const FreeModule *F, const vec v,
                                                ring_elem &result_denominator) const = 0;
  virtual vec translate_gbvector_to_vec(const FreeModule *F, const gbvector *v) const = 0;
  virtual vec translate_gbvector_to_vec_denom(const FreeModule *F, const gbvector *v,
                                              const ring_elem denom) const = 0;

  // The ring as a quotient ring (rings/polyquotient.hpp); null otherwise.
  virtual const PolyRingQuotient *cast_to_PolyRingQuotient() const { return nullptr; }
  virtual PolyRingQuotient *cast_to_PolyRingQuotient() { return nullptr; }
};

class PolyRing : public PolyRingFlat
{
 public:
  // The ring K[M]; its degree ring and heft come from M.
  static PolyRing *create(const Ring *K, const Monoid *M);
  // The ring without variables over ZZ (made once; also makes globalZZ).
  static const PolyRing *get_trivial_poly_ring();
  // The Laurent polynomial ring over ZZ in n degree variables T_0..T_{n-1},
  // the degree ring of rings with degree vectors of length n (one per n).
  static const PolyRing *get_degree_ring(int n);
  using Ring::get_degree_ring;

  ~PolyRing() override;

  const PolyRing *cast_to_PolyRing() const override { return this; }
  PolyRing *cast_to_PolyRing() override { return this; }

  // ---- terms --------------------------------------------------------------------
  Nterm *new_term() const;
  Nterm *copy_term(const Nterm *t) const;
  // Byte size of one term.
  size_t term_size() const { return mTermSize; }

  // ---- in-place list operations ----------------------------------------------
  // f += g; g is consumed (null afterwards).  Linear in the lengths.
  void internal_add_to(ring_elem &f, ring_elem &g) const;
  // The same on lists; returns the length of the sum.
  long add_lists_to(Nterm *&f, Nterm *&g) const;
  void internal_subtract_to(ring_elem &f, ring_elem &g) const;
  void internal_negate_to(ring_elem &f) const;
  // Sorts a list of terms into decreasing order, adding equal monomials.
  void sort(Nterm *&f) const;
  // The sum c[0] + c[1] x_v + ... + c[k] x_v^k.
  ring_elem fromSmallIntegerCoefficients(const std::vector<long> &c, int v) const;

  // ---- ring interface ----------------------------------------------------------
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
  void lower_associate_divisor(ring_elem &f, ring_elem g) const override;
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
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  ring_elem invert(const ring_elem f) const override;
  // Exact division; ERROR when g does not divide f.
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

  // ---- PolyRingFlat ----------------------------------------------------------------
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

  // ---- polynomial services --------------------------------------------------------
  // c f for c in K (a new list).
  ring_elem mult_by_coeff(const ring_elem f, const ring_elem c) const;
  // Lead term of f as a new one-term polynomial (zero for zero).
  ring_elem lead_term(const ring_elem f) const;
  // f with its lead term removed (a copy of the rest).
  ring_elem rest(const ring_elem f) const;
  // f / m for an encoded monomial m dividing every term.
  ring_elem divide_by_monomial(const ring_elem f, const_monomial m) const;
  // The term c x^e (e: an exponent vector of n_vars() entries).
  ring_elem make_term_from_exponents(const ring_elem c, const_exponents e) const;
  // True when f is zero or a single term with monomial 1.
  bool is_constant(const ring_elem f) const;

  // Over a prime field of at most 2^20 elements: the ring word of every
  // residue, and (when every word lies below p) the residue of every word;
  // built on first use, null for other rings.
  struct ResidueTables;
  const ResidueTables *residue_tables() const;

 protected:
  PolyRing();
  // Fills the fields of a ring over K with monoid M (used by the subclasses'
  // factories before their own set-up).
  void initialize_poly_ring(const Ring *K, const Monoid *M);

  // Generic product through mult_by_term (noncommutative rings).
  ring_elem mult_by_terms(const Nterm *f, const Nterm *g) const;
  // Heap product of two nonzero lists (commutative rings).
  Nterm *heap_mult(const Nterm *f, const Nterm *g) const;
  Nterm *heap_mult_generic(const Nterm *f, const Nterm *g) const;
  Nterm *heap_mult_zzp(const Nterm *f, const Nterm *g) const;
  Nterm *heap_mult_qq(const Nterm *f, const Nterm *g) const;
  // f * g (or, with divide, the exact quotient f / g) through FLINT's
  // multivariate polynomials; false when the coefficients, the order or the
  // exponents do not allow it, or the quotient is not exact.
  bool flint_product(const Nterm *f, const Nterm *g, Nterm *&result, bool divide = false) const;
  // Over a prime field, f * g (or the exact quotient f / g) slice by slice
  // of the first varying slot (polyring-arith-sparse.cpp); false when the
  // operands are short, the keys or sums do not fit, the divisor has no
  // single-term slice at either end, or the quotient is not exact.
  bool sparse_product_zzp(const Nterm *f, const Nterm *g, Nterm *&result) const;
  // The same product over QQ and ZZ, whose operands' coefficients (over QQ
  // the numerators over a common denominator) are words.
  bool sparse_product_zz(const Nterm *f, const Nterm *g, Nterm *&result) const;
  bool sparse_quotient_zzp(const Nterm *f, const Nterm *g, Nterm *&q) const;
  // Division of f by g: the quotient into q, the remainder returned.
  Nterm *division_algorithm(const Nterm *f, const Nterm *g, Nterm *&q) const;

  int mNumSlots;
  size_t mTermSize;
  int mFastCoefficients;  // 0 generic, 1 a prime field by residues, 2 QQ, 3 ZZ
  long mPrime;
  mutable std::once_flag mResidueOnce;
  mutable const ResidueTables *mResidueTables = nullptr;
};

// The engine's integers; made by PolyRing::get_trivial_poly_ring (see
// platform/rings/ZZ.hpp).
