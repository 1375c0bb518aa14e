/*
 * Presents free algebras and their quotients as rings whose elements are pointers to Poly objects.
 * Ring calls turn each ring_elem into a Poly through poly(), let the arithmetic object fill a
 * newly allocated Poly, and wrap that with elem(). The template layer does this for both kinds of
 * algebra, while creation, conversion and term access at the end serve the free algebra alone.
 * Elements are shared rather than copied, so a Poly must not change once it has been wrapped.
 */
#include "XqFreeAlgebra.hpp"

#include <iostream>

#include <gc.h>

#include "exceptions.hpp"
#include "NCAlgebras/FreeAlgebraQuotient.hpp"
#include "platform/rings/ModuleMonom.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

// ---- XqFreeAlgebraOrQuotient -------------------------------------------------------

const Poly *XqFreeAlgebraOrQuotient::poly(ring_elem f)
{
  // A null word (as left by code that zero-fills elements) is zero; the
  // empty polynomial owns no storage.
  static const Poly zero;
  // The shared zero is handed out as const because every null element refers to the same object.
  const Poly *p = f.get_ptr<const Poly>();
  return p == nullptr ? &zero : p;
}

Poly *XqFreeAlgebraOrQuotient::fromModuleMonom(const ModuleMonom &mm) const
{
  Poly *f = new Poly;
  appendFromModuleMonom(*f, mm);
  return f;
}

// Appends one term with coefficient 1. The first four entries of mm are not copied; the new length
// entry counts itself plus the rest, hence size - 3. An mm of 7 entries gives the length 4
// followed by 3 copied entries. mm needs at least 4 entries, and f's existing terms are neither
// merged nor reordered.
void XqFreeAlgebraOrQuotient::appendFromModuleMonom(Poly &f, const ModuleMonom &mm) const
{
  f.getCoeffInserter().push_back(coefficientRing()->from_long(1));
  auto &monoms = f.getMonomInserter();
  monoms.push_back(mm.size() - 3);
  monoms.insert(monoms.end(), mm.begin() + 4, mm.end());
}

ring_elem XqFreeAlgebraOrQuotient::from_long(long n) const
{
  return from_coefficient(coefficientRing()->from_long(n));
}

ring_elem XqFreeAlgebraOrQuotient::from_int(mpz_srcptr n) const
{
  return from_coefficient(coefficientRing()->from_int(n));
}

bool XqFreeAlgebraOrQuotient::from_rational(mpq_srcptr q, ring_elem &result) const
{
  ring_elem c;
  // On failure result keeps its old value, so callers must test the return value before using it.
  if (!coefficientRing()->from_rational(q, c)) return false;
  result = from_coefficient(c);
  return true;
}

// The copy is the same Poly under a second handle. Writing into a Poly reached through an element
// would therefore change its copies too, which is also why remove leaves the storage alone.
ring_elem XqFreeAlgebraOrQuotient::copy(const ring_elem f) const { return f; }

void XqFreeAlgebraOrQuotient::remove(ring_elem &) const {}

bool XqFreeAlgebraOrQuotient::is_zero(const ring_elem f) const { return poly(f)->isZero(); }

// A constant agrees with is_equal without needing a canonical form, but it tells no two elements
// apart, so a hash table keyed on it puts all of them in one bucket.
unsigned int XqFreeAlgebraOrQuotient::computeHashValue(const ring_elem) const { return 0; }

// Unlike copy on ring elements, this duplicates the polynomials themselves, so the result shares
// no Poly with v. Order and duplicates are kept, and each pointer in v must be non-null.
ConstPolyList copyPolyVector(const XqFreeAlgebraOrQuotient *R, const ConstPolyList &v)
{
  ConstPolyList result;
  result.reserve(v.size());
  for (const Poly *f : v)
    {
      Poly *g = new Poly;
      R->freeAlgebra().copy(*g, *f);
      result.push_back(g);
    }
  return result;
}

// ---- XqFreeAlgebraElements ----------------------------------------------------------
// What the arithmetic makes may use tables of the ring (a quotient's
// reduction): the ring stays reachable until it is done.

