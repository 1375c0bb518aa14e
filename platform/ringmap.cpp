#include "platform/ringmap.hpp"

#include "platform/ring.hpp"

uint32_t RingMap::computeHashValue() const
{
  return static_cast<uint32_t>(mTarget == nullptr ? 0 : mTarget->hash()) * 7 + 1;
}
