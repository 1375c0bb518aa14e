// Polynomial rings: construction, conversions, queries, text and the
// polynomial structure operations.  Arithmetic is in polyring-arith.cpp.
#include "platform/rings/polyring.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

#include "exceptions.hpp"
#include "groebner-computations/gbring.hpp"
#include "imonorder.hpp"
#include "monomials/ExponentList.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/exp-scratch.hpp"
#include "platform/rings/geobucket.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/sum-collector.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

// Gathers the summands in a geobucket, so a long run of additions does not merge each new summand
// into one ever longer list.
class PolySumCollector : public SumCollector
{
  poly_geobucket mBucket;

 public:
  explicit PolySumCollector(const PolyRing *R) : mBucket(R) {}
  void add(ring_elem f) override { mBucket.add(f.get_poly()); }
  ring_elem getValue() override { return ring_elem(mBucket.value()); }
};

// Sums in a ring without a collector of its own.
class PlainSumCollector : public SumCollector
{
  // mSum starts as the ring's zero and getValue puts it back to zero, so one collector can build
  // several sums in turn.
  const Ring *mRing;
  ring_elem mSum;

 public:
  explicit PlainSumCollector(const Ring *R) : mRing(R), mSum(R->from_long(0)) {}
  void add(ring_elem f) override { mSum = mRing->add(mSum, f); }
  ring_elem getValue() override
  {
    ring_elem r = mSum;
    mSum = mRing->from_long(0);
    return r;
  }
};

}  // namespace

// The geobucket works on plain lists of terms, so it is chosen only for a commutative polynomial
// ring without quotient relations. Other rings go through their own add, which applies whatever
// rules they have. The caller owns the collector and must delete it, as eval does.
SumCollector *make_sum_collector_for(const Ring *R)
{
  const PolynomialRing *P = R->cast_to_PolynomialRing();
  if (P != nullptr && P->cast_to_PolyRing() != nullptr && P->is_commutative_ring() &&
      !P->is_quotient_ring())
    return new PolySumCollector(P->cast_to_PolyRing());
  return new PlainSumCollector(R);
}

// ---- PolynomialRing ------------------------------------------------------------------

PolynomialRing::PolynomialRing()
    : mIsGraded(true),
      mIsSkew(false),
      mIsWeyl(false),
      mIsSolvable(false),
      mCoefficientType(2),
      mQuotientInfo(nullptr),
      mNumQuotients(0),
      mNumVars(0),
      K_(nullptr),
      M_(nullptr),
      mNumeratorRing(nullptr),
      mDenominatorRing(nullptr),
      mAmbientRing(nullptr),
      mGBRing(nullptr)
{
}

PolynomialRing::~PolynomialRing() {}

void PolynomialRing::clear()
{
  // The quotient information and the Groebner ring are collected objects;
  // the normal-form data built on them goes with them.
  mGBRing = nullptr;
}

// Gives 0 both when there is no denominator ring and when that ring is not a polynomial ring.
int PolynomialRing::n_fraction_vars() const
{
  const Ring *D = getDenominatorRing();
  if (D == nullptr) return 0;
  const PolynomialRing *DP = D->cast_to_PolynomialRing();
  if (DP == nullptr) return 0;
  return DP->n_vars();
}

// Both multipliers change from term to term, so the position of a term counts as well as its
// content. The first term uses 103 and 347654, the second 473932 and 355128. Equal polynomials
// hash alike because their terms stand in the same order.
unsigned int PolynomialRing::computeHashValue(const ring_elem a) const
{
  unsigned int hash = 0;
  unsigned int seed1 = 103;
  unsigned int seed2 = 347654;
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    {
      unsigned int h1 = K_->computeHashValue(t->coeff);
      unsigned int h2 = M_->hash_monomial(t->monom);
      hash += seed1 * h1 + seed2 * h2;
      // The mask keeps the multipliers within 31 bits; the hash itself is unsigned and simply
      // wraps.
      seed1 = (seed1 + 473829) & 0x7fffffff;
      seed2 = (seed2 + 7474) & 0x7fffffff;
    }
  return hash;
}

SumCollector *PolynomialRing::make_SumCollector() const { return make_sum_collector_for(this); }

// ---- PolyRing: construction ------------------------------------------------------

PolyRing::PolyRing() : mNumSlots(0), mTermSize(0), mFastCoefficients(0), mPrime(0) {}

PolyRing::~PolyRing() {}

// Null stands for a monoid without a heft vector; otherwise the entries are copied into a new
// engine array.
static Xq_arrayint heft_array(const Monoid *M)
{
  const std::vector<int> &h = M->getHeftVector();
  if (h.empty()) return nullptr;
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(h.size()));
  for (size_t i = 0; i < h.size(); i++) a->array[i] = h[i];
  return a;
}

// Shared setup for create and the trivial ring. K_, M_ and the term size must be in place before
// the constants at the end, since building those allocates terms. The caller sets mGBRing
// afterwards.
void PolyRing::initialize_poly_ring(const Ring *K, const Monoid *M)
{
  initialize_ring(K->characteristic(), M->get_degree_ring(), heft_array(M));
  K_ = K;
  M_ = M;
  mNumVars = M->n_vars();
  mNumSlots = M->monomial_size();
  // A term is one block with the encoded monomial as its tail, so its size depends on the monoid.
  // At least one int is reserved even when the monoid uses no slots.
  mTermSize = offsetof(Nterm, monom) + sizeof(int) * static_cast<size_t>(std::max(mNumSlots, 1));
  mCoefficientType = K->coefficient_type();
  mIsGraded = true;
  mNumeratorRing = this;
  mAmbientRing = this;

  // Coefficient rings whose elements the product loops may read directly.
  mFastCoefficients = 0;
  mPrime = 0;
  long p = K->characteristic();
  if (p > 1 && p < (1L << 31) && (K->isFinitePrimeField() || K->cast_to_Z_mod() != nullptr))
    {
      // Residues must survive the round trip through the ring's words.
      bool ok = true;
      // The probes take in both ends and the middle of the range: for p = 7 they are 0, 1, 2, 6, 3
      // and 3.
      const long probes[] = {0, 1, 2, p - 1, p / 2, p / 3 + 1};
      for (long k : probes)
        {
          std::pair<bool, long> r = K->coerceToLongInteger(K->from_long(k));
          // Only the residue class has to agree, so a ring that answers with signed
          // representatives passes too. With p = 7 and k = 6, an answer of -1 gives a difference
          // of -7, which reduces to 0. Adding p before the second reduction is needed because %
          // keeps the sign of a negative left operand.
          if (!r.first || ((r.second - k) % p + p) % p != 0) ok = false;
        }
      if (ok)
        {
          mFastCoefficients = 1;
          mPrime = p;
        }
    }
  else if (K->is_QQ() && (K->ringID() == 3 || K->ringID() == 4))
    mFastCoefficients = 2;
  else if (K->is_ZZ() && (K->ringID() == 2 || K->cast_to_RingZZ() != nullptr))
    mFastCoefficients = 3;

  // The zero polynomial is the null list. Many methods test for zero by that pointer alone, so a
  // term with coefficient zero must never be left in a list.
  zeroV = ring_elem(static_cast<Nterm *>(nullptr));
  oneV = from_long(1);
  minus_oneV = from_long(-1);
}

