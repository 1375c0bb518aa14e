#include "NCAlgebras/NCGroebner.hpp"

#include <iostream>

#include "platform/buffer.hpp"
#include "platform/emit.hpp"
#include "platform/ring.hpp"

NCGroebner::NCGroebner(const FreeAlgebra &A, const ConstPolyList &input, int hardDegreeLimit,
                       int strategy)
    : mFreeAlgebra(A),
      mInput(input),
      mIsGraded(true),
      mHeap(makePolynomialHeap(getHeapType(strategy), A)),
      mTopComputedDegree(-1),
      mHardDegreeLimit(hardDegreeLimit)
{
  // the queue kinds built on mathic are not available: use the map
  if (mHeap == nullptr) mHeap = makePolynomialHeap(HeapType::Map, A);
  if (Xq_gbTrace > 0)
    {
      buffer o;
      o << "[NCGB] reduction heap:  " << getHeapName(getHeapType(strategy)) << newline;
      emit_line(o.str());
    }
  for (const Poly *g : mInput)
    {
      std::pair<int, bool> d = mFreeAlgebra.heft_degree(*g);
      mInputHeftDegrees.push_back(d.first);
      if (!d.second) mIsGraded = false;
    }
}

void NCGroebner::initReductionOnly()
{
  mWordTable.clearWords();
  for (const Poly *g : mInput)
    {
      // a zero element adds nothing to the ideal and has no leading word
      if (g->isZero()) continue;
      Poly *copy = new Poly;
      mFreeAlgebra.copy(*copy, *g);
      mGroebner.push_back(copy);
      mWordTable.insert(mFreeAlgebra.lead_word(*copy));
    }
}

Poly *NCGroebner::twoSidedReduction(const Poly *f)
{
  const Ring *K = mFreeAlgebra.coefficientRing();
  const FreeMonoid &M = mFreeAlgebra.monoid();
  Poly *r = new Poly;
  mHeap->clear();
  mHeap->addPolynomial(*f);
  FreeMonoidLogger::mCompares = 0;
  long steps = 0;
  long terms = f->numTerms();
  Poly product;
  while (!mHeap->isZero())
    {
      HeapTerm t = mHeap->viewLeadTerm();
      Word w;
      M.wordFromMonom(w, t.first);
      std::pair<int, int> found;
      if (!mWordTable.subword(w, found))
        {
          mFreeAlgebra.add_to_end(*r, t.second, t.first);
          mHeap->removeLeadTerm();
        }
      else
        {
          const Poly &g = *mGroebner[static_cast<size_t>(found.first)];
          Word left, right;
          M.wordPrefixFromMonom(left, t.first, found.second);
          M.wordSuffixFromMonom(right, t.first,
                                found.second + mWordTable[static_cast<size_t>(found.first)].size());
          ring_elem c = K->divide(K->negate(t.second), g.coefficients()[0]);
          product.clear();
          mFreeAlgebra.mult_by_term_left_and_right(product, g, c, left, right);
          terms += product.numTerms();
          mHeap->addPolynomial(product);
        }
      steps++;
    }
  if (Xq_gbTrace > 4)
    {
      std::cout << "reduction: #steps: " << steps << " " << FreeMonoidLogger() << std::endl;
      std::cout << "           #terms: " << terms << std::endl;
    }
  return r;
}

ConstPolyList NCGroebner::twoSidedReduction(const ConstPolyList &polys)
{
  ConstPolyList result;
  for (const Poly *f : polys) result.push_back(twoSidedReduction(f));
  return result;
}
