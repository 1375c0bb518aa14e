/*
 * Computes a noncommutative Groebner basis by row reducing one matrix per degree. compute takes a
 * group of overlap records, buildStep turns them into rows and adds reducer rows for the divisible
 * words they contain, and labelAndSortF4Matrix numbers the columns from the largest word down.
 * After reduceStep the nonzero overlap rows become basis elements, whose leading words create
 * further overlaps. The finished matrix is kept as a source of reducers for the next one. mStage,
 * mNext and mNextRow record the progress, so an interrupted degree can be resumed.
 */
#include "NCAlgebras/NCF4.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>

#include <gc.h>

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/parallel_sort.h>

#include "exceptions.hpp"
#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "NCAlgebras/NormalForm.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/arena-workers.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

namespace {

// The dummy arithmetic has no field behind it: no basis could be right.
constexpr size_t kDummyArithmetic = 9;

// A one-letter word over a letter that already lies in memory; findDivisor uses it as the
// multiplier of a row of the previous matrix.
Word letterWord(const int *letter) { return Word(letter, letter + 1); }

// Several reducer rows may share a leading column; the last one is its
// pivot, whichever thread gets there first.
void atomicMax(int &target, int value)
{
  // A failed exchange reloads seen, so the loop ends once the stored value is at least value. Rows
  // 3 and 7 leave 7 in either order. Relaxed order is enough, as no other data is published
  // through this number.
  int seen = __atomic_load_n(&target, __ATOMIC_RELAXED);
  while (seen < value &&
         !__atomic_compare_exchange_n(&target, &seen, value, true, __ATOMIC_RELAXED,
                                      __ATOMIC_RELAXED))
    {
    }
}

}  // namespace

NCF4::NCF4(const FreeAlgebra &A, const ConstPolyList &input, int, int strategy, int numThreads)
    : mFreeAlgebra(A),
      mIsGraded(true),
      mMonomialSpace(new MemoryBlock),
      mPreviousMonomialSpace(new MemoryBlock),
      mFirstOverlap(0),
      mStrategy(strategy)
{
  // Rows are scaled to leading coefficient 1, which needs inverses of nonzero coefficients.
  const Ring *K = A.coefficientRing();
  if (K == nullptr || !K->is_field())
    throw exc::engine_error("noncommutative F4 needs a field of coefficients");
  mVectorArithmetic.reset(new VectorArithmetic(K));
  if (mVectorArithmetic->kind() == kDummyArithmetic)
    throw exc::engine_error("noncommutative F4 does not handle this coefficient ring");
  // short chains: every word of every row is looked up
  mColumnMonomials.max_load_factor(1);
  mPreviousColumnMonomials.max_load_factor(1);
  // Zero or a negative count asks for the default concurrency. Just a resulting count of exactly 1
  // selects the sequential paths.
  if (numThreads <= 0) numThreads = tbb::info::default_concurrency();
  mNumThreads = numThreads;
  mIsParallel = numThreads != 1;
  mScheduler.reset(new tbb::task_arena(numThreads));
  mObserver.reset(new ArenaGCObserver(*mScheduler));
  if (Xq_gbTrace > 0) emit_wrapped("[NCGB F4]");
  // Entering the generators may clear mIsGraded, so the message about homogeneity has to follow
  // this loop.
  for (const Poly *g : input) enterGenerator(g);
  if (Xq_gbTrace > 0) emit_wrapped(mIsGraded ? " homogeneous " : " inhomogeneous ");
}

NCF4::~NCF4()
{
  // The observer goes first, while the arena it was created on still exists. The rows are cleared
  // next, because freeing their coefficients needs mVectorArithmetic.
  mObserver.reset();
  clearRows(mRows);
  clearRows(mOverlaps);
  clearRows(mPreviousRows);
  releaseBlocks(mMonomialSpaces);
  releaseBlocks(mPreviousMonomialSpaces);
}

// Words and column indices of rows lie in these blocks, so no row that refers to them may be used
// afterwards.
void NCF4::releaseBlocks(std::vector<MemoryBlock *> &blocks)
{
  for (MemoryBlock *&b : blocks)
    {
      delete b;
      b = nullptr;
    }
  blocks.clear();
}

void NCF4::enterGenerator(const Poly *g)
{
  // A generator is stored as a record whose second entry is -1, with its index in mInput first.
  // Retired basis elements come through here as well, so mInput can grow during the computation.
  int index = static_cast<int>(mInput.size());
  mInput.push_back(g);
  std::pair<int, bool> d = mFreeAlgebra.heft_degree(*g);
  // One inhomogeneous element clears the flag, after which compute finishes by reducing the tails
  // of the basis.
  if (!d.second) mIsGraded = false;
  mOverlapTable.insert(d.first, true, Overlap(index, -1, -1, true));
}

const ConstPolyList &NCF4::currentValue() const
{
  // The list is rebuilt on each call, so a reference returned earlier shows the new contents.
  // Retired elements stay in mGroebner but are left out here.
  mCurrent.clear();
  for (size_t j = 0; j < mGroebner.size(); j++)
    if (!mWordTable.isRetired(j)) mCurrent.push_back(mGroebner[j]);
  return mCurrent;
}

void NCF4::startWorkers()
{
  // compute calls this each time; the flag makes sure the workers are started once, and a
  // sequential run does not start them.
  if (mWorkersStarted || !mIsParallel) return;
  mWorkersStarted = true;
  engine_start_arena_workers(*mScheduler);
}

void NCF4::compute(int limit)
{
  // Each round either takes a new group or goes on with the one an earlier call left pending. The
  // group is held in a member, so it survives the return after an interrupt.
  startWorkers();
  for (;;)
    {
      if (!mHasPending)
        {
          if (mOverlapTable.isFinished(limit))
            {
              reduceBasisTails();
              return;
            }
          // between two groups: the pending records stay in the table
          if (system_interrupted()) return;
          std::pair<int, OverlapTable::Queue *> next = mOverlapTable.nextDegreeOverlaps();
          // Take the whole group: what the degree adds to this group (or to a
          // lower one) is processed by a later round, not lost.
          mPendingGroup.clear();
          mPendingGroup.swap(*next.second);
          mPendingDegree = next.first;
          mHasPending = true;
          mStage = Stage::Start;
          if (Xq_gbTrace > 0)
            {
              buffer o;
              o << "{" << next.first << "}(" << static_cast<int>(mPendingGroup.size()) << ")";
              emit_wrapped(o.str());
            }
        }
      else if (mPendingDegree > limit)
        return;  // an interrupted degree above this limit waits for a later call
      bool done = false;
      // Running inside the arena bounds the parallel loops of the degree by its thread count
      // rather than by the global default.
      mScheduler->execute([&] { done = runDegree(mPendingGroup, true); });
      if (!done) return;  // interrupted: the degree goes on from here next time
      mHasPending = false;
      mPendingGroup.clear();
      // The lowest group need not be the one just processed: a retired element may have been
      // entered again at a lower degree. Only an empty group is removed, so records added
      // meanwhile are kept.
      std::pair<int, OverlapTable::Queue *> now = mOverlapTable.nextDegreeOverlaps();
      if (now.second != nullptr && now.second->empty()) mOverlapTable.removeLowestDegree();
    }
}