// Returns null with an error set if either argument is null.
PolyRing *PolyRing::create(const Ring *K, const Monoid *M)
{
  if (K == nullptr || M == nullptr)
    {
      ERROR("polynomial ring: expected a coefficient ring and a monoid");
      return nullptr;
    }
  PolyRing *R = new PolyRing;
  R->initialize_poly_ring(K, M);
  R->mGBRing = GBRing::create_PolynomialRing(K, M);
  return R;
}

// The one polynomial ring over the integers in no variables, built on the first call and kept. It
// ends the chain of degree rings by serving as its own.
const PolyRing *PolyRing::get_trivial_poly_ring()
{
  static PolyRing *trivial = nullptr;
  if (trivial != nullptr) return trivial;
  RingZZ *ZZ = initializeIntegerRing();
  Monoid *M = Monoid::get_trivial_monoid();
  PolyRing *R = new PolyRing;
  // Stored before the setup runs, so that a call made during the setup gets this same object
  // instead of starting a second one.
  trivial = R;
  R->initialize_poly_ring(ZZ, M);
  R->mGBRing = GBRing::create_PolynomialRing(ZZ, M);
  // The ring is its own degree ring (degree vectors of length 0).
  R->mDegreeRing = R;
  // The monoid is closed on itself in the same way, so asking for the degree ring of a degree ring
  // stops here.
  M->mDegreeRing = R;
  M->mDegreeMonoid = M;
  return R;
}

// Rings for n below 64 are cached, so repeated calls give the same pointer, which matters because
// promote and lift compare rings by address. A larger n builds a new ring on each call. The names
// are T for n = 1 and T_0, T_1, T_2 for n = 3.
const PolyRing *PolyRing::get_degree_ring(int n)
{
  if (n <= 0) return get_trivial_poly_ring();
  static PolyRing *cache[64] = {};
  if (n < 64 && cache[n] != nullptr) return cache[n];
  std::vector<std::string> names;
  if (n == 1)
    names.push_back("T");
  else
    for (int i = 0; i < n; i++) names.push_back("T_" + std::to_string(i));
  const MonomialOrdering *mo = MonomialOrderings::GroupLex(n);
  Monoid *M = Monoid::create(mo, names, get_trivial_poly_ring(), {}, {});
  PolyRing *R = create(initializeIntegerRing(), M);
  if (n < 64) cache[n] = R;
  return R;
}

// ---- terms ------------------------------------------------------------------------------

Nterm *PolyRing::new_term() const
{
  // The size comes from mTermSize, not sizeof(Nterm), because the monomial extends as far as this
  // ring's monoid needs. Coefficient and monomial are left for the caller to fill.
  Nterm *t = static_cast<Nterm *>(getmem(mTermSize));
  t->next = nullptr;
  return t;
}

// The link is not copied: new_term sets it to null, so the copy is a complete one-term list. The
// coefficient is assigned as it stands, without a call to K_->copy.
Nterm *PolyRing::copy_term(const Nterm *t) const
{
  Nterm *u = new_term();
  u->coeff = t->coeff;
  M_->copy(t->monom, u->monom);
  return u;
}

// A zero coefficient gives the null list rather than a term, which keeps zero terms out of
// polynomials.
ring_elem PolyRing::make_flat_term(const ring_elem a, const_monomial m) const
{
  if (K_->is_zero(a)) return ZERO_POLY();
  Nterm *t = new_term();
  t->coeff = a;
  M_->copy(m, t->monom);
  return ring_elem(t);
}

ring_elem PolyRing::make_term_from_exponents(const ring_elem c, const_exponents e) const
{
  if (K_->is_zero(c)) return ZERO_POLY();
  Nterm *t = new_term();
  t->coeff = c;
  M_->from_expvector(e, t->monom);
  return ring_elem(t);
}

// Zero counts as a constant. Otherwise there must be exactly one term and its monomial must be 1.
bool PolyRing::is_constant(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  return t == nullptr || (t->next == nullptr && M_->is_one(t->monom));
}

// ---- conversions -------------------------------------------------------------------------

static ring_elem constant_term(const PolyRing *R, const Ring *K, const Monoid *M, ring_elem c)
{
  if (K->is_zero(c)) return ring_elem(static_cast<Nterm *>(nullptr));
  Nterm *t = R->new_term();
  t->coeff = c;
  M->one(t->monom);
  return ring_elem(t);
}

// Only constants can succeed: zero gives 0 at once, and a nonzero constant leaves the decision to
// the coefficient ring.
std::pair<bool, long> PolyRing::coerceToLongInteger(ring_elem a) const
{
  const Nterm *t = a.get_poly();
  if (t == nullptr) return std::pair<bool, long>(true, 0);
  if (t->next != nullptr || !M_->is_one(t->monom)) return std::pair<bool, long>(false, 0);
  return K_->coerceToLongInteger(t->coeff);
}

ring_elem PolyRing::from_long(long n) const { return constant_term(this, K_, M_, K_->from_long(n)); }

ring_elem PolyRing::from_int(mpz_srcptr n) const
{
  return constant_term(this, K_, M_, K_->from_int(n));
}

// The value converted in the coefficient ring, as a constant polynomial; false where the
// coefficient ring has no such value.
template <typename Convert>
static bool constant_from(const PolyRing *R, const Ring *K, const Monoid *M, ring_elem &result,
                          Convert convert)
{
  ring_elem c;
  // On failure result is left as the caller had it.
  if (!convert(c)) return false;
  result = constant_term(R, K, M, c);
  return true;
}

