/*
 * Does arithmetic in GF(q) on discrete logarithms and keeps a polynomial form beside it for work
 * that needs coefficients. The constructor makes the fq_nmod context from the defining polynomial,
 * then the Zech context on top of it, and both live as long as the ring. Powers and inverses stay
 * in the Zech context, while promotion, random elements, lifting and printing pass through the two
 * coefficient conversions. Zero is the word q - 1, so code that reads a word as a logarithm must
 * test for zero first.
 */
#include "basic-rings/aring-GF-flint.hpp"

#include <flint/ulong_extras.h>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-xq-GF.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "ring-elements/ring-element.hpp"

namespace Xq {

namespace {

// The bound is inclusive: GF(2^22) is accepted and GF(2^23) is not.
constexpr unsigned long max_zech_order = 1UL << 22;

// Whether the class of a has multiplicative order q - 1.
bool generator_is_primitive(const fq_nmod_ctx_struct *ctx, unsigned long q)
{
  fq_nmod_t x, y;
  fq_nmod_init2(x, ctx);
  fq_nmod_init2(y, ctx);
  fq_nmod_gen(x, ctx);
  bool ok = !fq_nmod_is_zero(x, ctx);
  if (ok)
    {
      // A nonzero x has order q - 1 exactly when x^((q-1)/l) differs from 1 for each prime l
      // dividing q - 1. For q = 9 the only prime is 2, so x^4 alone is tested. For q = 2 there are
      // no primes and being nonzero is enough.
      n_factor_t fac;
      n_factor_init(&fac);
      n_factor(&fac, q - 1, 1);
      for (int i = 0; ok && i < fac.num; i++)
        {
          fq_nmod_pow_ui(y, x, (q - 1) / fac.p[i], ctx);
          if (fq_nmod_is_one(y, ctx)) ok = false;
        }
    }
  fq_nmod_clear(x, ctx);
  fq_nmod_clear(y, ctx);
  return ok;
}

}  // namespace

// The destructor does not run when a constructor throws, so each failure path releases what has
// been built up to that point. The random state is set up last, so those paths need not clear it.
ARingGFFlint::ARingGFFlint(const PolynomialRing *S, const ring_elem g)
    : mContext(nullptr),
      mNmodContext(nullptr),
      mOriginalRing(S),
      mPrimitiveElement(nullptr),
      mCharac(0),
      mDimension(0),
      mGeneratorComputed(false)
{
  mCachedGenerator.value = 0;
  nmod_poly_t modulus;
  flint_defining_polynomial(S, modulus);
  mCharac = static_cast<unsigned long>(S->characteristic());
  mDimension = nmod_poly_degree(modulus);
  // Testing after each factor keeps the product from overflowing: once a round has passed, q and p
  // are both at most 2^22, so the next product is at most 2^44. With p = 3 and n = 14 the last
  // round reaches 4782969 and throws.
  unsigned long q = 1;
  for (long i = 0; i < mDimension; i++)
    {
      q *= mCharac;
      if (q > max_zech_order)
        {
          nmod_poly_clear(modulus);
          throw exc::engine_error("GF: the field is too large for Zech logarithm tables");
        }
    }
  mNmodContext = new fq_nmod_ctx_struct;
  fq_nmod_ctx_init_modulus(mNmodContext, modulus, "a");
  nmod_poly_clear(modulus);
  // Tested here first: FLINT's own test leaves its tables behind on failure.
  if (!generator_is_primitive(mNmodContext, q))
    {
      fq_nmod_ctx_clear(mNmodContext);
      delete mNmodContext;
      throw exc::engine_error(
          "GF: the root of the defining polynomial is not a primitive element; "
          "Zech logarithms need a primitive defining polynomial");
    }
  mContext = new fq_zech_ctx_struct;
  if (!fq_zech_ctx_init_fq_nmod_ctx_check(mContext, mNmodContext))
    {
      delete mContext;
      fq_nmod_ctx_clear(mNmodContext);
      delete mNmodContext;
      throw exc::engine_error("GF: the defining polynomial is not primitive");
    }
  mPrimitiveElement = RingElement::make_raw(S, S->copy(g));
  flint_randinit(mRandomState);
}

ARingGFFlint::~ARingGFFlint()
{
  flint_randclear(mRandomState);
  // The Zech context refers to the polynomial context it was built from, so it is cleared first.
  fq_zech_ctx_clear(mContext);
  delete mContext;
  fq_nmod_ctx_clear(mNmodContext);
  delete mNmodContext;
}

void ARingGFFlint::getGenerator(ElementType &r) const
{
  if (!mGeneratorComputed)
    {
      // In GF(2) the logarithm 1 equals q - 1, the mark for zero, so the generator has to be one,
      // whose logarithm is 0.
      if (mCharac == 2 && mDimension == 1)
        fq_zech_one(&mCachedGenerator, mContext);
      else
        mCachedGenerator.value = 1;
      mGeneratorComputed = true;
    }
  r.value = mCachedGenerator.value;
}

void ARingGFFlint::text_out(buffer &o) const
{
  o << "GF(" << static_cast<long>(mCharac) << "^" << mDimension << ",Flint)";
}

void ARingGFFlint::set_from_long(ElementType &r, long n) const
{
  fq_zech_set_ui(&r, flint_residue(n, mCharac), mContext);
}

void ARingGFFlint::set_from_mpz(ElementType &r, mpz_srcptr n) const
{
  // Floor division leaves a remainder in 0..p-1 for negative n too: -7 with p = 5 gives 3.
  fq_zech_set_ui(&r, mpz_fdiv_ui(n, mCharac), mContext);
}

bool ARingGFFlint::set_from_mpq(ElementType &r, mpq_srcptr q) const
{
  unsigned long m;
  if (!flint_rational_residue(q, mCharac, m)) return false;
  fq_zech_set_ui(&r, m, mContext);
  return true;
}

void ARingGFFlint::set_var(ElementType &r, int) const
{
  fromSmallIntegerCoefficients(r, std::vector<long>{0, 1});
}

// Zero has no logarithm and is settled first: 0^0 is one, and a negative exponent throws.
void ARingGFFlint::power(ElementType &r, const ElementType &a, int n) const
{
  if (is_zero(a))
    {
      if (n < 0) throw exc::division_by_zero_error();
      if (n == 0)
        fq_zech_one(&r, mContext);
      else
        fq_zech_zero(&r, mContext);
      return;
    }
  if (n < 0)
    {
      ElementType inv;
      fq_zech_inv(&inv, &a, mContext);
      // Widening to long before negating matters for the smallest int, whose negative does not fit
      // in an int.
      fq_zech_pow_ui(&r, &inv, static_cast<ulong>(-static_cast<long>(n)), mContext);
    }
  else
    fq_zech_pow_ui(&r, &a, static_cast<ulong>(n), mContext);
}

void ARingGFFlint::power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  int s = mpz_sgn(n);
  if (is_zero(a))
    {
      if (s < 0) throw exc::division_by_zero_error();
      if (s == 0)
        fq_zech_one(&r, mContext);
      else
        fq_zech_zero(&r, mContext);
      return;
    }
  fmpz_t e;
  fmpz_init(e);
  fmpz_set_mpz(e, n);
  // The sign moves from the exponent to the base, which is inverted below when n is negative, so
  // FLINT gets an exponent that is not negative.
  fmpz_abs(e, e);
  ElementType base = a;
  if (s < 0) fq_zech_inv(&base, &a, mContext);
  fq_zech_pow(&r, &base, e, mContext);
  fmpz_clear(e);
}

