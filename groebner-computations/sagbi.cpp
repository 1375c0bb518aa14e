/*
 * Rewrites polynomials by repeatedly replacing a lead term with its normal form under a Groebner
 * basis, mapping that form through a ring map and subtracting the result. The element forms run
 * the loop on one polynomial; the matrix forms apply them to copies of the entries of row 0 and
 * turn an interrupt into a status. Normal forms go through remainder_of, which answers zero on
 * failure, so the error flag has to be tested after each call before the value is used.
 */
#include "groebner-computations/sagbi.hpp"

#include "free-modules/freemod.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/error.hpp"

namespace {

// Entry (0, 0) of J's remainder of the 1 x 1 matrix [t] over F; zero after
// an error of J.
ring_elem remainder_of(const FreeModule *F, ring_elem t, GBComputation *J)
{
  const Ring *R = F->get_ring();
  MatrixConstructor mc(F, 1);
  mc.set_entry(0, 0, t);
  const Matrix *m = mc.to_matrix();
  const Matrix *r = J->matrix_remainder(m);
  if (r == nullptr) return R->zero();
  return r->elem(0, 0);
}

}  // namespace

namespace sagbi {

// With one tag T mapped to x + 1 and J reducing x to T, f = x^2 goes as follows: g = T^2 has image
// x^2 + 2x + 1, leaving -2x - 1; then g = -2T leaves 1; then g = 1 leaves 0, so x^2 lies in the
// subalgebra.
ring_elem subduct(int nslots, const PolyRing *R, ring_elem f, const RingMap *phi,
                  GBComputation *J)
{
  const FreeModule *F = R->make_FreeModule(1);
  const Monoid *M = R->getMonoid();
  Nterm head;
  head.next = nullptr;
  // Kept terms are appended at tail. They come out in descending order without sorting, because
  // whatever remains in f has a lead term below the last one kept.
  Nterm *tail = &head;
  while (!R->is_zero(f) && !system_interrupted())
    {
      ring_elem t = R->lead_term(f);
      ring_elem rest = R->rest(f);
      ring_elem g = remainder_of(F, t, J);
      if (error()) break;
      if (R->in_subring(nslots, g))
        {
          ring_elem h = R->eval(phi, g, 0);
          // Changes f in place, while t is still needed for the comparison below, so t must not
          // share nodes with f.
          R->internal_subtract_to(f, h);
          // Subtracting the image must lower the lead term; otherwise J and
          // phi disagree and the loop would not end.
          if (!R->is_zero(f) &&
              M->compare(R->lead_flat_monomial(f), R->lead_flat_monomial(t)) >= 0)
            {
              ERROR("subduction does not lower the lead term: the ring map and the Groebner "
                    "basis of the tags disagree");
              break;
            }
        }
      else
        {
          // The term is cut off from f and the loop goes on with the terms after it; without this
          // step the same lead term would come up again.
          tail->next = t.poly_val;
          tail = tail->next;
          tail->next = nullptr;
          f = rest;
        }
    }
  // After an error or an interrupt the unreduced rest is kept at the end.
  if (!R->is_zero(f)) tail->next = f.poly_val;
  return ring_elem(head.next);
}

const Matrix *subduct(int numparts, const Matrix *m, const RingMap *phi, GBComputation *J,
                      ComputationStatusCode *status)
{
  const PolyRing *R = m->rows()->get_ring()->cast_to_PolyRing();
  if (R == nullptr)
    {
      ERROR("expected polynomial ring");
      return nullptr;
    }
  int nslots = R->getMonoid()->n_slots(numparts);
  MatrixConstructor result(m->rows(), m->cols(), m->degree_shift());
  bool interrupted = false;
  for (int i = 0; i < m->n_cols(); i++)
    {
      // A copy, because the element form consumes its argument and m must stay as it is.
      ring_elem f = R->copy(m->elem(0, i));
      if (!interrupted)
        {
          f = subduct(nslots, R, f, phi, J);
          // An error drops the columns already done; an interrupt keeps them.
          if (error()) return nullptr;
          interrupted = system_interrupted();
        }
      result.set_entry(0, i, f);
    }
  if (status != nullptr) *status = interrupted ? StatusInterrupted : StatusDone;
  return result.to_matrix();
}

// Each round takes f to T by phi1, reduces the lead term there by J2, brings the normal form back
// by phi2, reduces it by J1 and subtracts it from f. Unlike subduct, it sets no irreducible lead
// term aside: f is returned whole at the first one that cannot be used.
ring_elem subduct1(int, const PolyRing *T, const PolyRing *S, ring_elem f,
                   const RingMap *phi1, const RingMap *phi2, const RingMap *phi3,
                   GBComputation *J1, GBComputation *J2)
{
  const FreeModule *FT = T->make_FreeModule(1);
  const FreeModule *FS = S->make_FreeModule(1);
  if (S->is_zero(f)) return S->zero();
  for (;;)
    {
      if (system_interrupted()) return f;
      ring_elem q = S->eval(phi1, f, 0);
      if (T->is_zero(q)) return f;
      ring_elem t = T->lead_term(q);
      ring_elem g = remainder_of(FT, t, J2);
      if (error()) return f;
      const Ring *target3 = phi3->get_ring();
      if (target3->is_zero(T->eval(phi3, g, 0))) return f;
      ring_elem k = T->eval(phi2, g, 0);
      ring_elem r = remainder_of(FS, k, J1);
      if (error()) return f;
      // S->subtract gives a new value, so before still holds the old one. If r is zero f stays the
      // same, and the next round would repeat this one without end.
      ring_elem before = f;
      f = S->subtract(f, r);
      if (S->is_zero(f)) return S->zero();
      if (S->is_equal(before, f))
        {
          ERROR("subduction does not change the polynomial");
          return f;
        }
    }
}

const Matrix *subduct1(int numparts, const Ring *T, const Ring *S, const Matrix *m,
                       const RingMap *phi1, const RingMap *phi2, const RingMap *phi3,
                       GBComputation *J1, GBComputation *J2, ComputationStatusCode *status)
{
  const PolyRing *T1 = T->cast_to_PolyRing();
  const PolyRing *S1 = S->cast_to_PolyRing();
  if (T1 == nullptr || S1 == nullptr)
    {
      ERROR("expected polynomial ring");
      return nullptr;
    }
  int n = T1->getMonoid()->n_slots(numparts);
  MatrixConstructor result(m->rows(), m->cols(), m->degree_shift());
  bool interrupted = false;
  for (int i = 0; i < m->n_cols(); i++)
    {
      ring_elem f = S1->copy(m->elem(0, i));
      // Once an interrupt is seen, the remaining entries are copied through unreduced, so the
      // result keeps the shape of m.
      if (!interrupted)
        {
          f = subduct1(n - 2, T1, S1, f, phi1, phi2, phi3, J1, J2);
          if (error()) return nullptr;
          interrupted = system_interrupted();
        }
      result.set_entry(0, i, f);
    }
  if (status != nullptr) *status = interrupted ? StatusInterrupted : StatusDone;
  return result.to_matrix();
}

}  // namespace sagbi