bool PolyRing::from_rational(mpq_srcptr q, ring_elem &result) const
{
  return constant_from(this, K_, M_, result, [&](ring_elem &c) { return K_->from_rational(q, c); });
}

bool PolyRing::from_BigReal(mpfr_srcptr a, ring_elem &result) const
{
  return constant_from(this, K_, M_, result, [&](ring_elem &c) { return K_->from_BigReal(a, c); });
}

bool PolyRing::from_Interval(mpfi_srcptr a, ring_elem &result) const
{
  return constant_from(this, K_, M_, result, [&](ring_elem &c) { return K_->from_Interval(a, c); });
}

bool PolyRing::from_BigComplex(gmp_CC z, ring_elem &result) const
{
  return constant_from(this, K_, M_, result, [&](ring_elem &c) { return K_->from_BigComplex(z, c); });
}

bool PolyRing::from_ComplexInterval(gmp_CCi z, ring_elem &result) const
{
  return constant_from(this, K_, M_, result,
                       [&](ring_elem &c) { return K_->from_ComplexInterval(z, c); });
}

bool PolyRing::from_double(double a, ring_elem &result) const
{
  return constant_from(this, K_, M_, result, [&](ring_elem &c) { return K_->from_double(a, c); });
}

bool PolyRing::from_complex_double(double re, double im, ring_elem &result) const
{
  return constant_from(this, K_, M_, result,
                       [&](ring_elem &c) { return K_->from_complex_double(re, im, c); });
}

// The exponent vector is cleared first because only entry v is set afterwards, while
// from_expvector reads all of them.
ring_elem PolyRing::var(int v) const
{
  if (v < 0 || v >= mNumVars)
    {
      ERROR("index of ring variable out of bounds");
      return ZERO_POLY();
    }
  ExpScratch e(mNumVars);
  for (int i = 0; i < mNumVars; i++) e[i] = 0;
  e[v] = 1;
  Nterm *t = new_term();
  t->coeff = K_->from_long(1);
  M_->from_expvector(e.data(), t->monom);
  return ring_elem(t);
}

// Depends on the lead coefficient alone and comes back as a constant of this ring. Zero has no
// lead coefficient and is given 1.
ring_elem PolyRing::preferred_associate(ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) return from_long(1);
  return constant_term(this, K_, M_, K_->preferred_associate(t->coeff));
}

// The answer is an element of K_, not of this ring. It is folded over the coefficients starting
// from zero, and the zero polynomial gives 1.
ring_elem PolyRing::preferred_associate_divisor(ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) return K_->from_long(1);
  ring_elem c = K_->from_long(0);
  for (; t != nullptr; t = t->next) K_->lower_associate_divisor(c, t->coeff);
  return c;
}

// f stays a constant: the running divisor of the coefficients.
void PolyRing::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  // The constant f is unpacked to a coefficient, lowered by each coefficient of g, and packed
  // again. A zero f starts the fold from zero.
  ring_elem c = K_->from_long(0);
  const Nterm *ft = f.get_poly();
  if (ft != nullptr) c = ft->coeff;
  for (const Nterm *t = g.get_poly(); t != nullptr; t = t->next)
    K_->lower_associate_divisor(c, t->coeff);
  f = constant_term(this, K_, M_, c);
}

// Maps the exponents of a monomial of another monoid with the same number of
// variables into this one.
static void transfer_monomial(const Monoid *from, const Monoid *to, const int *m, int *result)
{
  // Within one monoid the encoded form can be copied directly. Different monoids may encode the
  // same exponents differently, so those go through an exponent vector.
  if (from == to)
    {
      to->copy(m, result);
      return;
    }
  // At least one entry, so that data() points at real storage even without variables.
  std::vector<int> e(static_cast<size_t>(std::max(from->n_vars(), 1)));
  from->to_expvector(m, e.data());
  to->from_expvector(e.data(), result);
}

// The cases run from nearest to furthest: this ring, its coefficient ring, a polynomial ring with
// as many variables, and last anything the coefficient ring itself can promote. The last case
// works through towers of rings, one level at a time.
bool PolyRing::promote(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == this)
    {
      result = copy(f);
      return true;
    }
  if (S == K_)
    {
      result = constant_term(this, K_, M_, K_->copy(f));
      return true;
    }
  const PolyRing *SP = S->cast_to_PolyRing();
  if (SP != nullptr && SP->n_vars() == mNumVars && SP->is_commutative_ring() == is_commutative_ring())
    {
      // Same variables, coefficients promoted one by one.
      const Ring *SK = SP->getCoefficients();
      // A node on the stack stands in front of the list so that the first term is appended like
      // the others. Only head.next leaves the method.
      Nterm head;
      Nterm *tail = &head;
      for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
        {
          ring_elem c;
          if (!K_->promote(SK, t->coeff, c)) return false;
          // Promotion can send a coefficient to zero, and such a term must not enter the list.
          if (K_->is_zero(c)) continue;
          Nterm *u = new_term();
          u->coeff = c;
          transfer_monomial(SP->getMonoid(), M_, t->monom, u->monom);
          tail->next = u;
          tail = u;
        }
      // Ends the list, and also gives null when nothing was appended, since tail then still points
      // at head.
      tail->next = nullptr;
      Nterm *r = head.next;
      // Another monoid may order the same exponents differently, so the terms have to be put into
      // this ring's order. With a shared monoid they already are.
      if (SP->getMonoid() != M_) sort(r);
      result = ring_elem(r);
      return true;
    }
  ring_elem c;
  if (K_->promote(S, f, c))
    {
      result = constant_term(this, K_, M_, c);
      return true;
    }
  return false;
}

