#include "matrices/matrix-ncbasis.hpp"

#include "interrupted.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

WordTable *constructWordTable(const FreeAlgebra &algebra, const ConstPolyList &polynomials)
{
  WordTable *T = new WordTable;
  for (const Poly *f : polynomials)
    {
      if (f == nullptr || f->isZero()) continue;
      Word w;
      algebra.monoid().wordFromMonom(w, f->cbegin().monom());
      T->insert(w);
    }
  return T;
}

NCBasis::NCBasis(const FreeAlgebra &algebra, const ConstPolyList &basis, int loDegree,
                 int hiDegree, int limit)
    : mFreeAlgebra(algebra),
      mFreeMonoid(algebra.monoid()),
      mLetterDegrees(algebra.monoid().flatDegrees()),
      mWordTable(constructWordTable(algebra, basis)),
      mLastIndex(-1),
      mCurrentDegree(0),
      mLimit(limit),
      mLoDegree(loDegree),
      mHiDegree(hiDegree),
      mZeroQuotient(false)
{
  for (int i = 0; i < algebra.numVars(); i++) mLetters.push_back(i);
  for (size_t i = 0; i < mWordTable->size(); i++)
    if ((*mWordTable)[i].size() == 0) mZeroQuotient = true;
}

NCBasis::~NCBasis() {}

void NCBasis::insert()
{
  Poly *f = new Poly;
  mFreeAlgebra.from_word(
      *f, Word(mCurrentWord.data(), mCurrentWord.data() + (mLastIndex + 1)));
  mResult.push_back(f);
  if (mLimit > 0) mLimit--;
}

// The walk of the word tree.  A frame is the position of a letter in the
// current word together with the index of the letter placed there; the
// current word is the letters of all frames.  Visiting a word is the check
// and report of the recursive description; extending it pushes a frame.
void NCBasis::basis0()
{
  if (mZeroQuotient) return;  // the quotient is zero: no words at all
  int n = static_cast<int>(mLetters.size());
  // visit w; true when its extensions are to be walked
  auto visit = [&]() -> bool {
    if (mHiDegree != -1 && mCurrentDegree > mHiDegree) return false;
    int index;
    Word w(mCurrentWord.data(), mCurrentWord.data() + (mLastIndex + 1));
    if (mWordTable->isSuffix(w, index)) return false;
    if (mCurrentDegree >= mLoDegree) insert();
    if (mLimit == 0) return false;
    if (mHiDegree != -1 && mCurrentDegree == mHiDegree) return false;
    return n > 0;
  };
  std::vector<int> letterOf;  // the letter index of each frame
  if (system_interrupted()) return;
  if (!visit()) return;
  // push the first extension
  auto push = [&]() {
    mLastIndex++;
    if (static_cast<int>(mCurrentWord.size()) <= mLastIndex) mCurrentWord.push_back(0);
    letterOf.push_back(0);
    mCurrentWord[static_cast<size_t>(mLastIndex)] = mLetters[0];
    mCurrentDegree += mLetterDegrees[0];
  };
  push();
  while (!letterOf.empty())
    {
      if (system_interrupted()) return;
      bool descend = visit();
      if (mLimit == 0) return;
      if (descend)
        {
          push();
          continue;
        }
      // next sibling, or back up
      while (!letterOf.empty())
        {
          int i = letterOf.back();
          mCurrentDegree -= mLetterDegrees[static_cast<size_t>(i)];
          if (i + 1 < n)
            {
              letterOf.back() = i + 1;
              mCurrentWord[static_cast<size_t>(mLastIndex)] = mLetters[static_cast<size_t>(i + 1)];
              mCurrentDegree += mLetterDegrees[static_cast<size_t>(i + 1)];
              break;
            }
          letterOf.pop_back();
          mLastIndex--;
        }
    }
}

bool ncBasis(const FreeAlgebra &algebra, const ConstPolyList &basis,
             const std::vector<int> &loDegree, const std::vector<int> &hiDegree, int limit,
             PolyList &result)
{
  const PolynomialRing *D = algebra.monoid().degreeRing();
  if (D == nullptr || D->getMonoid()->n_vars() != 1 || loDegree.size() > 1 ||
      hiDegree.size() > 1)
    {
      ERROR("expected singly graded algebra");
      return false;
    }
  NCBasis B(algebra, basis, loDegree.empty() ? 0 : loDegree[0],
            hiDegree.empty() ? -1 : hiDegree[0], limit);
  if (limit != 0) B.basis0();
  result.swap(B.result());
  return true;
}
