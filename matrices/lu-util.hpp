// LUUtil<R>: the pivot columns of a packed LU or row echelon form, and the
// split of a packed LU into its two factors.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "matrices/dmat.hpp"

template <typename RT>
class LUUtil
{
 public:
  using Mat = DMat<RT>;

  // The staircase walk: in row j the first nonzero entry right of the
  // previous pivot is the next pivot.  On a packed LU it meets only entries
  // of U, since the multipliers of row j lie left of column j.
  static void computePivotColumns(const Mat &LU, std::vector<size_t> &pivotColumns)
  {
    pivotColumns.clear();
    const RT &R = LU.ring();
    size_t m = LU.numRows(), n = LU.numColumns();
    if (m == 0) return;
    size_t j = 0;
    for (size_t i = 0; i < n && j < m; i++)
      if (!R.is_zero(LU.entry(j, i)))
        {
          pivotColumns.push_back(i);
          j++;
        }
  }

  // L (nrows x k, unit diagonal, the multipliers below it) and U (k x ncols,
  // the entries on and above the diagonal), k = min(nrows, ncols), from the
  // packed matrix X.  L and U keep their own rings.
  static void setUpperLower(const Mat &X, Mat &L, Mat &U)
  {
    const RT &R = X.ring();
    size_t m = X.numRows(), n = X.numColumns();
    size_t k = std::min(m, n);
    L.resize(m, k);
    U.resize(k, n);
    for (size_t i = 0; i < n; i++)
      {
        if (i < k) L.ring().set_from_long(L.entry(i, i), 1);
        for (size_t j = 0; j < m; j++)
          {
            if (j <= i)
              R.copy(U.entry(j, i), X.entry(j, i));
            else
              R.copy(L.entry(j, i), X.entry(j, i));
          }
      }
  }
};
