// The resolution object over free algebras and their quotients: it holds the
// input matrix and answers the resolution interface with it as the first map
// (its two free modules as the first two modules) and zero at every other
// level.  It computes nothing.
#pragma once

#include "resolution/comp-res.hpp"

class Matrix;
class FreeModule;
class FreeAlgebraQuotient;

class NCResComputation : public ResolutionComputation
{
  const Matrix *mInputMatrix;  // not owned: the caller keeps it alive

 public:
  NCResComputation(const FreeAlgebraQuotient &quotient, const Matrix *m, int maxLevel);
  ~NCResComputation() override {}

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;
  void text_out(buffer &o) const override;
  const Matrix *get_matrix(int level) override;
  const Matrix *get_matrix(int level, int degree) override;
  const FreeModule *get_free(int level) override;
  Xq_arrayint get_betti(int type) const override;
};

// Null after an ERROR (a matrix over anything but a quotient of a free
// algebra).  maxLevel and strategy are accepted and not used.
ResolutionComputation *createNCRes(const Matrix *m, int maxLevel, int strategy);