// The reverse of promote. It fails as soon as one coefficient has no counterpart in S, and result
// is then not assigned by the term loop.
bool PolyRing::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == this)
    {
      result = copy(f);
      return true;
    }
  const Nterm *t = f.get_poly();
  if (S == K_)
    {
      // Zero has no term to read a coefficient from, so it is mapped to the zero of the
      // coefficient ring.
      if (t == nullptr)
        {
          result = K_->from_long(0);
          return true;
        }
      if (t->next != nullptr || !M_->is_one(t->monom)) return false;
      result = K_->copy(t->coeff);
      return true;
    }
  const PolyRing *SP = S->cast_to_PolyRing();
  if (SP != nullptr && SP->n_vars() == mNumVars)
    {
      const Ring *SK = SP->getCoefficients();
      Nterm head;
      Nterm *tail = &head;
      for (; t != nullptr; t = t->next)
        {
          ring_elem c;
          if (!K_->lift(SK, t->coeff, c)) return false;
          if (SK->is_zero(c)) continue;
          // The new terms belong to the target ring, so SP must allocate them: its monomials may
          // need a different number of slots. The sort below is done by SP for the same reason.
          Nterm *u = SP->new_term();
          u->coeff = c;
          transfer_monomial(M_, SP->getMonoid(), t->monom, u->monom);
          tail->next = u;
          tail = u;
        }
      tail->next = nullptr;
      Nterm *r = head.next;
      if (SP->getMonoid() != M_) SP->sort(r);
      result = ring_elem(r);
      return true;
    }
  // Through the coefficient ring: constants only.
  ring_elem c;
  // A nonconstant polynomial cannot pass through the coefficient ring. A constant is reduced to
  // its coefficient and lifted one level further down.
  if (t == nullptr)
    c = K_->from_long(0);
  else if (t->next == nullptr && M_->is_one(t->monom))
    c = t->coeff;
  else
    return false;
  return K_->lift(S, c, result);
}

// ---- predicates -----------------------------------------------------------------------------

bool PolyRing::is_zero(const ring_elem f) const { return f.get_poly() == nullptr; }

// A unit here is a single term with a unit coefficient, and each variable that occurs must be a
// Laurent variable. So x can be a unit only where x is declared invertible.
bool PolyRing::is_unit(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr || t->next != nullptr) return false;
  if (!K_->is_unit(t->coeff)) return false;
  if (M_->is_one(t->monom)) return true;
  // Skips unpacking the exponents when no variable could pass the test below.
  if (M_->n_invertible_vars() == 0) return false;
  ExpScratch e(mNumVars);
  M_->to_expvector(t->monom, e.data());
  for (int v = 0; v < mNumVars; v++)
    if (e[v] != 0 && !M_->is_laurent_variable(v)) return false;
  return true;
}

// Walks both lists in step, which is enough because terms stand in the monoid's order and zero
// terms are not stored. A list that ends early makes the polynomials different.
bool PolyRing::is_equal(const ring_elem f, const ring_elem g) const
{
  const Nterm *a = f.get_poly();
  const Nterm *b = g.get_poly();
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next)
    {
      if (!M_->is_equal(a->monom, b->monom)) return false;
      if (!K_->is_equal(a->coeff, b->coeff)) return false;
    }
  return a == nullptr && b == nullptr;
}

// The first differing term decides, by monomial and then by coefficient. If one list runs out
// while all before it agrees, the shorter is smaller: x compares below x + 1.
int PolyRing::compare_elems(const ring_elem f, const ring_elem g) const
{
  const Nterm *a = f.get_poly();
  const Nterm *b = g.get_poly();
  for (;;)
    {
      if (a == nullptr) return b == nullptr ? 0 : -1;
      if (b == nullptr) return 1;
      int c = M_->compare(a->monom, b->monom);
      if (c != 0) return c;
      c = K_->compare_elems(a->coeff, b->coeff);
      if (c != 0) return c;
      a = a->next;
      b = b->next;
    }
}

// Builds new list nodes, so the result can be changed in place, as mult_by_coeff does, without
// touching f.
ring_elem PolyRing::copy(const ring_elem f) const
{
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      tail->next = copy_term(t);
      tail = tail->next;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

void PolyRing::remove(ring_elem &) const {}

ring_elem PolyRing::random() const { return constant_term(this, K_, M_, K_->random()); }

// ---- text -------------------------------------------------------------------------------------

void PolyRing::text_out(buffer &o) const
{
  K_->text_out(o);
  M_->text_out(o);
}

// p_plus asks for a sign before the first term. After that it is set for each term, while inside
// parentheses the first term goes without one, because the plus was already written outside.
void PolyRing::elem_text_out(buffer &o, const ring_elem f, bool p_one, bool p_plus,
                             bool p_parens) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr)
    {
      if (p_plus) o << '+';
      o << '0';
      return;
    }
  bool two_terms = t->next != nullptr;
  bool needs_parens = p_parens && two_terms;
  if (needs_parens)
    {
      if (p_plus) o << '+';
      o << '(';
      p_plus = false;
    }
  for (; t != nullptr; t = t->next)
    {
      bool isone = M_->is_one(t->monom);
      // print_one only drops the digit of a polynomial that is 1 alone.
      bool p_one_this = isone && (two_terms || p_one);
      // The last argument asks for parentheses around a compound coefficient only when a monomial
      // follows it.
      K_->elem_text_out(o, t->coeff, p_one_this, p_plus, !isone);
      if (!isone) M_->elem_text_out(o, t->monom, p_one_this);
      p_plus = true;
    }
  if (needs_parens) o << ')';
}

// ---- ring maps --------------------------------------------------------------------------------

ring_elem PolyRing::eval(const RingMap *map, const ring_elem f, int first_var) const
{
  const Ring *T = map->get_ring();
  SumCollector *H = make_sum_collector_for(T);
  gc_vector<int> vp;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_varpower(t->monom, vp);
      ring_elem g = map->eval_term(K_, t->coeff, vp.data(), first_var, mNumVars);
      H->add(g);
    }
  ring_elem result = H->getValue();
  delete H;
  return result;
}

// ---- polynomial structure ------------------------------------------------------------------------

int PolyRing::index_of_var(const ring_elem a) const
{
  const Nterm *t = a.get_poly();
  if (t == nullptr || t->next != nullptr) return -1;
  if (!K_->is_equal(t->coeff, K_->from_long(1))) return -1;
  // The extra entry keeps the scratch space nonempty in a ring without variables.
  ExpScratch e(mNumVars + 1);
  M_->to_expvector(t->monom, e.data());
  int result = -1;
  for (int v = 0; v < mNumVars; v++)
    {
      if (e[v] == 0) continue;
      // A second variable is caught here too, since result is already set by then.
      if (e[v] != 1 || result >= 0) return -1;
      result = v;
    }
  return result;
}

