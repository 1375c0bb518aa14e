// Conversion of a mutable matrix to an immutable Matrix: the target module
// has one component per row, the source module one per column (degrees
// from the columns), and every nonzero entry becomes a value the Matrix
// owns on its own.
#pragma once

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/rings/matrix.hpp"

template <typename CoeffRing, bool Flint>
Matrix *toMatrix(const Ring *R, const DMat<CoeffRing, Flint> &M)
{
  int nrows = static_cast<int>(M.numRows());
  int ncols = static_cast<int>(M.numColumns());
  const FreeModule *F = R->make_FreeModule(nrows);
  MatrixConstructor mat(F, ncols);
  if (nrows == 0 || ncols == 0) return mat.to_matrix();
  const CoeffRing &K = M.ring();
  for (int r = 0; r < nrows; r++)
    for (int c = 0; c < ncols; c++)
      {
        const auto &e = M.entry(static_cast<size_t>(r), static_cast<size_t>(c));
        if (K.is_zero(e)) continue;
        ring_elem a;
        K.to_ring_elem(a, e);
        mat.set_entry(r, c, a);
      }
  mat.compute_column_degrees();
  return mat.to_matrix();
}

template <typename CoeffRing>
Matrix *toMatrix(const Ring *R, const SMat<CoeffRing> &M)
{
  int nrows = static_cast<int>(M.numRows());
  int ncols = static_cast<int>(M.numColumns());
  const FreeModule *F = R->make_FreeModule(nrows);
  MatrixConstructor mat(F, ncols);
  if (nrows == 0 || ncols == 0) return mat.to_matrix();
  const CoeffRing &K = M.ring();
  for (int c = 0; c < ncols; c++)
    for (const auto *v = M.column(static_cast<size_t>(c)); v != nullptr; v = v->next)
      {
        ring_elem a;
        K.to_ring_elem(a, v->coeff);
        mat.set_entry(static_cast<int>(v->row), c, a);
      }
  mat.compute_column_degrees();
  return mat.to_matrix();
}

template <typename T>
Matrix *MutableMat<T>::to_matrix() const
{
  KeepReachable keep(this);
  return toMatrix(get_ring(), mMat);
}