bool NCF4::reduceBasisTails()
{
  // Homogeneous input comes degree by degree and each degree's rows are
  // reduced against all the basis known: nothing to do.
  if (mIsGraded) return true;
  // The heap is created at the first inhomogeneous finish and reused by later calls.
  if (!mTailHeap) mTailHeap = makePolynomialHeap(getHeapType(mStrategy), mFreeAlgebra);
  return reduceTails(mFreeAlgebra, mWordTable, mGroebner, *mTailHeap);
}

void NCF4::process(const std::deque<Overlap> &overlaps)
{
  // Works on a copy because the build clears flags in the records. Without polling the degree runs
  // to its end, so no stage is left pending.
  std::deque<Overlap> group(overlaps);
  mStage = Stage::Start;
  runDegree(group, false);
}

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d)
{
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) /
         1e9;
}
}  // namespace

bool NCF4::runDegree(std::deque<Overlap> &overlaps, bool poll)
{
  // The comparison relies on the order of the stages: a call resumed in the middle of the
  // reduction skips the build and the labelling, which must not be done twice on the same rows.
  if (mStage <= Stage::LateReducers)
    {
      auto t0 = Clock::now();
      bool built = buildStep(overlaps, poll, mUseParallelBuild && mIsParallel);
      // buildStep resets the timer when a matrix is started, before this addition, so the value
      // sums the parts of an interrupted build.
      mBuildTime += seconds(Clock::now() - t0);
      if (!built) return false;
      if (Xq_gbTrace > 1)
        {
          std::cout << "Time spent on build step: " << mBuildTime << std::endl;
          std::cout << "NC F4 GB: matrix size: ";
          displayF4MatrixSize(std::cout);
        }
      labelAndSortF4Matrix();
      long rows = static_cast<long>(mRows.size()), columns = static_cast<long>(mColumns.size());
      mCounts.matrices++;
      mCounts.rows += rows;
      mCounts.columns += columns;
      // Size is judged by area: 100 rows by 50 columns replaces 60 by 80, since 5000 exceeds 4800.
      if (rows * columns > mCounts.largestRows * mCounts.largestColumns)
        {
          mCounts.largestRows = rows;
          mCounts.largestColumns = columns;
        }
      if (Xq_gbTrace > 99)
        displayFullF4Matrix(std::cout);
      else if (Xq_gbTrace > 49)
        displayF4Matrix(std::cout);
      startReduction(mIsParallel);
    }
  auto t2 = Clock::now();
  bool reduced = reduceStep(poll);
  mReduceTime += seconds(Clock::now() - t2);
  if (!reduced) return false;
  if (Xq_gbTrace > 1)
    {
      std::cout << "Time spent on reduction step: " << mReduceTime << std::endl;
      if (Xq_gbTrace > 99)
        displayFullF4Matrix(std::cout);
      else if (Xq_gbTrace > 49)
        displayF4Matrix(std::cout);
    }
  // The rows have to be read before processPreviousF4Matrix swaps them away.
  ConstPolyList fresh = newGBelements();
  size_t firstNew = mGroebner.size();
  for (const Poly *f : fresh)
    {
      // The polynomial and its leading word are added together, so index k means the same element
      // in mGroebner and in mWordTable.
      mGroebner.push_back(f);
      enterLeadWord(f);
    }
  // Retiring waits until all new leading words are in the table, so that new elements are also
  // tested against one another.
  for (size_t k = firstNew; k < mGroebner.size(); k++)
    if (!mWordTable.isRetired(k)) retireSuperwordsOf(k);
  // Comes last: it moves rows, columns and memory of this matrix to the previous-matrix members,
  // leaving the current ones for the next build.
  processPreviousF4Matrix();
  mStage = Stage::Start;
  return true;
}

void NCF4::retireSuperwordsOf(size_t k)
{
  // A basis element whose leading word contains word k is no longer minimal. It is retired and
  // entered again as a generator: an element led by xyx goes back when yx arrives. Its slot stays
  // in place, so indices held in records remain valid.
  std::vector<std::pair<int, int>> supers;
  mWordTable.superwords(mWordTable[k], supers);
  for (const std::pair<int, int> &s : supers)
    {
      size_t j = static_cast<size_t>(s.first);
      if (j == k || mWordTable.isRetired(j)) continue;
      // Equal words of the same degree cannot both be new: the rows were
      // reduced against one another.
      mWordTable.retire(j);
      enterGenerator(mGroebner[j]);
    }
}

void NCF4::buildF4Matrix(const std::deque<Overlap> &overlaps)
{
  // Builds sequentially without polling and stops there: the rows still hold entry numbers until
  // labelAndSortF4Matrix is called.
  std::deque<Overlap> group(overlaps);
  mStage = Stage::Start;
  buildStep(group, false, false);
}

void NCF4::parallelBuildF4Matrix(const std::deque<Overlap> &overlaps)
{
  std::deque<Overlap> group(overlaps);
  mStage = Stage::Start;
  buildStep(group, false, true);
}

