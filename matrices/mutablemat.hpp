// MutableMat<T>: the mutable matrix over a dense DMat<R> or sparse SMat<R>
// container of one coefficient ring R, answering all 67 slots of the
// MutableMatrix interface.
//
// The storage side (entries, elementary operations, permutations, shape
// changes, submatrices, transpose, copies) is defined here; the arithmetic
// and linear algebra slots are defined in matrices/mutablemat-linalg.hpp,
// the conversion to immutable matrices in matrices/mutablemat-tomatrix.hpp.
// The twenty instances are compiled once (interface/aring-mutablemat*.cpp);
// other units see them through interface/aring-mutablemat.hpp.  The two
// over the engine rings' own arithmetic (CoefficientRingR) are in
// platform/rings/mutable-matrix-ring.cpp.
//
// A ring_elem argument is read as the ring's element after the index tests
// (a canonical copy: MatScalar); a ring_elem handed out is the ring's
// to_ring_elem of the entry, which the caller owns.
#pragma once

#include <cstddef>
#include <type_traits>

#include "exceptions.hpp"
#include "matrices/dmat.hpp"
#include "matrices/mat-arith.hpp"
#include "matrices/mat-elementary-ops.hpp"
#include "matrices/mat-util.hpp"
#include "matrices/mutable-matrix.hpp"
#include "matrices/smat.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/error.hpp"

template <typename T>
class MutableMat : public MutableMatrix
{
 public:
  using Mat = T;
  using CoeffRing = typename T::CoeffRing;
  using ElementType = typename CoeffRing::ElementType;
  static constexpr bool isDense = T::isDense;

  // A zero matrix over the engine ring R whose coefficient ring is coeffR;
  // keeps both by pointer and owns neither.
  MutableMat(const Ring *R, const CoeffRing *coeffR, size_t nrows, size_t ncols)
      : mRing(R), mMat(*coeffR, nrows, ncols)
  {
  }
  // A matrix over R holding a copy of M.
  MutableMat(const Ring *R, const T &M) : mRing(R), mMat(M) {}

  ~MutableMat() override {}

  MutableMat(const MutableMat &) = delete;
  MutableMat &operator=(const MutableMat &) = delete;

  T &getMat() { return mMat; }
  const T &getMat() const { return mMat; }
  const CoeffRing &coeffRing() const { return mMat.ring(); }

  // A new zero matrix of the given shape, same kind and rings.
  MutableMat *makeZeroMatrix(size_t nrows, size_t ncols) const
  {
    return new MutableMat(mRing, &mMat.ring(), nrows, ncols);
  }

  // ---- shape and kind ------------------------------------------------------------
  const Ring *get_ring() const override { return mRing; }
  size_t n_rows() const override { return mMat.numRows(); }
  size_t n_cols() const override { return mMat.numColumns(); }
  bool is_dense() const override { return isDense; }

  // ---- conversion and copies ------------------------------------------------------
  Matrix *to_matrix() const override;
  MutableMatrix *copy(bool) const override { return clone(); }
  MutableMatrix *clone() const override { return new MutableMat(mRing, mMat); }

  // ---- entries --------------------------------------------------------------------
  long lead_row(size_t c) const override
  {
    if (c >= n_cols()) return -1;
    if constexpr (isDense)
      {
        for (size_t r = n_rows(); r-- > 0;)
          if (!R().is_zero(mMat.entry(r, c))) return static_cast<long>(r);
        return -1;
      }
    else
      {
        const auto *v = mMat.column(c);
        return v == nullptr ? -1 : static_cast<long>(v->row);
      }
  }

  long lead_row(size_t c, ring_elem &result) const override
  {
    long r = lead_row(c);
    if (r < 0) return r;
    if constexpr (isDense)
      R().to_ring_elem(result, mMat.entry(static_cast<size_t>(r), c));
    else
      R().to_ring_elem(result, mMat.column(c)->coeff);
    return r;
  }

  bool get_entry(size_t r, size_t c, ring_elem &result) const override
  {
    if (r >= n_rows() || c >= n_cols())
      {
        result = mRing->zero();
        return false;
      }
    if constexpr (isDense)
      {
        const ElementType &e = mMat.entry(r, c);
        R().to_ring_elem(result, e);
        return !R().is_zero(e);
      }
    else
      {
        const auto *n = mMat.vec_find(mMat.column(c), r);
        if (n != nullptr)
          {
            R().to_ring_elem(result, n->coeff);
            return true;
          }
        MatTemp<CoeffRing> z(R());
        R().to_ring_elem(result, *z);
        return false;
      }
  }

