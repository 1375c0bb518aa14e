/*
 * Turns a stream of begin, exponent and done calls into the polynomials of mValue. idealBegin
 * sizes the list; each polynomial is then opened, given its terms one at a time and closed, and
 * idealDone checks the total. mCurrentPoly and mCurrentTerm hold the position and start at the
 * largest size_t, so that adding one gives 0. A term's component is stored when it begins and its
 * monomial when it ends, so the lengths of the two arrays show whether a term is open.
 */
#include "platform/computations/PolynomialListStreamCollector.hpp"

#include <algorithm>
#include <string>

#include "exceptions.hpp"

namespace newf4 {

namespace {

[[noreturn]] void wrongTermCount()
{
  throw exc::engine_error(
      "internal error: building PolyList from stream has incorrect number of terms in a "
      "polynomial");
}

[[noreturn]] void wrongPolyCount()
{
  throw exc::engine_error(
      "internal error: building PolyList from stream has incorrect number of polynomials");
}

}  // namespace

PolynomialListStreamCollector::PolynomialListStreamCollector(const mpz_class &characteristic,
                                                             int numVars, int monomialsPerTerm,
                                                             PolynomialList &target)
    : mCharacteristic(characteristic), mNumVars(numVars), mValue(target)
{
  // The ring must exist because appendTermDone converts each coefficient through it.
  if (monomialsPerTerm != 1 || numVars < 0 || characteristic < 0 ||
      target.vectorArithmetic().ring() == nullptr)
    throw exc::engine_error("internal error: unsupported polynomial list collector");
}

uint64_t PolynomialListStreamCollector::hash(const MonomialView &m,
                                             const std::vector<uint64_t> &constants)
{
  // The sum is linear in the exponents and wraps modulo 2^64, so a product's hash is the sum of
  // its factors' hashes. constants must not be empty, as its size is the divisor.
  uint64_t h = 0;
  for (int32_t i = 0; i < m.numPairs(); ++i)
    h += constants[static_cast<size_t>(m.var(i)) % constants.size()] *
         static_cast<uint64_t>(m.exp(i));
  return h;
}

Polynomial &PolynomialListStreamCollector::current()
{
  // Before the first appendPolynomialBegin the index is the largest size_t, so this test also
  // catches a term sent too early.
  if (mCurrentPoly >= mValue.size()) wrongPolyCount();
  return mValue[mCurrentPoly];
}

void PolynomialListStreamCollector::idealBegin(size_t npolys)
{
  mValue.clear();
  mValue.polynomials().resize(npolys);
  mCurrentPoly = static_cast<size_t>(-1);
  mCurrentTerm = static_cast<size_t>(-1);
}

void PolynomialListStreamCollector::appendPolynomialBegin(size_t nterms)
{
  if (mCurrentPoly + 1 >= mValue.size()) wrongPolyCount();
  ++mCurrentPoly;
  mCurrentTerm = static_cast<size_t>(-1);
  mAnnouncedTerms = nterms;
  Polynomial &f = mValue[mCurrentPoly];
  f.mCoefficients = mValue.vectorArithmetic().allocateElementArray();
  f.mMonomials.reserve(nterms);
  f.mComponents.reserve(nterms);
}

void PolynomialListStreamCollector::appendTermBegin(int component)
{
  Polynomial &f = current();
  if (mCurrentTerm + 1 >= mAnnouncedTerms || f.mComponents.size() != mCurrentTerm + 1)
    wrongTermCount();
  ++mCurrentTerm;
  f.mComponents.push_back(component);
  mPairs.clear();
}

void PolynomialListStreamCollector::appendExponent(int variable, int exponent)
{
  Polynomial &f = current();
  // An open term has one more component than monomials: with mCurrentTerm 2, three components and
  // two monomials.
  if (mCurrentTerm == static_cast<size_t>(-1) || f.mComponents.size() != mCurrentTerm + 1 ||
      f.mMonomials.size() != mCurrentTerm)
    wrongTermCount();
  if (variable < 0 || variable >= mNumVars)
    throw exc::engine_error("variable index " + std::to_string(variable) + " out of range 0.." +
                            std::to_string(mNumVars - 1));
  if (exponent < 0) throw exc::engine_error("negative exponents are not supported");
  mPairs.emplace_back(variable, exponent);
}

void PolynomialListStreamCollector::appendTermDone(const mpz_class &coefficient)
{
  Polynomial &f = current();
  if (mCurrentTerm == static_cast<size_t>(-1) || f.mComponents.size() != mCurrentTerm + 1 ||
      f.mMonomials.size() != mCurrentTerm)
    wrongTermCount();

  // the monomial: pairs by variable, equal variables added, zeros dropped
  std::sort(mPairs.begin(), mPairs.end());
  // Entry 0 is the total length, itself included: the pairs (3,1), (0,2), (3,4) become 5, 0, 2, 3,
  // 5, and a constant is the single entry 1.
  mMonomial.assign(1, 1);
  for (size_t i = 0; i < mPairs.size();)
    {
      int32_t v = mPairs[i].first;
      int32_t e = 0;
      for (; i < mPairs.size() && mPairs[i].first == v; ++i)
        if (__builtin_add_overflow(e, mPairs[i].second, &e))
          throw exc::engine_error("monomial overflow");
      if (e == 0) continue;
      mMonomial.push_back(v);
      mMonomial.push_back(e);
      mMonomial[0] += 2;
    }
  MonomialHashTable &H = mValue.hashTable();
  MonomialView m(mMonomial.data());
  f.mMonomials.push_back(H.find(m, hash(m, H.hashConstants())));

  const VectorArithmetic &V = mValue.vectorArithmetic();
  const Ring *K = V.ring();
  ring_elem c;
  if (mCharacteristic > 0)
    {
      mpz_class r;
      // Rounding down gives a remainder that is not negative: -3 modulo 7 becomes 4.
      mpz_fdiv_r(r.get_mpz_t(), coefficient.get_mpz_t(), mCharacteristic.get_mpz_t());
      c = K->from_int(r.get_mpz_t());
    }
  else
    c = K->from_int(coefficient.get_mpz_t());
  V.from_ring_elem(f.mCoefficients, c, c);
}

void PolynomialListStreamCollector::appendPolynomialDone()
{
  Polynomial &f = current();
  if (f.mMonomials.size() != mAnnouncedTerms || f.mComponents.size() != mAnnouncedTerms)
    wrongTermCount();
}

void PolynomialListStreamCollector::idealDone()
{
  // An announced list of zero polynomials passes, since the untouched index plus one wraps to 0.
  if (mValue.size() != mCurrentPoly + 1) wrongPolyCount();
}

}  // namespace newf4