bool NCF4::buildStep(std::deque<Overlap> &overlaps, bool poll, bool parallel)
{
  if (mStage == Stage::Start)
    {
      // Only a fresh start clears the matrix; a resumed build keeps the rows made so far.
      matrixReset();
      // The previous column count serves as an estimate of the new one, to save rehashing while
      // the map grows.
      size_t m = mPreviousColumnMonomials.size();
      if (m > 0) mColumnMonomials.rehash(m);
      mBuildTime = 0;
      mReduceTime = 0;
      mNext = 0;
      mStage = Stage::Records;
    }
  if (mStage == Stage::Records)
    {
      for (; mNext < overlaps.size(); mNext++)
        {
          // The interrupt is polled before the record is touched and mNext moves on after it is
          // done, so a resumed build neither skips nor repeats a record.
          if (poll && system_interrupted()) return false;
          Overlap &o = overlaps[mNext];
          // Generators, marked by -1, are exempt from the criterion. For a real overlap the
          // cleared flag is kept in the group, so a later look at the record skips it too.
          if (std::get<3>(o) && std::get<1>(o) != -1 && !passesLazyCriterion(o))
            {
              std::get<3>(o) = false;
              if (Xq_gbTrace > 2)
                std::cout << "Reduction avoided using lazy 2nd criterion." << std::endl;
            }
          if (std::get<3>(o)) preRowsFromOverlap(o);
        }
      mNext = 0;
      mStage = Stage::Reducers;
    }
  if (mStage == Stage::Reducers)
    {
      if (parallel)
        {
          if (poll && system_interrupted()) return false;
          buildReducersInParallel();
          // Reducers found by the parallel loop go to its feeder and not to this list, so the
          // whole list is done and the loop below has nothing left.
          mNext = mReducersTodo.size();
        }
      // The list grows while it is walked, since a reducer's words may need reducers of their own;
      // hence an index and a size read afresh each time.
      for (; mNext < mReducersTodo.size(); mNext++)
        {
          if (poll && system_interrupted()) return false;
          processPreRow(mReducersTodo[mNext], mRows);
        }
      // Reducers queued while the overlap rows are processed land from this position on and are
      // handled in the last stage.
      mLateReducers = mReducersTodo.size();
      mNext = 0;
      mStage = Stage::OverlapRows;
    }
  if (mStage == Stage::OverlapRows)
    {
      // Overlap rows are collected apart from mRows, because late reducers must still be placed
      // before them.
      for (; mNext < mOverlapsTodo.size(); mNext++)
        {
          if (poll && system_interrupted()) return false;
          processPreRow(mOverlapsTodo[mNext], mOverlaps);
        }
      mNext = mLateReducers;
      mStage = Stage::LateReducers;
    }
  for (; mNext < mReducersTodo.size(); mNext++)
    {
      if (poll && system_interrupted()) return false;
      processPreRow(mReducersTodo[mNext], mRows);
    }
  // Rows below mFirstOverlap are reducers, the others are to be reduced: with 5 reducers and 2
  // overlap rows it is 5, and rows 5 and 6 are the overlaps.
  mFirstOverlap = static_cast<int>(mRows.size());
  for (size_t k = 0; k < mOverlaps.size(); k++)
    {
      mRows.push_back(mOverlaps[k]);
      // After a sequential build this keeps entry i of mReducersTodo as the description of row i,
      // which displayFullF4Matrix relies on.
      mReducersTodo.push_back(mOverlapsTodo[k]);
    }
  mOverlaps.clear();
  mNext = 0;
  mStage = Stage::Built;
  return true;
}

void NCF4::buildReducersInParallel()
{
  // Each thread collects rows and allocates words in storage of its own, so neither needs a lock
  // while the rows are made.
  struct ThreadData
  {
    RowList rows;
    MemoryBlock *monomialSpace = nullptr;
  };
  size_t L = mReducersTodo.size();
  tbb::enumerable_thread_specific<ThreadData> threadData;
  // The feeder lets a row being processed add further reducers to the running loop, which ends
  // when no work is left.
  tbb::parallel_for_each(mReducersTodo.begin(), mReducersTodo.begin() + static_cast<long>(L),
                         [&](const PreRow &r, Feeder &feeder) {
                           ThreadData &data = threadData.local();
                           if (data.monomialSpace == nullptr)
                             {
                               data.monomialSpace = new MemoryBlock;
                               tbb::queuing_mutex::scoped_lock guard(mMonomialSpacesLock);
                               // The block is handed to mMonomialSpaces, since it must outlive
                               // this function: the merged rows still refer to it. The lock covers
                               // this shared list alone.
                               mMonomialSpaces.push_back(data.monomialSpace);
                             }
                           processPreRow(r, data.rows, *data.monomialSpace, &feeder);
                         });
  // The order of the merged rows depends on how the threads were scheduled, so no code may expect
  // a reducer at a fixed row.
  for (ThreadData &data : threadData)
    for (const Row &r : data.rows) mRows.push_back(r);
}

// Basis indices grow in order of entry: a record (3, s, 7) was formed when word 7 came in, so only
// words from index 8 on matter.
bool NCF4::passesLazyCriterion(const Overlap &o) const
{
  // A leading word entered after the record was formed (by the larger of
  // its two words) that occurs in its overlap word, and is shorter, makes
  // the record unnecessary.
  int formedBy = std::max(std::get<0>(o), std::get<2>(o));
  return !mWordTable.containsNewer(mWordTable.overlapWord(o, mScratch), formedBy);
}

void NCF4::matrixReset()
{
  mReducersTodo.clear();
  mOverlapsTodo.clear();
  mColumns.clear();
  mColumnMonomials.clear();
  // Entry numbers restart with the emptied map, as they index arrays sized for one matrix.
  mNextColumnNumber.store(0);
  // Coefficient arrays are freed one by one here; words and column indices go when the blocks are
  // released below.
  clearRows(mRows);
  clearRows(mOverlaps);  // rows of a build that was given up
  mFirstOverlap = 0;
  mMonomialSpace->releaseAll();
  releaseBlocks(mMonomialSpaces);
}

void NCF4::preRowsFromOverlap(const Overlap &o)
{
  // In a record (i, s, j) word j starts at position s of word i. A negative s marks a generator,
  // with i its index in mInput.
  int i = std::get<0>(o), s = std::get<1>(o), j = std::get<2>(o);
  if (s < 0)
    {
      // Generators are coded as -(i + 1), so generator 0 becomes -1 and cannot be confused with
      // basis element 0.
      mOverlapsTodo.push_back(PreRow{Word(), -(i + 1), Word(), OverlapPreRow});
      return;
    }
  // an overlap of a retired element is covered by its re-entered form
  if (mWordTable.isRetired(static_cast<size_t>(i)) || mWordTable.isRetired(static_cast<size_t>(j)))
    return;
  const Word &a = mWordTable[static_cast<size_t>(i)];
  const Word &b = mWordTable[static_cast<size_t>(j)];
  // Splits the overlap word as a times suffix and as prefix times b. For a = xyx, b = xyy and s =
  // 2, prefix is xy and suffix is yy, and both products give xyxyy.
  Word prefix(a.begin(), a.begin() + s);
  Word suffix(b.begin() + (a.size() - s), b.end());
  Word ow = mFreeAlgebra.monoid().wordProductAsWord(a, suffix, *mMonomialSpace);
  // Entering the word in advance stops processWordInPreRow from looking for another reducer: the
  // record brings its own.
  enterColumnWord(ow);
  // Both products have the same leading word. The one from the older element becomes the reducer
  // and the one from the newer element the row to be reduced, so the leading terms cancel. For a
  // self-overlap the first product is the reducer.
  if (i > j)
    {
      mReducersTodo.push_back(PreRow{prefix, j, Word(), ReducerPreRow});
      mOverlapsTodo.push_back(PreRow{Word(), i, suffix, OverlapPreRow});
    }
  else
    {
      mReducersTodo.push_back(PreRow{Word(), i, suffix, ReducerPreRow});
      mOverlapsTodo.push_back(PreRow{prefix, j, Word(), OverlapPreRow});
    }
}

