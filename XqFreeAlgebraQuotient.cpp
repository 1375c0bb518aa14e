/*
 * Builds a quotient ring from a matrix of basis polynomials and carries out its ring operations in
 * one of two ways. Operations that create elements go through the quotient arithmetic, which
 * reduces them to normal form. Those that only inspect an element are forwarded to the ambient
 * free algebra, which works because both rings store an element as the same kind of polynomial.
 * The ring owns its arithmetic, so methods that reduce keep the ring reachable until the reduction
 * has finished.
 */
#include "XqFreeAlgebraQuotient.hpp"

#include <gc.h>

#include "exceptions.hpp"
#include "NCAlgebras/FreeAlgebraQuotient.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

XqFreeAlgebraQuotient::XqFreeAlgebraQuotient(const XqFreeAlgebra *A,
                                             const FreeAlgebraQuotient *F)
    : XqFreeAlgebraElements<FreeAlgebraQuotient>(F), mXqFreeAlgebra(A)
{
}

// The base class holds only a plain pointer to the arithmetic, so it has to be deleted here.
XqFreeAlgebraQuotient::~XqFreeAlgebraQuotient() { delete &arithmetic(); }

XqFreeAlgebraQuotient *XqFreeAlgebraQuotient::create(const XqFreeAlgebra *A, const Matrix *M,
                                                     int maxdeg)
{
  // This must come before the entries are read, since they are taken as polynomials of A without a
  // further check.
  if (M->get_ring() != A)
    {
      ERROR("expected a matrix over the free algebra");
      return nullptr;
    }
  ConstPolyList basis;
  // A matrix with no rows has no row 0 to read, so its basis stays empty whatever its column
  // count.
  if (M->n_rows() > 0)
    for (int i = 0; i < M->n_cols(); i++)
      {
        Poly *g = new Poly;
        // The basis gets its own copy of each entry, separate from the polynomials that M holds.
        A->freeAlgebra().copy(*g, *poly(M->elem(0, i)));
        basis.push_back(g);
      }
  const FreeAlgebraQuotient *F = new FreeAlgebraQuotient(A->freeAlgebra(), basis, maxdeg);
  XqFreeAlgebraQuotient *Q = new XqFreeAlgebraQuotient(A, F);
  const std::vector<int> &heft = A->freeAlgebra().monoid().heftVector();
  Xq_arrayint h = nullptr;
  // With an empty heft vector, h stays null and is passed on as such.
  if (!heft.empty())
    {
      h = Xq_makearrayint(static_cast<int>(heft.size()));
      for (size_t i = 0; i < heft.size(); i++) h->array[i] = heft[i];
    }
  Q->initialize_ring(A->characteristic(), A->freeAlgebra().monoid().degreeRing(), h);
  Q->zeroV = Q->from_long(0);
  Q->oneV = Q->from_long(1);
  Q->minus_oneV = Q->from_long(-1);
  return Q;
}

// ---- text, conversions ---------------------------------------------------------------

void XqFreeAlgebraQuotient::text_out(buffer &o) const
{
  o << "Quotient of ";
  mXqFreeAlgebra->text_out(o);
}

ring_elem XqFreeAlgebraQuotient::var(int v) const
{
  Poly *f = new Poly;
  // An index out of range leaves f without terms, which is zero. A valid variable can come back as
  // something else: if x - y is in the basis with x leading, asking for x gives y.
  if (v >= 0 && v < n_vars()) arithmetic().var(*f, v);
  GC_reachable_here(this);  // the reduction belongs to this ring
  return elem(f);
}

bool XqFreeAlgebraQuotient::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == coefficientRing())
    {
      result = from_coefficient(f);
      return true;
    }
  if (S == mXqFreeAlgebra)
    {
      Poly *g = new Poly;
      // Elements may be shared and never change, so the in-place reduction has to work on a copy.
      freeAlgebra().copy(*g, *poly(f));
      arithmetic().normalizeInPlace(*g);
      GC_reachable_here(this);
      result = elem(g);
      return true;
    }
  return false;
}

bool XqFreeAlgebraQuotient::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  const Poly *p = poly(f);
  if (S == coefficientRing())
    {
      // Only a single term with the empty word lifts to a coefficient: 3 does, while 3 + x and 3x
      // do not.
      if (p->numTerms() != 1 || !freeAlgebra().monoid().is_one(p->cbegin().monom()))
        return false;
      result = S->copy(p->coefficients()[0]);
      return true;
    }
  if (S == mXqFreeAlgebra)
    {
      // A normal form is already a polynomial of the ambient algebra, so the same pointer serves.
      // Promoting and then lifting therefore yields the normal form, not necessarily the
      // polynomial first given.
      result = f;
      return true;
    }
  return false;
}

// ---- predicates and arithmetic ------------------------------------------------------------

ring_elem XqFreeAlgebraQuotient::invert(const ring_elem f) const
{
  return mXqFreeAlgebra->invert(f);
}

ring_elem XqFreeAlgebraQuotient::divide(const ring_elem f, const ring_elem g) const
{
  return mXqFreeAlgebra->divide(f, g);
}

void XqFreeAlgebraQuotient::syzygy(const ring_elem, const ring_elem, ring_elem &,
                                   ring_elem &) const
{
  throw exc::internal_error("XqFreeAlgebraQuotient::syzygy is not yet written!");
}

int XqFreeAlgebraQuotient::index_of_var(const ring_elem f) const
{
  return mXqFreeAlgebra->index_of_var(f);
}

// ---- terms ----------------------------------------------------------------------------

void XqFreeAlgebraQuotient::makeTerm(Poly &p, const ring_elem c, const int *m) const
{
  mXqFreeAlgebra->makeTerm(p, c, m);
  arithmetic().normalizeInPlace(p);
  GC_reachable_here(this);  // the reduction belongs to this ring
}

ring_elem XqFreeAlgebraQuotient::makeTerm(const ring_elem c, const int *m) const
{
  Poly *f = new Poly;
  makeTerm(*f, c, m);
  return elem(f);
}

ring_elem XqFreeAlgebraQuotient::lead_coefficient(const Ring *K, const ring_elem f) const
{
  // Elements are stored reduced, so the ambient algebra can read the first coefficient directly.
  return mXqFreeAlgebra->lead_coefficient(K, f);
}

engine_RawArrayPairOrNull XqFreeAlgebraQuotient::list_form(const Ring *K,
                                                           const ring_elem f) const
{
  return mXqFreeAlgebra->list_form(K, f);
}
