/*
 * Defines the process-wide allocation counters, which start at zero, and prints them on one line;
 * the logger argument merely selects this operator, since the counters are static.
 */
#include "platform/services/alloc-logger.hpp"

size_t AllocLogger::mNumAllocs = 0;
size_t AllocLogger::mNumDeallocs = 0;
size_t AllocLogger::mAllocSize = 0;
size_t AllocLogger::mCurrentAllocSize = 0;
size_t AllocLogger::mHighWater = 0;

std::ostream &operator<<(std::ostream &o, const AllocLogger &)
{
  return o << "#allocs: " << AllocLogger::mNumAllocs << " #deallocs: " << AllocLogger::mNumDeallocs
           << " total: " << AllocLogger::mAllocSize << " current: " << AllocLogger::mCurrentAllocSize
           << " high water: " << AllocLogger::mHighWater;
}
