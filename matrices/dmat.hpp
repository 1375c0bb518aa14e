// DMat<R>: dense matrix storage over one coefficient ring R.
//
// Two layouts, fixed per ring:
// - generic (ZZ/p by tables, ZZ/p in floating point, QQ through GMP, and the
//   table Galois field and towers): rows x columns elements of R in one
//   row-major block of collected memory (null when there are no entries),
//   and a table of row starts, row r at position r * columns of the block.
//   Entry (r, c) is rowStart(r)[c]; a whole row is one contiguous run.
// - FLINT (ZZ, QQ through FLINT, ZZ/p through FLINT, the FLINT Galois
//   fields): FLINT's own matrix, held by value, which the linear algebra
//   hands to FLINT's routines directly (flintMatrix()).  The shape is the
//   FLINT matrix's.
// A ring chooses the FLINT layout by specialising FlintMatTraits
// (matrices/dmat-flint.hpp, which this header includes); every translation
// unit therefore sees the same layout for a ring.
//
// Entry access does not check indices; the MutableMat operations do.
// Every element is initialised by the ring and released by the ring.
// The generic entry block is collected memory reached only through the
// DMat object, so a DMat lives on the stack or in collected memory (inside
// a MutableMat, a getmem block, a gc_vector), never in a container of the
// standard allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "interface/xq-mem.hpp"
#include "matrices/dmat-flint.hpp"
#include "matrices/mat-arith.hpp"
#include "matrices/mat-util.hpp"

template <typename RT, typename = void>
struct uses_flint_layout : std::false_type
{
};
template <typename RT>
struct uses_flint_layout<RT, std::void_t<typename FlintMatTraits<RT>::MatType>>
    : std::true_type
{
};

template <typename RT, bool Flint = uses_flint_layout<RT>::value>
class DMat;

// ---- generic layout ----------------------------------------------------------
template <typename RT>
class DMat<RT, false>
{
 public:
  using CoeffRing = RT;
  using ElementType = typename RT::ElementType;
  static constexpr bool isDense = true;
  static constexpr bool isFlint = false;

  DMat(const RT &R, size_t nrows, size_t ncols)
      : mCoeffRing(&R), mNumRows(nrows), mNumColumns(ncols), mEntries(nullptr)
  {
    allocate();
  }

  DMat(const DMat &M)
      : mCoeffRing(M.mCoeffRing),
        mNumRows(M.mNumRows),
        mNumColumns(M.mNumColumns),
        mEntries(nullptr)
  {
    allocate();
    size_t n = mNumRows * mNumColumns;
    for (size_t i = 0; i < n; i++) mCoeffRing->copy(mEntries[i], M.mEntries[i]);
  }

  DMat &operator=(const DMat &) = delete;

  ~DMat() { release(); }

  const RT &ring() const { return *mCoeffRing; }
  size_t numRows() const { return mNumRows; }
  size_t numColumns() const { return mNumColumns; }

  ElementType &entry(size_t r, size_t c) { return mRowStarts[r][c]; }
  const ElementType &entry(size_t r, size_t c) const { return mRowStarts[r][c]; }

  // Raw access for the linear algebra: row r is rowStart(r)[0 .. cols-1];
  // the whole matrix is rowMajorArray()[r * cols + c] (null when empty).
  ElementType *rowStart(size_t r) { return mRowStarts[r]; }
  const ElementType *rowStart(size_t r) const { return mRowStarts[r]; }
  ElementType *rowMajorArray() { return mEntries; }
  const ElementType *rowMajorArray() const { return mEntries; }

  // Exchanges the whole storage (ring, shape, entries) with M.
  void swap(DMat &M)
  {
    std::swap(mCoeffRing, M.mCoeffRing);
    std::swap(mNumRows, M.mNumRows);
    std::swap(mNumColumns, M.mNumColumns);
    std::swap(mEntries, M.mEntries);
    mRowStarts.swap(M.mRowStarts);
  }

  // Becomes the zero matrix of the given shape.
  void resize(size_t nrows, size_t ncols)
  {
    DMat fresh(*mCoeffRing, nrows, ncols);
    swap(fresh);
  }

