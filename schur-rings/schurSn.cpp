/*
 * Builds the ring over a given coefficient ring, refusing a null one with ERROR, and computes both
 * of its products through SchurRing2::mult, so they agree on equal operands.
 */
#include "schur-rings/schurSn.hpp"

#include "platform/text/error.hpp"

SchurSnRing::~SchurSnRing() {}

SchurSnRing *SchurSnRing::create(const Ring *coeffs, int n)
{
  if (coeffs == nullptr)
    {
      ERROR("Schur ring: expected a coefficient ring");
      return nullptr;
    }
  SchurSnRing *R = new SchurSnRing(coeffs, n);
  R->initialize_SchurRing2();
  return R;
}

ring_elem SchurSnRing::mult(const ring_elem f, const ring_elem g) const
{
  return SchurRing2::mult(f, g);
}

ring_elem SchurSnRing::tensor_mult(const ring_elem f, const ring_elem g) const
{
  return SchurRing2::mult(f, g);
}
