// Conversions of PolyRing between ring elements / module vectors and the
// Groebner form of its GBRing.
//
// A module vector's component c (0-based) becomes component c+1, with the
// Schreyer base monomial of the component multiplied in when the module has
// a Schreyer order; terms are ordered by the module's order.  Over globalQQ
// the Groebner form has integer coefficients: the translation clears the
// denominators and reports the multiplier (their lcm, an element of
// globalZZ); the way back divides by a given denominator.
#include <gmp.h>

#include <limits>
#include <vector>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "groebner-computations/gbring-translate.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "interface/aring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"

namespace {

// Rational coefficients as a GMP rational (the word of globalQQ).
mpq_srcptr mpq_of(ring_elem a) { return a.get_ptr<const __mpq_struct>(); }

// True when the Groebner form runs over globalZZ for coefficients in globalQQ.
bool clears_denominators(const Ring *K, const GBRing *GR)
{
  return globalQQ != nullptr && K == globalQQ && GR->is_ZZ();
}

// lcm := lcm(lcm, denominators of the coefficients of f).
void lcm_of_denominators(const Nterm *f, mpz_ptr lcm)
{
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      mpz_srcptr d = mpq_denref(mpq_of(t->coeff));
      if (mpz_cmp_ui(d, 1) != 0) mpz_lcm(lcm, lcm, d);
    }
}

// The integer a * L (a rational whose denominator divides L).
ring_elem cleared(ring_elem a, mpz_srcptr L, mpz_ptr scratch)
{
  mpq_srcptr q = mpq_of(a);
  mpz_divexact(scratch, L, mpq_denref(q));
  mpz_mul(scratch, scratch, mpq_numref(q));
  return globalZZ->from_int(scratch);
}

// The rational n / d of globalQQ (d nonzero).
ring_elem rational(mpz_srcptr n, mpz_srcptr d)
{
  mpq_t q;
  mpq_init(q);
  mpz_set(mpq_numref(q), n);
  mpz_set(mpq_denref(q), d);
  mpq_canonicalize(q);
  ring_elem r;
  globalQQ->from_rational(q, r);
  mpq_clear(q);
  return r;
}

}  // namespace

gbvector *PolyRing::translate_gbvector_from_ringelem(ring_elem coeff) const
{
  const GBRing *GR = get_gb_ring();
  if (GR == nullptr)
    {
      INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
      return nullptr;
    }
  const Nterm *f = coeff.get_poly();
  bool qq = clears_denominators(K_, GR);
  mpz_t L, scratch;
  if (qq)
    {
      mpz_init_set_ui(L, 1);
      mpz_init(scratch);
      lcm_of_denominators(f, L);
    }
  gbvector head;
  gbvector *tail = &head;
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      ring_elem c = qq ? cleared(t->coeff, L, scratch) : t->coeff;
      gbvector *g = GR->gbvector_raw_term(c, t->monom, 0);
      tail->next = g;
      tail = g;
    }
  tail->next = nullptr;
  if (qq)
    {
      mpz_clear(L);
      mpz_clear(scratch);
    }
  gbvector *result = head.next;
  GR->gbvector_sort(nullptr, result);  // already in order unless the ring is unusual
  return result;
}

gbvector *PolyRing::translate_gbvector_from_vec(const FreeModule *F, const vec v,
                                                ring_elem &result_denominator) const
{
  const GBRing *GR = get_gb_ring();
  if (GR == nullptr)
    {
      result_denominator = K_->from_long(1);
      INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
      return nullptr;
    }
  const Ring *GK = GR->get_coefficients();
  bool qq = clears_denominators(K_, GR);
  mpz_t L, scratch;
  if (qq)
    {
      mpz_init_set_ui(L, 1);
      mpz_init(scratch);
      for (const vecterm *w = v; w != nullptr; w = w->next)
        lcm_of_denominators(w->coeff.get_poly(), L);
      result_denominator = globalZZ->from_int(L);
    }
  else
    result_denominator = GK->from_long(1);

  gbvectorHeap H(GR, F);
  for (const vecterm *w = v; w != nullptr; w = w->next)
    {
      int comp = w->comp + 1;
      gbvector head;
      gbvector *tail = &head;
      bool sorted = true;
      for (const Nterm *t = w->coeff.get_poly(); t != nullptr; t = t->next)
        {
          ring_elem c = qq ? cleared(t->coeff, L, scratch) : t->coeff;
          gbvector *g = GR->gbvector_term(F, c, t->monom, comp);
          if (g == nullptr) continue;
          if (tail != &head && GR->gbvector_compare(F, tail, g) <= 0) sorted = false;
          tail->next = g;
          tail = g;
        }
      tail->next = nullptr;
      gbvector *part = head.next;
      if (!sorted) GR->gbvector_sort(F, part);
      H.add(part);
    }
  if (qq)
    {
      mpz_clear(L);
      mpz_clear(scratch);
    }
  return H.value();
}

namespace {

// Collects the terms of a Groebner vector into per-component polynomials of
// R (components 1..n become 0..n-1; a ring element's component 0 stays 0)
// and builds the vector, largest component first.  Terms come from the
// ring, or from a batch's source.
class VecBuilder
{
 public:
  VecBuilder(const PolyRing *R, const Monoid *M, polyring_terms::TermSource *terms = nullptr)
      : R(R), M(M), terms(terms)
  {
  }

