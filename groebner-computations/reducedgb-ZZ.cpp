/*
 * Turns a Groebner basis over the integers into a minimal one and reduces vectors modulo it.
 * Minimalization visits the elements in increasing lead order and enters each survivor in a
 * divisor table under its index in polys. The remainder routines look up divisors there and in the
 * quotient ring's table, if there is one, so what they reduce by depends on what has been inserted
 * so far. Over the integers a divisible monomial is not enough to cancel a term, since the
 * coefficient may leave a remainder.
 */
#include "groebner-computations/reducedgb-ZZ.hpp"

#include <alloca.h>
#include <gmp.h>

#include <algorithm>
#include <vector>

#include "groebner-computations/gbring.hpp"
#include "groebner-computations/qring-access.hpp"
#include "monomials/montableZZ.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

ReducedGB_ZZ::ReducedGB_ZZ(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
                           const FreeModule *Fsyz0)
    : ReducedGB(R0, originalR0, F0, Fsyz0), T(nullptr), ringtableZZ(nullptr)
{
  T = MonomialTableZZ::make(R0->n_vars());
  if (originalR0->is_quotient_ring()) ringtableZZ = qring_access::quotient_tableZZ(originalR0);
}

ReducedGB_ZZ::~ReducedGB_ZZ()
{
  // The quotient table is borrowed from the ring and is not deleted here.
  delete T;
  T = nullptr;
}

void ReducedGB_ZZ::minimalize(const gc_vector<POLY> &polys0, bool auto_reduced)
{
  std::vector<int> order;
  order.reserve(polys0.size());
  for (size_t i = 0; i < polys0.size(); i++) order.push_back(static_cast<int>(i));
  // A divisor must come before its multiples. For leads 6x and 2x the order is 2x, 6x, so 6x is
  // dropped; the other way round both would be kept.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const gbvector *fa = polys0[static_cast<size_t>(a)].f;
    const gbvector *fb = polys0[static_cast<size_t>(b)].f;
    int cmp = R->gbvector_compare(F, fa, fb);
    if (cmp < 0) return true;
    if (cmp > 0) return false;
    return mpz_cmp(RingZZ::get_mpz(fa->coeff), RingZZ::get_mpz(fb->coeff)) < 0;
  });

  for (int i : order)
    {
      const POLY &p = polys0[static_cast<size_t>(i)];
      exponents_t e = R->exponents_make();
      R->gbvector_get_lead_exponents(F, p.f, e);
      int x = p.f->comp;
      mpz_srcptr lc = RingZZ::get_mpz(p.f->coeff);
      // Coefficient and monomial must both divide: 2x removes 4x^2 but not 3x^2. Quotient elements
      // are ring elements and act on every component, so their table is asked with component 1
      // instead of x.
      if ((ringtableZZ != nullptr &&
           ringtableZZ->find_term_divisors(1, lc, e, 1) > 0) ||
          T->find_term_divisors(1, lc, e, x) > 0)
        {
          R->exponents_delete(e);
          continue;
        }
      POLY h;
      // Copies are taken because the reduction and the sign change below work in place, and polys0
      // must stay intact.
      h.f = R->gbvector_copy(p.f);
      h.fsyz = R->gbvector_copy(p.fsyz);
      if (auto_reduced)
        {
          ring_elem junk;
          // h is not in T yet, so it is reduced by the elements kept earlier and cannot cancel
          // itself.
          remainder(h, false, junk);
        }
      if (h.f != nullptr && mpz_sgn(RingZZ::get_mpz(h.f->coeff)) < 0)
        {
          ring_elem minus_one = globalZZ->from_long(-1);
          R->gbvector_mult_by_coeff_to(h.f, minus_one);
          // The syzygy part gets the same factor, so that it still describes h.f.
          R->gbvector_mult_by_coeff_to(h.fsyz, minus_one);
        }
      // The coefficient is read from h.f again because the steps above may have changed it. The
      // index is taken before push_back and so equals h's position.
      T->insert(RingZZ::get_mpz(h.f->coeff), e, x, static_cast<int>(polys.size()));
      polys.push_back(h);
    }
}

