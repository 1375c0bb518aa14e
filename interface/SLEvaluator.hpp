// Straight-line-program evaluators and homotopies over the exact
// coefficient rings.
//
// A dense mutable matrix creates an evaluator (createSLEvaluator, or
// createCompiledSLEvaluator for a function compiled into a shared library)
// that computes a program's outputs from input matrices over the matrix's
// coefficient ring.  The host holds evaluators through XqSLEvaluator
// handles.  Evaluators and homotopies are collected objects: a finaliser
// releases what they own, and they keep their ring and program reachable.
#pragma once

#include <mpfr.h>

#include "newdelete.hpp"

class buffer;
class MutableMatrix;
class Homotopy;

class SLEvaluator : public our_gc_cleanup
{
 public:
  ~SLEvaluator() override {}
  // A new evaluator with the first variables fixed to the entries of the
  // one-column dense matrix parameters (row i fixes variable i).  Throws
  // exc::engine_error for a matrix of the wrong kind or shape.
  virtual SLEvaluator *specialize(const MutableMatrix *parameters) const = 0;
  // Writes the outputs, row by row, from the inputs, row by row.  False
  // (with the message recorded) when the matrices do not fit; division by
  // zero throws exc::division_by_zero_error.
  virtual bool evaluate(const MutableMatrix *inputs, MutableMatrix *outputs) = 0;
  virtual void text_out(buffer &o) const = 0;
  // A homotopy of this evaluator (H) with those of H_x and H_xt; null (with
  // the message recorded) unless both are evaluators over this ring class.
  virtual Homotopy *createHomotopy(SLEvaluator *Hx, SLEvaluator *Hxt) = 0;
};

// The host's handle of an evaluator; it never destroys the evaluator.
class XqSLEvaluator : public MutableEngineObject
{
 public:
  explicit XqSLEvaluator(SLEvaluator *E) : mEvaluator(E) {}
  SLEvaluator *value() const { return mEvaluator; }

 private:
  SLEvaluator *mEvaluator;
};

class Homotopy : public MutableEngineObject
{
 public:
  ~Homotopy() override {}
  // Tracks the start solutions (the columns of inputs) to the outputs and
  // their statuses; the tolerances and step bounds follow in the host's
  // order.  False (with the message recorded) when tracking is not offered.
  virtual bool track(const MutableMatrix *inputs, MutableMatrix *outputs,
                     MutableMatrix *output_extras, mpfr_srcptr init_dt, mpfr_srcptr min_dt,
                     mpfr_srcptr epsilon, int max_corr_steps, mpfr_srcptr infinity_threshold,
                     bool checkPrecision) = 0;
  virtual void text_out(buffer &o) const = 0;
};
