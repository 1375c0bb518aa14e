// The evaluators and homotopies over the ten exact coefficient rings.
#include "interface/aring-slevaluator.hpp"

#include <dlfcn.h>
#include <flint/fmpq_mat.h>
#include <flint/nmod_mat.h>
#include <gc.h>

#include <cmath>
#include <cstdio>
#include <iostream>

#include "exceptions.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/xq-types.hpp"
#include "matrices/dmat-linalg.hpp"
#include "matrices/flint-mat-util.hpp"
#include "platform/computations/ffpack-interface.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace slevaluator_detail {

// The ring class picks the method at compile time, and only the chosen branch is instantiated, so
// a branch may call functions that exist for its ring alone. A is left unchanged and result must
// be an initialised element; computeNextNode passes the slot of the node being computed.
template <typename RT>
void determinant(const DMat<RT> &A, typename RT::ElementType &result)
{
  if constexpr (std::is_same<RT, Xq::ARingTower>::value)
    {
      // Towers offer no products: the ring raises its own message.
      A.ring().mult(result, result, result);
    }
  else if constexpr (std::is_same<RT, Xq::ARingZZpFlint>::value)
    {
      // FLINT's elimination ends the process on a pivot without inverse,
      // which only a composite modulus can produce.
      if (!A.ring().is_prime_modulus())
        throw exc::engine_error("determinant over ZZ/n needs a prime modulus");
      // FLINT returns a residue already reduced modulo n, so it is stored as a ring element
      // without further work.
      result = nmod_mat_det(A.flintMatrix());
    }
  else if constexpr (std::is_same<RT, Xq::ARingZZpFFPACK>::value)
    ffpackInterface::determinant(A, result);
  else if constexpr (std::is_same<RT, Xq::ARingQQGMP>::value)
    {
      // The entries are converted to a FLINT rational matrix, the determinant is taken there, and
      // the answer is converted back into the GMP rational that this ring stores.
      ScopedFmpqMat Q(A.numRows(), A.numColumns());
      copy_to_fmpq_mat(A, Q.get());
      ScopedFmpq d;
      fmpq_mat_det(d.get(), Q.get());
      fmpq_get_mpq(&result, d.get());
    }
  else
    {
      // Exact for every remaining ring, ZZ included (its LU keeps integers).
      DMatLinAlg<RT> LA(A);
      LA.determinant(result);
    }
}

// Exact quotient of integers: 6 / 3 gives 2, while 7 / 3 throws because ZZ has no element for it.
// r is written only after both tests have passed.
void divide_ZZ(const Xq::ARingZZ &, fmpz &r, const fmpz &a, const fmpz &b)
{
  // Zero is tested first because fmpz_divexact needs a nonzero divisor; 0 / 0 also ends here.
  if (fmpz_is_zero(&b)) throw exc::division_by_zero_error();
  if (!fmpz_divisible(&a, &b)) throw exc::engine_error("inexact division over ZZ");
  fmpz_divexact(&r, &a, &b);
}

// Turns a floating-point result into the representative of its class modulo p in the range from 0
// up to, but not including, p. With p = 7, -9.6 rounds to -10, fmod leaves -3, and adding p gives
// 4.
double reduce_double(double x, double p)
{
  // NaN and infinities map to 0, since fmod would turn them into NaN, which is no residue.
  if (!std::isfinite(x)) return 0.0;
  double r = std::fmod(std::nearbyint(x), p);
  // fmod keeps the sign of its first argument, so a negative remainder needs one shift by p.
  if (r < 0) r += p;
  return r;
}

