// Two-sided Groebner bases in free algebras by the F4 method: all pending
// overlaps of the lowest heft degree become the rows of one sparse matrix
// whose columns are words; the reduced overlap rows that stay nonzero are
// the new basis elements.  The rows of one degree's matrix serve as
// reducers (multiplied by one letter) in the next.
//
// As in NCGroebner, a new leading word that occurs in an earlier element's
// leading word retires that element: its word answers no search any more,
// it leaves the basis handed out, and it is re-entered as an input
// generator, so the next matrix of its degree reduces it.
//
// The rows of a degree are reduced against the basis known by then, which
// for homogeneous input is the reduced basis.  Inhomogeneous input can
// bring a leading word that lies in a tail of an earlier element: such a
// computation ends by reducing the tails of its elements by the basis
// (through the reduction heap the strategy number names).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <tbb/concurrent_unordered_map.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/null_mutex.h>
#include <tbb/parallel_for_each.h>
#include <tbb/queuing_mutex.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include "f4/ElementArray.hpp"
#include "f4/memblock.hpp"
#include "f4/VectorArithmetic.hpp"
#include "NCAlgebras/NCReduction.hpp"
#include "NCAlgebras/OverlapTable.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "NCAlgebras/WordTable.hpp"
#include "platform/computations/FreeAlgebra.hpp"
#include "platform/services/arena-workers.hpp"

// The hash of a word; unsigned arithmetic, so it never overflows.
struct MonomHash
{
  size_t operator()(const Word &w) const
  {
    uint32_t h = w.size() > 0 ? static_cast<uint32_t>(w[0]) : 0u;
    for (int i = 0; i < w.size(); i++)
      {
        uint32_t x = static_cast<uint32_t>(w[i]);
        h ^= (h << 6) + (h >> 2) + 0x9e3779b9u + x;
      }
    return static_cast<size_t>(h);
  }
};

struct MonomHashEqual
{
  bool operator()(const Word &a, const Word &b) const
  {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); i++)
      if (a[i] != b[i]) return false;
    return true;
  }
};

// Orders column numbers by their words, the largest first.  Given the
// words' weights (numWeights per word, in word order), it compares those
// instead of summing them again at every comparison.
class MonomSort
{
  const FreeMonoid &mMonoid;
  const std::vector<Word> &mWords;
  const long *mWeights = nullptr;

 public:
  MonomSort(const FreeMonoid &M, const std::vector<Word> &words) : mMonoid(M), mWords(words) {}
  MonomSort(const FreeMonoid &M, const std::vector<Word> &words, const std::vector<long> &weights)
      : mMonoid(M), mWords(words), mWeights(weights.data())
  {
  }
  bool operator()(int a, int b) const
  {
    const Word &u = mWords[static_cast<size_t>(a)];
    const Word &v = mWords[static_cast<size_t>(b)];
    if (mWeights == nullptr) return mMonoid.compare(u, v) == 1;
    size_t k = static_cast<size_t>(mMonoid.numWeights());
    const long *wu = mWeights + static_cast<size_t>(a) * k;
    const long *wv = mWeights + static_cast<size_t>(b) * k;
    for (size_t i = 0; i < k; i++)
      if (wu[i] != wv[i]) return wu[i] > wv[i];
    if (u.size() != v.size()) return u.size() > v.size();
    for (int j = 0; j < u.size(); j++)
      if (u[j] != v[j]) return u[j] < v[j];
    return false;
  }
};

class NCF4 : public our_new_delete
{
 public:
  enum PreRowType { ReducerPreRow = 0, OverlapPreRow = 1, PreviousReducerPreRow = 2 };

  struct PreRow
  {
    Word left;
    int preRowIndex;  // basis element; -(g+1) for generator g; previous row
    Word right;
    int preRowType;
  };

  struct Row
  {
    ElementArray coeffs;
    Range<int> columnIndices;
    Range<Word> columnWords;
  };

  struct Column
  {
    Word word;
    int pivotRow;
  };

