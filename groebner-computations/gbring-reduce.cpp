// Reductions of gbvectors: lead-term reduction (plain, by a marked term,
// into geobuckets, over the integers), S-vectors and integer gcd
// combinations, auto-reduction and content.  Each call performs one
// reduction step; the loops over reducers belong to the callers.
#include <alloca.h>
#include <gmp.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interface/xq-types.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

// These must stay macros: alloca takes the space from the frame of the function that uses them,
// and it is gone when that function returns. The buffers are scratch for one call, so no result
// may keep a pointer to them, and using them inside a loop would grow the stack on each pass.
#define GB_EXPONENTS(R) static_cast<exponents_t>(alloca((R)->exponent_vector_size()))
#define GB_MONOMIAL(R) static_cast<monomial>(alloca((R)->monomial_size() + sizeof(int)))

namespace {
mpz_srcptr mpz_of(ring_elem a) { return RingZZ::get_mpz(a); }

// A new integer element from a GMP value (copied).
ring_elem zz_elem(mpz_srcptr n) { return GBRing::zz_coefficient(n); }
}  // namespace

// ---- reduction coefficients and monomial -------------------------------------------------

void GBRing::find_reduction_coeffs(const FreeModule *F, const gbvector *f, const gbvector *g,
                                   ring_elem &u, ring_elem &v) const
{
  // The pair satisfies u * lc(f) + v * lc(g) = 0, which is what makes the lead terms cancel later.
  // For integer coefficients 4 and 6, u = 3 and v = -2 is such a pair.
  K->syzygy(f->coeff, g->coeff, u, v);
  // With anticommuting variables, multiplying g by the quotient monomial can flip the sign of its
  // lead term. For leads ab and a the quotient is b, and b * a = -ab, so v changes sign to keep
  // the cancellation; u stays as it is.
  if (_is_skew)
    {
      exponents_t ef = GB_EXPONENTS(this);
      exponents_t eg = GB_EXPONENTS(this);
      gbvector_get_lead_exponents(F, f, ef);
      gbvector_get_lead_exponents(F, g, eg);
      divide_exponents(ef, eg, ef);
      if (_skew.mult_sign(ef, eg) < 0) K->negate_to(v);
    }
}

// Division with remainder in place of a syzygy, so f is never scaled. True means that the lead
// term of f vanishes completely. For lead coefficients 7 and 3, q = 2 gives v = -2, a lead
// coefficient of 1 is left and the answer is false.
bool GBRing::find_reduction_coeffs_ZZ(const FreeModule *F, const gbvector *f, const gbvector *g,
                                      ring_elem &v) const
{
  ring_elem q;
  ring_elem r = K->remainderAndQuotient(f->coeff, g->coeff, q);
  // A zero quotient, as for 2 divided by 5, means that g cannot lower the coefficient. The caller
  // recognises this case by v = 0, not by the return value.
  if (K->is_zero(q))
    {
      v = K->from_long(0);
      return false;
    }
  v = K->negate(q);
  if (_is_skew)
    {
      exponents_t ef = GB_EXPONENTS(this);
      exponents_t eg = GB_EXPONENTS(this);
      gbvector_get_lead_exponents(F, f, ef);
      gbvector_get_lead_exponents(F, g, eg);
      divide_exponents(ef, eg, ef);
      if (_skew.mult_sign(ef, eg) < 0) K->negate_to(v);
    }
  return K->is_zero(r);
}

// The lead monomial of g must divide that of f. The result is the pair (m, comp) that mult_by_term
// needs to move g onto the lead term of f.
void GBRing::find_reduction_monomial(const FreeModule *F, const gbvector *f, const gbvector *g,
                                     int &comp, monomial m) const
{
  M->divide(f->monom, g->monom, m);
  // When g is a module element, both monomials carry the base monomial of the same component, so
  // it has already dropped out of the quotient, and comp = 0 leaves the components of g alone.
  if (g->comp >= 1)
    {
      comp = 0;
      return;
    }
  // Here g is a ring element that has to be moved into the component of f. The quotient still
  // contains that component's base monomial, which is divided out: with base x^2, f at x^3 y and g
  // at x, the quotient x^2 y becomes y.
  comp = f->comp;
  const SchreyerOrder *S = F == nullptr ? nullptr : F->get_schreyer_order();
  if (comp >= 1 && S != nullptr && comp <= S->n_components())
    M->divide(m, S->base_monom(comp - 1), m);
}

