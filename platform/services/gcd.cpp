// Greatest common divisors of ring elements (rawGCDRingElement,
// rawExtendedGCDRingElement).  A service that works on polynomials: it calls
// up into the ring layer for the rings whose elements it converts to FLINT.
#include "platform/services/gcd.hpp"

#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/fmpq_poly.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mpoly.h>
#include <flint/ulong_extras.h>
#include <flint/nmod_mpoly.h>
#include <flint/nmod_poly.h>
#include <gmp.h>

#include <exception>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/boundary-checks.hpp"
#include "newdelete.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// The coefficient rings the services know, and how their elements are read.
struct Coefficients
{
  enum Kind { none, integers, rationals, prime_field } kind = none;
  const Ring *K = nullptr;
  // Stays 0 unless kind is prime_field.
  unsigned long p = 0;

  explicit Coefficients(const Ring *K0) : K(K0)
  {
    if (K == nullptr) return;
    // ZZ and QQ are recognised by identity with the global rings. A prime field must also have a
    // characteristic that passes the primality test, so a modulus such as 6 leaves kind at none.
    if (K == globalZZ)
      kind = integers;
    else if (K == globalQQ)
      kind = rationals;
    else if ((K->isFinitePrimeField() || K->cast_to_Z_mod() != nullptr) &&
             K->characteristic() > 1 &&
             n_is_prime(static_cast<ulong>(K->characteristic())))
      {
        kind = prime_field;
        p = static_cast<unsigned long>(K->characteristic());
      }
  }
  bool ok() const { return kind != none; }
  bool is_field() const { return kind == rationals || kind == prime_field; }

  // The residue in 0..p-1 of an element of the prime field.
  unsigned long residue(ring_elem c) const
  {
    // The remainder takes the sign of the dividend, so a negative representative needs p added:
    // with p = 7, -3 stays -3 and becomes 4. FLINT expects this reduced, unsigned form.
    long v = K->coerceToLongInteger(c).second % static_cast<long>(p);
    if (v < 0) v += static_cast<long>(p);
    return static_cast<unsigned long>(v);
  }
};

// The polynomial rings served: see the header.
bool good_poly_ring(const PolynomialRing *P)
{
  // The null test comes first because callers pass the result of a ring cast straight in. The cast
  // to PolyRing is required because the code below walks and builds Nterm lists.
  if (P == nullptr || P->cast_to_PolyRing() == nullptr) return false;
  if (!P->is_commutative_ring() || P->is_quotient_ring()) return false;
  // An invertible variable may have a negative exponent, which FLINT's polynomials cannot hold.
  if (P->getMonoid()->n_invertible_vars() > 0) return false;
  return Coefficients(P->getCoefficients()).ok();
}

// Exponent vectors of the terms of f; false when one is negative.
bool exponents_of(const PolyRing *P, const Nterm *f, std::vector<std::vector<ulong>> &exps)
{
  // Appends one vector per term in list order, so entry i belongs to the i-th term; the load
  // lambdas rely on this. After a false return exps holds just the terms before the offending one.
  const Monoid *M = P->getMonoid();
  int n = M->n_vars();
  std::vector<int> e(static_cast<size_t>(n));
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      M->to_expvector(t->monom, e.data());
      std::vector<ulong> u(static_cast<size_t>(n));
      for (int i = 0; i < n; i++)
        {
          if (e[i] < 0) return false;
          u[i] = static_cast<ulong>(e[i]);
        }
      exps.push_back(std::move(u));
    }
  return true;
}

// A polynomial of P from its terms (coefficient, exponents); the result is
// sorted into P's order.
ring_elem from_terms(const PolyRing *P, const gc_vector<ring_elem> &coeffs,
                     const std::vector<std::vector<int>> &exps)
{
  // coeffs and exps run in parallel: entry i of both describes the same term.
  Nterm *head = nullptr;
  for (size_t i = 0; i < coeffs.size(); i++)
    {
      Nterm *t = P->make_term_from_exponents(coeffs[i], exps[i].data()).get_poly();
      // A null here is the zero polynomial, which has no term to link in.
      if (t == nullptr) continue;
      t->next = head;
      head = t;
    }
  // Prepending has reversed the terms, and FLINT's order need not be P's, so the list must be
  // sorted before anyone reads its head as the lead term.
  P->sort(head);
  return ring_elem(head);
}

