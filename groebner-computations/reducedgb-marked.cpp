/*
 * Reduces by basis elements whose lead term is chosen by the caller and need not be the largest
 * one. add_marked_elems fills polys, marked_terms and lookup_table in step, then auto_reduce
 * reduces the other terms of each element. The remainder methods look up the first remaining term
 * in the table, cancel it against the divisor's marked term, or move it to the result. As
 * replacement terms may be larger than those already moved, results are sorted at the end, and
 * since a poor marking can loop, each loop polls for an interrupt.
 */
#include "groebner-computations/reducedgb-marked.hpp"

#include <alloca.h>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/montable.hpp"
#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

MarkedGB *MarkedGB::create(const PolynomialRing *originalR0, const FreeModule *F0,
                           const FreeModule *Fsyz0)
{
  return new MarkedGB(originalR0->get_gb_ring(), originalR0, F0, Fsyz0);
}

MarkedGB::MarkedGB(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
                   const FreeModule *Fsyz0)
    : ReducedGB(R0, originalR0, F0, Fsyz0), lookup_table(MonomialTable::make(R0->n_vars()))
{
}

MarkedGB::~MarkedGB()
{
  delete lookup_table;
  lookup_table = nullptr;
  marked_terms.clear();
}

void MarkedGB::add_marked_elems(const gc_vector<gbvector *> &leadterms,
                                const gc_vector<POLY> &polys0, bool)
{
  // Surplus polynomials are allowed and ignored: two marks with three polynomials use the first
  // two, while three marks with two stop here with nothing added.
  if (leadterms.size() > polys0.size())
    {
      ERROR("expected at least as many polynomials as marked lead terms");
      return;
    }
  const Monoid *M = R->get_monoid();
  int nslots = M->monomial_size();
  for (size_t i = 0; i < leadterms.size(); i++)
    {
      POLY h;
      h.f = R->gbvector_copy(polys0[i].f);
      h.fsyz = R->gbvector_copy(polys0[i].fsyz);
      const gbvector *lead = leadterms[i];
      gbvector *found = nullptr;
      for (gbvector *t = h.f; t != nullptr && lead != nullptr && found == nullptr; t = t->next)
        {
          // The mark is a separate vector, so it is matched by component and monomial and not by
          // address. What is kept is the matching node inside the copy h, because marked_terms
          // must point into polys.
          if (t->comp != lead->comp) continue;
          bool same = true;
          for (int k = 0; k < nslots && same; k++)
            if (t->monom[k] != lead->monom[k]) same = false;
          if (same) found = t;
        }
      if (found == nullptr)
        {
          ERROR("lead term does not appear in the polynomial!");
          // After the error the element is still added, marked at its first term.
          found = h.f;
        }
      if (found == nullptr) continue;  // a zero polynomial has no term to mark
      exponents_t e = R->exponents_make();
      R->gbvector_get_lead_exponents(F, found, e);
      // Skipped zero polynomials make indexes differ from those of polys0, so the tag is taken
      // from polys: if polys0[1] is zero, polys0[2] becomes element 1. The table keeps the buffer
      // e.
      lookup_table->insert(e, found->comp, static_cast<int>(polys.size()));
      R->gbvector_remove_content(h.f, h.fsyz);
      marked_terms.push_back(found);
      polys.push_back(h);
    }
  // This waits until the loop is done, so that each element can be reduced by the marked terms of
  // all the others.
  auto_reduce();
}

void MarkedGB::auto_reduce()
{
  const Monoid *M = R->get_monoid();
  int nslots = M->monomial_size();
  for (size_t i = 0; i < polys.size(); i++)
    {
      // Element i may divide its own terms (an incoherent marking): it then
      // reduces by a frozen copy of itself, never by the list being changed.
      POLY work = polys[i];
      gbvector *marked = marked_terms[i];
      POLY frozen{R->gbvector_copy(work.f), R->gbvector_copy(work.fsyz)};
      gbvector *frozen_marked = frozen.f;
      // Both lists have the same shape, so stepping through them together reaches the copy of the
      // marked node. This needs marked to be a node of work.f; otherwise the walk would run off
      // the end.
      for (gbvector *t = work.f; t != marked; t = t->next) frozen_marked = frozen_marked->next;
      polys[i] = frozen;
      marked_terms[i] = frozen_marked;
      ring_elem denom;
      // Passing marked as skip keeps that term from being reduced, even by the frozen copy of its
      // own element. Elements handled earlier already take part in their reduced form.
      marked_remainder(work, false, denom, marked);
      polys[i] = work;
      marked_terms[i] = marked;
      // The frozen copy may go only now that polys[i] and marked_terms[i] point at the element
      // itself again.
      R->gbvector_remove(frozen.f);
      R->gbvector_remove(frozen.fsyz);

      bool present = false;
      // Node addresses are compared, not monomials, as the question is whether marked_terms[i]
      // still points into the list.
      for (const gbvector *t = work.f; t != nullptr && !present; t = t->next) present = t == marked;
      if (present) continue;
      // The marked term was merged away: take the term with its monomial.
      gbvector *found = nullptr;
      for (gbvector *t = work.f; t != nullptr && found == nullptr; t = t->next)
        {
          bool same = t->comp == marked->comp;
          for (int k = 0; k < nslots && same; k++) same = t->monom[k] == marked->monom[k];
          if (same) found = t;
        }
      if (found == nullptr)
        {
          ERROR("a marked lead term cancelled in auto-reduction");
          found = work.f;
        }
      marked_terms[i] = found;
    }
}