  struct NCF4Stats
  {
    int64_t numCancellations = 0;
    int64_t numRows = 0;
  };

  // What the computation did, for statistics: the matrices built (one per
  // degree processed), their rows and columns added up, the largest, and
  // the overlap rows that reduced to zero.
  struct Counts
  {
    long matrices = 0;
    long rows = 0;
    long columns = 0;
    long largestRows = 0;
    long largestColumns = 0;
    long zeroRows = 0;
  };

  // Rows hold no collected pointers (coefficient vectors are uncollectable,
  // words live in memory blocks), so row lists may live anywhere, in
  // thread-local storage the collector does not scan too.
  using RowList = std::vector<Row>;
  using ColumnMap = tbb::concurrent_unordered_map<Word, std::pair<int, int>, MonomHash,
                                                  MonomHashEqual>;

 private:
  const FreeAlgebra &mFreeAlgebra;
  ConstPolyList mInput;
  WordTable mWordTable;
  OverlapTable mOverlapTable;
  ConstPolyList mGroebner;  // entry j belongs to word j of mWordTable
  bool mIsGraded;
  std::unique_ptr<MemoryBlock> mMonomialSpace;
  std::unique_ptr<MemoryBlock> mPreviousMonomialSpace;
  ColumnMap mColumnMonomials;
  ColumnMap mPreviousColumnMonomials;
  std::vector<PreRow> mReducersTodo;
  std::vector<PreRow> mOverlapsTodo;
  std::vector<Column> mColumns;
  std::vector<Column> mPreviousColumns;
  RowList mRows;
  RowList mPreviousRows;
  RowList mOverlaps;
  int mFirstOverlap;
  std::unique_ptr<VectorArithmetic> mVectorArithmetic;
  int mNumThreads;
  bool mIsParallel;
  std::unique_ptr<tbb::task_arena> mScheduler;
  std::vector<MemoryBlock *> mMonomialSpaces;  // owned; the words of parallel-built rows
  std::vector<MemoryBlock *> mPreviousMonomialSpaces;
  tbb::queuing_mutex mMonomialSpacesLock;
  bool mUseParallelBuild = false;
  std::unique_ptr<ArenaGCObserver> mObserver;
  mutable ConstPolyList mCurrent;

  // Where the degree being processed stands, so that an interrupted
  // compute goes on from there.  The stages follow the build (records,
  // reducer rows, overlap rows, the reducers they need) and the reduction
  // (the parallel pass, forward, backward); mNext and mNextRow say how far
  // the current stage got.
  enum class Stage {
    Start,
    Records,
    Reducers,
    OverlapRows,
    LateReducers,
    Built,
    FirstPass,
    Forward,
    Backward,
    Reduced
  };
  bool mHasPending = false;
  std::deque<Overlap> mPendingGroup;
  int mPendingDegree = 0;
  Stage mStage = Stage::Start;
  size_t mNext = 0;
  size_t mLateReducers = 0;
  int mNextRow = 0;
  bool mParallelReduction = false;
  NCF4Stats mStats;
  tbb::enumerable_thread_specific<NCF4Stats> mThreadStats;
  long mThreadsUsed = 0;
  double mBuildTime = 0;
  double mReduceTime = 0;
  std::atomic<int> mNextColumnNumber{0};
  bool mWorkersStarted = false;
  mutable std::vector<int> mScratch;
  int mStrategy;
  std::unique_ptr<PolynomialHeap> mTailHeap;  // made when tails are first reduced
  Counts mCounts;

 public:
  // Throws exc::engine_error when the coefficient ring is not a field the
  // vector arithmetic handles.
  // The strategy's low three bits name the heap of the tail reduction.
  NCF4(const FreeAlgebra &A, const ConstPolyList &input, int hardDegreeLimit, int strategy,
       int numThreads);
  ~NCF4();

