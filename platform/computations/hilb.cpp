/*
 * Computes Hilbert series numerators from lead monomials alone: of a monomial ideal, of a module
 * given by the columns of a matrix, or of a free module. The entry points gather dense exponent
 * vectors into one MonList per component, the quotient ring's own lead monomials are appended, and
 * HilbertNumerator recurses on these lists with exact integer polynomials. The finished map is
 * then turned into an element of the degree ring. An interrupt unwinds the recursion as an
 * exception and comes out as a null result, while an unsuitable ring raises engine_error. Reading
 * a single coefficient back out of such an element is a separate step that shares no state with
 * the rest.
 */
#include "platform/computations/hilb.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interrupted.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

#if __has_include("rings/qring.hpp")
#include "rings/qring.hpp"
#define XQ_HAVE_QRING_INFO 1
#endif

namespace {

typedef std::vector<int> DegVec;
// A polynomial of the degree ring: coefficients by degree vector.
typedef std::map<DegVec, mpz_class> DegPoly;

// Thrown by poll() to leave the recursion at any depth; both callers of compute() catch it and
// return null.
struct Interrupted
{
};

// Monomials as dense exponent vectors of n entries, stored one after the
// other, each with a mask of (variable mod 64) for its support.
class MonList
{
 public:
  int n;
  std::vector<int> exps;
  // The number of monomials is the length of this list, so it stays right when n is 0 and exps is
  // empty. Code that appends to exps directly must append a mask too.
  std::vector<uint64_t> masks;

  explicit MonList(int nvars) : n(nvars) {}
  size_t size() const { return masks.size(); }
  const int *operator[](size_t i) const { return exps.data() + i * static_cast<size_t>(n); }
  int *operator[](size_t i) { return exps.data() + i * static_cast<size_t>(n); }
  // Here e has n entries and must not point into this list's own exps, which may move while it
  // grows.
  void push(const int *e)
  {
    exps.insert(exps.end(), e, e + n);
    masks.push_back(mask_of(e));
  }
  uint64_t mask_of(const int *e) const
  {
    uint64_t m = 0;
    // Variables whose indices differ by a multiple of 64 share a bit, so a mask can rule
    // divisibility out but cannot prove it.
    for (int i = 0; i < n; i++)
      if (e[i] > 0) m |= (uint64_t(1) << (i & 63));
    return m;
  }
  bool divides(size_t a, const int *b, uint64_t bmask) const
  {
    // A support bit of a that b lacks settles the question at once. With a = x64 and b = x0 the
    // masks agree, and the exponent loop below gives the right answer.
    if ((masks[a] & ~bmask) != 0) return false;
    const int *ea = (*this)[a];
    for (int i = 0; i < n; i++)
      if (ea[i] > b[i]) return false;
    return true;
  }
};

// Keeps the minimal monomials of L (of equal ones the first).
MonList minimalize(const MonList &L)
{
  const int n = L.n;
  std::vector<std::pair<long, size_t>> order;
  order.reserve(L.size());
  // Sorting by total degree puts each proper divisor before its multiples, so one pass against the
  // monomials already kept is enough. For x^2*y, x, x^3 the order is x, x^2*y, x^3 and only x is
  // kept.
  for (size_t i = 0; i < L.size(); i++)
    {
      long d = 0;
      const int *e = L[i];
      for (int j = 0; j < n; j++) d += e[j];
      order.emplace_back(d, i);
    }
  // Equal monomials have equal degree, so a stable sort is what makes the first of them the one
  // kept.
  std::stable_sort(order.begin(), order.end(),
                   [](const std::pair<long, size_t> &a, const std::pair<long, size_t> &b) {
                     return a.first < b.first;
                   });
  MonList result(n);
  for (const auto &o : order)
    {
      const int *e = L[o.second];
      uint64_t m = L.masks[o.second];
      bool divisible = false;
      for (size_t k = 0; k < result.size() && !divisible; k++)
        divisible = result.divides(k, e, m);
      if (!divisible) result.push(e);
    }
  return result;
}

// Works by N(I) = N(I + (m)) + t^deg(m) * N(I : m) for a power m of one variable, with N = 1 for
// the zero ideal and N = 0 for the unit ideal. Both ideals on the right are simpler, so the
// recursion ends.
class HilbertNumerator
{
  int n;      // variables
  int ndeg;   // entries of a degree vector
  std::vector<int> var_degrees;  // n x ndeg

