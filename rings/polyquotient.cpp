/*
 * Computes in a polynomial ring modulo an ideal by handing the ambient ring the stored
 * representatives, which are ordinary ambient polynomials, and then reducing the answer through
 * mQuotientInfo where it may have left normal form. Because representatives are kept reduced, zero
 * tests, comparisons and term queries can go straight to the ambient ring. Reduction after sums
 * and negations depends on the flag mNormalSums, which is read here but not set. Solving x b = a
 * takes a longer path: divide and invert fall back on ann, which lifts a over the Groebner basis
 * built by make_gb and checks the answer by multiplying back. Remainders use the same basis
 * without that check, and syzygy runs a separate computation on the pair.
 */
#include "rings/polyquotient.hpp"

#include <string>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/services/gcd.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/qring.hpp"

// Rewrites the caller's own handle, so f must not be an element that someone else still uses;
// promote copies first for this reason.
void PolyRingQuotient::normal_form(ring_elem &f) const { mQuotientInfo->normal_form(f); }

// The handle is passed by value, so the caller has to use the returned element: its own handle is
// not updated and may refer to terms the reduction has consumed.
ring_elem PolyRingQuotient::nf(ring_elem f) const
{
  mQuotientInfo->normal_form(f);
  return f;
}

// ---- text, conversions -------------------------------------------------------------------

void PolyRingQuotient::text_out(buffer &o) const
{
  o << "Quotient ring of ";
  ambient()->text_out(o);
  o << newline << "quotient elements" << newline;
  for (int i = 0; i < mQuotientInfo->n_quotients(); i++)
    {
      o << "    ";
      // The cast is needed because ring_elem holds a non-const pointer; printing only reads the
      // terms. The generators go out as ambient polynomials and must not pass through nf, which
      // would turn each of them into zero.
      elem_text_out(o, ring_elem(const_cast<Nterm *>(mQuotientInfo->quotient_element(i))),
                    true, false, false);
      o << newline;
    }
}

// The integer read is that of the normal form, so with 6 among the quotient elements over ZZ, a
// value entered as 8 is not read back as 8.
std::pair<bool, long> PolyRingQuotient::coerceToLongInteger(ring_elem a) const
{
  return ambient()->coerceToLongInteger(a);
}

ring_elem PolyRingQuotient::from_long(long n) const { return nf(ambient()->from_long(n)); }

ring_elem PolyRingQuotient::from_int(mpz_srcptr n) const { return nf(ambient()->from_int(n)); }

