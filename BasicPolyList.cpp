/*
 * Builds a list of records from a stream of calls and turns such a list into a matrix. The
 * collector sizes the list and each record's coefficients and components from the announced
 * counts, then moves two cursors through them; the append calls check their cursor before they
 * write, so a wrong count throws instead of indexing past the end. toMatrix replays a list into a
 * MatrixStream by the same protocol.
 */
#include "BasicPolyList.hpp"

#include "exceptions.hpp"
#include "matrices/matrix-stream.hpp"
#include "platform/text/error.hpp"

size_t bytesUsed(const BasicPolyList &list)
{
  size_t result = sizeof(BasicPolyList);
  for (const BasicPoly &f : list) result += f.bytesUsed();
  return result;
}

void BasicPolyListStreamCollector::wrongTermCount()
{
  throw exc::engine_error(
      "internal error: building PolyList from stream has incorrect number of terms in a "
      "polynomial");
}

void BasicPolyListStreamCollector::wrongPolyCount()
{
  throw exc::engine_error(
      "internal error: building PolyList from stream has incorrect number of polynomials");
}

BasicPoly &BasicPolyListStreamCollector::currentPoly()
{
  if (mCurrentPoly >= mValue.size()) wrongPolyCount();
  return mValue[mCurrentPoly];
}

BasicPoly &BasicPolyListStreamCollector::currentTermPoly()
{
  BasicPoly &f = currentPoly();
  if (mCurrentTerm >= f.mComponents.size()) wrongTermCount();
  return f;
}

void BasicPolyListStreamCollector::idealBegin(size_t npolys)
{
  BasicPolyList(npolys).swap(mValue);
  // All ones means nothing begun yet: adding 1 wraps to 0, so the first append lands at index 0
  // and an empty list passes idealDone with 0 == 0.
  mCurrentPoly = static_cast<size_t>(-1);
  mCurrentTerm = static_cast<size_t>(-1);
}

void BasicPolyListStreamCollector::appendPolynomialBegin(size_t nterms)
{
  // a polynomial past the announced count is refused before it is stored
  if (mCurrentPoly + 1 >= mValue.size()) wrongPolyCount();
  ++mCurrentPoly;
  mCurrentTerm = static_cast<size_t>(-1);
  BasicPoly &f = mValue[mCurrentPoly];
  f.mCoefficients.resize(nterms);
  f.mComponents.resize(nterms);
}

void BasicPolyListStreamCollector::appendTermBegin(int component)
{
  BasicPoly &f = currentPoly();
  if (mCurrentTerm + 1 >= f.mComponents.size()) wrongTermCount();
  ++mCurrentTerm;
  f.mComponents[mCurrentTerm] = component;
  // Keeps the place of the length word, which appendExponent raises by 2 per pair: variable 0
  // squared times variable 3 ends as [5, 0, 2, 3, 1].
  mLastMonomialLoc = f.mMonomials.size();
  f.mMonomials.push_back(1);
}

void BasicPolyListStreamCollector::appendExponent(int variable, int exponent)
{
  BasicPoly &f = currentTermPoly();
  f.mMonomials.push_back(variable);
  f.mMonomials.push_back(exponent);
  f.mMonomials[mLastMonomialLoc] += 2;
}

void BasicPolyListStreamCollector::appendTermDone(const mpz_class &coefficient)
{
  currentTermPoly().mCoefficients[mCurrentTerm] = coefficient;
}

void BasicPolyListStreamCollector::appendPolynomialDone()
{
  if (currentPoly().mComponents.size() != mCurrentTerm + 1) wrongTermCount();
}

void BasicPolyListStreamCollector::idealDone()
{
  if (mValue.size() != mCurrentPoly + 1) wrongPolyCount();
}

// Exceptions derived from std::exception stop here: the caller gets the message through ERROR and
// a null pointer.
const Matrix *toMatrix(const FreeModule *F, const BasicPolyList &list)
{
  try
    {
      MatrixStream stream(F);
      toStream(list, stream);
      return stream.value();
    }
  catch (const std::exception &e)
    {
      ERROR("%s", e.what());
      return nullptr;
    }
}