  // With variable degrees (1,0) and (1,2), the exponents (2,1) give 2*(1,0) + 1*(1,2) = (3,2).
  DegVec degree_of(const int *e) const
  {
    DegVec d(static_cast<size_t>(ndeg), 0);
    for (int i = 0; i < n; i++)
      if (e[i] != 0)
        for (int k = 0; k < ndeg; k++)
          d[k] += e[i] * var_degrees[static_cast<size_t>(i * ndeg + k)];
    return d;
  }

  // Adds sign * t^shift * f to `to`. The two must be different objects, because entries of `to`
  // are inserted and erased while f is walked.
  static void add_shifted(DegPoly &to, const DegPoly &f, const DegVec &shift, int sign)
  {
    for (const auto &t : f)
      {
        DegVec d = t.first;
        for (size_t k = 0; k < d.size(); k++) d[k] += shift[k];
        mpz_class &c = to[d];
        if (sign > 0)
          c += t.second;
        else
          c -= t.second;
        // Cancelled terms are erased, so a DegPoly holds no zero coefficients and the zero
        // polynomial is the empty map.
        if (c == 0) to.erase(d);
      }
  }

  // f * (1 - t^d)
  static DegPoly times_one_minus(const DegPoly &f, const DegVec &d)
  {
    // Works on a copy because f must stay unchanged while it is subtracted. For f = 1 + t and d =
    // 1 the result is 1 + t - t - t^2 = 1 - t^2.
    DegPoly r = f;
    add_shifted(r, f, d, -1);
    return r;
  }

  void poll()
  {
    if (system_interrupted()) throw Interrupted();
  }

  DegPoly numerator(const MonList &L);

 public:
  explicit HilbertNumerator(const Monoid *M) : n(M->n_vars()), ndeg(M->n_degrees())
  {
    var_degrees.assign(M->getDegreeVector().begin(), M->getDegreeVector().end());
    // Forces the table to exactly n * ndeg entries, since degree_of indexes it without a check.
    var_degrees.resize(static_cast<size_t>(n * ndeg), 0);
  }
  int n_degrees() const { return ndeg; }

