/*
 * Implements a finite field of p^n elements on FLINT's fq_nmod type, where an element is a
 * polynomial over Z/p reduced modulo an irreducible polynomial. The constructor takes that
 * polynomial from the ring S and builds the context which the FLINT field calls need, so the
 * context is made before the first element and freed after the last. Vectors of small integer
 * coefficients, lowest degree first, are the bridge to other rings: promotion, lifting, evaluation
 * and printing all pass through them.
 */
#include "basic-rings/aring-GF-flint-big.hpp"

#include <flint/ulong_extras.h>

#include <cstring>

#include "basic-rings/aring-xq-GF.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "ring-elements/ring-element.hpp"

namespace Xq {

// Initialises result and leaves it for the caller to clear. When it throws, nothing remains to be
// cleared.
void flint_defining_polynomial(const PolynomialRing *S, nmod_poly_t result)
{
  std::vector<long> f = defining_coefficients(S);
  const long p = S->characteristic();
  if (p < 2 || !n_is_prime(static_cast<mp_limb_t>(p)))
    throw exc::engine_error("GF: expected a prime characteristic");
  if (f.size() < 2) throw exc::engine_error("GF: the defining polynomial must have positive degree");
  nmod_poly_init(result, static_cast<mp_limb_t>(p));
  for (size_t i = 0; i < f.size(); i++)
    if (f[i] != 0) nmod_poly_set_coeff_ui(result, static_cast<slong>(i), static_cast<mp_limb_t>(f[i]));
  // Scaling by a unit does not change the quotient ring, so any nonzero leading coefficient is
  // accepted.
  nmod_poly_make_monic(result, result);
  if (!nmod_poly_is_irreducible(result))
    {
      nmod_poly_clear(result);
      throw exc::engine_error("GF: the defining polynomial is not irreducible");
    }
}

// The C++ remainder takes the sign of n, so negatives are shifted up: for n = -7 and p = 5 it is
// -2, which becomes 3. The cast of p to long matters, since mixing in an unsigned operand would
// turn a negative n into a huge number.
unsigned long flint_residue(long n, unsigned long p)
{
  long m = n % static_cast<long>(p);
  if (m < 0) m += static_cast<long>(p);
  return static_cast<unsigned long>(m);
}

// Multiplies the numerator by the inverse of the denominator modulo p. For 3/4 modulo 7 the
// inverse of 4 is 2, so r = 6. If p divides the denominator there is no inverse; the result is
// false and r is left alone.
bool flint_rational_residue(mpq_srcptr q, unsigned long p, unsigned long &r)
{
  ulong d = mpz_fdiv_ui(mpq_denref(q), p);
  if (d == 0) return false;
  ulong num = mpz_fdiv_ui(mpq_numref(q), p);
  r = n_mulmod2(num, n_invmod(d, p), p);
  return true;
}

void flint_from_small_coefficients(fq_nmod_struct *r, const std::vector<long> &c, unsigned long p,
                                   const fq_nmod_ctx_struct *ctx)
{
  nmod_poly_t t;
  nmod_poly_init(t, p);
  for (size_t i = 0; i < c.size(); i++)
    {
      // FLINT's coefficient setter expects a value already reduced modulo p.
      unsigned long m = flint_residue(c[i], p);
      if (m != 0) nmod_poly_set_coeff_ui(t, static_cast<slong>(i), static_cast<mp_limb_t>(m));
    }
  // The list may be longer than the field degree. With modulus x^2 + x + 1 over Z/2, the list {0,
  // 0, 1} stands for x^2 and is reduced to x + 1.
  nmod_poly_rem(r, t, fq_nmod_ctx_modulus(ctx));
  nmod_poly_clear(t);
}

ARingGFFlintBig::ARingGFFlintBig(const PolynomialRing *S, const ring_elem g)
    : mContext(nullptr),
      mOriginalRing(S),
      mPrimitiveElement(nullptr),
      mCharac(0),
      mDimension(0),
      mGeneratorComputed(false)
{
  nmod_poly_t modulus;
  // This can throw, and the destructor does not run for a half-built object, so it comes before
  // the context and the random state are created.
  flint_defining_polynomial(S, modulus);
  mCharac = static_cast<unsigned long>(S->characteristic());
  mDimension = nmod_poly_degree(modulus);
  mPrimitiveElement = RingElement::make_raw(S, S->copy(g));
  mContext = new fq_nmod_ctx_struct;
  fq_nmod_ctx_init_modulus(mContext, modulus, "a");
  // The context holds its own copy of the modulus.
  nmod_poly_clear(modulus);
  flint_randinit(mRandomState);
  // Powers of p for hashing, such as 1, 3, 9 for p = 3 and degree 2. Large powers wrap around as
  // unsigned arithmetic, which does no harm in a hash.
  unsigned int pi = 1;
  for (long i = 0; i <= mDimension; i++)
    {
      mPowersOfP.push_back(pi);
      pi *= static_cast<unsigned int>(mCharac);
    }
}

ARingGFFlintBig::~ARingGFFlintBig()
{
  // The cached generator is cleared while its context still exists, and only if getGenerator ever
  // built it.
  if (mGeneratorComputed) fq_nmod_clear(&mCachedGenerator, mContext);
  flint_randclear(mRandomState);
  fq_nmod_ctx_clear(mContext);
  delete mContext;
}

void ARingGFFlintBig::getGenerator(ElementType &r) const
{
  if (!mGeneratorComputed)
    {
      fq_nmod_init2(&mCachedGenerator, mContext);
      fq_nmod_gen(&mCachedGenerator, mContext);
      mGeneratorComputed = true;
    }
  fq_nmod_set(&r, &mCachedGenerator, mContext);
}

void ARingGFFlintBig::text_out(buffer &o) const
{
  o << "GF(" << static_cast<long>(mCharac) << "^" << mDimension << ",FlintBig)";
}

void ARingGFFlintBig::to_ring_elem(ring_elem &result, const ElementType &a) const
{
  auto *r = static_cast<fq_nmod_struct *>(getmem(sizeof(fq_nmod_struct)));
  *r = a;
  // Zero has length 0 and may own no limbs, so it gets a block of one limb set to 0.
  slong n = a.length > 0 ? a.length : 1;
  auto *d = static_cast<mp_ptr>(getmem_atomic(static_cast<size_t>(n) * sizeof(mp_limb_t)));
  if (a.length > 0)
    std::memcpy(d, a.coeffs, static_cast<size_t>(a.length) * sizeof(mp_limb_t));
  else
    d[0] = 0;
  // Until this point the copied record still points at the limbs of a; now it has its own, and a
  // can be cleared or changed freely.
  r->coeffs = d;
  r->alloc = n;
  result = ring_elem::from_ptr(r);
}

void ARingGFFlintBig::set_from_long(ElementType &r, long n) const
{
  fq_nmod_set_ui(&r, flint_residue(n, mCharac), mContext);
}

void ARingGFFlintBig::set_from_mpz(ElementType &r, mpz_srcptr n) const
{
  fq_nmod_set_ui(&r, mpz_fdiv_ui(n, mCharac), mContext);
}

bool ARingGFFlintBig::set_from_mpq(ElementType &r, mpq_srcptr q) const
{
  unsigned long m;
  if (!flint_rational_residue(q, mCharac, m)) return false;
  fq_nmod_set_ui(&r, m, mContext);
  return true;
}

void ARingGFFlintBig::set_var(ElementType &r, int) const
{
  fq_nmod_zero(&r, mContext);
  // In a field of degree 1 the variable itself is reduced to a constant: with modulus x + 2 over
  // Z/5 it becomes 3.
  fromSmallIntegerCoefficients(r, std::vector<long>{0, 1});
}

// Orders by degree first, then by the highest coefficient that differs, so 1+2a comes after 2+a.
// This is a fixed order for sorting and does not agree with the field operations.
int ARingGFFlintBig::compare_elems(const ElementType &a, const ElementType &b) const
{
  if (a.length != b.length) return a.length > b.length ? 1 : -1;
  for (slong i = a.length; i-- > 0;)
    if (a.coeffs[i] != b.coeffs[i]) return a.coeffs[i] > b.coeffs[i] ? 1 : -1;
  return 0;
}

void ARingGFFlintBig::subtract_multiple(ElementType &r, const ElementType &a,
                                        const ElementType &b) const
{
  // The product needs its own element because the old value of r is still to be read.
  fq_nmod_t ab;
  fq_nmod_init2(ab, mContext);
  fq_nmod_mul(ab, &a, &b, mContext);
  fq_nmod_sub(&r, &r, ab, mContext);
  fq_nmod_clear(ab, mContext);
}

void ARingGFFlintBig::power(ElementType &r, const ElementType &a, int n) const
{
  // Zero has no inverse and is settled first: a negative exponent throws, exponent 0 gives 1, and
  // a positive one gives 0.
  if (is_zero(a))
    {
      if (n < 0) throw exc::division_by_zero_error();
      if (n == 0)
        fq_nmod_one(&r, mContext);
      else
        fq_nmod_zero(&r, mContext);
      return;
    }
  if (n < 0)
    {
      fq_nmod_t inv;
      fq_nmod_init2(inv, mContext);
      fq_nmod_inv(inv, &a, mContext);
      // Widening before the negation matters for the smallest int, whose negative does not fit in
      // an int.
      fq_nmod_pow_ui(&r, inv, static_cast<ulong>(-static_cast<long>(n)), mContext);
      fq_nmod_clear(inv, mContext);
    }
  else
    fq_nmod_pow_ui(&r, &a, static_cast<ulong>(n), mContext);
}

void ARingGFFlintBig::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  int s = mpz_sgn(n);
  if (is_zero(a))
    {
      if (s < 0) throw exc::division_by_zero_error();
      if (s == 0)
        fq_nmod_one(&r, mContext);
      else
        fq_nmod_zero(&r, mContext);
      return;
    }
  fmpz_t e;
  fmpz_init(e);
  fmpz_set_mpz(e, n);
  // The power function takes a nonnegative exponent, so the sign is kept in s and applied by
  // inverting the base: a^-3 is computed as (1/a)^3.
  fmpz_abs(e, e);
  if (s < 0)
    {
      fq_nmod_t inv;
      fq_nmod_init2(inv, mContext);
      fq_nmod_inv(inv, &a, mContext);
      fq_nmod_pow(&r, inv, e, mContext);
      fq_nmod_clear(inv, mContext);
    }
  else
    fq_nmod_pow(&r, &a, e, mContext);
  fmpz_clear(e);
}