  bool set_entry(size_t r, size_t c, const ring_elem a) override
  {
    if (r >= n_rows())
      {
        ERROR("row out of range");
        return false;
      }
    if (c >= n_cols())
      {
        ERROR("column out of range");
        return false;
      }
    MatScalar<CoeffRing> v(R(), a);
    if constexpr (isDense)
      R().copy(mMat.entry(r, c), *v);
    else
      mMat.vec_set_entry(mMat.column(c), r, *v);
    return true;
  }

  // ---- elementary operations --------------------------------------------------------
  bool interchange_rows(size_t i, size_t j) override
  {
    if (!rows_in_range(i, j)) return false;
    if (i == j) return true;
    if constexpr (isDense)
      Ops::interchange_rows(mMat, i, j);
    else
      mMat.interchange_rows(i, j);
    return true;
  }

  bool interchange_columns(size_t i, size_t j) override
  {
    if (!columns_in_range(i, j)) return false;
    if (i == j) return true;
    if constexpr (isDense)
      Ops::interchange_columns(mMat, i, j);
    else
      mMat.interchange_columns(i, j);
    return true;
  }

  bool scale_row(size_t i, ring_elem r) override
  {
    if (!rows_in_range(i, i)) return false;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::scale_row(mMat, i, *s);
    else
      mMat.scale_row(i, *s);
    return true;
  }

  bool scale_column(size_t i, ring_elem r) override
  {
    if (!columns_in_range(i, i)) return false;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::scale_column(mMat, i, *s);
    else
      mMat.vec_scale(mMat.column(i), *s);
    return true;
  }

  bool divide_row(size_t i, ring_elem r) override
  {
    if (!rows_in_range(i, i)) return false;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::divide_row(mMat, i, *s);
    else
      mMat.divide_row(i, *s);
    return true;
  }

  bool divide_column(size_t i, ring_elem r) override
  {
    if (!columns_in_range(i, i)) return false;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::divide_column(mMat, i, *s);
    else
      mMat.vec_divide(mMat.column(i), *s);
    return true;
  }

  bool row_op(size_t i, ring_elem r, size_t j) override
  {
    if (!rows_in_range(i, j)) return false;
    if (i == j) return true;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::row_op(mMat, i, *s, j);
    else
      mMat.row_op(i, *s, j);
    return true;
  }

  bool column_op(size_t i, ring_elem r, size_t j) override
  {
    if (!columns_in_range(i, j)) return false;
    if (i == j) return true;
    MatScalar<CoeffRing> s(R(), r);
    if constexpr (isDense)
      Ops::column_op(mMat, i, *s, j);
    else
      mMat.column_op(i, *s, j);
    return true;
  }

  bool column2by2(size_t c1, size_t c2, ring_elem a1, ring_elem a2, ring_elem b1,
                  ring_elem b2) override
  {
    if (!columns_in_range(c1, c2)) return false;
    if (c1 == c2) return true;
    MatScalar<CoeffRing> x1(R(), a1), x2(R(), a2), y1(R(), b1), y2(R(), b2);
    if constexpr (isDense)
      Ops::column2by2(mMat, c1, c2, *x1, *x2, *y1, *y2);
    else
      mMat.column2by2(c1, c2, *x1, *x2, *y1, *y2);
    return true;
  }

  bool row2by2(size_t r1, size_t r2, ring_elem a1, ring_elem a2, ring_elem b1,
               ring_elem b2) override
  {
    if (!rows_in_range(r1, r2)) return false;
    if (r1 == r2) return true;
    MatScalar<CoeffRing> x1(R(), a1), x2(R(), a2), y1(R(), b1), y2(R(), b2);
    if constexpr (isDense)
      Ops::row2by2(mMat, r1, r2, *x1, *x2, *y1, *y2);
    else
      mMat.row2by2(r1, r2, *x1, *x2, *y1, *y2);
    return true;
  }

  bool dot_product(size_t c1, size_t c2, ring_elem &result) const override
  {
    if (c1 >= n_cols() || c2 >= n_cols())
      {
        ERROR("column out of range");
        return false;
      }
    MatTemp<CoeffRing> s(R());
    if constexpr (isDense)
      Ops::dot_product(mMat, c1, c2, *s);
    else
      mMat.vec_dot_product(mMat.column(c1), mMat.column(c2), *s);
    R().to_ring_elem(result, *s);
    return true;
  }

  // ---- permutations -----------------------------------------------------------------
  bool row_permute(size_t start, Xq_arrayint_const perm) override
  {
    if (!mat_check_permutation(perm)) return false;
    if (!mat_block_in_range(start, static_cast<size_t>(perm->len), n_rows()))
      {
        ERROR("row out of range");
        return false;
      }
    if constexpr (isDense)
      Ops::row_permute(mMat, start, perm);
    else
      mMat.row_permute(start, perm);
    return true;
  }