  // Processes every pending group of degree at most limit, then
  // (inhomogeneous input) reduces the tails of the basis.  Stops between
  // two records of a degree, two row reductions or two tail reductions when
  // the host asks for an interrupt; a later call continues where this one
  // stopped.
  void compute(int limit);

  // The basis found so far (retired elements left out).
  const ConstPolyList &currentValue() const;
  const ConstPolyList &allElements() const { return mGroebner; }
  bool isGraded() const { return mIsGraded; }
  int numThreads() const { return mNumThreads; }
  const Counts &counts() const { return mCounts; }

  // Builds the reducer rows in parallel too (off by default).
  void setParallelBuild(bool on) { mUseParallelBuild = on; }

  void process(const std::deque<Overlap> &overlaps);
  void buildF4Matrix(const std::deque<Overlap> &overlaps);
  void parallelBuildF4Matrix(const std::deque<Overlap> &overlaps);
  void matrixReset();
  void preRowsFromOverlap(const Overlap &o);
  using Feeder = tbb::feeder<PreRow>;
  void processPreRow(PreRow r, RowList &rows, MemoryBlock &block, Feeder *feeder);
  void processPreRow(PreRow r, RowList &rows) { processPreRow(r, rows, *mMonomialSpace, nullptr); }
  // Enters w as a column (queueing its reducer when it is new); returns its
  // entry number, which labelling turns into the column index.
  int processWordInPreRow(Word &w, Feeder *feeder);
  std::pair<bool, PreRow> findDivisor(Word w);
  std::pair<bool, int> findPreviousReducerPrefix(const Word &w) const;
  std::pair<bool, int> findPreviousReducerSuffix(const Word &w) const;
  void labelAndSortF4Matrix();

  template <typename LockType>
  void generalReduceF4Row(int index, int first, int firstcol, NCF4Stats &stats,
                          ElementArray &dense, bool updateColumnIndex, LockType &lock);
  void reduceF4Matrix();
  void parallelReduceF4Matrix();
  ConstPolyList newGBelements();
  void reducedRowToPoly(Poly *result, const RowList &rows, const std::vector<Column> &cols,
                        int i) const;
  // Enters f's leading word with its overlaps, dropping the pending records
  // whose word contains it.
  void updateOverlaps(const Poly *f) { enterLeadWord(f, true); }
  void checkOldOverlaps(Word &w);
  void insertNewOverlaps(std::vector<Overlap> &overlaps);
  bool isOverlapNecessary(const Overlap &o) const;
  Word createOverlapLeadWord(const Overlap &o);
  int overlapHeft(Overlap o) const;
  void processPreviousF4Matrix();
  void addToGroebnerBasis(Poly *f) { mGroebner.push_back(f); }
  void autoreduceByLastElement();
  ring_elem getCoeffOfMonom(const Poly &f, const Monom &m) const;
  void clearRows(RowList &rows);

  void displayF4MatrixSize(std::ostream &o) const;
  void displayF4Matrix(std::ostream &o) const;
  void displayFullF4Matrix(std::ostream &o) const;

 private:
  static void releaseBlocks(std::vector<MemoryBlock *> &blocks);
  // The stages of one degree from where mStage stands; false when an
  // interrupt stopped them (only when poll is set).
  bool runDegree(std::deque<Overlap> &overlaps, bool poll);
  bool buildStep(std::deque<Overlap> &overlaps, bool poll, bool parallel);
  void buildReducersInParallel();
  void startReduction(bool parallel);
  bool reduceStep(bool poll);
  void retireSuperwordsOf(size_t k);
  void startWorkers();
  void displayColumnWords(std::ostream &o, bool check) const;
  // Without checkPending, the lazy criterion is left to when a record's
  // degree is built (passesLazyCriterion), which drops the same records as
  // checking every pending record at every new element.
  void enterLeadWord(const Poly *f, bool checkPending = false);
  std::pair<ColumnMap::iterator, bool> enterColumnWord(const Word &w);
  bool passesLazyCriterion(const Overlap &o) const;
  void enterGenerator(const Poly *g);
  bool reduceBasisTails();
};
