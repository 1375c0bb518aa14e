/*
 * Computes a two-sided Groebner basis from a table of records grouped by heft degree, each an
 * input generator or an overlap of two leading words. The main loop builds a record's polynomial,
 * reduces it by the basis and, if something is left, appends it, clears its leading word from
 * older elements, queues its overlaps and retires the elements it makes redundant. Basis and word
 * table share one numbering, so both grow in the same order. An interrupted computation leaves its
 * records in the table for the next call. Normal forms by a given basis use the same reduction
 * without the loop.
 */
#include "NCAlgebras/NCGroebner.hpp"

#include <iostream>

#include "exceptions.hpp"
#include "interrupted.hpp"
#include "NCAlgebras/NormalForm.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

// Only queues the generators; nothing is reduced before compute(). mIsGraded starts as true and is
// cleared by the first inhomogeneous generator entered.
NCGroebner::NCGroebner(const FreeAlgebra &A, const ConstPolyList &input, int hardDegreeLimit,
                       int strategy)
    : mFreeAlgebra(A),
      mHeap(makePolynomialHeap(getHeapType(strategy), A)),
      mIsGraded(true),
      mTopComputedDegree(-1),
      mHardDegreeLimit(hardDegreeLimit)
{
  if (Xq_gbTrace > 0)
    {
      buffer o;
      o << "[NCGB] reduction heap:  " << getHeapName(getHeapType(strategy)) << newline;
      emit_line(o.str());
    }
  for (const Poly *g : input) enterGenerator(g);
  if (Xq_gbTrace > 0)
    {
      buffer o;
      o << "[NCGB] input is " << (mIsGraded ? "homogeneous" : "inhomogeneous") << newline;
      emit_line(o.str());
    }
}

// Queues a record whose position slot is -1. That value tells a generator, whose first slot
// indexes mInput, from an overlap, whose outer slots index mGroebner. Retired elements also come
// through here in the middle of a computation. The pointer is stored, not the polynomial, so g has
// to stay alive.
void NCGroebner::enterGenerator(const Poly *g)
{
  int index = static_cast<int>(mInput.size());
  mInput.push_back(g);
  std::pair<int, bool> d = mFreeAlgebra.heft_degree(*g);
  mInputHeftDegrees.push_back(d.first);
  if (!d.second) mIsGraded = false;
  mOverlapTable.insert(d.first, true, Overlap(index, -1, -1, true));
}

const ConstPolyList &NCGroebner::currentValue() const
{
  // The list is rebuilt in place at each call, so a reference obtained earlier shows the new
  // content.
  mCurrent.clear();
  for (size_t j = 0; j < mGroebner.size(); j++)
    if (!mWordTable.isRetired(j)) mCurrent.push_back(mGroebner[j]);
  return mCurrent;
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
      // Both lists grow in the same step, so the numbering agrees even when zeros are skipped:
      // input 0, x, y gives x index 0 and y index 1 in the basis and in the word table.
      mGroebner.push_back(copy);
      mWordTable.insert(mFreeAlgebra.lead_word(*copy));
    }
}

void NCGroebner::compute(int softDegreeLimit)
{
  // Making an element monic divides by its leading coefficient, and the overlap polynomials rely
  // on monic elements for their leading terms to cancel.
  if (!mFreeAlgebra.coefficientRing()->is_field())
    throw exc::engine_error("noncommutative Groebner bases need a field of coefficients");
  if (mIsGraded)
    computeHomogeneous(softDegreeLimit);
  else
    computeInhomogeneous(softDegreeLimit);
}

// The second argument is just the trace level above which avoided overlaps are reported: 2 here, 1
// for inhomogeneous input.
void NCGroebner::computeHomogeneous(int softDegreeLimit) { computeLoop(softDegreeLimit, 2); }

void NCGroebner::computeInhomogeneous(int softDegreeLimit) { computeLoop(softDegreeLimit, 1); }

