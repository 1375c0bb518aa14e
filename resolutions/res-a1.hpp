// Resolution algorithm 1: a free resolution of the cokernel of a
// homogeneous matrix over a commutative polynomial ring (or a quotient of
// one), computed on a Schreyer frame by slanted degree and level.
//
// Every element of every level is a pair whose monomial is the lead
// monomial of its syzygy.  The pairs of one level are grouped into degree
// sets by slanted degree (degree minus level).  A pair whose S-pair reduces
// to zero is a minimal element (SZ); one whose S-pair leaves a remainder
// (GB) hands that remainder to a pending pair of the level below, which
// becomes a non-minimal element (NO).  The minimal resolution is read off
// by cancelling GB against NO pairs.
#pragma once

#include <cstdint>

#include "groebner-computations/gb-failure.hpp"
#include "newdelete.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a1-poly.hpp"

class MonomialIdeal;
class PolynomialRing;
class Monoid;
class Ring;
class Matrix;
class FreeModule;
class stash;
class int_bag;
struct Nterm;

struct res_pair
{
  enum Kind : int32_t
  {
    PR = 3,   // syzygy not yet computed
    GN = 6,   // an input column waiting to be reduced
    SZ = 8,   // a minimal element
    GB = 9,   // its S-pair left a remainder
    NO = 10   // holds such a remainder; not minimal
  };

  int32_t id;
  int32_t compare_number;  // Schreyer tie-break within the level
  int *monomial;           // lead monomial of the syzygy
  res_pair *next;          // same degree-set list
  res_pair *next_compare;  // the level's compare list
  res_pair *first;
  res_pair *second;
  res_pair *base_component;  // the level-0 pair below
  int32_t kind;
  MonomialIdeal *lookup;  // quotients of next-level pairs with this first
  resterm *syzygy;
  int32_t column_index;  // position in the free module last built
  resterm *pivot;
  resterm *minimal_syzygy;
};

struct res_degree : public our_new_delete
{
  res_pair *first = nullptr;
  res_pair *next_for_pairs = nullptr;
  res_pair *next_for_reduction = nullptr;
  res_pair *generators = nullptr;
  int32_t sorted = 0;
  int32_t pair_count = 0;
  int32_t left_count = 0;
};

struct res_level : public our_new_delete
{
  gc_vector<res_degree *> degrees;  // by slanted degree - lo_degree
  res_pair *compare_list = nullptr;
  int32_t pair_count = 0;
  int32_t left_count = 0;
  int32_t minimal_count = 0;
};

class res_comp : public ResolutionComputation
{
  const PolynomialRing *P;
  res_poly *R;
  const Monoid *M;
  const Ring *K;
  const Matrix *generators;

  stash *res_pair_stash;
  stash *mi_stash;

  int level;   // the level being worked on
  int degree;  // the slanted degree being worked on

  gc_vector<res_level *> resn;
  gc_vector<res_pair *> base_components;
  gc_vector<MonomialIdeal *> search_mi;  // level-one lookup, by component
  std::vector<int> component_degrees;    // primary degrees of the target

  int lo_degree;
  int hi_degree;
  int length_limit;
  int next_compare_id;
  int next_id;
  int left_count;
  int pair_count;
  int minimal_count;
  int exp_size;    // bytes of an exponent vector
  int monom_size;  // bytes of a monomial
  int compare_type;

  // The driver's progress marker for the failure of a reduction.
  bool reduction_failed;
  // An error thrown midway (an overflow, memory): the computation stays
  // failed with it.
  StepFailure failure_{"the resolution"};
  // The work of start_computation, which runs it under failure_.
  void compute();

  void initialize(const Matrix *m, int length_limit, int strategy);

