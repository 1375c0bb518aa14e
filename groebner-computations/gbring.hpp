// GBRing: the arithmetic of Groebner-basis, resolution and normal-form
// computations, on gbvector lists (groebner-computations/gbvector.hpp).
//
// Every polynomial ring owns one GBRing, made when the ring is built
// (PolynomialRing::get_gb_ring).  Ring elements are vectors in component 0,
// module vectors use components 1..rank; when the free module has a Schreyer
// order the stored monomials already hold the base monomial of their
// component.  A vector is strictly decreasing in gbvector_compare, with no
// zero coefficient; the zero vector is null.
//
// Over globalQQ the GBRing computes with integer coefficients (its
// coefficient ring is globalZZ and is_ZZ() is true): translations into the
// Groebner form clear denominators and the reductions scale instead of
// dividing.
//
// Operations named *_to change their first operand in place and consume the
// second; the others leave their operands alone and build new terms (copies
// share coefficient words).  The kinds of ring differ only in the product
// by a term, mult_by_term1:
//   GBRingPoly      commutative: coefficient product, monomial words added
//   GBRingSkew      skew-commuting variables: signs, squares vanish
//   GBRingWeyl(ZZ)  Weyl algebras: Leibniz rule, through the hook below
//   GBRingSolvable  stand-in: every product is zero
//
// A GBRing and its vectors are used by one thread at a time.
#pragma once

#include <gmp.h>

#include <cstddef>

#include "groebner-computations/gbvector.hpp"
#include "imonorder.hpp"
#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/ring.hpp"
#include "platform/rings/skew.hpp"
#include "platform/text/stash.hpp"

class CoefficientRingZZp;
class FreeModule;
class SchreyerOrder;
class WeylAlgebra;
class SolvableAlgebra;
class gbvectorHeap;
class buffer;

class GBRing : public our_new_delete
{
 protected:
  const Monoid *M;
  const Ring *K;                     // globalZZ in place of globalQQ
  bool _coeffs_ZZ;                   // K is globalZZ
  const CoefficientRingZZp *zzp;     // the prime-field table of a Z_mod, else null
  size_t gbvector_size;              // 20 + 4 * monomial words
  stash *mem;                        // the "gbvector" term stash
  int _nvars;
  bool _is_skew;
  SkewMultiplication _skew;
  monomial *_skew_monoms;            // one per skew variable, or null
  bool _is_weyl;
  const WeylAlgebra *weyl;
  bool _is_solvable;
  const SolvableAlgebra *solvable;
  ring_elem _one;
  size_t exp_size;                   // bytes of an exponent vector: 4 (nvars + 2)
  size_t monom_size;                 // bytes of a monomial
  const MonomialOrder_rec *mOrder;   // M's compiled order (inline comparisons)
  int mNumSlots;

  GBRing(const Ring *K, const Monoid *M);

  // Terms of f times c, in order; c must be nonzero.
  gbvector *mult_by_coeff_terms(const gbvector *f, ring_elem c) const;

 public:
  // A word of globalZZ with the value n, made in one pointer-free block.
  static ring_elem zz_coefficient(mpz_srcptr n);

  // ---- factories (called when a polynomial ring is built) -----------------
  static GBRing *create_PolynomialRing(const Ring *K, const Monoid *M);
  static GBRing *create_SkewPolynomialRing(const Ring *K, const Monoid *M,
                                           const SkewMultiplication &skew);
  static GBRing *create_WeylAlgebra(const Ring *K, const Monoid *M, const WeylAlgebra *W);
  static GBRing *create_SolvableAlgebra(const Ring *K, const Monoid *M,
                                        const SolvableAlgebra *S);

