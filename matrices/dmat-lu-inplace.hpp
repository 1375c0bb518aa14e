// DMatLUinPlace<R>: a copy of a dense matrix turned, once and in place, into
// its packed LU factorisation with row pivoting.
//
// After computeLU (c_k the k-th pivot column, r the rank):
// - row k < r of mLUMatrix is row k of U: a nonzero pivot at (k, c_k), the
//   rest of the row right of it, zeros in k <= c < c_k;
// - entry (j, k), j > k, is the multiplier of row j for pivot k (L's unit
//   diagonal is not stored); every other entry is zero;
// - L U equals the input with its rows in the order of mRowPermutation
//   (entry i: the input row that stands in row i);
// - mPermutationIsEven tells the parity of that order, mPivotColumns holds
//   c_0 < c_1 < ... < c_(r-1).
// The pivot of each column is its first nonzero entry (at or below the next
// pivot row) once the column has been eliminated with the pivots so far; no
// size is compared, so the factorisation is the same in every ring.
//
// Backends: ZZ/p by tables and in floating point eliminate on residues in
// doubles (matrices/modp-dense.hpp); the two FLINT Galois fields by FLINT's
// LU (whose packed layout and permutation are the same), the pivot columns
// then read off by the staircase walk; the rationals, the Galois field by
// tables and the rest by the element-by-element left-looking elimination
// below; the integers through the rationals, so that the factorisation is
// exact and the determinant always right.
#pragma once

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/perm.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <numeric>
#include <type_traits>
#include <vector>

#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/dmat.hpp"
#include "matrices/fq-mat-ops.hpp"
#include "matrices/lu-util.hpp"
#include "matrices/modp-dense.hpp"

namespace lu_detail {

// The left-looking (Crout-order) elimination with the ring's element
// operations on a dense matrix M of ring R.
template <typename RT>
void eliminate(const RT &R,
               DMat<RT> &M,
               std::vector<size_t> &perm,
               bool &even,
               std::vector<size_t> &pivots)
{
  pivots.clear();
  size_t m = M.numRows(), n = M.numColumns();
  if (m == 0 || n == 0) return;
  size_t np = 0;
  for (size_t c = 0; c < n && np < m; c++)
    {
      if (np > 0)
        for (size_t j = np; j < m; j++)
          for (size_t k = 0; k < np; k++)
            if (!R.is_zero(M.entry(j, k))) R.subtract_multiple(M.entry(j, c), M.entry(j, k), M.entry(k, c));
      size_t j = np;
      while (j < m && R.is_zero(M.entry(j, c))) j++;
      if (j == m) continue;
      if (j != np)
        {
          for (size_t t = 0; t < n; t++) R.swap(M.entry(np, t), M.entry(j, t));
          std::swap(perm[np], perm[j]);
          even = !even;
        }
      pivots.push_back(c);
      if (np > 0)
        for (size_t c1 = c + 1; c1 < n; c1++)
          for (size_t k = 0; k < np; k++)
            if (!R.is_zero(M.entry(np, k))) R.subtract_multiple(M.entry(np, c1), M.entry(np, k), M.entry(k, c1));
      if (np + 1 >= m) return;
      for (size_t i = np + 1; i < m; i++)
        {
          R.divide(M.entry(i, np), M.entry(i, c), M.entry(np, c));
          if (np < c) R.set_zero(M.entry(i, c));
        }
      np++;
    }
}

// The rationals used by the integer factorisation (a ring object with no
// state the elimination changes).
const Xq::ARingQQFlint &rational_scratch_ring();

}  // namespace lu_detail

template <typename RT>
class DMatLUinPlace
{
 public:
  using Mat = DMat<RT>;

  explicit DMatLUinPlace(const Mat &A)
      : mLUMatrix(A), mRowPermutation(A.numRows()), mPermutationIsEven(true), mLUComputed(false)
  {
    std::iota(mRowPermutation.begin(), mRowPermutation.end(), size_t(0));
  }
  DMatLUinPlace(const DMatLUinPlace &) = delete;
  DMatLUinPlace &operator=(const DMatLUinPlace &) = delete;

