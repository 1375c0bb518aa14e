// GBinhom_comp: Buchberger's algorithm without sugar, for inhomogeneous
// input over a field.
//
// Every pair, the input columns included, waits in one heap and is taken in
// heap order; a pair's degree is the weight of its lcm, a column's the
// largest weight of its terms.  Basis elements stay on a list sorted by
// lead term (`next`); the minimal ones are linked a second time
// (`next_minimal`), and a new element unlinks from the minimal list every
// element whose lead term it divides (such elements still reduce).  Pairs
// are thinned by lcm minimality, by the coprime-lead criterion (marked,
// discarded when taken) and by the tail criterion on the multipliers of a
// new element's pairs, which marks older pairs.
//
// Each element keeps a degree (that of its pair, raised by the reductions
// that had to exceed it); a term is reduced by the first element in lead
// order whose multiple stays within the degree of the vector being
// reduced, else by the one that raises it least.  For homogeneous input
// that is the first divisor.  The first divisor alone lets the degrees of
// the tails grow without bound in elimination orders (over QQ, with
// coefficients of millions of digits).
//
// A bound stops the computation once it is reached (unlike GB_comp, where
// it must be exceeded); stop_at_once, degree, codimension and
// minimal-generator conditions are not read.  Local orders are refused.
// Queries go to a ReducedGB built from the minimal elements; they never run
// the computation.
#pragma once

#include <vector>

#include "groebner-computations/gb-failure.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "groebner-computations/spair.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"

class FreeModule;
class GBRing;
class GBWeight;
class Monoid;
class PolynomialRing;
class PolyRingFlat;
class Ring;

class GBinhom_comp : public GBComputation
{
  GBRing *gb_ring;
  GBWeight *weights;
  const PolynomialRing *ring;
  const PolyRingFlat *flat;
  const Monoid *monoid;
  const Ring *coefficients;
  const FreeModule *target;
  const FreeModule *change_module;
  s_pair_heap *pair_heap;

  gb_elem *minimal_head;  // both list heads: one empty element
  gb_elem *all_head;

  ReducedGB *minimal_basis;
  bool minimal_basis_valid;
  MatrixConstructor syzygies;

  int basis_count;
  int syzygy_count;
  int subring_count;
  int pair_total;
  int pairs_computed;
  int next_index;
  int gcd_pairs_removed;
  int gcd_tail_pairs_removed;
  // Per element (by index): its degree, that of the pair it came from or
  // its largest term weight if higher, less the weight of its lead term.
  std::vector<int> excess_;
  int zero_reductions;  // pairs and columns reduced to zero
  int marked_pairs_taken;  // taken from the heap and discarded unreduced
  int largest_degree;   // of the pairs reduced (INT_MIN: none)

  int keep_syzygies;
  int change_rank;
  bool gcd_criterion;
  int strategy;

  GBinhom_comp() {}
  void set_up0(const Matrix *m, bool collect_syzygies, int rows_to_keep, Xq_arrayint weights0);
  void set_up(const Matrix *m, bool collect_syzygies, int rows_to_keep, Xq_arrayint weights0,
              int strategy0);
  void add_gens(int lo, int hi, const Matrix *m);
  s_pair *new_gen(int i, gbvector *f, ring_elem denom);
  s_pair *new_s_pair(gb_elem *p, gb_elem *q, const int *lcm);
  s_pair *new_ring_pair(gb_elem *p, const int *lcm);
  void remove_pair(s_pair *&p);
  void compute_s_pair(s_pair *p);
  s_pair_maker pairs() const { return {gb_ring, weights, monoid, target, change_module}; }
  void find_pairs(gb_elem *p);
  bool mark_pair(gb_elem *a, gb_elem *b) const;
  // A reducer of the term (exponents, component) of a vector of the given
  // degree; the degree grows when every reducer's multiple exceeds it.
  bool search(const int *exponents, int component, int &degree, gb_elem *&result) const;
  // degree: that of the pair, in and out (as search changes it).
  void gb_reduce(gbvector *&f, gbvector *&fsyz, int &degree);
  void gb_geo_reduce(gbvector *&f, gbvector *&fsyz, int &degree);
  void gb_insert(gbvector *f, gbvector *fsyz, int minimal, int degree);
  // How far the degree of element g lies above the weight of its lead term.
  int excess(const gb_elem *g) const { return excess_[static_cast<size_t>(g->index)]; }
  int s_pair_step(s_pair *p);
  ComputationStatusCode computation_complete() const;
  void minimalize_gb();
  void stats() const;
  int compare(const gb_elem *a, const gb_elem *b) const;
  void pair_text_out(buffer &o, const s_pair *p) const;
  // The work of start_computation, which runs it under failure_.
  void compute();
  StepFailure failure_;

 public:
  // Null after an ERROR ("expected polynomial ring over a field", local
  // orders).  The degree arguments are not used.
  static GBinhom_comp *create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                              Xq_arrayint weights, int strategy, bool degree_limit_flag,
                              int degree_limit);

  ~GBinhom_comp() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;

  // Writes nothing into o; with Xq_gbTrace > 4 and odd it emits the
  // minimal elements.
  void text_out(buffer &o) const override;

  void remove_gb() override {}
  const Ring *get_ring() const override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  virtual int kind() { return 232; }

  // ---- inspection (tests) ----------------------------------------------------
  int n_minimal() const { return basis_count; }
  int n_pairs() const { return pair_total; }
  int n_pairs_computed() const { return pairs_computed; }
  int n_gcd_pairs_removed() const { return gcd_pairs_removed; }
  int n_gcd_tail_pairs_removed() const { return gcd_tail_pairs_removed; }
  int n_zero_reductions() const { return zero_reductions; }
  int n_pairs_reduced() const { return pairs_computed - marked_pairs_taken; }
  int top_degree() const { return largest_degree; }
};
