/*
 * Computes with fractions of polynomials localized at a prime ideal, which is given by a Groebner
 * basis. An element is a numerator and denominator pair over mRing. Most arithmetic builds a new
 * pair with mRing's operations and hands it to finish, which refuses a zero denominator and then
 * has simplify cancel what it can. Whether an element may be inverted is decided by testing its
 * numerator against the prime. Fractions can therefore be equal without having the same parts, and
 * equality falls back on subtraction.
 */
#include "rings/localring.hpp"

#include <exception>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/boundary-checks.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/gcd.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

// ---- construction ------------------------------------------------------------------------

LocalRing *LocalRing::create(const PolyRing *R, GBComputation *P)
{
  if (R == nullptr || P == nullptr)
    {
      ERROR("local ring: expected a polynomial ring and a Groebner basis of its prime");
      return nullptr;
    }
  // The rings are compared by pointer, because is_in_prime later hands matrices over mRing to this
  // Groebner basis.
  if (P->get_ring() != R)
    {
      ERROR("local ring: the prime ideal must be an ideal of the polynomial ring");
      return nullptr;
    }
  LocalRing *L = new LocalRing;
  L->initialize_ring(R->characteristic(), R->get_degree_ring(),
                     const_cast<Xq_arrayint>(R->get_heft_vector()));
  L->initialize_local(R, P);
  return L;
}

void LocalRing::initialize_local(const PolyRing *R, GBComputation *P)
{
  // mRing has to be set before the three constants below, since from_long builds its numerator and
  // denominator in it.
  mRing = R;
  mPrime = P;
  oneV = from_long(1);
  zeroV = from_long(0);
  minus_oneV = from_long(-1);
}

local_elem *LocalRing::new_local_elem() const
{
  return static_cast<local_elem *>(getmem(sizeof(local_elem)));
}

ring_elem LocalRing::make_raw(ring_elem a, ring_elem b) const
{
  // The pair is stored as given, with no zero test and no cancelling. This suits callers whose
  // result needs neither, such as over_one, copy and negate.
  local_elem *f = new_local_elem();
  f->numer = a;
  f->denom = b;
  return ring_elem::from_ptr(f);
}

ring_elem LocalRing::over_one(ring_elem a) const { return make_raw(a, mRing->from_long(1)); }

ring_elem LocalRing::make_elem(ring_elem a, ring_elem b) const
{
  // Only a zero b is refused; whether b lies in the prime is not tested here. Unlike finish, this
  // path records no offending denominator.
  if (mRing->is_zero(b)) throw exc::division_by_zero_error();
  local_elem *f = new_local_elem();
  f->numer = a;
  f->denom = b;
  simplify(f);
  return ring_elem::from_ptr(f);
}

// ---- the prime and the simplification -------------------------------------------------

bool LocalRing::is_in_prime(ring_elem a) const
{
  // The Groebner basis tests the columns of a matrix, so the element is wrapped as a single 1 by 1
  // column. A result of -1 is read as no column lying outside the ideal.
  MatrixConstructor mat(mRing->make_FreeModule(1), 1);
  mat.set_entry(0, 0, a);
  const Matrix *M = mat.to_matrix();
  return mPrime->contains(M) == -1;
}

ring_elem LocalRing::gcd(ring_elem a, ring_elem b, bool &ok) const
{
  // ok stays false when mRing is not suited to the gcd code or the computation fails. The element
  // returned is then empty, and callers must test ok before using it.
  ok = false;
  if (!factoryGoodRing(mRing)) return ring_elem();
  const RingElement *g = rawGCDRingElement(RingElement::make_raw(mRing, a),
                                           RingElement::make_raw(mRing, b), nullptr, false);
  if (g == nullptr)
    {
      // A missing gcd only means less cancelling, so its message is dropped; otherwise a
      // successful operation would leave an error behind.
      clear_error();
      return ring_elem();
    }
  ok = true;
  return g->get_value();
}

