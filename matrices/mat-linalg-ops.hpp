// MatrixOps: products, rank profiles, incremental LU and triangular solving
// on dense matrices, written once over the element operations of the ring
// (ZZ/p by tables computes its products on residues).  None of them checks
// sizes: the MutableMat operations have done that.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "basic-rings/aring-ZZp.hpp"
#include "interface/aring.hpp"
#include "interface/xq-types.hpp"
#include "matrices/dmat-lu-inplace.hpp"
#include "matrices/dmat.hpp"
#include "matrices/mat-arith.hpp"
#include "matrices/mat-elementary-ops.hpp"
#include "matrices/modp-dense.hpp"

namespace MatrixOps {

namespace detail {

// C := C + A B (subtract: C - A B) over ZZ/p by tables, on residues.
inline void mult_zzp(const DMat<Xq::ARingZZp> &A,
                     const DMat<Xq::ARingZZp> &B,
                     DMat<Xq::ARingZZp> &C,
                     bool subtract)
{
  const Xq::ARingZZp &R = C.ring();
  size_t m = A.numRows(), k = A.numColumns(), n = B.numColumns();
  if (m == 0 || n == 0 || k == 0) return;
  const int *exp = R.exp_table();
  auto residues = [exp](const DMat<Xq::ARingZZp> &M) {
    size_t len = M.numRows() * M.numColumns();
    std::vector<double> v(len);
    const int *src = M.rowMajorArray();
    for (size_t i = 0; i < len; i++) v[i] = exp[src[i]];
    return v;
  };
  std::vector<double> a = residues(A), b = residues(B), c = residues(C);
  modp::Field F(R.characteristic());
  modp::mult_add(F, a.data(), b.data(), c.data(), m, k, n, subtract);
  const int *log = R.log_table();
  int *dst = C.rowMajorArray();
  for (size_t i = 0; i < m * n; i++) dst[i] = log[static_cast<int>(c[i])];
}

}  // namespace detail

namespace detail {

// C := C + A B, or C - A B when Subtract.
template <bool Subtract, typename RT>
void add_product(const DMat<RT> &A, const DMat<RT> &B, DMat<RT> &C)
{
  if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
    mult_zzp(A, B, C, Subtract);
  else
    {
      const RT &R = C.ring();
      size_t m = A.numRows(), k = A.numColumns(), n = B.numColumns();
      if (m == 0 || n == 0) return;
      MatTemp<RT> t(R);
      for (size_t i = 0; i < m; i++)
        for (size_t j = 0; j < n; j++)
          for (size_t l = 0; l < k; l++)
            {
              R.mult(*t, A.entry(i, l), B.entry(l, j));
              if constexpr (Subtract)
                R.subtract(C.entry(i, j), C.entry(i, j), *t);
              else
                R.add(C.entry(i, j), C.entry(i, j), *t);
            }
    }
}

}  // namespace detail

// C := C + A B, with cols(A) = rows(B), rows(C) = rows(A), cols(C) = cols(B).
template <typename RT>
void mult(const DMat<RT> &A, const DMat<RT> &B, DMat<RT> &C)
{
  detail::add_product<false>(A, B, C);
}

// C := C - A B
template <typename RT>
void subtractMultipleTo(DMat<RT> &C, const DMat<RT> &A, const DMat<RT> &B)
{
  detail::add_product<true>(A, B, C);
}

// The column rank profile of A, or with row set its row rank profile (the
// column profile of the transpose): the pivot columns of the in-place LU.
template <typename RT>
Xq_arrayint rankProfile(const DMat<RT> &A, bool row)
{
  if (row)
    {
      DMat<RT> T(A.ring(), A.numColumns(), A.numRows());
      transpose(A, T);
      DMatLUinPlace<RT> LU(T);
      LU.computeLU();
      return stdvector_to_Xq_arrayint(LU.mPivotColumns);
    }
  DMatLUinPlace<RT> LU(A);
  LU.computeLU();
  return stdvector_to_Xq_arrayint(LU.mPivotColumns);
}

// Solves against the triangle in the first m columns of Lv with column m as
// the right-hand side, writing the solution into column 0 of x:
//   0: lower triangle, its diagonal;  1: lower triangle, unit diagonal;
//   2: upper triangle, its diagonal;  3: upper triangle, unit diagonal;
// any other strategy does nothing.  Column m of Lv ends as b minus the
// contributions of the solution.  Quotients and negations are taken in x's
// ring, the column updates in Lv's.
template <typename RT>
void triangularSolve(DMat<RT> &Lv, DMat<RT> &x, int m, int strategy)
{
  if (m <= 0 || strategy < 0 || strategy > 3) return;
  const RT &Rx = x.ring();
  size_t mm = static_cast<size_t>(m);
  bool lower = strategy < 2;
  bool unit = (strategy == 1 || strategy == 3);
  for (size_t s = 0; s < mm; s++)
    {
      size_t j = lower ? s : mm - 1 - s;
      typename RT::ElementType &xj = x.entry(j, 0);
      if (unit)
        Rx.copy(xj, Lv.entry(j, mm));
      else
        MatArith<RT>::divide(Rx, xj, Lv.entry(j, mm), Lv.entry(j, j));
      Rx.negate(xj, xj);
      MatElementaryOps<DMat<RT>>::column_op(Lv, mm, xj, j);
      Rx.negate(xj, xj);
    }
}

// Brings column 0 of v (read through P) into column m of the factorisation
// LU of its first m columns, factors it, and updates P (exchanging P[m] with
// the pivot row's entry).  Returns P as a new boundary array.
template <typename RT>
Xq_arrayint LUincremental(std::vector<size_t> &P, DMat<RT> &LU, const DMat<RT> &v, int m)
{
  const RT &R = LU.ring();
  size_t n = LU.numRows();
  size_t mm = static_cast<size_t>(m);
  for (size_t i = 0; i < n; i++) R.copy(LU.entry(i, mm), v.entry(P[i], 0));
  {
    DMat<RT> x(R, n, 1);
    triangularSolve(LU, x, m, 1);
    for (size_t i = 0; i < mm; i++) R.copy(LU.entry(i, mm), x.entry(i, 0));
  }
  if (mm < n)
    {
      size_t r = mm;
      while (r < n && R.is_zero(LU.entry(r, mm))) r++;
      if (r < n)
        {
          if (r != mm)
            {
              MatElementaryOps<DMat<RT>>::interchange_rows(LU, mm, r);
              std::swap(P[mm], P[r]);
            }
          for (size_t i = mm + 1; i < n; i++)
            MatArith<RT>::divide(R, LU.entry(i, mm), LU.entry(i, mm), LU.entry(mm, mm));
        }
    }
  return stdvector_to_Xq_arrayint(P);
}

}  // namespace MatrixOps