// Gives a*x + b*y = 0 with x = 1 and y = -a/b. In GF(7), a = 3 and b = 5 give y = 5, as 3 + 25 =
// 28. x is written before a and b are read, so it must be a different variable from both.
void ARingGFFlint::syzygy(const ElementType &a, const ElementType &b, ElementType &x,
                          ElementType &y) const
{
  if (is_zero(b)) throw exc::division_by_zero_error();
  fq_zech_one(&x, mContext);
  divide(y, a, b);
  fq_zech_neg(&y, &y, mContext);
}

void ARingGFFlint::random(ElementType &r) const
{
  std::vector<long> c(static_cast<size_t>(mDimension));
  for (auto &ci : c) ci = static_cast<long>(rawRandomULong(mCharac));
  fromSmallIntegerCoefficients(r, c);
}

void ARingGFFlint::fromSmallIntegerCoefficients(ElementType &r, const std::vector<long> &c) const
{
  fq_nmod_t f;
  fq_nmod_init2(f, mNmodContext);
  flint_from_small_coefficients(f, c, mCharac, mNmodContext);
  fq_zech_set_fq_nmod(&r, f, mContext);
  fq_nmod_clear(f, mNmodContext);
}

// The list ends at the highest nonzero coefficient, so it can be shorter than n and is empty for
// zero. With p = 3 and f = a^2 + a + 2, the logarithm 2 stands for a^2 = 2a + 1 and gives {1, 2}.
void ARingGFFlint::getSmallIntegerCoefficients(const ElementType &a, std::vector<long> &c) const
{
  fq_nmod_t f;
  fq_nmod_init2(f, mNmodContext);
  fq_zech_get_fq_nmod(f, &a, mContext);
  c.assign(static_cast<size_t>(f->length), 0);
  for (slong i = 0; i < f->length; i++) c[static_cast<size_t>(i)] = static_cast<long>(f->coeffs[i]);
  fq_nmod_clear(f, mNmodContext);
}

bool ARingGFFlint::promote(const Ring *S, const ring_elem f, ElementType &r) const
{
  // Rings are compared by address, so an equal ring built separately is refused and r is left as
  // it was.
  if (S != mOriginalRing) return false;
  fromSmallIntegerCoefficients(r, element_coefficients(mOriginalRing, f));
  return true;
}

void ARingGFFlint::lift_to_original_ring(ring_elem &r, const ElementType &a) const
{
  std::vector<long> c;
  getSmallIntegerCoefficients(a, c);
  r = mOriginalRing->getNumeratorRing()->fromSmallIntegerCoefficients(c, 0);
}

bool ARingGFFlint::lift(const Ring *S, const ElementType &a, ring_elem &r) const
{
  if (S != mOriginalRing) return false;
  lift_to_original_ring(r, a);
  return true;
}

void ARingGFFlint::eval(const RingMap *map, const ElementType &a, int first_var,
                        ring_elem &result) const
{
  const Ring *T = map->get_ring();
  // Without this test zero would be evaluated as the power q - 1, which is one for a nonzero image
  // in a field of q elements.
  if (is_zero(a))
    {
      result = T->from_long(0);
      return;
    }
  // A nonzero element is the class of a to its logarithm, so one power replaces a sum over
  // coefficients. The logarithm is below 2^22 and fits an int.
  result = T->power(map->elem(first_var), static_cast<int>(a.value));
}

void ARingGFFlint::elem_text_out(buffer &o, const ElementType &a, bool print_one,
                                 bool print_plus, bool print_parens) const
{
  // Zero prints as a bare 0 whatever the flags say, without a plus sign.
  if (is_zero(a))
    {
      o << "0";
      return;
    }
  ring_elem h;
  lift_to_original_ring(h, a);
  mOriginalRing->elem_text_out(o, h, print_one, print_plus, print_parens);
}

}  // namespace Xq