void LocalRing::simplify(local_elem *f) const
{
  const PolyRing *R = mRing;
  // Moves a unit denominator into the numerator and tells whether the denominator is now one. Over
  // QQ, 3x over 2 becomes (3/2)x over 1.
  auto unit_denominator = [&]() {
    if (R->is_equal(f->denom, R->one())) return true;
    if (!R->is_unit(f->denom)) return false;
    // The product is formed before the old parts are removed, because it reads both. The pair must
    // own its parts for this, which is why add, subtract and invert pass copies of operand parts
    // to finish.
    ring_elem n = R->mult(f->numer, R->invert(f->denom));
    R->remove(f->numer);
    R->remove(f->denom);
    f->numer = n;
    f->denom = R->from_long(1);
    return true;
  };
  if (unit_denominator()) return;

  bool ok;
  ring_elem g = gcd(f->numer, f->denom, ok);
  // With no gcd, a zero one or a trivial one, the pair goes on unchanged to the content step.
  if (ok && !R->is_zero(g) && !R->is_equal(g, R->one()))
    {
      f->numer = R->divide(f->numer, g);
      f->denom = R->divide(f->denom, g);
    }

  // Dividing both parts by the same content keeps the value of the fraction. ZZ is let through
  // although its content need not be a unit, since an integer content divides the coefficients
  // exactly.
  const Ring *K = R->getCoefficients();
  ring_elem c = R->content(f->denom, f->numer);
  // Over coefficients with zero divisors a content need not divide.
  if (!K->is_zero(c) && !K->is_equal(c, K->one()) && (K->is_ZZ() || K->is_unit(c)))
    {
      f->numer = R->divide_by_given_content(f->numer, c);
      f->denom = R->divide_by_given_content(f->denom, c);
    }
  // Cancelling can turn the denominator into a unit, so the test is repeated. Over QQ, 6x over 4x
  // loses the common x, and the remaining constant denominator is then absorbed to give 3/2 over
  // 1.
  unit_denominator();
}

void LocalRing::zero_denominator(ring_elem d) const
{
  // The offending denominator is recorded as an element over one, from a copy, so that the record
  // does not share the operand's part. The throw means that this method never returns normally.
  set_non_unit(over_one(mRing->copy(d)));
  throw exc::engine_error("local ring: a denominator became zero");
}

// The fraction numer/denom simplified; a zero denominator is reported with
// the denominator that caused it.
ring_elem LocalRing::finish(ring_elem numer, ring_elem denom, ring_elem culprit) const
{
  // The test comes before simplify, which is only meant for a nonzero denominator. culprit is read
  // only in this failing case, so callers can pass an operand's part without copying it.
  if (mRing->is_zero(denom)) zero_denominator(culprit);
  local_elem *f = new_local_elem();
  f->numer = numer;
  f->denom = denom;
  simplify(f);
  return ring_elem::from_ptr(f);
}

// ---- delegation to R -------------------------------------------------------------------

bool LocalRing::is_graded() const { return mRing->is_graded(); }

int LocalRing::coefficient_type() const
{
  int t = mRing->getCoefficients()->coefficient_type();
  return t == 0 ? 1 : t;
}

unsigned long LocalRing::get_precision() const { return mRing->get_precision(); }

int LocalRing::n_fraction_vars() const { return mRing->n_vars(); }

// Only the numerator's terms are counted; the denominator plays no part.
int LocalRing::n_terms(const ring_elem f) const { return mRing->n_flat_terms(numerator(f)); }

// Here and in the three methods below, an element is treated as a scalar: it is its own lead
// coefficient and its own single term, so the monomial and range arguments are ignored.
ring_elem LocalRing::term(const ring_elem a, const int *) const { return copy(a); }
ring_elem LocalRing::lead_coeff(const ring_elem f) const { return f; }
ring_elem LocalRing::get_coeff(const ring_elem f, const int *) const { return f; }
ring_elem LocalRing::get_terms(int, const ring_elem f, int, int) const { return f; }

// ---- text and hashing ------------------------------------------------------------------

void LocalRing::text_out(buffer &o) const
{
  o << "LocalRing(";
  mRing->text_out(o);
  o << ", Prime ideal => ";
  const Matrix *m = mPrime->get_mingens();
  if (m != nullptr)
    {
      // The matrix text ends its last row with a newline; the ring's text
      // closes on that line.
      buffer b;
      m->text_out(b);
      std::string t = b.to_std_string();
      while (!t.empty() && t.back() == '\n') t.pop_back();
      o << t.c_str();
    }
  o << ")";
}

unsigned int LocalRing::computeHashValue(const ring_elem a) const
{
  unsigned int h1 = mRing->computeHashValue(numerator(a));
  unsigned int h2 = mRing->computeHashValue(denominator(a));
  return 16473u * h1 + 7698908u * h2;
}

