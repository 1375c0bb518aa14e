// Fraction-free column echelon form of a mutable matrix (Bareiss), in place,
// through the mutable-matrix interface only, so over any ring.
//
// Pivot columns fill the positions from the last column down, each with a
// lead row (largest row index of a nonzero entry) different from those
// before it; zero columns collect at the front.  Every step replaces each
// remaining column i by (pivot * col i - e * col p) / previous pivot, e the
// entry of column i in the pivot row, which divides exactly.
#pragma once

#include "interface/xq-types.hpp"
#include "ring-elem.hpp"

class MutableMatrix;
class Ring;

class FF_LUComputation
{
 public:
  // The column permutation applied; null when interrupted (the matrix is
  // left partly reduced).
  static Xq_arrayint DO(MutableMatrix *M);

  explicit FF_LUComputation(MutableMatrix *M);
  ~FF_LUComputation();
  FF_LUComputation(const FF_LUComputation &) = delete;
  FF_LUComputation &operator=(const FF_LUComputation &) = delete;

  // True when finished, false when interrupted.
  bool calc();
  Xq_arrayint get_column_permutation() const;

 private:
  // One pivot step on the columns lo..hi with pivot column p.
  void do_pivots(int lo, int hi, int p);
  // The first column of lo..hi with the largest lead row; false when lo > hi
  // or every column there is zero.
  bool choose_pivot_column(int lo, int hi, int &result) const;

  const Ring *R;
  MutableMatrix *M;
  int mNumCols;
  int *col_perm;
  int pivot_col;  // the position of the next pivot, plus one
  ring_elem lastpivot;
  ring_elem pivot;
};
