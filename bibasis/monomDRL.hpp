// Boolean monomials in the degree-reverse-lexicographic order: the degrees first,
// then the lexicographic walk over lists kept in descending order, so that at
// equal degree the monomial holding the largest unshared index is the smaller.
#pragma once

#include <cstddef>

#include "bibasis/monom.hpp"

namespace BIBasis {

class MonomDRL final : public SortedVarsMonom<MonomDRL, true>
{
 public:
  static FastAllocator Allocator;
  static void *operator new(size_t) { return Allocator.Allocate(); }
  static void operator delete(void *p) { Allocator.Free(p); }

  MonomDRL() = default;
  MonomDRL(const MonomDRL &other) = default;
  MonomDRL &operator=(const MonomDRL &other) = default;
  ~MonomDRL() override = default;

  // 1 when this monomial is greater, -1 when smaller, 0 when equal.
  int Compare(const MonomDRL &other) const
  {
    if (TotalDegree != other.TotalDegree) return TotalDegree > other.TotalDegree ? 1 : -1;
    return CompareLists(other);
  }
};

}  // namespace BIBasis
