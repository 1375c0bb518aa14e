// Free resolutions: the common interface of every resolution algorithm and
// the chooser that builds one from a matrix.
//
// The host creates resolutions only through choose_res, drives them through
// the computation interface (stop conditions, start_computation, status)
// and reads results through the getters below; every result is a new
// object that the caller owns.
#pragma once

#include "interface/xq-types.hpp"
#include "platform/computations/comp.hpp"

class Matrix;
class FreeModule;
class buffer;

class ResolutionComputation : public Computation
{
 protected:
  ResolutionComputation() {}

 public:
  ~ResolutionComputation() override;

  ResolutionComputation *cast_to_ResolutionComputation() override { return this; }

  // The differential from level to level - 1.
  virtual const Matrix *get_matrix(int level) = 0;
  // Default: "this function not defined for this resolution type", null.
  virtual const Matrix *get_matrix(int level, int degree);
  virtual const FreeModule *get_free(int level) = 0;
  // Type 0: minimal Betti numbers, 1: pairs per level and slanted degree,
  // 2: pairs left, 3: monomials of the syzygies; null after an ERROR.
  virtual Xq_arrayint get_betti(int type) const = 0;

  // A zero-filled pointer-free working table of (hi-lo+1)*(len+1) counts;
  // entry (d, l) at (d - lo) * (len + 1) + l.
  static void betti_init(int lo, int hi, int len, int *&result);
  static Xq_arrayint betti_make(int lo, int hi, int len, int *bettis);
  static void betti_display(buffer &o, Xq_arrayint betti);

  // Builds the algorithm's computation for the cokernel of m (or for m's
  // columns as a module), or null after an ERROR.  The pending error is
  // cleared first.
  static ResolutionComputation *choose_res(const Matrix *m, bool resolveCokernel, int maxLevel,
                                           bool useMaxSlantedDegree, int maxSlantedDegree,
                                           int algorithm, int strategy, int numThreads,
                                           bool parallelizeByDegree);
};
