// DMatLinAlg<R>: determinant, solving, inverse, null space and the split
// into factors, computed from the in-place LU of one dense matrix (which it
// computes at most once).  Over ZZ/p through FLINT and over the GMP
// rationals it is instead the solver on the reduced row echelon form of the
// augmented matrix [A | B].
//
// The solution chosen by every solver here is the one that is zero in the
// rows of the non-pivot columns of A.
#pragma once

#include <flint/fmpq_mat.h>
#include <flint/nmod_mat.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "matrices/dmat-lu-inplace.hpp"
#include "matrices/flint-mat-util.hpp"
#include "matrices/lu-util.hpp"
#include "matrices/mat-arith.hpp"
#include "matrices/modp-dense.hpp"

template <typename RT>
class DMatLinAlg
{
 public:
  using Mat = DMat<RT>;
  using ElementType = typename RT::ElementType;

  explicit DMatLinAlg(const Mat &A) : mInPlaceLU(A) {}
  DMatLinAlg(const DMatLinAlg &) = delete;
  DMatLinAlg &operator=(const DMatLinAlg &) = delete;

  const RT &ring() const { return mInPlaceLU.mLUMatrix.ring(); }

  size_t rank() { return mInPlaceLU.rank(); }

  // The signed product of the diagonal of the packed LU: for a square
  // matrix its determinant.  result is an initialised element.
  void determinant(ElementType &result)
  {
    if constexpr (std::is_same<RT, Xq::ARingZZ>::value)
      mInPlaceLU.diagonalProduct(result);
    else
      {
        mInPlaceLU.computeLU();
        const RT &R = ring();
        const Mat &LU = mInPlaceLU.mLUMatrix;
        R.set_from_long(result, mInPlaceLU.mPermutationIsEven ? 1 : -1);
        size_t k = std::min(LU.numRows(), LU.numColumns());
        for (size_t i = 0; i < k; i++) R.mult(result, result, LU.entry(i, i));
      }
  }

  // A X = B for the columns of B (B has A's number of rows).  X (keeping
  // its ring) becomes the n x k solution; false when some column of B is
  // not in the column space of A (X then holds the columns solved so far).
  bool solve(const Mat &B, Mat &X)
  {
    static_assert(!std::is_same<RT, Xq::ARingZZ>::value, "integer systems are solved by FLINT");
    mInPlaceLU.computeLU();
    X.resize(mInPlaceLU.mLUMatrix.numColumns(), B.numColumns());
    if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
      return solve_residues(B, X);
    else
      return solve_elements(B, X);
  }

  // X := the inverse of A when A X = I has a solution (a right inverse for
  // a wide matrix of full row rank); false otherwise.
  bool inverse(Mat &X)
  {
    const RT &R = ring();
    size_t m = mInPlaceLU.mLUMatrix.numRows();
    Mat I(R, m, m);
    for (size_t i = 0; i < m; i++) R.set_from_long(I.entry(i, i), 1);
    return solve(I, X);
  }

  // N (keeping its ring) becomes the ncols x (ncols - rank) matrix whose
  // column c is the kernel vector with -1 at the c-th free column and 0 at
  // the other free columns.
  void nullSpace(Mat &N)
  {
    mInPlaceLU.computeLU();
    const Mat &LU = mInPlaceLU.mLUMatrix;
    size_t n = LU.numColumns();
    const std::vector<size_t> &p = mInPlaceLU.mPivotColumns;
    size_t r = p.size();
    N.resize(n, n - r);
    if (n == r) return;
    if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
      {
        std::vector<double> ns(n * (n - r), 0.0);
        modp::lu_null_space(*mInPlaceLU.mField, mInPlaceLU.mResidues.data(), LU.numRows(), n, p,
                            ns.data());
        from_residues(ns.data(), N);
      }
    else
      null_space_elements(N);
  }

  // L and U from the factorisation (LUUtil::setUpperLower).
  void setUpperLower(Mat &L, Mat &U)
  {
    mInPlaceLU.computeLU();
    LUUtil<RT>::setUpperLower(mInPlaceLU.mLUMatrix, L, U);
  }

  DMatLUinPlace<RT> mInPlaceLU;

