// Local rings R_P, as far as the ring-element layer uses them: the base
// polynomial ring and the parts of a fraction.  The localization itself
// (arithmetic with the prime's Groebner basis) completes this class.
#pragma once

#include "platform/ring.hpp"

class PolyRing;

class LocalRing : public Ring
{
 public:
  ~LocalRing() override {}

  // The polynomial ring R of which this is a localization.
  virtual const PolyRing *get_ring() const = 0;
  virtual ring_elem numerator(ring_elem f) const = 0;
  virtual ring_elem denominator(ring_elem f) const = 0;
  // The simplified fraction top / bottom of elements of R.
  virtual ring_elem fraction(ring_elem top, ring_elem bottom) const = 0;

  const LocalRing *cast_to_LocalRing() const override { return this; }
  LocalRing *cast_to_LocalRing() override { return this; }
};
