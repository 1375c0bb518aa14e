// The column permutation that orders a matrix by degree and by the ring's
// order on vectors.  The order, ties included, is that of the quicksort
// below (not stable): zero columns first; with degorder > 0 lower primary
// degrees first, with degorder < 0 higher first; within a degree, with
// monorder > 0 the smaller column first, with monorder < 0 the larger.
#pragma once

#include <vector>

#include "interface/xq-types.hpp"
#include "platform/rings/ring.hpp"

class Matrix;

class MatrixSorter
{
 public:
  MatrixSorter(const Matrix *m, int degorder, int monorder);
  // Sorts (once) and returns the permutation, owned by the caller.
  Xq_arrayint value();
  void sort_range(int lo, int hi);

 private:
  int compare(int a, int b) const;

  const Ring *R;
  int deg_ascending;
  int mon_ascending;
  int *sort_vals;
  std::vector<vec> sort_vecs;  // shared with the matrix, which stays alive
  std::vector<int> sort_degs;
  Xq_arrayint result;
  bool sorted = false;
};