// Whether a program can be walked inside its slots: positions name earlier
// slots (outputs any slot), determinant counts are squares, and the count
// and position lists are long enough.  The walk stops at an unknown node
// type, which evaluation reports.
bool valid_program(const SLProgram &P)
{
  const auto &types = P.nodeTypes();
  const auto &counts = P.inputCounts();
  const auto &positions = P.inputPositions();
  // Slots are numbered with the inputs first and then one slot for each node, in program order.
  long nslots = static_cast<long>(P.numInputs()) + static_cast<long>(types.size());
  if (P.numInputs() < 0) return false;
  // c and pos advance just as the cursors of computeNextNode do: sums, products and determinants
  // use one count each, a quotient uses none, and each operand uses one position. A change in how
  // either function reads the lists must be made in both.
  size_t c = 0, pos = 0;
  for (size_t k = 0; k < types.size(); k++)
    {
      int t = types[k];
      long n;
      if (t == SLProgram::Sum || t == SLProgram::Product || t == SLProgram::Determinant)
        {
          if (c >= counts.size()) return false;
          n = counts[c++];
          if (n < 0) return false;
          if (t == SLProgram::Determinant)
            {
              // The floating-point root may be off by rounding, so the two loops move d to the
              // largest integer whose square is at most n. For n = 9, d is 3 and the node passes;
              // for n = 10, d is also 3, but 9 differs from 10 and the program is refused. A count
              // of 0 passes with d = 0.
              long d = static_cast<long>(std::sqrt(static_cast<double>(n)));
              while (d * d > n) d--;
              while ((d + 1) * (d + 1) <= n) d++;
              if (d * d != n) return false;
            }
        }
      else if (t == SLProgram::Quotient)
        n = 2;
      else
        break;
      // Earlier nodes passed this same test, so pos never exceeds the list's size and the unsigned
      // subtraction cannot wrap.
      if (static_cast<long>(positions.size() - pos) < n) return false;
      long self = P.nodeSlot(k);
      for (long i = 0; i < n; i++, pos++)
        {
          // Operand positions are relative to the node's own slot: in slot 5, position -2 names
          // slot 3. Refusing the node itself and later slots is what lets evaluate compute the
          // nodes in a single ascending pass.
          long s = self + positions[pos];
          if (s < 0 || s >= self) return false;
        }
    }
  // Output positions count from the end of the inputs instead. With 3 inputs, -3 is the first
  // input (slot 0) and 0 is the first node (slot 3), so an output may be an input passed straight
  // through.
  for (int p : P.outputPositions())
    {
      long s = static_cast<long>(p) + P.numInputs();
      if (s < 0 || s >= nslots) return false;
    }
  return true;
}

// Copies the list, and treats a null pointer as an empty one.
std::vector<int> to_vector(Xq_arrayint_const a)
{
  std::vector<int> v;
  if (a != nullptr) v.assign(a->array, a->array + a->len);
  return v;
}

}  // namespace slevaluator_detail

using namespace slevaluator_detail;

// ---- construction ----------------------------------------------------------------------

template <typename RT>
SLEvaluatorConcrete<RT>::SLEvaluatorConcrete(const DenseMat &C, XqSLProgram *P,
                                             const std::vector<int> &constPositions,
                                             const std::vector<int> &varPositions)
    : mProgramHandle(P),
      mEngineRing(C.get_ring()),
      program(P->program()),
      mRing(&C.coeffRing()),
      compiled(false),
      num_vars(static_cast<int>(varPositions.size())),
      num_outputs(static_cast<int>(program->outputPositions().size()))
{
  // Variable positions are negative offsets from the end of the inputs, so adding nInputs gives
  // absolute slots: with 4 inputs, -4 becomes slot 0 and -1 becomes slot 3. The ranges are not
  // tested here; createSLEvaluator does that before constructing.
  int nInputs = program->numInputs();
  for (int v : varPositions) variable_slots.push_back(v + nInputs);
  size_t n = static_cast<size_t>(nInputs) + program->numNodes();
  slot_values.resize(n);
  // Each slot is initialised because the destructor clears them all. An input that is named
  // neither as a constant nor as a variable keeps the value zero.
  for (auto &s : slot_values)
    {
      mRing->init(s);
      mRing->set_zero(s);
    }
  // Entry j of row 0 belongs to the j-th constant position. Constants are stored once, here;
  // evaluate rewrites just the variable slots and the node slots.
  for (size_t j = 0; j < constPositions.size(); j++)
    mRing->copy(slot_values[static_cast<size_t>(constPositions[j] + nInputs)],
                C.getMat().entry(0, j));
}

