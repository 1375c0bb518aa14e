/*
 * Reduces a mutable matrix to column echelon form without fractions, one pivot per pass from the
 * last column towards the first. calc picks a pivot column, swaps it into place and clears its
 * lead row from the columns to its left, while col_perm records the swaps. Each pass keeps its
 * pivot because the next one divides by it.
 */
#include "fractionfreeLU.hpp"

#include <utility>

#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/ring.hpp"

Xq_arrayint FF_LUComputation::DO(MutableMatrix *M)
{
  FF_LUComputation C(M);
  if (!C.calc()) return nullptr;
  return C.get_column_permutation();
}

FF_LUComputation::FF_LUComputation(MutableMatrix *M0)
    : R(M0->get_ring()),
      M(M0),
      mNumCols(static_cast<int>(M0->n_cols())),
      col_perm(static_cast<int *>(getmem_atomic(sizeof(int) * (mNumCols > 0 ? mNumCols : 1)))),
      pivot_col(mNumCols),
      lastpivot(R->from_long(1)),
      pivot(R->from_long(1))
{
  for (int i = 0; i < mNumCols; i++) col_perm[i] = i;
}

FF_LUComputation::~FF_LUComputation()
{
  R->remove(lastpivot);
  R->remove(pivot);
  freemem(col_perm);
}

bool FF_LUComputation::choose_pivot_column(int lo, int hi, int &result) const
{
  if (lo > hi) return false;
  long best = -1;
  for (int c = lo; c <= hi; c++)
    {
      long r = M->lead_row(static_cast<size_t>(c));
      // The strict comparison keeps the first column on ties, and a column whose lead row is -1 is
      // never chosen.
      if (r > best)
        {
          best = r;
          result = c;
        }
    }
  return best >= 0;
}

void FF_LUComputation::do_pivots(int lo, int hi, int p)
{
  // lastpivot takes over the old pivot's value, so its own value is released first and lead_row
  // then fills pivot anew.
  R->remove(lastpivot);
  lastpivot = pivot;
  const size_t pc = static_cast<size_t>(p);
  long r = M->lead_row(pc, pivot);
  const bool divide = !R->is_equal(lastpivot, R->one());
  for (int i = lo; i <= hi; i++)
    {
      const size_t ic = static_cast<size_t>(i);
      ring_elem e = R->zero();
      M->get_entry(static_cast<size_t>(r), ic, e);
      // Columns with e zero are scaled too, or later divisions would not be exact. With pivot 3
      // and e = 2, a row holding 5 here and 1 in column p becomes 3*5 - 2*1 = 13.
      M->scale_column(ic, pivot);
      if (!R->is_zero(e))
        {
          R->negate_to(e);
          M->column_op(ic, e, pc);
        }
      if (divide) M->divide_column(ic, lastpivot);
      R->remove(e);
    }
}

bool FF_LUComputation::calc()
{
  for (;;)
    {
      if (--pivot_col < 0) return true;
      int c = 0;
      if (!choose_pivot_column(0, pivot_col, c)) return true;
      if (system_interrupted()) return false;
      if (c != pivot_col)
        {
          M->interchange_columns(static_cast<size_t>(pivot_col), static_cast<size_t>(c));
          std::swap(col_perm[pivot_col], col_perm[c]);
        }
      do_pivots(0, pivot_col - 1, pivot_col);
    }
}

Xq_arrayint FF_LUComputation::get_column_permutation() const
{
  Xq_arrayint result = Xq_makearrayint(mNumCols);
  for (int i = 0; i < mNumCols; i++) result->array[i] = col_perm[i];
  return result;
}