  // c m f (term on the left): new terms in f's order, the component of
  // each product term comp + that of its term of f.  No Schreyer step.
  virtual gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                                  const_monomial m, int comp) const = 0;
  virtual ~GBRing();

  // ---- what computations read ------------------------------------------------
  const Monoid *get_flattened_monoid() const { return M; }
  const Ring *get_flattened_coefficients() const { return K; }
  const Monoid *get_monoid() const { return M; }
  const Ring *get_coefficients() const { return K; }
  bool is_ZZ() const { return _coeffs_ZZ; }
  const CoefficientRingZZp *get_ZZp() const { return zzp; }
  int n_vars() const { return _nvars; }
  ring_elem one() const { return _one; }
  bool is_skew_commutative() const { return _is_skew; }
  int n_skew_commutative_vars() const { return _skew.n_skew_vars(); }
  int skew_variable(int i) const { return _skew.skew_variable(i); }
  const_monomial skew_monomial(int i) const { return _skew_monoms[i]; }
  const SkewMultiplication &get_skew() const { return _skew; }
  bool is_weyl_algebra() const { return _is_weyl; }
  const WeylAlgebra *get_weyl_algebra() const { return weyl; }
  bool is_solvable_algebra() const { return _is_solvable; }
  const SolvableAlgebra *get_solvable_algebra() const { return solvable; }
  size_t term_size() const { return gbvector_size; }
  size_t exponent_vector_size() const { return exp_size; }
  size_t monomial_size() const { return monom_size; }

  // Exponent vectors of n_vars() (+2 spare) ints, pointer-free collected.
  exponents_t exponents_make() const;
  void exponents_delete(exponents_t e) const;

  // Stash statistics, through emit.
  void memstats() const;

  // ---- terms ------------------------------------------------------------------
  gbvector *new_raw_term() const;  // zeroed
  // c e_comp (monomial 1), c m e_comp, c x^e e_comp; with comp > 0 and a
  // Schreyer order on F the base monomial of comp is multiplied in.  Null
  // for c zero.
  gbvector *gbvector_term(const FreeModule *F, ring_elem c, int comp) const;
  gbvector *gbvector_term(const FreeModule *F, ring_elem c, const_monomial m, int comp) const;
  gbvector *gbvector_term_exponents(const FreeModule *F, ring_elem c, const_exponents e,
                                    int comp) const;
  // Exactly c, m, comp (nothing multiplied in).
  gbvector *gbvector_raw_term(ring_elem c, const_monomial m, int comp) const;
  gbvector *gbvector_copy_term(const gbvector *t) const;  // next null
  void gbvector_remove_term(gbvector *t) const;
  void gbvector_remove(gbvector *v) const;
  // Gives the terms of v back to the collector at once, for a vector that
  // nothing else refers to (its coefficients are left alone: they may be
  // shared).  gbvector_remove leaves the terms to the next collection.
  void gbvector_free(gbvector *v) const;

  // ---- vectors ------------------------------------------------------------------
  gbvector *gbvector_copy(const gbvector *v) const;
  int gbvector_n_terms(const gbvector *v) const;
  bool gbvector_is_zero(const gbvector *v) const { return v == nullptr; }
  bool gbvector_is_equal(const gbvector *a, const gbvector *b) const;
  // -1, 0, 1 on the terms s and t (monomial and component); 1 when s comes
  // first.  F's Schreyer order decides when it has one; F may be null.
  int gbvector_compare(const FreeModule *F, const gbvector *s, const gbvector *t) const;

  // f := f + g, relinking the terms of both (no allocation); g becomes null.
  void gbvector_add_to(const FreeModule *F, gbvector *&f, gbvector *&g) const;
  // The same through the prime-field table (the ring must be over a Z_mod).
  void gbvector_add_to_zzp(const FreeModule *F, gbvector *&f, gbvector *&g) const;
  // The same, answering the number of terms of the sum given those of f and g.
  long gbvector_add_to_counting(const FreeModule *F, gbvector *&f, gbvector *&g, long nf,
                                long ng) const;
  // Sorts a list in place, adding equal terms and dropping zero sums.
  void gbvector_sort(const FreeModule *F, gbvector *&f) const;

  // c v as a new list, and in place; a zero c gives the zero vector.
  gbvector *gbvector_mult_by_coeff(const gbvector *v, ring_elem c) const;
  void gbvector_mult_by_coeff_to(gbvector *&v, ring_elem c) const;
  void gbvector_negate_to(gbvector *v) const;

  // "0" for zero; at most n terms (all when n < 0), then "+..." when terms
  // are left; a component c >= 1 as "<c>".
  void gbvector_text_out(buffer &o, const FreeModule *F, const gbvector *v, int n = -1) const;

  // ---- lead terms ------------------------------------------------------------
  // n < 0: a copy of the lead term; n >= 0: copies of the leading terms
  // that agree with the lead term in the first n_slots(n) monomial words.
  gbvector *gbvector_lead_term(int n, const FreeModule *F, const gbvector *v) const;
  // Copies of the terms of v that the weights w cannot tell from lead.
  gbvector *gbvector_parallel_lead_terms(Xq_arrayint_const w, const FreeModule *F,
                                         const gbvector *lead, const gbvector *v) const;
  // The lead monomial (exponents) of a nonzero v, Schreyer base divided out.
  void gbvector_get_lead_monomial(const FreeModule *F, const gbvector *v, monomial m) const;
  void gbvector_get_lead_exponents(const FreeModule *F, const gbvector *v,
                                   exponents_t e) const;
  // d (a degree-monoid monomial) = the multidegree of v's lead term: its
  // monomial's (base divided out) times that of its component of F.
  void gbvector_multidegree(const FreeModule *F, const gbvector *v, monomial d) const;

  // ---- products by a term -----------------------------------------------------
  // c m f in component shift comp, with the Schreyer base monomial of comp
  // multiplied in when comp > 0 and F has a Schreyer order.
  gbvector *mult_by_term(const FreeModule *F, const gbvector *f, ring_elem c, const_monomial m,
                         int comp) const;
  // result = c m f, result_syz = c m fsyz (no Schreyer step).
  void gbvector_mult_by_term(const FreeModule *F, const FreeModule *Fsyz, ring_elem c,
                             const_monomial m, const gbvector *f, const gbvector *fsyz,
                             gbvector *&result, gbvector *&result_syz) const;

  // r = a - b; a1, b1 with a + a1 = b + b1 = lcm(a, b).
  void divide_exponents(const_exponents a, const_exponents b, exponents_t r) const;
  void exponent_syzygy(const_exponents a, const_exponents b, exponents_t a1,
                       exponents_t b1) const;

  // ---- reductions (gbring-reduce.cpp) ------------------------------------------
  // u lc(f) + v lc(g) = 0; v carries the skew sign of the reduction.
  void find_reduction_coeffs(const FreeModule *F, const gbvector *f, const gbvector *g,
                             ring_elem &u, ring_elem &v) const;
  // v = -(lc(f) div lc(g)); false (v zero) when the quotient is zero, else
  // true exactly when the division leaves no remainder.
  bool find_reduction_coeffs_ZZ(const FreeModule *F, const gbvector *f, const gbvector *g,
                                ring_elem &v) const;
  // m = lead(f) / lead(g); comp the component shift for mult_by_term.
  void find_reduction_monomial(const FreeModule *F, const gbvector *f, const gbvector *g,
                               int &comp, monomial m) const;

  // f := u f + v m g cancelling f's lead term (fsyz, flead alike).
  void gbvector_reduce_lead_term(const FreeModule *F, const FreeModule *Fsyz, gbvector *flead,
                                 gbvector *&f, gbvector *&fsyz, const gbvector *g,
                                 const gbvector *gsyz, bool use_denom, ring_elem &denom) const;
  void gbvector_reduce_lead_term(const FreeModule *F, const FreeModule *Fsyz, gbvector *flead,
                                 gbvector *&f, gbvector *&fsyz, const gbvector *g,
                                 const gbvector *gsyz) const;
  // The same, with coefficient and monomial taken from the term marked of g.
  void gbvector_reduce_with_marked_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                             gbvector *flead, gbvector *&f, gbvector *&fsyz,
                                             const gbvector *marked, const gbvector *g,
                                             const gbvector *gsyz, bool use_denom,
                                             ring_elem &denom) const;
  void gbvector_reduce_with_marked_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                             gbvector *flead, gbvector *&f, gbvector *&fsyz,
                                             const gbvector *marked, const gbvector *g,
                                             const gbvector *gsyz) const;
  // Over the integers: f := f - q m g; false when nothing changed or only
  // the remainder is left, true when f's lead term is gone.
  bool gbvector_reduce_lead_term_ZZ(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                                    gbvector *&fsyz, const gbvector *g,
                                    const gbvector *gsyz) const;
  // Heap forms: fterm is the current lead term of heap (fexp unused).
  void reduce_marked_lead_term_heap(const FreeModule *F, const FreeModule *Fsyz,
                                    const gbvector *fterm, const_exponents fexp,
                                    gbvector *flead, gbvectorHeap &heap, gbvectorHeap &heapsyz,
                                    const gbvector *marked, const gbvector *g,
                                    const gbvector *gsyz) const;
  void reduce_lead_term_heap(const FreeModule *F, const FreeModule *Fsyz, const gbvector *fterm,
                             const_exponents fexp, gbvector *flead, gbvectorHeap &heap,
                             gbvectorHeap &heapsyz, const gbvector *g,
                             const gbvector *gsyz) const;

  // S-vector u x^a f + v x^b g with cancelling lead terms (new vectors).
  void gbvector_cancel_lead_terms(const FreeModule *F, const FreeModule *Fsyz,
                                  const gbvector *f, const gbvector *fsyz, const gbvector *g,
                                  const gbvector *gsyz, gbvector *&result,
                                  gbvector *&result_syz) const;
  // Over the integers: u x^a f + v x^b g with lead coefficient
  // gcd(lc f, lc g); both null when one lead coefficient divides the other.
  void gbvector_combine_lead_terms_ZZ(const FreeModule *F, const FreeModule *Fsyz,
                                      const gbvector *f, const gbvector *fsyz,
                                      const gbvector *g, const gbvector *gsyz,
                                      gbvector *&result, gbvector *&result_syz) const;
  // Over the integers, f and g with equal lead monomials: g := u f + v g
  // (lead coefficient the gcd), f := (b/d) f - (a/d) g (lead term gone).
  void gbvector_replace_2by2_ZZ(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                                gbvector *&fsyz, gbvector *&g, gbvector *&gsyz) const;
  // Adds the multiples that the terms of instructions name: component
  // c >= 0 a multiple of elems[c] (and elems_syz[c]), c < 0 one of
  // quotients[-c-1] placed in the component of f's lead term.
  void gbvector_apply(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                      gbvector *&fsyz, const gbvector *instructions,
                      const gbvector *const *elems, const gbvector *const *elems_syz,
                      const gbvector *const *quotients) const;

  // Cancels the term of f at g's lead term (if any) with a multiple of g.
  void gbvector_auto_reduce(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                            gbvector *&fsyz, const gbvector *g, const gbvector *gsyz) const;
  void gbvector_auto_reduce_ZZ(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                               gbvector *&fsyz, const gbvector *g, const gbvector *gsyz) const;

  // Over a field: the first nonzero lead coefficient of (f, fsyz) becomes 1
  // (denom multiplied by it); over the integers: the content becomes 1 and
  // the first lead coefficient positive (denom multiplied by the divisor).
  void gbvector_remove_content(gbvector *&f, gbvector *&fsyz, bool use_denom,
                               ring_elem &denom) const;
  void gbvector_remove_content(gbvector *&f, gbvector *&fsyz) const;
  void gbvector_remove_content_ZZ(gbvector *&f, gbvector *&fsyz, bool use_denom,
                                  ring_elem &denom) const;
  // c := gcd(c, coefficients of v), stopping at 1.
  void lower_content_ZZ(const gbvector *v, mpz_ptr c) const;
  // Every coefficient divided by c; terms whose quotient is zero are dropped
  // and a zero c leaves v alone.
  void divide_coeff_exact_to_ZZ(gbvector *&v, mpz_srcptr c) const;
  // The term of v with t's monomial and component, or null.
  const gbvector *find_coeff(const FreeModule *F, const gbvector *v, const gbvector *t) const;

 private:
  long generic_merge(const FreeModule *F, gbvector *&f, gbvector *&g) const;
  long zzp_merge(const FreeModule *F, gbvector *&f, gbvector *&g) const;
  void reduce_lead_term_by(const FreeModule *F, const FreeModule *Fsyz, gbvector *flead,
                           gbvector *&f, gbvector *&fsyz, const gbvector *lead,
                           const gbvector *g, const gbvector *gsyz, bool use_denom,
                           ring_elem &denom) const;
  void cancel_lead_terms_with(const FreeModule *F, const FreeModule *Fsyz, const gbvector *f,
                              const gbvector *fsyz, const gbvector *g, const gbvector *gsyz,
                              ring_elem u, ring_elem v, gbvector *&result,
                              gbvector *&result_syz) const;
  void auto_reduce_trace(const FreeModule *F, const gbvector *g, const gbvector *f) const;
};

