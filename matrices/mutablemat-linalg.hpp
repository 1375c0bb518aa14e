// The arithmetic, linear-algebra and evaluator slots of MutableMat<T>.
// The arithmetic and linear algebra are implemented in
// matrices/mutablemat-arith.hpp and matrices/mutablemat-linalg-slots.hpp;
// the evaluator slots call the creators of interface/aring-slevaluator.
#pragma once

#include <string>
#include <type_traits>

#include "exceptions.hpp"
#include "interface/slevaluator-create.hpp"
#include "matrices/mutablemat-arith.hpp"
#include "matrices/mutablemat-linalg-slots.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/text/error.hpp"

namespace Xq {
class ARingZZp;
class ARingZZpFlint;
class ARingZZpFFPACK;
class ARingZZ;
class ARingQQGMP;
class ARingQQFlint;
class ARingGFXq;
class ARingGFFlintBig;
class ARingGFFlint;
class ARingTower;
}  // namespace Xq

// The exact coefficient rings, over which dense matrices make evaluators.
template <typename RT>
struct HasSLEvaluator : std::false_type
{
};
#define XQ_HAS_SLEVALUATOR(R) \
  template <>                 \
  struct HasSLEvaluator<R> : std::true_type {};
XQ_HAS_SLEVALUATOR(Xq::ARingZZp)
XQ_HAS_SLEVALUATOR(Xq::ARingZZpFlint)
XQ_HAS_SLEVALUATOR(Xq::ARingZZpFFPACK)
XQ_HAS_SLEVALUATOR(Xq::ARingZZ)
XQ_HAS_SLEVALUATOR(Xq::ARingQQGMP)
XQ_HAS_SLEVALUATOR(Xq::ARingQQFlint)
XQ_HAS_SLEVALUATOR(Xq::ARingGFXq)
XQ_HAS_SLEVALUATOR(Xq::ARingGFFlintBig)
XQ_HAS_SLEVALUATOR(Xq::ARingGFFlint)
XQ_HAS_SLEVALUATOR(Xq::ARingTower)
#undef XQ_HAS_SLEVALUATOR

namespace mutablemat_detail {
[[noreturn]] inline void not_implemented(const char *name)
{
  throw exc::engine_error(std::string("'") + name +
                          "' not implemented for this kind of matrix over this ring");
}
}  // namespace mutablemat_detail

