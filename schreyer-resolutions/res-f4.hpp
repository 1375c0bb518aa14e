// The F4 matrix that fills the syzygies of one (level, degree) of a frame.
//
// Rows keep their column indices (and, over prime fields, their
// coefficients as plain residues 0 <= r < p) in chunk pools of the matrix,
// off the collected heap; over the other coefficient fields each row has an
// element array of the vector arithmetic.  A prime-field row is reduced in
// a dense array of 64-bit residues with a bitmap of the columns it touched,
// so finding the next pivot skips 64 zero columns per word.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <tbb/enumerable_thread_specific.h>
#include <tbb/spin_mutex.h>

#include "schreyer-resolutions/res-column-shards.hpp"
#include "schreyer-resolutions/res-malloc-allocator.hpp"
#include "schreyer-resolutions/res-memory-block.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"
#include "schreyer-resolutions/res-monomial-sorter.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"

// Pieces of T from large malloc'd chunks: reserve room, write, keep what was
// used.  Pieces stay put until clear().
template <typename T>
class ResChunkPool
{
 public:
  ResChunkPool() = default;
  ~ResChunkPool() { clear(); }
  ResChunkPool(const ResChunkPool &) = delete;
  ResChunkPool &operator=(const ResChunkPool &) = delete;
  T *reserve(size_t n)
  {
    if (static_cast<size_t>(mEnd - mNext) < n) newChunk(n);
    return mNext;
  }
  void commit(size_t n) { mNext += n; }
  void clear();
  // Everything handed out is given back; the chunks are kept for reuse.
  void rewind();
  size_t bytesAllocated() const { return mBytes; }

 private:
  void newChunk(size_t n);
  res_vector<T *> mChunks;
  res_vector<size_t> mSizes;
  size_t mCurrent = 0;  // the chunk mNext is in (mChunks.size() when none)
  T *mNext = nullptr;
  T *mEnd = nullptr;
  size_t mBytes = 0;
};

// The coefficients of a prime field as residues, for the rings whose
// elements the matrix can read and write directly.
class ResResidueField
{
 public:
  enum Kind { None, Tables, Flint, Ffpack };
  explicit ResResidueField(const VectorArithmetic &V);
  bool usable() const { return mKind != None; }
  Kind kind() const { return mKind; }
  // The code -> residue table (kind Tables).
  const int *residueTable() const { return mExp; }
  uint32_t characteristic() const { return mP; }
  // The entries of a, for read().
  const void *data(const ElementArray &a) const;
  // Entry i of an array's data as a residue.
  uint32_t read(const void *data, size_t i) const
  {
    switch (mKind)
      {
        case Tables:
          return static_cast<uint32_t>(mExp[static_cast<const int *>(data)[i]]);
        case Flint:
          return static_cast<uint32_t>(static_cast<const unsigned long *>(data)[i]);
        case Ffpack:
          return static_cast<uint32_t>(static_cast<const double *>(data)[i]);
        default:
          return 0;
      }
  }
  // A new element array holding the residues r[0..n-1].
  ElementArray make(const VectorArithmetic &V, const uint32_t *r, size_t n) const;

 private:
  Kind mKind = None;
  uint32_t mP = 0;
  const int *mExp = nullptr;  // code -> residue
  const int *mLog = nullptr;  // residue -> code
};

class F4Res
{
 public:
  struct Row
  {
    const int *mLeadMonomial = nullptr;  // multiplier form, component at level L-1
    int *mColumns = nullptr;             // strictly increasing after reorderColumns
    uint32_t *mResidues = nullptr;       // prime fields: the coefficients
    int mLength = 0;
    ElementArray mCoefficients;  // other fields: the coefficients
  };

  // The fewest S-pair rows a matrix has for its rows to be loaded in
  // parallel (tests lower it to take that road on small inputs).
  static std::atomic<size_t> parallelLoadRows;
  // The fewest entries the S-pair rows of a matrix have for them to be
  // reduced in parallel, however the matrix was loaded (tests lower it).
  static std::atomic<size_t> parallelReduceEntries;
  // The widest matrix whose reduction uses the dense rows each thread keeps
  // (a wider one makes its own; tests lower it).
  static std::atomic<size_t> keptDenseColumns;
  // ... and the fewest threads of its frame (on fewer the merges and the
  // sort of a parallel load cost more than its rounds save).
  static std::atomic<int> parallelLoadThreads;

  explicit F4Res(SchreyerFrame &frame);
  ~F4Res();
  F4Res(const F4Res &) = delete;
  F4Res &operator=(const F4Res &) = delete;

