// The Schur ring of the representations of the symmetric groups: the
// elements, data and operations of SchurRing2, with the tensor product of
// two elements (which is the ring's product).
#pragma once

#include "schur-rings/schur2.hpp"

class SchurSnRing : public SchurRing2
{
 public:
  static SchurSnRing *create(const Ring *coeffs, int n);
  ~SchurSnRing() override;

  const SchurSnRing *cast_to_SchurSnRing() const override { return this; }
  SchurSnRing *cast_to_SchurSnRing() override { return this; }
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem tensor_mult(const ring_elem f, const ring_elem g) const;

 protected:
  SchurSnRing(const Ring *coeffs, int n) : SchurRing2(coeffs, n) {}
};
