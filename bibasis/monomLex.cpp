/*
 * Defines the pool behind MonomLex's own new and delete.
 */
#include "bibasis/monomLex.hpp"

namespace BIBasis {

FastAllocator MonomLex::Allocator(sizeof(MonomLex));

}  // namespace BIBasis
