/*
 * Builds polynomial rings with anticommuting variables and multiplies a term into a polynomial
 * with the right sign. create sets up the PolyRing, the sign rule and the Groebner ring in that
 * order; initialize_skew stores the rule that mult_by_term and antipode then read. Both return new
 * lists, appended in the order of the input.
 */
#include "rings/skewpoly.hpp"

#include <gc.h>

#include <vector>

#include "exceptions.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "rings/qring.hpp"

namespace {
// Sign of reversing l anticommuting factors, by l mod 4.
const int sign4[4] = {1, 1, -1, -1};
}  // namespace

SkewPolynomialRing::~SkewPolynomialRing() {}

SkewPolynomialRing *SkewPolynomialRing::create(const Ring *K, const Monoid *M,
                                               Xq_arrayint_const skewvars)
{
  if (K == nullptr || M == nullptr || skewvars == nullptr)
    {
      ERROR("skew-commutative ring: expected a coefficient ring, a monoid and skew variables");
      return nullptr;
    }
  SkewPolynomialRing *R = new SkewPolynomialRing;
  // The quotient record points back to this ring: a cycle through which the
  // collector would never run the finaliser (it would only warn at every
  // collection), so the ring goes without one.
  void *base = GC_base(static_cast<void *>(R));
  if (base != nullptr) GC_register_finalizer_ignore_self(base, nullptr, nullptr, nullptr, nullptr);
  // The empty rule stands only until initialize_skew, which needs n_vars() and so must follow
  // initialize_poly_ring; the Groebner ring takes getSkewInfo() and so must come after both.
  R->set_skew(SkewMultiplication());
  R->initialize_poly_ring(K, M);
  R->set_quotient_info(new QRingInfo(R), 0);
  R->initialize_skew(skewvars);
  R->set_gb_ring(GBRing::create_SkewPolynomialRing(K, M, R->getSkewInfo()));
  return R;
}

bool SkewPolynomialRing::initialize_skew(Xq_arrayint_const skewvars)
{
  SkewMultiplication s(n_vars(), static_cast<int>(skewvars->len), skewvars->array);
  set_skew(s);
  mIsSkew = true;
  return true;
}

void SkewPolynomialRing::text_out(buffer &o) const
{
  o << "SkewPolynomialRing(";
  K_->text_out(o);
  M_->text_out(o);
  o << ")";
}

ring_elem SkewPolynomialRing::power(const ring_elem f, mpz_srcptr n) const
{
  std::pair<bool, int> n1 = RingZZ::get_si(n);
  if (!n1.first) throw exc::engine_error("exponent too large");
  return power(f, n1.second);
}

ring_elem SkewPolynomialRing::power(const ring_elem f, int n) const
{
  return Ring::power(f, n);
}

ring_elem SkewPolynomialRing::mult_by_term(const ring_elem f, const ring_elem c,
                                           const_monomial m) const
{
  if (K_->is_zero(c)) return ZERO_POLY();
  int nv = n_vars();
  std::vector<int> a(nv + 1), b(nv + 1);
  M_->to_expvector(m, a.data());
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, b.data());
      // The sign is 0 when m and the term share a skew variable, whose square is zero. With x
      // before y, x times the term y gives 1 and y times the term x gives -1.
      int s = mSkew.mult_sign(a.data(), b.data());
      if (s == 0) continue;
      ring_elem a1 = K_->mult(c, t->coeff);
      if (s < 0) K_->negate_to(a1);
      // A product of nonzero coefficients can vanish when K has zero divisors, and a list must
      // hold no zero coefficient.
      if (K_->is_zero(a1)) continue;
      Nterm *u = new_term();
      u->coeff = a1;
      M_->mult(m, t->monom, u->monom);
      tail->next = u;
      tail = u;
    }
  // When no term survived, tail is still &head and this makes the result null.
  tail->next = nullptr;
  return ring_elem(head.next);
}

ring_elem SkewPolynomialRing::antipode(ring_elem f) const
{
  int nv = n_vars();
  std::vector<int> e(nv + 1);
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      M_->to_expvector(t->monom, e.data());
      // Reversing x y z takes three swaps, so l = 3 gives -1; l = 4 takes six and gives 1.
      int l = mSkew.skew_degree(e.data());
      Nterm *u = new_term();
      u->coeff = sign4[l % 4] == 1 ? t->coeff : K_->negate(t->coeff);
      M_->copy(t->monom, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}