void NCGroebner::computeLoop(int softDegreeLimit, int avoidedTraceLevel)
{
  while (!mOverlapTable.isFinished(softDegreeLimit))
    {
      std::pair<int, OverlapTable::Queue *> next = mOverlapTable.nextDegreeOverlaps();
      OverlapTable::Queue *queue = next.second;
      if (Xq_gbTrace > 0)
        {
          buffer o;
          o << "[" << next.first << "](" << static_cast<int>(queue->size()) << ")";
          emit_wrapped(o.str());
        }
      while (!queue->empty())
        {
          // the record stays at the front: a later call starts with it
          if (system_interrupted()) return;
          Overlap o = queue->front();
          // The generator test comes first because such a record has -1 as its third slot, which
          // isOverlapNecessary would use as an index. Overlaps were tested when they were queued,
          // but elements found since then may have made them superfluous.
          bool necessary = std::get<1>(o) == -1 || isOverlapNecessary(o);
          if (necessary)
            {
              Poly *f = createOverlapPoly(o);
              Poly *r = twoSidedReduction(f);
              delete f;
              if (!r->isZero())
                {
                  // The order of these steps matters: auto-reduction needs a monic last element,
                  // updateOverlaps looks up the new element in mGroebner by its word number, and
                  // retireSuperwordsOfLast reads the word that updateOverlaps has just entered.
                  mFreeAlgebra.makeMonicInPlace(*r);
                  mGroebner.push_back(r);
                  autoreduceByLastElement();
                  updateOverlaps(r);
                  retireSuperwordsOfLast();
                }
              else
                {
                  mZeroReductionCount++;
                  if (Xq_gbTrace > 3)
                    std::cout << "Overlap " << o << " reduced to zero." << std::endl;
                }
              queue->pop_front();
              mReductionCount++;
            }
          else
            {
              queue->pop_front();
              if (Xq_gbTrace > avoidedTraceLevel)
                {
                  std::cout << "Reduction avoided using 2nd criterion." << std::endl;
                  std::cout << "table after pop:";
                  mOverlapTable.dump(std::cout, true);
                }
            }
        }
      // A re-entered generator may have opened another group that now comes first. The drained
      // queue then stays in the table, and is removed when its turn comes again and the inner loop
      // finds it empty.
      if (mOverlapTable.nextDegreeOverlaps().second == queue) mOverlapTable.removeLowestDegree();
    }
  // Homogeneous input comes degree by degree: a later leading word can only
  // equal a word of an earlier element, and auto-reduction removes that
  // term.  Otherwise a later leading word may lie inside a tail word.
  if (!mIsGraded && !reduceTails(mFreeAlgebra, mWordTable, mGroebner, *mHeap)) return;
  if (Xq_gbTrace > 0)
    {
      buffer o;
      o << "[NCGB] number of spair reductions: " << static_cast<int>(mReductionCount) << newline;
      emit_line(o.str());
    }
}

void NCGroebner::retireSuperwordsOfLast()
{
  size_t last = mGroebner.size() - 1;
  std::vector<std::pair<int, int>> supers;
  mWordTable.superwords(mWordTable[last], supers);
  std::vector<size_t> retired;
  for (const std::pair<int, int> &s : supers)
    {
      size_t j = static_cast<size_t>(s.first);
      if (j == last || mWordTable.isRetired(j)) continue;
      // All superwords are retired before any of them is reduced. Otherwise an element could
      // reduce itself to zero, or be reduced by another one that is about to leave the basis.
      mWordTable.retire(j);
      retired.push_back(j);
    }
  for (size_t j : retired)
    {
      // For example, if y - 1 arrives after xyx - z, the older element is retired and its normal
      // form xx - z goes back as a generator.
      Poly *r = twoSidedReduction(mGroebner[j]);
      if (r->isZero())
        delete r;
      else
        enterGenerator(r);
    }
}

// Leaves the word table alone, so keeping the two numberings in step is up to the caller. f itself
// is changed.
void NCGroebner::addToGroebnerBasis(Poly *f)
{
  mFreeAlgebra.makeMonicInPlace(*f);
  mGroebner.push_back(f);
}

// Retired elements are printed too, unlike in currentValue().
void NCGroebner::displayGroebnerBasis(std::ostream &o) const
{
  o << "Current GB:" << std::endl;
  for (const Poly *f : mGroebner)
    {
      buffer b;
      mFreeAlgebra.elem_text_out(b, *f, true, true, true);
      o << b.str() << std::endl;
    }
}

