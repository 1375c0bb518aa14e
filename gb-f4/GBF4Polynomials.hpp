// Polynomials of the newer F4 code: coefficients in an ElementArray of the
// computation's VectorArithmetic, monomials as indices into a
// MonomialHashTable, and components.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

#include "f4/VectorArithmetic.hpp"
#include "gb-f4/MonomialHashTable.hpp"

namespace newf4 {

enum class Strategy : int
{
  Normal = 0
};

// The state of a basis polynomial.
enum class GBPolyStatus : int
{
  Gen = 0,
  MinGen = 1,
  MinGB = 2,
  NonMinGB = 3,
  Retired = 4
};

enum class SPairType : int
{
  Generator = 0,
  SPair = 1,
  Retired = 2
};

struct SPair
{
  int32_t first;   // basis index (the generator for a Generator pair)
  int32_t second;  // basis index, -1 for a Generator pair
};

struct Polynomial
{
  ElementArray mCoefficients;          // one per term
  std::vector<int32_t> mMonomials;     // hash-table indices, one per term
  std::vector<int32_t> mComponents;    // one per term; empty: all 0

  size_t numTerms() const { return mMonomials.size(); }
};

// Owns the coefficient arrays of its polynomials (released through the
// arithmetic); the arithmetic and the table belong to the computation.
class PolynomialList
{
  const VectorArithmetic *mVectorArithmetic;
  MonomialHashTable *mHashTable;
  std::vector<Polynomial> mPolynomials;

 public:
  PolynomialList(const VectorArithmetic &V, MonomialHashTable &H)
      : mVectorArithmetic(&V), mHashTable(&H)
  {
  }
  ~PolynomialList() { clear(); }
  PolynomialList(const PolynomialList &) = delete;
  PolynomialList &operator=(const PolynomialList &) = delete;

  void clear()
  {
    for (Polynomial &f : mPolynomials)
      if (!f.mCoefficients.isNull()) mVectorArithmetic->deallocateElementArray(f.mCoefficients);
    mPolynomials.clear();
  }

  const VectorArithmetic &vectorArithmetic() const { return *mVectorArithmetic; }
  MonomialHashTable &hashTable() const { return *mHashTable; }
  size_t size() const { return mPolynomials.size(); }
  Polynomial &operator[](size_t i) { return mPolynomials[i]; }
  const Polynomial &operator[](size_t i) const { return mPolynomials[i]; }
  std::vector<Polynomial> &polynomials() { return mPolynomials; }
  const std::vector<Polynomial> &polynomials() const { return mPolynomials; }
};

// Replays L in the stream protocol (see BasicPolyList.hpp).  Coefficients
// over ZZ/p go out as symmetric residues (r - p when r > p/2); over every
// other coefficient ring as 0.
template <typename Consumer>
void toStream(const PolynomialList &L, Consumer &c)
{
  const VectorArithmetic &V = L.vectorArithmetic();
  const MonomialHashTable &H = L.hashTable();
  c.idealBegin(L.size());
  for (const Polynomial &f : L.polynomials())
    {
      size_t nterms = f.numTerms();
      c.appendPolynomialBegin(nterms);
      for (size_t i = 0; i < nterms; ++i)
        {
          c.appendTermBegin(f.mComponents.empty() ? 0 : f.mComponents[i]);
          MonomialView m = H.monomialAt(f.mMonomials[i]);
          for (int32_t k = 0; k < m.numPairs(); ++k) c.appendExponent(m.var(k), m.exp(k));
          c.appendTermDone(
              mpz_class(static_cast<long>(V.integerFromElementArray(f.mCoefficients, static_cast<int>(i)))));
        }
      c.appendPolynomialDone();
    }
  c.idealDone();
}

}  // namespace newf4