void LocalRing::elem_text_out(buffer &o, const ring_elem f, bool p_one, bool p_plus,
                              bool p_parens) const
{
  const local_elem *g = parts(f);
  if (mRing->is_equal(g->denom, mRing->one()))
    {
      mRing->elem_text_out(o, g->numer, p_one, p_plus, p_parens);
      return;
    }
  // The numerator is printed even when it is one, since nothing would stand before the slash
  // otherwise. A leading plus is passed on to the numerator alone.
  mRing->elem_text_out(o, g->numer, true, p_plus, true);
  o << "/";
  mRing->elem_text_out(o, g->denom, true, false, true);
}

// ---- elements ----------------------------------------------------------------------------

ring_elem LocalRing::from_long(long n) const
{
  return over_one(mRing->from_long(n));
}

ring_elem LocalRing::from_int(mpz_srcptr n) const
{
  return over_one(mRing->from_int(n));
}

bool LocalRing::from_rational(mpq_srcptr q, ring_elem &result) const
{
  ring_elem a = mRing->from_int(mpq_numref(q));
  ring_elem b = mRing->from_int(mpq_denref(q));
  // The denominator can vanish in mRing, as 5 does in characteristic 5. That is reported as false
  // here, before make_elem would throw.
  if (mRing->is_zero(b)) return false;
  result = make_elem(a, b);
  return true;
}

ring_elem LocalRing::var(int v) const { return over_one(mRing->var(v)); }

bool LocalRing::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  // Only mRing itself is accepted, by pointer. The numerator is copied so that the new fraction
  // owns it.
  if (S != mRing) return false;
  result = over_one(mRing->copy(f));
  return true;
}

bool LocalRing::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S != mRing) return false;
  const local_elem *g = parts(f);
  if (mRing->is_equal(g->denom, mRing->one()))
    {
      result = mRing->copy(g->numer);
      return true;
    }
  // simplify already leaves one in place of a unit denominator, but pairs from make_raw have not
  // been through it.
  if (mRing->is_unit(g->denom))
    {
      result = mRing->mult(mRing->invert(g->denom), g->numer);
      return true;
    }
  if (mRing->is_field())
    {
      ring_elem v;
      if (!mRing->lift(mRing, g->denom, v)) return false;
      result = mRing->mult(mRing->invert(v), g->numer);
      return true;
    }
  return false;
}

// ---- predicates ------------------------------------------------------------------------------

bool LocalRing::is_unit(const ring_elem f) const { return !is_in_prime(numerator(f)); }

// The denominator is kept nonzero, so the numerator alone decides.
bool LocalRing::is_zero(const ring_elem f) const { return mRing->is_zero(numerator(f)); }

bool LocalRing::is_equal(const ring_elem f, const ring_elem g) const
{
  const local_elem *a = parts(f), *b = parts(g);
  // Equal denominators reduce the question to the numerators. Otherwise the difference decides:
  // for x over 1 and x^2 over x it has numerator x*x - 1*x^2, which is zero.
  if (mRing->is_equal(a->denom, b->denom)) return mRing->is_equal(a->numer, b->numer);
  return is_zero(subtract(f, g));
}

int LocalRing::compare_elems(const ring_elem f, const ring_elem g) const
{
  // This orders the stored pairs, numerators first and denominators on a tie, and does not compare
  // the values of the fractions.
  const local_elem *a = parts(f), *b = parts(g);
  int c = mRing->compare_elems(a->numer, b->numer);
  if (c != 0) return c;
  return mRing->compare_elems(a->denom, b->denom);
}

// ---- arithmetic ----------------------------------------------------------------------------

ring_elem LocalRing::copy(const ring_elem f) const
{
  const local_elem *a = parts(f);
  return make_raw(mRing->copy(a->numer), mRing->copy(a->denom));
}

// Nothing is released, because elements can share a pair: lead_coeff returns its argument, and
// lower_content may take over g as it is.
void LocalRing::remove(ring_elem &) const {}

ring_elem LocalRing::negate(const ring_elem f) const
{
  const local_elem *a = parts(f);
  // A change of sign creates no new common factor, so the pair needs no simplify.
  return make_raw(mRing->negate(a->numer), mRing->copy(a->denom));
}

