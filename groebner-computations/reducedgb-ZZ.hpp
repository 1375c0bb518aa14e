// ReducedGB_ZZ: the reduced basis over the integers.  Lead terms
// (coefficient and monomial) of the basis elements live in a
// MonomialTableZZ tagged by their index; a quotient ring's lead terms are
// in its own table.  Reductions lower lead coefficients by integer
// division, so a remainder may keep a term with a smaller coefficient.
#pragma once

#include "groebner-computations/reducedgb.hpp"

class MonomialTableZZ;

class ReducedGB_ZZ : public ReducedGB
{
 protected:
  MonomialTableZZ *T;
  const MonomialTableZZ *ringtableZZ;

  // 0: no divisor; 1: quotient element result_loc; 2: basis element
  // result_loc.  Of equal absolute lead coefficients the quotient element wins.
  int find_divisor(const int *exp, int comp, int &result_loc);

 public:
  ReducedGB_ZZ(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
               const FreeModule *Fsyz0);
  ~ReducedGB_ZZ() override;

  void remove_gb() override {}
  void set_gb(gc_vector<POLY> &) override {}

  // As over a field, with equal lead monomials ordered by their signed lead
  // coefficients, term divisibility (coefficient included) as the test, and
  // lead coefficients made positive instead of 1.
  void minimalize(const gc_vector<POLY> &polys0, bool auto_reduced = true) override;

  void remainder(POLY &f, bool use_denom, ring_elem &denom) override;
  void remainder(gbvector *&f, bool use_denom, ring_elem &denom) override;
};