// Returns 1 for a quotient element, 2 for an element of polys and 0 for none, in which case
// result_loc is left unset. Only monomials are matched here, not coefficients.
int ReducedGB_ZZ::find_divisor(const int *exp, int comp, int &result_loc)
{
  int b = T->find_smallest_coeff_divisor(exp, comp);
  int q = -1;
  if (ringtableZZ != nullptr) q = ringtableZZ->find_smallest_coeff_divisor(exp, 1);
  if (q >= 0 && b >= 0)
    {
      const gbvector *qv = qring_access::quotient_gbvector(originalR, q);
      mpz_srcptr qc = RingZZ::get_mpz(qv->coeff);
      mpz_srcptr bc = RingZZ::get_mpz(polys[static_cast<size_t>(b)].f->coeff);
      // The smaller absolute coefficient wins, as it leaves smaller remainders. Quotient 6 against
      // basis 4 picks the basis; 4 against 4 picks the quotient.
      if (mpz_cmpabs(qc, bc) > 0)
        {
          result_loc = b;
          return 2;
        }
      result_loc = q;
      return 1;
    }
  if (q >= 0)
    {
      result_loc = q;
      return 1;
    }
  if (b >= 0)
    {
      result_loc = b;
      return 2;
    }
  return 0;
}

// Each pass either cancels the lead term of h, and the loop looks at the new lead, or moves that
// term to the output. Output terms leave h in decreasing order, so appending at the tail keeps the
// result sorted.
void ReducedGB_ZZ::remainder(POLY &f, bool, ring_elem &)
{
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  gbvector *h = f.f;
  while (h != nullptr)
    {
      R->gbvector_get_lead_exponents(F, h, e);
      int x = h->comp;
      int w;
      int kind = find_divisor(e, x, w);
      bool cancelled = false;
      if (kind == 1)
        {
          // Steps by quotient elements are not recorded in f.fsyz, since those elements are zero
          // in the quotient ring.
          gbvector *junk = nullptr;
          cancelled = R->gbvector_reduce_lead_term_ZZ(
              F, Fsyz, h, junk, qring_access::quotient_gbvector(originalR, w), nullptr);
        }
      else if (kind == 2)
        {
          const POLY &g = polys[static_cast<size_t>(w)];
          cancelled = R->gbvector_reduce_lead_term_ZZ(F, Fsyz, h, f.fsyz, g.f, g.fsyz);
        }
      // With 7x against 3x the term cannot cancel, so what is left of it is final and goes to the
      // output.
      if (!cancelled && h != nullptr)
        {
          tail->next = h;
          tail = h;
          // h has to step forward before the moved term is cut off, or the rest of the vector
          // would be lost.
          h = h->next;
          tail->next = nullptr;
        }
    }
  f.f = head.next;
  qring_access::normal_form(originalR, Fsyz, f.fsyz);
}

// Same loop without syzygy tracking. The terms of f are relinked or consumed, so a caller who
// still needs the original must pass a copy.
void ReducedGB_ZZ::remainder(gbvector *&f, bool, ring_elem &)
{
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  exponents_t e = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  gbvector *h = f;
  while (h != nullptr)
    {
      R->gbvector_get_lead_exponents(F, h, e);
      int x = h->comp;
      int w;
      int kind = find_divisor(e, x, w);
      bool cancelled = false;
      gbvector *junk = nullptr;
      if (kind == 1)
        cancelled = R->gbvector_reduce_lead_term_ZZ(
            F, Fsyz, h, junk, qring_access::quotient_gbvector(originalR, w), nullptr);
      else if (kind == 2)
        {
          const POLY &g = polys[static_cast<size_t>(w)];
          if (Xq_gbTrace > 3)
            {
              buffer o;
              R->gbvector_text_out(o, F, h, -1);
              o << newline << "  divisor " << w << " is ";
              R->gbvector_text_out(o, F, g.f, -1);
              o << newline;
              emit(o.str());
            }
          cancelled = R->gbvector_reduce_lead_term_ZZ(F, Fsyz, h, junk, g.f, nullptr);
        }
      if (!cancelled && h != nullptr)
        {
          tail->next = h;
          tail = h;
          h = h->next;
          tail->next = nullptr;
        }
    }
  f = head.next;
}
