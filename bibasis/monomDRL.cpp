#include "bibasis/monomDRL.hpp"

namespace BIBasis {

FastAllocator MonomDRL::Allocator(sizeof(MonomDRL));

int MonomDRL::Compare(const MonomDRL &other) const
{
  if (TotalDegree != other.TotalDegree) return TotalDegree > other.TotalDegree ? 1 : -1;
  return CompareLists(other);
}

}  // namespace BIBasis