// ---- lead-term reduction ---------------------------------------------------------------------

void GBRing::reduce_lead_term_by(const FreeModule *F, const FreeModule *Fsyz, gbvector *flead,
                                 gbvector *&f, gbvector *&fsyz, const gbvector *lead,
                                 const gbvector *g, const gbvector *gsyz, bool use_denom,
                                 ring_elem &denom) const
{
  ring_elem u, v;
  int comp;
  // Coefficients and monomial come from lead, while the multiple that is added comes from g. The
  // first term of f therefore cancels only if lead is a term of g, with the same coefficient.
  monomial m = GB_MONOMIAL(this);
  find_reduction_coeffs(F, f, lead, u, v);
  find_reduction_monomial(F, f, lead, comp, m);
  // u and v were computed from the unscaled f, so this scaling has to come after them and before
  // the multiple of g is added. flead and fsyz take the same factor to stay consistent with f.
  // denom collects the product of the factors, so the caller must give it a starting value: steps
  // with u = 3 and u = 2 multiply it by 6.
  if (!K->is_equal(u, _one))
    {
      gbvector_mult_by_coeff_to(f, u);
      gbvector_mult_by_coeff_to(flead, u);
      gbvector_mult_by_coeff_to(fsyz, u);
      if (use_denom) K->mult_to(denom, u);
    }
  gbvector *h = mult_by_term(F, g, v, m, comp);
  gbvector_add_to(F, f, h);
  if (gsyz != nullptr)
    {
      gbvector *hsyz = mult_by_term(Fsyz, gsyz, v, m, comp);
      gbvector_add_to(Fsyz, fsyz, hsyz);
    }
}

void GBRing::gbvector_reduce_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                       gbvector *flead, gbvector *&f, gbvector *&fsyz,
                                       const gbvector *g, const gbvector *gsyz, bool use_denom,
                                       ring_elem &denom) const
{
  reduce_lead_term_by(F, Fsyz, flead, f, fsyz, g, g, gsyz, use_denom, denom);
}

void GBRing::gbvector_reduce_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                       gbvector *flead, gbvector *&f, gbvector *&fsyz,
                                       const gbvector *g, const gbvector *gsyz) const
{
  // Never read or written, because use_denom is false; it only fills the reference parameter.
  ring_elem unused;
  reduce_lead_term_by(F, Fsyz, flead, f, fsyz, g, g, gsyz, false, unused);
}

void GBRing::gbvector_reduce_with_marked_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                                   gbvector *flead, gbvector *&f,
                                                   gbvector *&fsyz, const gbvector *marked,
                                                   const gbvector *g, const gbvector *gsyz,
                                                   bool use_denom, ring_elem &denom) const
{
  // If marked is not the largest term of g in the order of F, the step can bring terms into f that
  // are larger than the one it cancels. A loop over such steps cannot rely on the first term of f
  // going down in that order.
  reduce_lead_term_by(F, Fsyz, flead, f, fsyz, marked, g, gsyz, use_denom, denom);
}

void GBRing::gbvector_reduce_with_marked_lead_term(const FreeModule *F, const FreeModule *Fsyz,
                                                   gbvector *flead, gbvector *&f,
                                                   gbvector *&fsyz, const gbvector *marked,
                                                   const gbvector *g,
                                                   const gbvector *gsyz) const
{
  ring_elem unused;
  reduce_lead_term_by(F, Fsyz, flead, f, fsyz, marked, g, gsyz, false, unused);
}

// True only when the lead term is gone. False covers two cases: f was left untouched, or its lead
// coefficient was replaced by a remainder with the lead monomial still in place.
bool GBRing::gbvector_reduce_lead_term_ZZ(const FreeModule *F, const FreeModule *Fsyz,
                                          gbvector *&f, gbvector *&fsyz, const gbvector *g,
                                          const gbvector *gsyz) const
{
  ring_elem v;
  bool exact = find_reduction_coeffs_ZZ(F, f, g, v);
  if (K->is_zero(v)) return false;
  int comp;
  monomial m = GB_MONOMIAL(this);
  find_reduction_monomial(F, f, g, comp, m);
  gbvector *h = mult_by_term(F, g, v, m, comp);
  gbvector_add_to(F, f, h);
  if (gsyz != nullptr)
    {
      gbvector *hsyz = mult_by_term(Fsyz, gsyz, v, m, comp);
      gbvector_add_to(Fsyz, fsyz, hsyz);
    }
  return exact;
}