class GBRingPoly : public GBRing
{
 public:
  GBRingPoly(const Ring *K, const Monoid *M) : GBRing(K, M) {}
  ~GBRingPoly() override;
  gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                          const_monomial m, int comp) const override;
};

class GBRingSkew : public GBRing
{
 public:
  GBRingSkew(const Ring *K, const Monoid *M, const SkewMultiplication &skew);
  ~GBRingSkew() override;
  gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                          const_monomial m, int comp) const override;
};

// The Weyl-algebra product on Groebner vectors: adds (c m) f into H (whose
// ring and free module are those of the call), each term at component comp
// plus that of its term of f, and returns H's value.  The Weyl algebra
// installs it; until then the Weyl rings' products record an internal error
// and answer zero.
typedef gbvector *(*GBWeylProduct)(const WeylAlgebra *W, gbvectorHeap &H, const gbvector *f,
                                   ring_elem c, const_monomial m, int comp);

class GBRingWeyl : public GBRing
{
 public:
  GBRingWeyl(const Ring *K, const Monoid *M, const WeylAlgebra *W);
  ~GBRingWeyl() override;
  gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                          const_monomial m, int comp) const override;

  static void set_weyl_product(GBWeylProduct p);
  static GBWeylProduct get_weyl_product();
};

// Weyl algebras over the integers.
class GBRingWeylZZ : public GBRingWeyl
{
 public:
  GBRingWeylZZ(const Ring *K, const Monoid *M, const WeylAlgebra *W) : GBRingWeyl(K, M, W) {}
  ~GBRingWeylZZ() override;
  gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                          const_monomial m, int comp) const override;
};

class GBRingSolvable : public GBRing
{
 public:
  GBRingSolvable(const Ring *K, const Monoid *M, const SolvableAlgebra *S);
  ~GBRingSolvable() override;
  gbvector *mult_by_term1(const FreeModule *F, const gbvector *f, ring_elem c,
                          const_monomial m, int comp) const override;
};
