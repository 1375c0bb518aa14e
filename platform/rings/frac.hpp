// Fraction fields of the engine core, as far as the ring-element layer uses
// them: the ring of numerators and the parts of a fraction.
#pragma once

#include "platform/rings/ring.hpp"

class FractionField : public Ring
{
 public:
  ~FractionField() override {}

  // The ring of numerators and denominators.
  virtual const Ring *get_ring() const = 0;
  virtual ring_elem numerator(ring_elem f) const = 0;
  virtual ring_elem denominator(ring_elem f) const = 0;
  // top / bottom, reduced.
  virtual ring_elem fraction(ring_elem top, ring_elem bottom) const = 0;

  bool is_fraction_field() const override { return true; }
  const FractionField *cast_to_FractionField() const override { return this; }
  FractionField *cast_to_FractionField() override { return this; }
};
