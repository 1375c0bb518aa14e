// MutableMatrix: the interface of matrices that are edited in place.
//
// Its only implementation is MutableMat<T> (matrices/mutablemat.hpp) over a
// dense DMat<R> or sparse SMat<R> container of one coefficient ring R.  The
// virtual operations below stand in a fixed slot order (two destructor
// slots, then 65 operations); code elsewhere relies on that order, so new
// operations are never inserted here.
//
// Conventions of every implementation:
// - row and column indices and counts are unsigned words counted from 0;
//   an operation tests its indices before it changes anything, reports a
//   bad one with ERROR ("row out of range", "column out of range") and
//   returns false with the matrix unchanged;
// - a ring_elem read out belongs to the caller; a ring_elem written in is
//   copied, never taken over;
// - an operation a storage kind does not support throws exc::engine_error;
//   a zero divisor raises exc::division_by_zero_error from the ring.
#pragma once

#include <mpfr.h>

#include <cstddef>
#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "ring-elem.hpp"

class Ring;
class RingMap;
class RingElement;
class Matrix;
class buffer;
class XqSLProgram;

template <typename T>
class MutableMat;

class MutableMatrix : public MutableEngineObject
{
 protected:
  MutableMatrix() {}

 public:
  // ---- slots 0, 1 -----------------------------------------------------------
  ~MutableMatrix() override {}

  // ---- engine-core factories (non-virtual) ---------------------------------
  // A new zero matrix over R, made by R's makeMutableMatrix, or over a
  // ring that offers none through the ring's own arithmetic
  // (platform/rings/mutable-matrix-ring.hpp).
  static MutableMatrix *zero_matrix(const Ring *R, size_t nrows, size_t ncols, bool dense);
  // The n x n identity over R.
  static MutableMatrix *identity(const Ring *R, size_t n, bool dense);
  // A mutable copy of an immutable matrix.
  static MutableMatrix *from_matrix(const Matrix *m, bool prefer_dense);
  // Sets entry (rows[i], columns[i]) to values[i] for every i; false with a
  // message when the arrays disagree in length, an element is over another
  // ring or an index is out of range (nothing is set then).
  bool set_values(Xq_arrayint_const rows,
                  Xq_arrayint_const columns,
                  const Xq_array_of<const RingElement> *values);
  // The entries, row by row, in the ring's element text.
  void text_out(buffer &o) const;

  // ---- run-time container access -------------------------------------------
  // The container of this matrix when it is a MutableMat<T>, else null.
  template <typename T>
  T *coerce();
  template <typename T>
  const T *coerce_const() const;

  // ---- slots 2 to 5: shape and kind ------------------------------------------
  virtual const Ring *get_ring() const = 0;
  virtual size_t n_rows() const = 0;
  virtual size_t n_cols() const = 0;
  virtual bool is_dense() const = 0;

  // ---- slots 6, 7: conversion and copy ---------------------------------------
  virtual Matrix *to_matrix() const = 0;
  // A copy with this matrix's storage kind (the flag has no effect).
  virtual MutableMatrix *copy(bool prefer_dense) const = 0;

  // ---- slots 8 to 11: entries ------------------------------------------------
  // The largest row with a nonzero entry in column c, or -1.
  virtual long lead_row(size_t c) const = 0;
  // The same; when it is a row, result receives that entry.
  virtual long lead_row(size_t c, ring_elem &result) const = 0;
  // True when (r, c) is in range and the entry is nonzero; result always
  // receives the entry (the ring's zero out of range).
  virtual bool get_entry(size_t r, size_t c, ring_elem &result) const = 0;
  virtual bool set_entry(size_t r, size_t c, const ring_elem a) = 0;

  // ---- slots 12 to 19: elementary operations ---------------------------------
  virtual bool interchange_rows(size_t i, size_t j) = 0;
  virtual bool interchange_columns(size_t i, size_t j) = 0;
  // row (column) i := r * row (column) i
  virtual bool scale_row(size_t i, ring_elem r) = 0;
  virtual bool scale_column(size_t i, ring_elem r) = 0;
  // row (column) i := row (column) i / r, by the ring's division
  virtual bool divide_row(size_t i, ring_elem r) = 0;
  virtual bool divide_column(size_t i, ring_elem r) = 0;
  // row (column) i := row (column) i + r * row (column) j
  virtual bool row_op(size_t i, ring_elem r, size_t j) = 0;
  virtual bool column_op(size_t i, ring_elem r, size_t j) = 0;

  // ---- slots 20, 21: two-by-two transforms -----------------------------------
  // c1 := a1*c1 + a2*c2, c2 := b1*c1 + b2*c2, both from the old values.
  virtual bool column2by2(size_t c1, size_t c2, ring_elem a1, ring_elem a2, ring_elem b1,
                          ring_elem b2) = 0;
  virtual bool row2by2(size_t r1, size_t r2, ring_elem a1, ring_elem a2, ring_elem b1,
                       ring_elem b2) = 0;

  // ---- slot 22 ---------------------------------------------------------------
  // result := sum over the rows of entry(k, c1) * entry(k, c2)
  virtual bool dot_product(size_t c1, size_t c2, ring_elem &result) const = 0;

