/*
 * Supplies dense products over rings that compute through ring_elem arithmetic, and the factory
 * that chooses dense or sparse storage for such a ring. The three product entry points share one
 * accumulating loop, so they differ only in the sign and in what C must hold beforehand.
 */
#include "platform/rings/mutable-matrix-ring.hpp"

namespace linalg {

namespace {

// C := C + sign A B, entry by entry; a zero factor adds nothing.
void accumulate(DMat<CoefficientRingR> &C, const DMat<CoefficientRingR> &A,
                const DMat<CoefficientRingR> &B, bool subtract)
{
  const Ring *R = C.ring().ring();
  const size_t m = A.numRows(), n = A.numColumns(), p = B.numColumns();
  // With k outside j, a single zero A(i, k) skips a whole row of B.
  for (size_t i = 0; i < m; i++)
    for (size_t k = 0; k < n; k++)
      {
        ring_elem a = A.entry(i, k);
        if (R->is_zero(a)) continue;
        for (size_t j = 0; j < p; j++)
          {
            ring_elem b = B.entry(k, j);
            if (R->is_zero(b)) continue;
            // The factor from A stays on the left, which matters where multiplication does not
            // commute.
            ring_elem ab = R->mult(a, b);
            ring_elem &c = C.entry(i, j);
            c = subtract ? R->subtract(c, ab) : R->add(c, ab);
          }
      }
}

}  // namespace

// Accumulates into C without clearing it, so old entries would end up in the result.
void DenseLinAlg<CoefficientRingR>::product(const Mat &A, const Mat &B, Mat &C)
{
  accumulate(C, A, B, false);
}
void DenseLinAlg<CoefficientRingR>::addMultipleTo(Mat &C, const Mat &A, const Mat &B)
{
  accumulate(C, A, B, false);
}
void DenseLinAlg<CoefficientRingR>::subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
{
  accumulate(C, A, B, true);
}

}  // namespace linalg

template class MutableMat<DMat<CoefficientRingR>>;
template class MutableMat<SMat<CoefficientRingR>>;

MutableMatrix *makeRingMutableMatrix(const Ring *R, size_t nrows, size_t ncols, bool dense)
{
  const CoefficientRingR *K = R->getCoefficientRingR();
  if (dense) return new MutableMat<DMat<CoefficientRingR>>(R, K, nrows, ncols);
  return new MutableMat<SMat<CoefficientRingR>>(R, K, nrows, ncols);
}