  void construct(int level, int degree);
  void resetMatrix(int level, int degree);
  size_t numColumns() const { return mColumnMonomials.size(); }

 private:
  // The scratch state of one thread while it reduces prime-field rows
  // (zero between rows).
  struct DenseRow
  {
    res_vector<uint64_t> mValues;   // residues, possibly unreduced
    res_vector<uint64_t> mTouched;  // bit c: column c may be nonzero
    res_vector<uint64_t> mWords;    // bit w: word w of mTouched may be nonzero
    // The syzygies reduced and not yet stored: their pivots back to back
    // (the first mTerms; a pivot's term is the reducer row's lead monomial
    // with a coefficient made from the dense entry it cancelled), and per
    // syzygy its S-pair row and its pivots' end.
    res_vector<int> mPivots;
    res_vector<uint32_t> mCancelled;
    size_t mTerms = 0;
    res_vector<std::pair<size_t, size_t>> mPending;
    // One syzygy's coefficients as they are stored.
    res_vector<uint32_t> mCoefficients;
    // Room for ncols columns (and for terms).
    void fit(size_t ncols);
  };
  // The constants of the reduction of one matrix over a prime field.
  struct Reduction
  {
    uint64_t mP;
    uint64_t mBarrett;  // floor((2^64 - 1) / p)
    size_t mWords;      // words of the matrix's part of DenseRow::mWords
    bool mLazy;         // entries are reduced only when read
  };
  // A term of a level L-1 syzygy, as the loading of rows reads it: its
  // variables, its share of a product's hash, its coefficient.  Terms whose
  // component has no syzygy in level L-1 are left out: no product of them
  // has a divisor.
  struct Term
  {
    uint64_t mSupport;
    uint32_t mHash;     // t[0] + 34141 t[1]
    uint32_t mResidue;  // prime fields: the coefficient
    int mIndex;         // in the syzygy
    int mComponent;     // its syzygies' range is mComponentRanges[mComponent]
  };
  // Where the loading finds the terms of a syzygy of level L-1 (one place
  // for what a row reads of its element).
  struct TermRange
  {
    int mBegin = -1;  // in the loader's terms; -1: not made yet
    int mEnd = -1;
    const int *mMonoms = nullptr;  // the syzygy's monomials
    bool mLeadFirst = false;       // the first is the element's lead term
  };
  // A product of a row that may live: its hash, the variables of the
  // product and the first element of its component's range that may divide
  // it.
  struct Candidate
  {
    uint64_t mSupport;
    const int *mMonom;  // the term's
    uint32_t mHash;
    int mFirst;
    uint32_t mResidue;  // the term's
    int mIndex;
  };
  // A row ready to load: its multiplier's variables and its candidates.
  struct Prepared
  {
    res_vector<Candidate> mCandidates;  // the first mCount
    size_t mCount = 0;
    uint64_t mSupport = 0;
    bool mLeadOnly = false;  // a same-degree reducer: the lead product only
    // A reducer row whose syzygy starts with its element's lead term: that
    // term's product is the row's own column (no lookup), with this
    // coefficient; -1 otherwise.
    int mPivot = -1;
    uint32_t mPivotResidue = 0;
  };
  // What one thread allocates while it loads rows: the products and
  // quotients, the rows' entries, and (loading in parallel) the columns it
  // created, numbered from a shared counter.
  struct Loader
  {
    // Per element of level L-1: its terms' range in mTerms, made ahead
    // (one thread, degree d-1) or the first time a row uses it (begin -1:
    // not yet).
    res_vector<TermRange> mTermRanges;
    res_vector<Term> mTerms;  // the first mTermCount
    size_t mTermCount = 0;
    Prepared mPrepared[2];
    ResIntPool mColumnMonomials;  // each with its column slot in front
    ResIntPool mQuotients;        // the reducer rows' lead monomials
    ResChunkPool<int> mColumns;
    ResChunkPool<uint32_t> mResidues;
    res_vector<std::pair<int *, int *>> mCreated;  // (column monomial, quotient)
    // Column numbers are taken from the shared counter in blocks; what a
    // round leaves of a block is a hole (no column, no reducer row).
    int mNextId = 0;
    int mEndId = 0;
    // Empty again for the next matrix, keeping its memory.
    void reset();
  };
  // Loading in parallel over a prime field, round by round: the products
  // of a block of rows are looked up in the columns of the rounds before
  // (no thread writes the table meanwhile); those not found wait in the
  // block, by group of the table's shards, until each group's thread looks
  // them up and makes their columns (no other thread touches its shards);
  // then the rows lose the entries of the products that had no divisor.
  struct Miss
  {
    uint64_t mSupport;
    const int *mMonom;
    const int *mTerm;
    int *mEntry;  // the row's entry, -1 until the column is known
    uint32_t mHash;
    int mFirst;
  };
  struct RowBlock
  {
    res_vector<Miss> mMisses;
    res_vector<Miss> mByGroup;  // mMisses by group
    size_t mGroupStart[ResColumnShards::kGroups + 1];
    res_vector<size_t> mRows;  // the rows with misses
  };
  void loadRound(res_vector<Row> &rows, size_t begin, size_t end);
  void lookUpBlock(Loader &L, RowBlock &B, res_vector<Row> &rows, size_t begin, size_t end);
  void makeMatrix();
  // pivot: the column a reducer row was made for, when loading on one
  // thread in loadRow's common case (prime field, no signs); else -1.
  void prepareRow(Loader &L, const Row &r, Prepared &P, int pivot = -1);
  void loadRow(Loader &L, Row &r, const Prepared &P);
  void loadRow(Loader &L, Row &r);
  uint32_t productHash(const int *m, const int *t) const
  {
    return static_cast<uint32_t>(m[0]) + static_cast<uint32_t>(t[0]) + 34141u * static_cast<uint32_t>(t[1]);
  }
  // The terms of the syzygy of element j of level L-1: the shared table's
  // (loading in parallel) or the loader's, made on first use.
  std::pair<const Term *, const Term *> syzygyTerms(Loader &L, int j);
  // Writes them to out; their number.
  size_t makeTerms(int j, Term *out) const;
  // Whether the syzygy of element j of level L-1 starts with j's lead term.
  bool leadFirst(int j) const;
  // The first element of k's range whose variables are among s (a
  // necessary condition for dividing), or -1.
  int firstCandidate(int begin, int end, uint64_t s) const
  {
    const uint64_t *sup = mSupports.data();
    for (int i = begin; i < end; i++)
      if ((sup[i] & ~s) == 0) return i;
    return -1;
  }
  // The column of m * t (hash h, variables s, first possible divisor
  // `first` >= 0), made when it is new and has a divisor; -1 when it has
  // none (or, in a skew ring, vanishes).
  int processMonomialProduct(Loader &L, const int *m, const int *t, uint32_t h, uint64_t s, int first,
                             int &sign);
  // The same for monomials of E fours of exponent words (0: any).
  template <int E>
  int processMonomialProductE(Loader &L, const int *m, const int *t, uint32_t h, uint64_t s, int first,
                              int &sign);
  // The variables (mod 64) with a nonzero exponent in m.
  uint64_t support(const int *m) const
  {
    uint64_t s = 0;
    int v = 2;
#if defined(__SSE2__)
    // Several exponents at a time while the bits do not wrap.
    const __m128i zero = _mm_setzero_si128();
    const int slots = mSlots;
    // Eight at a time, the comparisons narrowed to bytes.
    for (; v + 8 <= slots && v - 2 + 8 <= 64; v += 8)
      {
        const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(m + v)), zero);
        const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(m + v + 4)), zero);
        const __m128i z = _mm_packs_epi16(_mm_packs_epi32(a, b), zero);
        const int zeros = _mm_movemask_epi8(z);
        s |= static_cast<uint64_t>(~zeros & 0xff) << (v - 2);
      }
    for (; v + 4 <= slots && v - 2 + 4 <= 64; v += 4)
      {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + v));
        const int zeros = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(e, zero)));
        s |= static_cast<uint64_t>(~zeros & 0xf) << (v - 2);
      }
