// The Groebner-vector side of the quotient normal forms.  The quotient
// vectors are ring elements (component 0); a reduction by one lands in the
// component of the lead term it cancels and takes that component's
// Schreyer base monomial along (the GBRing's reductions do both).
#include <vector>

#include "groebner-computations/gbring.hpp"
#include "monomials/montable.hpp"
#include "monomials/montableZZ.hpp"
#include "rings/qring.hpp"

namespace {

// The result list of a vector normal form: terms already in normal form,
// in order, always terminated.
struct GBTermList
{
  gbvector head;
  gbvector *tail = &head;
  GBTermList() { head.next = nullptr; }
  // Moves the lead term of t to the end of the list.
  void take_lead(gbvector *&t)
  {
    tail->next = t;
    tail = t;
    t = t->next;
    tail->next = nullptr;
  }
  gbvector *value() const { return head.next; }
};

}  // namespace

void QRingInfo::destroy(GBRing *GR)
{
  if (GR != nullptr)
    for (gbvector *&g : quotient_gbvectors)
      {
        GR->gbvector_remove(g);
        g = nullptr;
      }
}

void QRingInfo::gbvector_normal_form(const FreeModule *, gbvector *&) const {}

void QRingInfo::gbvector_normal_form(const FreeModule *F, gbvector *&v, bool,
                                     ring_elem &) const
{
  gbvector_normal_form(F, v);
}

void QRingInfo_field_basic::gbvector_normal_form(const FreeModule *F, gbvector *&v) const
{
  const GBRing *GR = R->get_gb_ring();
  if (GR == nullptr || n_quotients() == 0) return;
  std::vector<int> exp(static_cast<size_t>(R->n_vars()) + 2);
  GBTermList result;
  gbvector *t = v;
  gbvector *zero = nullptr;
  while (t != nullptr)
    {
      GR->gbvector_get_lead_exponents(F, t, exp.data());
      int i = ringtable->find_divisor(exp.data(), 1);
      if (i < 0)
        {
          result.take_lead(t);
          continue;
        }
      GR->gbvector_reduce_lead_term(F, F, nullptr, t, zero,
                                    quotient_gbvectors[static_cast<size_t>(i)], nullptr);
    }
  v = result.value();
}

void QRingInfo_field_QQ::gbvector_normal_form(const FreeModule *F, gbvector *&v) const
{
  ring_elem denom;
  gbvector_normal_form(F, v, false, denom);
}

// The GBRing computes over ZZ here: a reduction may scale t, and the terms
// set aside so far are scaled with it (and denom, when asked).
void QRingInfo_field_QQ::gbvector_normal_form(const FreeModule *F, gbvector *&v, bool use_denom,
                                              ring_elem &denom) const
{
  const GBRing *GR = R->get_gb_ring();
  if (GR == nullptr || n_quotients() == 0) return;
  std::vector<int> exp(static_cast<size_t>(R->n_vars()) + 2);
  GBTermList result;
  gbvector *t = v;
  gbvector *zero = nullptr;
  while (t != nullptr)
    {
      GR->gbvector_get_lead_exponents(F, t, exp.data());
      int i = ringtable->find_divisor(exp.data(), 1);
      if (i < 0)
        {
          result.take_lead(t);
          continue;
        }
      GR->gbvector_reduce_lead_term(F, F, result.value(), t, zero,
                                    quotient_gbvectors[static_cast<size_t>(i)], nullptr,
                                    use_denom, denom);
    }
  v = result.value();
}

void QRingInfo_ZZ::gbvector_normal_form(const FreeModule *F, gbvector *&v) const
{
  const GBRing *GR = R->get_gb_ring();
  if (GR == nullptr || n_quotients() == 0) return;
  std::vector<int> exp(static_cast<size_t>(R->n_vars()) + 2);
  GBTermList result;
  gbvector *t = v;
  gbvector *zero = nullptr;
  while (t != nullptr)
    {
      GR->gbvector_get_lead_exponents(F, t, exp.data());
      int i = ringtableZZ->find_smallest_coeff_divisor(exp.data(), 1);
      if (i < 0 || !GR->gbvector_reduce_lead_term_ZZ(
                       F, F, t, zero, quotient_gbvectors[static_cast<size_t>(i)], nullptr))
        {
          if (t != nullptr) result.take_lead(t);
        }
    }
  v = result.value();
}