  void computeLU()
  {
    if (mLUComputed) return;
    mLUComputed = true;
    if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
      {
        const Xq::ARingZZp &R = mLUMatrix.ring();
        size_t m = mLUMatrix.numRows(), n = mLUMatrix.numColumns();
        mField.reset(new modp::Field(R.characteristic()));
        mResidues.resize(m * n);
        const int *exp = R.exp_table();
        const int *src = mLUMatrix.rowMajorArray();
        for (size_t i = 0; i < m * n; i++) mResidues[i] = exp[src[i]];
        modp::lu_in_place(*mField, mResidues.data(), m, n, mRowPermutation, mPermutationIsEven,
                          mPivotColumns);
        const int *log = R.log_table();
        int *dst = mLUMatrix.rowMajorArray();
        for (size_t i = 0; i < m * n; i++) dst[i] = log[static_cast<int>(mResidues[i])];
      }
    else if constexpr (std::is_same<RT, Xq::ARingZZpFFPACK>::value)
      {
        modp::Field F(mLUMatrix.ring().characteristic());
        modp::lu_in_place(F, mLUMatrix.rowMajorArray(), mLUMatrix.numRows(), mLUMatrix.numColumns(),
                          mRowPermutation, mPermutationIsEven, mPivotColumns);
      }
    else if constexpr (is_flint_galois_field<RT>::value)
      {
        size_t m = mLUMatrix.numRows();
        if (m == 0 || mLUMatrix.numColumns() == 0) return;
        slong *P = static_cast<slong *>(getmem_atomic(m * sizeof(slong)));
        for (size_t i = 0; i < m; i++) P[i] = static_cast<slong>(i);
        FqMatOps<RT>::lu(P, mLUMatrix.flintMatrix(), mLUMatrix.ring());
        for (size_t i = 0; i < m; i++) mRowPermutation[i] = static_cast<size_t>(P[i]);
        mPermutationIsEven = _perm_parity(P, static_cast<slong>(m)) == 0;
        freemem(P);
        LUUtil<RT>::computePivotColumns(mLUMatrix, mPivotColumns);
      }
    else
      lu_detail::eliminate(mLUMatrix.ring(), mLUMatrix, mRowPermutation, mPermutationIsEven,
                           mPivotColumns);
  }

  size_t rank()
  {
    computeLU();
    return mPivotColumns.size();
  }

  Mat mLUMatrix;
  std::vector<size_t> mRowPermutation;
  bool mPermutationIsEven;
  bool mLUComputed;
  std::vector<size_t> mPivotColumns;

  // ZZ/p by tables: the factorisation on residues, kept for the solvers.
  std::unique_ptr<modp::Field> mField;
  std::vector<double> mResidues;
};

// Over the integers the elimination runs on the rationals: the pivots,
// permutation and determinant are exact whatever the entries.  mLUMatrix
// holds the factorisation when every multiplier and every entry of U is an
// integer (mIntegral); then L U is the permuted input over ZZ.
template <>
class DMatLUinPlace<Xq::ARingZZ>
{
 public:
  using Mat = DMat<Xq::ARingZZ>;

  explicit DMatLUinPlace(const Mat &A)
      : mLUMatrix(A),
        mRowPermutation(A.numRows()),
        mPermutationIsEven(true),
        mLUComputed(false),
        mIntegral(true),
        mRationalLU(lu_detail::rational_scratch_ring(), A.numRows(), A.numColumns())
  {
    std::iota(mRowPermutation.begin(), mRowPermutation.end(), size_t(0));
  }
  DMatLUinPlace(const DMatLUinPlace &) = delete;
  DMatLUinPlace &operator=(const DMatLUinPlace &) = delete;

  void computeLU()
  {
    if (mLUComputed) return;
    mLUComputed = true;
    size_t m = mLUMatrix.numRows(), n = mLUMatrix.numColumns();
    for (size_t i = 0; i < m; i++)
      for (size_t j = 0; j < n; j++) fmpq_set_fmpz_frac(&mRationalLU.entry(i, j), &mLUMatrix.entry(i, j), one());
    lu_detail::eliminate(mRationalLU.ring(), mRationalLU, mRowPermutation, mPermutationIsEven,
                         mPivotColumns);
    mIntegral = true;
    for (size_t i = 0; i < m; i++)
      for (size_t j = 0; j < n; j++)
        {
          const fmpq &q = mRationalLU.entry(i, j);
          if (!fmpz_is_one(fmpq_denref(&q))) mIntegral = false;
          fmpz_set(&mLUMatrix.entry(i, j), fmpq_numref(&q));
        }
  }

  size_t rank()
  {
    computeLU();
    return mPivotColumns.size();
  }

  // The signed product of the diagonal of the factorisation (the
  // determinant of a square matrix), exact.
  void diagonalProduct(fmpz &result)
  {
    computeLU();
    fmpq_t d;
    fmpq_init(d);
    fmpq_set_si(d, mPermutationIsEven ? 1 : -1, 1);
    size_t k = std::min(mLUMatrix.numRows(), mLUMatrix.numColumns());
    for (size_t i = 0; i < k; i++) fmpq_mul(d, d, &mRationalLU.entry(i, i));
    fmpz_set(&result, fmpq_numref(d));  // an integer: a product of minors
    fmpq_clear(d);
  }

  Mat mLUMatrix;
  std::vector<size_t> mRowPermutation;
  bool mPermutationIsEven;
  bool mLUComputed;
  std::vector<size_t> mPivotColumns;
  bool mIntegral;
  DMat<Xq::ARingQQFlint> mRationalLU;

 private:
  static const fmpz *one()
  {
    static const fmpz v = 1;  // a small fmpz holds its value
    return &v;
  }
};