 private:
  bool solve_elements(const Mat &B, Mat &X)
  {
    const RT &R = ring();
    const Mat &LU = mInPlaceLU.mLUMatrix;
    const std::vector<size_t> &P = mInPlaceLU.mRowPermutation;
    const std::vector<size_t> &p = mInPlaceLU.mPivotColumns;
    size_t m = LU.numRows(), k = B.numColumns(), r = p.size();
    typename RT::ElementArray b(R, m), y(R, r), x(R, r);
    MatTemp<RT> t(R);
    for (size_t l = 0; l < k; l++)
      {
        for (size_t i = 0; i < r; i++) R.set_zero(x[i]);
        for (size_t i = 0; i < m; i++) R.copy(b[i], B.entry(P[i], l));
        for (size_t i = 0; i < r; i++)
          {
            R.copy(y[i], b[i]);
            for (size_t j = 0; j < i; j++) R.subtract_multiple(y[i], LU.entry(i, j), y[j]);
          }
        for (size_t i = r; i < m; i++)
          {
            R.copy(*t, b[i]);
            for (size_t j = 0; j < r; j++) R.subtract_multiple(*t, LU.entry(i, j), y[j]);
            if (!R.is_zero(*t)) return false;
          }
        for (size_t j = r; j-- > 0;)
          {
            R.copy(x[j], y[j]);
            for (size_t q = j + 1; q < r; q++) R.subtract_multiple(x[j], LU.entry(j, p[q]), x[q]);
            R.divide(x[j], x[j], LU.entry(j, p[j]));
            R.copy(X.entry(p[j], l), x[j]);
          }
      }
    return true;
  }

  void null_space_elements(Mat &N)
  {
    const RT &R = ring();
    const Mat &LU = mInPlaceLU.mLUMatrix;
    const std::vector<size_t> &p = mInPlaceLU.mPivotColumns;
    size_t n = LU.numColumns(), r = p.size(), f = n - r;
    MatTemp<RT> v(R);
    size_t i = 0, c = 0;
    for (size_t j = 0; j < n && c < f; j++)
      {
        if (i < r && p[i] == j)
          {
            i++;
            continue;
          }
        R.set_from_long(N.entry(j, c), -1);
        for (size_t o = i; o-- > 0;)
          {
            R.copy(*v, LU.entry(o, j));
            for (size_t q = i; q-- > o + 1;) R.subtract_multiple(*v, LU.entry(o, p[q]), N.entry(p[q], c));
            R.divide(*v, *v, LU.entry(o, p[o]));
            R.copy(N.entry(p[o], c), *v);
          }
        c++;
      }
  }

  // ZZ/p by tables: on the residues of the factorisation.
  bool solve_residues(const Mat &B, Mat &X)
  {
    const Xq::ARingZZp &R = ring();
    const Mat &LU = mInPlaceLU.mLUMatrix;
    size_t m = LU.numRows(), n = LU.numColumns(), k = B.numColumns();
    if (k == 0 || n == 0)
      {
        // only the consistency of B matters
        for (size_t i = mInPlaceLU.mPivotColumns.size(); i < m; i++)
          for (size_t l = 0; l < k; l++)
            if (!R.is_zero(B.entry(mInPlaceLU.mRowPermutation[i], l))) return false;
        return true;
      }
    std::vector<double> b(m * k), x(n * k);
    const int *exp = R.exp_table();
    for (size_t i = 0; i < m; i++)
      for (size_t l = 0; l < k; l++) b[i * k + l] = exp[B.entry(i, l)];
    if (!modp::lu_solve(*mInPlaceLU.mField, mInPlaceLU.mResidues.data(), m, n,
                        mInPlaceLU.mRowPermutation, mInPlaceLU.mPivotColumns, b.data(), k, x.data()))
      return false;
    from_residues(x.data(), X);
    return true;
  }

  void from_residues(const double *v, Mat &X) const
  {
    const int *log = ring().log_table();
    size_t rows = X.numRows(), cols = X.numColumns();
    for (size_t i = 0; i < rows; i++)
      for (size_t j = 0; j < cols; j++) X.entry(i, j) = log[static_cast<int>(v[i * cols + j])];
  }
};