// Sets x = 1 and y = -a/b, which is why b must not be zero. In Z/5 with a = 2 and b = 4, y is 2,
// and 2*1 + 4*2 = 10 is 0.
void ARingGFFlintBig::syzygy(const ElementType &a, const ElementType &b, ElementType &x,
                             ElementType &y) const
{
  if (is_zero(b)) throw exc::division_by_zero_error();
  fq_nmod_one(&x, mContext);
  fq_nmod_div(&y, &a, &b, mContext);
  fq_nmod_neg(&y, &y, mContext);
}

void ARingGFFlintBig::fromSmallIntegerCoefficients(ElementType &r,
                                                   const std::vector<long> &c) const
{
  flint_from_small_coefficients(&r, c, mCharac, mContext);
}

void ARingGFFlintBig::getSmallIntegerCoefficients(const ElementType &a,
                                                  std::vector<long> &c) const
{
  // The vector stops at the highest nonzero coefficient, so zero gives an empty one.
  c.assign(static_cast<size_t>(a.length), 0);
  for (slong i = 0; i < a.length; i++) c[static_cast<size_t>(i)] = static_cast<long>(a.coeffs[i]);
}

bool ARingGFFlintBig::promote(const Ring *S, const ring_elem f, ElementType &r) const
{
  // Rings are matched by address: an equal ring built separately is refused.
  if (S != mOriginalRing) return false;
  fq_nmod_zero(&r, mContext);
  fromSmallIntegerCoefficients(r, element_coefficients(mOriginalRing, f));
  return true;
}

