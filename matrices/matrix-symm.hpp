// Symmetric powers of a one-row matrix: every product of n of its entries,
// taken with repetition, one per column, index sequences i_1 <= ... <= i_n in
// lexicographic order, each new factor multiplied on the left.
#pragma once

#include "matrices/matrix-con.hpp"
#include "platform/rings/ring.hpp"

class Matrix;

class SymmMatrix
{
 public:
  // Null after "expected one row".
  static Matrix *symm(const Matrix *m, int n);

 private:
  SymmMatrix(const Matrix *m, int n);
  // Extends v (taken over) by n more factors of index at least lo.
  void symm1(vec v, int lo, int n);

  int next;
  const Ring *R;
  int ncols;
  const Matrix *m;
  MatrixConstructor result;
};
