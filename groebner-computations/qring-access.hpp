// What the Groebner computations read of a quotient ring: its Groebner
// basis (as gbvectors, indexed from 0), the lead-term structures built on it
// and the normal form of vectors modulo it.  For a ring that is no quotient
// ring every answer is empty and the normal forms change nothing.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "platform/rings/polyring.hpp"
#include "ring-elem.hpp"

#include "rings/qring.hpp"

class FreeModule;
class MonomialIdeal;
class MonomialTable;
class MonomialTableZZ;

namespace qring_access {

inline int n_quotients(const PolynomialRing *R)
{
  return R->get_quotient_info() == nullptr ? 0 : R->n_quotients();
}

inline const gbvector *quotient_gbvector(const PolynomialRing *R, int i)
{
  return R->get_quotient_info()->quotient_gbvector(i);
}
inline const MonomialIdeal *quotient_monomials(const PolynomialRing *R)
{
  const QRingInfo *q = R->get_quotient_info();
  return q == nullptr ? nullptr : q->get_quotient_monomials();
}
inline MonomialTable *quotient_table(const PolynomialRing *R)
{
  const QRingInfo *q = R->get_quotient_info();
  return q == nullptr ? nullptr : const_cast<MonomialTable *>(q->get_quotient_MonomialTable());
}
inline MonomialTableZZ *quotient_tableZZ(const PolynomialRing *R)
{
  const QRingInfo *q = R->get_quotient_info();
  return q == nullptr ? nullptr
                      : const_cast<MonomialTableZZ *>(q->get_quotient_MonomialTableZZ());
}
inline void normal_form(const PolynomialRing *R, const FreeModule *F, gbvector *&v)
{
  const QRingInfo *q = R->get_quotient_info();
  if (q != nullptr && v != nullptr) q->gbvector_normal_form(F, v);
}
inline void normal_form(const PolynomialRing *R, const FreeModule *F, gbvector *&v,
                        bool use_denom, ring_elem &denom)
{
  const QRingInfo *q = R->get_quotient_info();
  if (q != nullptr && v != nullptr) q->gbvector_normal_form(F, v, use_denom, denom);
}

}  // namespace qring_access
