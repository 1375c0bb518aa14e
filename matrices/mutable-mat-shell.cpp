/*
 * Lets the ring pick the concrete matrix class.
 */
#include "matrices/mutable-mat-shell.hpp"

#include "platform/ring.hpp"

MutableMatrix *MutableMatrix::zero_matrix(const Ring *R, size_t nrows, size_t ncols, bool dense)
{
  // R must be non-null here.
  return R->makeMutableMatrix(nrows, ncols, dense);
}
