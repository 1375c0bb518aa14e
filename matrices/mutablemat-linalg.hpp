// The arithmetic, linear-algebra and evaluator slots of MutableMat<T>.
// Until their implementations are written, each refuses with an engine
// error that names the operation.
#pragma once

#include <string>

#include "exceptions.hpp"
#include "matrices/mutablemat.hpp"

namespace mutablemat_detail {
[[noreturn]] inline void not_implemented(const char *name)
{
  throw exc::engine_error(std::string("'") + name +
                          "' not implemented for this kind of matrix over this ring");
}
}  // namespace mutablemat_detail

template <typename T>
MutableMatrix *MutableMat<T>::add(const MutableMatrix *) const
{
  mutablemat_detail::not_implemented("add");
}
template <typename T>
MutableMatrix *MutableMat<T>::subtract(const MutableMatrix *) const
{
  mutablemat_detail::not_implemented("subtract");
}
template <typename T>
MutableMatrix *MutableMat<T>::mult(const RingElement *) const
{
  mutablemat_detail::not_implemented("mult");
}
template <typename T>
MutableMatrix *MutableMat<T>::negate() const
{
  mutablemat_detail::not_implemented("negate");
}
template <typename T>
Xq_arrayint MutableMat<T>::LU(MutableMatrix *, MutableMatrix *) const
{
  mutablemat_detail::not_implemented("LU");
}
template <typename T>
Xq_arrayint MutableMat<T>::LUincremental(std::vector<size_t> &, const MutableMatrix *, int)
{
  mutablemat_detail::not_implemented("LUincremental");
}
template <typename T>
void MutableMat<T>::triangularSolve(MutableMatrix *, int, int)
{
  mutablemat_detail::not_implemented("triangularSolve");
}
template <typename T>
bool MutableMat<T>::eigenvalues(MutableMatrix *, bool) const
{
  mutablemat_detail::not_implemented("eigenvalues");
}
template <typename T>
bool MutableMat<T>::eigenvectors(MutableMatrix *, MutableMatrix *, bool) const
{
  mutablemat_detail::not_implemented("eigenvectors");
}
template <typename T>
bool MutableMat<T>::SVD(MutableMatrix *, MutableMatrix *, MutableMatrix *, bool) const
{
  mutablemat_detail::not_implemented("SVD");
}
template <typename T>
bool MutableMat<T>::least_squares(const MutableMatrix *, MutableMatrix *, bool) const
{
  mutablemat_detail::not_implemented("leastSquares");
}
template <typename T>
bool MutableMat<T>::QR(MutableMatrix *, MutableMatrix *, bool) const
{
  mutablemat_detail::not_implemented("QR");
}
template <typename T>
Xq_arrayint MutableMat<T>::LQUPFactorizationInPlace(bool)
{
  throw exc::engine_error("LU decomposition currently not implemented for this ring and matrix type");
}
template <typename T>
size_t MutableMat<T>::rank() const
{
  mutablemat_detail::not_implemented("rank");
}
template <typename T>
const RingElement *MutableMat<T>::determinant() const
{
  mutablemat_detail::not_implemented("determinant");
}
template <typename T>
MutableMatrix *MutableMat<T>::invert() const
{
  mutablemat_detail::not_implemented("invert");
}
template <typename T>
MutableMatrix *MutableMat<T>::rowReducedEchelonForm() const
{
  mutablemat_detail::not_implemented("rowReducedEchelonForm");
}
template <typename T>
Xq_arrayint MutableMat<T>::rankProfile(bool) const
{
  mutablemat_detail::not_implemented("rankProfile");
}
template <typename T>
MutableMatrix *MutableMat<T>::nullSpace() const
{
  mutablemat_detail::not_implemented("nullSpace");
}
template <typename T>
MutableMatrix *MutableMat<T>::solveLinear(const MutableMatrix *) const
{
  mutablemat_detail::not_implemented("solveLinear");
}
template <typename T>
MutableMatrix *MutableMat<T>::solveInvertible(const MutableMatrix *) const
{
  mutablemat_detail::not_implemented("solveInvertible");
}
template <typename T>
void MutableMat<T>::addMultipleTo(const MutableMatrix *, const MutableMatrix *)
{
  mutablemat_detail::not_implemented("addMultipleTo");
}
template <typename T>
void MutableMat<T>::subtractMultipleTo(const MutableMatrix *, const MutableMatrix *)
{
  mutablemat_detail::not_implemented("subtractMultipleTo");
}
template <typename T>
MutableMatrix *MutableMat<T>::mult(const MutableMatrix *) const
{
  mutablemat_detail::not_implemented("mult matrices");
}
template <typename T>
bool MutableMat<T>::clean(mpfr_srcptr)
{
  mutablemat_detail::not_implemented("clean");
}
template <typename T>
mpfr_srcptr MutableMat<T>::norm() const
{
  mutablemat_detail::not_implemented("norm");
}
template <typename T>
MutableEngineObject *MutableMat<T>::createSLEvaluator(XqSLProgram *, Xq_arrayint, Xq_arrayint) const
{
  mutablemat_detail::not_implemented("createSLEvaluator");
}
template <typename T>
MutableEngineObject *MutableMat<T>::createCompiledSLEvaluator(Xq_string, int, int) const
{
  mutablemat_detail::not_implemented("createCompiledSLEvaluator");
}