  // The numerator of R/(L); L need not be minimal.
  DegPoly compute(const MonList &L) { return numerator(minimalize(L)); }
};

// L is minimal.
DegPoly HilbertNumerator::numerator(const MonList &L)
{
  // Polled once per call, so an interrupt is noticed between recursion steps.
  poll();
  DegPoly result;
  DegVec zero(static_cast<size_t>(ndeg), 0);
  if (L.size() == 0)
    {
      result[zero] = 1;
      return result;
    }
  // An empty mask means no positive exponent. If the monomial is 1, the quotient is zero and the
  // empty result is returned.
  for (size_t i = 0; i < L.size(); i++)
    if (L.masks[i] == 0)
      {
        bool one = true;
        const int *e = L[i];
        for (int j = 0; j < n && one; j++) one = (e[j] == 0);
        if (one) return result;  // the unit ideal
      }

  // Generators sharing no variable with any other split off as factors.
  std::vector<int> occurrences(static_cast<size_t>(n), 0);
  for (size_t i = 0; i < L.size(); i++)
    {
      const int *e = L[i];
      for (int j = 0; j < n; j++)
        if (e[j] > 0) occurrences[j]++;
    }
  // An isolated generator m multiplies the numerator of the remaining ideal by 1 - t^deg(m). In
  // (x^2, y*z, y*w) only x^2 is isolated; y occurs twice and keeps the other two together.
  std::vector<DegVec> factors;
  MonList rest(n);
  for (size_t i = 0; i < L.size(); i++)
    {
      const int *e = L[i];
      bool isolated = true;
      for (int j = 0; j < n && isolated; j++)
        if (e[j] > 0 && occurrences[j] > 1) isolated = false;
      if (isolated)
        factors.push_back(degree_of(e));
      else
        {
          rest.exps.insert(rest.exps.end(), e, e + n);
          rest.masks.push_back(L.masks[i]);
        }
    }

  if (rest.size() == 0)
    result[zero] = 1;
  else
    {
      // Pivot on the variable met most often, at the median of its
      // exponents in the generators that are not powers of it alone.
      int x = 0;
      // A generator left in rest has a variable with a count of at least 2, and isolated
      // generators contribute only to counts of 1. So the chosen x does occur in rest, at least
      // twice.
      for (int j = 1; j < n; j++)
        if (occurrences[j] > occurrences[x]) x = j;
      std::vector<int> xexps;
      for (size_t i = 0; i < rest.size(); i++)
        {
          const int *e = rest[i];
          if (e[x] == 0) continue;
          bool pure = true;
          for (int j = 0; j < n && pure; j++)
            if (j != x && e[j] != 0) pure = false;
          // This list cannot end up empty: x occurs in at least two generators, and a minimal list
          // holds at most one pure power of x. This is where the minimality of L is needed.
          if (!pure) xexps.push_back(e[x]);
        }
      std::sort(xexps.begin(), xexps.end());
      // The upper median: exponents 1, 2, 5 give 2, and exponents 1, 3 give 3. It is at least 1.
      int pe = xexps[xexps.size() / 2];

      // I + (x^pe): the generators not divisible by x^pe, and x^pe.
      MonList sum(n);
      for (size_t i = 0; i < rest.size(); i++)
        {
          const int *e = rest[i];
          if (e[x] < pe)
            {
              sum.exps.insert(sum.exps.end(), e, e + n);
              sum.masks.push_back(rest.masks[i]);
            }
        }
      std::vector<int> p(static_cast<size_t>(n), 0);
      p[x] = pe;
      // No minimalising is needed for sum. If rest has a pure power x^k, minimality puts every
      // other exponent of x below k, so k > pe and x^k was dropped above.
      sum.push(p.data());

      // I : x^pe.  Generators without x stay minimal and divide none of
      // the changed ones; only the changed ones need minimalising, and they
      // may divide unchanged ones.
      MonList changed(n);
      std::vector<size_t> unchanged;
      for (size_t i = 0; i < rest.size(); i++)
        {
          const int *e = rest[i];
          if (e[x] == 0)
            {
              unchanged.push_back(i);
              continue;
            }
          std::vector<int> q(e, e + n);
          // Dividing out x^pe stops at exponent 0: with pe = 3, x^5*y becomes x^2*y and x*y
          // becomes y.
          q[x] = std::max(0, q[x] - pe);
          changed.push(q.data());
        }
      MonList quot = minimalize(changed);
      // Fixed before the unchanged generators are appended, so each of those is tested against the
      // changed ones only.
      size_t nchanged = quot.size();
      for (size_t i : unchanged)
        {
          const int *e = rest[i];
          uint64_t m = rest.masks[i];
          bool divisible = false;
          for (size_t k = 0; k < nchanged && !divisible; k++) divisible = quot.divides(k, e, m);
          if (!divisible)
            {
              quot.exps.insert(quot.exps.end(), e, e + n);
              quot.masks.push_back(m);
            }
        }

      // For (x^2, x*y) in degree 1 variables pe is 1, so sum is (x) with 1 - t and quot is (x, y)
      // with 1 - 2t + t^2. Adding t times the second to the first gives 1 - 2t^2 + t^3.
      result = numerator(sum);
      DegPoly q = numerator(quot);
      add_shifted(result, q, degree_of(p.data()), 1);
    }
  for (const DegVec &d : factors) result = times_one_minus(result, d);
  return result;
}

// Checks up front what to_ring_element uses untested: the degree ring exists and is itself a
// PolyRing.
const PolynomialRing *poly_ring_of(const Ring *R)
{
  const PolynomialRing *P = R == nullptr ? nullptr : R->cast_to_PolynomialRing();
  if (P == nullptr) throw exc::engine_error("Hilbert numerator: expected a polynomial ring");
  if (P->get_degree_ring() == nullptr || P->get_degree_ring()->cast_to_PolyRing() == nullptr)
    throw exc::engine_error("Hilbert numerator: the ring has no degree ring");
  return P;
}

// Lead exponent vectors of the quotient ideal of P, if any.
void add_quotient_monomials(const PolynomialRing *P, MonList &L)
{
  if (P->n_quotients() <= 0) return;
#ifdef XQ_HAVE_QRING_INFO
  QRingInfo *info = const_cast<QRingInfo *>(P->get_quotient_info());
  const MonomialIdeal *Q = info != nullptr ? info->get_quotient_monomials() : nullptr;
  // These monomials may be redundant next to those already in L; compute() minimalises the whole
  // list.
  if (Q != nullptr)
    {
      std::vector<int> e(static_cast<size_t>(L.n > 0 ? L.n : 1));
      for (int_bag *b : *Q)
        {
          varpower::to_expvector(L.n, b->vp(), e.data());
          L.push(e.data());
        }
      return;
    }
#else
  (void)L;
#endif
  // Going on without the relations would give the numerator over the polynomial ring instead of
  // over the quotient.
  throw exc::engine_error("Hilbert numerator: the lead terms of this quotient ring are not known");
}

RingElement *to_ring_element(const PolynomialRing *P, const DegPoly &f)
{
  const PolyRing *D = P->get_degree_ring()->cast_to_PolyRing();
  const Ring *ZZ = D->getCoefficients();
  int nd = D->n_vars();
  std::vector<int> e(static_cast<size_t>(nd > 0 ? nd : 1), 0);
  Nterm *list = nullptr;
  for (const auto &t : f)
    {
      // Degree entries beyond the ring's variables are dropped, and missing ones count as 0.
      for (int k = 0; k < nd; k++) e[k] = k < static_cast<int>(t.first.size()) ? t.first[k] : 0;
      ring_elem c = ZZ->from_int(t.second.get_mpz_t());
      Nterm *term = D->make_term_from_exponents(c, e.data()).get_poly();
      if (term == nullptr) continue;
      term->next = list;
      list = term;
    }
  // The terms were linked in reverse map order, which need not be the ring's monomial order. An
  // empty f leaves a null list, the zero element.
  D->sort(list);
  return RingElement::make_raw(D, ring_elem(list));
}

void lead_exponents(const PolynomialRing *P, const Nterm *t, MonList &L)
{
  std::vector<int> e(static_cast<size_t>(L.n > 0 ? L.n : 1));
  P->getMonoid()->to_expvector(t->monom, e.data());
  L.push(e.data());
}

}  // namespace