// The heap form of the same step. The whole of g is added, marked term included, so the heap must
// still contain the term fterm describes; otherwise the multiple of the marked term would stay
// behind uncancelled.
void GBRing::reduce_marked_lead_term_heap(const FreeModule *F, const FreeModule *Fsyz,
                                          const gbvector *fterm, const_exponents,
                                          gbvector *flead, gbvectorHeap &heap,
                                          gbvectorHeap &heapsyz, const gbvector *marked,
                                          const gbvector *g, const gbvector *gsyz) const
{
  ring_elem u, v;
  int comp;
  monomial m = GB_MONOMIAL(this);
  find_reduction_coeffs(F, fterm, marked, u, v);
  find_reduction_monomial(F, fterm, marked, comp, m);
  // Scaling comes before the add: mult_by_coeff acts on what the heap holds, and the multiple of g
  // already has its right coefficient v.
  if (!K->is_equal(u, _one))
    {
      gbvector_mult_by_coeff_to(flead, u);
      heap.mult_by_coeff(u);
      heapsyz.mult_by_coeff(u);
    }
  heap.add(mult_by_term(F, g, v, m, comp));
  if (gsyz != nullptr) heapsyz.add(mult_by_term(Fsyz, gsyz, v, m, comp));
}

void GBRing::reduce_lead_term_heap(const FreeModule *F, const FreeModule *Fsyz,
                                   const gbvector *fterm, const_exponents fexp, gbvector *flead,
                                   gbvectorHeap &heap, gbvectorHeap &heapsyz, const gbvector *g,
                                   const gbvector *gsyz) const
{
  reduce_marked_lead_term_heap(F, Fsyz, fterm, fexp, flead, heap, heapsyz, g, g, gsyz);
}

// ---- combinations of two elements -------------------------------------------------------------

void GBRing::cancel_lead_terms_with(const FreeModule *F, const FreeModule *Fsyz,
                                    const gbvector *f, const gbvector *fsyz, const gbvector *g,
                                    const gbvector *gsyz, ring_elem u, ring_elem v,
                                    gbvector *&result, gbvector *&result_syz) const
{
  exponents_t ef = GB_EXPONENTS(this);
  exponents_t eg = GB_EXPONENTS(this);
  exponents_t a = GB_EXPONENTS(this);
  exponents_t b = GB_EXPONENTS(this);
  gbvector_get_lead_exponents(F, f, ef);
  gbvector_get_lead_exponents(F, g, eg);
  // a and b are the smallest exponents with a + ef = b + eg. For leads x^2 y and x y^3 they are
  // y^2 and x, and both products land on x^2 y^3.
  exponent_syzygy(ef, eg, a, b);
  monomial xa = GB_MONOMIAL(this);
  monomial xb = GB_MONOMIAL(this);
  M->from_expvector(a, xa);
  M->from_expvector(b, xb);
  // Only g can be lifted from a ring element into a component. If just one of the two is a ring
  // element, it must be passed as g.
  int comp = (g->comp == 0 ? f->comp : 0);
  // If the two products pick up different skew signs, u and v would no longer combine the lead
  // coefficients as intended, so one of them is flipped. This serves both callers, the one that
  // cancels the lead terms and the one that forms their gcd.
  if (_is_skew && _skew.mult_sign(a, ef) != _skew.mult_sign(b, eg)) v = K->negate(v);

  result = mult_by_term1(F, f, u, xa, 0);
  gbvector *h = mult_by_term(F, g, v, xb, comp);
  gbvector_add_to(F, result, h);
  if (fsyz != nullptr || gsyz != nullptr)
    {
      result_syz = mult_by_term1(Fsyz, fsyz, u, xa, 0);
      gbvector *hsyz = mult_by_term(Fsyz, gsyz, v, xb, comp);
      gbvector_add_to(Fsyz, result_syz, hsyz);
    }
  else
    result_syz = nullptr;
}

