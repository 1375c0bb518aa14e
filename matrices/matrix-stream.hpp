// MatrixStream: a consumer of the polynomial stream protocol (see
// BasicPolyList.hpp) that builds an immutable matrix over a polynomial
// ring: each polynomial becomes a column, each term goes to the row given
// by its component.
//
// Terms are combined by ring addition, so a producer may send them in any
// order, repeat a monomial or send a zero coefficient.  A component outside
// the target's rank, a variable outside the ring or a negative exponent
// throws exc::engine_error.  A variable given twice in one term adds its
// exponents.
//
// Made on the stack for one stream; the result is read after idealDone.
#pragma once

#include <gmpxx.h>

#include <cstddef>

#include "matrices/matrix-con.hpp"

class PolyRing;
class FreeModule;
class Matrix;
struct Nterm;

class MatrixStream
{
  const PolyRing *mPolyRing;
  const FreeModule *mFreeModule;
  MatrixConstructor mMatrixConstructor;
  const Matrix *mValue;
  int *mCurrentExponents;  // one per ring variable, 0 between terms
  int mCurrentComponent;
  Nterm **mCurrentColumn;  // per row: the first term collected
  Nterm **mLastTerms;      // per row: the last term collected
  int mNumVars;
  int mRank;

 public:
  // F must be over a polynomial ring (PolyRing), else exc::engine_error.
  explicit MatrixStream(const FreeModule *F);
  ~MatrixStream();
  MatrixStream(const MatrixStream &) = delete;
  MatrixStream &operator=(const MatrixStream &) = delete;

  void idealBegin(size_t) {}
  void appendPolynomialBegin(size_t) {}
  void appendTermBegin(int component);
  void appendExponent(int variable, int exponent);
  void appendTermDone(mpz_class coefficient);
  void appendPolynomialDone();
  void idealDone();

  // Null until idealDone.
  const Matrix *value() const { return mValue; }
};
