// SLEvaluatorConcrete<R>: a straight-line program bound to one exact
// coefficient ring R, evaluated node by node in a row of value slots, or a
// function compiled into a shared library (only over ZZ/p in floating
// point, whose elements are doubles).  HomotopyConcrete<R, ...> combines
// three evaluators of one ring class; over these rings it cannot track.
//
// Slots: one per program input (constants, then variables, at the
// positions the creator gave), then one per node.  Constants and fixed
// variables keep their values; every evaluation overwrites the variable
// and node slots.  The evaluator is a collected object whose finaliser
// releases the slot values; it keeps its engine ring and the program's
// handle reachable.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "basic-rings/aring-tower.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "interface/slevaluator-create.hpp"
#include "interface/SLEvaluator.hpp"
#include "matrices/dmat.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/computations/slprogram.hpp"

class Ring;

// The function of a compiled library: inputs (fixed values first), outputs.
using SLCompiledRealFunction = void (*)(const double *, double *);
using SLCompiledComplexFunction = void (*)(const std::complex<double> *, std::complex<double> *);

// The one homotopy algorithm over the exact rings: no tracking.
struct TrivialHomotopyAlgorithm
{
};

namespace slevaluator_detail {
// The determinant of the d x d matrix A over R into result (initialised).
template <typename RT>
void determinant(const DMat<RT> &A, typename RT::ElementType &result);
// The exact quotient a / b over ZZ; throws for a zero or non-dividing b.
void divide_ZZ(const Xq::ARingZZ &R, fmpz &r, const fmpz &a, const fmpz &b);
// Nearest residue 0..p-1 of a double (0 for NaN and infinities).
double reduce_double(double x, double p);
}  // namespace slevaluator_detail

template <typename RT>
class SLEvaluatorConcrete : public SLEvaluator
{
 public:
  using ElementType = typename RT::ElementType;
  using DenseMat = MutableMat<DMat<RT>>;

  // Node by node: the constants' values are the entries of the one-row
  // matrix C (constant j goes to the slot of constPositions[j]); the
  // program and positions have been validated.
  SLEvaluatorConcrete(const DenseMat &C, XqSLProgram *P, const std::vector<int> &constPositions,
                      const std::vector<int> &varPositions);
  // Compiled: the ring of M, the bound function (one of the two is set).
  SLEvaluatorConcrete(const DenseMat &M, SLCompiledRealFunction realFunction,
                      SLCompiledComplexFunction complexFunction, int nInputs, int nOutputs);
  SLEvaluatorConcrete(const SLEvaluatorConcrete &E);
  ~SLEvaluatorConcrete() override;

  SLEvaluator *specialize(const MutableMatrix *parameters) const override;
  SLEvaluatorConcrete *specialize(const DenseMat *parameters) const;
  bool evaluate(const MutableMatrix *inputs, MutableMatrix *outputs) override;
  bool evaluate(const DMat<RT> &inputs, DMat<RT> &outputs);
  void text_out(buffer &o) const override;
  Homotopy *createHomotopy(SLEvaluator *Hx, SLEvaluator *Hxt) override;

  const RT &ring() const { return *mRing; }
  int numVariables() const { return num_vars; }
  int numParameters() const { return num_params; }

 private:
  void computeNextNode();
  const ElementType &slotAt(size_t slot) const { return slot_values[slot]; }
  void evaluateCompiled(const DMat<RT> &inputs, DMat<RT> &outputs);
  // The parameter matrix as a dense matrix over this ring, or a throw.
  const DenseMat *parameterMatrix(const MutableMatrix *parameters) const;

  // What the program handle and the ring need to stay alive.
  XqSLProgram *mProgramHandle;
  const Ring *mEngineRing;

  const SLProgram *program;
  gc_vector<int> variable_slots;
  size_t node_type_cursor = 0;
  size_t input_count_cursor = 0;
  size_t input_position_cursor = 0;
  size_t current_slot = 0;
  const RT *mRing;
  bool compiled;
  int num_vars;
  int num_outputs;
  gc_vector<ElementType> slot_values;
  SLCompiledRealFunction compiled_function = nullptr;
  SLCompiledComplexFunction compiled_complex_function = nullptr;
  int num_params = 0;
  gc_vector<ElementType> parameter_values;
};

template <typename RT, typename Algorithm>
class HomotopyConcrete : public Homotopy
{
 public:
  HomotopyConcrete(SLEvaluatorConcrete<RT> *H, SLEvaluatorConcrete<RT> *Hx,
                   SLEvaluatorConcrete<RT> *Hxt)
      : mH(H), mHx(Hx), mHxt(Hxt)
  {
  }
  bool track(const MutableMatrix *, MutableMatrix *, MutableMatrix *, mpfr_srcptr, mpfr_srcptr,
             mpfr_srcptr, int, mpfr_srcptr, bool) override;
  void text_out(buffer &o) const override;

 private:
  SLEvaluatorConcrete<RT> *mH;
  SLEvaluatorConcrete<RT> *mHx;
  SLEvaluatorConcrete<RT> *mHxt;
};

#define XQ_DECLARE_SLEVALUATOR(R)                                                            \
  extern template class SLEvaluatorConcrete<R>;                                              \
  extern template class HomotopyConcrete<R, TrivialHomotopyAlgorithm>;                       \
  extern template MutableEngineObject *createSLEvaluator<R>(                                 \
      const MutableMat<DMat<R>> &, XqSLProgram *, Xq_arrayint_const, Xq_arrayint_const);     \
  extern template MutableEngineObject *createCompiledSLEvaluator<R>(                         \
      const MutableMat<DMat<R>> &, Xq_string_const, int, int);
