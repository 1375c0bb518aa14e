#include "XqFreeAlgebraQuotient.hpp"

#include <gc.h>

#include "NCAlgebras/FreeAlgebraQuotient.hpp"
#include "exceptions.hpp"
#include "platform/buffer.hpp"
#include "platform/error.hpp"
#include "platform/matrix.hpp"

XqFreeAlgebraQuotient::XqFreeAlgebraQuotient(const XqFreeAlgebra *A,
                                             const FreeAlgebraQuotient *F)
    : mXqFreeAlgebra(A), mFreeAlgebraQuotient(F)
{
}

XqFreeAlgebraQuotient::~XqFreeAlgebraQuotient() { delete mFreeAlgebraQuotient; }

XqFreeAlgebraQuotient *XqFreeAlgebraQuotient::create(const XqFreeAlgebra *A, const Matrix *M,
                                                     int maxdeg)
{
  if (M->get_ring() != A)
    {
      ERROR("expected a matrix over the free algebra");
      return nullptr;
    }
  ConstPolyList basis;
  if (M->n_rows() > 0)
    for (int i = 0; i < M->n_cols(); i++)
      {
        Poly *g = new Poly;
        A->freeAlgebra().copy(*g, *poly(M->elem(0, i)));
        basis.push_back(g);
      }
  const FreeAlgebraQuotient *F = new FreeAlgebraQuotient(A->freeAlgebra(), basis, maxdeg);
  XqFreeAlgebraQuotient *Q = new XqFreeAlgebraQuotient(A, F);
  const std::vector<int> &heft = A->freeAlgebra().monoid().heftVector();
  Xq_arrayint h = nullptr;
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

unsigned int XqFreeAlgebraQuotient::computeHashValue(const ring_elem) const { return 0; }

SumCollector *XqFreeAlgebraQuotient::make_SumCollector() const
{
  return freeAlgebra().make_SumCollector();
}

ring_elem XqFreeAlgebraQuotient::from_coefficient(const ring_elem c) const
{
  Poly *f = new Poly;
  mFreeAlgebraQuotient->from_coefficient(*f, c);
  GC_reachable_here(this);  // the reduction belongs to this ring
  return elem(f);
}

ring_elem XqFreeAlgebraQuotient::from_long(long n) const
{
  return from_coefficient(coefficientRing()->from_long(n));
}

ring_elem XqFreeAlgebraQuotient::from_int(mpz_srcptr n) const
{
  return from_coefficient(coefficientRing()->from_int(n));
}

bool XqFreeAlgebraQuotient::from_rational(mpq_srcptr q, ring_elem &result) const
{
  ring_elem c;
  if (!coefficientRing()->from_rational(q, c)) return false;
  result = from_coefficient(c);
  return true;
}

ring_elem XqFreeAlgebraQuotient::var(int v) const
{
  Poly *f = new Poly;
  if (v >= 0 && v < n_vars()) mFreeAlgebraQuotient->var(*f, v);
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
      freeAlgebra().copy(*g, *poly(f));
      mFreeAlgebraQuotient->normalizeInPlace(*g);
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
      if (p->numTerms() != 1 || !freeAlgebra().monoid().is_one(p->cbegin().monom()))
        return false;
      result = S->copy(p->coefficients()[0]);
      return true;
    }
  if (S == mXqFreeAlgebra)
    {
      result = f;
      return true;
    }
  return false;
}

// ---- predicates and arithmetic ------------------------------------------------------------

bool XqFreeAlgebraQuotient::is_unit(const ring_elem f) const
{
  return mFreeAlgebraQuotient->is_unit(*poly(f));
}

bool XqFreeAlgebraQuotient::is_zero(const ring_elem f) const { return poly(f)->isZero(); }

bool XqFreeAlgebraQuotient::is_equal(const ring_elem f, const ring_elem g) const
{
  return mFreeAlgebraQuotient->is_equal(*poly(f), *poly(g));
}

int XqFreeAlgebraQuotient::compare_elems(const ring_elem f, const ring_elem g) const
{
  return mFreeAlgebraQuotient->compare_elems(*poly(f), *poly(g));
}

ring_elem XqFreeAlgebraQuotient::copy(const ring_elem f) const { return f; }

void XqFreeAlgebraQuotient::remove(ring_elem &) const {}

ring_elem XqFreeAlgebraQuotient::negate(const ring_elem f) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->negate(*r, *poly(f));
  return elem(r);
}

ring_elem XqFreeAlgebraQuotient::add(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->add(*r, *poly(f), *poly(g));
  return elem(r);
}

ring_elem XqFreeAlgebraQuotient::subtract(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->subtract(*r, *poly(f), *poly(g));
  return elem(r);
}

ring_elem XqFreeAlgebraQuotient::mult(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->mult(*r, *poly(f), *poly(g));
  GC_reachable_here(this);  // the reduction belongs to this ring
  return elem(r);
}

ring_elem XqFreeAlgebraQuotient::power(const ring_elem f, mpz_srcptr n) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->power(*r, *poly(f), n);
  GC_reachable_here(this);  // the reduction belongs to this ring
  return elem(r);
}

ring_elem XqFreeAlgebraQuotient::power(const ring_elem f, int n) const
{
  Poly *r = new Poly;
  mFreeAlgebraQuotient->power(*r, *poly(f), n);
  GC_reachable_here(this);  // the reduction belongs to this ring
  return elem(r);
}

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

void XqFreeAlgebraQuotient::elem_text_out(buffer &o, const ring_elem f, bool p_one,
                                          bool p_plus, bool p_parens) const
{
  mFreeAlgebraQuotient->elem_text_out(o, *poly(f), p_one, p_plus, p_parens);
}

ring_elem XqFreeAlgebraQuotient::eval(const RingMap *map, const ring_elem f,
                                      int first_var) const
{
  return mFreeAlgebraQuotient->eval(map, *poly(f), first_var);
}

int XqFreeAlgebraQuotient::index_of_var(const ring_elem f) const
{
  return mXqFreeAlgebra->index_of_var(f);
}

bool XqFreeAlgebraQuotient::is_homogeneous(const ring_elem f) const
{
  const Poly *p = f.get_ptr<const Poly>();
  return p == nullptr || mFreeAlgebraQuotient->is_homogeneous(*p);
}

bool XqFreeAlgebraQuotient::multi_degree(const Poly *f, int *d) const
{
  return mFreeAlgebraQuotient->multi_degree(*(f == nullptr ? poly(ring_elem()) : f), d);
}

bool XqFreeAlgebraQuotient::multi_degree(const ring_elem f, int *d) const
{
  return multi_degree(poly(f), d);
}

// ---- terms ----------------------------------------------------------------------------

void XqFreeAlgebraQuotient::makeTerm(Poly &p, const ring_elem c, const int *m) const
{
  mXqFreeAlgebra->makeTerm(p, c, m);
  mFreeAlgebraQuotient->normalizeInPlace(p);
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
  return mXqFreeAlgebra->lead_coefficient(K, f);
}

engine_RawArrayPairOrNull XqFreeAlgebraQuotient::list_form(const Ring *K,
                                                           const ring_elem f) const
{
  return mXqFreeAlgebra->list_form(K, f);
}
