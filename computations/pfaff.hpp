// Pfaffians of a skew-symmetric matrix by expansion along the last index.
// Only entries above the diagonal are read; skew symmetry is assumed.
// Index sets are subsets of 0..min(rows, columns)-1, in the order of
// Subsets::increment ({0,1}, {0,2}, {1,2}, {0,3}, ...).
#pragma once

#include <cstddef>

#include "matrices/matrix-con.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/ring.hpp"

class Matrix;

class PfaffianComputation
{
 public:
  PfaffianComputation(const Matrix *M, int p);
  PfaffianComputation(const PfaffianComputation &) = delete;
  PfaffianComputation &operator=(const PfaffianComputation &) = delete;

  // One Pfaffian: 17 when more follow, 6 when done.
  int step();
  // Runs nsteps steps (all when negative): 6 done, 15 steps used up, 3 interrupted.
  int calc(int nsteps);
  Matrix *result() { return pfaffs.to_matrix(); }

  ring_elem calc_pfaff();
  // The Pfaffian of the rows and columns of set (increasing), of size p;
  // set is permuted while it runs and restored.
  ring_elem calc_pfaff(size_t *set, int p) const;

 private:
  const Ring *R;
  const Matrix *M;
  MatrixConstructor pfaffs;
  int p;
  bool done;
  size_t n;  // the index sets are subsets of 0..n-1
  Subset I;
};