  // ---- slots 23 to 29: permutations, shape changes, pivots -------------------
  // New line start+i := old line start+perm[i], i < length of perm.
  virtual bool row_permute(size_t start, Xq_arrayint_const perm) = 0;
  virtual bool column_permute(size_t start, Xq_arrayint_const perm) = 0;
  // count zero lines before line i (i may equal the current count)
  virtual bool insert_columns(size_t i, size_t count) = 0;
  virtual bool insert_rows(size_t i, size_t count) = 0;
  // removes lines first..last, both included
  virtual bool delete_columns(size_t first, size_t last) = 0;
  virtual bool delete_rows(size_t first, size_t last) = 0;
  virtual void reduce_by_pivots() = 0;

  // ---- slots 30, 31: submatrices ---------------------------------------------
  virtual MutableMatrix *submatrix(Xq_arrayint_const rows, Xq_arrayint_const cols) const = 0;
  virtual MutableMatrix *submatrix(Xq_arrayint_const cols) const = 0;

  // ---- slots 32, 33 ----------------------------------------------------------
  virtual bool is_zero() const = 0;
  virtual bool is_equal(const MutableMatrix *other) const = 0;

  // ---- slots 34 to 37: entrywise arithmetic ----------------------------------
  virtual MutableMatrix *add(const MutableMatrix *B) const = 0;
  virtual MutableMatrix *subtract(const MutableMatrix *B) const = 0;
  virtual MutableMatrix *mult(const RingElement *f) const = 0;
  virtual MutableMatrix *negate() const = 0;

  // ---- slot 38 ---------------------------------------------------------------
  virtual MutableMatrix *transpose() const = 0;

  // ---- slots 39 to 60: linear algebra ----------------------------------------
  virtual Xq_arrayint LU(MutableMatrix *L, MutableMatrix *U) const = 0;
  virtual Xq_arrayint LUincremental(std::vector<size_t> &P, const MutableMatrix *v, int m) = 0;
  virtual void triangularSolve(MutableMatrix *x, int m, int strategy) = 0;
  virtual bool eigenvalues(MutableMatrix *eigenvals, bool is_symm_or_hermitian) const = 0;
  virtual bool eigenvectors(MutableMatrix *eigenvals,
                            MutableMatrix *eigenvecs,
                            bool is_symm_or_hermitian) const = 0;
  virtual bool SVD(MutableMatrix *Sigma, MutableMatrix *U, MutableMatrix *Vt,
                   bool use_divide_and_conquer) const = 0;
  virtual bool least_squares(const MutableMatrix *B, MutableMatrix *X,
                             bool assume_full_rank) const = 0;
  virtual bool QR(MutableMatrix *Q, MutableMatrix *R, bool return_QR) const = 0;
  virtual Xq_arrayint LQUPFactorizationInPlace(bool transpose) = 0;
  virtual size_t rank() const = 0;
  virtual const RingElement *determinant() const = 0;
  virtual MutableMatrix *invert() const = 0;
  virtual MutableMatrix *rowReducedEchelonForm() const = 0;
  virtual Xq_arrayint rankProfile(bool row_profile) const = 0;
  virtual MutableMatrix *nullSpace() const = 0;
  virtual MutableMatrix *solveLinear(const MutableMatrix *B) const = 0;
  virtual MutableMatrix *solveInvertible(const MutableMatrix *B) const = 0;
  // this := this + A*B, this := this - A*B
  virtual void addMultipleTo(const MutableMatrix *A, const MutableMatrix *B) = 0;
  virtual void subtractMultipleTo(const MutableMatrix *A, const MutableMatrix *B) = 0;
  virtual MutableMatrix *mult(const MutableMatrix *B) const = 0;
  virtual bool clean(mpfr_srcptr epsilon) = 0;
  virtual mpfr_srcptr norm() const = 0;

  // ---- slots 61, 62: straight-line-program evaluators ------------------------
  // The evaluator handle, or null.
  virtual MutableEngineObject *createSLEvaluator(XqSLProgram *P,
                                                 Xq_arrayint constTable,
                                                 Xq_arrayint varTable) const = 0;
  virtual MutableEngineObject *createCompiledSLEvaluator(Xq_string libName,
                                                         int nInputs,
                                                         int nOutputs) const = 0;

  // ---- slots 63 to 66 --------------------------------------------------------
  // A deep copy: same kind, ring and entries, a hash value of its own.
  virtual MutableMatrix *clone() const = 0;
  // Not offered by the exact matrices: null.
  virtual MutableMatrix *promote(const Ring *S) const = 0;
  virtual MutableMatrix *lift(const Ring *R) const = 0;
  virtual MutableMatrix *eval(const RingMap *F) const = 0;
};

template <typename T>
T *MutableMatrix::coerce()
{
  auto *M = dynamic_cast<MutableMat<T> *>(this);
  return M == nullptr ? nullptr : &M->getMat();
}

template <typename T>
const T *MutableMatrix::coerce_const() const
{
  auto *M = dynamic_cast<const MutableMat<T> *>(this);
  return M == nullptr ? nullptr : &M->getMat();
}
