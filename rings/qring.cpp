/*
 * Reduces polynomials of a ring R modulo an ideal given by a Groebner basis. The constructors
 * filter the basis and enter each kept element twice under one index: in the parallel lists of
 * polynomials and vectors, and in the lookup tables of lead terms. A normal form then loops on the
 * lead term of what is left: a table lookup yields a reducer, whose multiple is added to cancel or
 * shrink that term, or the term moves to the end of the result. The input list is used up and
 * replaced by the result. Tables and vectors are released by destroy, not by the destructors, so
 * destroy has to run first.
 */
#include "rings/qring.hpp"

#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/xq-mem.hpp"
#include "monomials/monideal.hpp"
#include "monomials/montable.hpp"
#include "monomials/montableZZ.hpp"
#include "platform/rings/ZZ.hpp"

// ---- QRingInfo -----------------------------------------------------------------------

QRingInfo::QRingInfo(const PolyRing *R0)
    : R(R0),
      exp_size(sizeof(int) * static_cast<size_t>(R0->n_vars())),
      monom_size(sizeof(int) * static_cast<size_t>(R0->getMonoid()->monomial_size()))
{
}

QRingInfo::~QRingInfo() {}

gbvector *QRingInfo::to_gbvector(const Nterm *f) const
{
  // With no Groebner ring the vector list still receives a null for each kept element, so both
  // lists keep the same length and the same indices.
  if (R->get_gb_ring() == nullptr) return nullptr;
  return R->translate_gbvector_from_ringelem(ring_elem(const_cast<Nterm *>(f)));
}

void QRingInfo::normal_form(ring_elem &) const {}

// Pushes to both lists together, since one index from a lookup table has to address the polynomial
// and its vector alike.
void QRingInfo::appendQuotientElement(Nterm *f, gbvector *g)
{
  quotient_ideal.push_back(f);
  quotient_gbvectors.push_back(g);
}

// ---- the field forms --------------------------------------------------------------------

QRingInfo_field::QRingInfo_field(const PolyRing *R0, const gc_vector<Nterm *> &quotients,
                                 bool make_monic)
    : QRingInfo(R0), Rideal(nullptr), ringtable(nullptr)
{
  const Ring *K = R->getCoefficients();
  const Monoid *M = R->getMonoid();
  const int nvars = R->n_vars();
  Rideal = new MonomialIdeal(R);
  ringtable = MonomialTable::make(nvars);
  std::vector<int> exp(static_cast<size_t>(nvars) + 1);
  gc_vector<int> vp;
  for (Nterm *f : quotients)
    {
      if (f == nullptr) continue;  // the zero polynomial adds nothing
      M->to_expvector(f->monom, exp.data());
      int_bag *b = nullptr;
      // Skips f when a kept lead monomial divides its own. For lead monomials x^2, x^3, y in that
      // order, x^3 is dropped and y is kept with index 1. The order of the input therefore decides
      // what is kept.
      if (Rideal->search_expvector(exp.data(), b)) continue;
      // Has to happen before f is stored or translated, so that the polynomial and the Groebner
      // vector both come from the monic version. The lead monomial is unchanged, so exp stays
      // valid.
      if (make_monic && !K->is_equal(f->coeff, K->one()))
        f = R->mult_by_coeff(ring_elem(f), K->invert(f->coeff)).get_poly();
      // Read before the append, while the count still equals the position f is about to take.
      int i = n_quotients();
      appendQuotientElement(f, to_gbvector(f));
      M->to_varpower(f->monom, vp);
      Rideal->insert(int_bag::make(i, vp.data()));
      exponents_t e = newarray_atomic<int>(static_cast<size_t>(nvars) + 1);
      for (int v = 0; v < nvars; v++) e[v] = exp[static_cast<size_t>(v)];
      // Component 1 is the one the vector normal forms pass to find_divisor; another value here
      // would not match their queries.
      ringtable->insert(e, 1, i);
    }
}

QRingInfo_field::~QRingInfo_field() {}

// The tables go first and the pointers are nulled, then the base class hands the quotient vectors
// back to GR.
void QRingInfo_field::destroy(GBRing *GR)
{
  delete Rideal;
  delete ringtable;
  Rideal = nullptr;
  ringtable = nullptr;
  QRingInfo::destroy(GR);
}