void NCF4::processPreRow(PreRow r, RowList &rows, MemoryBlock &block, Feeder *feeder)
{
  // r is taken by value: its words may add to mReducersTodo, and growth of that list could move
  // the entry it came from. Each call appends exactly one row.
  if (Xq_gbTrace > 99)
    std::cout << "Processing PreRow: (" << r.left << "," << r.preRowIndex << "," << r.right << ")"
              << std::endl;
  const FreeMonoid &M = mFreeAlgebra.monoid();
  const VectorArithmetic &V = *mVectorArithmetic;
  if (r.preRowType == PreviousReducerPreRow)
    {
      // A row of the previous matrix times a letter: its words are columns
      // of that matrix, its coefficients are copied as they are.
      const Row &prev = mPreviousRows[static_cast<size_t>(r.preRowIndex)];
      size_t n = static_cast<size_t>(prev.columnIndices.size());
      Range<Word> words(block.allocateArray<Word>(n));
      Range<int> columns(block.allocateArray<int>(n));
      ElementArray coeffs = V.allocateElementArray();
      for (size_t k = 0; k < n; k++)
        {
          const Word &w = mPreviousColumns[static_cast<size_t>(prev.columnIndices[k])].word;
          Word product = M.wordProductAsWord(r.left, w, r.right, block);
          // Until labelling, the column entries hold the numbers given by enterColumnWord.
          columns[k] = processWordInPreRow(product, feeder);
          words[k] = product;
          V.pushBackElement(coeffs, prev.coeffs, k);
        }
      rows.push_back(Row{coeffs, columns, words});
      return;
    }
  // A negative index is undone by -index - 1, so -1 reads generator 0; other values index the
  // basis.
  const Poly *f = r.preRowIndex < 0 ? mInput[static_cast<size_t>(-r.preRowIndex - 1)]
                                    : mGroebner[static_cast<size_t>(r.preRowIndex)];
  size_t n = static_cast<size_t>(f->numTerms());
  Range<Word> words(block.allocateArray<Word>(n));
  Range<int> columns(block.allocateArray<int>(n));
  size_t k = 0;
  // Multiplying by words keeps the order of the terms, so the first entry of the row remains its
  // leading word. Labelling and reduction rely on that.
  for (auto t = f->cbegin(); t != f->cend(); ++t, ++k)
    {
      Word w;
      M.wordFromMonom(w, t.monom());
      Word product = M.wordProductAsWord(r.left, w, r.right, block);
      columns[k] = processWordInPreRow(product, feeder);
      words[k] = product;
    }
  ElementArray coeffs = V.elementArrayFromContainer(f->coefficients());
  rows.push_back(Row{coeffs, columns, words});
}

std::pair<NCF4::ColumnMap::iterator, bool> NCF4::enterColumnWord(const Word &w)
{
  // Looking first avoids using up a number for words already present. The second half of a new
  // entry is its pivot row, -1 until labelling sets it.
  auto it = mColumnMonomials.find(w);
  if (it != mColumnMonomials.end()) return {it, false};
  // Another thread may enter the same word meanwhile: then this number is
  // never used, and labelling skips it.
  int number = mNextColumnNumber.fetch_add(1, std::memory_order_relaxed);
  return mColumnMonomials.emplace(w, std::make_pair(number, -1));
}

int NCF4::processWordInPreRow(Word &w, Feeder *feeder)
{
  // the insertion decides, also between threads, who queues the reducer
  std::pair<ColumnMap::iterator, bool> e = enterColumnWord(w);
  int number = e.first->second.first;
  if (!e.second) return number;
  // A word is tested for a reducer only by the call that inserted it, so a word shared by many
  // rows queues at most one reducer here. Without a divisor the column simply has no reducer.
  std::pair<bool, PreRow> divisor = findDivisor(w);
  if (!divisor.first) return number;
  // A feeder is present only in the parallel build; the sequential build appends to the list it is
  // walking.
  if (feeder != nullptr)
    feeder->add(divisor.second);
  else
    mReducersTodo.push_back(divisor.second);
  return number;
}

std::pair<bool, NCF4::PreRow> NCF4::findDivisor(Word w)
{
  if (w.size() > 0)
    {
      // Rows of the previous matrix are tried first, as they are already reduced. If w = xyy and
      // the column yy had pivot row 4, row 4 times x on the left has leading word w.
      std::pair<bool, int> r = findPreviousReducerSuffix(w);
      if (r.first)
        return {true, PreRow{letterWord(w.begin()), r.second, Word(), PreviousReducerPreRow}};
      r = findPreviousReducerPrefix(w);
      if (r.first)
        return {true, PreRow{Word(), r.second, letterWord(w.end() - 1), PreviousReducerPreRow}};
    }
  std::pair<int, int> found;
  // Otherwise a basis element's leading word is sought inside w, and the letters before and after
  // position p become the multipliers.
  if (mWordTable.subword(w, found))
    {
      int k = found.first, p = found.second;
      const Word &lead = mWordTable[static_cast<size_t>(k)];
      return {true, PreRow{Word(w.begin(), w.begin() + p), k,
                           Word(w.begin() + p + lead.size(), w.end()), ReducerPreRow}};
    }
  return {false, PreRow{Word(), 0, Word(), 0}};
}

std::pair<bool, int> NCF4::findPreviousReducerPrefix(const Word &w) const
{
  // The empty word has no last letter to drop, so the range below would be invalid.
  if (w.size() == 0) return {false, -1};
  auto it = mPreviousColumnMonomials.find(Word(w.begin(), w.end() - 1));
  if (it == mPreviousColumnMonomials.end()) return {false, -1};
  int c = it->second.first;
  if (c < 0) return {false, -1};
  // The pivot is -1 when no row of the previous matrix led with this word; then the column offers
  // no reducer.
  int p = mPreviousColumns[static_cast<size_t>(c)].pivotRow;
  return {p != -1, p};
}

std::pair<bool, int> NCF4::findPreviousReducerSuffix(const Word &w) const
{
  if (w.size() == 0) return {false, -1};
  // Looks up w without its first letter; the caller puts that letter back as the left multiplier.
  auto it = mPreviousColumnMonomials.find(Word(w.begin() + 1, w.end()));
  if (it == mPreviousColumnMonomials.end()) return {false, -1};
  int c = it->second.first;
  if (c < 0) return {false, -1};
  int p = mPreviousColumns[static_cast<size_t>(c)].pivotRow;
  return {p != -1, p};
}