#endif
    for (; v < mSlots; v++) s |= static_cast<uint64_t>(m[v] != 0) << ((v - 2) & 63);
    return s;
  }
  // m * t is not in the table: its column, with its slot set, and its
  // reducer row; null when it has no divisor.
  int *newColumn(Loader &L, const int *m, const int *t, uint64_t s, int first);
  // The same for monomials of E fours of exponent words (0: any).
  template <int E>
  int *newColumnE(Loader &L, const int *m, const int *t, uint64_t s, int first);
  // After the columns are sorted the table goes.
  void releaseProducts();
  // The divisor of lowest index in m's component's range, from `first` on
  // (s: m's variables); q = the quotient, component the divisor.
  bool findDivisor(const int *m, int *q, uint64_t s, int first);
  template <int E>
  bool findDivisorE(const int *m, int *q, uint64_t s, int first);
  void reorderColumns();
  void gaussReduce();
  void gaussReduceRow(size_t i, ElementArray &dense);
  // Reduces S-pair row i: its syzygy's terms are appended to the pending
  // ones of the thread's DenseRow.
  void gaussReduceRowResidues(size_t i, DenseRow &dense, const Reduction &R);
  // Stores the pending syzygies into their elements.
  void storeReduced(DenseRow &dense);
  // The calling thread's dense row, kept from matrix to matrix, with room
  // for ncols columns; released after a failure.
  static DenseRow &threadDenseRow(size_t ncols);
  static void releaseThreadDenseRow();
  static std::unique_ptr<DenseRow> &threadDenseRowSlot();
  void clearMatrix();

  SchreyerFrame &mFrame;
  const ResPolyRing &mRing;
  const ResResidueField mField;
  const int mSlots;
  int mLevel = -1;
  int mDegree = -1;
  uint64_t mReducersLoaded = 0;
  ResMonomialsWithComponent mHashTableConfig;
  ResMonomialHashTable mColumnTable;
  res_vector<Row> mReducerRows;
  res_vector<Row> mSyzygyRows;
  res_vector<int64_t> mSyzygyRowElements;
  res_vector<int *> mColumnMonomials;
  bool mParallelLoad = false;
  size_t mProducts = 0;  // of the S-pair rows
  std::atomic<int> mNextColumn{0};
  // Loading in parallel: the column table and the blocks of rows (kept
  // from matrix to matrix).
  ResColumnShards mShards;
  res_vector<RowBlock> mBlocks;
  res_vector<Loader *> mMergeLoaders;
  tbb::enumerable_thread_specific<Loader> mLoaders;
  // Per element of level L-2: its syzygies' range [begin, end) in level L-1.
  res_vector<std::pair<int, int>> mComponentRanges;
  // Per element of level L-2: the variables (mod 64) of its range's
  // elements when each has one, else all bits (see makeMatrix).
  res_vector<uint64_t> mRangeVariables;
  // Per element of level L-1: the variables (mod 64) of its monomial.
  res_vector<uint64_t> mSupports;
  // Per element of level L-1: its degree.
  res_vector<int> mPrevDegrees;
  // Per element of level L-1: a copy of its monomial, side by side.
  res_vector<int> mDivisorMonomials;
  // The terms of the syzygies of the elements of level L-1 below degree d.
  size_t mTermBound = 0;
  // Loading in parallel: those terms, and per element of level L-1 its
  // slice of them.
  // Their room is kept from matrix to matrix and never cleared: every term
  // read was written for the matrix.
  struct SharedTerms
  {
    Term *mTerms = nullptr;
    size_t mRoom = 0;
    SharedTerms() = default;
    SharedTerms(const SharedTerms &) = delete;
    SharedTerms &operator=(const SharedTerms &) = delete;
    ~SharedTerms() { std::free(mTerms); }
    void resize(size_t n);
    Term *data() { return mTerms; }
    void clear() {}
  };
  SharedTerms mSharedTerms;
  res_vector<std::pair<size_t, size_t>> mSharedTermRanges;
  // The column sort's arrays, kept from matrix to matrix.
  ResSortScratch mSortScratch;
  res_vector<int> mSortPresent;  // the columns of a parallel load, without holes
  res_vector<const int *> mSortMonomials;
  res_vector<int> mColumnOrder;
  res_vector<int> mColumnInverse;
  res_vector<int *> mSortedColumns;
  res_vector<Row> mSortedReducers;

 public:
  // ---- debugging displays, on standard output (not used by the computation)
  // Builds the matrix of (level, degree) without reducing it, for the
  // displays below; the next construct or the destructor releases it.
  void debugMakeMatrix(int level, int degree);
  void debugOutputReducers() const;
  void debugOutputColumns() const;
  template <typename Rows>
  void debugOutputMatrixSparse(const Rows &rows) const
  {
    for (size_t i = 0; i < rows.size(); i++) debugOutputRowSparse(i, rows[i]);
  }
  template <typename Rows>
  void debugOutputMatrix(const Rows &rows) const
  {
    for (const Row &r : rows) debugOutputRow(r);
  }
  void debugOutputReducerMatrix() const;
  void debugOutputSPairMatrix() const;

 private:
  // The row's coefficients as an element array (a copy for residues); the
  // caller releases it.
  ElementArray debugCoefficients(const Row &r) const;
  void debugOutputRowSparse(size_t i, const Row &r) const;
  void debugOutputRow(const Row &r) const;
};