// The normalised associate: lead coefficient 1 over a field, positive over
// the integers.
ring_elem normalise(const PolyRing *P, const Coefficients &C, ring_elem f)
{
  // The head of the list is taken as the lead term, so f must already be sorted in P's order. Zero
  // has no lead term and comes back as it is. Over QQ, 2x + 4 is multiplied by 1/2 to give x + 2;
  // over ZZ, -2x + 4 becomes 2x - 4, and the common factor 2 stays.
  Nterm *t = f.get_poly();
  if (t == nullptr) return f;
  const Ring *K = C.K;
  if (C.is_field())
    {
      if (K->is_equal(t->coeff, K->one())) return f;
      return P->mult_by_coeff(f, K->invert(t->coeff));
    }
  if (mpz_sgn(RingZZ::get_mpz(t->coeff)) < 0) return P->negate(f);
  return f;
}

// Narrows FLINT's unsigned exponents to the int vectors that from_terms takes. Values up to 2^30
// pass, which an int holds; a larger one throws instead of wrapping round.
std::vector<int> to_int_exponents(const ulong *e, slong n)
{
  std::vector<int> r(static_cast<size_t>(n));
  for (slong i = 0; i < n; i++)
    {
      if (e[i] > static_cast<ulong>(1) << 30) throw exc::engine_error("gcd: exponent too large");
      r[static_cast<size_t>(i)] = static_cast<int>(e[i]);
    }
  return r;
}

// ---- multivariate gcds, one FLINT family per coefficient kind ---------------------------

ring_elem mpoly_gcd_ZZ(const PolyRing *P, const Nterm *f, const Nterm *g,
                       const std::vector<std::vector<ulong>> &ef,
                       const std::vector<std::vector<ulong>> &eg)
{
  // Copies both operands into FLINT, takes the gcd there and rebuilds it as a polynomial of P. The
  // lexicographic order is internal to FLINT's context; from_terms restores P's order. The sign is
  // left to normalise in poly_gcd.
  slong n = P->n_vars();
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_ctx_init(ctx, n, ORD_LEX);
  fmpz_mpoly_t a, b, d;
  fmpz_mpoly_init(a, ctx);
  fmpz_mpoly_init(b, ctx);
  fmpz_mpoly_init(d, ctx);
  fmpz_t c;
  fmpz_init(c);
  auto load = [&](fmpz_mpoly_t x, const Nterm *h, const std::vector<std::vector<ulong>> &e) {
    // i advances together with t, pairing the term's coefficient with its exponent vector.
    size_t i = 0;
    for (const Nterm *t = h; t != nullptr; t = t->next, i++)
      {
        fmpz_set_mpz(c, RingZZ::get_mpz(t->coeff));
        fmpz_mpoly_push_term_fmpz_ui(x, c, e[i].data(), ctx);
      }
    // Pushing a term appends it without regard to order, and P's order may differ from lex.
    // FLINT's arithmetic needs sorted terms with distinct exponents, so both calls must come
    // before the gcd.
    fmpz_mpoly_sort_terms(x, ctx);
    fmpz_mpoly_combine_like_terms(x, ctx);
  };
  load(a, f, ef);
  load(b, g, eg);
  // FLINT returns 0 when it could not compute the gcd; d is then not read.
  int ok = fmpz_mpoly_gcd(d, a, b, ctx);
  gc_vector<ring_elem> coeffs;
  std::vector<std::vector<int>> exps;
  if (ok)
    {
      // At least one slot, so that data() points at real storage even for n = 0.
      std::vector<ulong> e(static_cast<size_t>(n > 0 ? n : 1));
      mpz_t z;
      mpz_init(z);
      for (slong i = 0; i < fmpz_mpoly_length(d, ctx); i++)
        {
          fmpz_mpoly_get_term_coeff_fmpz(c, d, i, ctx);
          fmpz_get_mpz(z, c);
          coeffs.push_back(globalZZ->from_int(z));
          fmpz_mpoly_get_term_exp_ui(e.data(), d, i, ctx);
          exps.push_back(to_int_exponents(e.data(), n));
        }
      mpz_clear(z);
    }
  fmpz_clear(c);
  fmpz_mpoly_clear(a, ctx);
  fmpz_mpoly_clear(b, ctx);
  fmpz_mpoly_clear(d, ctx);
  fmpz_mpoly_ctx_clear(ctx);
  // Raised after the clears, because an exception would jump past these plain C calls.
  if (!ok) throw exc::engine_error("gcd: the computation failed");
  return from_terms(P, coeffs, exps);
}

