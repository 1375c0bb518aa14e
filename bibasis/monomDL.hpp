// Boolean monomials in the degree-lexicographic order: the degrees first, then the
// lexicographic walk over the ascending lists.
#pragma once

#include <cstddef>

#include "bibasis/monom.hpp"

namespace BIBasis {

class MonomDL final : public SortedVarsMonom<MonomDL, false>
{
 public:
  static FastAllocator Allocator;
  static void *operator new(size_t) { return Allocator.Allocate(); }
  static void operator delete(void *p) { Allocator.Free(p); }

  MonomDL() = default;
  MonomDL(const MonomDL &other) = default;
  MonomDL &operator=(const MonomDL &other) = default;
  ~MonomDL() override = default;

  // 1 when this monomial is greater, -1 when smaller, 0 when equal.
  int Compare(const MonomDL &other) const
  {
    if (TotalDegree != other.TotalDegree) return TotalDegree > other.TotalDegree ? 1 : -1;
    return CompareLists(other);
  }
};

}  // namespace BIBasis
