/*
 * Keeps elements of a quotient algebra in normal form: the free algebra computes a raw value into
 * the result, then normalizeInPlace replaces it by its reduction. The integer, rational and
 * coefficient-free word builders first make a ring element and pass it on, so their results are
 * reduced once, in the builder they call.
 */
#include "NCAlgebras/FreeAlgebraQuotient.hpp"

#include "platform/rings/ring.hpp"

FreeAlgebraQuotient::FreeAlgebraQuotient(const FreeAlgebra &A, const ConstPolyList &GB,
                                         int maxdeg)
    : mFreeAlgebra(A), mGroebner(A, GB, maxdeg, 0), mMaxdeg(maxdeg)
{
  mGroebner.initReductionOnly();
}

void FreeAlgebraQuotient::normalizeInPlace(Poly &f) const
{
  Poly *r = mGroebner.twoSidedReduction(&f);
  // After the swap f holds the reduced terms and r the unreduced ones.
  mFreeAlgebra.swap(f, *r);
}

void FreeAlgebraQuotient::from_coefficient(Poly &result, const ring_elem c) const
{
  mFreeAlgebra.from_coefficient(result, c);
  // Constants need reduction too: if the basis contains a unit, they become zero.
  normalizeInPlace(result);
}

void FreeAlgebraQuotient::from_long(Poly &result, long n) const
{
  from_coefficient(result, coefficientRing()->from_long(n));
}

void FreeAlgebraQuotient::from_int(Poly &result, mpz_srcptr n) const
{
  from_coefficient(result, coefficientRing()->from_int(n));
}

bool FreeAlgebraQuotient::from_rational(Poly &result, mpq_srcptr q) const
{
  ring_elem c;
  // On failure result has not been touched; c is a local value.
  if (!coefficientRing()->from_rational(q, c)) return false;
  from_coefficient(result, c);
  return true;
}

void FreeAlgebraQuotient::var(Poly &result, int v) const
{
  mFreeAlgebra.var(result, v);
  normalizeInPlace(result);
}

void FreeAlgebraQuotient::from_word(Poly &result, ring_elem c,
                                    const std::vector<int> &letters) const
{
  mFreeAlgebra.from_word(result, c, letters);
  normalizeInPlace(result);
}

void FreeAlgebraQuotient::from_word(Poly &result, const std::vector<int> &letters) const
{
  from_word(result, coefficientRing()->from_long(1), letters);
}

void FreeAlgebraQuotient::mult(Poly &result, const Poly &f, const Poly &g) const
{
  mFreeAlgebra.mult(result, f, g);
  normalizeInPlace(result);
}

void FreeAlgebraQuotient::power(Poly &result, const Poly &f, int n) const
{
  mFreeAlgebra.power(result, f, n);
  // Reduction comes once, after the full power: a two-term f with n = 10 can reach 1024 terms
  // first.
  normalizeInPlace(result);
}

void FreeAlgebraQuotient::power(Poly &result, const Poly &f, mpz_srcptr n) const
{
  mFreeAlgebra.power(result, f, n);
  normalizeInPlace(result);
}
