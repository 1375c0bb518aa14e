#include "basic-rings/aring-ZZp-flint.hpp"

#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace Xq {

namespace {

// True when a^((p-1)/q) differs from 1 for every prime q dividing p - 1.
bool is_primitive(mp_limb_t a, mp_limb_t p, mp_limb_t pinv, const n_factor_t &factors)
{
  for (int i = 0; i < factors.num; i++)
    if (n_powmod2_ui_preinv(a, (p - 1) / factors.p[i], p, pinv) == 1) return false;
  return true;
}

// A primitive root of p (p >= 3).  FLINT's answer is checked: above 2^53 its
// search returns non-generators for some primes.  Its search also ends the
// process when no root exists, so a composite p goes straight to the search
// here, which stops at the latest at the smallest prime factor of p (whose
// powers are never 1).
mp_limb_t find_generator(mp_limb_t p, bool is_prime, const n_factor_t &factors)
{
  mp_limb_t pinv = n_preinvert_limb(p);
  if (is_prime)
    {
      mp_limb_t g = n_primitive_root_prime(p);
      if (is_primitive(g, p, pinv, factors)) return g;
    }
  for (mp_limb_t a = 2; a < p; a++)
    if (is_primitive(a, p, pinv, factors)) return a;
  return 1;
}

// Below this bound a discrete logarithm is found by baby steps over the
// whole group (a table of sqrt(p) entries).
constexpr mp_limb_t small_log_bound = mp_limb_t(1) << 40;
// Above it, through the prime factors of p - 1, each of them below this
// bound (tables of sqrt(q) entries).
constexpr mp_limb_t large_factor_bound = mp_limb_t(1) << 44;

}  // namespace

ARingZZpFlint::ARingZZpFlint(size_t p)
{
  if (p < 2) throw exc::engine_error("ZZpFlint: expected a prime number p >= 2");
  nmod_init(&mModulus, p);
  mCharac = p;
  flint_randinit(mRandomState);
  fmpz_init_set_ui(&mFmpzCharac, p);
  mIsPrime = n_is_prime(p) != 0;
  mGenerator = 1;
  mLargestFactor = 1;
  if (p > 2)
    {
      n_factor_t factors;
      n_factor_init(&factors);
      n_factor(&factors, p - 1, 1);
      for (int i = 0; i < factors.num; i++)
        if (factors.p[i] > mLargestFactor) mLargestFactor = factors.p[i];
      mGenerator = find_generator(p, mIsPrime, factors);
    }
}

ARingZZpFlint::~ARingZZpFlint()
{
  fmpz_clear(&mFmpzCharac);
  flint_randclear(mRandomState);
}

void ARingZZpFlint::not_invertible()
{
  throw exc::engine_error("ZZpFlint: element is not invertible, the modulus is not prime");
}

void ARingZZpFlint::power_mpz_composite(ElementType &r, const ElementType &a, mpz_srcptr n) const
{
  ElementType base = a;
  if (mpz_sgn(n) < 0 && !try_invert(base, a)) not_invertible();
  mpz_t e, b, m;
  mpz_init(e);
  mpz_abs(e, n);
  mpz_init_set_ui(b, base);
  mpz_init_set_ui(m, mCharac);
  mpz_powm(b, b, e, m);
  r = mpz_get_ui(b);
  mpz_clear(e);
  mpz_clear(b);
  mpz_clear(m);
}

void ARingZZpFlint::text_out(buffer &o) const { o << "AZZFlint/" << mCharac; }

void ARingZZpFlint::random(ElementType &r) const { r = rawRandomULong(mCharac); }

long ARingZZpFlint::discreteLog(const ElementType &a) const
{
  if (a == 0 || a >= mCharac) return -1;
  if (mCharac == 2) return 0;  // a = 1 = g^0
  // FLINT's searches end the process when the logarithm does not exist,
  // which can happen only when p is not prime.
  if (!mIsPrime) return -1;
  mp_limb_t e;
  if (mCharac < small_log_bound)
    e = n_discrete_log_bsgs(a, mGenerator, mCharac) % (mCharac - 1);
  else
    {
      // Baby steps over all of p would need sqrt(p) memory: go through the
      // prime factors of p - 1, when none of them is too large.
      if (mLargestFactor >= large_factor_bound) return -1;
      nmod_discrete_log_pohlig_hellman_t L;
      nmod_discrete_log_pohlig_hellman_init(L);
      nmod_discrete_log_pohlig_hellman_precompute_prime(L, mCharac);
      mp_limb_t la = nmod_discrete_log_pohlig_hellman_run(L, a);
      mp_limb_t lg = nmod_discrete_log_pohlig_hellman_run(L, mGenerator);
      nmod_discrete_log_pohlig_hellman_clear(L);
      // log_g(a) = log(a) / log(g) modulo p - 1; log(g) is a unit there.
      mp_limb_t inv;
      if (n_gcdinv(&inv, lg, mCharac - 1) != 1) return -1;
      e = n_mulmod2(la, inv, mCharac - 1);
    }
  if (n_powmod2_ui_preinv(mGenerator, e, mCharac, mModulus.ninv) != a) return -1;
  if (e > static_cast<mp_limb_t>(WORD_MAX)) return -1;
  return static_cast<long>(e);
}

void ARingZZpFlint::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  long v = symmetric_residue(a);
  unsigned long m;
  if (v < 0)
    {
      o << '-';
      m = mCharac - a;
    }
  else
    {
      if (print_plus) o << '+';
      m = a;
    }
  if (m != 1 || print_one) o << m;
}

}  // namespace Xq
