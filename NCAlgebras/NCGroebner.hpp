// Two-sided Groebner bases in free algebras by the overlap algorithm, and
// the two-sided normal form by a basis taken as given (initReductionOnly),
// which the quotient rings use.
//
// Inhomogeneous input can bring a new leading word that occurs inside the
// leading word of an earlier element (an inclusion, not an overlap).  That
// element is then retired: its word answers no search any more, it leaves
// the basis handed out, and its normal form by the remaining basis is
// re-entered as a further input generator.  So that the basis is the
// reduced one, a computation of such input ends by reducing the tails of
// its elements by the basis.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "NCAlgebras/NCReduction.hpp"
#include "NCAlgebras/OverlapTable.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/computations/FreeAlgebra.hpp"

class NCGroebner : public our_new_delete
{
  const FreeAlgebra &mFreeAlgebra;
  WordTable mWordTable;
  OverlapTable mOverlapTable;
  ConstPolyList mInput;
  std::vector<int> mInputHeftDegrees;
  ConstPolyList mGroebner;  // entry j belongs to word j of mWordTable
  std::unique_ptr<PolynomialHeap> mHeap;
  bool mIsGraded;
  int mTopComputedDegree;
  int mHardDegreeLimit;
  long mReductionCount = 0;
  long mZeroReductionCount = 0;
  mutable ConstPolyList mCurrent;  // the basis without retired elements
  mutable std::vector<int> mOverlapWord;  // scratch of isOverlapNecessary
  std::vector<Overlap> mNewOverlaps;      // scratch of updateOverlaps

 public:
  NCGroebner(const FreeAlgebra &A, const ConstPolyList &input, int hardDegreeLimit,
             int strategy);

  // Processes every pending group of degree at most softDegreeLimit, then
  // (inhomogeneous input) reduces the tails of the basis.  Stops
  // between two records when the host asks for an interrupt; a later call
  // continues.  Throws exc::engine_error over a coefficient ring that is not
  // a field.
  void compute(int softDegreeLimit);
  void computeHomogeneous(int softDegreeLimit);
  void computeInhomogeneous(int softDegreeLimit);

  // The basis found so far (retired elements left out).
  const ConstPolyList &currentValue() const;

  // The two-sided normal form of f by the basis (a new polynomial).
  Poly *twoSidedReduction(const Poly *f);
  ConstPolyList twoSidedReduction(const ConstPolyList &polys);

  // Makes the input the basis: copies as they are, their leading words in
  // the word table; no overlaps, nothing made monic.
  void initReductionOnly();

  void addToGroebnerBasis(Poly *f);
  void displayGroebnerBasis(std::ostream &o) const;
  void printOverlapData(std::ostream &o, Overlap ov) const;

  int overlapWordLength(Overlap o) const;
  int overlapHeft(Overlap o) const;
  bool isOverlapNecessary(Overlap o) const;
  Poly *createOverlapPoly(Overlap o) const;
  static Poly *createOverlapPoly(const FreeAlgebra &A, const ConstPolyList &basis, int i, int p,
                                 int k);
  void createOverlapLeadWord(Poly &result, Overlap o) const;
  ring_elem getCoeffOfMonom(const Poly &f, const Monom &m) const;
  void autoreduceByLastElement();
  void updateOverlaps(const Poly *g);
  void insertNewOverlaps(std::vector<Overlap> &newOverlaps);

  const WordTable &wordTable() const { return mWordTable; }
  const OverlapTable &overlapTable() const { return mOverlapTable; }
  bool isGraded() const { return mIsGraded; }
  int hardDegreeLimit() const { return mHardDegreeLimit; }
  int topComputedDegree() const { return mTopComputedDegree; }
  long reductionCount() const { return mReductionCount; }
  long zeroReductionCount() const { return mZeroReductionCount; }

 private:
  void computeLoop(int softDegreeLimit, int avoidedTraceLevel);
  // Retires every earlier element whose leading word contains the leading
  // word of the last one, and re-enters its normal form as a generator.
  void retireSuperwordsOfLast();
  void enterGenerator(const Poly *g);
};