// Indices come out in increasing order without repeats. Negative exponents count as use of a
// variable, and constants give an empty array.
Xq_arrayint PolyRing::support(const ring_elem a) const
{
  std::vector<bool> used(static_cast<size_t>(mNumVars), false);
  ExpScratch e(mNumVars + 1);
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      for (int v = 0; v < mNumVars; v++)
        if (e[v] != 0) used[static_cast<size_t>(v)] = true;
    }
  int n = static_cast<int>(std::count(used.begin(), used.end(), true));
  Xq_arrayint result = Xq_makearrayint(n);
  int k = 0;
  for (int v = 0; v < mNumVars; v++)
    if (used[static_cast<size_t>(v)]) result->array[k++] = v;
  return result;
}

// exp is both input and output, so the caller must fill it first with starting bounds. From (5,5),
// the terms x^2*y and x*y^3 bring it to (2,1) and then (1,1). A zero polynomial leaves it
// unchanged.
void PolyRing::monomial_divisor(const ring_elem a, int *exp) const
{
  ExpScratch e(mNumVars + 1);
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      for (int v = 0; v < mNumVars; v++) exp[v] = std::min(exp[v], e[v]);
    }
}

// Applies each term of a to each term of b and sums the results. With use_coeff it differentiates:
// x^2 on x^3 gives 3*2 = 6 and exponent 1, hence 6*x. Without it the monomials are only divided,
// giving x.
ring_elem PolyRing::diff(ring_elem a, ring_elem b, int use_coeff) const
{
  poly_geobucket H(this);
  ExpScratch ea(mNumVars + 1), eb(mNumVars + 1), er(mNumVars + 1);
  mpz_t c, f;
  mpz_init(c);
  mpz_init(f);
  for (const Nterm *s = a.get_poly(); s != nullptr; s = s->next)
    {
      M_->to_expvector(s->monom, ea.data());
      Nterm head;
      Nterm *tail = &head;
      for (const Nterm *t = b.get_poly(); t != nullptr; t = t->next)
        {
          M_->to_expvector(t->monom, eb.data());
          bool divides = true;
          for (int v = 0; v < mNumVars && divides; v++)
            if (!M_->is_laurent_variable(v) && ea[v] > eb[v]) divides = false;
          if (!divides) continue;
          mpz_set_ui(c, 1);
          for (int v = 0; v < mNumVars; v++)
            {
              er[v] = eb[v] - ea[v];
              if (use_coeff)
                for (int k = 0; k < ea[v]; k++)
                  {
                    // The falling product is built in big integers, since it may outgrow a machine
                    // word before it is mapped into K_.
                    mpz_set_si(f, eb[v] - k);
                    mpz_mul(c, c, f);
                  }
            }
          ring_elem coeff = K_->mult(s->coeff, t->coeff);
          if (use_coeff) coeff = K_->mult(K_->from_int(c), coeff);
          // The derivative factor can vanish in K_, as 6 does in characteristic 3.
          if (K_->is_zero(coeff)) continue;
          Nterm *u = new_term();
          u->coeff = coeff;
          M_->from_expvector(er.data(), u->monom);
          tail->next = u;
          tail = u;
        }
      tail->next = nullptr;
      // Dividing by one monomial keeps the order of b's terms.
      H.add(head.next);
    }
  mpz_clear(c);
  mpz_clear(f);
  return ring_elem(H.value());
}

// Zero passes, as there is no term to fail the test.
bool PolyRing::in_subring(int nslots, const ring_elem a) const
{
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    if (!M_->in_subring(nslots, t->monom)) return false;
  return true;
}

// lo and hi are written only on success; both error cases return before touching them.
void PolyRing::degree_of_var(int n, const ring_elem a, int &lo, int &hi) const
{
  const Nterm *t = a.get_poly();
  if (t == nullptr)
    {
      ERROR("zero element has no degree");
      return;
    }
  if (n < 0 || n >= mNumVars)
    {
      ERROR("index of ring variable out of bounds");
      return;
    }
  ExpScratch e(mNumVars + 1);
  M_->to_expvector(t->monom, e.data());
  // Starting from the first term rather than from 0 keeps the range exact when all exponents are
  // positive or all are negative.
  lo = hi = e[n];
  for (t = t->next; t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      lo = std::min(lo, e[n]);
      hi = std::max(hi, e[n]);
    }
}

