#include "bibasis/monomLex.hpp"

namespace BIBasis {

FastAllocator MonomLex::Allocator(sizeof(MonomLex));

int MonomLex::Compare(const MonomLex &other) const
{
  return CompareLists(other);
}

}  // namespace BIBasis