ring_elem LocalRing::add(const ring_elem f, const ring_elem g) const
{
  const local_elem *a = parts(f), *b = parts(g);
  // Keeping a shared denominator avoids needless growth: 1/y + 2/y is built as 3 over y rather
  // than as 3y over y^2.
  if (mRing->is_equal(a->denom, b->denom))
    return finish(mRing->add(a->numer, b->numer), mRing->copy(a->denom), a->denom);
  // Cross multiplication: for 1/x + 1/y, n starts as y, t is x, and the result is x + y over xy.
  ring_elem n = mRing->mult(a->numer, b->denom);
  ring_elem t = mRing->mult(a->denom, b->numer);
  mRing->add_to(n, t);
  return finish(n, mRing->mult(a->denom, b->denom), a->denom);
}

ring_elem LocalRing::subtract(const ring_elem f, const ring_elem g) const
{
  const local_elem *a = parts(f), *b = parts(g);
  if (mRing->is_equal(a->denom, b->denom))
    return finish(mRing->subtract(a->numer, b->numer), mRing->copy(a->denom), a->denom);
  ring_elem n = mRing->mult(a->numer, b->denom);
  ring_elem t = mRing->mult(a->denom, b->numer);
  mRing->subtract_to(n, t);
  return finish(n, mRing->mult(a->denom, b->denom), a->denom);
}

ring_elem LocalRing::mult(const ring_elem f, const ring_elem g) const
{
  const local_elem *a = parts(f), *b = parts(g);
  return finish(mRing->mult(a->numer, b->numer), mRing->mult(a->denom, b->denom), a->denom);
}

ring_elem LocalRing::power(const ring_elem f, int n) const
{
  const local_elem *a = parts(f);
  if (n >= 0) return finish(mRing->power(a->numer, n), mRing->power(a->denom, n), a->denom);
  // A negative exponent swaps the parts, so the numerator becomes the denominator and must lie
  // outside the prime. With y outside it, (y/z) to the power -2 gives z^2 over y^2.
  if (!is_unit(f)) throw exc::engine_error("attempt to divide by a non-unit");
  return finish(mRing->power(a->denom, -n), mRing->power(a->numer, -n), a->numer);
}

ring_elem LocalRing::power(const ring_elem f, mpz_srcptr n) const
{
  const local_elem *a = parts(f);
  if (mpz_sgn(n) >= 0)
    return finish(mRing->power(a->numer, n), mRing->power(a->denom, n), a->denom);
  if (!is_unit(f)) throw exc::engine_error("attempt to divide by a non-unit");
  mpz_t m;
  mpz_init(m);
  mpz_neg(m, n);
  ring_elem top, bottom;
  // power may throw, and m has to be cleared by hand, so both ways out clear it. finish runs after
  // the clearing, which keeps a throw from there from leaking m.
  try
    {
      top = mRing->power(a->denom, m);
      bottom = mRing->power(a->numer, m);
  } catch (...)
    {
      mpz_clear(m);
      throw;
  }
  mpz_clear(m);
  return finish(top, bottom, a->numer);
}

ring_elem LocalRing::invert(const ring_elem f) const
{
  const local_elem *a = parts(f);
  // Zero lies in the ideal anyway; testing it first spares the Groebner basis reduction.
  if (mRing->is_zero(a->numer) || !is_unit(f))
    throw exc::engine_error("attempt to invert a non-unit");
  return finish(mRing->copy(a->denom), mRing->copy(a->numer), a->numer);
}

ring_elem LocalRing::divide(const ring_elem f, const ring_elem g) const
{
  // Division multiplies by the swapped g, so g must be a unit even where the quotient would be a
  // polynomial: x divided by x throws when x is in the prime.
  if (!is_unit(g)) throw exc::engine_error("attempt to divide by a non-unit");
  const local_elem *a = parts(f), *b = parts(g);
  return finish(mRing->mult(a->numer, b->denom), mRing->mult(a->denom, b->numer), b->numer);
}

void LocalRing::syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const
{
  x = from_long(1);
  // With x = 1 the relation a x + b y = 0 forces y = -a/b, so b must be a unit or divide throws.
  y = negate(divide(a, b));
}

