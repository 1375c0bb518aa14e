// Mutable matrices over the engine rings that are not coefficient rings:
// polynomial rings over any coefficient ring, their quotients, local rings,
// Weyl and skew-commutative rings, and every other ring without matrices
// of its own.  They are MutableMat over DMat and SMat of CoefficientRingR,
// the adapter that computes with the ring's own ring_elem arithmetic; the
// adapter object is the ring's (Ring::getCoefficientRingR), one per ring.
//
// Entries are the ring's values, held in collected memory by the
// containers.  Values are never changed in place (every sum and product is
// a new value), so an entry read out may share its terms with the matrix.
// Products put the left factor first: row_op and column_op add r * entry,
// mult(B) and addMultipleTo sum A(i,k) * B(k,j).  Entries, row and column
// operations, permutations, shape changes, submatrices, copies, transpose,
// entrywise arithmetic, products and the conversions compute; the
// operations that need a field (rank, determinant, inverse, echelon forms,
// null spaces, solving, factorisations) refuse, naming themselves.
#pragma once

#include <cstddef>

#include "coeffrings.hpp"
#include "matrices/mutablemat.hpp"

namespace linalg {

// No field operations; products by the ring's sums and products.
template <>
struct DenseLinAlg<CoefficientRingR>
{
  using Mat = DMat<CoefficientRingR>;
  static constexpr bool exact = false;
  static constexpr bool products = true;

  // C := A B (C zero, of the right shape).
  static void product(const Mat &A, const Mat &B, Mat &C);
  // C := C + A B, C := C - A B.
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B);
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B);
};

}  // namespace linalg

extern template class MutableMat<DMat<CoefficientRingR>>;
extern template class MutableMat<SMat<CoefficientRingR>>;

// A new zero nrows x ncols matrix over R through R's ring_elem arithmetic.
MutableMatrix *makeRingMutableMatrix(const Ring *R, size_t nrows, size_t ncols, bool dense);