// Terms that variable n to the power d does not divide are dropped, not reported: dividing x^3 +
// x*y by x^2 leaves x. The survivors all lose the same factor, so they keep their order and need
// no sort.
ring_elem PolyRing::divide_by_var(int n, int d, const ring_elem a) const
{
  // Tested before the index, so dividing by the zeroth power succeeds for any n.
  if (d == 0) return copy(a);
  if (n < 0 || n >= mNumVars)
    {
      ERROR("index of ring variable out of bounds");
      return ZERO_POLY();
    }
  ExpScratch e(mNumVars + 1);
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      if (e[n] < d && !M_->is_laurent_variable(n)) continue;
      e[n] -= d;
      Nterm *u = new_term();
      u->coeff = t->coeff;
      M_->from_expvector(e.data(), u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// Subtracts exp but stops at 0 instead of dropping a term: with exp (2,1), exponents (3,0) become
// (1,0).
ring_elem PolyRing::divide_by_expvector(const int *exp, const ring_elem a) const
{
  ExpScratch e(mNumVars + 1);
  Nterm *result = nullptr;
  for (const Nterm *t = a.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      for (int v = 0; v < mNumVars; v++) e[v] = e[v] > exp[v] ? e[v] - exp[v] : 0;
      Nterm *u = new_term();
      u->coeff = t->coeff;
      M_->from_expvector(e.data(), u->monom);
      // Terms are put at the front because the clamping can change their order anyway; the sort
      // below settles it.
      u->next = result;
      result = u;
    }
  sort(result);
  return ring_elem(result);
}

// No divisibility test is made here and no term is dropped. The caller must pass an m for which
// the division makes sense in each term.
ring_elem PolyRing::divide_by_monomial(const ring_elem f, const_monomial m) const
{
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      Nterm *u = new_term();
      u->coeff = t->coeff;
      M_->divide(t->monom, m, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// Raises or lowers the exponent of v in each term until its weight is d. With weights (1,1), d = 3
// and v the second variable, the term x has weight 1 and becomes x*y^2.
ring_elem PolyRing::homogenize(const ring_elem f, int v, int d, const std::vector<int> &wts) const
{
  if (v < 0 || v >= mNumVars || v >= static_cast<int>(wts.size()) || wts[v] == 0)
    {
      ERROR("homogenization: improper ring variable");
      return ZERO_POLY();
    }
  ExpScratch e(mNumVars + 1);
  Nterm *result = nullptr;
  int n = std::min(mNumVars, static_cast<int>(wts.size()));
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      long w = 0;
      for (int i = 0; i < n; i++) w += static_cast<long>(wts[i]) * e[i];
      long diff = d - w;
      // The missing weight must be a whole multiple of v's weight, and the new exponent must not
      // be negative. With weight 2 for v, a gap of 3 cannot be filled. One such term fails the
      // whole call.
      if (diff % wts[v] != 0 || e[v] + diff / wts[v] < 0)
        {
          ERROR("homogenization impossible");
          return ZERO_POLY();
        }
      e[v] += static_cast<int>(diff / wts[v]);
      Nterm *u = new_term();
      u->coeff = t->coeff;
      M_->from_expvector(e.data(), u->monom);
      u->next = result;
      result = u;
    }
  // The order may put the homogenised terms differently.
  sort(result);
  return ring_elem(result);
}

ring_elem PolyRing::homogenize(const ring_elem f, int v, const std::vector<int> &wts) const
{
  if (f.get_poly() == nullptr) return ZERO_POLY();
  if (v < 0 || v >= mNumVars || v >= static_cast<int>(wts.size()) || wts[v] == 0)
    {
      ERROR("homogenization: improper ring variable");
      return ZERO_POLY();
    }
  int lo, hi;
  degree_weights(f, wts, lo, hi);
  // The target is picked so that v is only multiplied in. For degrees 2 and 5 and a weight of 1
  // the target is 5; with weight -1 it is 2, and the term of degree 5 gets v^3.
  return homogenize(f, v, wts[v] > 0 ? hi : lo, wts);
}

// Zero is homogeneous in a graded ring, and nothing is in a ring that is not graded.
bool PolyRing::is_homogeneous(const ring_elem f) const
{
  if (!is_graded()) return false;
  const Nterm *t = f.get_poly();
  if (t == nullptr) return true;
  const Monoid *DM = M_->degree_monoid();
  int *d = DM->make_one();
  int *e = DM->make_one();
  M_->multi_degree(t->monom, d);
  bool result = true;
  for (t = t->next; t != nullptr && result; t = t->next)
    {
      M_->multi_degree(t->monom, e);
      if (!DM->is_equal(d, e)) result = false;
    }
  return result;
}

// Returns whether f is homogeneous and leaves in d the lcm, in the degree monoid, of the degrees
// of its terms. Unlike is_homogeneous it must not stop at the first mismatch, because later terms
// can still change d. Zero gives the identity and true.
bool PolyRing::multi_degree(const ring_elem f, int *d) const
{
  const Monoid *DM = M_->degree_monoid();
  const Nterm *t = f.get_poly();
  if (t == nullptr)
    {
      DM->one(d);
      return true;
    }
  int *e = DM->make_one();
  M_->multi_degree(t->monom, d);
  bool result = true;
  for (t = t->next; t != nullptr; t = t->next)
    {
      M_->multi_degree(t->monom, e);
      if (!DM->is_equal(d, e))
        {
          result = false;
          DM->lcm(d, e, d);
        }
    }
  return result;
}

// Zero reports 0 for both bounds, the same as a polynomial of weight 0, so callers that care must
// test for zero first, as homogenize does.
void PolyRing::degree_weights(const ring_elem f, const std::vector<int> &wts, int &lo,
                              int &hi) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr)
    {
      lo = hi = 0;
      return;
    }
  lo = hi = M_->degree_weights(t->monom, wts);
  for (t = t->next; t != nullptr; t = t->next)
    {
      int w = M_->degree_weights(t->monom, wts);
      lo = std::min(lo, w);
      hi = std::max(hi, w);
    }
}

// Coefficients are cleaned by K_, and terms whose coefficient becomes zero are left out. f itself
// is not changed.
ring_elem PolyRing::zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const
{
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      ring_elem c = K_->zeroize_tiny(epsilon, t->coeff);
      if (K_->is_zero(c)) continue;
      Nterm *u = copy_term(t);
      u->coeff = c;
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// Only ever passes norm on to K_, so the caller has to give it a starting value.
void PolyRing::increase_maxnorm(mpfr_ptr norm, const ring_elem f) const
{
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    K_->increase_maxnorm(norm, t->coeff);
}

// ---- content ---------------------------------------------------------------------------------------

// The content lies in the coefficient ring.  When that ring is itself a
// polynomial (or quotient) ring, whose own content lies one level further
// down, no gcd of its elements is defined here: a nonzero polynomial then
// has content 1.
void PolyRing::lower_content(ring_elem &c, ring_elem g) const
{
  if (K_->cast_to_PolynomialRing() != nullptr)
    {
      // Moves c from 0 to 1 on the first nonzero g and leaves it alone after that, so a zero
      // polynomial still has content 0.
      if (g.get_poly() != nullptr && K_->is_zero(c)) c = K_->from_long(1);
      return;
    }
  for (const Nterm *t = g.get_poly(); t != nullptr; t = t->next) K_->lower_content(c, t->coeff);
}

ring_elem PolyRing::content(ring_elem f) const
{
  ring_elem c = K_->from_long(0);
  lower_content(c, f);
  return c;
}

// Continues the fold of the first content with the coefficients of g, so the result belongs to
// both polynomials together.
ring_elem PolyRing::content(ring_elem f, ring_elem g) const
{
  ring_elem c = content(f);
  lower_content(c, g);
  return c;
}

ring_elem PolyRing::divide_by_given_content(ring_elem f, ring_elem c) const
{
  // Over a polynomial coefficient ring c is an element of it (see lower_content).
  bool polyK = K_->cast_to_PolynomialRing() != nullptr;
  // The list f itself is returned here, not a copy, so a caller must not assume that it may change
  // the result in place.
  if (polyK && (K_->is_zero(c) || K_->is_equal(c, K_->from_long(1)))) return f;
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      ring_elem a = polyK ? K_->divide(t->coeff, c) : K_->divide_by_given_content(t->coeff, c);
      if (K_->is_zero(a)) continue;
      Nterm *u = copy_term(t);
      u->coeff = a;
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// ---- terms and coefficients ---------------------------------------------------------------------

void PolyRing::mult_coeff_to(ring_elem a, ring_elem &f) const
{
  Nterm head;
  head.next = f.get_poly();
  Nterm *prev = &head;
  for (Nterm *t = head.next; t != nullptr; t = prev->next)
    {
      t->coeff = K_->mult(a, t->coeff);
      // A product of nonzero coefficients can be zero, as 2*3 is modulo 6. The term is then
      // unlinked and prev stays put, so that prev->next is already the next term to visit.
      if (K_->is_zero(t->coeff))
        prev->next = t->next;
      else
        prev = t;
    }
  f = ring_elem(head.next);
}

void PolyRing::divide_coeff_to(ring_elem &f, ring_elem a) const
{
  Nterm head;
  head.next = f.get_poly();
  Nterm *prev = &head;
  for (Nterm *t = head.next; t != nullptr; t = prev->next)
    {
      t->coeff = K_->divide(t->coeff, a);
      // Quotients can be zero as well, and are unlinked in the same way as in mult_coeff_to.
      if (K_->is_zero(t->coeff))
        prev->next = t->next;
      else
        prev = t;
    }
  f = ring_elem(head.next);
}

ring_elem PolyRing::mult_by_coeff(const ring_elem f, const ring_elem c) const
{
  ring_elem g = copy(f);
  mult_coeff_to(c, g);
  return g;
}

// A coefficient of K_ gives a single term. One from another ring is first promoted, which may
// yield a polynomial of several terms, and that is then multiplied by the monomial with exponents
// e.
ring_elem PolyRing::make_logical_term(const Ring *coeffR, const ring_elem a,
                                      const_exponents e) const
{
  if (coeffR == K_) return make_term_from_exponents(a, e);
  ring_elem c;
  if (!promote(coeffR, a, c))
    {
      ERROR("wrong coefficient ring");
      return ZERO_POLY();
    }
  // Zero needs no monomial, so it is returned before one is built.
  if (is_zero(c)) return c;
  Nterm *m = new_term();
  M_->from_expvector(e, m->monom);
  return mult_by_term(c, K_->from_long(1), m->monom);
}

// Counts by walking the list, so the cost grows with the length; the length is not stored.
int PolyRing::n_flat_terms(const ring_elem f) const
{
  int n = 0;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next) n++;
  return n;
}

int PolyRing::n_logical_terms(int, const ring_elem f) const { return n_flat_terms(f); }

// Splits f by weight into new polynomials, lowest weight first. With weights (1,1), x^2 + x*y + x
// + 1 gives 1, then x, then x^2 + x*y, and result_len is 3.
ring_elem *PolyRing::get_parts(Xq_arrayint_const wts, const ring_elem f, long &result_len) const
{
  std::vector<int> w(wts->array, wts->array + wts->len);
  // weight -> (head, tail); the map holds the only pointers to the new
  // terms, so its nodes live in collected memory.
  typedef std::pair<const int, std::pair<Nterm *, Nterm *>> part;
  std::map<int, std::pair<Nterm *, Nterm *>, std::less<int>, gc_allocator<part>> parts;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      int d = M_->degree_weights(t->monom, w);
      Nterm *u = copy_term(t);
      auto it = parts.find(d);
      if (it == parts.end())
        parts[d] = std::make_pair(u, u);
      else
        {
          // Appending at the tail keeps the terms of each part in the order they had in f. The
          // copy has a null link, so each part is ended at every step.
          it->second.second->next = u;
          it->second.second = u;
        }
    }
  result_len = static_cast<long>(parts.size());
  ring_elem *result =
      static_cast<ring_elem *>(getmem(sizeof(ring_elem) * std::max<size_t>(parts.size(), 1)));
  long i = 0;
  for (auto &p : parts) result[i++] = ring_elem(p.second.first);
  return result;
}

// Both bounds are inclusive, and each counts only if its flag is set. The kept terms are copies in
// their old order.
ring_elem PolyRing::get_part(Xq_arrayint_const wts, const ring_elem f, bool lobound_given,
                             bool hibound_given, long lobound, long hibound) const
{
  std::vector<int> w(wts->array, wts->array + wts->len);
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      long d = M_->degree_weights(t->monom, w);
      if (lobound_given && d < lobound) continue;
      if (hibound_given && d > hibound) continue;
      tail->next = copy_term(t);
      tail = tail->next;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// Relies on the first term of the list being the leading one.
ring_elem PolyRing::lead_flat_coeff(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) return K_->from_long(0);
  return t->coeff;
}

ring_elem PolyRing::lead_logical_coeff(const Ring *coeffR, const ring_elem f) const
{
  // The ring seen as its own coefficient ring: the whole of f is the coefficient.
  if (coeffR == this) return f;
  const Nterm *t = f.get_poly();
  if (t == nullptr) return coeffR->from_long(0);
  if (coeffR == K_) return t->coeff;
  const PolyRing *KP = K_->cast_to_PolyRing();
  // In a tower of polynomial rings the search goes on in the lead coefficient, one level lower on
  // each call, until coeffR is reached.
  if (KP != nullptr) return KP->lead_logical_coeff(coeffR, t->coeff);
  return t->coeff;
}

// A null coeffR means K_. When the coefficient cannot be lifted to coeffR, it is returned as the
// element of K_ that it is.
ring_elem PolyRing::get_coeff(const Ring *coeffR, const ring_elem f, const int *vp) const
{
  int *m = M_->make_one();
  M_->from_varpower(vp, m);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      int c = M_->compare(t->monom, m);
      if (c == 0)
        {
          if (coeffR == K_ || coeffR == nullptr) return t->coeff;
          ring_elem r;
          if (K_->lift(coeffR, t->coeff, r)) return r;
          return t->coeff;
        }
      // Terms stand in decreasing order, so once a term is smaller than m, no later one can match.
      if (c < 0) break;
    }
  return (coeffR != nullptr ? coeffR : K_)->from_long(0);
}