  bool column_permute(size_t start, Xq_arrayint_const perm) override
  {
    if (!mat_check_permutation(perm)) return false;
    if (!mat_block_in_range(start, static_cast<size_t>(perm->len), n_cols()))
      {
        ERROR("column out of range");
        return false;
      }
    if constexpr (isDense)
      Ops::column_permute(mMat, start, perm);
    else
      mMat.column_permute(start, perm);
    return true;
  }

  // ---- shape changes ----------------------------------------------------------------
  bool insert_columns(size_t i, size_t count) override
  {
    size_t n = n_cols();
    if (i > n || !can_grow(n, count))
      {
        ERROR("cannot insert %lu columns before column %lu", static_cast<unsigned long>(count),
              static_cast<unsigned long>(i));
        return false;
      }
    if constexpr (isDense)
      Ops::insert_columns(mMat, i, count);
    else
      mMat.insert_columns(i, count);
    return true;
  }

  bool insert_rows(size_t i, size_t count) override
  {
    size_t m = n_rows();
    if (i > m || !can_grow(m, count))
      {
        ERROR("cannot insert %lu rows before row %lu", static_cast<unsigned long>(count),
              static_cast<unsigned long>(i));
        return false;
      }
    if constexpr (isDense)
      Ops::insert_rows(mMat, i, count);
    else
      mMat.insert_rows(i, count);
    return true;
  }

  bool delete_columns(size_t first, size_t last) override
  {
    size_t n = n_cols();
    if (first >= n || last >= n || first > last)
      {
        ERROR("column out of range");
        return false;
      }
    if constexpr (isDense)
      Ops::delete_columns(mMat, first, last);
    else
      mMat.delete_columns(first, last);
    return true;
  }

  bool delete_rows(size_t first, size_t last) override
  {
    size_t m = n_rows();
    if (first >= m || last >= m || first > last)
      {
        ERROR("row out of range");
        return false;
      }
    if constexpr (isDense)
      Ops::delete_rows(mMat, first, last);
    else
      mMat.delete_rows(first, last);
    return true;
  }

  void reduce_by_pivots() override
  {
    if constexpr (isDense)
      Ops::reduce_by_pivots(mMat);
    else
      throw exc::engine_error("reduce_py_pivots not yet implemented for sparse mutable matrices");
  }

  // ---- submatrices ------------------------------------------------------------------
  MutableMatrix *submatrix(Xq_arrayint_const rows, Xq_arrayint_const cols) const override
  {
    if (!indices_in_range(rows, n_rows(), true)) return nullptr;
    if (!indices_in_range(cols, n_cols(), false)) return nullptr;
    MutableMat *result =
        makeZeroMatrix(static_cast<size_t>(rows->len), static_cast<size_t>(cols->len));
    if constexpr (isDense)
      {
        for (size_t i = 0; i < static_cast<size_t>(rows->len); i++)
          for (size_t j = 0; j < static_cast<size_t>(cols->len); j++)
            R().copy(result->mMat.entry(i, j),
                     mMat.entry(static_cast<size_t>(rows->array[i]),
                                static_cast<size_t>(cols->array[j])));
      }
    else
      result->mMat.setFromSubmatrix(mMat, rows, cols);
    return result;
  }

  MutableMatrix *submatrix(Xq_arrayint_const cols) const override
  {
    if (!indices_in_range(cols, n_cols(), false)) return nullptr;
    MutableMat *result = makeZeroMatrix(n_rows(), static_cast<size_t>(cols->len));
    if constexpr (isDense)
      {
        for (size_t i = 0; i < n_rows(); i++)
          for (size_t j = 0; j < static_cast<size_t>(cols->len); j++)
            R().copy(result->mMat.entry(i, j), mMat.entry(i, static_cast<size_t>(cols->array[j])));
      }
    else
      result->mMat.setFromSubmatrix(mMat, cols);
    return result;
  }

  // ---- whole-matrix tests -----------------------------------------------------------
  bool is_zero() const override
  {
    if constexpr (isDense)
      {
        size_t m = n_rows(), n = n_cols();
        for (size_t r = 0; r < m; r++)
          for (size_t c = 0; c < n; c++)
            if (!R().is_zero(mMat.entry(r, c))) return false;
        return true;
      }
    else
      return mMat.is_zero();
  }

  // Equal only to a matrix of exactly this class over the same coefficient
  // ring object, with the same shape and entries.
  bool is_equal(const MutableMatrix *other) const override
  {
    if (other == nullptr) return false;
    auto *B = dynamic_cast<const MutableMat *>(other);
    if (B == nullptr) return false;
    if (&B->mMat.ring() != &mMat.ring()) return false;
    if (B->n_rows() != n_rows() || B->n_cols() != n_cols()) return false;
    if constexpr (isDense)
      {
        size_t m = n_rows(), n = n_cols();
        for (size_t r = 0; r < m; r++)
          for (size_t c = 0; c < n; c++)
            if (!R().is_equal(mMat.entry(r, c), B->mMat.entry(r, c))) return false;
        return true;
      }
    else
      return mMat.is_equal(B->mMat);
  }

