/*
 * Wraps ring arithmetic for single elements, each a ring pointer with a value word that only that
 * ring can read. A method checks its operands, hands the words to the ring and wraps the answer in
 * a new element, leaving the operands unchanged. Polynomial queries try the commutative polynomial
 * ring first, then in some cases a free algebra, and otherwise report an error. Most failures
 * leave a message through ERROR and return null or false, but a few methods throw instead. The
 * arithmetic operators also turn engine exceptions into such messages.
 */
#include "ring-elements/ring-element.hpp"

#include <cstring>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/frac.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/localring.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

namespace {

// The polynomial operations of R, when R is a polynomial ring.
const PolyRingFlat *poly_ring(const Ring *R) { return R->cast_to_PolyRingFlat(); }

// The free algebra behind R: R itself, or the algebra R is a quotient of.
const XqFreeAlgebra *free_algebra_of(const Ring *R)
{
  // An element of a quotient is handled by the operations of its ambient algebra, so callers need
  // no separate case for it. Null means that R is neither kind.
  if (auto A = dynamic_cast<const XqFreeAlgebra *>(R)) return A;
  if (auto Q = dynamic_cast<const XqFreeAlgebraQuotient *>(R)) return &Q->ambientAlgebra();
  return nullptr;
}

bool is_free_algebra_or_quotient(const Ring *R)
{
  return dynamic_cast<const XqFreeAlgebraOrQuotient *>(R) != nullptr;
}

// A collected copy of a canonical rational, limbs in pointer-free blocks.
mp_limb_t *copy_limbs(const __mpz_struct *z, int &alloc)
{
  // GMP keeps the sign in the size field: -3 stands for a negative number of three limbs, so the
  // limb count is the absolute value.
  int size = z->_mp_size;
  size_t n = static_cast<size_t>(size < 0 ? -size : size);
  // Zero has no limbs, but one is still allocated and cleared, so that the limb pointer and the
  // allocation count stay valid.
  size_t a = n == 0 ? 1 : n;
  mp_limb_t *limbs = static_cast<mp_limb_t *>(getmem_atomic(a * sizeof(mp_limb_t)));
  if (n > 0)
    std::memcpy(limbs, z->_mp_d, n * sizeof(mp_limb_t));
  else
    limbs[0] = 0;
  alloc = static_cast<int>(a);
  return limbs;
}

// The signed sizes are copied as they are, which carries the sign over, while each allocation
// count is set to the limbs actually allocated.
mpq_ptr collected_rational(mpq_srcptr q)
{
  // Unlike the limbs, this block holds pointers that the collector has to see, so it does not come
  // from the atomic allocator.
  mpq_ptr result = static_cast<mpq_ptr>(getmem(sizeof(__mpq_struct)));
  int alloc;
  mpq_numref(result)->_mp_d = copy_limbs(mpq_numref(q), alloc);
  mpq_numref(result)->_mp_alloc = alloc;
  mpq_numref(result)->_mp_size = mpq_numref(q)->_mp_size;
  mpq_denref(result)->_mp_d = copy_limbs(mpq_denref(q), alloc);
  mpq_denref(result)->_mp_alloc = alloc;
  mpq_denref(result)->_mp_size = mpq_denref(q)->_mp_size;
  return result;
}

// Both operands of a binary operation lie in one ring; otherwise a message
// naming the operation.
bool same_ring(const Ring *R, const Ring *S, const char *operation)
{
  // Rings are compared by address: two rings built alike but separately count as different.
  if (R == S) return true;
  ERROR("%s requires both elements to have the same base ring", operation);
  return false;
}

// False, after the message, where b is zero.
bool nonzero_divisor(const Ring *R, const ring_elem &b)
{
  if (!R->is_zero(b)) return true;
  ERROR("ring division: attempt to divide by zero");
  return false;
}

// The element h of R, or null where the computation left an error.
RingElement *result_or_null(const Ring *R, ring_elem h)
{
  // A ring may report failure by leaving a message instead of throwing. The value h has been
  // computed by the time this is tested, and it is dropped if a message is pending.
  if (error()) return nullptr;
  return RingElement::make_raw(R, h);
}

// compute(), with an engine error turned into the pending message and null.
template <typename Compute>
RingElement *reporting_errors(Compute compute)
{
  // Only engine errors and types derived from them are caught; other exceptions pass through to
  // the caller.
  try
    {
      return compute();
    }
  catch (const exc::engine_error &e)
    {
      // The text goes in as an argument, not as the format, so a percent sign in it is printed as
      // it stands.
      ERROR("%s", e.what());
      return nullptr;
    }
}

}  // namespace