// An evaluator around a loaded function has no program and no slots. Since program is null,
// methods must test compiled before they use it. createCompiledSLEvaluator supplies exactly one
// non-null function pointer.
template <typename RT>
SLEvaluatorConcrete<RT>::SLEvaluatorConcrete(const DenseMat &M, SLCompiledRealFunction realFunction,
                                             SLCompiledComplexFunction complexFunction,
                                             int nInputs, int nOutputs)
    : mProgramHandle(nullptr),
      mEngineRing(M.get_ring()),
      program(nullptr),
      mRing(&M.coeffRing()),
      compiled(true),
      num_vars(nInputs),
      num_outputs(nOutputs),
      compiled_function(realFunction),
      compiled_complex_function(complexFunction)
{
}

// Used by specialize to get an independent evaluator. The program, its handle and the ring are
// shared, but slot and parameter values are duplicated element by element, because each evaluator
// overwrites its own values and clears them in its destructor.
template <typename RT>
SLEvaluatorConcrete<RT>::SLEvaluatorConcrete(const SLEvaluatorConcrete &E)
    : SLEvaluator(),
      mProgramHandle(E.mProgramHandle),
      mEngineRing(E.mEngineRing),
      program(E.program),
      variable_slots(E.variable_slots),
      mRing(E.mRing),
      compiled(E.compiled),
      num_vars(E.num_vars),
      num_outputs(E.num_outputs),
      compiled_function(E.compiled_function),
      compiled_complex_function(E.compiled_complex_function),
      num_params(E.num_params)
{
  slot_values.resize(E.slot_values.size());
  for (size_t i = 0; i < slot_values.size(); i++)
    {
      mRing->init(slot_values[i]);
      mRing->copy(slot_values[i], E.slot_values[i]);
    }
  parameter_values.resize(E.parameter_values.size());
  for (size_t i = 0; i < parameter_values.size(); i++)
    {
      mRing->init(parameter_values[i]);
      mRing->copy(parameter_values[i], E.parameter_values[i]);
    }
}

// Clears the elements this object initialised; the shared program, handle and ring are left alone.
template <typename RT>
SLEvaluatorConcrete<RT>::~SLEvaluatorConcrete()
{
  for (auto &s : slot_values) mRing->clear(s);
  for (auto &s : parameter_values) mRing->clear(s);
}

// ---- evaluation --------------------------------------------------------------------------

template <typename RT>
bool SLEvaluatorConcrete<RT>::evaluate(const MutableMatrix *inputs, MutableMatrix *outputs)
{
  auto *in = dynamic_cast<const DenseMat *>(inputs);
  // A null argument also fails the cast, so it is reported here like a matrix of the wrong kind.
  if (in == nullptr)
    {
      ERROR("inputs: expected a dense mutable matrix");
      return false;
    }
  auto *out = dynamic_cast<DenseMat *>(outputs);
  if (out == nullptr)
    {
      ERROR("outputs: expected a dense mutable matrix");
      return false;
    }
  // Rings are compared by address: a matrix over a separately built ring is refused even if both
  // have the same modulus.
  if (&in->coeffRing() != mRing)
    {
      ERROR("inputs are in a different ring");
      return false;
    }
  if (&out->coeffRing() != mRing)
    {
      ERROR("outputs are in a different ring");
      return false;
    }
  bool ok = evaluate(in->getMat(), out->getMat());
  // Keeps this object reachable for the garbage collector until the evaluation is over, even if
  // the compiler no longer needs the pointer.
  GC_reachable_here(this);
  return ok;
}