template <typename T>
MutableMatrix *MutableMat<T>::add(const MutableMatrix *B) const
{
  return linalg::Entrywise<T>::add(*this, B);
}
template <typename T>
MutableMatrix *MutableMat<T>::subtract(const MutableMatrix *B) const
{
  return linalg::Entrywise<T>::subtract(*this, B);
}
template <typename T>
MutableMatrix *MutableMat<T>::mult(const RingElement *f) const
{
  return linalg::Entrywise<T>::mult(*this, f);
}
template <typename T>
MutableMatrix *MutableMat<T>::negate() const
{
  return linalg::Entrywise<T>::negate(*this);
}
template <typename T>
Xq_arrayint MutableMat<T>::LU(MutableMatrix *L, MutableMatrix *U) const
{
  return linalg::MatSlots<T>::LU(*this, L, U);
}
template <typename T>
Xq_arrayint MutableMat<T>::LUincremental(std::vector<size_t> &P, const MutableMatrix *v, int m)
{
  return linalg::MatSlots<T>::LUincremental(*this, P, v, m);
}
template <typename T>
void MutableMat<T>::triangularSolve(MutableMatrix *x, int m, int strategy)
{
  linalg::MatSlots<T>::triangularSolve(*this, x, m, strategy);
}
template <typename T>
bool MutableMat<T>::eigenvalues(MutableMatrix *eigenvals, bool) const
{
  return linalg::Numerical<T>::eigenvalues(*this, eigenvals);
}
template <typename T>
bool MutableMat<T>::eigenvectors(MutableMatrix *eigenvals, MutableMatrix *eigenvecs, bool) const
{
  return linalg::Numerical<T>::eigenvectors(*this, eigenvals, eigenvecs);
}
template <typename T>
bool MutableMat<T>::SVD(MutableMatrix *Sigma, MutableMatrix *U, MutableMatrix *Vt, bool) const
{
  return linalg::Numerical<T>::SVD(Sigma, U, Vt);
}
template <typename T>
bool MutableMat<T>::least_squares(const MutableMatrix *B, MutableMatrix *X, bool) const
{
  return linalg::Numerical<T>::least_squares(B, X);
}
template <typename T>
bool MutableMat<T>::QR(MutableMatrix *Q, MutableMatrix *Rm, bool) const
{
  return linalg::Numerical<T>::QR(*this, Q, Rm);
}
template <typename T>
Xq_arrayint MutableMat<T>::LQUPFactorizationInPlace(bool)
{
  return linalg::Numerical<T>::LQUPFactorizationInPlace();
}
template <typename T>
size_t MutableMat<T>::rank() const
{
  return linalg::MatSlots<T>::rank(*this);
}
template <typename T>
const RingElement *MutableMat<T>::determinant() const
{
  return linalg::MatSlots<T>::determinant(*this);
}
template <typename T>
MutableMatrix *MutableMat<T>::invert() const
{
  return linalg::MatSlots<T>::invert(*this);
}
template <typename T>
MutableMatrix *MutableMat<T>::rowReducedEchelonForm() const
{
  return linalg::MatSlots<T>::rowReducedEchelonForm(*this);
}
template <typename T>
Xq_arrayint MutableMat<T>::rankProfile(bool row_profile) const
{
  return linalg::MatSlots<T>::rankProfile(*this, row_profile);
}
template <typename T>
MutableMatrix *MutableMat<T>::nullSpace() const
{
  return linalg::MatSlots<T>::nullSpace(*this);
}
template <typename T>
MutableMatrix *MutableMat<T>::solveLinear(const MutableMatrix *B) const
{
  return linalg::MatSlots<T>::solveLinear(*this, B);
}
template <typename T>
MutableMatrix *MutableMat<T>::solveInvertible(const MutableMatrix *B) const
{
  return linalg::MatSlots<T>::solveInvertible(*this, B);
}
template <typename T>
void MutableMat<T>::addMultipleTo(const MutableMatrix *A, const MutableMatrix *B)
{
  linalg::MatSlots<T>::addMultipleTo(*this, A, B);
}
template <typename T>
void MutableMat<T>::subtractMultipleTo(const MutableMatrix *A, const MutableMatrix *B)
{
  linalg::MatSlots<T>::subtractMultipleTo(*this, A, B);
}
template <typename T>
MutableMatrix *MutableMat<T>::mult(const MutableMatrix *B) const
{
  return linalg::MatSlots<T>::mult(*this, B);
}
template <typename T>
bool MutableMat<T>::clean(mpfr_srcptr)
{
  return linalg::Numerical<T>::clean();
}
template <typename T>
mpfr_srcptr MutableMat<T>::norm() const
{
  return linalg::Numerical<T>::norm(*this);
}
template <typename T>
MutableEngineObject *MutableMat<T>::createSLEvaluator(XqSLProgram *P, Xq_arrayint constTable,
                                                      Xq_arrayint varTable) const
{
  if constexpr (!HasSLEvaluator<CoeffRing>::value)
    mutablemat_detail::not_implemented("createSLEvaluator");
  else if constexpr (isDense)
    return ::createSLEvaluator<CoeffRing>(*this, P, constTable, varTable);
  else
    {
      if (n_rows() != 1 || constTable == nullptr ||
          n_cols() != static_cast<size_t>(constTable->len))
        ERROR("1-row matrix expected; or numbers of constants don't match");
      else
        ERROR("SLEvaluatorConcrete constructor not defined for sparse matrices\n");
      return nullptr;
    }
}
template <typename T>
MutableEngineObject *MutableMat<T>::createCompiledSLEvaluator(Xq_string libName, int nInputs,
                                                              int nOutputs) const
{
  if constexpr (!HasSLEvaluator<CoeffRing>::value)
    mutablemat_detail::not_implemented("createCompiledSLEvaluator");
  else if constexpr (isDense)
    return ::createCompiledSLEvaluator<CoeffRing>(*this, libName, nInputs, nOutputs);
  else
    {
      ERROR("SLEvaluatorConcrete constructor not defined for sparse matrices\n");
      return nullptr;
    }
}