RingElement *RingElement::make_raw(const Ring *R, ring_elem f) { return new RingElement(R, f); }

RingElement *RingElement::random(const Ring *R) { return new RingElement(R, R->random()); }

uint32_t RingElement::computeHashValue() const { return R->computeHashValue(val); }

void RingElement::text_out(buffer &o) const { R->elem_text_out(o, val, true, false, false); }

// ---- arithmetic ------------------------------------------------------------

RingElement *RingElement::operator+(const RingElement &b) const
{
  if (!same_ring(R, b.R, "ring addition")) return nullptr;
  // Both ways of failing are covered: the outer wrapper handles a thrown error, the inner one a
  // message left by the ring.
  return reporting_errors([&] { return result_or_null(R, R->add(val, b.val)); });
}

RingElement *RingElement::operator-(const RingElement &b) const
{
  if (!same_ring(R, b.R, "ring subtraction")) return nullptr;
  return reporting_errors([&] { return result_or_null(R, R->subtract(val, b.val)); });
}

RingElement *RingElement::operator*(const RingElement &b) const
{
  if (!same_ring(R, b.R, "ring multiplication")) return nullptr;
  return reporting_errors([&] { return result_or_null(R, R->mult(val, b.val)); });
}

// A product by 0, or of zero, is the ring's own zero: the word 0 is not zero
// in every ring (in ZZ/p by tables it is the code of 1).
RingElement *RingElement::operator*(int n) const
{
  return reporting_errors([&]() -> RingElement * {
    if (n == 0 || R->is_zero(val)) return make_raw(R, R->from_long(0));
    // A nonzero n may still become zero in the ring, as 5 does in ZZ/5; the ring's own
    // multiplication then deals with it.
    ring_elem c = R->from_long(n);
    return result_or_null(R, R->mult(c, val));
  });
}

RingElement *RingElement::operator/(const RingElement &b) const
{
  if (!same_ring(R, b.R, "ring division")) return nullptr;
  // The return type is spelled out because one branch returns nullptr and the other an element
  // pointer, from which the compiler could not deduce a common type.
  return reporting_errors([&]() -> RingElement * {
    if (!nonzero_divisor(R, b.val)) return nullptr;
    return result_or_null(R, R->divide(val, b.val));
  });
}

RingElement *RingElement::operator-() const { return new RingElement(R, R->negate(val)); }

RingElement *RingElement::power(int n) const
{
  return reporting_errors([&] { return result_or_null(R, R->power(val, n)); });
}

RingElement *RingElement::power(mpz_srcptr n) const
{
  return reporting_errors([&] { return result_or_null(R, R->power(val, n)); });
}

RingElement *RingElement::invert() const
{
  return reporting_errors([&]() -> RingElement * {
    // Zero is refused before the ring is asked, with the same message as a division by zero.
    if (!nonzero_divisor(R, val)) return nullptr;
    return make_raw(R, R->invert(val));
  });
}

// ---- polynomial structure --------------------------------------------------

int RingElement::n_terms(int nvars) const
{
  // Zero has no terms in any ring, so it is settled before the kind of ring matters. A nonzero
  // element of a ring without polynomial structure counts as one term, such as 7 in ZZ.
  if (R->is_zero(val)) return 0;
  if (const PolyRingFlat *P = poly_ring(R))
    return P->n_logical_terms(nvars, val);
  if (const XqFreeAlgebra *A = free_algebra_of(R)) return A->n_terms(val);
  return 1;
}

