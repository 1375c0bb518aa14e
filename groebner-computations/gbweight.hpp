// GBWeight: the sugar degree of terms and vectors.
//
// Every variable gets a positive weight: the caller's weight vector when it
// has one entry per variable, else the variables' primary degrees (values
// below 1 count as 1).  In the second case, when every variable degree is
// positive, a term in module component i also weighs the primary degree of
// that component of the free module.  Fixed at construction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "groebner-computations/gbvector.hpp"
#include "interface/xq-types.hpp"
#include "newdelete.hpp"

class FreeModule;
class GBRing;
class PolynomialRing;

class GBWeight : public our_new_delete
{
  Xq_arrayint wts_;
  bool use_component_degrees_;
  const FreeModule *F_;
  int nvars_;
  GBRing *R_;
  size_t exp_size_;
  int64_t *component_degrees_;  // rank(F) + 1 entries, or null

 public:
  GBWeight(const FreeModule *F, Xq_arrayint_const wts);

  // sum exp[i] * weights[i] (32-bit, overflow reported through safe::ov),
  // plus the degree of component comp (from 1) when component degrees count.
  int exponents_weight(const int *exp, int comp) const;
  // The weight of the first term of f; 0 for zero.
  int gbvector_term_weight(const gbvector *f) const;
  // The largest term weight of f; lead_weight gets that of the first term.
  int gbvector_weight(const gbvector *f, int &lead_weight) const;
  int gbvector_weight(const gbvector *f) const;
  // m: an encoded monomial of the ring's monoid.
  int monomial_weight(const int *m, int comp) const;

  Xq_arrayint get_weights() const { return wts_; }
  bool uses_component_degrees() const { return use_component_degrees_; }
  int n_vars() const { return nvars_; }
};
