// F4Computation: the linear-algebra (F4) Groebner basis as a computation
// object.  It prepares the monomial encoding and the coefficient arithmetic,
// converts the input into the engine's generators, drives the engine under
// the host's stop conditions and converts the engine's basis back.
//
// start_computation sets the engine's end code as the status (6 done,
// 7 degree bound, 10 pair count, 11 basis size, 3 interrupted, 2 failed).
// An error in the middle of a degree fails it for good: every later start
// reports the same error.
// The object owns the engine, the vector arithmetic and the monomial
// encoding; all three go when it is collected.
#pragma once

#include "f4/f4-types.hpp"
#include "groebner-computations/gb-failure.hpp"
#include "platform/computations/comp-gb.hpp"

class F4GB;
class FreeModule;
class Matrix;
class PolynomialRing;

// Null after an ERROR.  Throws exc::engine_error when a module of rank > 1
// is not ordered Position=>Up after every variable.
GBComputation *createF4GB(const Matrix *m, char collect_syzygies, int rows_to_keep,
                          Xq_arrayint weights, int strategy, char use_max_degree, int max_degree,
                          int numThreads);

class F4Computation : public GBComputation
{
  const PolynomialRing *polyRing;
  const FreeModule *F;
  const VectorArithmetic *va;
  MonomialInfo *M;
  F4GB *f4;
  // An error thrown in the middle of a degree (memory, an overflow): the
  // computation stays failed with it.
  StepFailure failure_{"the F4 computation"};
  // The basis as a matrix over the ring; throws when an element has no
  // monomials there.
  const Matrix *basis_matrix();

 public:
  F4Computation(const VectorArithmetic *va, const Matrix *m, char collect_syzygies,
                int rows_to_keep, Xq_arrayint weights, int strategy, char use_max_degree,
                int max_degree, int numThreads);
  ~F4Computation() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;

  void text_out(buffer &o) const override;
  void show() const override;

  void remove_gb() override;
  const Ring *get_ring() const override;
  Computation *set_hilbert_function(const RingElement *hf) override;

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;

  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  // Every input column homogeneous for the weights and module degrees.
  bool input_is_homogeneous_for_weights() const;

  // The engine (null after remove_gb), for statistics and tests.
  const F4GB *engine() const { return f4; }
  const MonomialInfo *monomial_info() const { return M; }
};
