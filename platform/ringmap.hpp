// Ring maps of the engine core, as far as the rings without variables use
// them: a map knows its target ring.  The images of the variables join with
// the polynomial rings.
#pragma once

#include <cstdint>

#include "newdelete.hpp"

class Ring;

class RingMap : public EngineObject
{
  const Ring *mTarget;

 protected:
  uint32_t computeHashValue() const override;

 public:
  // The map from a ring without variables into target.
  explicit RingMap(const Ring *target) : mTarget(target) {}
  ~RingMap() override {}

  const Ring *get_ring() const { return mTarget; }
};
