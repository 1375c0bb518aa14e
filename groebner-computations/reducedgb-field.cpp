/*
 * Reduces vectors over a field to full normal form, and builds the minimal basis that serves as
 * the reducers. minimalize takes elements by increasing lead term and calls remainder against the
 * part of the basis kept so far, so the table T and the stored elements must grow in step. Both
 * remainder methods feed a heap, cancel its lead term through reduce_step while a divisor exists,
 * and otherwise move that term to the result. The quotient ring's lead monomials are tried before
 * T.
 */
#include "groebner-computations/reducedgb-field.hpp"

#include <alloca.h>

#include <algorithm>
#include <vector>

#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "groebner-computations/qring-access.hpp"
#include "monomials/monideal.hpp"
#include "monomials/montable.hpp"

ReducedGB_Field::ReducedGB_Field(GBRing *R0, const PolynomialRing *originalR0,
                                 const FreeModule *F0, const FreeModule *Fsyz0)
    : ReducedGB(R0, originalR0, F0, Fsyz0), T(nullptr), Rideal(nullptr)
{
  T = MonomialTable::make(R0->n_vars());
  // Without a quotient ring Rideal stays null, and the null tests before each search depend on
  // that.
  if (originalR0->is_quotient_ring()) Rideal = qring_access::quotient_monomials(originalR0);
}

ReducedGB_Field::~ReducedGB_Field()
{
  delete T;
  T = nullptr;
  // T is owned and deleted, while Rideal was only obtained from the quotient ring and is just
  // dropped.
  Rideal = nullptr;
}

void ReducedGB_Field::minimalize(const gc_vector<POLY> &polys0, bool auto_reduced)
{
  std::vector<int> order;
  order.reserve(polys0.size());
  for (size_t i = 0; i < polys0.size(); i++) order.push_back(static_cast<int>(i));
  // In a global order a divisor is not larger than its multiple, so increasing order lets one pass
  // find the minimal elements: x is kept before x^2 is tested and dropped. Of equal lead monomials
  // the first in sorted order stays.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return R->gbvector_compare(F, polys0[static_cast<size_t>(a)].f,
                               polys0[static_cast<size_t>(b)].f) < 0;
  });

  for (int i : order)
    {
      const POLY &p = polys0[static_cast<size_t>(i)];
      exponents_t e = R->exponents_make();
      R->gbvector_get_lead_exponents(F, p.f, e);
      int x = p.f->comp;
      int_bag *b;
      if ((Rideal != nullptr && Rideal->search_expvector(e, b)) ||
          T->find_divisors(1, e, x) > 0)
        {
          R->exponents_delete(e);
          continue;
        }
      // (a lent element is read through a whole copy, which becomes the
      // element's copy when it is not borrowed)
      const bool lead_only = lender_ != nullptr && lender_->lead_only(i);
      POLY h;
      if (lead_only)
        h = lender_->whole_copy(i, true, true);
      if (may_borrow_ && auto_reduced && is_reduced_monic(lead_only ? h.f : p.f))
        {
          // The whole copy was needed only for the test; the borrowed element is what gets
          // recorded, so the copy is freed here.
          if (lead_only) free_copy(R, h);
          T->insert(e, x, static_cast<int>(polys.size()));
          push_poly(p, true, i);
          continue;
        }
      if (!lead_only)
        {
          h.f = R->gbvector_copy(p.f);
          h.fsyz = R->gbvector_copy(p.fsyz);
        }
      if (auto_reduced)
        {
          ring_elem junk;
          // This must come before e is inserted in T: otherwise the element's own lead term would
          // find itself as a divisor. The lead term survives the call, because the test above
          // found nothing dividing it.
          remainder(h, false, junk);
        }
      R->gbvector_remove_content(h.f, h.fsyz);
      T->insert(e, x, static_cast<int>(polys.size()));
      push_poly(h, false);
    }
}

bool ReducedGB_Field::is_reduced_monic(const gbvector *f) const
{
  // Over a quotient ring the change part is put in normal form as well.
  if (Rideal != nullptr || f == nullptr) return false;
  const Ring *K = R->get_coefficients();
  if (!K->is_equal(f->coeff, R->one())) return false;
  // The check starts after the lead term, which the caller has already tested. With x in T, y^2 +
  // x*y fails because x divides x*y, while y^2 + y passes.
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  for (const gbvector *t = f->next; t != nullptr; t = t->next)
    {
      R->gbvector_get_lead_exponents(F, t, e);
      if (T->find_divisor(e, t->comp) >= 0) return false;
    }
  return true;
}