template <typename RT>
bool SLEvaluatorConcrete<RT>::evaluate(const DMat<RT> &inputs, DMat<RT> &outputs)
{
  // Only the number of entries matters, not the shape: with 6 variables, a 2 by 3 and a 6 by 1
  // matrix are both accepted.
  size_t nin = inputs.numRows() * inputs.numColumns();
  if (static_cast<size_t>(num_vars) != nin)
    {
      ERROR("inputs: the number of inputs does not match the number of entries in the inputs "
            "matrix");
      std::cout << num_vars << " != " << nin << std::endl;
      return false;
    }
  size_t nout = outputs.numRows() * outputs.numColumns();
  if (static_cast<size_t>(num_outputs) != nout)
    {
      ERROR("outputs: the number of outputs does not match the number of entries in the outputs "
            "matrix");
      std::cout << num_outputs << " != " << outputs.numRows() << " * " << outputs.numColumns()
                << std::endl;
      return false;
    }
  if (compiled)
    {
      evaluateCompiled(inputs, outputs);
      return true;
    }
  // Entries are read row by row: with 3 columns, k = 4 is entry (1, 1) and goes to the fifth
  // variable. An empty matrix never enters the loop, so cols is not used as a divisor when it is
  // 0.
  size_t cols = inputs.numColumns();
  for (size_t k = 0; k < nin; k++)
    mRing->copy(slot_values[static_cast<size_t>(variable_slots[k])],
                inputs.entry(k / cols, k % cols));

  // The cursors and the slots are members that each run rewrites, so one evaluator cannot serve
  // two evaluations at the same time. Without the reset, a second run would read past the lists.
  node_type_cursor = input_count_cursor = input_position_cursor = 0;
  current_slot = static_cast<size_t>(program->numInputs());
  // An unknown node type arrives here as an internal error. The outputs have not been touched at
  // that point. Exceptions of unrelated types pass on to the caller.
  try
    {
      for (; current_slot < slot_values.size(); current_slot++) computeNextNode();
    }
  catch (const exc::internal_error &e)
    {
      ERROR("%s", e.what());
      return false;
    }

  // Outputs are written after all nodes are done, and the inputs were copied into slots
  // beforehand, so the same matrix may serve as both inputs and outputs.
  size_t ocols = outputs.numColumns();
  const auto &opos = program->outputPositions();
  for (size_t k = 0; k < nout; k++)
    mRing->copy(outputs.entry(k / ocols, k % ocols),
                slot_values[static_cast<size_t>(opos[k] + program->numInputs())]);
  return true;
}

// Computes the node at current_slot, taking its type, its count if it has one, and its operands
// from the cursors. It tests no bounds and relies on valid_program having accepted the program;
// the caller advances current_slot.
template <typename RT>
void SLEvaluatorConcrete<RT>::computeNextNode()
{
  const RT &R = *mRing;
  int type = program->nodeTypes()[node_type_cursor++];
  ElementType &v = slot_values[current_slot];
  long self = static_cast<long>(current_slot);
  // Each call consumes one position and returns a reference into the slots, not a copy. The number
  // and order of calls therefore decide which operands the following nodes read.
  auto next_input = [&]() -> const ElementType & {
    long s = self + program->inputPositions()[input_position_cursor++];
    return slot_values[static_cast<size_t>(s)];
  };
  switch (type)
    {
      case SLProgram::Sum:
        {
          int k = program->inputCounts()[input_count_cursor++];
          // Starting from zero discards the value left by an earlier run and makes an empty sum 0.
          // Operands lie in earlier slots, so v is never one of them.
          R.set_zero(v);
          for (int i = 0; i < k; i++) R.add(v, v, next_input());
          return;
        }
      case SLProgram::Product:
        {
          int k = program->inputCounts()[input_count_cursor++];
          // An empty product is 1.
          R.set_from_long(v, 1);
          for (int i = 0; i < k; i++) R.mult(v, v, next_input());
          return;
        }
      case SLProgram::Determinant:
        {
          int k = program->inputCounts()[input_count_cursor++];
          // k is a perfect square by valid_program, so rounding its root gives the exact size: 9
          // operands make a 3 by 3 matrix, filled row by row.
          size_t d = static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(k))));
          DMat<RT> A(R, d, d);
          for (size_t i = 0; i < d; i++)
            for (size_t j = 0; j < d; j++) R.copy(A.entry(i, j), next_input());
          determinant(A, v);
          return;
        }
      case SLProgram::Quotient:
        {
          // Two separate statements fix the order, numerator first and then denominator. As
          // arguments of a single call, the two reads could happen in either order.
          const ElementType &a = next_input();
          const ElementType &b = next_input();
          // Over ZZ the quotient must be a whole number, so divide_ZZ is used, which throws when
          // there is a remainder.
          if constexpr (std::is_same<RT, Xq::ARingZZ>::value)
            divide_ZZ(R, v, a, b);
          else
            R.divide(v, a, b);
          return;
        }
      default:
        // Raised as an internal error so that evaluate can stop and report.
        throw exc::internal_error("unknown node type\n");
    }
}

