// The newer F4 computation: so far it loads its input (from a matrix or a
// BasicPoly list) into polynomials over one monomial hash table and prints
// the table and the input.  It computes no basis yet.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "BasicPolyList.hpp"
#include "gb-f4/GBF4Polynomials.hpp"
#include "gb-f4/MonomialHashTable.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ringelem.hpp"

class FreeModule;

namespace newf4 {

class GBF4Computation
{
  MonomialHashTable mMonomialHashTable;  // of the input and the basis
  PolynomialList mInput;
  std::vector<GBPolyStatus> mGBStatus;  // one per basis polynomial
  PolynomialList mGBSoFar;
  const FreeModule *mFreeModule;
  MonomialHashTable mSPairMonomials;  // not used yet
  std::map<std::pair<int64_t, SPairType>, std::vector<SPair>> mSPairs;
  const VectorArithmetic *mVectorArithmetic;
  MonomialHashTable mReducerMonomials;  // not used yet
  std::vector<int> mWeights;            // its length is the variable count

 public:
  GBF4Computation(const VectorArithmetic &V, const FreeModule *F,
                  const std::vector<int> &weights, Strategy strategy);
  GBF4Computation(const GBF4Computation &) = delete;
  GBF4Computation &operator=(const GBF4Computation &) = delete;

  // Replace the input by the columns of m / by the records of polys.  A
  // variable outside the weight vector's length throws exc::engine_error.
  void initializeWithMatrix(const Matrix *m);
  void initializeWithBasicPolyList(const std::vector<BasicPoly> &polys);

  // "Number of monomials: n" and the table's statistics, on standard output.
  void dumpBasisMonomials() const;
  // "--- Input Polynomials ---" and the input as a matrix over the free module.
  void showInput() const;
  // "--- GB Status Array ---" and one "i: name" line per basis polynomial.
  void showGBStatusArray() const;

  const PolynomialList &input() const { return mInput; }
  const MonomialHashTable &monomialHashTable() const { return mMonomialHashTable; }
};

// The text of a status: "Gen", "MinGen", "MinGB", "NonMinGB", "Retired",
// "Undefined" for any other value.
const char *statusName(GBPolyStatus s);

}  // namespace newf4

// Replays the columns of m in the stream protocol: per column the terms of
// its entries (highest component first), each term's nonzero exponents in
// increasing variable order, the coefficient as an integer (a negative one
// plus the characteristic).
// Coefficients are 64-bit: ZZ/p residues up to the largest characteristic
// pass unchanged.
template <typename Consumer>
void matrixToStream(const Matrix *m, Consumer &c)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  const Ring *K = R->getCoefficients();
  const Monoid *M = R->getMonoid();
  long p = K->characteristic();
  std::vector<int> exp(static_cast<size_t>(R->n_vars()) + 1);
  c.idealBegin(static_cast<size_t>(m->n_cols()));
  for (int col = 0; col < m->n_cols(); ++col)
    {
      size_t nterms = 0;
      for (const vecterm *v = m->elem(col); v != nullptr; v = v->next)
        for (const Nterm *t = v->coeff.get_poly(); t != nullptr; t = t->next) ++nterms;
      c.appendPolynomialBegin(nterms);
      for (const vecterm *v = m->elem(col); v != nullptr; v = v->next)
        for (const Nterm *t = v->coeff.get_poly(); t != nullptr; t = t->next)
          {
            c.appendTermBegin(v->comp);
            M->to_expvector(t->monom, exp.data());
            for (int j = 0; j < R->n_vars(); ++j)
              if (exp[static_cast<size_t>(j)] != 0) c.appendExponent(j, exp[static_cast<size_t>(j)]);
            long a = K->coerceToLongInteger(t->coeff).second;
            if (a < 0) a += p;
            c.appendTermDone(mpz_class(a));
          }
      c.appendPolynomialDone();
    }
  c.idealDone();
}
