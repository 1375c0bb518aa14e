/*
 * Starts a map with no images and hashes it by its target ring alone.
 */
#include "platform/ringmap.hpp"

#include "platform/ring.hpp"

RingMap::RingMap(const Ring *target)
    : R(target), P(nullptr), K(target), M(nullptr), mIsMonomial(true), mNumImages(0),
      mImages(nullptr)
{
}

uint32_t RingMap::computeHashValue() const
{
  return static_cast<uint32_t>(R == nullptr ? 0 : R->hash()) * 7 + 1;
}
