/*
 * Arithmetic on truncated series held as a coefficient map plus a key list, a key being a position
 * in the curve list. PolyProd is the core: PolyInv, PolyExp and PolyLi2 sum scaled powers formed
 * with it, and PolyPow squares with it. Several loops stop at the first term of too high a degree,
 * so keys must ascend and degrees must not decrease along them. PolyCleanUp with sortKeys restores
 * that order after keys were appended freely. The factorial, digamma and trigamma helpers near the
 * end work on single integers.
 */
#include <mpreal.h>

#include "dazerev/gv-series.hpp"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace gv {

using mpfr::mpreal;

// Seeds with the length and folds the entries in order, so (1, 2) and (2, 1) are mixed
// differently. The arithmetic is unsigned, where overflow wraps by definition.
std::size_t VectorHash::operator()(const IntVec &v) const noexcept
{
  std::uint64_t seed = v.size();
  for (int entry : v) {
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(entry));
    std::uint64_t t = (x ^ (x >> 16)) + 0xdf3b45d9f3bULL;
    seed ^= (t ^ (t << 16)) + (seed << 12) + (seed >> 4) + 0x787ad529518f4ULL;
  }
  return static_cast<std::size_t>(seed);
}

Polynomial Polynomial::one()
{
  Polynomial p;
  p.coeffs.emplace(0, mpreal(1));
  p.keys.push_back(0);
  return p;
}

Polynomial Polynomial::monomial(int k)
{
  Polynomial p;
  p.coeffs.emplace(k, mpreal(1));
  p.keys.push_back(k);
  return p;
}

namespace {

inline mpfr_prec_t max_prec(const mpreal &a, const mpreal &b)
{
  return std::max(a.get_prec(), b.get_prec());
}

// target += a * b, the product rounded at the larger precision of a and b
// first; scratch is reused across calls.
inline void add_product(mpreal &target, const mpreal &a, const mpreal &b, mpreal &scratch)
{
  mpfr_prec_t pr = max_prec(a, b);
  // mpfr_set_prec discards the old value, which does not matter because the product overwrites
  // scratch next.
  if (scratch.get_prec() != pr) mpfr_set_prec(scratch.mpfr_ptr(), pr);
  mpfr_mul(scratch.mpfr_ptr(), a.mpfr_srcptr(), b.mpfr_srcptr(), mpreal::get_default_rnd());
  mpfr_add(target.mpfr_ptr(), target.mpfr_srcptr(), scratch.mpfr_srcptr(),
           mpreal::get_default_rnd());
}

// p[k] += value (or p[k] = value with k appended); returns whether k is new.
inline bool accumulate(Polynomial &p, int k, mpreal &&value)
{
  auto it = p.coeffs.find(k);
  if (it != p.coeffs.end()) {
    it->second += value;
    return false;
  }
  p.coeffs.emplace(k, std::move(value));
  // Appending can break the ascending order, so the caller has to sort keys afterwards.
  p.keys.push_back(k);
  return true;
}

// Adds make_term(c) to p for each coefficient c of q, in hash order, and sorts once at the end if
// a key was new. Terms that cancel stay in p with a zero coefficient.
template <class Op>
void sum_in_place(Polynomial &p, const Polynomial &q, Op make_term)
{
  bool appended = false;
  for (const auto &term : q.coeffs) appended |= accumulate(p, term.first, make_term(term.second));
  if (appended) std::sort(p.keys.begin(), p.keys.end());
}

inline int truncation_degree(const IntVec &degrees) { return degrees.empty() ? 0 : degrees.back(); }

}  // namespace

namespace {

struct TermView {
  int key;
  int degree;
  // Points into the coefficient map of the viewed series, which must outlive the view.
  const mpreal *coeff;
};

// The terms of p in key order, with their degrees and coefficients resolved
// once (checked lookups).
using TermViews = std::vector<TermView, MallocAllocator<TermView>>;

TermViews term_views(const Polynomial &p, const IntVec &degrees)
{
  TermViews terms;
  terms.reserve(p.keys.size());
  for (int k : p.keys) terms.push_back(TermView{k, degrees[k], &p.at(k)});
  return terms;
}

}  // namespace

