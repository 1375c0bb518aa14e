// The stages of resolution algorithms 2 and 3.
//
// A resolution is a pipeline of stages, one per level.  Stage 0 hands the
// input columns out degree by degree (gb_emitter, resolutions/res-a2.hpp);
// every later stage is a gb2_comp: it computes a Groebner basis of the
// vectors it receives, degree by degree, keeping for each basis element its
// syzygy part, and hands every nonzero syzygy that an S-pair leaves to the
// next stage as a new generator.  Its minimal generators give the
// differential of its level.
//
// Protocol between stages: calc_gb(d) does a stage's own work up to degree
// d as far as it goes without new generators of degree d; calc_gens(d)
// finishes degree d (own work, then calc_gb(d) on the stage before it, which
// hands over the generators of degree d, then closes the degree).  Status
// codes: done (6), interrupted (3), error (2); any other code from a
// neighbour is passed up unchanged.
#pragma once

#include <cstdint>

#include "groebner-computations/spair.hpp"
#include "newdelete.hpp"
#include "ring-elem.hpp"

class PolynomialRing;
class PolyRingFlat;
class GBRing;
class Monoid;
class Ring;
class RingElement;
class FreeModule;
class Matrix;
class buffer;
class stash;

class gb_node : public our_new_delete
{
 public:
  virtual ~gb_node() {}
  virtual void set_output(gb_node *next) = 0;
  virtual int calc_gb(int degree) = 0;
  virtual int calc_gens(int degree) = 0;
  virtual bool is_done() = 0;
  // Takes f over; true when it became a new basis element.
  virtual bool receive_generator(gbvector *f, int n, ring_elem denom) = 0;
  virtual void reduce(gbvector *&f, gbvector *&fsyz) = 0;
  virtual RingElement *hilbertNumerator() = 0;
  virtual int n_gb_elems() const = 0;
  virtual const FreeModule *output_free_module() const = 0;
  virtual Matrix *min_gens_matrix() = 0;
  virtual Matrix *get_matrix() = 0;
  virtual Matrix *initial_matrix(int n) = 0;
  virtual Matrix *gb_matrix() = 0;
  virtual Matrix *change_matrix() = 0;
  virtual void text_out(buffer &o) const = 0;
  virtual void stats() const = 0;
};

// One level.  syzygy_mode > 0: the first that many generators start with a
// syzygy part (stage 1); 0: no syzygy parts; < 0: every minimal generator
// gets a component of its own in the syzygy module when its degree closes.
// Strategy bits: 1 geobucket reduction, 2 sort each degree's new elements
// by decreasing lead monomial, 4 Hilbert-function control (needs a next
// stage).
class gb2_comp : public gb_node
{
  const PolynomialRing *ring;  // null: the stage is unusable
  const PolyRingFlat *flat;
  const GBRing *gb_ring;
  const Monoid *monoid;
  const Ring *coefficients;
  stash *ideal_stash;
  const FreeModule *target;
  FreeModule *syz_module;

  int level;
  int state;  // 1 new degree, 3 pairs, 4 generators
  int this_degree;
  int first_in_degree;

  s_pair_heap *pair_heap;
  s_pair *degree_pairs;
  gc_vector<int> pairs_per_degree;
  gc_vector<gb_elem *> basis;
  gc_vector<monideal_pair *> lead_ideals;  // entry 0 null, then one per component

  gb_node *next_stage;
  gb_node *prev_stage;

  int n_basis;
  int n_mingens;
  int n_subring;
  int n_syz_sent;
  int n_pairs_made;
  int n_pairs_done;
  int n_pairs_z;
  int n_pairs_u;
  int n_pairs_m;
  int n_pairs_o;
  int n_pairs_hilb;
  int n_pairs_gcd;

  int syzygy_mode;
  int strategy;
  bool hilbert_control;
  RingElement *cached_numerator;
  int cached_basis_size;
  int cached_target_rank;
  int expected_in_degree;

  s_pair *new_s_pair(gb_elem *p, gb_elem *q, const int *lcm);
  s_pair *new_ring_pair(gb_elem *p, const int *lcm);
  // Pair degrees are the primary degrees of the lcms and components.
  s_pair_maker pairs() const { return {gb_ring, nullptr, monoid, target, syz_module}; }
  void gb_reduce(gbvector *&f, gbvector *&fsyz);
  void gb_geo_reduce(gbvector *&f, gbvector *&fsyz);
  void gb_insert(gbvector *f, gbvector *fsyz, int minimal);
  void grow_lead_ideals();
  Matrix *make_lead_term_matrix();
  // The eleven counts of the statistics, in width 5.
  void stats_line(buffer &o) const;

 public:
  gb2_comp(FreeModule *syz_module, stash *ideal_stash, gb_node *prev_stage, int lodegree,
           int syzygy_mode, int level, int strategy);
  ~gb2_comp() override;

  void set_output(gb_node *next) override;
  int calc_gb(int degree) override;
  int calc_gens(int degree) override;
  bool is_done() override;
  bool receive_generator(gbvector *f, int n, ring_elem denom) override;
  void reduce(gbvector *&f, gbvector *&fsyz) override { gb_reduce(f, fsyz); }
  RingElement *hilbertNumerator() override;
  int n_gb_elems() const override { return n_basis; }
  const FreeModule *output_free_module() const override { return syz_module; }
  Matrix *min_gens_matrix() override;
  Matrix *get_matrix() override;
  Matrix *initial_matrix(int n) override;
  Matrix *gb_matrix() override;
  Matrix *change_matrix() override;
  void text_out(buffer &o) const override;
  void stats() const override;

  // ---- the steps of the degree driver ---------------------------------------
  void find_pairs(gb_elem *p);
  int get_pairs();
  // False when the degree has no pair left.
  bool s_pair_step();
  void flush_pairs();
  void compute_s_pair(s_pair *p);
  void remove_pair(s_pair *&p);
  void end_degree();
  void gb_sort(int lo, int hi);
  int gb_sort_partition(int lo, int hi);
  void debug_out(buffer &o, const s_pair *p) const;
  void debug_out(const s_pair *p) const;

  // ---- inspection -------------------------------------------------------------
  bool usable() const { return ring != nullptr; }
  int current_degree() const { return this_degree; }
  int current_state() const { return state; }
  int n_pairs_computed() const { return n_pairs_done; }
  int n_pairs_hilbert() const { return n_pairs_hilb; }
  int n_minimal() const { return n_mingens; }
  bool hilbert_control_on() const { return hilbert_control; }
  const gb_elem *basis_elem(int i) const { return basis[static_cast<size_t>(i)]; }
};