void GBRing::gbvector_cancel_lead_terms(const FreeModule *F, const FreeModule *Fsyz,
                                        const gbvector *f, const gbvector *fsyz,
                                        const gbvector *g, const gbvector *gsyz,
                                        gbvector *&result, gbvector *&result_syz) const
{
  ring_elem u, v;
  // This choice of u and v makes the lead terms cancel, giving the S-vector;
  // gbvector_combine_lead_terms_ZZ uses the same helper with gcd cofactors, which keep a lead
  // term.
  K->syzygy(f->coeff, g->coeff, u, v);
  cancel_lead_terms_with(F, Fsyz, f, fsyz, g, gsyz, u, v, result, result_syz);
}

void GBRing::gbvector_combine_lead_terms_ZZ(const FreeModule *F, const FreeModule *Fsyz,
                                            const gbvector *f, const gbvector *fsyz,
                                            const gbvector *g, const gbvector *gsyz,
                                            gbvector *&result, gbvector *&result_syz) const
{
  mpz_t d, u, v;
  mpz_init(d);
  mpz_init(u);
  mpz_init(v);
  // d = u * lc(f) + v * lc(g), so the combination has lead coefficient d, up to a skew sign, at
  // the lcm of the lead monomials. Coefficients 6 and 10 give 2 = 2 * 6 - 1 * 10.
  mpz_gcdext(d, u, v, mpz_of(f->coeff), mpz_of(g->coeff));
  // A zero cofactor means that one lead coefficient divides the other, as with 3 and 6. A monomial
  // multiple of a single element then already reaches the gcd, so there is nothing new to build
  // and both results are null.
  if (mpz_sgn(u) == 0 || mpz_sgn(v) == 0)
    {
      result = nullptr;
      result_syz = nullptr;
    }
  else
    cancel_lead_terms_with(F, Fsyz, f, fsyz, g, gsyz, zz_elem(u), zz_elem(v), result,
                           result_syz);
  mpz_clear(d);
  mpz_clear(u);
  mpz_clear(v);
}

// Both elements must have the same lead monomial and component, since only coefficients are
// multiplied here. The change (u, v; b/d, -a/d) has determinant -1, so the new pair spans the same
// integer module as the old one. Leads 6 and 10 become 2 in g and 5 * 6 - 3 * 10 = 0 in f.
void GBRing::gbvector_replace_2by2_ZZ(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                                      gbvector *&fsyz, gbvector *&g, gbvector *&gsyz) const
{
  mpz_t d, u, v, p, q;
  mpz_init(d);
  mpz_init(u);
  mpz_init(v);
  mpz_init(p);
  mpz_init(q);
  mpz_srcptr a = mpz_of(f->coeff);
  mpz_srcptr b = mpz_of(g->coeff);
  mpz_gcdext(d, u, v, a, b);
  mpz_fdiv_q(p, b, d);  // b/d
  mpz_fdiv_q(q, a, d);  // a/d
  mpz_neg(q, q);
  ring_elem uu = zz_elem(u), vv = zz_elem(v), pp = zz_elem(p), qq = zz_elem(q);

  // new g = u f + v g
  gbvector *g1 = mpz_sgn(u) != 0 ? gbvector_mult_by_coeff(f, uu) : nullptr;
  // Null is the zero vector, so a zero cofactor simply drops its summand. The multipliers b/d and
  // -a/d need no such test, because lead coefficients are nonzero.
  gbvector *g2 = mpz_sgn(v) != 0 ? gbvector_mult_by_coeff(g, vv) : nullptr;
  gbvector_add_to(F, g1, g2);
  gbvector *g1syz = mpz_sgn(u) != 0 ? gbvector_mult_by_coeff(fsyz, uu) : nullptr;
  gbvector *g2syz = mpz_sgn(v) != 0 ? gbvector_mult_by_coeff(gsyz, vv) : nullptr;
  gbvector_add_to(Fsyz, g1syz, g2syz);

  // new f = (b/d) f - (a/d) g
  gbvector *f1 = gbvector_mult_by_coeff(f, pp);
  gbvector *f2 = gbvector_mult_by_coeff(g, qq);
  gbvector_add_to(F, f1, f2);
  gbvector *f1syz = gbvector_mult_by_coeff(fsyz, pp);
  gbvector *f2syz = gbvector_mult_by_coeff(gsyz, qq);
  gbvector_add_to(Fsyz, f1syz, f2syz);

  // The arguments are replaced only now, since both new elements are computed from the old f and
  // the old g.
  f = f1;
  fsyz = f1syz;
  g = g1;
  gsyz = g1syz;
  mpz_clear(d);
  mpz_clear(u);
  mpz_clear(v);
  mpz_clear(p);
  mpz_clear(q);
}