// Adds the two classes of each pair of terms entry by entry and looks the sum up in index, so (1,
// 0) and (0, 2) contribute to the key of (1, 2). A sum that is not listed is dropped. An empty
// factor or curve list gives the empty series, which stands for zero.
Polynomial PolyProd(const Polynomial &a, const Polynomial &b, const IntMat &curves,
                    const IntVec &degrees, const CurveIndex &index)
{
  Polynomial result;
  if (a.empty() || b.empty() || curves.empty()) return result;
  const int maxDeg = truncation_degree(degrees);
  const std::size_t n = curves.front().size();
  const Polynomial &outer = (a.size() < b.size()) ? a : b;
  const Polynomial &inner = (a.size() < b.size()) ? b : a;
  const TermViews outerTerms = term_views(outer, degrees);
  const TermViews innerTerms = term_views(inner, degrees);

  // Accumulate in a list with a per-thread slot table (position -> entry of
  // the list, -1 when absent), reset after use, in place of a hash lookup
  // per pair of terms.
  using Accumulator = std::vector<std::pair<int, mpreal>, MallocAllocator<std::pair<int, mpreal>>>;
  static thread_local std::vector<int, MallocAllocator<int>> slot;
  // The table persists between calls on a thread: growth fills the new entries with -1, while
  // older ones rely on SlotReset.
  if (slot.size() < curves.size()) slot.resize(curves.size(), -1);
  Accumulator acc;
  // Leaves the slot table clean however the product ends.
  struct SlotReset {
    std::vector<int, MallocAllocator<int>> &slot;
    Accumulator &acc;
    ~SlotReset()
    {
      // Visiting just the keys in acc costs the number of result terms, not the size of the curve
      // list.
      for (const auto &term : acc) slot[term.first] = -1;
    }
  } reset{slot, acc};

  IntVec sum(n);
  mpreal scratch;
  for (const TermView &p : outerTerms) {
    const IntVec &cp = curves[p.key];
    for (const TermView &q : innerTerms) {
      // Inner terms ascend by degree, so the rest would be too high as well: with maxDeg 5 and
      // p.degree 3, inner degrees 1, 2, 3 give two products and stop at the third.
      if (p.degree + q.degree > maxDeg) break;
      const IntVec &cq = curves[q.key];
      for (std::size_t i = 0; i < n; ++i) sum[i] = cp[i] + cq[i];
      auto found = index.find(sum);
      if (found == index.end()) continue;
      const int e = found->second;
      int &s = slot[e];
      if (s >= 0) {
        add_product(acc[s].second, *q.coeff, *p.coeff, scratch);
      } else {
        s = static_cast<int>(acc.size());
        acc.emplace_back(e, *q.coeff * *p.coeff);
      }
    }
  }
  result.coeffs.reserve(acc.size());
  result.keys.reserve(acc.size());
  for (auto &term : acc) {
    result.keys.push_back(term.first);
    // The coefficient is moved out but term.first stays readable, as SlotReset needs it
    // afterwards.
    result.coeffs.emplace(term.first, std::move(term.second));
  }
  std::sort(result.keys.begin(), result.keys.end());
  return result;
}

Polynomial PolyTrunc(const Polynomial &p, int limit, const IntVec &degrees)
{
  Polynomial result;
  for (int k : p.keys) {
    if (degrees[k] > limit) break;
    result.coeffs.emplace(k, p.at(k));
    result.keys.push_back(k);
  }
  return result;
}

// An empty series reports one more than the truncation degree, so the quotient N in PolyInv,
// PolyExp and PolyLi2 becomes 0 and their power loops do not run.
int PolyMinDeg(const Polynomial &p, const IntVec &degrees)
{
  if (p.empty()) return truncation_degree(degrees) + 1;
  return degrees[p.keys.front()];
}

void PolySumIP(Polynomial &p, const Polynomial &q)
{
  sum_in_place(p, q, [](const mpreal &c) { return mpreal(c); });
}

void PolySubIP(Polynomial &p, const Polynomial &q)
{
  sum_in_place(p, q, [](const mpreal &c) { return mpreal(-c); });
}

void PolySumFactIP(Polynomial &p, const Polynomial &q, int n)
{
  sum_in_place(p, q, [n](const mpreal &c) { return mpreal(c * n); });
}

void PolySumDivIP(Polynomial &p, const Polynomial &q, int n)
{
  sum_in_place(p, q, [n](const mpreal &c) { return mpreal(c / n); });
}

void PolySumDivIP(Polynomial &p, const Polynomial &q, const mpreal &x)
{
  sum_in_place(p, q, [&x](const mpreal &c) { return mpreal(c / x); });
}