// Follows the same steps as mpoly_gcd_ZZ with rational coefficients. It may read a coefficient
// directly as a GMP rational because kind is rationals only when the coefficient ring is globalQQ
// itself.
ring_elem mpoly_gcd_QQ(const PolyRing *P, const Nterm *f, const Nterm *g,
                       const std::vector<std::vector<ulong>> &ef,
                       const std::vector<std::vector<ulong>> &eg)
{
  slong n = P->n_vars();
  fmpq_mpoly_ctx_t ctx;
  fmpq_mpoly_ctx_init(ctx, n, ORD_LEX);
  fmpq_mpoly_t a, b, d;
  fmpq_mpoly_init(a, ctx);
  fmpq_mpoly_init(b, ctx);
  fmpq_mpoly_init(d, ctx);
  fmpq_t c;
  fmpq_init(c);
  auto load = [&](fmpq_mpoly_t x, const Nterm *h, const std::vector<std::vector<ulong>> &e) {
    size_t i = 0;
    for (const Nterm *t = h; t != nullptr; t = t->next, i++)
      {
        fmpq_set_mpq(c, t->coeff.get_ptr<const __mpq_struct>());
        fmpq_mpoly_push_term_fmpq_ui(x, c, e[i].data(), ctx);
      }
    fmpq_mpoly_sort_terms(x, ctx);
    fmpq_mpoly_combine_like_terms(x, ctx);
  };
  load(a, f, ef);
  load(b, g, eg);
  int ok = fmpq_mpoly_gcd(d, a, b, ctx);
  gc_vector<ring_elem> coeffs;
  std::vector<std::vector<int>> exps;
  if (ok)
    {
      std::vector<ulong> e(static_cast<size_t>(n > 0 ? n : 1));
      mpq_t q;
      mpq_init(q);
      for (slong i = 0; i < fmpq_mpoly_length(d, ctx); i++)
        {
          fmpq_mpoly_get_term_coeff_fmpq(c, d, i, ctx);
          fmpq_get_mpq(q, c);
          ring_elem r;
          globalQQ->from_rational(q, r);
          coeffs.push_back(r);
          fmpq_mpoly_get_term_exp_ui(e.data(), d, i, ctx);
          exps.push_back(to_int_exponents(e.data(), n));
        }
      mpq_clear(q);
    }
  fmpq_clear(c);
  fmpq_mpoly_clear(a, ctx);
  fmpq_mpoly_clear(b, ctx);
  fmpq_mpoly_clear(d, ctx);
  fmpq_mpoly_ctx_clear(ctx);
  if (!ok) throw exc::engine_error("gcd: the computation failed");
  return from_terms(P, coeffs, exps);
}

// The prime field version needs C for two things: the modulus p of FLINT's context, and residue,
// which turns the ring's own representation of a coefficient into a number in 0..p-1. The way back
// goes through from_long of the coefficient ring.
ring_elem mpoly_gcd_ZZp(const PolyRing *P, const Coefficients &C, const Nterm *f,
                        const Nterm *g, const std::vector<std::vector<ulong>> &ef,
                        const std::vector<std::vector<ulong>> &eg)
{
  slong n = P->n_vars();
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, n, ORD_LEX, C.p);
  nmod_mpoly_t a, b, d;
  nmod_mpoly_init(a, ctx);
  nmod_mpoly_init(b, ctx);
  nmod_mpoly_init(d, ctx);
  auto load = [&](nmod_mpoly_t x, const Nterm *h, const std::vector<std::vector<ulong>> &e) {
    size_t i = 0;
    for (const Nterm *t = h; t != nullptr; t = t->next, i++)
      nmod_mpoly_push_term_ui_ui(x, C.residue(t->coeff), e[i].data(), ctx);
    nmod_mpoly_sort_terms(x, ctx);
    nmod_mpoly_combine_like_terms(x, ctx);
  };
  load(a, f, ef);
  load(b, g, eg);
  int ok = nmod_mpoly_gcd(d, a, b, ctx);
  gc_vector<ring_elem> coeffs;
  std::vector<std::vector<int>> exps;
  if (ok)
    {
      std::vector<ulong> e(static_cast<size_t>(n > 0 ? n : 1));
      for (slong i = 0; i < nmod_mpoly_length(d, ctx); i++)
        {
          ulong c = nmod_mpoly_get_term_coeff_ui(d, i, ctx);
          coeffs.push_back(C.K->from_long(static_cast<long>(c)));
          nmod_mpoly_get_term_exp_ui(e.data(), d, i, ctx);
          exps.push_back(to_int_exponents(e.data(), n));
        }
    }
  nmod_mpoly_clear(a, ctx);
  nmod_mpoly_clear(b, ctx);
  nmod_mpoly_clear(d, ctx);
  nmod_mpoly_ctx_clear(ctx);
  if (!ok) throw exc::engine_error("gcd: the computation failed");
  return from_terms(P, coeffs, exps);
}