void NCF4::labelAndSortF4Matrix()
{
  // While building, a map entry and the rows' column indices hold the
  // word's entry number; labelling turns numbers into column indices.
  size_t numbers = static_cast<size_t>(mNextColumnNumber.load());
  std::vector<Word> words(numbers);
  std::vector<int> order;
  order.reserve(mColumnMonomials.size());
  for (const auto &e : mColumnMonomials)
    {
      words[static_cast<size_t>(e.second.first)] = e.first;
      order.push_back(e.second.first);
    }
  size_t c = order.size();
  const FreeMonoid &M = mFreeAlgebra.monoid();
  size_t nw = static_cast<size_t>(M.numWeights());
  size_t nv = static_cast<size_t>(M.numVars());
  // The weight sums are computed once per word, at position number * nw, instead of at each
  // comparison of the sort.
  std::vector<long> weights(numbers * nw, 0);
  for (int n : order)
    {
      const Word &w = words[static_cast<size_t>(n)];
      for (size_t i = 0; i < nw; i++)
        {
          const int *wt = M.weightVectors().data() + i * nv;
          long sum = 0;
          for (int v : w) sum += wt[v];
          weights[static_cast<size_t>(n) * nw + i] = sum;
        }
    }
  // After the weights, a word's length and first letters packed in one
  // integer decide most comparisons without touching the letters.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(nv)) bits++;
  int packed = std::min(58 / bits, 58);
  std::vector<std::pair<uint64_t, int>> keyed;
  keyed.reserve(c);
  for (int n : order)
    {
      const Word &w = words[static_cast<size_t>(n)];
      uint64_t key = static_cast<uint64_t>(std::min(w.size(), 63)) << 58;
      int shift = 58;
      for (int q = 0; q < w.size() && q < packed; q++)
        {
          shift -= bits;
          // The index is mirrored so that a smaller variable gives a larger digit. With 3
          // variables the word [0, 2] has length 2 in the top bits, followed by the digits 2 and
          // 0.
          key |= static_cast<uint64_t>(static_cast<int>(nv) - 1 - w[q]) << shift;
        }
      keyed.emplace_back(key, n);
    }
  MonomSort larger(M, words, weights);
  // Sorts in descending order: weights, then packed key, then the full comparison for equal keys.
  // Column 0 thus holds the largest word, and a row's leading term has its lowest column index.
  auto before = [&](const std::pair<uint64_t, int> &x, const std::pair<uint64_t, int> &y) {
    if (nw > 0)
      {
        const long *wx = weights.data() + static_cast<size_t>(x.second) * nw;
        const long *wy = weights.data() + static_cast<size_t>(y.second) * nw;
        for (size_t i = 0; i < nw; i++)
          if (wx[i] != wy[i]) return wx[i] > wy[i];
      }
    if (x.first != y.first) return x.first > y.first;
    return larger(x.second, y.second);
  };
  // the words are distinct: both sorts give the same order
  if (mIsParallel)
    tbb::parallel_sort(keyed.begin(), keyed.end(), before);
  else
    std::stable_sort(keyed.begin(), keyed.end(), before);
  for (size_t n = 0; n < c; n++) order[n] = keyed[n].second;
  mColumns.resize(c);
  // Inverse of order: maps an entry number to its column. Numbers that were not used keep -1.
  std::vector<int> column(numbers, -1);
  auto number = [&](size_t n) {
    column[static_cast<size_t>(order[n])] = static_cast<int>(n);
    mColumns[n] = Column{words[static_cast<size_t>(order[n])], -1};
  };
  auto label = [&](size_t i) {
    Row &row = mRows[i];
    for (int &k : row.columnIndices) k = column[static_cast<size_t>(k)];
    // Only reducer rows are pivots at this stage. Overlap rows take over a column once they have
    // been reduced.
    if (static_cast<int>(i) < mFirstOverlap && row.columnIndices.size() > 0)
      atomicMax(mColumns[static_cast<size_t>(row.columnIndices[0])].pivotRow, static_cast<int>(i));
  };
  if (mIsParallel)
    {
      // Numbering has to finish before labelling starts, because label reads the column of
      // arbitrary words; hence two separate loops.
      tbb::parallel_for(tbb::blocked_range<size_t>(0, c), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t n = r.begin(); n != r.end(); ++n) number(n);
      });
      tbb::parallel_for(tbb::blocked_range<size_t>(0, mRows.size()),
                        [&](const tbb::blocked_range<size_t> &r) {
                          for (size_t i = r.begin(); i != r.end(); ++i) label(i);
                        });
    }
  else
    {
      for (size_t n = 0; n < c; n++) number(n);
      for (size_t i = 0; i < mRows.size(); i++) label(i);
    }
  // Done after labelling, when the pivot of each column is settled, so the map can take both
  // values.
  for (auto &e : mColumnMonomials)
    {
      int col = column[static_cast<size_t>(e.second.first)];
      e.second = std::make_pair(col, mColumns[static_cast<size_t>(col)].pivotRow);
    }
}

template <typename LockType>
void NCF4::generalReduceF4Row(int index, int first, int firstcol, NCF4Stats &stats,
                              ElementArray &dense, bool updateColumnIndex, LockType &lock)
{
  // Cancels row index from column first rightwards. firstcol is -1 while the leading column is
  // still to be found; the backward pass passes the known one. The dense buffer is shared by
  // successive rows, so it must be all zero on entry.
  Row &row = mRows[static_cast<size_t>(index)];
  int n = row.columnIndices.size();
  if (n == 0) return;
  // A lone leading term has no tail to reduce. With firstcol -1 the row must go on, as even its
  // single column may have a pivot.
  if (n == 1 && firstcol != -1) return;
  int last = row.columnIndices[static_cast<size_t>(n - 1)];
  const VectorArithmetic &V = *mVectorArithmetic;
  V.fillDenseArray(dense, row.coeffs, row.columnIndices);
  int c = first;
  do
    {
      // A pivot's other columns lie to the right of c, so cancelling does not disturb columns
      // already passed and one scan from left to right is enough.
      int p = mColumns[static_cast<size_t>(c)].pivotRow;
      if (p != -1)
        {
          stats.numCancellations++;
          const Row &pivot = mRows[static_cast<size_t>(p)];
          V.denseCancelFromSparse(dense, pivot.coeffs, pivot.columnIndices);
          // A pivot may reach further right than the row. A row with columns 0 and 3 and a pivot
          // with 0, 2 and 5 moves last from 3 to 5.
          last = std::max(last, pivot.columnIndices[static_cast<size_t>(pivot.columnIndices.size() - 1)]);
        }
      else if (firstcol == -1)
        firstcol = c;
      c = V.denseNextNonzero(dense, c + 1, last);
    }
  while (c <= last);
  if (firstcol == -1)
    {
      // every entry cancelled: the dense row is zero again
      V.deallocateElementArray(row.coeffs);
      // An empty coefficient array with an empty range marks a zero row, which the later passes
      // and newGBelements recognise by its size.
      row.coeffs = V.allocateElementArray(0);
      row.columnIndices = Range<int>();
      return;
    }
  // The new column indices go into mMonomialSpace, which threads share in the first pass; lock
  // guards that allocation and is a null mutex in sequential use.
  V.safeDenseToSparse(dense, row.coeffs, row.columnIndices, firstcol, last, *mMonomialSpace,
                      lock);
  if (row.columnIndices.size() == 0) return;
  // A surviving row gets leading coefficient 1, so it can serve as a pivot and the basis element
  // made from it is monic.
  V.makeMonic(row.coeffs);
  // The parallel pass must leave this off: other threads are reading the pivots at that moment.
  if (updateColumnIndex) mColumns[static_cast<size_t>(firstcol)].pivotRow = index;
}