RingElement *RingElement::get_terms(int nvars, int lo, int hi) const
{
  if (const PolyRingFlat *P = poly_ring(R))
    return new RingElement(P, P->get_terms(nvars, val, lo, hi));
  // The terms are picked by the free algebra A, but the result is wrapped with R, so a part of a
  // quotient element stays in the quotient.
  if (const XqFreeAlgebra *A = free_algebra_of(R))
    return new RingElement(R, A->get_terms(val, lo, hi));
  ERROR("expected polynomial ring");
  return nullptr;
}

RingElement *RingElement::lead_coeff(const Ring *K) const
{
  // Zero has no lead term to look up, so it gives the zero of K, even where R is not a polynomial
  // ring.
  if (R->is_zero(val)) return new RingElement(K, K->from_long(0));
  if (const PolyRingFlat *P = poly_ring(R))
    return new RingElement(K, P->lead_logical_coeff(K, val));
  if (const XqFreeAlgebra *A = free_algebra_of(R))
    return new RingElement(K, A->lead_coefficient(K, val));
  ERROR("expected polynomial ring");
  return nullptr;
}

RingElement *RingElement::get_coeff(const Ring *K, const EngineMonomial *m) const
{
  // Only commutative polynomial rings are served here; elements of a free algebra get the message
  // below.
  if (const PolyRingFlat *P = poly_ring(R))
    return new RingElement(K, P->get_coeff(K, val, m->ints()));
  ERROR("expected polynomial ring");
  return nullptr;
}

EngineMonomial *RingElement::lead_monom(int nvars) const
{
  if (R->is_zero(val))
    {
      ERROR("the zero element has no lead monomial");
      return nullptr;
    }
  if (const PolyRingFlat *P = poly_ring(R))
    {
      // A negative count is treated as no variables, which gives the monomial 1. The array still
      // gets one slot then, so the allocation is never empty.
      int n = nvars < 0 ? 0 : nvars;
      int *exp = newarray_atomic<int>(static_cast<size_t>(n == 0 ? 1 : n));
      for (int i = 0; i < n; i++) exp[i] = 0;
      P->lead_logical_exponents(n, val, exp);
      // varpower form: word count, then (variable, exponent) pairs with
      // decreasing variables and nonzero exponents
      gc_vector<int> vp(1, 1);
      // Going down from the last variable gives the decreasing order that the form requires.
      // Exponents (2, 0, 1) push 2, 1 and then 0, 2; variable 1 is skipped.
      for (int v = n - 1; v >= 0; v--)
        if (exp[v] != 0)
          {
            vp.push_back(v);
            vp.push_back(exp[v]);
          }
      // The first word counts itself, so it can be set only now: the example becomes 5, 2, 1, 0,
      // 2, and the monomial 1 is the single word 1.
      vp[0] = static_cast<int>(vp.size());
      return EngineMonomial::make(vp.data());
    }
  if (is_free_algebra_or_quotient(R))
    {
      ERROR("not implemented yet");
      return nullptr;
    }
  ERROR("expected polynomial ring");
  return nullptr;
}

bool RingElement::is_homogeneous() const { return R->is_homogeneous(val); }

bool RingElement::degree_weights(const std::vector<int> &wts, int &lo, int &hi) const
{
  // Zero is refused before the ring is looked at. On either failure lo and hi are left as the
  // caller had them.
  if (R->is_zero(val))
    {
      ERROR("zero element has no degree");
      return false;
    }
  const PolyRingFlat *P = poly_ring(R);
  if (P == nullptr)
    {
      ERROR("expected polynomial ring");
      return false;
    }
  P->degree_weights(val, wts, lo, hi);
  return true;
}

