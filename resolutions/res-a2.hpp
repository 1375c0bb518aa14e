// Resolution algorithms 2 and 3: a free resolution computed by a pipeline
// of per-level Groebner bases (resolutions/res-a2-gb.hpp).
//
// Stage 0 (gb_emitter) holds the input matrix and hands its columns to
// stage 1 degree by degree; stage k >= 1 computes a Groebner basis of the
// image of the k-th differential and sends the syzygies its S-pairs leave
// to stage k + 1.  The input is not minimalized: the first differential is
// the input matrix itself; higher differentials are the minimal generators
// of their stages.  Algorithm 3 adds Hilbert-function control (strategy
// bit 4): a stage stops reducing the pairs of a degree once the expected
// number of new basis elements and new minimal syzygies has been found.
//
// Over the integers the stages cancel lead terms by cross multiplication,
// as over a field: the result is the resolution over the rationals.
// Quotient rings over the integers are refused by the chooser.
#pragma once

#include "groebner-computations/gb-failure.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a2-gb.hpp"

class PolynomialRing;
class PolyRingFlat;
class GBRing;
class Matrix;
class FreeModule;
class stash;

class gb_emitter : public gb_node
{
  const PolynomialRing *ring;
  const PolyRingFlat *flat;
  const GBRing *gb_ring;
  const Matrix *gens;
  gb_node *output;
  int this_degree;
  int n_left;
  int n_i;
  int n_gens;
  int *these;  // the columns of this_degree, increasing

  int start_degree(int d);

 public:
  explicit gb_emitter(const Matrix *m);
  ~gb_emitter() override;

  void set_output(gb_node *next) override { output = next; }
  int calc_gb(int degree) override;
  int calc_gens(int degree) override { return calc_gb(degree); }
  bool is_done() override { return n_left == 0; }
  bool receive_generator(gbvector *, int, ring_elem) override { return false; }
  void reduce(gbvector *&, gbvector *&) override {}
  RingElement *hilbertNumerator() override { return nullptr; }
  int n_gb_elems() const override { return 0; }
  const FreeModule *output_free_module() const override;
  Matrix *min_gens_matrix() override { return nullptr; }
  Matrix *get_matrix() override { return const_cast<Matrix *>(gens); }
  Matrix *initial_matrix(int) override { return nullptr; }
  Matrix *gb_matrix() override { return nullptr; }
  Matrix *change_matrix() override { return nullptr; }
  void text_out(buffer &) const override {}
  void stats() const override {}

  // Drops the rest of the current degree; answers the number dropped.
  int flush();
  int columns_left() const { return n_left; }
};

class gbres_comp : public ResolutionComputation
{
  const PolynomialRing *ring;
  stash *ideal_stash;
  const GBRing *gb_ring;
  int n_nodes;
  gb_node **nodes;
  int lo_degree;
  int last_completed_degree;
  int strategy;
  // An error thrown midway (an overflow, memory): the computation stays
  // failed with it.
  StepFailure failure_{"the resolution"};
  // The work of start_computation, which runs it under failure_.
  void compute();

  void setup(const Matrix *m, int length, int origsyz, int strategy);

 public:
  gbres_comp(const Matrix *m, int length, int origsyz, int strategy);
  // hf is not used.
  gbres_comp(const Matrix *m, int length, int origsyz, const RingElement *hf, int strategy);
  ~gbres_comp() override;

  bool stop_conditions_ok() override;
  int complete_thru_degree() const override { return last_completed_degree; }
  void start_computation() override;
  void text_out(buffer &o) const override;

  // The getters keep the computation reachable until they return.
  const Matrix *get_matrix(int level) override;
  const FreeModule *get_free(int level) override;
  Xq_arrayint get_betti(int type) const override;
  using ResolutionComputation::get_matrix;

  const FreeModule *free_module(int level) const;
  const Matrix *min_gens_matrix(int level);
  const Matrix *initial_matrix(int n, int level);
  const Matrix *gb_matrix(int level);
  const Matrix *change_matrix(int level);
  Xq_arrayint betti_minimal() const;
  bool is_done() const;
  void stats() const;
  // The remainder of m's columns by the basis of stage 1 (null after
  // "expected matrices to have same number of rows"); lift receives the
  // quotients over stage 1's syzygy module.
  const Matrix *reduce(const Matrix *m, const Matrix *&lift);

  // ---- inspection -------------------------------------------------------------
  int n_stages() const { return n_nodes; }
  gb_node *stage(int i) const { return nodes[i]; }
};
