/*
 * Computes integer weights of monomials, terms and whole vectors from a table of positive variable
 * weights fixed at construction. Terms and encoded monomials are first expanded to exponent
 * vectors, and both then go through the same weighted sum, so the rule for component degrees sits
 * in one place.
 */
#include "groebner-computations/gbweight.hpp"

#include <alloca.h>

#include <climits>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

GBWeight::GBWeight(const FreeModule *F, Xq_arrayint_const wts)
    : F_(F), component_degrees_(nullptr)
{
  const PolynomialRing *P = F->get_ring()->cast_to_PolynomialRing();
  R_ = P->get_gb_ring();
  nvars_ = R_->n_vars();
  exp_size_ = R_->exponent_vector_size();
  wts_ = Xq_makearrayint(nvars_);
  // A weight vector of the wrong length is ignored like a missing one. Given weights 2, 0, 3 are
  // stored as 2, 1, 3.
  if (wts != nullptr && wts->len == nvars_)
    {
      use_component_degrees_ = false;
      for (int i = 0; i < nvars_; i++) wts_->array[i] = wts->array[i] < 1 ? 1 : wts->array[i];
      return;
    }
  use_component_degrees_ = true;
  const Monoid *M = P->getMonoid();
  for (int i = 0; i < nvars_; i++)
    {
      int d = M->primary_degree_of_var(i);
      if (d < 1)
        {
          // One degree below 1 switches component degrees off for the whole object, but the loop
          // goes on because the remaining weights are still needed.
          use_component_degrees_ = false;
          d = 1;
        }
      wts_->array[i] = d;
    }
  if (use_component_degrees_)
    {
      int rk = F->rank();
      component_degrees_ = newarray_atomic<int64_t>(static_cast<size_t>(rk) + 1);
      // The extra slot 0 lets a component number, which counts from 1, index the array directly.
      component_degrees_[0] = 0;
      for (int i = 0; i < rk; i++) component_degrees_[i + 1] = F->primary_degree(i);
    }
}

// Exponents 2, 0, 1 with weights 1, 1, 3 give 5; a component of degree 4 makes it 9. Component 0,
// a ring element, adds nothing.
int GBWeight::exponents_weight(const int *exp, int comp) const
{
  int32_t sum = 0;
  for (int i = 0; i < nvars_; i++)
    {
      int32_t prod;
      if (__builtin_mul_overflow(exp[i], wts_->array[i], &prod))
        safe::ov("monomial exponent overflow: int32_t * int32_t (mult)");
      int32_t s;
      if (__builtin_add_overflow(sum, prod, &s)) safe::ov("weight overflow");
      sum = s;
    }
  if (use_component_degrees_ && comp > 0)
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) +
                               static_cast<uint32_t>(component_degrees_[comp]));
  return sum;
}

int GBWeight::gbvector_term_weight(const gbvector *f) const
{
  if (f == nullptr) return 0;
  int *e = static_cast<int *>(alloca(exp_size_));
  R_->gbvector_get_lead_exponents(F_, f, e);
  return exponents_weight(e, f->comp);
}

int GBWeight::gbvector_weight(const gbvector *f, int &lead_weight) const
{
  lead_weight = 0;
  if (f == nullptr) return 0;
  lead_weight = gbvector_term_weight(f);
  // Terms are sorted by monomial order, not by weight, so all must be visited: weights 5, 7, 3
  // return 7 with lead_weight 5.
  int result = lead_weight;
  for (const gbvector *t = f->next; t != nullptr; t = t->next)
    {
      int w = gbvector_term_weight(t);
      if (w > result) result = w;
    }
  return result;
}

int GBWeight::gbvector_weight(const gbvector *f) const
{
  int lead;
  return gbvector_weight(f, lead);
}

int GBWeight::monomial_weight(const int *m, int comp) const
{
  int *e = static_cast<int *>(alloca(exp_size_));
  R_->get_monoid()->to_expvector(m, e);
  return exponents_weight(e, comp);
}