// These are the two lock types reduceStep passes: none for the sequential passes and a real one
// for the parallel pass.
template void NCF4::generalReduceF4Row<tbb::null_mutex>(int, int, int, NCF4Stats &,
                                                         ElementArray &, bool, tbb::null_mutex &);
template void NCF4::generalReduceF4Row<tbb::queuing_mutex>(int, int, int, NCF4Stats &,
                                                            ElementArray &, bool,
                                                            tbb::queuing_mutex &);

void NCF4::reduceF4Matrix()
{
  // Expects a built and labelled matrix, since the rows must hold column indices and the columns
  // their pivots.
  startReduction(false);
  reduceStep(false);
}

void NCF4::parallelReduceF4Matrix()
{
  startReduction(true);
  reduceStep(false);
}

void NCF4::startReduction(bool parallel)
{
  mStats = NCF4Stats();
  mThreadStats.clear();
  mParallelReduction = parallel;
  // Reduction starts at the first overlap row; the reducer rows before it are read but not
  // changed.
  mNextRow = mFirstOverlap;
  // The parallel form adds a pass ahead of the forward one; the sequential form does all its
  // cancelling in the forward and backward passes.
  mStage = parallel ? Stage::FirstPass : Stage::Forward;
}

bool NCF4::reduceStep(bool poll)
{
  const VectorArithmetic &V = *mVectorArithmetic;
  int ncols = static_cast<int>(mColumns.size());
  int rows = static_cast<int>(mRows.size());
  if (mStage == Stage::FirstPass)
    {
      // Every overlap row by the reducer rows alone; when polling, in a few
      // slices, so that an interrupt finds the rows before a slice reduced
      // and those after it untouched.
      tbb::enumerable_thread_specific<ElementArray> denses(
          [&] { return V.allocateElementArray(ncols); });
      // Guards the shared memory block while threads store their reduced rows. Dense buffers and
      // statistics are per thread and need no lock.
      tbb::queuing_mutex lock;
      // At least 64 rows go into a slice: 1000 overlap rows make slices of 125, while 100 rows
      // make one of 64 and one of 36.
      int slice = poll ? std::max(64, (rows - mFirstOverlap + 7) / 8) : rows;
      bool stopped = false;
      while (mNextRow < rows)
        {
          if (poll && system_interrupted())
            {
              stopped = true;
              break;
            }
          int end = std::min(rows, mNextRow + slice);
          // Pivots are all reducer rows here and a thread writes just the rows of its own range,
          // so rows can be reduced in any order.
          tbb::parallel_for(tbb::blocked_range<int>(mNextRow, end),
                            [&](const tbb::blocked_range<int> &range) {
                              ElementArray &dense = denses.local();
                              NCF4Stats &s = mThreadStats.local();
                              for (int i = range.begin(); i != range.end(); ++i)
                                {
                                  const Row &r = mRows[static_cast<size_t>(i)];
                                  if (r.columnIndices.size() > 0)
                                    generalReduceF4Row(i, r.columnIndices[0], -1, s, dense, false,
                                                       lock);
                                  s.numRows++;
                                }
                            });
          // Moved on after the whole slice is done, so a resumed call starts at a slice boundary.
          mNextRow = end;
        }
      // The buffers are freed on an interrupt as well; a resumed call allocates its own.
      for (ElementArray &d : denses) V.deallocateElementArray(d);
      if (stopped) return false;
      mThreadsUsed = 0;
      // Per-thread counts survive an interrupt, because startReduction alone clears them, and are
      // added up once when the pass is complete.
      for (const NCF4Stats &s : mThreadStats)
        {
          if (Xq_gbTrace > 1)
            std::cout << "numCancellations for this thread: " << s.numCancellations << std::endl
                      << "numRows for this thread: " << s.numRows << std::endl;
          mStats.numCancellations += s.numCancellations;
          mThreadsUsed++;
        }
      // The overlap rows have not been reduced against one another yet, so the forward pass goes
      // through them again from the first.
      mNextRow = mFirstOverlap;
      mStage = Stage::Forward;
    }
  tbb::null_mutex noLock;
  ElementArray dense = V.allocateElementArray(ncols);
  if (mStage == Stage::Forward)
    {
      // each reduced row becomes the pivot of its new leading column
      for (; mNextRow < rows; mNextRow++)
        {
          if (poll && system_interrupted())
            {
              V.deallocateElementArray(dense);
              return false;
            }
          // This pass is sequential because a row depends on the pivots set before it. If rows 5
          // and 6 both lead in column 2, row 5 becomes its pivot, and row 6 then loses that entry
          // and leads further right or vanishes.
          const Row &r = mRows[static_cast<size_t>(mNextRow)];
          if (r.columnIndices.size() > 0)
            generalReduceF4Row(mNextRow, r.columnIndices[0], -1, mStats, dense, true, noLock);
        }
      mNextRow = rows - 1;
      mStage = Stage::Backward;
    }
  // from the last row back: every row used as a reducer is fully reduced
  for (; mNextRow >= mFirstOverlap; mNextRow--)
    {
      if (poll && system_interrupted())
        {
          V.deallocateElementArray(dense);
          return false;
        }
      const Row &r = mRows[static_cast<size_t>(mNextRow)];
      // Starts at the second entry: the row is itself the pivot of its first column and would
      // cancel itself there.
      if (r.columnIndices.size() > 1)
        generalReduceF4Row(mNextRow, r.columnIndices[1], r.columnIndices[0], mStats, dense, true,
                           noLock);
    }
  V.deallocateElementArray(dense);
  mStage = Stage::Reduced;
  if (mParallelReduction && Xq_gbTrace > 1)
    std::cout << "Number of cancellations: " << mStats.numCancellations << std::endl
              << "Number of threads used: " << mThreadsUsed << std::endl;
  return true;
}

