// Resolution algorithms 4 and 5: the Schreyer-frame resolution of a graded
// module given by a Groebner basis over a finite field.
#pragma once

#include <atomic>
#include <memory>

#include "groebner-computations/gb-failure.hpp"
#include "resolution/comp-res.hpp"

class MutableMatrix;
class PolynomialRing;
class Ring;
class ResPolyRing;
class SchreyerFrame;

class F4ResComputation : public ResolutionComputation
{
 public:
  // Constructions and destructions over all objects of the class; their difference is the number
  // alive. They are atomic, so threads may update them together.
  static std::atomic<int64_t> nres;
  static std::atomic<int64_t> nres_destruct;

  F4ResComputation(const PolynomialRing *R, ResPolyRing *ring, const Matrix *m, int maxLevel,
                   int numThreads, bool parallelizeByDegree);
  ~F4ResComputation() override;

  // Gives createF4Res the frame to fill with levels 0 and 1 before the computation is started.
  SchreyerFrame &frame() { return *mComp; }
  const ResPolyRing &resRing() const { return *mRing; }

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override;
  void start_computation() override;
  void text_out(buffer &o) const override;
  const Matrix *get_matrix(int level) override;
  const Matrix *get_matrix(int level, int degree) override;
  const FreeModule *get_free(int level) override;
  Xq_arrayint get_betti(int type) const override;

  Xq_arrayint minimal_betti(Xq_arrayint_const slantedDegreeLimit, Xq_arrayint_const lengthLimit);
  MutableMatrix *get_mutable_matrix(const Ring *K, int level);
  MutableMatrix *get_mutable_matrix(const Ring *K, int degree, int level);

 private:
  // Neither this ring nor the input matrix is owned, and both are read after construction
  // (get_free takes level 0 from the matrix), so they must stay alive as long as the computation.
  const PolynomialRing *mOriginalRing;
  const Matrix *mInputGroebnerBasis;
  // Declared before mComp, so that if building the frame throws, the ring is already owned and
  // gets freed.
  std::unique_ptr<ResPolyRing> mRing;
  std::unique_ptr<SchreyerFrame> mComp;
  // An error thrown midway (an overflow, memory): the computation stays
  // failed with it.
  StepFailure mFailure{"the resolution"};
};

// Null with ERROR set when the input is refused; strategy is accepted but not used.
ResolutionComputation *createF4Res(const Matrix *m, int maxLevel, int strategy, int numThreads,
                                   bool parallelizeByDegree);

extern "C" Xq_arrayint rawMinimalBetti(Computation *C, Xq_arrayint slantedDegreeLimit,
                                       Xq_arrayint lengthLimit);
