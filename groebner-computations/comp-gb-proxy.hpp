// GBProxy: a Groebner-basis computation standing in front of another one.
//
// Every operation of the interface is passed to the held computation once,
// its arguments and answer unchanged.  The proxy's own stop conditions are
// copied into the held computation at each stop_conditions_ok, and the
// held status is copied back after each start_computation.  remove_gb is
// not passed on.
#pragma once

#include "platform/computations/comp-gb.hpp"

class GBProxy : public GBComputation
{
  GBComputation *held_comp;

 public:
  // held must not be null (see create); the status starts as held's.
  explicit GBProxy(GBComputation *held);
  // Null (after an ERROR) for a null computation.
  static GBProxy *create(GBComputation *held);
  ~GBProxy() override;

  bool stop_conditions_ok() override;
  int complete_thru_degree() const override;
  void start_computation() override;

  void text_out(buffer &o) const override;
  void show() const override;

  void remove_gb() override {}
  const Ring *get_ring() const override;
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

  GBComputation *held() const { return held_comp; }
};
