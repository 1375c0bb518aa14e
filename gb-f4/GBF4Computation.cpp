/*
 * Loads polynomials by replaying a matrix or a BasicPoly list through a collector that fills
 * mInput, then prints them on request. The monomials in mInput are indices into mMonomialHashTable
 * and mean nothing without it. Coefficients are read and released through the caller's
 * VectorArithmetic.
 */
#include "gb-f4/GBF4Computation.hpp"

#include <iostream>

#include "matrices/matrix-stream.hpp"
#include "platform/computations/PolynomialListStreamCollector.hpp"
#include "platform/text/buffer.hpp"

namespace newf4 {

namespace {
// 2^19 gives 524288 buckets, so each table first grows at a threshold of 131072.
constexpr int tableLogSize = 19;
}

// V is kept by address, here and in both polynomial lists, whose destructors release coefficients
// through it, so it must outlive this object. The monomial table is declared before those lists
// and so outlives them.
GBF4Computation::GBF4Computation(const VectorArithmetic &V, const FreeModule *F,
                                 const std::vector<int> &weights, Strategy)
    : mMonomialHashTable(tableLogSize),
      mInput(V, mMonomialHashTable),
      mGBSoFar(V, mMonomialHashTable),
      mFreeModule(F),
      mSPairMonomials(tableLogSize),
      mVectorArithmetic(&V),
      mReducerMonomials(tableLogSize),
      mWeights(weights)
{
}

void GBF4Computation::initializeWithMatrix(const Matrix *m)
{
  PolynomialListStreamCollector S(mpz_class(mVectorArithmetic->ring()->characteristic()),
                                  static_cast<int>(mWeights.size()), 1, mInput);
  matrixToStream(m, S);
}

void GBF4Computation::initializeWithBasicPolyList(const std::vector<BasicPoly> &polys)
{
  PolynomialListStreamCollector S(mpz_class(mVectorArithmetic->ring()->characteristic()),
                                  static_cast<int>(mWeights.size()), 1, mInput);
  ::toStream(polys, S);
}

void GBF4Computation::dumpBasisMonomials() const
{
  std::cout << "Number of monomials: " << mMonomialHashTable.size() << std::endl;
  mMonomialHashTable.dump();
}

void GBF4Computation::showInput() const
{
  // The input is replayed into a matrix so that it prints in the ring's own form; over ZZ/101 a
  // stored 100 is sent as -1.
  MatrixStream S(mFreeModule);
  toStream(mInput, S);
  buffer o;
  S.value()->text_out(o);
  std::cout << "--- Input Polynomials ---" << std::endl;
  std::cout << o.to_std_string() << std::endl;
}

const char *statusName(GBPolyStatus s)
{
  switch (s)
    {
      case GBPolyStatus::Gen:
        return "Gen";
      case GBPolyStatus::MinGen:
        return "MinGen";
      case GBPolyStatus::MinGB:
        return "MinGB";
      case GBPolyStatus::NonMinGB:
        return "NonMinGB";
      case GBPolyStatus::Retired:
        return "Retired";
    }
  return "Undefined";
}

void GBF4Computation::showGBStatusArray() const
{
  std::cout << "--- GB Status Array ---" << std::endl;
  for (size_t i = 0; i < mGBStatus.size(); ++i)
    std::cout << i << ": " << statusName(mGBStatus[i]) << std::endl;
}

}  // namespace newf4