// Meant for overlaps only: both outer slots are used as basis indices, which a generator record
// does not have.
void NCGroebner::printOverlapData(std::ostream &o, Overlap ov) const
{
  buffer b1, b2;
  mFreeAlgebra.elem_text_out(b1, *mGroebner[static_cast<size_t>(std::get<0>(ov))], true, true,
                             true);
  mFreeAlgebra.elem_text_out(b2, *mGroebner[static_cast<size_t>(std::get<2>(ov))], true, true,
                             true);
  o << "Left Poly   : " << b1.str() << std::endl;
  o << "Overlap Pos : " << std::get<1>(ov) << std::endl;
  o << "Right Poly  : " << b2.str() << std::endl;
}

// With leading words xyx and xzz overlapping at position 2, the overlap word is xyxzz, of length 2
// + 3 = 5.
int NCGroebner::overlapWordLength(Overlap o) const
{
  return std::get<1>(o) + mWordTable[static_cast<size_t>(std::get<2>(o))].size();
}

// Adds the weight of the whole first word and of that part of the second which sticks out. For xyx
// and xzz at position 2, the shared part has 3 - 2 = 1 letter, so the sum runs over xyx and zz.
int NCGroebner::overlapHeft(Overlap o) const
{
  const FreeMonoid &M = mFreeAlgebra.monoid();
  const Word &wi = mWordTable[static_cast<size_t>(std::get<0>(o))];
  const Word &wk = mWordTable[static_cast<size_t>(std::get<2>(o))];
  return M.wordWeight(wi, M.heftDegrees(), 0) +
         M.wordWeight(wk, M.heftDegrees(), wi.size() - std::get<1>(o));
}

bool NCGroebner::isOverlapNecessary(Overlap o) const
{
  size_t i = static_cast<size_t>(std::get<0>(o));
  size_t k = static_cast<size_t>(std::get<2>(o));
  // an overlap of a retired element is covered by its re-entered form
  if (mWordTable.isRetired(i) || mWordTable.isRetired(k)) return false;
  // the overlap word: the first p letters of lead word i, then lead word k
  Word wi = mFreeAlgebra.lead_word(*mGroebner[i]);
  Word wk = mFreeAlgebra.lead_word(*mGroebner[k]);
  // The buffer is reused between calls and w only points into it, so w holds good until the next
  // call, and two calls must not run at once.
  mOverlapWord.assign(wi.begin(), wi.begin() + std::get<1>(o));
  mOverlapWord.insert(mOverlapWord.end(), wk.begin(), wk.end());
  Word w(mOverlapWord.data(), mOverlapWord.data() + mOverlapWord.size());
  return !mWordTable.isNontrivialSuperword(w, std::get<0>(o), std::get<2>(o));
}

// Multiplies the leading term of the second element by the first p letters of the first one's
// leading word; the coefficient stays that of the second element.
void NCGroebner::createOverlapLeadWord(Poly &result, Overlap o) const
{
  const Poly &gk = *mGroebner[static_cast<size_t>(std::get<2>(o))];
  Word u = mFreeAlgebra.lead_word_prefix(*mGroebner[static_cast<size_t>(std::get<0>(o))],
                                         std::get<1>(o));
  Poly lead;
  mFreeAlgebra.lead_term_as_poly(lead, gk);
  result.clear();
  mFreeAlgebra.mult_by_term_left(result, lead, mFreeAlgebra.coefficientRing()->from_long(1), u);
}

Poly *NCGroebner::createOverlapPoly(Overlap o) const
{
  if (std::get<1>(o) == -1)
    {
      // A generator is copied because computeLoop deletes the polynomial it gets from here after
      // reducing it.
      Poly *f = new Poly;
      mFreeAlgebra.copy(*f, *mInput[static_cast<size_t>(std::get<0>(o))]);
      return f;
    }
  return createOverlapPoly(mFreeAlgebra, mGroebner, std::get<0>(o), std::get<1>(o),
                           std::get<2>(o));
}