void GBRing::gbvector_apply(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                            gbvector *&fsyz, const gbvector *instructions,
                            const gbvector *const *elems, const gbvector *const *elems_syz,
                            const gbvector *const *quotients) const
{
  // Replays a recorded list of reduction steps. A component c >= 0 selects elems[c]; a negative
  // one selects quotients[-c - 1], so -1 is entry 0 and -2 is entry 1.
  for (const gbvector *t = instructions; t != nullptr; t = t->next)
    {
      if (t->comp >= 0)
        {
          gbvector *h = mult_by_term1(F, elems[t->comp], t->coeff, t->monom, 0);
          gbvector_add_to(F, f, h);
          gbvector *hsyz = mult_by_term1(Fsyz, elems_syz[t->comp], t->coeff, t->monom, 0);
          gbvector_add_to(Fsyz, fsyz, hsyz);
        }
      else
        {
          // A quotient element is a ring element and is moved into the component of f. f must not
          // be null at this point, so the order of the instructions matters. fsyz is left
          // unchanged by such a step.
          int comp = f->comp;
          gbvector *h = mult_by_term(F, quotients[-t->comp - 1], t->coeff, t->monom, comp);
          gbvector_add_to(F, f, h);
        }
    }
}

// ---- auto-reduction ------------------------------------------------------------------------

const gbvector *GBRing::find_coeff(const FreeModule *F, const gbvector *v,
                                   const gbvector *t) const
{
  // Looks for the term of v at the monomial and component of the first term of t; the coefficients
  // may differ. The early exit relies on v being sorted in decreasing order.
  for (; v != nullptr; v = v->next)
    {
      int cmp = gbvector_compare(F, v, t);
      if (cmp == 0) return v;
      if (cmp < 0) return nullptr;
    }
  return nullptr;
}

void GBRing::auto_reduce_trace(const FreeModule *F, const gbvector *g, const gbvector *f) const
{
  // Prints at exactly level 10, not at higher levels.
  if (Xq_gbTrace != 10) return;
  buffer o;
  o << "auto reducing by ";
  gbvector_text_out(o, F, g, -1);
  o << "\n  --  giving ";
  gbvector_text_out(o, F, f, -1);
  emit_line(o.str());
}

void GBRing::gbvector_auto_reduce(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                                  gbvector *&fsyz, const gbvector *g,
                                  const gbvector *gsyz) const
{
  // Only a term with the very monomial of g's lead is removed, not its multiples, which is why no
  // monomial factor appears below. Over the integers, f = 2x^2 + 3x and g = 2x + 1 give u = 2, v =
  // -3 and the result 4x^2 - 3.
  const gbvector *t = find_coeff(F, f, g);
  if (t == nullptr) return;
  ring_elem u, v;
  // t points into f, so u and v must be taken before f is scaled in place.
  K->syzygy(t->coeff, g->coeff, u, v);
  if (!K->is_equal(u, _one))
    {
      gbvector_mult_by_coeff_to(f, u);
      gbvector_mult_by_coeff_to(fsyz, u);
    }
  gbvector *h = gbvector_mult_by_coeff(g, v);
  gbvector_add_to(F, f, h);
  gbvector *hsyz = gbvector_mult_by_coeff(gsyz, v);
  gbvector_add_to(Fsyz, fsyz, hsyz);
  gbvector_remove_content(f, fsyz);
  auto_reduce_trace(F, g, f);
}

void GBRing::gbvector_auto_reduce_ZZ(const FreeModule *F, const FreeModule *Fsyz, gbvector *&f,
                                     gbvector *&fsyz, const gbvector *g,
                                     const gbvector *gsyz) const
{
  const gbvector *t = find_coeff(F, f, g);
  if (t == nullptr) return;
  // f may not be scaled here, so the term is lowered rather than always removed: 7x against 3x
  // leaves x. The content is kept as well, because dividing an element by an integer can lead out
  // of the module it belongs to.
  ring_elem q = K->quotient(t->coeff, g->coeff);
  if (K->is_zero(q)) return;
  ring_elem v = K->negate(q);
  gbvector *h = gbvector_mult_by_coeff(g, v);
  gbvector_add_to(F, f, h);
  gbvector *hsyz = gbvector_mult_by_coeff(gsyz, v);
  gbvector_add_to(Fsyz, fsyz, hsyz);
  auto_reduce_trace(F, g, f);
}

