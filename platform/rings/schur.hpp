// Schur rings of the engine core (polynomial rings whose monomials stand for
// Schur functions), as far as the ring-element boundary functions reach
// them: found through cast_to_SchurRing, they give the dimension of the
// representation an element stands for.
#pragma once

#include "platform/rings/polyring.hpp"

class SchurRing : public PolyRing
{
 protected:
  SchurRing() {}

 public:
  ~SchurRing() override {}

  // The dimension of f, an element of the coefficient ring.
  virtual ring_elem dimension(const ring_elem f) const = 0;

  const SchurRing *cast_to_SchurRing() const override { return this; }
  SchurRing *cast_to_SchurRing() override { return this; }
};