ConstPolyList NCF4::newGBelements()
{
  ConstPolyList result;
  for (size_t i = static_cast<size_t>(mFirstOverlap); i < mRows.size(); i++)
    {
      if (mRows[i].columnIndices.size() == 0)
        {
          // A zero row means the overlap or generator gave nothing new; it is counted and yields
          // no element.
          mCounts.zeroRows++;
          continue;
        }
      // A separate polynomial is made because the row's storage belongs to the matrix and is
      // released later.
      Poly *f = new Poly;
      reducedRowToPoly(f, mRows, mColumns, static_cast<int>(i));
      result.push_back(f);
    }
  return result;
}

void NCF4::reducedRowToPoly(Poly *result, const RowList &rows, const std::vector<Column> &cols,
                            int i) const
{
  const Row &row = rows[static_cast<size_t>(i)];
  int n = row.columnIndices.size();
  // Coefficients and monomials fill two parallel lists in the same order. The columns ascend, so
  // the words descend and the leading term comes first.
  for (int k = 0; k < n; k++)
    result->getCoeffInserter().push_back(mVectorArithmetic->ringElemFromElementArray(row.coeffs, k));
  for (int k = 0; k < n; k++)
    mFreeAlgebra.monoid().monomInsertFromWord(
        result->getMonomInserter(),
        cols[static_cast<size_t>(row.columnIndices[static_cast<size_t>(k)])].word);
}

void NCF4::enterLeadWord(const Poly *f, bool checkPending)
{
  // The word is inserted before its overlaps are asked for; the table returns them in two lists,
  // right and left. Both are filtered before they are queued.
  Word w = mFreeAlgebra.lead_word(*f);
  std::vector<Overlap> right, left;
  mWordTable.insert(w, right);
  mWordTable.leftOverlaps(left);
  // before the new records go in: each of them contains w
  if (checkPending) checkOldOverlaps(w);
  insertNewOverlaps(right);
  insertNewOverlaps(left);
}

void NCF4::checkOldOverlaps(Word &w)
{
  // The overlap words are spelled out in one scratch run: every pending
  // record is looked at for every new element.
  std::vector<int> letters;
  for (auto &group : mOverlapTable.overlapMap())
    for (Overlap &o : group.second)
      {
        // Skips records already found unnecessary, and generators, which have no overlap word.
        if (!std::get<3>(o) || std::get<1>(o) == -1) continue;
        const Word &b = mWordTable[static_cast<size_t>(std::get<2>(o))];
        // The overlap word has s + |b| letters and must be strictly longer than w: with s = 2 and
        // |b| = 3, a w of 5 letters is not considered.
        if (std::get<1>(o) + b.size() <= w.size()) continue;
        int pos;
        if (!WordTable::subwordPosition(w, mWordTable.overlapWord(o, letters), pos)) continue;
        // The record stays in its queue with the flag cleared, and buildStep passes over it.
        std::get<3>(o) = false;
        if (Xq_gbTrace > 2) std::cout << "Reduction avoided using lazy 2nd criterion." << std::endl;
      }
}

void NCF4::insertNewOverlaps(std::vector<Overlap> &overlaps)
{
  for (const Overlap &o : overlaps)
    {
      // Generator records are queued without a test. An overlap that fails the criterion is
      // dropped here and does not enter the table.
      if (std::get<1>(o) != -1 && !isOverlapNecessary(o))
        {
          if (Xq_gbTrace > 2) std::cout << "Reduction avoided using eager 2nd criterion." << std::endl;
          continue;
        }
      mOverlapTable.insert(overlapHeft(o), false, o);
    }
}

bool NCF4::isOverlapNecessary(const Overlap &o) const
{
  size_t i = static_cast<size_t>(std::get<0>(o));
  size_t j = static_cast<size_t>(std::get<2>(o));
  // Overlaps of a retired element are not needed, since the element itself was entered again as a
  // generator.
  if (mWordTable.isRetired(i) || mWordTable.isRetired(j)) return false;
  // While no live leading word lies inside another (homogeneous input with
  // letters of positive heft keeps it so), the table searches only across
  // the seam of the overlap.
  return !mWordTable.isNontrivialSuperword(o, mScratch);
}

Word NCF4::createOverlapLeadWord(const Overlap &o)
{
  const Word &a = mWordTable[static_cast<size_t>(std::get<0>(o))];
  const Word &b = mWordTable[static_cast<size_t>(std::get<2>(o))];
  int s = std::get<1>(o);
  // The overlap word is the first s letters of a followed by all of b. It is stored in
  // mMonomialSpace, so it lasts until that block is released.
  std::pair<int *, int *> run = mMonomialSpace->allocateArray<int>(static_cast<size_t>(s + b.size()));
  std::copy(a.begin(), a.begin() + s, run.first);
  std::copy(b.begin(), b.end(), run.first + s);
  return Word(run.first, run.second);
}

int NCF4::overlapHeft(Overlap o) const
{
  const FreeMonoid &M = mFreeAlgebra.monoid();
  const Word &a = mWordTable[static_cast<size_t>(std::get<0>(o))];
  const Word &b = mWordTable[static_cast<size_t>(std::get<2>(o))];
  // Letters shared by both words count once: b is summed from position |a| - s. For a = xyx, b =
  // xyy, s = 2 and hefts of 1, this gives 3 + 2 = 5.
  return M.wordWeight(a, M.heftDegrees(), 0) +
         M.wordWeight(b, M.heftDegrees(), a.size() - std::get<1>(o));
}

void NCF4::processPreviousF4Matrix()
{
  // Reduced overlap rows become pivots of their leading columns, so the next matrix can use them
  // as reducers. The reduction updates the columns but not the map, which is brought into line
  // here.
  for (size_t i = static_cast<size_t>(mFirstOverlap); i < mRows.size(); i++)
    {
      const Row &r = mRows[i];
      if (r.columnIndices.size() == 0) continue;
      Column &col = mColumns[static_cast<size_t>(r.columnIndices[0])];
      col.pivotRow = static_cast<int>(i);
      // emplace leaves an existing entry as it is, so the pivot is set separately on the next
      // step.
      auto e = mColumnMonomials.emplace(col.word, std::make_pair(r.columnIndices[0], -1)).first;
      e->second.second = static_cast<int>(i);
    }
  // The older matrix is freed first: its coefficients one by one, then the blocks with its words.
  clearRows(mPreviousRows);
  mPreviousColumns.clear();
  mPreviousColumnMonomials.clear();
  mPreviousMonomialSpace->releaseAll();
  releaseBlocks(mPreviousMonomialSpaces);
  // Swapping moves the blocks together with the rows and columns whose words lie in them, so those
  // words remain valid. The current matrix is left with the emptied containers.
  mPreviousMonomialSpaces.swap(mMonomialSpaces);
  mPreviousRows.swap(mRows);
  mPreviousColumns.swap(mColumns);
  mPreviousColumnMonomials.swap(mColumnMonomials);
  mMonomialSpace.swap(mPreviousMonomialSpace);
}