// One step: cancels the lead term of the heap by g (and gsyz into hsyz);
// the terms set aside in flead are scaled with the heap when needed.
static void reduce_step(const GBRing *R, const FreeModule *F, const FreeModule *Fsyz,
                        const gbvector *lead, gbvector *flead, gbvectorHeap &h,
                        gbvectorHeap &hsyz, const gbvector *g, const gbvector *gsyz,
                        bool use_denom, ring_elem &denom)
{
  // The factor u is worked out before the heap step, which uses up the lead term. It is gathered
  // into denom so that the caller can tell by what the input was scaled; a factor of one is
  // skipped.
  if (use_denom)
    {
      const Ring *K = R->get_coefficients();
      ring_elem u, v;
      R->find_reduction_coeffs(F, lead, g, u, v);
      if (!K->is_equal(u, R->one())) denom = K->mult(denom, u);
    }
  R->reduce_lead_term_heap(F, Fsyz, lead, nullptr, flead, h, hsyz, g, gsyz);
}

void ReducedGB_Field::remainder(POLY &f, bool use_denom, ring_elem &denom)
{
  const Ring *K = R->get_coefficients();
  if (f.f != nullptr)
    {
      exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
      gbvectorHeap h(R, F);
      gbvectorHeap hsyz(R, Fsyz);
      h.add(f.f);
      hsyz.add(f.fsyz);
      // The heaps have taken over both vectors, so the caller's pointers are cleared until the
      // results are put back.
      f.f = nullptr;
      f.fsyz = nullptr;
      gbvector head;
      head.next = nullptr;
      gbvector *tail = &head;
      const gbvector *lead;
      while ((lead = h.get_lead_term()) != nullptr)
        {
          R->gbvector_get_lead_exponents(F, lead, e);
          int x = lead->comp;
          int_bag *b;
          if (Rideal != nullptr && Rideal->search_expvector(e, b))
            {
              // A quotient element is zero in the ring, so the step passes no change part for it
              // and hsyz gains no multiple of one.
              const gbvector *q = qring_access::quotient_gbvector(originalR, b->basis_elem());
              reduce_step(R, F, Fsyz, lead, head.next, h, hsyz, q, nullptr, use_denom, denom);
              continue;
            }
          int k = T->find_divisor(e, x);
          if (k >= 0)
            {
              const POLY &g = whole(static_cast<size_t>(k));
              reduce_step(R, F, Fsyz, lead, head.next, h, hsyz, g.f, g.fsyz, use_denom, denom);
              continue;
            }
          // Neither search found a divisor, so the term is final. Lead terms leave the heap in
          // decreasing order, so appending keeps the result sorted: with basis element x, the
          // input x^2 + y loses x^2 and then moves y.
          tail->next = h.remove_lead_term();
          tail = tail->next;
        }
      f.f = head.next;
      f.fsyz = hsyz.value();
    }
  // This is outside the test above because a zero f.f can still have a change part to normalise.
  // If that scales the change part by c, f.f and denom must take the same factor or the pair would
  // no longer match.
  ring_elem c = R->one();
  qring_access::normal_form(originalR, Fsyz, f.fsyz, true, c);
  if (K->compare_elems(c, R->one()) != 0)
    {
      R->gbvector_mult_by_coeff_to(f.f, c);
      if (use_denom) denom = K->mult(denom, c);
    }
}

void ReducedGB_Field::remainder(gbvector *&f, bool use_denom, ring_elem &denom)
{
  if (f == nullptr) return;
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  gbvectorHeap h(R, F);
  // This heap only satisfies reduce_step's parameters: null change parts are passed in, and its
  // value is not read.
  gbvectorHeap hsyz(R, Fsyz);
  h.add(f);
  f = nullptr;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  const gbvector *lead;
  while ((lead = h.get_lead_term()) != nullptr)
    {
      R->gbvector_get_lead_exponents(F, lead, e);
      int x = lead->comp;
      int_bag *b;
      if (Rideal != nullptr && Rideal->search_expvector(e, b))
        {
          const gbvector *q = qring_access::quotient_gbvector(originalR, b->basis_elem());
          reduce_step(R, F, Fsyz, lead, head.next, h, hsyz, q, nullptr, use_denom, denom);
          continue;
        }
      int k = T->find_divisor(e, x);
      if (k >= 0)
        {
          reduce_step(R, F, Fsyz, lead, head.next, h, hsyz, whole(static_cast<size_t>(k)).f,
                      nullptr, use_denom, denom);
          continue;
        }
      tail->next = h.remove_lead_term();
      tail = tail->next;
    }
  f = head.next;
}
