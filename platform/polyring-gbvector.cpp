// Conversions between ring elements or vectors and the Groebner-vector form
// (gbvector) of a polynomial ring.  The Groebner-vector ring (GBRing) does
// the work; until a ring has one attached these report an internal error and
// give nothing.  The Groebner-vector code replaces these bodies with calls
// into its GBRing.
#include "platform/error.hpp"
#include "platform/polyring.hpp"

gbvector *PolyRing::translate_gbvector_from_ringelem(ring_elem) const
{
  INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
  return nullptr;
}

gbvector *PolyRing::translate_gbvector_from_vec(const FreeModule *, const vec,
                                                ring_elem &result_denominator) const
{
  result_denominator = K_->from_long(1);
  INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
  return nullptr;
}

vec PolyRing::translate_gbvector_to_vec(const FreeModule *, const gbvector *) const
{
  INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
  return nullptr;
}

vec PolyRing::translate_gbvector_to_vec_denom(const FreeModule *, const gbvector *,
                                              const ring_elem) const
{
  INTERNAL_ERROR("polynomial ring: no Groebner vector ring attached");
  return nullptr;
}
