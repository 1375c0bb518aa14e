// MarkedGB: a reduced basis whose lead terms are given by the caller
// ("marked") instead of being read off the monomial order.
//
// Each element's vector stays sorted in the module order; its marked term
// is one of its own term nodes.  Reduction cancels the first term of a
// vector against a marked term that divides it, so terms reach the result
// in the order they became first; the result is sorted at the end.  The
// quotient ring takes no part.
//
// A marking that is not coherent (x marked in x + x^2) makes reduction run
// forever: every step polls the interrupt flag, and an interrupted
// reduction stops with an ERROR, the rest of the vector left unreduced.
#pragma once

#include "groebner-computations/reducedgb.hpp"

class MonomialTable;

class MarkedGB : public ReducedGB
{
  MonomialTable *lookup_table;
  gc_vector<gbvector *> marked_terms;  // nodes inside the elements' f

  MarkedGB(GBRing *R0, const PolynomialRing *originalR0, const FreeModule *F0,
           const FreeModule *Fsyz0);

  void auto_reduce();
  // One step of the reductions: true when f's first term was cancelled.
  bool reduce_first_term(gbvector *&result_head, gbvector *&f, gbvector *&fsyz, bool with_change,
                         bool use_denom, ring_elem &denom, int &divisor);

 public:
  static MarkedGB *create(const PolynomialRing *originalR0, const FreeModule *F0,
                          const FreeModule *Fsyz0);
  ~MarkedGB() override;

  void remove_gb() override {}
  void set_gb(gc_vector<POLY> &) override {}

  // Adds element i (copies) for every lead term i, marked by the term of
  // the polynomial equal to it (else, after an ERROR, its first term), then
  // auto-reduces (always: the flag has no effect).  More lead terms than
  // polynomials: ERROR, nothing added.
  void add_marked_elems(const gc_vector<gbvector *> &leadterms, const gc_vector<POLY> &polys0,
                        bool auto_reduced);

  const Matrix *get_initial(int nparts) override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;

  // As remainder, but the node skip (compared by address) is never reduced.
  void marked_remainder(POLY &f, bool use_denom, ring_elem &denom, const gbvector *skip);
  void remainder(POLY &f, bool use_denom, ring_elem &denom) override;
  void remainder(gbvector *&f, bool use_denom, ring_elem &denom) override;
  // The same reduction with the vectors held in geobuckets.
  void geo_remainder(gbvector *&f, bool use_denom, ring_elem &denom);

  const gbvector *marked_term(int i) const { return marked_terms[static_cast<size_t>(i)]; }
};