// Forms gi*v - u*gk, where both products have the overlap word as leading word. For xyx and xzz at
// position 2, u is xy and v is zz, and xyx*zz = xy*xzz. The leading terms cancel only if both
// elements have the same leading coefficient, which monic elements do.
Poly *NCGroebner::createOverlapPoly(const FreeAlgebra &A, const ConstPolyList &basis, int i, int p,
                                    int k)
{
  const Poly &gi = *basis[static_cast<size_t>(i)];
  const Poly &gk = *basis[static_cast<size_t>(k)];
  Word u = A.lead_word_prefix(gi, p);
  Word v = A.lead_word_suffix(gk, A.lead_word(gi).size() - p);
  ring_elem one = A.coefficientRing()->from_long(1);
  Poly a, b;
  A.mult_by_term_right(a, gi, one, v);
  A.mult_by_term_left(b, gk, one, u);
  Poly *result = new Poly;
  A.subtract(*result, a, b);
  return result;
}

ring_elem NCGroebner::getCoeffOfMonom(const Poly &f, const Monom &m) const
{
  const FreeMonoid &M = mFreeAlgebra.monoid();
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    if (M.isEqual(i.monom(), m)) return i.coeff();
  return mFreeAlgebra.coefficientRing()->zero();
}

// Removes the last element's leading word from the older elements, using that its coefficient
// there is 1. With last = z - 1 and g = xy + 3z, c is 3 and g becomes xy + 3.
void NCGroebner::autoreduceByLastElement()
{
  if (mGroebner.size() < 2) return;
  const Poly &last = *mGroebner.back();
  Monom m = last.cbegin().monom();
  const Ring *K = mFreeAlgebra.coefficientRing();
  for (size_t j = 0; j + 1 < mGroebner.size(); j++)
    {
      if (mWordTable.isRetired(j)) continue;
      Poly *g = const_cast<Poly *>(mGroebner[j]);  // the basis owns its elements
      ring_elem c = getCoeffOfMonom(*g, m);
      if (K->is_zero(c)) continue;
      Poly h;
      mFreeAlgebra.subtractScalarMultipleOf(h, *g, last, c);
      // Swapping contents keeps the pointer in mGroebner valid while the polynomial behind it
      // changes.
      g->swap(h);
    }
}

// The overlaps come in two batches, and the scratch list is emptied between them so that no record
// of the first is queued twice.
void NCGroebner::updateOverlaps(const Poly *g)
{
  std::vector<Overlap> &newOverlaps = mNewOverlaps;
  newOverlaps.clear();
  mWordTable.insert(mFreeAlgebra.lead_word(*g), newOverlaps);
  insertNewOverlaps(newOverlaps);
  newOverlaps.clear();
  mWordTable.leftOverlaps(newOverlaps);
  insertNewOverlaps(newOverlaps);
}

void NCGroebner::insertNewOverlaps(std::vector<Overlap> &newOverlaps)
{
  for (const Overlap &o : newOverlaps)
    {
      if (isOverlapNecessary(o))
        mOverlapTable.insert(overlapHeft(o), false, o);
      else if (Xq_gbTrace > 2)
        std::cout << "Reduction avoided using 2nd criterion." << std::endl;
    }
}

// The result is a new polynomial that the caller owns; f is not changed. Calls share mHeap, so
// they must not overlap. The compare counter is reset to make the trace below cover this reduction
// alone.
Poly *NCGroebner::twoSidedReduction(const Poly *f)
{
  FreeMonoidLogger::mCompares = 0;
  NormalFormCounts counts;
  Poly *r = twoSidedNormalForm(mFreeAlgebra, mWordTable, mGroebner, *mHeap, *f, counts);
  if (Xq_gbTrace > 4)
    {
      std::cout << "reduction: #steps: " << counts.steps << " " << FreeMonoidLogger() << std::endl;
      std::cout << "           #terms: " << counts.terms << std::endl;
      std::cout << "           " << AllocLogger() << std::endl;
    }
  return r;
}

// Results that are zero stay in the list, so entry i of the result belongs to entry i of polys.
ConstPolyList NCGroebner::twoSidedReduction(const ConstPolyList &polys)
{
  ConstPolyList result;
  for (const Poly *f : polys) result.push_back(twoSidedReduction(f));
  return result;
}
