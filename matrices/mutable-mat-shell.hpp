// Mutable matrices as the rings create them: the abstract MutableMatrix and
// MutableMat over dense (DMat) or sparse (SMat) storage of a coefficient
// ring R.  This is the construction part only: a new matrix holds rows x
// columns zero entries; entry access, row and column operations and the
// linear algebra are defined with the full mutable-matrix code, which
// replaces this file.
#pragma once

#include <cstddef>
#include <vector>

#include "newdelete.hpp"

class Ring;

class MutableMatrix : public MutableEngineObject
{
 protected:
  MutableMatrix() {}

 public:
  ~MutableMatrix() override {}

  // A new zero matrix over R, made by the ring; null when R offers none.
  static MutableMatrix *zero_matrix(const Ring *R, size_t nrows, size_t ncols, bool dense);

  virtual const Ring *get_ring() const = 0;
  virtual size_t n_rows() const = 0;
  virtual size_t n_cols() const = 0;
  virtual bool is_dense() const = 0;
  // True when the entry (r, c) is zero; r and c must be in range.
  virtual bool entry_is_zero(size_t r, size_t c) const = 0;
};

// Dense storage: rows x columns elements in row-major order, each
// initialised as R's zero.
template <typename RT>
class DMat
{
 public:
  typedef RT CoeffRing;
  typedef typename RT::ElementType ElementType;

  DMat(const RT &R, size_t nrows, size_t ncols)
      : mRing(&R), mRows(nrows), mCols(ncols), mEntries(nrows * ncols)
  {
    for (auto &e : mEntries)
      {
        mRing->init(e);
        mRing->set_zero(e);
      }
  }
  ~DMat()
  {
    for (auto &e : mEntries) mRing->clear(e);
  }
  DMat(const DMat &) = delete;
  DMat &operator=(const DMat &) = delete;

  const RT &ring() const { return *mRing; }
  size_t numRows() const { return mRows; }
  size_t numColumns() const { return mCols; }
  const ElementType &entry(size_t r, size_t c) const { return mEntries[r * mCols + c]; }
  bool entry_is_zero(size_t r, size_t c) const { return mRing->is_zero(entry(r, c)); }
  static constexpr bool dense = true;

 private:
  const RT *mRing;
  size_t mRows;
  size_t mCols;
  std::vector<ElementType> mEntries;
};

// Sparse storage: one column list per column, every column empty.
template <typename RT>
class SMat
{
 public:
  typedef RT CoeffRing;
  typedef typename RT::ElementType ElementType;

  struct sparsevec
  {
    sparsevec *next;
    size_t row;
    ElementType coeff;
  };

  SMat(const RT &R, size_t nrows, size_t ncols)
      : mRing(&R), mRows(nrows), mCols(ncols), mColumns(ncols, nullptr)
  {
  }
  ~SMat() {}
  SMat(const SMat &) = delete;
  SMat &operator=(const SMat &) = delete;

  const RT &ring() const { return *mRing; }
  size_t numRows() const { return mRows; }
  size_t numColumns() const { return mCols; }
  bool entry_is_zero(size_t r, size_t c) const
  {
    for (const sparsevec *t = mColumns[c]; t != nullptr; t = t->next)
      if (t->row == r) return mRing->is_zero(t->coeff);
    return true;
  }
  static constexpr bool dense = false;

 private:
  const RT *mRing;
  size_t mRows;
  size_t mCols;
  std::vector<sparsevec *> mColumns;
};

template <typename Mat>
class MutableMat : public MutableMatrix
{
 public:
  typedef typename Mat::CoeffRing CoeffRing;

  // A zero matrix; keeps both rings by pointer and owns neither.
  MutableMat(const Ring *R, const CoeffRing *coeffR, size_t nrows, size_t ncols)
      : mRing(R), mMat(*coeffR, nrows, ncols)
  {
  }
  ~MutableMat() override {}

  const Ring *get_ring() const override { return mRing; }
  size_t n_rows() const override { return mMat.numRows(); }
  size_t n_cols() const override { return mMat.numColumns(); }
  bool is_dense() const override { return Mat::dense; }
  bool entry_is_zero(size_t r, size_t c) const override { return mMat.entry_is_zero(r, c); }

  const Mat &getMat() const { return mMat; }

 private:
  const Ring *mRing;
  Mat mMat;
};