// ---- content ----------------------------------------------------------------------------------

void GBRing::gbvector_remove_content(gbvector *&f, gbvector *&fsyz, bool use_denom,
                                     ring_elem &denom) const
{
  if (_coeffs_ZZ)
    {
      gbvector_remove_content_ZZ(f, fsyz, use_denom, denom);
      return;
    }
  // Over a field this makes the lead coefficient 1. When f is zero, the first term of fsyz sets
  // the factor instead, and both vectors are always scaled together.
  const gbvector *lead = (f != nullptr ? f : fsyz);
  if (lead == nullptr) return;
  ring_elem c = lead->coeff;
  ring_elem cinv = K->invert(c);
  // A ring without an inverse of c (it answers zero) keeps the vectors.
  if (K->is_zero(cinv)) return;
  for (gbvector *t = f; t != nullptr; t = t->next) K->mult_to(t->coeff, cinv);
  for (gbvector *t = fsyz; t != nullptr; t = t->next) K->mult_to(t->coeff, cinv);
  if (use_denom) K->mult_to(denom, c);
}

void GBRing::gbvector_remove_content(gbvector *&f, gbvector *&fsyz) const
{
  ring_elem unused;
  gbvector_remove_content(f, fsyz, false, unused);
}

void GBRing::lower_content_ZZ(const gbvector *v, mpz_ptr c) const
{
  for (; v != nullptr; v = v->next)
    {
      // The gcd cannot fall below 1, so the remaining terms need not be read.
      if (mpz_cmp_ui(c, 1) == 0) return;
      mpz_gcd(c, c, mpz_of(v->coeff));
    }
}

void GBRing::divide_coeff_exact_to_ZZ(gbvector *&v, mpz_srcptr c) const
{
  if (mpz_sgn(c) == 0) return;
  mpz_t q;
  mpz_init(q);
  gbvector head;
  gbvector *tail = &head;
  gbvector *t = v;
  while (t != nullptr)
    {
      // The successor is saved first, because t may be removed from under the loop.
      gbvector *next = t->next;
      mpz_srcptr a = mpz_of(t->coeff);
      if (mpz_divisible_p(a, c))
        mpz_divexact(q, a, c);
      else
        mpz_tdiv_q(q, a, c);
      // Only the truncating branch can give zero, for instance 2 divided by 5. Such a term is
      // dropped, since a vector holds no zero coefficients; if all of them go, v becomes null.
      if (mpz_sgn(q) == 0)
        gbvector_remove_term(t);
      else
        {
          t->coeff = zz_elem(q);
          tail->next = t;
          tail = t;
        }
      t = next;
    }
  tail->next = nullptr;
  v = head.next;
  mpz_clear(q);
}

void GBRing::gbvector_remove_content_ZZ(gbvector *&f, gbvector *&fsyz, bool use_denom,
                                        ring_elem &denom) const
{
  const gbvector *first = (f != nullptr ? f : fsyz);
  if (first == nullptr) return;
  // The divisor takes the sign of the first coefficient, which makes that coefficient positive
  // afterwards: -4x + 6y with no syzygy part has c = -2 and becomes 2x - 3y.
  int s = mpz_sgn(mpz_of(first->coeff));
  mpz_t c;
  mpz_init_set(c, mpz_of(first->coeff));
  // The content is taken over f and fsyz together, so a coefficient 3 in fsyz prevents -4x + 6y
  // from being divided by 2.
  if (f != nullptr)
    {
      lower_content_ZZ(f->next, c);
      lower_content_ZZ(fsyz, c);
    }
  else
    lower_content_ZZ(fsyz->next, c);
  // c is still negative when no gcd was taken, as for a single term -6, so the sign is cleared
  // before it is set from s.
  mpz_abs(c, c);
  if (s < 0) mpz_neg(c, c);
  if (mpz_cmp_si(c, 1) != 0)
    {
      if (mpz_cmp_si(c, -1) == 0)
        {
          gbvector_negate_to(f);
          gbvector_negate_to(fsyz);
        }
      else
        {
          divide_coeff_exact_to_ZZ(f, c);
          divide_coeff_exact_to_ZZ(fsyz, c);
        }
      if (use_denom) denom = globalZZ->mult(denom, zz_elem(c));
    }
  mpz_clear(c);
}