bool MarkedGB::reduce_first_term(gbvector *&result_head, gbvector *&f, gbvector *&fsyz,
                                 bool with_change, bool use_denom, ring_elem &denom, int &divisor)
{
  // The stack buffer is released at each return, so a long reduction that calls this once per term
  // does not use up the stack.
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  R->gbvector_get_lead_exponents(F, f, e);
  divisor = lookup_table->find_divisor(e, f->comp);
  // On false f has not been touched, and the caller is expected to move its first term on;
  // otherwise the same term would be tried again.
  if (divisor < 0) return false;
  const POLY &g = polys[static_cast<size_t>(divisor)];
  const gbvector *marked = marked_terms[static_cast<size_t>(divisor)];
  if (with_change)
    R->gbvector_reduce_with_marked_lead_term(F, Fsyz, result_head, f, fsyz, marked, g.f, g.fsyz,
                                             use_denom, denom);
  else
    {
      gbvector *none = nullptr;
      R->gbvector_reduce_with_marked_lead_term(F, Fsyz, result_head, f, none, marked, g.f,
                                               nullptr, use_denom, denom);
    }
  return true;
}

namespace {

// Moves the first term of f to the end of the result list.
inline void move_first(gbvector *&f, gbvector *&tail)
{
  tail->next = f;
  f = f->next;
  tail = tail->next;
  tail->next = nullptr;
}

void interrupted_reduction()
{
  ERROR("reduction by marked lead terms interrupted: the marking may not be coherent");
}

}  // namespace

// skip is compared by address with the current first node; that node goes to the result as it
// stands. A null skip exempts nothing, because p.f is not null inside the loop.
void MarkedGB::marked_remainder(POLY &p, bool use_denom, ring_elem &denom, const gbvector *skip)
{
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  while (p.f != nullptr)
    {
      // An incoherent marking may never finish: with x + y marked at x in one element and at y in
      // another, x turns into -y and back into x. On an interrupt the unreduced rest is appended,
      // so no terms are lost.
      if (system_interrupted())
        {
          interrupted_reduction();
          tail->next = p.f;
          p.f = nullptr;
          break;
        }
      int k;
      if (p.f != skip && reduce_first_term(head.next, p.f, p.fsyz, true, use_denom, denom, k))
        continue;
      move_first(p.f, tail);
    }
  p.f = head.next;
  // Suppose y > z > x and x + y is marked at x. Reducing z + x first moves z, then turns x into
  // -y, which lands behind z although it is larger.
  R->gbvector_sort(F, p.f);
  R->gbvector_sort(Fsyz, p.fsyz);
}

void MarkedGB::remainder(POLY &f, bool use_denom, ring_elem &denom)
{
  marked_remainder(f, use_denom, denom, nullptr);
}

void MarkedGB::remainder(gbvector *&f, bool use_denom, ring_elem &denom)
{
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  gbvector *none = nullptr;
  while (f != nullptr)
    {
      if (system_interrupted())
        {
          interrupted_reduction();
          tail->next = f;
          f = nullptr;
          break;
        }
      int k;
      if (reduce_first_term(head.next, f, none, false, use_denom, denom, k)) continue;
      move_first(f, tail);
    }
  f = head.next;
  R->gbvector_sort(F, f);
}

void MarkedGB::geo_remainder(gbvector *&f, bool, ring_elem &)
{
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  gbvectorHeap fb(R, F);
  // The change heap is only there for the heap step's parameters; no change part is passed in and
  // nothing is read back from it.
  gbvectorHeap fsyzb(R, Fsyz);
  fb.add(f);
  f = nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  const gbvector *lead;
  while ((lead = fb.get_lead_term()) != nullptr)
    {
      if (system_interrupted())
        {
          interrupted_reduction();
          // The heap's remaining terms are collected into the result, so an interrupted call still
          // gives back a complete vector.
          tail->next = fb.value();
          break;
        }
      R->gbvector_get_lead_exponents(F, lead, e);
      int k = lookup_table->find_divisor(e, lead->comp);
      if (k >= 0)
        {
          const POLY &g = polys[static_cast<size_t>(k)];
          R->reduce_marked_lead_term_heap(F, Fsyz, lead, e, head.next, fb, fsyzb,
                                          marked_terms[static_cast<size_t>(k)], g.f, nullptr);
          continue;
        }
      tail->next = fb.remove_lead_term();
      tail = tail->next;
    }
  f = head.next;
  R->gbvector_sort(F, f);
}

const Matrix *MarkedGB::get_initial(int nparts)
{
  KeepReachable keep(this);
  if (nparts > 0)
    {
      ERROR("Cannot determine given initial monomials");
      return nullptr;
    }
  MatrixConstructor mat(F, 0);
  for (const gbvector *t : marked_terms)
    {
      // The marked term is a node within its polynomial, so a one-term copy is translated, and
      // then freed, without touching the basis.
      gbvector *c = R->gbvector_copy_term(t);
      mat.append(flatR->translate_gbvector_to_vec(F, c));
      R->gbvector_remove(c);
    }
  return mat.to_matrix();
}

const Matrix *MarkedGB::get_parallel_lead_terms(Xq_arrayint w)
{
  KeepReachable keep(this);
  MatrixConstructor mat(F, 0);
  for (size_t i = 0; i < polys.size(); i++)
    {
      // The marked term is passed as the lead, since the first term of polys[i].f may be a
      // different one. Column i belongs to element i, as both lists are filled in step.
      gbvector *c = R->gbvector_parallel_lead_terms(w, F, marked_terms[i], polys[i].f);
      mat.append(flatR->translate_gbvector_to_vec(F, c));
      R->gbvector_remove(c);
    }
  return mat.to_matrix();
}