// gcd of two elements of a coefficient ring the services know.
ring_elem coefficient_gcd(const Coefficients &C, ring_elem a, ring_elem b)
{
  // In a field a nonzero element divides everything, so the gcd is 1 unless both are zero: 4 and 6
  // give 1 in QQ, while in ZZ the ring's own gcd gives 2.
  if (C.kind == Coefficients::integers) return globalZZ->gcd(a, b);
  if (C.K->is_zero(a) && C.K->is_zero(b)) return C.K->from_long(0);
  return C.K->from_long(1);
}

// Settles the cases that need no FLINT call, then picks the FLINT family by coefficient kind and
// normalises the result. P must have passed good_poly_ring, so kind is not none here.
ring_elem poly_gcd(const PolyRing *P, ring_elem f, ring_elem g)
{
  Coefficients C(P->getCoefficients());
  const Nterm *a = f.get_poly(), *b = g.get_poly();
  // gcd(0, g) is g up to a unit, and two zeros give zero. The copy matters because normalise may
  // return its argument itself, and the result would then share its terms with the operand.
  if (a == nullptr) return normalise(P, C, P->copy(g));
  if (b == nullptr) return normalise(P, C, P->copy(f));
  // Without variables both operands are single constants, and neither is zero at this point, so
  // the heads can be read directly. The dummy int merely provides a valid address for an empty
  // exponent vector.
  if (P->n_vars() == 0)
    {
      ring_elem c = coefficient_gcd(C, a->coeff, b->coeff);
      int none = 0;
      return normalise(P, C, P->make_term_from_exponents(c, &none));
    }
  std::vector<std::vector<ulong>> ea, eb;
  if (!exponents_of(P, a, ea) || !exponents_of(P, b, eb))
    throw exc::engine_error("gcd: negative exponents are not supported");
  ring_elem d;
  switch (C.kind)
    {
      case Coefficients::integers:
        d = mpoly_gcd_ZZ(P, a, b, ea, eb);
        break;
      case Coefficients::rationals:
        d = mpoly_gcd_QQ(P, a, b, ea, eb);
        break;
      // This is the prime field case, the one kind left.
      default:
        d = mpoly_gcd_ZZp(P, C, a, b, ea, eb);
        break;
    }
  // Normalising must wait until the terms are in P's order, since the lead term depends on it.
  // With x before y in lex, FLINT may deliver x + 2y^3 as monic; if P orders by degree, the lead
  // term is 2y^3 and the result becomes y^3 + (1/2)x.
  return normalise(P, C, d);
}

// ---- univariate extended gcds ------------------------------------------------------------

struct XGCD
{
  // They satisfy d = u f + v g for the operands f and g, and are elements of the same ring.
  ring_elem d, u, v;
};

// Coefficients of a polynomial in one variable, by exponent (sparse input).
template <typename Put>
void for_each_term(const PolyRing *P, const Nterm *f, Put put)
{
  // P must have exactly one variable: to_expvector writes one int per variable, and e has room for
  // one. rawExtendedGCDRingElement checks this before it gets here.
  const Monoid *M = P->getMonoid();
  int e = 0;
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      M->to_expvector(t->monom, &e);
      if (e < 0) throw exc::engine_error("gcd: negative exponents are not supported");
      put(e, t->coeff);
    }
}