namespace {
// The checks shared by both homogenize forms; null after a message.
const PolyRingFlat *homogenization_ring(const Ring *R, int v, const std::vector<int> &wts)
{
  const PolyRingFlat *P = poly_ring(R);
  if (P == nullptr)
    {
      ERROR("expected polynomial ring");
      return nullptr;
    }
  // This range test must come before the weight lookup at v further down. With three variables, v
  // has to be 0, 1 or 2 and wts must have exactly three entries.
  if (v < 0 || v >= P->n_vars())
    {
      ERROR("homogenization: improper ring variable");
      return nullptr;
    }
  if (wts.empty() || wts.size() != static_cast<size_t>(P->n_vars()))
    {
      ERROR("homogenization: improper weight function");
      return nullptr;
    }
  // Multiplying by powers of a variable of weight zero does not change the weighted degree, so
  // such a variable cannot even out the terms.
  if (wts[static_cast<size_t>(v)] == 0)
    {
      ERROR("homogenization: variable weight is zero");
      return nullptr;
    }
  return P;
}
}  // namespace

RingElement *RingElement::homogenize(int v, const std::vector<int> &wts) const
{
  const PolyRingFlat *P = homogenization_ring(R, v, wts);
  if (P == nullptr) return nullptr;
  ring_elem h = P->homogenize(val, v, wts);
  // The polynomial ring can signal a failure through the pending message; its value is then
  // discarded.
  if (error()) return nullptr;
  return new RingElement(R, h);
}

RingElement *RingElement::homogenize(int v, int deg, const std::vector<int> &wts) const
{
  const PolyRingFlat *P = homogenization_ring(R, v, wts);
  if (P == nullptr) return nullptr;
  ring_elem h = P->homogenize(val, v, deg, wts);
  if (error()) return nullptr;
  return new RingElement(R, h);
}

// Fills result so that entry i is the coefficient of the i-th power: 3x^2 + 5 gives 5, 0, 3. Zero
// gives true with an empty vector, while false means that a coefficient could not be turned into a
// long. A ring that is not a polynomial ring in one variable raises an exception rather than a
// message.
bool RingElement::getSmallIntegerCoefficients(std::vector<long> &result) const
{
  const PolyRingFlat *P = poly_ring(R);
  if (P == nullptr || P->n_vars() != 1)
    throw exc::engine_error("Expected a polynomial in a univariate polynomial ring");
  result.clear();
  if (P->is_zero(val)) return true;
  int lo, hi;
  P->degree_of_var(0, val, lo, hi);
  // The highest exponent fixes the length, and the zero fill stands for the powers that have no
  // term.
  result.assign(static_cast<size_t>(hi) + 1, 0);
  const Ring *K = P->getCoefficients();
  const Monoid *M = P->getMonoid();
  // One slot is enough, since the ring was checked to have exactly one variable.
  int exp[1];
  for (const Nterm *t = val.get_poly(); t != nullptr; t = t->next)
    {
      std::pair<bool, long> c = K->coerceToLongInteger(t->coeff);
      if (!c.first)
        {
          // The entries filled so far are thrown away, so a caller never sees a partial list.
          result.clear();
          return false;
        }
      M->to_expvector(t->monom, exp);
      result[static_cast<size_t>(exp[0])] = c.second;
    }
  return true;
}

Xq_arrayint RingElement::getSmallIntegerCoefficients() const
{
  std::vector<long> coeffs;
  // Null means that some coefficient did not convert; the zero polynomial gives an array of length
  // 0 instead. The exception for a wrong ring passes through.
  if (!getSmallIntegerCoefficients(coeffs)) return nullptr;
  Xq_arrayint result = Xq_makearrayint(static_cast<int>(coeffs.size()));
  for (size_t i = 0; i < coeffs.size(); i++) result->array[i] = static_cast<int>(coeffs[i]);
  return result;
}

// ---- change of ring ---------------------------------------------------------

bool RingElement::promote(const Ring *S, const RingElement *&result) const
{
  if (S == R)
    {
      // With equal rings the result is this very element, not a copy. On failure result is not
      // assigned.
      result = this;
      return true;
    }
  ring_elem a;
  // The target ring S is asked to promote, since it is the one that knows how R maps into it.
  // Lifting works the other way round: there the source ring R is asked.
  if (!S->promote(R, val, a)) return false;
  result = new RingElement(S, a);
  return true;
}

bool RingElement::lift(const Ring *S, const RingElement *&result) const
{
  if (S == R)
    {
      result = this;
      return true;
    }
  ring_elem a;
  if (!R->lift(S, val, a)) return false;
  result = new RingElement(S, a);
  return true;
}