 private:
  void allocate()
  {
    dmat_check_size(mNumRows, mNumColumns, sizeof(ElementType));
    size_t n = mNumRows * mNumColumns;
    if (n == 0) return;
    // The row table first: its growth is the only step that can throw, and
    // then nothing else has been set up yet.
    mRowStarts.reserve(mNumRows);
    // Entries that are plain numbers (ints, doubles; not an fmpz, which
    // may be a pointer in disguise) hold no pointers: the collector need
    // not scan them, nor take one for a pointer.
    if constexpr (std::is_same<ElementType, int>::value ||
                  std::is_floating_point<ElementType>::value)
      mEntries = static_cast<ElementType *>(getmem_atomic(n * sizeof(ElementType)));
    else
      mEntries = static_cast<ElementType *>(getmem(n * sizeof(ElementType)));
    for (size_t i = 0; i < n; i++)
      {
        mCoeffRing->init(mEntries[i]);
        mCoeffRing->set_zero(mEntries[i]);
      }
    for (size_t r = 0; r < mNumRows; r++) mRowStarts.push_back(mEntries + r * mNumColumns);
  }

  void release()
  {
    if (mEntries != nullptr)
      {
        size_t n = mNumRows * mNumColumns;
        for (size_t i = 0; i < n; i++) mCoeffRing->clear(mEntries[i]);
        freemem(mEntries);
        mEntries = nullptr;
      }
    gc_vector<ElementType *>().swap(mRowStarts);
  }

  const RT *mCoeffRing;
  size_t mNumRows;
  size_t mNumColumns;
  ElementType *mEntries;
  gc_vector<ElementType *> mRowStarts;
};

// ---- FLINT layout ------------------------------------------------------------
template <typename RT>
class DMat<RT, true>
{
 public:
  using CoeffRing = RT;
  using ElementType = typename RT::ElementType;
  using Traits = FlintMatTraits<RT>;
  using FlintMat = typename Traits::MatType;
  static constexpr bool isDense = true;
  static constexpr bool isFlint = true;

  DMat(const RT &R, size_t nrows, size_t ncols) : mCoeffRing(&R)
  {
    dmat_check_size(nrows, ncols, sizeof(ElementType));
    Traits::init(&mFlintMatrix, nrows, ncols, R);
  }

  DMat(const DMat &M) : mCoeffRing(M.mCoeffRing)
  {
    Traits::init_set(&mFlintMatrix, &M.mFlintMatrix, *mCoeffRing);
  }

  DMat &operator=(const DMat &) = delete;

  ~DMat() { Traits::clear(&mFlintMatrix, *mCoeffRing); }

  const RT &ring() const { return *mCoeffRing; }
  size_t numRows() const { return Traits::rows(&mFlintMatrix); }
  size_t numColumns() const { return Traits::cols(&mFlintMatrix); }

  ElementType &entry(size_t r, size_t c) { return *Traits::entry(&mFlintMatrix, r, c); }
  const ElementType &entry(size_t r, size_t c) const
  {
    return *Traits::entry(const_cast<FlintMat *>(&mFlintMatrix), r, c);
  }

  // Row r as a contiguous run of FLINT elements.
  ElementType *rowStart(size_t r) { return Traits::entry(&mFlintMatrix, r, 0); }
  const ElementType *rowStart(size_t r) const
  {
    return Traits::entry(const_cast<FlintMat *>(&mFlintMatrix), r, 0);
  }

  // The FLINT matrix itself, for FLINT's routines.
  FlintMat *flintMatrix() { return &mFlintMatrix; }
  const FlintMat *flintMatrix() const { return &mFlintMatrix; }

  void swap(DMat &M)
  {
    std::swap(mCoeffRing, M.mCoeffRing);
    std::swap(mFlintMatrix, M.mFlintMatrix);
  }

  void resize(size_t nrows, size_t ncols)
  {
    DMat fresh(*mCoeffRing, nrows, ncols);
    swap(fresh);
  }

 private:
  const RT *mCoeffRing;
  FlintMat mFlintMatrix;
};
