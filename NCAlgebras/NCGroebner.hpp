// Two-sided Groebner bases in free algebras.  This file holds the part the
// quotient rings use: a basis taken as given (initReductionOnly) and the
// two-sided normal form by it (twoSidedReduction).  The overlap algorithm
// itself (compute) is not here yet.
#pragma once

#include <memory>
#include <vector>

#include "NCAlgebras/NCReduction.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/FreeAlgebra.hpp"

class NCGroebner : public our_new_delete
{
  const FreeAlgebra &mFreeAlgebra;
  WordTable mWordTable;
  ConstPolyList mInput;
  bool mIsGraded;
  std::vector<int> mInputHeftDegrees;
  ConstPolyList mGroebner;  // entry j belongs to word j of mWordTable
  std::unique_ptr<PolynomialHeap> mHeap;
  int mTopComputedDegree;
  int mHardDegreeLimit;

 public:
  NCGroebner(const FreeAlgebra &A, const ConstPolyList &input, int hardDegreeLimit,
             int strategy);

  // Makes the input the basis: copies as they are, their leading words in
  // the word table; no overlaps, nothing made monic.
  void initReductionOnly();

  // The two-sided normal form of f by the basis (a new polynomial).
  Poly *twoSidedReduction(const Poly *f);
  ConstPolyList twoSidedReduction(const ConstPolyList &polys);

  const ConstPolyList &currentValue() const { return mGroebner; }
  const WordTable &wordTable() const { return mWordTable; }
  bool isGraded() const { return mIsGraded; }
  int hardDegreeLimit() const { return mHardDegreeLimit; }
  int topComputedDegree() const { return mTopComputedDegree; }
};
