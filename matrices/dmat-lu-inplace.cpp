/*
 * Supplies one shared rational ring to integer factorisations.
 */
#include "matrices/dmat-lu-inplace.hpp"

namespace lu_detail {

const Xq::ARingQQFlint &rational_scratch_ring()
{
  // Static, because matrices keep its address.
  static const Xq::ARingQQFlint R;
  return R;
}

}  // namespace lu_detail