namespace linalg_detail {

// The pivot columns of a reduced row echelon form given by a nonzero test
// on its entries (the staircase walk), limited to the first ncols columns.
template <typename IsNonzero>
std::vector<size_t> echelon_pivots(size_t nrows, size_t ncols, IsNonzero nonzero)
{
  std::vector<size_t> piv;
  size_t j = 0;
  for (size_t c = 0; c < ncols && j < nrows; c++)
    if (nonzero(j, c))
      {
        piv.push_back(c);
        j++;
      }
  return piv;
}

}  // namespace linalg_detail

// ZZ/p through FLINT: [A | B] reduced by nmod_mat_rref.
template <>
class DMatLinAlg<Xq::ARingZZpFlint>
{
 public:
  using Mat = DMat<Xq::ARingZZpFlint>;

  explicit DMatLinAlg(const Mat &A) : mMatrix(A) {}
  DMatLinAlg(const DMatLinAlg &) = delete;
  DMatLinAlg &operator=(const DMatLinAlg &) = delete;

  bool solve(const Mat &B, Mat &X)
  {
    const Xq::ARingZZpFlint &R = mMatrix.ring();
    size_t m = mMatrix.numRows(), n = mMatrix.numColumns(), k = B.numColumns();
    ScopedNmodMat M(m, n + k, R);
    for (size_t i = 0; i < m; i++)
      {
        for (size_t c = 0; c < n; c++) nmod_mat_entry(M.get(), i, c) = mMatrix.entry(i, c);
        for (size_t c = 0; c < k; c++) nmod_mat_entry(M.get(), i, n + c) = B.entry(i, c);
      }
    if (m > 0 && n + k > 0) nmod_mat_rref(M);
    nmod_mat_struct *Mp = M.get();
    std::vector<size_t> piv = linalg_detail::echelon_pivots(
        m, n + k, [Mp](size_t i, size_t c) { return nmod_mat_entry(Mp, i, c) != 0; });
    if (!piv.empty() && piv.back() >= n) return false;
    X.resize(n, k);
    for (size_t i = 0; i < k; i++)
      for (size_t j = 0; j < piv.size(); j++) X.entry(piv[j], i) = nmod_mat_entry(Mp, j, n + i);
    return true;
  }

 private:
  const Mat &mMatrix;
};

// The GMP rationals: [A | B] reduced by fmpq_mat_rref on a FLINT copy.
template <>
class DMatLinAlg<Xq::ARingQQGMP>
{
 public:
  using Mat = DMat<Xq::ARingQQGMP>;

  explicit DMatLinAlg(const Mat &A) : mMatrix(A) {}
  DMatLinAlg(const DMatLinAlg &) = delete;
  DMatLinAlg &operator=(const DMatLinAlg &) = delete;

  bool solve(const Mat &B, Mat &X)
  {
    size_t m = mMatrix.numRows(), n = mMatrix.numColumns(), k = B.numColumns();
    ScopedFmpqMat F(m, n + k);
    for (size_t i = 0; i < m; i++)
      {
        for (size_t c = 0; c < n; c++)
          fmpq_set_mpq(fmpq_mat_entry(F.get(), i, c), &mMatrix.entry(i, c));
        for (size_t c = 0; c < k; c++)
          fmpq_set_mpq(fmpq_mat_entry(F.get(), i, n + c), &B.entry(i, c));
      }
    if (m > 0 && n + k > 0) fmpq_mat_rref(F, F);
    fmpq_mat_struct *Fp = F.get();
    std::vector<size_t> piv = linalg_detail::echelon_pivots(
        m, n + k, [Fp](size_t i, size_t c) { return !fmpq_is_zero(fmpq_mat_entry(Fp, i, c)); });
    if (!piv.empty() && piv.back() >= n) return false;
    ScopedFmpqMat S(n, k);
    for (size_t i = 0; i < k; i++)
      for (size_t j = 0; j < piv.size(); j++)
        fmpq_set(fmpq_mat_entry(S.get(), piv[j], i), fmpq_mat_entry(Fp, j, n + i));
    copy_from_fmpq_mat(S, X);
    return true;
  }

 private:
  const Mat &mMatrix;
};