ring_elem LocalRing::random() const
{
  ring_elem a = mRing->random();
  ring_elem b = mRing->random();
  // A zero denominator is replaced by one, since finish would throw on it.
  if (mRing->is_zero(b)) b = mRing->from_long(1);
  return finish(a, b, b);
}

ring_elem LocalRing::eval(const RingMap *map, const ring_elem f, int first_var) const
{
  const Ring *S = map->get_ring();
  const local_elem *g = parts(f);
  ring_elem a = mRing->eval(map, g->numer, first_var);
  // A numerator that maps to zero settles the result, so the denominator is neither mapped nor
  // required to be a unit.
  if (S->is_zero(a)) return a;
  ring_elem b = mRing->eval(map, g->denom, first_var);
  // A denominator outside the prime can still map to a non-unit of S: 1/x fails under a map that
  // sends x to 0.
  if (!S->is_unit(b)) throw exc::engine_error("attempt to divide by a non-unit");
  ring_elem result = S->divide(a, b);
  S->remove(a);
  S->remove(b);
  return result;
}

// ---- polynomial structure -----------------------------------------------------------------

int LocalRing::index_of_var(const ring_elem a) const
{
  const local_elem *g = parts(a);
  if (!mRing->is_unit(g->denom)) return -1;
  return mRing->index_of_var(g->numer);
}

Xq_arrayint LocalRing::support(const ring_elem a) const
{
  const local_elem *g = parts(a);
  Xq_arrayint s1 = mRing->support(g->numer);
  Xq_arrayint s2 = mRing->support(g->denom);
  // A null support counts as empty. The two lists are joined without sorting or merging, so
  // supports 0, 1 and 0 give 0, 1, 0.
  int n1 = s1 == nullptr ? 0 : s1->len, n2 = s2 == nullptr ? 0 : s2->len;
  Xq_arrayint result = Xq_makearrayint(n1 + n2);
  for (int i = 0; i < n1; i++) result->array[i] = s1->array[i];
  for (int i = 0; i < n2; i++) result->array[n1 + i] = s2->array[i];
  return result;
}

ring_elem LocalRing::homogenize(const ring_elem f, int v, int deg,
                                const std::vector<int> &wts) const
{
  const local_elem *g = parts(f);
  int lo, hn, hd;
  mRing->degree_weights(g->numer, wts, lo, hn);
  mRing->degree_weights(g->denom, wts, lo, hd);
  ring_elem top, bottom;
  // The degree of a fraction is the numerator's minus the denominator's, and homogenizing can only
  // raise a part. With hn = 3 and hd = 1, deg = 1 raises the denominator to 2, while deg = 4
  // raises the numerator to 5.
  if (hn - hd > deg)
    {
      top = mRing->homogenize(g->numer, v, hn, wts);
      bottom = mRing->homogenize(g->denom, v, hn - deg, wts);
    }
  else
    {
      top = mRing->homogenize(g->numer, v, deg + hd, wts);
      bottom = mRing->homogenize(g->denom, v, hd, wts);
    }
  return finish(top, bottom, g->denom);
}

ring_elem LocalRing::homogenize(const ring_elem f, int v, const std::vector<int> &wts) const
{
  const local_elem *g = parts(f);
  return finish(mRing->homogenize(g->numer, v, wts), mRing->homogenize(g->denom, v, wts),
                g->denom);
}

bool LocalRing::is_homogeneous(const ring_elem f) const
{
  // Zero counts as homogeneous whatever its denominator is.
  if (is_zero(f)) return true;
  const local_elem *g = parts(f);
  return mRing->is_homogeneous(g->numer) && mRing->is_homogeneous(g->denom);
}

bool LocalRing::multi_degree(const ring_elem f, int *d) const
{
  const local_elem *g = parts(f);
  const Monoid *D = mRing->getDegreeMonoid();
  int n = D == nullptr ? 0 : D->monomial_size();
  // The extra entry keeps the buffers non-empty when there is no degree monoid and n is 0.
  std::vector<int> dn(static_cast<size_t>(n) + 1), dd(static_cast<size_t>(n) + 1);
  bool hn = mRing->multi_degree(g->numer, dn.data());
  bool hd = mRing->multi_degree(g->denom, dd.data());
  for (int i = 0; i < n; i++) d[i] = dn[static_cast<size_t>(i)] - dd[static_cast<size_t>(i)];
  return hn && hd;
}