// Leaves the keys alone, so a factor of 0 keeps the terms with zero coefficients until PolyCleanUp
// removes them.
void PolyProdScalarIP(Polynomial &p, int n)
{
  for (auto &term : p.coeffs) term.second *= n;
}

void PolyProdScalarIP(Polynomial &p, const mpreal &x)
{
  for (auto &term : p.coeffs) term.second *= x;
}

void PolyDivIP(Polynomial &p, int n)
{
  for (auto &term : p.coeffs) term.second /= n;
}

void PolyDivIP(Polynomial &p, const mpreal &x)
{
  for (auto &term : p.coeffs) term.second /= x;
}

// Filters into a new list, so unsorted keys are fine. The comparison is strict: a coefficient
// equal to the threshold stays, and so does a NaN.
void PolyCleanUp(Polynomial &p, const mpreal &threshold, bool sortKeys)
{
  KeyList kept;
  kept.reserve(p.keys.size());
  for (int k : p.keys) {
    auto it = p.coeffs.find(k);
    if (it == p.coeffs.end()) throw std::out_of_range("series key without a coefficient");
    if (mpfr::abs(it->second) < threshold)
      p.coeffs.erase(it);
    else
      kept.push_back(k);
  }
  if (sortKeys) std::sort(kept.begin(), kept.end());
  p.keys = std::move(kept);
}

// Writes p = c0 (1 + q) and sums 1 - q + q^2 - ... before dividing by c0. For p = 2 + 4z, q is 2z
// and the result starts as (1 - 2z + 4z^2) / 2.
Polynomial PolyInv(const Polynomial &p, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index)
{
  if (p.empty() || p.keys.front() != 0 || p.at(0) == 0)
    throw std::invalid_argument("Polynomial is not invertible.");
  Polynomial result = Polynomial::one();
  const mpreal c0 = p.at(0);

  Polynomial q;
  q.keys.assign(p.keys.begin() + 1, p.keys.end());
  for (int k : q.keys) q.coeffs.emplace(k, p.at(k) / c0);

  const int m = PolyMinDeg(q, degrees);
  // q^i has no term below degree i * m, so higher powers fall outside the cut: truncation degree
  // 10 and m = 3 give N = 3, since q^4 would start at 12.
  const int N = truncation_degree(degrees) / m;
  Polynomial pw = Polynomial::one();
  for (int i = 1; i <= N; ++i) {
    pw = PolyProd(pw, q, curves, degrees, index);
    if (i % 2 == 1)
      PolySumFactIP(result, pw, -1);
    else
      PolySumIP(result, pw);
  }
  PolyDivIP(result, c0);
  return result;
}

// Splits off the constant c, because powers of a series with a constant do not rise in degree and
// the sum would not end at the cut. e^x is then e^c times the exponential of the rest, y. Both
// results share the powers y^i.
void PolyExp(Polynomial &expPos, Polynomial &expNeg, const Polynomial &x, const IntMat &curves,
             const IntVec &degrees, const CurveIndex &index)
{
  Polynomial pos = Polynomial::one();
  Polynomial neg = Polynomial::one();
  Polynomial y = x;
  bool hasConstant = !x.empty() && x.keys.front() == 0;
  mpreal c;
  if (hasConstant) {
    c = x.at(0);
    y.coeffs.erase(0);
    y.keys.erase(y.keys.begin());
  }
  const int m = PolyMinDeg(y, degrees);
  const int N = truncation_degree(degrees) / m;
  Polynomial pw = Polynomial::one();
  for (int i = 1; i <= N; ++i) {
    pw = PolyProd(pw, y, curves, degrees, index);
    mpreal f = mpfactorial(i);
    PolySumDivIP(pos, pw, f);
    // Negated after pos has used it: the odd terms of e^-y are -y^i / i!.
    if (i % 2 == 1) f = -f;
    PolySumDivIP(neg, pw, f);
  }
  if (hasConstant) {
    PolyProdScalarIP(pos, mpfr::exp(c));
    PolyProdScalarIP(neg, mpfr::exp(-c));
  }
  expPos = std::move(pos);
  expNeg = std::move(neg);
}