RingElement *hilb_comp::hilbertNumerator(const MonomialIdeal *I)
{
  const PolynomialRing *P = poly_ring_of(I->get_ring());
  const Monoid *M = P->getMonoid();
  int n = M->n_vars();
  MonList L(n);
  std::vector<int> e(static_cast<size_t>(n > 0 ? n : 1));
  for (int_bag *b : *I)
    {
      varpower::to_expvector(n, b->vp(), e.data());
      L.push(e.data());
    }
  add_quotient_monomials(P, L);
  try
    {
      HilbertNumerator H(M);
      return to_ring_element(P, H.compute(L));
    }
  catch (const Interrupted &)
    {
      return nullptr;
    }
}

namespace {

// The numerator of F/M, lead[j] the lead exponents of M in component j.
RingElement *module_numerator(const FreeModule *F, std::vector<MonList> &lead)
{
  // Sums t^degree(j) * N(R / lead[j]) over the components. The lists in lead may be extended on
  // the way with the quotient ring's monomials.
  const PolynomialRing *P = poly_ring_of(F->get_ring());
  const Monoid *M = P->getMonoid();
  const Monoid *D = P->getDegreeMonoid();
  int rank = F->rank();
  try
    {
      HilbertNumerator H(M);
      int nd = H.n_degrees();
      DegPoly total;
      std::vector<int> dv(static_cast<size_t>(D != nullptr && D->n_vars() > 0 ? D->n_vars() : 1));
      // Components without lead terms share the numerator of the ring.
      bool have_ring_numerator = false;
      DegPoly ring_numerator;
      for (int j = 0; j < rank; j++)
        {
          MonList &L = lead[static_cast<size_t>(j)];
          DegPoly Nj;
          if (L.size() == 0 && have_ring_numerator)
            Nj = ring_numerator;
          else
            {
              // Must be read before the next call, which can fill L. Otherwise the ring's
              // numerator would not be remembered for later empty components.
              bool empty = L.size() == 0;
              add_quotient_monomials(P, L);
              Nj = H.compute(L);
              if (empty)
                {
                  ring_numerator = Nj;
                  have_ring_numerator = true;
                }
            }
          DegVec shift(static_cast<size_t>(nd), 0);
          // A component without a degree is not shifted. Two components of degrees 0 and 1 without
          // lead terms over a polynomial ring give 1 + t.
          if (D != nullptr && F->degree(j) != nullptr)
            {
              D->to_expvector(F->degree(j), dv.data());
              for (int k = 0; k < nd && k < D->n_vars(); k++) shift[k] = dv[k];
            }
          for (const auto &t : Nj)
            {
              DegVec d = t.first;
              for (int k = 0; k < nd; k++) d[k] += shift[k];
              mpz_class &c = total[d];
              c += t.second;
              if (c == 0) total.erase(d);
            }
        }
      return to_ring_element(P, total);
    }
  catch (const Interrupted &)
    {
      return nullptr;
    }
}

}  // namespace