// Runs the loaded function on plain arrays of doubles. This ring stores its elements as doubles,
// so the matrices' row-major arrays can be handed over without conversion.
template <typename RT>
void SLEvaluatorConcrete<RT>::evaluateCompiled(const DMat<RT> &inputs, DMat<RT> &outputs)
{
  if constexpr (std::is_same<RT, Xq::ARingZZpFFPACK>::value)
    {
      const double p = static_cast<double>(mRing->characteristic());
      size_t nin = static_cast<size_t>(num_vars), nout = static_cast<size_t>(num_outputs);
      const double *in = inputs.rowMajorArray();
      // parameter_values holds the fixed parameters first and room for the variables after them.
      // With 2 parameters and 3 variables, entries 0 and 1 stay as specialize set them and entries
      // 2 to 4 are refilled at each call.
      if (num_params > 0)
        {
          for (size_t k = 0; k < nin; k++)
            parameter_values[static_cast<size_t>(num_params) + k] = in[k];
          in = parameter_values.data();
        }
      double *out = outputs.rowMajorArray();
      if (compiled_function != nullptr)
        {
          compiled_function(in, out);
          // The function's results are plain doubles, while the ring needs residues: with p = 101,
          // a result of 250 is stored as 48.
          for (size_t k = 0; k < nout; k++) out[k] = reduce_double(out[k], p);
        }
      else
        {
          // The complex form gets the same values with zero imaginary parts, and only the real
          // parts of its results are kept. If there are parameters, in already points to the
          // joined array, so reading total entries stays inside it.
          size_t total = static_cast<size_t>(num_params) + nin;
          std::vector<std::complex<double>> cin(total), cout(nout);
          for (size_t k = 0; k < total; k++) cin[k] = in[k];
          compiled_complex_function(cin.data(), cout.data());
          for (size_t k = 0; k < nout; k++) out[k] = reduce_double(cout[k].real(), p);
        }
    }
  else
    {
      (void)inputs;
      (void)outputs;
      // createCompiledSLEvaluator turns the other rings away before an evaluator exists; this
      // branch lets the template be instantiated for them.
      throw exc::internal_error("compiled evaluators need ZZ/p in floating point");
    }
}

// ---- specialisation ------------------------------------------------------------------------

template <typename RT>
const typename SLEvaluatorConcrete<RT>::DenseMat *SLEvaluatorConcrete<RT>::parameterMatrix(
    const MutableMatrix *parameters) const
{
  // Unlike evaluate, which reports and returns false, this throws, so specialize can use the
  // result without testing it.
  auto *M = dynamic_cast<const DenseMat *>(parameters);
  if (M == nullptr) throw exc::engine_error("specialize: expected a dense mutable matrix");
  if (&M->coeffRing() != mRing)
    throw exc::engine_error("specialize: the parameters are in a different ring");
  return M;
}

template <typename RT>
SLEvaluator *SLEvaluatorConcrete<RT>::specialize(const MutableMatrix *parameters) const
{
  return specialize(parameterMatrix(parameters));
}

