// The Groebner-vector side of the quotient normal forms.
#include "rings/qring.hpp"

void QRingInfo::destroy(GBRing *) {}

void QRingInfo::gbvector_normal_form(const FreeModule *, gbvector *&) const {}

void QRingInfo::gbvector_normal_form(const FreeModule *F, gbvector *&v, bool,
                                     ring_elem &) const
{
  gbvector_normal_form(F, v);
}

void QRingInfo_field_basic::gbvector_normal_form(const FreeModule *, gbvector *&) const {}
void QRingInfo_field_QQ::gbvector_normal_form(const FreeModule *, gbvector *&) const {}
void QRingInfo_field_QQ::gbvector_normal_form(const FreeModule *, gbvector *&, bool,
                                              ring_elem &) const
{
}
void QRingInfo_ZZ::gbvector_normal_form(const FreeModule *, gbvector *&) const {}