// Reads only the lead term of each column, so the result describes the cokernel of A when the
// columns form a Groebner basis. Zero columns add nothing.
RingElement *hilb_comp::hilbertNumerator(const Matrix *A)
{
  const FreeModule *F = A->rows();
  const PolynomialRing *P = poly_ring_of(F->get_ring());
  int n = P->getMonoid()->n_vars();
  int rank = F->rank();
  std::vector<MonList> lead(static_cast<size_t>(rank), MonList(n));
  for (int c = 0; c < A->n_cols(); c++)
    {
      vec v = A->elem(c);
      if (v == nullptr) continue;
      vec lt = P->vec_lead_term(-1, F, v);
      if (lt == nullptr || lt->comp < 0 || lt->comp >= rank || lt->coeff.get_poly() == nullptr)
        continue;
      lead_exponents(P, lt->coeff.get_poly(), lead[static_cast<size_t>(lt->comp)]);
    }
  return module_numerator(F, lead);
}

RingElement *hilb_comp::hilbertNumerator(const FreeModule *F)
{
  const PolynomialRing *P = poly_ring_of(F->get_ring());
  // With all lists empty the recursion runs for the first component only, and the others reuse its
  // numerator.
  std::vector<MonList> lead(static_cast<size_t>(F->rank()), MonList(P->getMonoid()->n_vars()));
  return module_numerator(F, lead);
}

// Sums the coefficients of the terms whose first degree entry is deg. A term below deg is an
// error. Errors return 0, which is also an ordinary coefficient, so the error state tells them
// apart.
int hilb_comp::coeff_of(const RingElement *h, int deg)
{
  const Ring *R = h->get_ring();
  const PolyRing *D = R->cast_to_PolyRing();
  if (D == nullptr)
    {
      ERROR("Hilbert function: expected an element of a degree ring");
      return 0;
    }
  const Monoid *M = D->getMonoid();
  const Ring *K = D->getCoefficients();
  int nd = M->n_vars();
  std::vector<int> e(static_cast<size_t>(nd > 0 ? nd : 1), 0);
  long result = 0;
  for (const Nterm *t = h->get_value().get_poly(); t != nullptr; t = t->next)
    {
      M->to_expvector(t->monom, e.data());
      int d = nd > 0 ? e[0] : 0;
      if (d < deg)
        {
          ERROR("Hilbert function: the given numerator disagrees in degree %d, below %d", d, deg);
          return 0;
        }
      if (d != deg) continue;
      std::pair<bool, long> c = K->coerceToLongInteger(t->coeff);
      if (!c.first || c.second > INT_MAX || c.second < INT_MIN)
        {
          ERROR("Hilbert function: coefficient in degree %d out of range", deg);
          return 0;
        }
      // With several degree entries more than one term can match: t0^2*t1 and t0^2*t1^3 both count
      // for deg 2. The sum is checked after each addition as well as each coefficient.
      result += c.second;
      if (result > INT_MAX || result < INT_MIN)
        {
          ERROR("Hilbert function: coefficient in degree %d out of range", deg);
          return 0;
        }
    }
  return static_cast<int>(result);
}