  MutableMatrix *transpose() const override
  {
    if constexpr (isDense)
      {
        MutableMat *B = makeZeroMatrix(n_cols(), n_rows());
        MatrixOps::transpose(mMat, B->mMat);
        return B;
      }
    else
      throw exc::engine_error("'transpose' not written for sparse mutable matrices");
  }

  MutableMatrix *promote(const Ring *) const override { return nullptr; }
  MutableMatrix *lift(const Ring *) const override { return nullptr; }
  MutableMatrix *eval(const RingMap *) const override { return nullptr; }

  // ---- arithmetic and linear algebra (matrices/mutablemat-linalg.hpp) ---------------
  MutableMatrix *add(const MutableMatrix *B) const override;
  MutableMatrix *subtract(const MutableMatrix *B) const override;
  MutableMatrix *mult(const RingElement *f) const override;
  MutableMatrix *negate() const override;
  Xq_arrayint LU(MutableMatrix *L, MutableMatrix *U) const override;
  Xq_arrayint LUincremental(std::vector<size_t> &P, const MutableMatrix *v, int m) override;
  void triangularSolve(MutableMatrix *x, int m, int strategy) override;
  bool eigenvalues(MutableMatrix *eigenvals, bool is_symm_or_hermitian) const override;
  bool eigenvectors(MutableMatrix *eigenvals,
                    MutableMatrix *eigenvecs,
                    bool is_symm_or_hermitian) const override;
  bool SVD(MutableMatrix *Sigma, MutableMatrix *U, MutableMatrix *Vt,
           bool use_divide_and_conquer) const override;
  bool least_squares(const MutableMatrix *B, MutableMatrix *X,
                     bool assume_full_rank) const override;
  bool QR(MutableMatrix *Q, MutableMatrix *Rm, bool return_QR) const override;
  Xq_arrayint LQUPFactorizationInPlace(bool transpose) override;
  size_t rank() const override;
  const RingElement *determinant() const override;
  MutableMatrix *invert() const override;
  MutableMatrix *rowReducedEchelonForm() const override;
  Xq_arrayint rankProfile(bool row_profile) const override;
  MutableMatrix *nullSpace() const override;
  MutableMatrix *solveLinear(const MutableMatrix *B) const override;
  MutableMatrix *solveInvertible(const MutableMatrix *B) const override;
  void addMultipleTo(const MutableMatrix *A, const MutableMatrix *B) override;
  void subtractMultipleTo(const MutableMatrix *A, const MutableMatrix *B) override;
  MutableMatrix *mult(const MutableMatrix *B) const override;
  bool clean(mpfr_srcptr epsilon) override;
  mpfr_srcptr norm() const override;
  MutableEngineObject *createSLEvaluator(XqSLProgram *P,
                                         Xq_arrayint constTable,
                                         Xq_arrayint varTable) const override;
  MutableEngineObject *createCompiledSLEvaluator(Xq_string libName,
                                                 int nInputs,
                                                 int nOutputs) const override;

 private:
  using Ops = MatElementaryOps<T>;

  const CoeffRing &R() const { return mMat.ring(); }

  bool rows_in_range(size_t i, size_t j) const
  {
    size_t m = n_rows();
    if (i >= m || j >= m)
      {
        ERROR("row out of range");
        return false;
      }
    return true;
  }
  bool columns_in_range(size_t i, size_t j) const
  {
    size_t n = n_cols();
    if (i >= n || j >= n)
      {
        ERROR("column out of range");
        return false;
      }
    return true;
  }
  // Whether count lines can be added to n lines: counts and indices cross
  // the boundary as 32-bit integers, so a matrix stays within that range.
  static bool can_grow(size_t n, size_t count)
  {
    return count <= mat_max_dimension && n + count <= mat_max_dimension;
  }
  // Every index in 0 .. count-1; otherwise the first bad one is reported
  // (the index and count - 1, both as 32-bit values).
  static bool indices_in_range(Xq_arrayint_const a, size_t count, bool rows)
  {
    for (int32_t k = 0; k < a->len; k++)
      {
        int32_t v = a->array[k];
        if (v >= 0 && static_cast<size_t>(v) < count) continue;
        int top = static_cast<int>(count) - 1;
        if (rows)
          ERROR("row index %d out of bounds 0..%d", v, top);
        else
          ERROR("column index %d out of bounds 0..%d", v, top);
        return false;
      }
    return true;
  }

  const Ring *mRing;
  T mMat;
};

#include "matrices/mutablemat-linalg.hpp"
#include "matrices/mutablemat-tomatrix.hpp"