int QRingInfo_field::find_divisor(const int *exp) const
{
  int_bag *b = nullptr;
  if (!Rideal->search_expvector(exp, b)) return -1;
  return b->basis_elem();
}

// gexp is scratch space for the lead exponents of g, overwritten whenever R is skew-commutative;
// it needs room for one entry per variable.
bool QRingInfo_field::skew_sign_flips(const int *mexp, const Nterm *g, int *gexp) const
{
  if (!R->is_skew_commutative_ring()) return false;
  R->getMonoid()->to_expvector(g->monom, gexp);
  return R->getSkewInfo().mult_sign(mexp, gexp) < 0;
}

namespace {

// The result list of a normal form: terms already in normal form, in order.
struct TermList
{
  Nterm head;
  Nterm *tail = &head;
  TermList() { head.next = nullptr; }
  // Moves the lead term of t to the end of the list.
  void take_lead(Nterm *&t)
  {
    // Relinks the node without copying it. t must advance before the link is cut in the last step,
    // or the rest of the list would be lost.
    tail->next = t;
    tail = t;
    t = t->next;
    tail->next = nullptr;
  }
  Nterm *value() const { return head.next; }
};

}  // namespace

// t := t - c m g for the reducer g of each lead term t, with c = lc(t), or
// c = lc(t) / lc(g) with divide_by_lead, until no lead term of t is
// divisible by a kept lead monomial.
void QRingInfo_field::reduce_lead_terms(ring_elem &f, bool divide_by_lead) const
{
  if (n_quotients() == 0) return;
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  const size_t nv = static_cast<size_t>(R->n_vars()) + 1;
  std::vector<int> exp(nv), mexp(nv), gexp(nv);
  std::vector<int> m(static_cast<size_t>(M->monomial_size()) + 1);
  TermList result;
  Nterm *t = f.get_poly();
  while (t != nullptr)
    {
      M->to_expvector(t->monom, exp.data());
      int i = find_divisor(exp.data());
      if (i < 0)
        {
          result.take_lead(t);
          continue;
        }
      const Nterm *g = quotient_ideal[static_cast<size_t>(i)];
      if (divide_by_lead && K->is_zero(g->coeff))
        {
          // Leave the caller a list it owns: the part reduced so far, then t.
          result.tail->next = t;
          f = ring_elem(result.value());
          throw exc::division_by_zero_error();
        }
      // m is the cofactor: for t with lead x^3 y and g with lead x y, it becomes x^2. The division
      // is exact because the table lookup established divisibility.
      M->divide(t->monom, g->monom, m.data());
      // Negated so that adding c m g cancels the lead term. With lead terms 3x^2 in t and 2x in g,
      // dividing gives c = -3/2 and m = x, and c m g starts with -3x^2. Without the division the
      // cancellation relies on g being monic.
      ring_elem c = K->negate(divide_by_lead ? K->divide(t->coeff, g->coeff) : t->coeff);
      if (R->is_skew_commutative_ring())
        {
          M->to_expvector(m.data(), mexp.data());
          // In a skew-commutative ring the product of m and g's lead monomial may pick up a minus
          // sign; unless c is negated again, the lead terms would add up instead of cancelling.
          if (skew_sign_flips(mexp.data(), g, gexp.data())) c = K->negate(c);
        }
      ring_elem h = R->mult_by_term(ring_elem(const_cast<Nterm *>(g)), c, m.data());
      ring_elem tt(t);
      R->internal_add_to(tt, h);
      // The old lead term is gone, so the next pass looks at a smaller one, or t is null and the
      // loop ends.
      t = tt.get_poly();
    }
  f = ring_elem(result.value());
}

QRingInfo_field_basic::QRingInfo_field_basic(const PolyRing *R0,
                                             const gc_vector<Nterm *> &quotients)
    : QRingInfo_field(R0, quotients, true)
{
}

// The reducers are monic.
void QRingInfo_field_basic::normal_form(ring_elem &f) const { reduce_lead_terms(f, false); }

