// The consumer of the polynomial stream protocol (see BasicPolyList.hpp)
// that fills a newer-F4 PolynomialList: coefficients reduced mod the
// characteristic into the list's arithmetic, monomials hashed (over the
// table's hash constants) and looked up in the list's table, components
// kept per term.  A term's pairs may come in any order and repeat a
// variable: they are sorted, equal variables added, zero exponents dropped.
//
// Counts are checked as the BasicPoly list collector checks them (the same
// messages); a variable outside 0..numVars-1, a negative exponent or an
// exponent sum past 2^31 - 1 throws exc::engine_error.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "gb-f4/GBF4Polynomials.hpp"

namespace newf4 {

class PolynomialListStreamCollector
{
  mpz_class mCharacteristic;
  int mNumVars;
  PolynomialList &mValue;
  size_t mCurrentPoly = static_cast<size_t>(-1);
  size_t mCurrentTerm = static_cast<size_t>(-1);
  size_t mAnnouncedTerms = 0;
  std::vector<std::pair<int32_t, int32_t>> mPairs;  // of the current term
  std::vector<int32_t> mMonomial;                   // scratch for the lookup

  Polynomial &current();

 public:
  // monomialsPerTerm must be 1 (one monomial per term).
  PolynomialListStreamCollector(const mpz_class &characteristic, int numVars,
                                int monomialsPerTerm, PolynomialList &target);

  void idealBegin(size_t npolys);
  void appendPolynomialBegin(size_t nterms);
  void appendTermBegin(int component);
  void appendExponent(int variable, int exponent);
  void appendTermDone(const mpz_class &coefficient);
  void appendPolynomialDone();
  void idealDone();

  // The hash of a monomial: the sum of exponent times the constant of the
  // variable (index mod 64).
  static uint64_t hash(const MonomialView &m, const std::vector<uint64_t> &constants);
};

}  // namespace newf4
