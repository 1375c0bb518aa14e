#include "bibasis/monomDL.hpp"

namespace BIBasis {

FastAllocator MonomDL::Allocator(sizeof(MonomDL));

int MonomDL::Compare(const MonomDL &other) const
{
  if (TotalDegree != other.TotalDegree) return TotalDegree > other.TotalDegree ? 1 : -1;
  return CompareLists(other);
}

}  // namespace BIBasis