// Builds a new evaluator in which the first c variables are fixed to the entries of the column;
// the remaining variables keep their order and this evaluator is unchanged. The result can be
// specialised again.
template <typename RT>
SLEvaluatorConcrete<RT> *SLEvaluatorConcrete<RT>::specialize(const DenseMat *parameters) const
{
  if (parameters == nullptr) throw exc::engine_error("specialize: expected a dense mutable matrix");
  const DMat<RT> &M = parameters->getMat();
  size_t c = M.numRows();
  if (M.numColumns() > 1 || c > static_cast<size_t>(num_vars))
    throw exc::engine_error("1-column matrix expected; or #parameters > #vars");
  auto *E = new SLEvaluatorConcrete(*this);
  // With no parameters the result is a plain copy.
  if (c == 0) return E;
  if (!compiled)
    {
      // The values are stored in the copy's slots, and those slots are then dropped from its
      // variable list, so evaluate no longer overwrites them and they act as constants. With
      // variable slots 2, 3, 4 and c = 1, slot 2 is fixed and 3, 4 remain.
      for (size_t i = 0; i < c; i++)
        mRing->copy(E->slot_values[static_cast<size_t>(E->variable_slots[i])], M.entry(i, 0));
      E->variable_slots.erase(E->variable_slots.begin(),
                              E->variable_slots.begin() + static_cast<long>(c));
    }
  else
    {
      // The array covers all arguments of the function, and its length stays the same over
      // repeated calls. With 5 variables, fixing 2 gives 2 + 3; fixing 1 more again allocates 2 +
      // 3 entries and puts the new value at index 2.
      size_t old_params = static_cast<size_t>(num_params);
      gc_vector<ElementType> values(old_params + static_cast<size_t>(num_vars));
      for (auto &x : values)
        {
          mRing->init(x);
          mRing->set_zero(x);
        }
      // Earlier parameters stay in front and new ones follow, which keeps the argument order the
      // function expects.
      for (size_t i = 0; i < old_params; i++) mRing->copy(values[i], parameter_values[i]);
      for (size_t i = 0; i < c; i++) mRing->copy(values[old_params + i], M.entry(i, 0));
      // The elements copied from this evaluator are cleared before the swap, because afterwards
      // they sit in the local vector, where no code would clear them. The new elements now belong
      // to E, whose destructor clears them.
      for (auto &x : E->parameter_values) mRing->clear(x);
      E->parameter_values.swap(values);
    }
  E->num_vars = num_vars - static_cast<int>(c);
  E->num_params = num_params + static_cast<int>(c);
  // Holds the parameter matrix reachable for the collector until its entries have been copied.
  GC_reachable_here(parameters);
  return E;
}

// ---- text and homotopies ----------------------------------------------------------------------

template <typename RT>
void SLEvaluatorConcrete<RT>::text_out(buffer &o) const
{
  // A compiled evaluator has a null program, so it must be handled before the program is printed.
  if (compiled)
    {
      o << "compiled SLEvaluator(" << num_vars << " inputs, " << num_outputs << " outputs, "
        << num_params << " parameters, mRing = ";
      mRing->text_out(o);
      o << ")" << newline;
      return;
    }
  o << "SLEvaluator(slp = ";
  program->text_out(o);
  o << ", mRing = ";
  mRing->text_out(o);
  o << ")" << newline;
}

template <typename RT>
Homotopy *SLEvaluatorConcrete<RT>::createHomotopy(SLEvaluator *Hx, SLEvaluator *Hxt)
{
  // The casts fail for null pointers and for evaluators over another ring class; both cases are
  // reported together.
  auto *x = dynamic_cast<SLEvaluatorConcrete *>(Hx);
  auto *xt = dynamic_cast<SLEvaluatorConcrete *>(Hxt);
  if (x == nullptr || xt == nullptr)
    {
      ERROR("expected SLEvaluators in the same ring");
      return nullptr;
    }
  return new HomotopyConcrete<RT, TrivialHomotopyAlgorithm>(this, x, xt);
}

template <typename RT, typename Algorithm>
bool HomotopyConcrete<RT, Algorithm>::track(const MutableMatrix *, MutableMatrix *,
                                            MutableMatrix *, mpfr_srcptr, mpfr_srcptr,
                                            mpfr_srcptr, int, mpfr_srcptr, bool)
{
  ERROR("track: not implemented for this type of ring");
  return false;
}

template <typename RT, typename Algorithm>
void HomotopyConcrete<RT, Algorithm>::text_out(buffer &o) const
{
  o << "HomotopyConcrete<...,...> : track not implemented" << newline;
}

// ---- the creators behind the mutable-matrix slots -----------------------------------------------

template <typename RT>
MutableEngineObject *createSLEvaluator(const MutableMat<DMat<RT>> &C, XqSLProgram *P,
                                       Xq_arrayint_const constPositions,
                                       Xq_arrayint_const varPositions)
{
  std::vector<int> consts = to_vector(constPositions);
  std::vector<int> vars = to_vector(varPositions);
  // Each constant position needs exactly one entry of C. Null lists count as empty, so a program
  // without constants takes a matrix with 1 row and 0 columns.
  if (C.n_rows() != 1 || C.n_cols() != consts.size())
    {
      ERROR("1-row matrix expected; or numbers of constants don't match");
      return nullptr;
    }
  if (P == nullptr || P->program() == nullptr)
    {
      ERROR("expected a straight-line program");
      return nullptr;
    }
  const SLProgram &prog = *P->program();
  // All checks on the program come before construction, because the constructor and
  // computeNextNode index the slots without testing.
  bool ok = valid_program(prog);
  // Constants and variables must name inputs: with 3 inputs, the positions -3 to -1 are accepted,
  // which become slots 0 to 2.
  for (int v : consts) ok = ok && v >= -prog.numInputs() && v < 0;
  for (int v : vars) ok = ok && v >= -prog.numInputs() && v < 0;
  if (!ok)
    {
      ERROR("invalid straight-line program");
      return nullptr;
    }
  auto *E = new SLEvaluatorConcrete<RT>(C, P, consts, vars);
  return new XqSLEvaluator(E);
}

