/*
 * Defines the MonomDRL pool, its block size taken from the class.
 */
#include "bibasis/monomDRL.hpp"

namespace BIBasis {

FastAllocator MonomDRL::Allocator(sizeof(MonomDRL));

}  // namespace BIBasis