template <typename A>
SumCollector *XqFreeAlgebraElements<A>::make_SumCollector() const
{
  return arithmetic().make_SumCollector();
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::from_coefficient(const ring_elem c) const
{
  Poly *f = new Poly;
  arithmetic().from_coefficient(*f, c);
  // Once arithmetic() has returned its reference, the compiler may drop the last use of this; the
  // call keeps the pointer visible to the collector up to this point. It has to stay after the
  // arithmetic.
  GC_reachable_here(this);
  return elem(f);
}

template <typename A>
bool XqFreeAlgebraElements<A>::is_unit(const ring_elem f) const
{
  return arithmetic().is_unit(*poly(f));
}

template <typename A>
bool XqFreeAlgebraElements<A>::is_equal(const ring_elem f, const ring_elem g) const
{
  return arithmetic().is_equal(*poly(f), *poly(g));
}

template <typename A>
int XqFreeAlgebraElements<A>::compare_elems(const ring_elem f, const ring_elem g) const
{
  return arithmetic().compare_elems(*poly(f), *poly(g));
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::negate(const ring_elem f) const
{
  Poly *r = new Poly;
  arithmetic().negate(*r, *poly(f));
  return elem(r);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::add(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  arithmetic().add(*r, *poly(f), *poly(g));
  return elem(r);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::subtract(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  arithmetic().subtract(*r, *poly(f), *poly(g));
  return elem(r);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::mult(const ring_elem f, const ring_elem g) const
{
  Poly *r = new Poly;
  arithmetic().mult(*r, *poly(f), *poly(g));
  GC_reachable_here(this);
  return elem(r);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::power(const ring_elem f, mpz_srcptr n) const
{
  Poly *r = new Poly;
  arithmetic().power(*r, *poly(f), n);
  GC_reachable_here(this);
  return elem(r);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::power(const ring_elem f, int n) const
{
  Poly *r = new Poly;
  arithmetic().power(*r, *poly(f), n);
  GC_reachable_here(this);
  return elem(r);
}

template <typename A>
void XqFreeAlgebraElements<A>::elem_text_out(buffer &o, const ring_elem f, bool p_one,
                                             bool p_plus, bool p_parens) const
{
  arithmetic().elem_text_out(o, *poly(f), p_one, p_plus, p_parens);
}

template <typename A>
ring_elem XqFreeAlgebraElements<A>::eval(const RingMap *map, const ring_elem f,
                                         int first_var) const
{
  return arithmetic().eval(map, *poly(f), first_var);
}

template <typename A>
bool XqFreeAlgebraElements<A>::is_homogeneous(const Poly *f) const
{
  // Null counts as homogeneous, which lets the ring_elem overload pass its raw pointer on without
  // going through poly().
  return f == nullptr || arithmetic().is_homogeneous(*f);
}

template <typename A>
bool XqFreeAlgebraElements<A>::is_homogeneous(const ring_elem f) const
{
  return is_homogeneous(f.get_ptr<const Poly>());
}

template <typename A>
bool XqFreeAlgebraElements<A>::multi_degree(const Poly *f, int *d) const
{
  // The arithmetic takes a reference, so a null f is first exchanged for the shared zero
  // polynomial.
  return arithmetic().multi_degree(*(f == nullptr ? poly(ring_elem()) : f), d);
}

template <typename A>
bool XqFreeAlgebraElements<A>::multi_degree(const ring_elem f, int *d) const
{
  return multi_degree(poly(f), d);
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here. Another arithmetic type needs its own line.
template class XqFreeAlgebraElements<FreeAlgebra>;
template class XqFreeAlgebraElements<FreeAlgebraQuotient>;

// ---- creation ---------------------------------------------------------------------

XqFreeAlgebra::XqFreeAlgebra(const FreeAlgebra *F) : XqFreeAlgebraElements<FreeAlgebra>(F) {}

static Xq_arrayint heft_array(const std::vector<int> &heft)
{
  // An empty heft vector is passed on as null, not as an array of length 0.
  if (heft.empty()) return nullptr;
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(heft.size()));
  for (size_t i = 0; i < heft.size(); i++) a->array[i] = heft[i];
  return a;
}

XqFreeAlgebra *XqFreeAlgebra::create(const Ring *K, const std::vector<std::string> &names,
                                     const PolynomialRing *degreeRing,
                                     const std::vector<int> &degrees,
                                     const std::vector<int> &weights,
                                     const std::vector<int> &heftVector)
{
  FreeAlgebra *F = FreeAlgebra::create(K, names, degreeRing, degrees, weights, heftVector);
  // A null from FreeAlgebra::create ends the construction here, so callers must check the result
  // of create as well.
  if (F == nullptr) return nullptr;
  XqFreeAlgebra *A = new XqFreeAlgebra(F);
  A->initialize_ring(K->characteristic(), degreeRing, heft_array(heftVector));
  A->zeroV = A->from_long(0);
  A->oneV = A->from_long(1);
  A->minus_oneV = A->from_long(-1);
  return A;
}

// ---- text, conversions ------------------------------------------------------------------

void XqFreeAlgebra::text_out(buffer &o) const
{
  coefficientRing()->text_out(o);
  o << "{";
  const std::vector<std::string> &names = arithmetic().monoid().variableNames();
  for (size_t i = 0; i < names.size(); i++)
    {
      if (i > 0) o << ",";
      o << names[i];
    }
  o << "}";
}

ring_elem XqFreeAlgebra::var(int v) const
{
  Poly *f = new Poly;
  // An index outside 0..n_vars()-1 yields the zero element instead of an error.
  if (v >= 0 && v < n_vars())
    arithmetic().var(*f, v);
  else
    arithmetic().from_long(*f, 0);
  return elem(f);
}

bool XqFreeAlgebra::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  // Only the immediate coefficient ring is accepted, compared by pointer; an element of a ring
  // further down must first be promoted to it.
  if (S != coefficientRing()) return false;
  result = from_coefficient(f);
  return true;
}

bool XqFreeAlgebra::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  std::cout << "called lift NC case" << std::endl;
  const Poly *p = poly(f);
  // The term count is tested first because cbegin().monom() needs a term to read. Exactly one term
  // is required, so the zero element returns false too, and result is then left untouched.
  if (S != coefficientRing() || p->numTerms() != 1 ||
      !arithmetic().monoid().is_one(p->cbegin().monom()))
    return false;
  result = S->copy(p->coefficients()[0]);
  return true;
}

// ---- predicates and arithmetic ----------------------------------------------------------

ring_elem XqFreeAlgebra::invert(const ring_elem f) const
{
  if (!is_unit(f)) throw exc::engine_error("attempting to divide by a non-unit");
  const Ring *K = coefficientRing();
  // Only the lead coefficient is inverted, so this rests on is_unit accepting nothing but
  // constants; further terms would be lost.
  return from_coefficient(K->invert(lead_coefficient(K, f)));
}

ring_elem XqFreeAlgebra::divide(const ring_elem f, const ring_elem g) const
{
  // g has to be a unit: invert throws before any product is formed.
  return mult(invert(g), f);
}

void XqFreeAlgebra::syzygy(const ring_elem, const ring_elem, ring_elem &, ring_elem &) const
{
  throw exc::internal_error("XqFreeAlgebra::syzygy is not yet written!");
}

// ---- structure --------------------------------------------------------------------------

int XqFreeAlgebra::index_of_var(const ring_elem f) const
{
  const Poly *p = poly(f);
  if (p->numTerms() != 1) return -1;
  const Ring *K = coefficientRing();
  // The coefficient must be exactly 1, so 2x or -x gives -1 just as a sum does.
  if (!K->is_equal(p->coefficients()[0], K->from_long(1))) return -1;
  return arithmetic().monoid().index_of_variable(p->cbegin().monom());
}

Xq_arrayint XqFreeAlgebra::support(const ring_elem f) const
{
  return arithmetic().support(*poly(f));
}

// ---- terms ------------------------------------------------------------------------------

void XqFreeAlgebra::makeTerm(Poly &p, const ring_elem c, const int *m) const
{
  // m comes from the host: its letters must be variables of this algebra
  if (m[0] < 1 || m[0] % 2 == 0) throw exc::engine_error("free algebra: malformed monomial");
  // m[0] counts itself and the pairs after it, so it is odd, and 1 means the empty word. The
  // variable is the first entry of each pair: with m[0] = 5 the loop checks m[1] and m[3]. This
  // runs before the zero test below, so a bad variable throws even when c is zero.
  for (int j = 1; j + 1 < m[0]; j += 2)
    if (m[j] < 0 || m[j] >= n_vars())
      throw exc::engine_error("free algebra: variable " + std::to_string(m[j]) +
                              " out of range");
  if (coefficientRing()->is_zero(c)) return;
  // Coefficients and monomials live in separate sequences matched by position, so each push here
  // needs its monomial appended as well.
  p.getCoeffInserter().push_back(c);
  arithmetic().monoid().fromMonomial(m, p.getMonomInserter());
}

ring_elem XqFreeAlgebra::makeTerm(const ring_elem c, const int *m) const
{
  Poly *f = new Poly;
  makeTerm(*f, c, m);
  return elem(f);
}

ring_elem XqFreeAlgebra::lead_coefficient(const Ring *K, const ring_elem f) const
{
  if (K != coefficientRing()) throw exc::engine_error("unexpected coefficient ring");
  const Poly *p = poly(f);
  // The zero polynomial has no entry 0 to read, so it gets K's zero instead.
  return p->isZero() ? K->from_long(0) : p->coefficients()[0];
}

ring_elem XqFreeAlgebra::get_terms(const ring_elem f, int lo, int hi) const
{
  const Poly *p = poly(f);
  Poly *r = new Poly;
  // Both bounds are inclusive and count from 0; a negative lo does not count from the end. With
  // five terms, lo = -2 and hi = 1 select terms 0 and 1. A hi past the end stops at the last term,
  // and hi < lo gives zero.
  if (lo < 0) lo = 0;
  int i = 0;
  for (auto t = p->cbegin(); t != p->cend() && i <= hi; ++t, ++i)
    if (i >= lo) arithmetic().add_to_end(*r, t.coeff(), t.monom());
  return elem(r);
}

engine_RawArrayPairOrNull XqFreeAlgebra::list_form(const Ring *K, const ring_elem f) const
{
  if (K != coefficientRing())
    {
      ERROR("expected coefficient ring");
      return nullptr;
    }
  const Poly *p = poly(f);
  int n = p->numTerms();
  // One size serves both arrays: n pointers plus 8 bytes in front, so three terms take 32 bytes
  // where pointers have 8. A zero element yields two arrays of length 0.
  size_t bytes = 8 + sizeof(void *) * static_cast<size_t>(n);
  engine_RawMonomialArray monoms = static_cast<engine_RawMonomialArray>(getmem(bytes));
  engine_RawRingElementArray coeffs = static_cast<engine_RawRingElementArray>(getmem(bytes));
  monoms->len = n;
  coeffs->len = n;
  std::vector<int> vp;
  int i = 0;
  for (auto t = p->cbegin(); t != p->cend(); ++t, ++i)
    {
      coeffs->array[i] = RingElement::make_raw(K, K->copy(t.coeff()));
      // vp is reused for every term; without clearing it, letters of the previous monomial could
      // remain in the next one.
      vp.clear();
      arithmetic().monoid().getMonomialReversed(t.monom(), vp);
      monoms->array[i] = EngineMonomial::make(vp.data());
    }
  engine_RawArrayPair result =
      static_cast<engine_RawArrayPair>(getmem(sizeof(engine_RawArrayPair_struct)));
  result->monoms = monoms;
  result->coeffs = coeffs;
  return result;
}

void XqFreeAlgebra::debug_display(const Poly *f) const
{
  const Ring *K = coefficientRing();
  buffer o;
  o << "coeffs: ";
  for (ring_elem c : f->coefficients())
    {
      K->elem_text_out(o, c, true, false, false);
      o << " ";
    }
  o << "\n  monoms: ";
  // Prints the raw integers of all monomials in one run, length entries included, with no
  // separator between terms.
  for (int a : f->monomials()) o << a << " ";
  o << "\n";
  std::cout << o.str() << std::flush;
}

void XqFreeAlgebra::debug_display(const ring_elem f) const { debug_display(poly(f)); }
