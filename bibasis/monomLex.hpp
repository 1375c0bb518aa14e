// Boolean monomials in the lexicographic order (x0 > x1 > ...): no degree test, so
// the monomial 1 is the smallest.
#pragma once

#include <cstddef>

#include "bibasis/monom.hpp"

namespace BIBasis {

class MonomLex final : public SortedVarsMonom<MonomLex, false>
{
 public:
  static FastAllocator Allocator;
  static void *operator new(size_t) { return Allocator.Allocate(); }
  static void operator delete(void *p) { Allocator.Free(p); }

  MonomLex() = default;
  MonomLex(const MonomLex &other) = default;
  MonomLex &operator=(const MonomLex &other) = default;
  ~MonomLex() override = default;

  // 1 when this monomial is greater, -1 when smaller, 0 when equal.
  int Compare(const MonomLex &other) const
  {
    return CompareLists(other);
  }
};

}  // namespace BIBasis