// Binary powering: for n = 5 (binary 101) result takes p, base is squared to p^2 and p^4, and
// result takes p^4.
Polynomial PolyPow(const Polynomial &p, unsigned n, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index)
{
  if (n == 0) return Polynomial::one();
  if (n == 1) return p;
  const int m = PolyMinDeg(p, degrees);
  // A term above this degree cannot survive n - 1 further factors of degree
  // at least m.  Formed in 64 bits: (n - 1) * m may exceed the int range.
  long long limit = static_cast<long long>(truncation_degree(degrees)) -
                    static_cast<long long>(n - 1) * static_cast<long long>(m);
  // With truncation degree 10, n = 3 and m = 2 the limit is 6. The clamp keeps the cast to int
  // below in range.
  if (limit < static_cast<long long>(INT32_MIN)) limit = INT32_MIN;
  Polynomial base = PolyTrunc(p, static_cast<int>(limit), degrees);
  Polynomial result = Polynomial::one();
  for (;;) {
    if (n & 1u) {
      result = PolyProd(result, base, curves, degrees, index);
      // The highest set bit arrives here with n equal to 1, which ends the loop before a needless
      // squaring.
      if (n < 2) break;
    }
    n >>= 1;
    base = PolyProd(base, base, curves, degrees, index);
  }
  return result;
}

Polynomial PolyLi2(const Polynomial &p, const IntMat &curves, const IntVec &degrees,
                   const CurveIndex &index)
{
  // The front test covers sorted keys; has(0) also finds a constant in an unsorted list.
  if ((!p.empty() && p.keys.front() == 0) || p.has(0)) {
    PolyPrint(p, 'z');
    throw std::invalid_argument("This type of polynomials are not supported.");
  }
  Polynomial result = p;
  Polynomial pw = p;
  const int m = PolyMinDeg(p, degrees);
  const int N = truncation_degree(degrees) / m;
  for (int i = 2; i <= N; ++i) {
    pw = PolyProd(pw, p, curves, degrees, index);
    PolySumDivIP(result, pw, i * i);
  }
  return result;
}

mpreal mpfactorial(int n)
{
  if (n < 0) throw std::invalid_argument("Input must be non-negative.");
  mpreal result(1);
  if (n == 0) return result;
  result = n;
  for (int i = n - 1; i >= 2; --i) result *= i;
  return result;
}

// Uses psi(n) = psi(1) + 1 + 1/2 + ... + 1/(n - 1), so n = 3 adds 1 and 1/2.
mpreal mpdigamma(int n, const mpreal &psi1)
{
  if (n < 1) throw std::invalid_argument("Digamma is infinite or complex.");
  mpreal result(psi1);
  mpreal one(1);
  for (int i = 1; i < n; ++i) result += one / i;
  return result;
}

// Uses psi'(n) = psi'(1) - 1 - 1/4 - ... - 1/(n - 1)^2, so n = 3 subtracts 1 and 1/4.
mpreal mptrigamma(int n, const mpreal &trigamma1)
{
  if (n < 1) throw std::invalid_argument("Trigamma is infinite or complex.");
  mpreal result(trigamma1);
  mpreal one(1);
  for (int i = 1; i < n; ++i) {
    // The square is formed as an mpreal because i * i could overflow an int.
    mpreal ii(i);
    ii *= i;
    result -= one / ii;
  }
  return result;
}

// Sorts a copy, so p may have unsorted keys. The exponent shows the key, not a degree: coefficient
// 3 at key 7 prints as 3*z^{n_7}.
void PolyPrint(const Polynomial &p, char letter)
{
  KeyList keys = p.keys;
  std::sort(keys.begin(), keys.end());
  bool first = true;
  for (int k : keys) {
    if (!first) std::cerr << " + ";
    first = false;
    std::cerr << p.at(k) << "*" << letter << "^{n_" << k << "}";
  }
  std::cerr << std::endl;
}

// Spells out the class of each key: (0, 2, 1) with coefficient 3 and letter z prints as
// 3*z_1^2*z_2.
void PolyPrint(const Polynomial &p, const IntMat &curves, char letter)
{
  KeyList keys = p.keys;
  std::sort(keys.begin(), keys.end());
  bool first = true;
  for (int k : keys) {
    if (!first) std::cerr << " + ";
    first = false;
    std::cerr << p.at(k);
    const IntVec &cls = curves.at(k);
    for (std::size_t j = 0; j < cls.size(); ++j) {
      if (cls[j] == 0) continue;
      std::cerr << "*" << letter << "_" << j;
      if (cls[j] != 1) std::cerr << "^" << cls[j];
    }
  }
  std::cerr << std::endl;
}

}  // namespace gv