template <typename RT>
MutableEngineObject *createCompiledSLEvaluator(const MutableMat<DMat<RT>> &M, Xq_string_const path,
                                               int nInputs, int nOutputs)
{
  if constexpr (!std::is_same<RT, Xq::ARingZZpFFPACK>::value)
    {
      (void)M;
      (void)path;
      (void)nInputs;
      (void)nOutputs;
      ERROR("compiled evaluators need ZZ/p in floating point");
      return nullptr;
    }
  else
    {
      // The counts are later converted to unsigned sizes, where a negative number would become
      // huge.
      if (path == nullptr || nInputs < 0 || nOutputs < 0)
        {
          ERROR("compiled evaluator: expected a library path and nonnegative counts");
          return nullptr;
        }
      // The path comes with a length; the string adds the terminating zero that opening the
      // library needs.
      std::string name(path->array, static_cast<size_t>(path->len));
      std::cout << "loading from " << name << "\n" << std::flush;
      // The library is the user's own compiled code: opening and running it
      // is what was asked for.
      void *handle = GC_dlopen(name.c_str(), RTLD_LAZY | RTLD_GLOBAL);
      if (handle == nullptr)
        {
          ERROR("can't load library %s", name.c_str());
          return nullptr;
        }
      // These are mangled C++ names, so the library must export evaluate as an ordinary C++
      // function; one declared extern "C" would not be found.
      static const char realName[] = "_Z8evaluatePKdPd";
      static const char complexName[] = "_Z8evaluatePKSt7complexIdEPS0_";
      auto realFunction = reinterpret_cast<SLCompiledRealFunction>(dlsym(handle, realName));
      SLCompiledComplexFunction complexFunction = nullptr;
      // The complex form is looked up only if the real one is missing. A library with both
      // therefore runs the real one, and evaluateCompiled can choose by testing a single pointer.
      if (realFunction == nullptr)
        complexFunction = reinterpret_cast<SLCompiledComplexFunction>(dlsym(handle, complexName));
      if (realFunction == nullptr && complexFunction == nullptr)
        {
          std::cerr << "can't link function " << realName << " or " << complexName
                    << " from library " << name << std::endl;
          ERROR("can't link function %s or %s from library %s", realName, complexName,
                name.c_str());
          // No function was bound, so nothing depends on the library and it can be closed.
          dlclose(handle);
          return nullptr;
        }
      // The library stays open: the bound function lives in it.
      auto *E = new SLEvaluatorConcrete<RT>(M, realFunction, complexFunction, nInputs, nOutputs);
      return new XqSLEvaluator(E);
    }
}

// The template bodies are in this source file, so each ring's instances are compiled here for
// other units to link to. A ring added to XQ_FOR_EACH_MATRIX_RING gets its evaluator, homotopy and
// creators from this macro, and must offer the operations used above.
#define XQ_DEFINE_SLEVALUATOR(R)                                                             \
  template class SLEvaluatorConcrete<R>;                                                     \
  template class HomotopyConcrete<R, TrivialHomotopyAlgorithm>;                              \
  template MutableEngineObject *createSLEvaluator<R>(                                        \
      const MutableMat<DMat<R>> &, XqSLProgram *, Xq_arrayint_const, Xq_arrayint_const);     \
  template MutableEngineObject *createCompiledSLEvaluator<R>(const MutableMat<DMat<R>> &,    \
                                                             Xq_string_const, int, int);
XQ_FOR_EACH_MATRIX_RING(XQ_DEFINE_SLEVALUATOR)