// Works on dense FLINT polynomials, so storage grows with the degree and not with the number of
// terms: x^1000 + 1 takes 1001 coefficients. A null list sets nothing and leaves the operand zero.
XGCD xgcd_QQ(const PolyRing *P, const Nterm *f, const Nterm *g)
{
  fmpq_poly_t a, b, d, u, v;
  fmpq_poly_init(a);
  fmpq_poly_init(b);
  fmpq_poly_init(d);
  fmpq_poly_init(u);
  fmpq_poly_init(v);
  for_each_term(P, f, [&](int e, ring_elem c) {
    fmpq_poly_set_coeff_mpq(a, e, c.get_ptr<const __mpq_struct>());
  });
  for_each_term(P, g, [&](int e, ring_elem c) {
    fmpq_poly_set_coeff_mpq(b, e, c.get_ptr<const __mpq_struct>());
  });
  // FLINT makes d monic, or zero when both operands are zero, so no normalise follows. For f = x^2
  // - 1 and g = 2x - 2, the values d = x - 1, u = 0 and v = 1/2 fulfil the identity.
  fmpq_poly_xgcd(d, u, v, a, b);
  mpq_t q;
  mpq_init(q);
  auto back = [&](const fmpq_poly_t x) {
    gc_vector<ring_elem> coeffs;
    std::vector<std::vector<int>> exps;
    for (slong i = 0; i < fmpq_poly_length(x); i++)
      {
        fmpq_poly_get_coeff_mpq(q, x, i);
        // Gaps of the dense form must not become terms: x^2 + 1 has three coefficients but gives
        // two terms.
        if (mpq_sgn(q) == 0) continue;
        ring_elem r;
        globalQQ->from_rational(q, r);
        coeffs.push_back(r);
        exps.push_back(std::vector<int>{static_cast<int>(i)});
      }
    return from_terms(P, coeffs, exps);
  };
  // back uses q as scratch space, so q is cleared after all three conversions.
  XGCD result{back(d), back(u), back(v)};
  mpq_clear(q);
  fmpq_poly_clear(a);
  fmpq_poly_clear(b);
  fmpq_poly_clear(d);
  fmpq_poly_clear(u);
  fmpq_poly_clear(v);
  return result;
}

// Same scheme as xgcd_QQ, except that the modulus is stored in the polynomials themselves, so all
// five are initialised with the same p. Coefficients enter as residues in 0..p-1.
XGCD xgcd_ZZp(const PolyRing *P, const Coefficients &C, const Nterm *f, const Nterm *g)
{
  nmod_poly_t a, b, d, u, v;
  nmod_poly_init(a, C.p);
  nmod_poly_init(b, C.p);
  nmod_poly_init(d, C.p);
  nmod_poly_init(u, C.p);
  nmod_poly_init(v, C.p);
  for_each_term(P, f, [&](int e, ring_elem c) { nmod_poly_set_coeff_ui(a, e, C.residue(c)); });
  for_each_term(P, g, [&](int e, ring_elem c) { nmod_poly_set_coeff_ui(b, e, C.residue(c)); });
  nmod_poly_xgcd(d, u, v, a, b);
  auto back = [&](const nmod_poly_t x) {
    gc_vector<ring_elem> coeffs;
    std::vector<std::vector<int>> exps;
    for (slong i = 0; i < nmod_poly_length(x); i++)
      {
        ulong c = nmod_poly_get_coeff_ui(x, i);
        if (c == 0) continue;
        coeffs.push_back(C.K->from_long(static_cast<long>(c)));
        exps.push_back(std::vector<int>{static_cast<int>(i)});
      }
    return from_terms(P, coeffs, exps);
  };
  XGCD result{back(d), back(u), back(v)};
  nmod_poly_clear(a);
  nmod_poly_clear(b);
  nmod_poly_clear(d);
  nmod_poly_clear(u);
  nmod_poly_clear(v);
  return result;
}

// d = u f + v g in a field K itself: d is 1 unless both are zero.
XGCD field_xgcd(const Ring *K, ring_elem f, ring_elem g)
{
  // One nonzero operand is enough, and f is preferred: for 2 and 3 in QQ the result is d = 1, u =
  // 1/2, v = 0, as 1 = (1/2) 2 + 0 * 3. The order of the tests keeps invert away from zero.
  if (!K->is_zero(f)) return XGCD{K->from_long(1), K->invert(f), K->from_long(0)};
  if (!K->is_zero(g)) return XGCD{K->from_long(1), K->from_long(0), K->invert(g)};
  return XGCD{K->from_long(0), K->from_long(0), K->from_long(0)};
}