  // ---- frame records -------------------------------------------------------
  res_degree *make_degree_set(int level, int deg);
  res_degree *get_degree_set(int level, int d) const;
  void insert_res_pair(int level, res_pair *p);
  res_pair *new_res_pair();
  res_pair *new_res_pair(int kind, res_pair *first, res_pair *second);
  res_pair *new_res_pair(int column);
  res_pair *new_res_pair(int kind, resterm *f);
  void remove_res_pair(res_pair *p);
  void remove_res_degree(res_degree *p);
  void remove_res_level(res_level *lev);

  // ---- pair order and numbering --------------------------------------------
  int compare_res_pairs(res_pair *f, res_pair *g) const;
  res_pair *merge_res_pairs(res_pair *f, res_pair *g) const;
  void sort_res_pairs(res_pair *&p) const;
  int compare_compares(res_pair *f, res_pair *g) const;
  res_pair *merge_compares(res_pair *f, res_pair *g) const;
  void sort_compares(res_pair *&p) const;
  void sort_pairs(int level, int deg);
  void set_compare_nums(int level, int deg);
  void sort_gens(res_degree *pairs);

  // Collects the tagged quotients for the pairs with first p.
  void new_pairs_candidates(res_pair *p, gc_vector<int_bag *> &elems);
  void new_pairs(res_pair *p);
  int pairs(int level, int deg);

  // ---- reduction -----------------------------------------------------------
  bool find_ring_divisor(const int *exp, const Nterm *&result) const;
  resterm *s_pair(res_pair *p) const;
  res_pair *reduce(resterm *&f, resterm *&fsyz, resterm *&pivot);
  res_pair *reduce_level_one(resterm *&f, resterm *&fsyz, resterm *&pivot);
  void reduce_gen(resterm *&f) const;
  void handle_gen(res_pair *p);
  bool handle_pair(res_pair *p);
  int budget_check(res_degree *pairs, int level);
  int gens(int deg);
  int reductions(int level, int deg);

  // ---- results -------------------------------------------------------------
  int n_pairs(int level, int d) const;
  int n_left(int level, int d) const;
  int n_minimal(int level, int d) const;
  int n_monoms(int level, int d) const;
  void multi_degree(const res_pair *p, int *deg) const;
  void reduce_minimal(int x, resterm *&f, const gc_vector<res_pair *> &elems) const;
  void level_pairs(int level, gc_vector<res_pair *> &elems) const;

 public:
  res_comp(const Matrix *m, int length_limit, int strategy);
  ~res_comp() override;

  bool stop_conditions_ok() override;
  int complete_thru_degree() const override { return degree - 1; }
  void start_computation() override;

  // The getters keep the computation reachable until they return: the
  // collector may finalise it once the caller's last reference is gone.
  const Matrix *get_matrix(int level) override;
  const FreeModule *get_free(int level) override;
  Xq_arrayint get_betti(int type) const override;
  Xq_arrayint get_betti_of(int type) const;
  using ResolutionComputation::get_matrix;

  Xq_arrayint betti_skeleton() const { return get_betti(1); }
  Xq_arrayint betti_remaining() const { return get_betti(2); }
  Xq_arrayint betti_minimal() const { return get_betti(0); }
  Xq_arrayint betti_nmonoms() const { return get_betti(3); }

  int degree_of(const res_pair *p) const;
  int max_level() const { return static_cast<int>(resn.size()); }
  int low_degree() const { return lo_degree; }
  int high_degree() const { return hi_degree; }

  FreeModule *free_of(int level) const;
  FreeModule *minimal_free_of(int level) const;
  Matrix *make(int level) const;
  Matrix *make_minimal(int level) const;

  // The frame of the input columns without any reduction, its pairs sorted
  // by the given pair order (0-5), written through emit.
  void skeleton(int type);
  // The weight of p's monomial under the first weights.
  int sort_value(const res_pair *p, const std::vector<int> &weights) const;

  void text_out(buffer &o) const override;
  void text_out(buffer &o, const res_pair *p) const;
  void text_out(const res_pair *p) const;
  void stats() const;

  const res_poly *get_res_poly() const { return R; }
};
