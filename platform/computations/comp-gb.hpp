// Groebner-basis computations: the common interface of every algorithm and
// the chooser that builds one from an input matrix.
#pragma once

#include "platform/computations/comp.hpp"

class Matrix;
class Ring;
class RingElement;

class GBComputation : public Computation
{
 protected:
  GBComputation() {}

 public:
  ~GBComputation() override;

  GBComputation *cast_to_GBComputation() override { return this; }

  // Releases the basis and everything built on it.
  virtual void remove_gb() = 0;
  virtual const Ring *get_ring() const = 0;

  // h: the numerator of the Hilbert series the result must have.  Answers
  // the computation, or null after an ERROR.  Default: refused.
  virtual Computation *set_hilbert_function(const RingElement *h);

  // Results are new matrices the caller owns; null after an ERROR.
  virtual const Matrix *get_gb() = 0;
  virtual const Matrix *get_mingens() = 0;
  virtual const Matrix *get_change() = 0;
  virtual const Matrix *get_syzygies() = 0;
  virtual const Matrix *get_initial(int nparts) = 0;
  // Default: refused.
  virtual const Matrix *get_parallel_lead_terms(Xq_arrayint w);

  virtual const Matrix *matrix_remainder(const Matrix *m) = 0;
  // False (both outputs null after an ERROR, or a nonzero remainder).
  virtual bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                           const Matrix **result_quotient) = 0;
  // -1 when every column of m lies in the submodule, else the first column
  // that does not; -2 after an ERROR.
  virtual int contains(const Matrix *m) = 0;

  void text_out(buffer &o) const override;

  // Builds the computation of the given algorithm number:
  //   0  gbA           the default Buchberger computation (sugar degrees);
  //                    max_reduction_count bounds the reduction steps of one
  //                    pair before it is deferred (-2 or below: no bound)
  //   1  GB_comp       degree by degree (homogeneous input)
  //   2  GBinhom_comp  one pair heap, no sugar (inhomogeneous input)
  //   3  binomialGB_comp  binomials only, on exponent vectors (toric ideals);
  //                    strategy bits: 1 homogeneous, 2 nondegenerate,
  //                    4 bigcell (3 alone turns the tail criterion on)
  //   6  createF4GB    the linear-algebra (F4) computation over a finite
  //                    field, homogeneous input only; numThreads workers
  //                    reduce the rows (0 or less: oneTBB's default)
  //   7  createGBF4Interface  the newer F4 computation (loads its input and
  //                    prints it; computes no basis yet: status 2)
  //   every other number: "unknown or unavailable Groebner basis algorithm %d".
  // The pending error is cleared first, so a stale message never fails a
  // new computation.  Null after an ERROR.
  static GBComputation *choose_gb(const Matrix *m, bool collect_syz, int n_rows_to_keep,
                                  Xq_arrayint gb_weights, bool use_max_degree,
                                  int max_degree, int algorithm, int strategy,
                                  int numThreads, int max_reduction_count);
};