void ARingGFFlintBig::lift_to_original_ring(ring_elem &r, const ElementType &a) const
{
  std::vector<long> c;
  getSmallIntegerCoefficients(a, c);
  r = mOriginalRing->getNumeratorRing()->fromSmallIntegerCoefficients(c, 0);
}

bool ARingGFFlintBig::lift(const Ring *S, const ElementType &a, ring_elem &r) const
{
  if (S != mOriginalRing) return false;
  lift_to_original_ring(r, a);
  return true;
}

void ARingGFFlintBig::eval(const RingMap *map, const ElementType &a, int first_var,
                           ring_elem &result) const
{
  std::vector<long> c;
  getSmallIntegerCoefficients(a, c);
  // Substitutes the image of the field's variable under the map into the polynomial that
  // represents a.
  result = evaluate_coefficients(map->get_ring(), c, map->elem(first_var));
}

void ARingGFFlintBig::elem_text_out(buffer &o, const ElementType &a, bool print_one,
                                    bool print_plus, bool print_parens) const
{
  if (is_zero(a))
    {
      o << "0";
      return;
    }
  ring_elem h;
  lift_to_original_ring(h, a);
  mOriginalRing->elem_text_out(o, h, print_one, print_plus, print_parens);
}

unsigned int ARingGFFlintBig::computeHashValue(const ElementType &a) const
{
  // Reads the coefficients as digits in base p, so {2, 1} with p = 3 gives 2 + 1*3 = 5. Equal
  // elements have the same reduced coefficients and therefore the same hash.
  unsigned int h = 0;
  for (slong i = 0; i < a.length && static_cast<size_t>(i) < mPowersOfP.size(); i++)
    h += static_cast<unsigned int>(a.coeffs[i]) * mPowersOfP[static_cast<size_t>(i)];
  return h;
}

}  // namespace Xq