void NCF4::autoreduceByLastElement()
{
  if (mGroebner.size() < 2) return;
  const Poly &last = *mGroebner.back();
  // The last element's leading monomial is removed from the tails of the others; with fewer than
  // two elements there is nothing to do.
  Monom m = last.cbegin().monom();
  const Ring *K = mFreeAlgebra.coefficientRing();
  for (size_t j = 0; j + 1 < mGroebner.size(); j++)
    {
      Poly *g = const_cast<Poly *>(mGroebner[j]);  // the basis owns its elements
      ring_elem c = getCoeffOfMonom(*g, m);
      if (K->is_zero(c)) continue;
      Poly h;
      // Relies on last being monic: if g has 3 times m, then g minus 3 times last has no m term
      // left.
      mFreeAlgebra.subtractScalarMultipleOf(h, *g, last, c);
      // Swapping the contents keeps the object itself, so pointers to g held in mGroebner or
      // mInput still refer to the element.
      g->swap(h);
    }
}

ring_elem NCF4::getCoeffOfMonom(const Poly &f, const Monom &m) const
{
  const FreeMonoid &M = mFreeAlgebra.monoid();
  // Searches the terms one after another and gives zero if m does not occur, which the caller
  // takes as nothing to cancel.
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    if (M.isEqual(i.monom(), m)) return i.coeff();
  return mFreeAlgebra.coefficientRing()->zero();
}

void NCF4::clearRows(RowList &rows)
{
  // Coefficients are owned by the arithmetic and not by the memory blocks, so dropping the rows
  // alone would not return them.
  for (Row &r : rows) mVectorArithmetic->deallocateElementArray(r.coeffs);
  rows.clear();
}

void NCF4::displayF4MatrixSize(std::ostream &o) const
{
  long reducerEntries = 0, overlapEntries = 0;
  // Counts columns through the map, since runDegree prints this line before mColumns has been
  // filled.
  o << "(#cols, #reducer rows, #spair rows) = (" << mColumnMonomials.size() << ", "
    << mFirstOverlap << ", " << (static_cast<int>(mRows.size()) - mFirstOverlap) << ")  ";
  for (size_t i = 0; i < mRows.size(); i++)
    {
      const Row &r = mRows[i];
      long n = r.coeffs.isNull() ? 0 : static_cast<long>(mVectorArithmetic->size(r.coeffs));
      (static_cast<int>(i) < mFirstOverlap ? reducerEntries : overlapEntries) += n;
      if (n != r.columnIndices.size())
        o << "***ERROR*** ring_elem and component ranges do not match!" << std::endl;
    }
  o << "#entries: (" << reducerEntries << "," << overlapEntries << ")" << std::endl;
}

void NCF4::displayColumnWords(std::ostream &o, bool check) const
{
  const FreeMonoid &M = mFreeAlgebra.monoid();
  for (const auto &e : mColumnMonomials)
    {
      // The word is turned into a full record first, because elem_text_out reads a monomial with
      // its header.
      MonomialVector record;
      M.monomInsertFromWord(record, e.first);
      buffer b;
      M.elem_text_out(b, Monom(record.data()));
      o << b.str() << "(" << e.second.first << ", " << e.second.second << ") ";
      int p = e.second.second;
      // The check tests that the pivot row recorded in the map really leads with this column. It
      // is left out when there is no pivot or the index lies beyond the rows.
      if (!check || p == -1 || static_cast<size_t>(p) >= mRows.size()) continue;
      const Row &r = mRows[static_cast<size_t>(p)];
      int first = r.columnIndices.size() > 0 ? r.columnIndices[0] : -1;
      if (first != e.second.first)
        std::cout << "Oops (" << static_cast<const void *>(r.columnIndices.begin()) << "," << first
                  << "," << e.second.first << ")";
    }
  o << std::endl;
}

void NCF4::displayF4Matrix(std::ostream &o) const
{
  displayF4MatrixSize(o);
  displayColumnWords(o, true);
  const Ring *K = mFreeAlgebra.coefficientRing();
  for (size_t i = 0; i < mRows.size(); i++)
    {
      const Row &r = mRows[i];
      // A row that cancelled completely has a default, empty range, so this message is expected
      // after a reduction.
      if (r.columnIndices.begin() == nullptr)
        {
          o << "Row " << i
            << " is empty.  This may indicate an error depending on the current state."
            << std::endl;
          continue;
        }
      int n = r.columnIndices.size();
      if (r.coeffs.isNull() || static_cast<int>(mVectorArithmetic->size(r.coeffs)) != n)
        {
          // Diagnostics only: the computation goes on.
          o << "***ERROR*** expected coefficient array and components array to have the same "
               "length"
            << std::endl;
          return;
        }
      o << "Row " << i << ";" << n << ": ";
      for (int k = 0; k < n; k++)
        {
          buffer b;
          K->elem_text_out(b, mVectorArithmetic->ringElemFromElementArray(r.coeffs, k), true,
                           false, false);
          o << "[" << r.columnIndices[static_cast<size_t>(k)] << "," << b.str() << "] ";
        }
      o << std::endl;
    }
}

void NCF4::displayFullF4Matrix(std::ostream &o) const
{
  displayF4MatrixSize(o);
  displayColumnWords(o, false);
  if (mReducersTodo.size() != mRows.size())
    {
      // Diagnostics only (the parallel build makes more rows than pre-rows).
      o << "***ERROR*** expected mRows and mReducersTodo to have the same length!" << std::endl;
      return;
    }
  const Ring *K = mFreeAlgebra.coefficientRing();
  size_t ncols = mColumns.size();
  for (size_t i = 0; i < mRows.size(); i++)
    {
      const PreRow &pre = mReducersTodo[i];
      o << i << " (" << pre.left << ", " << pre.preRowIndex << ", " << pre.right << ")";
      const Row &r = mRows[i];
      // k follows the sparse entries while j runs over all columns. One pass is enough because the
      // column indices of a row ascend after labelling.
      int k = 0, n = r.columnIndices.size();
      for (size_t j = 0; j < ncols; j++)
        {
          if (k < n && r.columnIndices[static_cast<size_t>(k)] == static_cast<int>(j))
            {
              buffer b;
              K->elem_text_out(b, mVectorArithmetic->ringElemFromElementArray(r.coeffs, k), true,
                               false, false);
              o << " " << b.str() << " ";
              k++;
            }
          else
            o << " 0 ";
        }
      o << std::endl;
    }
}