void LocalRing::degree_weights(const ring_elem, const std::vector<int> &, int &lo,
                               int &hi) const
{
  // As a scalar, an element has weight range 0 to 0. homogenize therefore asks mRing for the
  // degrees of the parts instead of calling this.
  lo = 0;
  hi = 0;
}

void LocalRing::lower_content(ring_elem &c, ring_elem g) const
{
  // c is a running content, and zero means that nothing has been gathered yet. g is then taken
  // over as it is, without a copy.
  if (is_zero(c))
    {
      c = g;
      return;
    }
  const local_elem *a = parts(c), *b = parts(g);
  bool ok;
  // The new content is the gcd of the numerators over the least common multiple of the
  // denominators. For x/y and x^2/(yz) the numerators give x, the denominators give y*yz divided
  // by y, and c becomes x over yz. Without a gcd, 1 and the plain product still serve as a common
  // divisor and a common multiple.
  ring_elem top = gcd(a->numer, b->numer, ok);
  if (!ok) top = mRing->from_long(1);
  ring_elem d = gcd(a->denom, b->denom, ok);
  ring_elem prod = mRing->mult(a->denom, b->denom);
  ring_elem bottom = ok && !mRing->is_zero(d) ? mRing->divide(prod, d) : prod;
  c = make_raw(top, bottom);
}

// ---- matrices --------------------------------------------------------------------------------

bool LocalRing::lift_up(const Ring *R, const Matrix *M, const Matrix *&result) const
{
  if (R != mRing)
    {
      ERROR("expected an object over a localization of the first argument");
      return false;
    }
  MatrixConstructor mat(mRing->make_FreeModule(M->n_rows()), M->n_cols());
  for (int c = 0; c < M->n_cols(); c++)
    {
      // L becomes a common multiple of the denominators in this column. For denominators x and xy
      // it goes from 1 to x, then gains only the missing factor y. Each column has its own L, so
      // the lift clears denominators by column rather than lifting entries one by one.
      ring_elem L = mRing->from_long(1);
      for (const vecterm *t = M->elem(c); t != nullptr; t = t->next)
        {
          ring_elem b = denominator(t->coeff);
          bool ok;
          ring_elem g = gcd(L, b, ok);
          ring_elem factor = ok && !mRing->is_zero(g) ? mRing->divide(b, g) : b;
          L = mRing->mult(L, factor);
        }
      for (const vecterm *t = M->elem(c); t != nullptr; t = t->next)
        {
          const local_elem *e = parts(t->coeff);
          // L is a multiple of this denominator, so the division is exact. With L = xy, the entry
          // 1/x becomes y.
          mat.set_entry(t->comp, c, mRing->mult(e->numer, mRing->divide(L, e->denom)));
        }
    }
  // The column degrees depend on the entries, so they are computed after the last one is set.
  mat.compute_column_degrees();
  result = mat.to_matrix();
  return true;
}

// ---- boundary ------------------------------------------------------------------------------

const Matrix *rawLiftLocalMatrix(const Ring *R, const Matrix *M)
{
  const Matrix *failure = nullptr;
  // The ring operations inside can throw, so the work runs under guarded, with null as the failure
  // value.
  return boundary::guarded(failure, "a local-ring operation", [&]() -> const Matrix * {
    if (R == nullptr || M == nullptr)
      {
        ERROR("expected an object over a local ring");
        return nullptr;
      }
    const LocalRing *L = M->get_ring()->cast_to_LocalRing();
    if (L == nullptr)
      {
        ERROR("expected an object over a local ring");
        return nullptr;
      }
    if (L->get_ring() != R)
      {
        ERROR("expected an object over a localization of the first argument");
        return nullptr;
      }
    const Matrix *result = nullptr;
    if (!L->lift_up(R, M, result)) return nullptr;
    return result;
  });
}

bool rawIsLocalUnit(const RingElement *f)
{
  return boundary::guarded(false, "a local-ring operation", [&]() -> bool {
    // A null f and an element of some other kind of ring both leave L null and share one message.
    const LocalRing *L = f == nullptr ? nullptr : f->get_ring()->cast_to_LocalRing();
    if (L == nullptr)
      {
        ERROR("expected an object over a local ring");
        return false;
      }
    // A false result here means a non-unit and comes without a message from this function, unlike
    // the false above.
    return L->is_unit(f->get_value());
  });
}
