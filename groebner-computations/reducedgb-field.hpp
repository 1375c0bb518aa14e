// ReducedGB_Field: the reduced basis over a field with a global order.
// Divisors of lead terms are found in a MonomialTable of the basis
// elements (tagged by their index) and, over a quotient ring, in the
// quotient ring's ideal of lead monomials, which is tried first.
#pragma once

#include "groebner-computations/reducedgb.hpp"

class MonomialIdeal;
class MonomialTable;

class ReducedGB_Field : public ReducedGB
{
 protected:
  MonomialTable *T;
  const MonomialIdeal *Rideal;

  // No term of f is divisible by a lead term of the basis so far (the terms
  // of f are smaller than its lead term, so no later element divides them
  // either), f is monic, and there is no quotient ring: the remainder and
  // the scaling of minimalize would give f again.
  bool is_reduced_monic(const gbvector *f) const;

 public:
  ReducedGB_Field(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
                  const FreeModule *Fsyz0);
  ~ReducedGB_Field() override;

  void remove_gb() override {}
  void set_gb(gc_vector<POLY> &) override {}

  // Sorted by increasing lead term (stable); an element whose lead term is
  // divisible by that of an element kept earlier (or of the quotient ring)
  // is dropped; kept elements are copied, tail reduced by the smaller ones
  // when auto_reduced, and made monic (the change part alike).
  void minimalize(const gc_vector<POLY> &polys0, bool auto_reduced = true) override;

  void remainder(POLY &f, bool use_denom, ring_elem &denom) override;
  void remainder(gbvector *&f, bool use_denom, ring_elem &denom) override;
};