// The conversions from here to from_complex_double share one pattern: when the ambient ring cannot
// represent the value, false is returned at once and result is not reduced, so callers must test
// the return value before using result.
bool PolyRingQuotient::from_rational(mpq_srcptr q, ring_elem &result) const
{
  if (!ambient()->from_rational(q, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_BigReal(mpfr_srcptr a, ring_elem &result) const
{
  if (!ambient()->from_BigReal(a, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_Interval(mpfi_srcptr a, ring_elem &result) const
{
  if (!ambient()->from_Interval(a, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_BigComplex(gmp_CC z, ring_elem &result) const
{
  if (!ambient()->from_BigComplex(z, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_ComplexInterval(gmp_CCi z, ring_elem &result) const
{
  if (!ambient()->from_ComplexInterval(z, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_double(double a, ring_elem &result) const
{
  if (!ambient()->from_double(a, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::from_complex_double(double re, double im, ring_elem &result) const
{
  if (!ambient()->from_complex_double(re, im, result)) return false;
  normal_form(result);
  return true;
}

// Even a variable may need reducing: modulo x - y, with x the larger variable, var of x comes out
// as y.
ring_elem PolyRingQuotient::var(int v) const { return nf(ambient()->var(v)); }

ring_elem PolyRingQuotient::preferred_associate(ring_elem f) const
{
  return ambient()->preferred_associate(f);
}

// Elements of the ambient ring and of its other quotients are brought to
// normal form here; so is whatever the ambient ring promotes (a constant of
// ZZ/(6) must come out reduced).
bool PolyRingQuotient::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  const PolynomialRing *SP = S->cast_to_PolynomialRing();
  // SP is null when S is not a polynomial ring, so it is tested before its ambient ring is asked
  // for. Rings with the same ambient ring share the representation of elements, which is why no
  // coefficient or monomial conversion is needed in this branch.
  if (S == ambient() || (SP != nullptr && SP->getAmbientRing() == ambient()))
    {
      // The copy protects f, which still belongs to the caller, from the reduction that rewrites
      // its argument.
      result = nf(ambient()->copy(f));
      return true;
    }
  if (!ambient()->promote(S, f, result)) return false;
  normal_form(result);
  return true;
}

bool PolyRingQuotient::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  const PolynomialRing *SP = S->cast_to_PolynomialRing();
  if (S == ambient() || (SP != nullptr && SP->getAmbientRing() == ambient()))
    {
      // The representative is already a polynomial of the shared ambient ring, so the handle is
      // returned as it stands; result and f then refer to the same terms, unlike in promote.
      result = f;
      return true;
    }
  return ambient()->lift(S, f, result);
}

// ---- predicates and arithmetic -------------------------------------------------------

bool PolyRingQuotient::is_unit(const ring_elem f) const { return !is_zero(invert(f)); }

// Sound only for reduced elements: a member of the ideal has normal form zero, but an unreduced
// one, such as x^2 modulo x^2, would be taken for nonzero. is_equal and compare_elems rest on the
// same rule.
bool PolyRingQuotient::is_zero(const ring_elem f) const { return ambient()->is_zero(f); }

bool PolyRingQuotient::is_equal(const ring_elem f, const ring_elem g) const
{
  return ambient()->is_equal(f, g);
}

int PolyRingQuotient::compare_elems(const ring_elem f, const ring_elem g) const
{
  return ambient()->compare_elems(f, g);
}

ring_elem PolyRingQuotient::copy(const ring_elem f) const { return ambient()->copy(f); }

void PolyRingQuotient::remove(ring_elem &f) const { ambient()->remove(f); }

ring_elem PolyRingQuotient::negate(const ring_elem f) const
{
  ring_elem r = ambient()->negate(f);
  return mNormalSums ? nf(r) : r;
}

// Over ZZ with 6 among the quotient elements, 3 + 3 gives 6 in the ambient ring, and only the
// reduction under mNormalSums turns it into 0. With the flag off the reduction is skipped to save
// its cost, which requires that sums of normal forms are already normal.
ring_elem PolyRingQuotient::add(const ring_elem f, const ring_elem g) const
{
  ring_elem r = ambient()->add(f, g);
  return mNormalSums ? nf(r) : r;
}

ring_elem PolyRingQuotient::subtract(const ring_elem f, const ring_elem g) const
{
  ring_elem r = ambient()->subtract(f, g);
  return mNormalSums ? nf(r) : r;
}

// Reduces whatever the flag says, since a product can leave normal form over a field too: modulo
// x^2 - 2, x times x is x^2 and becomes 2.
ring_elem PolyRingQuotient::mult(const ring_elem f, const ring_elem g) const
{
  return nf(ambient()->mult(f, g));
}

// ---- operations through a Groebner basis computation ----------------------------------

namespace {

// All-ones weights, one per variable.
Xq_arrayint unit_weights(int nvars)
{
  Xq_arrayint w = Xq_makearrayint(nvars);
  for (int i = 0; i < nvars; i++) w->array[i] = 1;
  return w;
}

// Starts G with the syzygy limit as the one condition that callers choose: make_gb passes -1 for
// no limit, syzygy passes 1. A null G, meaning no algorithm could be set up, becomes an exception
// here so that callers need not test for it.
void run_to_completion(GBComputation *G, int syzygy_limit)
{
  if (G == nullptr)
    throw exc::engine_error("quotient ring: the Groebner basis computation could not be made");
  G->set_stop_conditions(false, nullptr, -1, syzygy_limit, -1, -1, -1, false, nullptr);
  G->start_computation();
}

}  // namespace

// The matrix has a free module of rank 1 as target and a single column, the shape that the lifts
// and remainders below expect for both the divisor and the element being divided.
const Matrix *PolyRingQuotient::one_by_one(const ring_elem f) const
{
  MatrixConstructor mat(make_FreeModule(1), 1);
  mat.set_entry(0, 0, f);
  return mat.to_matrix();
}

// Nothing is cached: each call builds and runs a new computation, so repeated divisions by the
// same g pay for the basis every time.
GBComputation *PolyRingQuotient::make_gb(const ring_elem g) const
{
  GBComputation *G = GBComputation::choose_gb(one_by_one(g), false, -1, unit_weights(n_vars()),
                                              false, -1, 0, 0, 0, 10);
  run_to_completion(G, -1);
  return G;
}

// Lifting writes a as b times Q plus Rm, so a solution exists when Rm is zero, and the entry of Q
// is the candidate. The candidate is multiplied back before it is trusted. The zero returned on
// failure looks like a genuine zero solution, for instance when a is zero, so callers cannot tell
// them apart by value alone.
ring_elem PolyRingQuotient::ann(const ring_elem a, const ring_elem b) const
{
  GBComputation *G = make_gb(b);
  const Matrix *Rm = nullptr, *Q = nullptr;
  G->matrix_lift(one_by_one(a), &Rm, &Q);
  // The null tests come first because the later ones dereference the matrices, and Q needs a
  // column before entry (0, 0) can be read. A missing matrix counts here as no solution, whereas
  // remainderAndQuotient throws.
  if (Q == nullptr || Rm == nullptr || Q->n_cols() == 0 || !Rm->is_zero())
    {
      set_non_unit(b);
      return from_long(0);
    }
  ring_elem x = Q->elem(0, 0);
  ring_elem t = mult(x, b);
  if (is_equal(t, a)) return x;
  // The lift may solve the equation only up to a factor. Over QQ with a = 1 and x b = 2, e is 1/2,
  // the product of 2 and 1/2 equals a, and x/2 is returned. In general (e x) b = e t = a.
  ring_elem e = divide(a, t);
  if (is_equal(mult(t, e), a)) return mult(e, x);
  set_non_unit(b);
  return from_long(0);
}

// In one variable over a field with one quotient element h: the cofactor
// of f in the extended gcd of f and h, when that gcd is a unit.  Otherwise,
// for a term order, the solution x of x f = 1; zero when there is none.
ring_elem PolyRingQuotient::invert(const ring_elem f) const
{
  const Ring *K = getCoefficients();
  // All these conditions are needed for the gcd route: the ideal must be generated by the one
  // polynomial h, and the coefficients must form a field that is not a fraction field. Other rings
  // go on to the Groebner basis route.
  if (n_vars() == 1 && mQuotientInfo->n_quotients() == 1 && K->is_field() &&
      !K->is_fraction_field())
    {
      const PolynomialRing *A = getAmbientRing();
      // A ring the gcd service does not accept gives zero without recording f as a non-unit.
      if (!factoryGoodRing(A)) return from_long(0);
      ring_elem h(const_cast<Nterm *>(mQuotientInfo->quotient_element(0)));
      const RingElement *u = nullptr, *v = nullptr;
      // The service works on RingElement objects, so f and h are wrapped as elements of A, where
      // the gcd is taken. It yields u f + v h = d, and v h vanishes in the quotient. For h = x^2 +
      // 1 and f = x, x(-x) + h = 1, so the inverse is -x. For h = x^2 and f = x the gcd is x, not
      // a unit, and the answer is zero.
      const RingElement *d = rawExtendedGCDRingElement(RingElement::make_raw(A, f),
                                                       RingElement::make_raw(A, h), &u, &v);
      if (d != nullptr && A->is_unit(d->get_value())) return u->get_value();
      set_non_unit(f);
      return from_long(0);
    }
  if (getMonoid()->getNonTermOrderVariables().empty()) return ann(from_long(1), f);
  return from_long(0);
}

// R's exact quotient when R divides; otherwise a solution x of x g = f in
// the quotient ring (zero when there is none).
ring_elem PolyRingQuotient::divide(const ring_elem f, const ring_elem g) const
{
  // A zero divisor raises an exception, unlike a nonzero g that does not divide f, which gives
  // zero. Since g is reduced, this also catches a divisor that lies in the ideal.
  if (is_zero(g)) throw exc::division_by_zero_error();
  ring_elem q;
  ring_elem r = ambient()->remainderAndQuotient(f, g, q);
  // Failure in the ambient ring does not settle the matter. In QQ[x]/(x^2 + 1), dividing 1 by x
  // leaves a remainder among polynomials, yet ann finds -x.
  if (ambient()->is_zero(r)) return q;
  return ann(f, g);
}

bool PolyRingQuotient::division_refused() const
{
  // Precision 0 marks exact coefficients, for which division goes ahead. Otherwise the error is
  // recorded here and the callers answer zero, so a zero result has to be read together with the
  // error state.
  if (getCoefficients()->get_precision() == 0) return false;
  ERROR("polynomial division not yet implemented for RR or CC coefficients");
  return true;
}

ring_elem PolyRingQuotient::remainder(const ring_elem f, const ring_elem g) const
{
  if (division_refused()) return from_long(0);
  // The basis is that of (g) in this ring, so the remainder is taken modulo g and the quotient
  // ideal together.
  GBComputation *G = make_gb(g);
  const Matrix *Rm = G->matrix_remainder(one_by_one(f));
  if (Rm == nullptr) throw exc::engine_error(take_error_message());
  return Rm->elem(0, 0);
}

ring_elem PolyRingQuotient::quotient(const ring_elem f, const ring_elem g) const
{
  // q needs no starting value: remainderAndQuotient sets it on both the refused and the normal
  // path, and otherwise throws.
  ring_elem q;
  remainderAndQuotient(f, g, q);
  return q;
}

ring_elem PolyRingQuotient::remainderAndQuotient(const ring_elem f, const ring_elem g,
                                                 ring_elem &quot) const
{
  if (division_refused())
    {
      quot = from_long(0);
      return from_long(0);
    }
  GBComputation *G = make_gb(g);
  const Matrix *Rm = nullptr, *Q = nullptr;
  G->matrix_lift(one_by_one(f), &Rm, &Q);
  if (Rm == nullptr || Q == nullptr) throw exc::engine_error(take_error_message());
  // An empty lift matrix has no entry to read and stands for quotient zero; the remainder is still
  // taken from Rm.
  quot = Q->n_cols() > 0 && Q->n_rows() > 0 ? Q->elem(0, 0) : from_long(0);
  return Rm->elem(0, 0);
}

// x a + y b = 0: the first syzygy of (a, b), made preferred by x's lead
// coefficient.
void PolyRingQuotient::syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
                              ring_elem &y) const
{
  // Row 0 of a syzygy belongs to a and row 1 to b, following the column order set here; exchanging
  // the columns would exchange x and y.
  MatrixConstructor mat(make_FreeModule(1), 2);
  mat.set_entry(0, 0, a);
  mat.set_entry(0, 1, b);
  GBComputation *G = GBComputation::choose_gb(mat.to_matrix(), true, -1,
                                              unit_weights(n_vars()), false, -1, 0, 0, 0, 10);
  // A limit of 1 is enough because only the first column of the syzygy matrix is read.
  run_to_completion(G, 1);
  const Matrix *S = G->get_syzygies();
  if (S == nullptr) throw exc::engine_error(take_error_message());
  // Without any syzygy both results become zero, which still satisfies the relation trivially.
  x = S->n_cols() > 0 ? S->elem(0, 0) : from_long(0);
  y = S->n_cols() > 0 ? S->elem(1, 0) : from_long(0);
  ring_elem c = ambient()->preferred_associate(x);
  // Both parts must be scaled by the same c, or x a + y b = 0 would break. With a = X, b = Y and c
  // = -1, the pair (-Y, X) becomes (Y, -X).
  x = mult(c, x);
  y = mult(c, y);
}

ring_elem PolyRingQuotient::random() const
{
  ring_elem r = ambient()->random();
  return mNormalSums ? nf(r) : r;
}

void PolyRingQuotient::elem_text_out(buffer &o, const ring_elem f, bool p_one, bool p_plus,
                                     bool p_parens) const
{
  ambient()->elem_text_out(o, f, p_one, p_plus, p_parens);
}

ring_elem PolyRingQuotient::eval(const RingMap *map, const ring_elem f, int first_var) const
{
  return ambient()->eval(map, f, first_var);
}

// ---- polynomial structure ------------------------------------------------------------------

int PolyRingQuotient::index_of_var(const ring_elem a) const { return ambient()->index_of_var(a); }

Xq_arrayint PolyRingQuotient::support(const ring_elem a) const { return ambient()->support(a); }

void PolyRingQuotient::monomial_divisor(const ring_elem a, int *exp) const
{
  ambient()->monomial_divisor(a, exp);
}

ring_elem PolyRingQuotient::diff(ring_elem a, ring_elem b, int use_coeff) const
{
  return ambient()->diff(a, b, use_coeff);
}

bool PolyRingQuotient::in_subring(int nslots, const ring_elem a) const
{
  return ambient()->in_subring(nslots, a);
}

void PolyRingQuotient::degree_of_var(int n, const ring_elem a, int &lo, int &hi) const
{
  ambient()->degree_of_var(n, a, lo, hi);
}

// No reduction follows because lowering exponents cannot make a monomial divisible by a lead
// monomial that did not divide it before: modulo x^3, x^2 y divided by x is x y, still normal.
// divide_by_expvector relies on this too.
ring_elem PolyRingQuotient::divide_by_var(int n, int d, const ring_elem a) const
{
  return ambient()->divide_by_var(n, d, a);
}

ring_elem PolyRingQuotient::divide_by_expvector(const int *exp, const ring_elem a) const
{
  return ambient()->divide_by_expvector(exp, a);
}

// Multiplying terms by powers of v can bring them into the ideal: with unit weights, x^2 + 1
// homogenized by y to degree 2 is x^2 + y^2, which modulo y^2 reduces to x^2.
ring_elem PolyRingQuotient::homogenize(const ring_elem f, int v, int deg,
                                       const std::vector<int> &wts) const
{
  return nf(ambient()->homogenize(f, v, deg, wts));
}

ring_elem PolyRingQuotient::homogenize(const ring_elem f, int v,
                                       const std::vector<int> &wts) const
{
  return nf(ambient()->homogenize(f, v, wts));
}

bool PolyRingQuotient::is_homogeneous(const ring_elem f) const
{
  // The grading asked about is this ring's, since the ambient answer alone can mislead: modulo x -
  // 1, x is homogeneous as a polynomial but equals 1.
  if (!is_graded()) return false;
  return ambient()->is_homogeneous(f);
}

bool PolyRingQuotient::multi_degree(const ring_elem f, int *d) const
{
  return ambient()->multi_degree(f, d);
}

void PolyRingQuotient::degree_weights(const ring_elem f, const std::vector<int> &wts, int &lo,
                                      int &hi) const
{
  ambient()->degree_weights(f, wts, lo, hi);
}

ring_elem PolyRingQuotient::zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const
{
  return ambient()->zeroize_tiny(epsilon, f);
}

void PolyRingQuotient::increase_maxnorm(mpfr_ptr norm, const ring_elem f) const
{
  ambient()->increase_maxnorm(norm, f);
}

vec PolyRingQuotient::vec_lead_term(int nparts, const FreeModule *F, vec v) const
{
  return ambient()->vec_lead_term(nparts, F, v);
}

void PolyRingQuotient::lower_content(ring_elem &c, ring_elem g) const
{
  ambient()->lower_content(c, g);
}

ring_elem PolyRingQuotient::content(ring_elem f) const { return ambient()->content(f); }

ring_elem PolyRingQuotient::content(ring_elem f, ring_elem g) const
{
  return ambient()->content(f, g);
}

ring_elem PolyRingQuotient::divide_by_given_content(ring_elem f, ring_elem c) const
{
  return ambient()->divide_by_given_content(f, c);
}

// ---- flat polynomial operations ----------------------------------------------------

ring_elem PolyRingQuotient::mult_by_term(const ring_elem f, const ring_elem c,
                                         const_monomial m) const
{
  return nf(ambient()->mult_by_term(f, c, m));
}

// f is updated in place and then reduced, because scaling can leave normal form over ZZ: with 6
// among the quotient elements, 2 times 3 gives 6, which must become 0.
void PolyRingQuotient::mult_coeff_to(ring_elem a, ring_elem &f) const
{
  ambient()->mult_coeff_to(a, f);
  normal_form(f);
}

void PolyRingQuotient::divide_coeff_to(ring_elem &f, ring_elem a) const
{
  ambient()->divide_coeff_to(f, a);
}

// A single term may already be reducible, as x^2 is modulo x^2, so the result can be zero or have
// several terms even for a nonzero coefficient.
ring_elem PolyRingQuotient::make_flat_term(const ring_elem a, const_monomial m) const
{
  return nf(ambient()->make_flat_term(a, m));
}

ring_elem PolyRingQuotient::make_logical_term(const Ring *coeffR, const ring_elem a,
                                              const_exponents e) const
{
  return nf(ambient()->make_logical_term(coeffR, a, e));
}

int PolyRingQuotient::n_flat_terms(const ring_elem f) const { return ambient()->n_flat_terms(f); }

int PolyRingQuotient::n_logical_terms(int nvars0, const ring_elem f) const
{
  return ambient()->n_logical_terms(nvars0, f);
}

engine_RawArrayPairOrNull PolyRingQuotient::list_form(const Ring *coeffR,
                                                      const ring_elem f) const
{
  return ambient()->list_form(coeffR, f);
}

// Selecting some of the terms of a normal form leaves a normal form, so the parts are not reduced
// again; the same holds for get_part and get_terms.
ring_elem *PolyRingQuotient::get_parts(Xq_arrayint_const wts, const ring_elem f,
                                       long &result_len) const
{
  return ambient()->get_parts(wts, f, result_len);
}

ring_elem PolyRingQuotient::get_part(Xq_arrayint_const wts, const ring_elem f,
                                     bool lobound_given, bool hibound_given, long lobound,
                                     long hibound) const
{
  return ambient()->get_part(wts, f, lobound_given, hibound_given, lobound, hibound);
}

ring_elem PolyRingQuotient::lead_flat_coeff(const ring_elem f) const
{
  return ambient()->lead_flat_coeff(f);
}

ring_elem PolyRingQuotient::lead_logical_coeff(const Ring *coeffR, const ring_elem f) const
{
  return ambient()->lead_logical_coeff(coeffR, f);
}

ring_elem PolyRingQuotient::get_coeff(const Ring *coeffR, const ring_elem f,
                                      const int *vp) const
{
  return ambient()->get_coeff(coeffR, f, vp);
}

ring_elem PolyRingQuotient::get_terms(int nvars0, const ring_elem f, int lo, int hi) const
{
  return ambient()->get_terms(nvars0, f, lo, hi);
}

const_monomial PolyRingQuotient::lead_flat_monomial(const ring_elem f) const
{
  return ambient()->lead_flat_monomial(f);
}

void PolyRingQuotient::lead_logical_exponents(int nvars0, const ring_elem f,
                                              exponents_t result) const
{
  ambient()->lead_logical_exponents(nvars0, f, result);
}

ring_elem PolyRingQuotient::preferred_associate_divisor(ring_elem f) const
{
  return ambient()->preferred_associate_divisor(f);
}

int PolyRingQuotient::vec_locate_lead_term(const FreeModule *F, vec v) const
{
  return ambient()->vec_locate_lead_term(F, v);
}

vec PolyRingQuotient::vec_top_coefficient(const vec v, int &var, int &exp) const
{
  return ambient()->vec_top_coefficient(v, var, exp);
}

gbvector *PolyRingQuotient::translate_gbvector_from_ringelem(ring_elem coeff) const
{
  return ambient()->translate_gbvector_from_ringelem(coeff);
}

gbvector *PolyRingQuotient::translate_gbvector_from_vec(const FreeModule *F, const vec v,
                                                        ring_elem &result_denominator) const
{
  return ambient()->translate_gbvector_from_vec(F, v, result_denominator);
}

// The ambient ring knows nothing of the ideal and no reduction follows here, so v has to be
// reduced already if the entries of the vector are to be valid elements of this ring. The variant
// with a denominator has the same precondition.
vec PolyRingQuotient::translate_gbvector_to_vec(const FreeModule *F, const gbvector *v) const
{
  return ambient()->translate_gbvector_to_vec(F, v);
}

vec PolyRingQuotient::translate_gbvector_to_vec_denom(const FreeModule *F, const gbvector *v,
                                                      const ring_elem denom) const
{
  return ambient()->translate_gbvector_to_vec_denom(F, v, denom);
}
