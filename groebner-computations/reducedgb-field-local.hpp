// ReducedGB_Field_Local: the reduced basis over a field when the monomial
// order has local variables (some variable is less than 1).
//
// Remainders are weak normal forms with ecart (Mora's reduction): every
// reducer carries alpha, the weight of its heaviest term minus that of its
// lead term; each step uses a divisor of smallest alpha (then fewest terms,
// then quotient element before stored reducer before basis element), and
// when the current polynomial's own alpha is smaller, it is first stored as
// a further reducer for the rest of that remainder.  Once a term has moved
// to the result, such a step ends the reduction and the rest stays
// unreduced.  So a remainder is zero exactly when the vector lies in the
// submodule over the local ring; it is not a full normal form, and the
// change part is not normalised modulo the quotient ring.
//
// The basis is minimal, sorted by lead-term degree; it is not tail reduced
// (tail reduction need not end in a local order).
#pragma once

#include "groebner-computations/reducedgb-field.hpp"
#include "platform/rings/monoid.hpp"

class GBWeight;

class ReducedGB_Field_Local : public ReducedGB_Field
{
 public:
  struct divisor_info
  {
    POLY g;
    int32_t size;   // terms of g.f
    int32_t alpha;  // heaviest term weight of g.f minus its lead term's weight
  };

 private:
  MonomialTable *reducer_table;  // only during one remainder call
  const GBWeight *gb_weight;
  gc_vector<divisor_info> ring_elems;
  gc_vector<divisor_info> gb_elems;
  gc_vector<divisor_info> stored_reducers;

  divisor_info make_info(const POLY &g) const;
  void store_in_table(const POLY &p, exponents_t e, int comp, int alpha);
  void reset_table();
  template <bool WithChange>
  void local_remainder(POLY &p, bool use_denom, ring_elem &denom);

 public:
  // wt0 null: a GBWeight of F0 alone.
  ReducedGB_Field_Local(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
                        const FreeModule *Fsyz0, const GBWeight *wt0);
  ~ReducedGB_Field_Local() override;

  void remove_gb() override {}

  // Minimal elements by increasing lead-term degree (then lead term), made
  // monic; auto_reduced has no effect.
  void minimalize(const gc_vector<POLY> &polys0, bool auto_reduced = true) override;

  // True when some reducer divides e in component comp; chosen gets the one
  // of smallest alpha, fewest terms, earliest group.  own_alpha = d minus the
  // weight of e.
  bool find_good_divisor(const_exponents e, int comp, int d, int &own_alpha, POLY &chosen,
                         int &chosen_alpha);

  void remainder(POLY &f, bool use_denom, ring_elem &denom) override;
  void remainder(gbvector *&f, bool use_denom, ring_elem &denom) override;
};
