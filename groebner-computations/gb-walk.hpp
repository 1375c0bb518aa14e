// GBWalker: the Groebner walk from a basis for one monomial order to the
// basis for the ring's own order.
//
// The input is a Groebner basis for a start order given as a weight matrix
// (rows of one weight per variable, the first row positive, ties broken by
// the ring's order), over a polynomial ring over a field whose own global
// order is the target.  The walk follows w(t) = (1 - t) u + t v, u the
// first start row and v the first linear form of the ring's order.  One
// step:
//   state 0  choose the next t: the least t in (t_cur, 1] where a marked
//            term ties another term of its element (the first step is at
//            t = 0; none left: done), take the w(t)-initial forms of the
//            marked basis and set up their Groebner basis (make_gb, in the
//            ring itself: the forms are w-homogeneous, so the ring's order
//            refines w on them);
//   state 1  run that inner computation (an interrupt stays here);
//   state 2  lift: each inner element h becomes h minus its remainder by
//            the marked basis (reducing the largest term first in the
//            order of that basis, over the coefficient field);
//   state 3  declare the lifted elements, marked by the inner lead terms,
//            as the next marked basis (no change of basis, no syzygies).
// t is an exact rational; w is scaled to coprime integers, and a weight
// outside 32 bits is an ERROR (status 2).  The parallel lead terms of the
// marked basis are not its initial forms, so the walk takes the terms of
// equal w-weight itself.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/computations/comp-gb.hpp"
#include "platform/rings/ring.hpp"
#include "ring-elem.hpp"

class FreeModule;
class GBRing;
class MarkedGB;
class PolynomialRing;

class GBWalker : public GBComputation
{
  GBRing *vector_ring;
  const FreeModule *F;
  MarkedGB *marked_basis;
  std::vector<std::vector<long>> order_from;  // the start order's rows
  std::vector<long> order_to;                 // v: the target's first linear form
  // The order of the current marked basis: these rows, ties by the ring's
  // order (the start rows, then the weight of the last step).
  std::vector<std::vector<long>> current_rows;
  int state;
  Xq_arrayint weight;
  const Matrix *initial_terms;
  GBComputation *inner;
  int lift_index;
  const Matrix *lifted;
  GBComputation *declared;
  const Matrix *inner_gb;  // the inner computation's basis, while lifting

  const PolynomialRing *ring;
  // t = t_num / t_den; t_den 0 before the first step.
  int64_t t_num;
  int64_t t_den;
  bool done;
  gc_vector<vec> lifted_columns;

  GBWalker(MarkedGB *marked_basis, const PolynomialRing *P, const FreeModule *F,
           const std::vector<std::vector<long>> &order_from, const std::vector<long> &order_to);

  // False after an ERROR (a weight outside 32 bits).
  bool initial_forms();
  bool marked_normal_form(ring_elem h, ring_elem &result) const;
  bool not_done() const;

 public:
  // m: a Groebner basis for the start order (one row); order: the start
  // order's rows, concatenated, one entry per variable each.  Null after an
  // ERROR.
  static GBWalker *create(const Matrix *m, Xq_arrayint order);

  ~GBWalker() override;

  void initialize();
  // The computation of a Groebner basis of m in its ring (algorithm 0, no
  // stop conditions), not started.
  GBComputation *make_gb(const Matrix *m) const;
  // Moves t to the next tie and sets weight; false when none is left.
  // Raises exc::engine_error when a weight leaves 32 bits.
  bool compute_next_w();

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;

  void text_out(buffer &) const override {}
  void show() const override {}

  void remove_gb() override {}
  const Ring *get_ring() const override;

  // From the final basis once the walk is done; before: null (contains
  // -2) after an ERROR.
  const Matrix *get_gb() override;
  const Matrix *get_initial(int nparts) override;
  const Matrix *matrix_remainder(const Matrix *m) override;
  int contains(const Matrix *m) override;
  // Not available: null after an ERROR.
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_parallel_lead_terms(Xq_arrayint w) override;
  // "rawGBMatrixLift not implemented for GB walks".
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;

  // ---- inspection (tests) ----------------------------------------------------
  int get_state() const { return state; }
  int n_steps() const { return steps; }
  const Xq_arrayint_struct *current_weight() const { return weight; }

 private:
  int steps;
};
