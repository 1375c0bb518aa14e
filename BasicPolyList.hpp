// BasicPolyList and the stream protocol.
//
// A producer hands a polynomial list to a consumer by calling, in order:
//   idealBegin(npolys);
//   per polynomial: appendPolynomialBegin(nterms);
//     per term: appendTermBegin(component),
//               appendExponent(variable, exponent) per pair of its monomial,
//               appendTermDone(coefficient);
//     appendPolynomialDone();
//   idealDone().
// The announced counts are the true counts.  Producers are templates over
// the consumer type; a consumer is any class with these seven operations.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <vector>

#include "BasicPoly.hpp"
#include "exceptions.hpp"

class FreeModule;
class Matrix;

using BasicPolyList = std::vector<BasicPoly>;

// The list object itself plus bytesUsed() of each record.
size_t bytesUsed(const BasicPolyList &list);

// Replays the list into c.  A record without components streams component
// 0 for every term.  Throws exc::engine_error for a record whose sequences
// disagree (before anything of that record is streamed).
template <typename Consumer>
void toStream(const BasicPolyList &list, Consumer &c)
{
  c.idealBegin(list.size());
  for (const BasicPoly &f : list)
    {
      size_t nterms = f.mCoefficients.size();
      bool withComponents = !f.mComponents.empty();
      if (withComponents && f.mComponents.size() != nterms)
        throw exc::engine_error(
            "internal error: polynomial record has components for some terms only");
      size_t p = 0;
      for (size_t i = 0; i < nterms; ++i) p = f.monomialEnd(p);
      if (p != f.mMonomials.size())
        throw exc::engine_error(
            "internal error: polynomial record has more monomials than coefficients");

      c.appendPolynomialBegin(nterms);
      p = 0;
      for (size_t i = 0; i < nterms; ++i)
        {
          size_t len = static_cast<size_t>(f.mMonomials[p]);
          c.appendTermBegin(withComponents ? f.mComponents[i] : 0);
          for (size_t j = p + 1; j < p + len; j += 2)
            c.appendExponent(f.mMonomials[j], f.mMonomials[j + 1]);
          c.appendTermDone(mpz_class(f.mCoefficients[i]));
          p += len;
        }
      c.appendPolynomialDone();
    }
  c.idealDone();
}

// The consumer that builds a BasicPolyList.  Each check throws
// exc::engine_error and leaves the list as built so far:
// "internal error: building PolyList from stream has incorrect number of
// terms in a polynomial" / "... of polynomials" when fewer or more arrive
// than were announced.
class BasicPolyListStreamCollector
{
  BasicPolyList mValue;
  size_t mCurrentPoly = static_cast<size_t>(-1);
  size_t mCurrentTerm = static_cast<size_t>(-1);
  size_t mLastMonomialLoc = 0;

  [[noreturn]] static void wrongTermCount();
  [[noreturn]] static void wrongPolyCount();
  BasicPoly &currentPoly();
  BasicPoly &currentTermPoly();

 public:
  void idealBegin(size_t npolys);
  void appendPolynomialBegin(size_t nterms);
  void appendTermBegin(int component);
  void appendExponent(int variable, int exponent);
  void appendTermDone(const mpz_class &coefficient);
  void appendPolynomialDone();
  void idealDone();

  BasicPolyList &value() { return mValue; }
};

// The matrix over F with one column per record (row = component).  Null
// after an ERROR (a component outside F's rank, a variable outside the
// ring, a negative exponent, F not over a polynomial ring).
const Matrix *toMatrix(const FreeModule *F, const BasicPolyList &list);
