// Process-wide allocation counters of the engine core, kept by the
// allocators that report to it (plain integers, not synchronised).
#pragma once

#include <cstddef>
#include <ostream>

class AllocLogger
{
 public:
  static size_t mNumAllocs;
  static size_t mNumDeallocs;
  static size_t mAllocSize;
  static size_t mCurrentAllocSize;
  static size_t mHighWater;
};

std::ostream &operator<<(std::ostream &o, const AllocLogger &);