  void append(int comp, const int *monom, ring_elem c)
  {
    if (comp < 0) comp = 0;
    size_t i = static_cast<size_t>(comp);
    if (i >= heads.size())
      {
        heads.resize(i + 1, nullptr);
        tails.resize(i + 1, nullptr);
        unsorted.resize(i + 1, false);
      }
    Nterm *t = terms != nullptr ? terms->next() : R->new_term();
    t->coeff = c;
    M->copy(monom, t->monom);
    t->next = nullptr;
    if (tails[i] == nullptr)
      heads[i] = t;
    else
      {
        if (M->compare(tails[i]->monom, t->monom) <= 0) unsorted[i] = true;
        tails[i]->next = t;
      }
    tails[i] = t;
  }

  vec value()
  {
    vec result = nullptr;
    for (size_t i = 0; i < heads.size(); i++)
      {
        Nterm *f = heads[i];
        if (f == nullptr) continue;
        if (unsorted[i]) R->sort(f);
        if (f == nullptr) continue;
        vec w = R->new_vec();
        w->comp = static_cast<int>(i);
        w->coeff = ring_elem(f);
        w->next = result;
        result = w;
      }
    return result;
  }

 private:
  const PolyRing *R;
  const Monoid *M;
  polyring_terms::TermSource *terms;
  gc_vector<Nterm *> heads;
  gc_vector<Nterm *> tails;
  std::vector<bool> unsorted;
};

// The vector of v over F in R (terms from the source when given).
vec to_vec(const PolyRing *R, const FreeModule *F, const gbvector *v,
           polyring_terms::TermSource *terms)
{
  const GBRing *GR = R->get_gb_ring();
  if (GR == nullptr)
    {
      INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
      return nullptr;
    }
  const Monoid *M = R->getMonoid();
  bool qq = clears_denominators(R->getCoefficients(), GR);
  VecBuilder B(R, M, terms);
  const SchreyerOrder *S = F == nullptr ? nullptr : F->get_schreyer_order();
  std::vector<int> m(static_cast<size_t>(M->monomial_size()) + 1);
  for (const gbvector *t = v; t != nullptr; t = t->next)
    {
      const int *monom = t->monom;
      if (S != nullptr && t->comp >= 1 && t->comp <= S->n_components())
        {
          M->divide(t->monom, S->base_monom(t->comp - 1), m.data());
          monom = m.data();
        }
      ring_elem c = t->coeff;
      if (qq) c = globalQQ->from_int(RingZZ::get_mpz(c));
      B.append(t->comp - 1, monom, c);
    }
  return B.value();
}

// The ring whose terms translate_gbvector_to_vec of R makes (a quotient
// ring's are its ambient ring's), or null.
const PolyRing *term_ring(const PolyRingFlat *R)
{
  if (const PolyRing *P = R->cast_to_PolyRing()) return P;
  const PolynomialRing *A = R->getAmbientRing();
  return A != nullptr ? A->cast_to_PolyRing() : nullptr;
}

size_t term_bytes(const PolyRing *P) { return P != nullptr ? P->term_size() : sizeof(Nterm); }

// Terms made one by one before a batch lays them out in chunks: the first
// terms fill the room of the terms the computation before has freed (the
// collector's lists of free terms), which chunks would leave unused.
constexpr long kBatchChunkedFrom = long(1) << 16;

}  // namespace

vec PolyRing::translate_gbvector_to_vec(const FreeModule *F, const gbvector *v) const
{
  return to_vec(this, F, v, nullptr);
}

GBVectorBatch::GBVectorBatch(const PolyRingFlat *R, const FreeModule *F)
    : R_(R), P_(term_ring(R)), F_(F),
      many_(term_bytes(P_), std::numeric_limits<long>::max())
{
}

vec GBVectorBatch::translate(const gbvector *v)
{
  if (P_ == nullptr) return R_->translate_gbvector_to_vec(F_, v);
  long n = 0;
  for (const gbvector *t = v; t != nullptr; t = t->next) n++;
  polyring_terms::TermSource *terms = n_terms_ + n > kBatchChunkedFrom ? &many_ : nullptr;
  n_terms_ += n;
  return to_vec(P_, F_, v, terms);
}

vec PolyRing::translate_gbvector_to_vec_denom(const FreeModule *F, const gbvector *v,
                                              const ring_elem denom) const
{
  const GBRing *GR = get_gb_ring();
  if (GR == nullptr)
    {
      INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
      return nullptr;
    }
  const Ring *GK = GR->get_coefficients();
  if (GK->is_zero(denom) || GK->is_equal(denom, GK->from_long(1)))
    return translate_gbvector_to_vec(F, v);
  bool qq = clears_denominators(K_, GR);
  VecBuilder B(this, M_);
  const SchreyerOrder *S = F == nullptr ? nullptr : F->get_schreyer_order();
  std::vector<int> m(static_cast<size_t>(M_->monomial_size()) + 1);
  for (const gbvector *t = v; t != nullptr; t = t->next)
    {
      const int *monom = t->monom;
      if (S != nullptr && t->comp >= 1 && t->comp <= S->n_components())
        {
          M_->divide(t->monom, S->base_monom(t->comp - 1), m.data());
          monom = m.data();
        }
      ring_elem c;
      if (qq)
        c = rational(RingZZ::get_mpz(t->coeff), RingZZ::get_mpz(denom));
      else
        c = GK->divide(t->coeff, denom);
      if (K_->is_zero(c)) continue;
      B.append(t->comp - 1, monom, c);
    }
  return B.value();
}