// ---- content -------------------------------------------------------------------

RingElement *RingElement::content() const
{
  // The content of a polynomial lies in the coefficient ring, so it is wrapped with that ring; for
  // other rings it stays in R.
  const Ring *K = R;
  if (const PolyRingFlat *P = poly_ring(R)) K = P->getCoefficients();
  return new RingElement(K, R->content(val));
}

RingElement *RingElement::remove_content() const
{
  return new RingElement(R, R->divide_by_content(val));
}

// Computes the content once and divides by that same value, so the two parts belong together. For
// a polynomial, the returned content lies in the coefficient ring and result in R.
RingElement *RingElement::split_off_content(RingElement *&result) const
{
  RingElement *c = content();
  result = new RingElement(R, R->divide_by_given_content(val, c->val));
  return c;
}

// ---- fractions ---------------------------------------------------------------

RingElement *RingElement::numerator() const
{
  // Rationals are tested first because their value is read directly as a GMP rational, whose parts
  // become elements of ZZ. For -2/3 the numerator is -2, and denominator gives 3.
  if (R == globalQQ)
    {
      mpq_srcptr q = val.get_ptr<const __mpq_struct>();
      return new RingElement(globalZZ, globalZZ->from_int(mpq_numref(q)));
    }
  if (const FractionField *F = R->cast_to_FractionField())
    return new RingElement(F->get_ring(), F->numerator(val));
  if (const LocalRing *L = R->cast_to_LocalRing())
    return new RingElement(L->get_ring(), L->numerator(val));
  ERROR("fraction field or local ring required");
  return nullptr;
}

RingElement *RingElement::denominator() const
{
  if (R == globalQQ)
    {
      mpq_srcptr q = val.get_ptr<const __mpq_struct>();
      return new RingElement(globalZZ, globalZZ->from_int(mpq_denref(q)));
    }
  if (const FractionField *F = R->cast_to_FractionField())
    return new RingElement(F->get_ring(), F->denominator(val));
  if (const LocalRing *L = R->cast_to_LocalRing())
    return new RingElement(L->get_ring(), L->denominator(val));
  ERROR("fraction field or local rings required");
  return nullptr;
}

// Forms this element over bottom in S, where both must come from the ring on which S is built. For
// the rationals that ring is ZZ, as both words are read as GMP integers.
RingElement *RingElement::fraction(const Ring *S, const RingElement *bottom) const
{
  // Must come first, because mpq_canonicalize cannot handle a zero denominator. This case throws,
  // unlike the wrong-ring cases below, which leave a message.
  if (bottom->R->is_zero(bottom->val)) throw exc::division_by_zero_error();
  if (S == globalQQ)
    {
      mpq_t q;
      mpq_init(q);
      mpz_set(mpq_numref(q), val.get_ptr<const __mpz_struct>());
      mpz_set(mpq_denref(q), bottom->val.get_ptr<const __mpz_struct>());
      // Divides out the common factor and makes the denominator positive: 6 over -4 becomes -3/2.
      mpq_canonicalize(q);
      // The temporary's limbs belong to GMP and go away with mpq_clear, so the value is copied to
      // collected memory before that.
      mpq_ptr r = collected_rational(q);
      mpq_clear(q);
      return new RingElement(S, ring_elem::from_ptr(r));
    }
  if (const FractionField *F = S->cast_to_FractionField())
    {
      // The fraction field must be built on exactly this element's ring, again compared by
      // address.
      if (F->get_ring() != R)
        {
          ERROR("fraction field required");
          return nullptr;
        }
      return new RingElement(F, F->fraction(val, bottom->val));
    }
  const LocalRing *L = S->cast_to_LocalRing();
  // The local ring is the last kind tried, so a null here means that S has no fractions to offer.
  if (L == nullptr)
    {
      ERROR("fraction field or local ring required");
      return nullptr;
    }
  if (L->get_ring() != R)
    {
      ERROR("local ring required");
      return nullptr;
    }
  return new RingElement(L, L->fraction(val, bottom->val));
}