QRingInfo_field_QQ::QRingInfo_field_QQ(const PolyRing *R0,
                                       const gc_vector<Nterm *> &quotients)
    : QRingInfo_field(R0, quotients, false)
{
}

void QRingInfo_field_QQ::normal_form(ring_elem &f) const { reduce_lead_terms(f, true); }

// ---- the integer form -----------------------------------------------------------------

QRingInfo_ZZ::QRingInfo_ZZ(const PolyRing *R0, const gc_vector<Nterm *> &quotients)
    : QRingInfo(R0), ringtableZZ(nullptr), is_ZZ_quotient_(false), ZZ_quotient_value_(nullptr)
{
  const Monoid *M = R->getMonoid();
  const int nvars = R->n_vars();
  ringtableZZ = MonomialTableZZ::make(nvars);
  for (Nterm *f : quotients)
    {
      if (f == nullptr) continue;
      exponents_t e = newarray_atomic<int>(static_cast<size_t>(nvars) + 1);
      M->to_expvector(f->monom, e);
      mpz_srcptr lc = RingZZ::get_mpz(f->coeff);
      // Coefficients count here: with 2x kept, 4x^2 is skipped, but 3x is kept because 2 does not
      // divide 3.
      if (ringtableZZ->is_strong_member(lc, e, 1)) continue;
      int i = n_quotients();
      ringtableZZ->insert(lc, e, 1, i);
      appendQuotientElement(f, to_gbvector(f));
      if (f->next == nullptr && M->is_one(f->monom))
        {
          // A single term with monomial one is an integer constant. The stored pointer refers to
          // the coefficient inside f and is valid only as long as that is. A later kept constant
          // replaces an earlier one: with 6 and then 4, both are kept and the value ends as 4.
          is_ZZ_quotient_ = true;
          ZZ_quotient_value_ = lc;
        }
    }
}

QRingInfo_ZZ::~QRingInfo_ZZ() {}

void QRingInfo_ZZ::destroy(GBRing *GR)
{
  delete ringtableZZ;
  ringtableZZ = nullptr;
  QRingInfo::destroy(GR);
}

// Division with remainder of the lead coefficient by that of the reducer
// with the smallest coefficient among those whose lead monomial divides.
void QRingInfo_ZZ::normal_form(ring_elem &f) const
{
  if (n_quotients() == 0) return;
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  const size_t nv = static_cast<size_t>(R->n_vars()) + 1;
  std::vector<int> exp(nv), mexp(nv), gexp(nv);
  std::vector<int> m(static_cast<size_t>(M->monomial_size()) + 1);
  TermList result;
  Nterm *t = f.get_poly();
  while (t != nullptr)
    {
      M->to_expvector(t->monom, exp.data());
      int i = ringtableZZ->find_smallest_coeff_divisor(exp.data(), 1);
      if (i < 0)
        {
          result.take_lead(t);
          continue;
        }
      const Nterm *g = quotient_ideal[static_cast<size_t>(i)];
      ring_elem q;
      ring_elem r = K->remainderAndQuotient(t->coeff, g->coeff, q);
      // A zero quotient means this reducer cannot shrink the coefficient, so the term is final.
      // Without this exit the loop would add zero and meet the same term again.
      if (K->is_zero(q))
        {
          result.take_lead(t);
          continue;
        }
      q = K->negate(q);
      M->divide(t->monom, g->monom, m.data());
      if (R->is_skew_commutative_ring())
        {
          M->to_expvector(m.data(), mexp.data());
          M->to_expvector(g->monom, gexp.data());
          if (R->getSkewInfo().mult_sign(mexp.data(), gexp.data()) < 0) q = K->negate(q);
        }
      ring_elem h = R->mult_by_term(ring_elem(const_cast<Nterm *>(g)), q, m.data());
      ring_elem tt(t);
      R->internal_add_to(tt, h);
      t = tt.get_poly();
      // A nonzero remainder stays as the coefficient of the same lead monomial. With lead terms
      // 7x^2 in t and 3x in g, q = 2 and r = 1, so x^2 is left and goes to the result. With r zero
      // the lead term has vanished and the loop goes on with the next one.
      if (!K->is_zero(r) && t != nullptr) result.take_lead(t);
    }
  f = ring_elem(result.value());
}