ring_elem PolyRing::get_terms(int, const ring_elem f, int lo, int hi) const
{
  int n = n_flat_terms(f);
  // Negative positions count from the end: with 5 terms, lo = -2 and hi = -1 become 3 and 4, the
  // last two. A hi that is still negative selects nothing, while lo is raised to 0.
  if (lo < 0) lo += n;
  if (hi < 0) hi += n;
  if (lo < 0) lo = 0;
  Nterm head;
  Nterm *tail = &head;
  int i = 0;
  for (const Nterm *t = f.get_poly(); t != nullptr && i <= hi; t = t->next, i++)
    {
      if (i < lo) continue;
      tail->next = copy_term(t);
      tail = tail->next;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// The pointer leads into the first term of f, so it is valid only while that term is and sees any
// change to it. Zero gives null.
const_monomial PolyRing::lead_flat_monomial(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  return t == nullptr ? nullptr : t->monom;
}

// Writes exactly nvars0 entries. Variables beyond those of this ring get 0, and so does everything
// for the zero polynomial.
void PolyRing::lead_logical_exponents(int nvars0, const ring_elem f, exponents_t result) const
{
  const Nterm *t = f.get_poly();
  ExpScratch e(mNumVars + 1);
  if (t == nullptr)
    for (int v = 0; v < mNumVars; v++) e[v] = 0;
  else
    M_->to_expvector(t->monom, e.data());
  int n = std::min(nvars0, mNumVars);
  for (int v = 0; v < n; v++) result[v] = e[v];
  for (int v = n; v < nvars0; v++) result[v] = 0;
}

ring_elem PolyRing::lead_term(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) return ZERO_POLY();
  return ring_elem(copy_term(t));
}

// The tail is copied, so the result shares no terms with f.
ring_elem PolyRing::rest(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) return ZERO_POLY();
  return copy(ring_elem(t->next));
}

