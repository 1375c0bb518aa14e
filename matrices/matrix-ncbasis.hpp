// Word bases of quotients of free algebras: the normal words (those that
// contain no leading word of a two-sided Groebner basis) in a range of
// degrees, as one-term polynomials with coefficient 1.  Singly graded
// algebras only.
#pragma once

#include <memory>
#include <vector>

#include "NCAlgebras/Polynomial.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/computations/FreeAlgebra.hpp"

// loDegree, hiDegree: at most one entry each (empty: no bound); limit < 0:
// no limit.  False after an ERROR; an interrupt ends the enumeration with
// the words found so far (true).
bool ncBasis(const FreeAlgebra &algebra, const ConstPolyList &basis,
             const std::vector<int> &loDegree, const std::vector<int> &hiDegree, int limit,
             PolyList &result);

// The leading words of the polynomials, in list order (zero ones skipped).
WordTable *constructWordTable(const FreeAlgebra &algebra, const ConstPolyList &polynomials);

// One enumeration: depth first, a word before its extensions, extensions by
// letters in increasing order.  The depth-first walk keeps its own stack.
class NCBasis : public our_new_delete
{
  const FreeAlgebra &mFreeAlgebra;
  const FreeMonoid &mFreeMonoid;
  std::vector<int> mLetters;
  std::vector<int> mLetterDegrees;
  std::unique_ptr<WordTable> mWordTable;
  std::vector<int> mCurrentWord;
  int mLastIndex;
  int mCurrentDegree;
  PolyList mResult;
  int mLimit;
  int mLoDegree;
  int mHiDegree;
  bool mZeroQuotient;  // a basis element with the empty leading word

 public:
  NCBasis(const FreeAlgebra &algebra, const ConstPolyList &basis, int loDegree, int hiDegree,
          int limit);
  ~NCBasis();
  void basis0();
  void insert();
  PolyList &result() { return mResult; }
};