// Runs body; an exception becomes the pending message and null.
template <typename Body>
const RingElement *guarded(Body body)
{
  return boundary::guarded(static_cast<const RingElement *>(nullptr), "a gcd computation",
                           body);
}

}  // namespace

// Exposes the test that both entry points below apply to polynomial rings; null gives false.
bool factoryGoodRing(const PolynomialRing *P) { return good_poly_ring(P); }

const RingElement *rawGCDRingElement(const RingElement *f, const RingElement *g,
                                     const RingElement *mipo, bool inExtension)
{
  // Refused input sets an error message and returns null. Accepted input goes one of two ways:
  // elements of a coefficient ring to coefficient_gcd, polynomials to poly_gcd.
  return guarded([&]() -> const RingElement * {
    if (f == nullptr || g == nullptr)
      {
        ERROR("gcd: expected two ring elements");
        return nullptr;
      }
    const Ring *R = f->get_ring();
    // Rings are compared by address, so an equal ring that was built separately is refused.
    if (g->get_ring() != R)
      {
        ERROR("gcd: expected elements of the same ring");
        return nullptr;
      }
    if (mipo != nullptr || inExtension)
      {
        ERROR("gcd: computing over an algebraic extension is not supported");
        return nullptr;
      }
    // Here C classifies R itself, not the coefficients of a polynomial ring.
    Coefficients C(R);
    if (C.ok())
      return RingElement::make_raw(R, coefficient_gcd(C, f->get_value(), g->get_value()));
    const PolynomialRing *P = R->cast_to_PolynomialRing();
    if (!good_poly_ring(P))
      {
        ERROR("gcd: expected a polynomial ring over ZZ, QQ or ZZ/p");
        return nullptr;
      }
    const PolyRing *A = P->cast_to_PolyRing();
    return RingElement::make_raw(R, poly_gcd(A, f->get_value(), g->get_value()));
  });
}

const RingElement *rawExtendedGCDRingElement(const RingElement *f, const RingElement *g,
                                             const RingElement **u, const RingElement **v)
{
  // u and v are written after the cofactors have been computed, so refused input leaves the
  // caller's pointers as they were.
  return guarded([&]() -> const RingElement * {
    if (f == nullptr || g == nullptr || u == nullptr || v == nullptr)
      {
        ERROR("extended gcd: expected two ring elements");
        return nullptr;
      }
    const Ring *R = f->get_ring();
    if (g->get_ring() != R)
      {
        ERROR("extended gcd: expected elements of the same ring");
        return nullptr;
      }
    Coefficients C(R);
    // ZZ does not count as a field, so its elements go on to the polynomial checks below.
    if (C.is_field())
      {
        XGCD r = field_xgcd(R, f->get_value(), g->get_value());
        *u = RingElement::make_raw(R, r.u);
        *v = RingElement::make_raw(R, r.v);
        return RingElement::make_raw(R, r.d);
      }
    const PolynomialRing *P = R->cast_to_PolynomialRing();
    // good_poly_ring must come first, since it rejects a null P before P is used. A field is
    // required because the identity can fail over ZZ: 2 and x have gcd 1, yet 2u + xv has an even
    // constant term and so is never 1.
    if (!good_poly_ring(P) || P->n_vars() != 1 ||
        !Coefficients(P->getCoefficients()).is_field())
      {
        ERROR("extended gcd: expected a polynomial ring in one variable over QQ or ZZ/p");
        return nullptr;
      }
    const PolyRing *A = P->cast_to_PolyRing();
    Coefficients K(A->getCoefficients());
    const Nterm *a = f->get_value().get_poly(), *b = g->get_value().get_poly();
    // The check above has ruled out ZZ, so a kind other than rationals is a prime field. Either
    // operand may be null, meaning the zero polynomial.
    XGCD r = K.kind == Coefficients::rationals ? xgcd_QQ(A, a, b) : xgcd_ZZp(A, K, a, b);
    *u = RingElement::make_raw(R, r.u);
    *v = RingElement::make_raw(R, r.v);
    return RingElement::make_raw(R, r.d);
  });
}