// Entry i is the coefficient of variable v to the power i: {2, 0, 5} gives 5*v^2 + 2. Entries that
// are zero, or become zero in K_, give no term.
ring_elem PolyRing::fromSmallIntegerCoefficients(const std::vector<long> &c, int v) const
{
  ExpScratch e(mNumVars + 1);
  for (int i = 0; i < mNumVars; i++) e[i] = 0;
  Nterm *result = nullptr;
  for (size_t i = 0; i < c.size(); i++)
    {
      if (c[i] == 0) continue;
      ring_elem a = K_->from_long(c[i]);
      if (K_->is_zero(a)) continue;
      if (v >= 0 && v < mNumVars) e[v] = static_cast<int>(i);
      Nterm *t = new_term();
      t->coeff = a;
      M_->from_expvector(e.data(), t->monom);
      t->next = result;
      result = t;
    }
  sort(result);
  return ring_elem(result);
}

// ---- vectors -----------------------------------------------------------------------------------------

int PolyRing::vec_locate_lead_term(const FreeModule *, vec v) const
{
  int best = -1;
  const Nterm *bt = nullptr;
  for (; v != nullptr; v = v->next)
    {
      const Nterm *t = v->coeff.get_poly();
      if (t == nullptr) continue;
      if (bt == nullptr || M_->compare(t->monom, v->comp, bt->monom, best) > 0)
        {
          best = v->comp;
          bt = t;
        }
    }
  return best;
}

// With a negative nparts the result is the single lead term. Otherwise it holds the terms, in any
// component, whose monomials agree with the lead term in the leading slots that nparts stands for.
vec PolyRing::vec_lead_term(int nparts, const FreeModule *F, vec v) const
{
  int c = vec_locate_lead_term(F, v);
  if (c < 0) return nullptr;
  const Nterm *lead = nullptr;
  for (vec w = v; w != nullptr; w = w->next)
    if (w->comp == c) lead = w->coeff.get_poly();
  if (nparts < 0)
    {
      vec r = new_vec();
      r->comp = c;
      r->coeff = ring_elem(copy_term(lead));
      return r;
    }
  // Agreement is tested on the encoded monomials slot by slot. If k is 0 there is nothing to
  // differ in and every term is kept.
  int k = M_->n_slots(nparts);
  vecterm head;
  vecterm *tail = &head;
  for (vec w = v; w != nullptr; w = w->next)
    {
      Nterm h;
      Nterm *ht = &h;
      for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
        {
          bool same = true;
          for (int i = 0; i < k && same; i++)
            if (t->monom[i] != lead->monom[i]) same = false;
          if (!same) continue;
          ht->next = copy_term(t);
          ht = ht->next;
        }
      ht->next = nullptr;
      // Entries with no matching term are left out, since a vector holds no zero entries.
      if (h.next == nullptr) continue;
      vec r = new_vec();
      r->comp = w->comp;
      r->coeff = ring_elem(h.next);
      tail->next = r;
      tail = r;
    }
  tail->next = nullptr;
  return head.next;
}

// Finds the first variable x that occurs with a positive exponent anywhere in v, and its highest
// exponent e, then returns the coefficient of x^e as a vector. For x^2*y + x^2 + y this gives
// index 0, e = 2 and y + 1.
vec PolyRing::vec_top_coefficient(const vec v, int &x, int &e) const
{
  x = mNumVars;
  e = 0;
  if (v == nullptr) return nullptr;
  ExpScratch ex(mNumVars + 1);
  for (vec w = v; w != nullptr; w = w->next)
    for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
      {
        M_->to_expvector(t->monom, ex.data());
        // Only variables before the current x are searched, so x can only move down. After y^3 has
        // set index 1 and e = 3, a term x sets index 0 and e = 1; the old e is dropped because it
        // belonged to another variable.
        for (int i = 0; i < x; i++)
          if (ex[i] > 0)
            {
              x = i;
              e = ex[i];
              break;
            }
        if (x < mNumVars && ex[x] > e) e = ex[x];
      }
  // No variable was found, so all of v is the coefficient; x equal to the number of variables and
  // e = 0 tell the caller so.
  if (x == mNumVars) return copy_vec(v);
  vecterm head;
  vecterm *tail = &head;
  for (vec w = v; w != nullptr; w = w->next)
    {
      Nterm *result = nullptr;
      for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
        {
          M_->to_expvector(t->monom, ex.data());
          if (ex[x] != e) continue;
          // Clearing the exponent divides the term by x^e and leaves the other variables as they
          // are.
          ex[x] = 0;
          Nterm *u = new_term();
          u->coeff = t->coeff;
          M_->from_expvector(ex.data(), u->monom);
          u->next = result;
          result = u;
        }
      if (result == nullptr) continue;
      sort(result);
      vec r = new_vec();
      r->comp = w->comp;
      r->coeff = ring_elem(result);
      tail->next = r;
      tail = r;
    }
  tail->next = nullptr;
  return head.next;
}
