/*
 * Defines the pool that supplies MonomDL objects, one object per block.
 */
#include "bibasis/monomDL.hpp"

namespace BIBasis {

FastAllocator MonomDL::Allocator(sizeof(MonomDL));

}  // namespace BIBasis
