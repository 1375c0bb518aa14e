// GB_comp: Buchberger's algorithm strictly degree by degree.
//
// All S-pairs and ring pairs of the current degree are reduced (state 3),
// then the input columns of that degree (state 4); the new elements of the
// degree are reduced against each other (state 5), optionally sorted and
// numbered, and only then are their pairs formed (state 6).  Pairs are
// thinned by lcm minimality among the new element's pairs and, for ideals,
// by the coprime-lead criterion.  Reducers are found through one
// monideal_pair per module component.
//
// Inhomogeneous input is accepted: the degree may fall back to a lower one
// when a remainder has a lower lead degree.  The lead-term ideals then drop
// the generators the new lead monomial divides (their elements stay in the
// basis), so the basis is a Groebner basis but not a minimal one.
// Each element keeps a degree: that of its pair, raised by the reductions
// that had to exceed it.  A term is reduced by an element whose multiple
// stays within the degree of the vector being reduced when there is one
// (else by the one that raises it least): the lead-term ideal's divisor
// when it fits (always, for homogeneous input), else the first such
// element of the basis.  Reducing by whatever divisor comes first lets the
// degrees of the tails grow without bound in elimination orders (degree
// 150 on three quadrics in lex, and over QQ coefficients of millions of
// digits).
//
// Stop conditions: a bound stops the computation once it is exceeded (not
// when it is reached); stop_at_once is not read.  A degree bound leaves the
// state at "start a degree", so a later call with a larger bound goes on.
// A Hilbert function is stored but not used: the computation never stops
// for it.  Local orders are refused: their reductions need not end; so are
// integer coefficients (a lead term reduces only by a divisor of its
// coefficient, which needs the gcd steps of the default computation).
//
// Every getter runs start_computation first.
#pragma once

#include <vector>

#include "groebner-computations/gb-failure.hpp"
#include "groebner-computations/spair.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"

class FreeModule;
class GBRing;
class GBWeight;
class Monoid;
class PolynomialRing;
class PolyRingFlat;
class Ring;
class RingElement;

class GB_comp : public GBComputation
{
  const PolynomialRing *ring;
  const PolyRingFlat *flat;
  GBRing *gb_ring;
  GBWeight *weights;
  const Monoid *monoid;
  const Ring *coefficients;
  const FreeModule *target;
  const FreeModule *change_module;

  int current_degree;
  int state;
  int reduce_first;
  int reduce_second;
  int next_pairs_index;

  s_pair_heap *pair_heap;
  s_pair_heap *generator_heap;
  gc_vector<gb_elem *> basis;
  gc_vector<monideal_pair *> lead_ideals;  // indexed by component, rank + 1 entries
  gc_vector<gbvector *> syzygies;
  // Per position in basis: the element's degree (that of its pair, or its
  // largest term weight if higher) less the weight of its lead term.
  std::vector<int> excess_;
  // The largest total degree of a lead monomial put into any `leads` or
  // `processed` ideal: only a smaller one can divide a generator.
  long leads_degree;
  long processed_degree;

  int basis_count;
  int generators_left;
  int pairs_computed;
  int subring_count;
  int syzygy_count;
  int gcd_pairs_removed;
  int reduction_count;
  int pairs_made;       // input columns and pairs formed, before any criterion
  int zero_reductions;  // pairs and columns that reduced to zero
  int largest_degree;   // of the degrees started so far (INT_MIN: none)

  bool keep_syzygies;
  int change_rank;
  bool gcd_criterion;
  int strategy;

  bool hilbert_on;
  bool hilbert_stale;
  const RingElement *hilbert_function;

  GB_comp() {}
  bool initialize0(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                   Xq_arrayint weights0);
  bool initialize(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                  Xq_arrayint weights0, int strategy0);

  s_pair *new_gen(int i, gbvector *f, ring_elem denom);
  s_pair *new_s_pair(gb_elem *p, gb_elem *q, const int *lcm);
  s_pair *new_ring_pair(gb_elem *p, const int *lcm);
  void remove_pair(s_pair *&p);
  void compute_s_pair(s_pair *p);
  s_pair_maker pairs() const { return {gb_ring, weights, monoid, target, change_module}; }
  void find_pairs(gb_elem *p);
  // degree: that of the pair, in and out: it grows when every reducer of
  // a term has a multiple of higher degree (inhomogeneous input only).
  int gb_reduce(gbvector *&f, gbvector *&fsyz, int &degree);
  void gb_geo_reduce(gbvector *&f, gbvector *&fsyz, int &degree);
  // The reducer of the term e (component comp) of a vector of that degree,
  // b the divisor the lead-term ideal found.
  const gb_elem *reducer(const int_bag *b, const int *e, int comp, int &degree);
  void gb_insert(gbvector *f, gbvector *fsyz, int minimal, int degree);
  // How far the degree of element g lies above the weight of its lead term.
  int excess(const gb_elem *g) const { return excess_[static_cast<size_t>(g->index)]; }
  // A degree that no reducer exceeds (queries take the first divisor).
  static constexpr int any_degree = 1 << 29;
  void gb_sort(int lo, int hi);
  int gb_sort_partition(int lo, int hi);
  int next_degree();

  ComputationStatusCode computation_is_complete() const;
  int s_pair_step();
  int gen_step();
  bool auto_reduce_step();
  bool new_pairs_step();
  void finish(ComputationStatusCode c);
  // The work of start_computation, which runs it under failure_.
  void compute();
  StepFailure failure_;
  void debug_out(const s_pair *p) const;

 public:
  // Null after an ERROR ("ring is not a polynomial ring"; "expected
  // polynomial ring over a field" for integer coefficients; local orders).
  // The degree arguments are not used.
  static GB_comp *create(const Matrix *m, bool collect_syzygies, int rows_to_keep,
                         Xq_arrayint weights, int strategy, bool degree_limit_flag,
                         int degree_limit);

  ~GB_comp() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return current_degree - 1; }
  void start_computation() override;

  void text_out(buffer &o) const override;

  void remove_gb() override {}
  const Ring *get_ring() const override;
  // Stored for the caller; the computation does not use it.
  Computation *set_hilbert_function(const RingElement *h) override;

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

  virtual int kind() { return 1; }

  // ---- inspection (tests) ----------------------------------------------------
  int n_basis() const { return basis_count; }
  int n_pairs_computed() const { return pairs_computed; }
  int n_reductions() const { return reduction_count; }
  int n_gcd_pairs_removed() const { return gcd_pairs_removed; }
  int n_pairs_made() const { return pairs_made; }
  int n_zero_reductions() const { return zero_reductions; }
  // The largest degree started; INT_MIN before the first one.
  int top_degree() const { return largest_degree; }
};
