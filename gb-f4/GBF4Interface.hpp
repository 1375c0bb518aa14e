// The Groebner-basis computation object of the newer F4 code.  It loads
// and prints its input; it computes nothing yet: start_computation records
// an error and sets the status to failed, and every result is null.
#pragma once

#include <vector>

#include "BasicPoly.hpp"
#include "gb-f4/GBF4Polynomials.hpp"
#include "platform/computations/comp-gb.hpp"

class PolynomialRing;
class FreeModule;
class Matrix;
class VectorArithmetic;

namespace newf4 {

class GBF4Computation;

class GBF4Interface : public GBComputation
{
  const PolynomialRing *mOriginalRing;
  const FreeModule *mFreeModule;
  const VectorArithmetic *mVectorArithmetic;  // owned
  GBF4Computation *mComputation;              // owned

 public:
  // Loads the columns of m, then prints the monomial table and the input.
  GBF4Interface(const PolynomialRing *R, const Matrix *m, const std::vector<int> &weights,
                Strategy strategy, int numThreads);
  // Loads the records (over F); prints nothing.
  GBF4Interface(const PolynomialRing *R, const FreeModule *F,
                const std::vector<BasicPoly> &polys, const std::vector<int> &weights,
                Strategy strategy, int numThreads);
  ~GBF4Interface() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;
  void text_out(buffer &) const override {}
  void show() const override {}

  void remove_gb() override {}
  const Ring *get_ring() const override;
  Computation *set_hilbert_function(const RingElement *) override { return nullptr; }
  const Matrix *get_gb() override { return nullptr; }
  const Matrix *get_mingens() override { return nullptr; }
  const Matrix *get_change() override { return nullptr; }
  const Matrix *get_syzygies() override { return nullptr; }
  const Matrix *get_initial(int) override { return nullptr; }
  const Matrix *matrix_remainder(const Matrix *) override { return nullptr; }
  bool matrix_lift(const Matrix *, const Matrix **, const Matrix **) override { return false; }
  int contains(const Matrix *) override { return 0; }

  const GBF4Computation &computation() const { return *mComputation; }
};

// A new computation on the collected heap.  Throws exc::engine_error
// "expected polynomial ring" when m is not over a polynomial ring, and
// refuses coefficient rings the vector arithmetic does not handle.
GBComputation *createGBF4Interface(const Matrix *m, const std::vector<int> &weights,
                                   Strategy strategy, int numThreads);

}  // namespace newf4

// The same with the default strategy (the strategy argument has no effect).
GBComputation *createGBF4Interface(const Matrix *m, const std::vector<int> &weights,
                                   int strategy, int numThreads);
