// Resolution algorithm 0: a free resolution of the cokernel of a
// homogeneous matrix over a commutative polynomial ring (or a quotient of
// one).
//
// First the Schreyer frame is built level by level: every element of level
// l + 1 is born as a pair whose lead term is a monomial multiple of an
// element of level l.  Then each pair is computed by reducing the image of
// its lead term, which completes its syzygy.  A pair whose image cannot
// vanish cancels against the pending pair holding the remainder's lead term
// (PAIR_GB against PAIR_CANCELLED); the minimal free modules, differentials
// and Betti numbers are read off the remaining PAIR_SYZYGY pairs.
//
// The columns are taken as a Groebner basis in the order of the term
// lists (equal monomials: the later pair first); level 1 keeps one column
// per minimal lead term.
//
// The strategy bits choose the frame order (bits 0-5), the reduction order
// (bits 6-11), auto-reduction (bits 14-15: at level 0 a reduction stops at
// the first pending pair it meets, at levels 1 to 3 it reduces the rest of
// the remainder by the pairs already computed, so the cancelled pair's new
// element is more reduced), heap reduction (bit 16), the slanted-degree
// mode (bit 17) and the level-by-level modes (bit 13, and bit 18 with the
// strip optimization).
#pragma once

#include <cstdint>

#include "groebner-computations/gb-failure.hpp"
#include "newdelete.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a0-poly.hpp"

class MonomialIdeal;
class PolynomialRing;
class Monoid;
class Ring;
class Matrix;
class FreeModule;
class stash;
class int_bag;
struct Nterm;

struct res2_pair
{
  enum State : int32_t
  {
    PAIR_PENDING = 0,
    PAIR_ZERO_LAST = 1,  // zero one level beyond the limit; redone when it rises
    PAIR_SYZYGY = 2,     // a generator of the minimal resolution
    PAIR_GB = 3,         // did not reduce to zero; pivot_term names the pair it cancels
    PAIR_CANCELLED = 4
  };

  res2_pair *next;  // same level
  int32_t index;    // position in the free module or matrix last built
  int32_t serial;   // creation number; chooses among divisors
  int32_t state;
  int32_t level;
  int32_t degree;  // slanted degree relative to low_degree
  int32_t sort_num;
  res2term *syz;
  MonomialIdeal *mi;  // lead quotients of next-level pairs starting here
  res2term *pivot_term;
  res2term *stripped;         // the stripped syzygy (level-by-level mode 2)
};

struct res2_level
{
  enum State : int32_t
  {
    LEVEL_NEW = 0,
    LEVEL_EXPANDED = 1,
    LEVEL_SORTED = 3
  };
  res2_pair *pairs;
  res2_pair *next_pair;
  int32_t state;
  int32_t n_left;
};

class res2_comp : public ResolutionComputation
{
  friend class res2_heap;

  const PolynomialRing *ring;
  res2_poly *poly;
  const Monoid *monoid;
  const Ring *coefficient_ring;
  const Matrix *generators;

  stash *pair_stash;
  stash *node_stash;

  gc_vector<res2_level *> levels;
  gc_vector<res2_pair *> base_pairs;
  std::vector<int> component_degrees;  // primary degrees of the target

  int32_t low_degree;
  int32_t high_degree;
  int32_t slanted_degree_limit;
  bool use_degree_limit;
  int32_t level_limit;
  int32_t max_level_seen;
  int32_t next_serial;

  int32_t skeleton_order;
  int32_t reduction_sort;
  int32_t level_mode;
  bool by_slanted_degree;
  bool heap_reduction;
  int32_t auto_reduce_level;

  int32_t n_left;
  int32_t n_pairs;
  int32_t n_syzygies;
  int32_t n_steps;
  int32_t n_ones;
  int32_t n_unique;
  int32_t n_others;

  int32_t exp_size;
  int32_t monom_size;

  int32_t compare_type;
  bool compare_ascending;
  int32_t compare_direction;
  bool compare_reverse;

  // Set when a reduction found no way to go on; the pending error says why.
  bool failed;
  // The first column that is redundant by its lead term but does not
  // reduce to zero by the others (-1: none); the computation refuses it.
  int column_not_reduced;
  // An error thrown midway (an overflow, memory): the computation stays
  // failed with it.
  StepFailure failure_{"the resolution"};
  // The work of start_computation, which runs it under failure_.
  void compute();

  void initialize(const Matrix *m, int maxLevel, bool useMaxSlantedDegree, int maxSlantedDegree,
                  int strategy);

  // ---- frame records -------------------------------------------------------
  res2_pair *new_res2_pair();
  res2_pair *new_base_res2_pair(int i);
  res2_pair *new_res2_pair(int column, res2term *syz);
  // The columns that make level 1, as term lists over the base pairs (null
  // for a column left out); see initialize.
  gc_vector<res2term *> level_one_columns(const Matrix *m);
  bool reduces_to_zero(res2term *f, const gc_vector<res2term *> &reducers) const;
  res2_pair *new_res2_pair(res2_pair *first, res2_pair *second, const int *m);
  void insert_pair(res2_pair *p);
  void increase_level(int newmax);
  void remove_res2_pair(res2_pair *p);
  void remove_res2_level(res2_level *lev);

  // ---- frame and pair order ------------------------------------------------
  int skeleton(int level);
  void new_pairs(res2_pair *p);
  int compare_res2_pairs(res2_pair *f, res2_pair *g) const;
  res2_pair *merge_res2_pairs(res2_pair *f, res2_pair *g) const;
  void sort_res2_pairs(res2_pair *&p) const;
  void load_setting(int setting);
  void sort_skeleton(res2_pair *&p);
  void sort_reduction(res2_pair *&p);
  void sort_monorder(res2_pair *&p);
  void prepare_level(int level);

  // ---- reduction -----------------------------------------------------------
  res2term *s_pair(res2term *f) const;
  // c over the lead coefficient of q's syzygy (input columns need not be
  // monic): the multiple of q that cancels a term with coefficient c.
  ring_elem cancel_coeff(ring_elem c, const res2_pair *q) const;
  bool find_ring_divisor(const int *exp, const Nterm *&result) const;
  bool find_divisor(const MonomialIdeal *mi, const int *exp, res2_pair *&result);
  res2_pair *reduce(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *p);
  res2_pair *reduce2(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *p);
  res2_pair *reduce3(res2term *&f, res2term *&fsyz, res2term *&pivot, res2_pair *p);
  void reduce_by_level(res2term *&f, res2term *&fsyz, const res2_pair *p);
  void reduce_heap_by_level(res2term *&f, res2term *&fsyz, const res2_pair *p);
  bool handle_pair(res2_pair *p);
  bool handle_pair_by_level(res2_pair *p);
  // Records the failure of a pair's reduction (status 2 follows); an
  // internal failure is also reported as an inconsistency.
  void fail(const char *what, const res2_pair *p, bool internal = true);
  // A lead term of the image with no divisor: at level 2 the input columns
  // are no Groebner basis; beyond, an inconsistency.
  void fail_no_divisor(const res2_pair *p);

  // ---- driver --------------------------------------------------------------
  int do_all_pairs(int level, int degree);
  int do_pairs(int level, int degree);
  int do_pairs_by_level(int level);
  // The slanted-degree pass: the pairs of one level and slanted degree, each
  // computed as the default pass does (a remainder replaces the element of
  // the pair it cancels), in the order slanted degree, then level.
  int do_pairs_by_degree(int level, int degree);

  // ---- results -------------------------------------------------------------
  void multi_degree(const res2_pair *p, int *deg) const;
  void reduce_minimal(int x, res2term *&f, const gc_vector<res2_pair *> &elems,
                      gc_vector<res2term *> &stripped) const;
  // The highest pair degree of the Betti tables: every filed pair fits.
  int betti_top() const;

 public:
  res2_comp(const Matrix *m, int maxLevel, bool useMaxSlantedDegree, int maxSlantedDegree,
            int strategy);
  ~res2_comp() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override;
  void start_computation() override;

  // The getters keep the computation reachable until they return: the
  // collector may finalise it once the caller's last reference is gone.
  const Matrix *get_matrix(int level) override;
  const FreeModule *get_free(int level) override;
  Xq_arrayint get_betti(int type) const override;
  Xq_arrayint get_betti_of(int type) const;
  using ResolutionComputation::get_matrix;

  FreeModule *free_of(int level) const;
  FreeModule *minimal_free_of(int level) const;
  Matrix *make(int level) const;
  Matrix *make_minimal(int level) const;

  Xq_arrayint betti_skeleton() const;
  Xq_arrayint betti_remaining() const;
  Xq_arrayint betti_minimal() const;
  Xq_arrayint betti_nmonoms() const;

  int sort_value(const res2_pair *p, const std::vector<int> &weights) const;

  static void display_order(buffer &o, int sortval);
  void text_out(buffer &o) const override;
  void text_out(buffer &o, const res2_pair *p) const;
  void text_out(const res2_pair *p) const;
  void stats() const;

  const res2_poly *get_res2_poly() const { return poly; }
  int get_level_limit() const { return level_limit; }
};
