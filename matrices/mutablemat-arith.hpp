// Entrywise arithmetic of mutable matrices (sum, difference, scalar product,
// negation), dense and sparse, and the numerical operations that no exact
// ring offers.  Each arithmetic operation leaves its operands unchanged and
// returns a new matrix of the receiver's kind; an operand error goes to
// ERROR and gives null, before anything is made.
#pragma once

#include <cstddef>

#include "matrices/linalg-common.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace linalg {

// Works on a clone of the receiver, so a result starts with A's entries and is then changed in
// place, by a double loop over entries when T is dense and by walking each column's linked terms
// when it is sparse. Sum and difference share one routine, which first passes the second operand
// through a chain of tests; nothing is cloned until they succeed. The second struct computes
// nothing: its functions test their arguments in a fixed order and end in a refusal, so the order
// decides which message a caller sees.
template <typename T>
struct Entrywise
{
  using MM = MutableMat<T>;
  using RT = typename MM::CoeffRing;
  using ElementType = typename RT::ElementType;

  // The tests of the sum and the difference: B as this kind, or null.
  static const MM *operand(const MM &A, const MutableMatrix *Bm)
  {
    // The cast comes first because the ring and shape tests below need the typed matrix; a null
    // pointer and a matrix of another kind give the same message.
    const MM *B = Bm == nullptr ? nullptr : dynamic_cast<const MM *>(Bm);
    if (B == nullptr)
      {
        ERROR("expected matrices with the same ring and sparsity");
        return nullptr;
      }
    // Rings are compared by pointer, so two separately built rings do not match even if they are
    // mathematically equal.
    if (B->get_ring() != A.get_ring())
      {
        ERROR("expected matrices with the same ring");
        return nullptr;
      }
    if (B->getMat().numRows() != A.n_rows() || B->getMat().numColumns() != A.n_cols())
      {
        ERROR("expected matrices of the same shape");
        return nullptr;
      }
    return B;
  }

  static MM *copy_of(const MM &A) { return static_cast<MM *>(A.clone()); }

  static MutableMatrix *add(const MM &A, const MutableMatrix *Bm) { return combine(A, Bm, false); }
  static MutableMatrix *subtract(const MM &A, const MutableMatrix *Bm) { return combine(A, Bm, true); }

  // Computes A + B, or A - B when subtract is set. C has its own storage, so passing the same
  // matrix as both operands works: N still reads the old entries while M changes.
  static MutableMatrix *combine(const MM &A, const MutableMatrix *Bm, bool subtract)
  {
    const MM *B = operand(A, Bm);
    if (B == nullptr) return nullptr;
    MM *C = copy_of(A);
    const RT &R = A.coeffRing();
    T &M = C->getMat();
    const T &N = B->getMat();
    if constexpr (T::isDense)
      {
        for (size_t i = 0; i < M.numRows(); i++)
          for (size_t j = 0; j < M.numColumns(); j++)
            {
              // The entry of M is both target and left operand, which gives A - B in that order.
              if (subtract)
                R.subtract(M.entry(i, j), M.entry(i, j), N.entry(i, j));
              else
                MatArith<RT>::add_to(R, M.entry(i, j), N.entry(i, j));
            }
      }
    else
      {
        for (size_t j = 0; j < M.numColumns(); j++)
          {
            // The column of B is duplicated because its terms may be negated below and are then
            // handed to the addition; working on N directly would change the operand.
            auto *v = M.vec_copy(N.column(j));
            if (subtract)
              for (auto *t = v; t != nullptr; t = t->next) R.negate(t->coeff, t->coeff);
            // For example, with A's column (5, 0) and B's column (2, 3), a subtraction turns the
            // copy into (-2, -3) and the sum is (3, -3).
            M.vec_add_to(M.column(j), v);
          }
      }
    return C;
  }

  // f A, f a scalar of A's ring (read in place, never copied or changed).
  static MutableMatrix *mult(const MM &A, const RingElement *f)
  {
    // Tested before the value is viewed, since reading it as an ElementType makes sense only for
    // an element of this ring.
    if (f->get_ring() != A.get_ring())
      {
        ERROR("expected same ring");
        return nullptr;
      }
    const RT &R = A.coeffRing();
    ElementType a = R.view_ring_elem(f->get_value());
    MM *C = copy_of(A);
    T &M = C->getMat();
    if constexpr (T::isDense)
      {
        for (size_t i = 0; i < M.numRows(); i++)
          for (size_t j = 0; j < M.numColumns(); j++) R.mult(M.entry(i, j), a, M.entry(i, j));
      }
    else
      {
        for (size_t j = 0; j < M.numColumns(); j++) M.vec_scale(M.column(j), a);
      }
    return C;
  }

  static MutableMatrix *negate(const MM &A)
  {
    MM *C = copy_of(A);
    const RT &R = A.coeffRing();
    T &M = C->getMat();
    if constexpr (T::isDense)
      {
        for (size_t i = 0; i < M.numRows(); i++)
          for (size_t j = 0; j < M.numColumns(); j++) R.negate(M.entry(i, j), M.entry(i, j));
      }
    else
      {
        // Negating a nonzero coefficient never gives zero, so the terms can be changed in place
        // without dropping any.
        for (size_t j = 0; j < M.numColumns(); j++)
          for (auto *t = M.column(j); t != nullptr; t = t->next) R.negate(t->coeff, t->coeff);
      }
    return C;
  }
};

// The numerical operations: argument tests in their order, then the message
// that the operation is not implemented for the exact rings.
template <typename T>
struct Numerical
{
  using MM = MutableMat<T>;
  using RT = typename MM::CoeffRing;
  using Dense = DMat<RT>;

  static bool dense_same_class(const MutableMatrix *M)
  {
    // The const_cast is needed only to call coerce; the result is compared with null and nothing
    // is written through it.
    return M != nullptr && const_cast<MutableMatrix *>(M)->template coerce<Dense>() != nullptr;
  }
  // Asks for the receiver's own container type T, whereas dense_same_class asks for a dense matrix
  // even when T is sparse.
  static bool own_kind(const MutableMatrix *M)
  {
    return M != nullptr && M->template coerce_const<T>() != nullptr;
  }

  static bool eigenvalues(const MM &A, MutableMatrix *vals)
  {
    if (!A.is_dense()) fail("'eigenvalues' is only implemented for dense matrices");
    if (!dense_same_class(vals)) fail("eigenvalue matrix is of the wrong type/ring");
    // No return follows, here or in the functions below, so they rely on refuse and fail not
    // coming back.
    refuse("eigenvalues");
  }

  static bool eigenvectors(const MM &A, MutableMatrix *vals, MutableMatrix *vecs)
  {
    if (!A.is_dense()) fail("'eigenvalues' is only implemented for dense matrices");
    bool a = dense_same_class(vals), b = dense_same_class(vecs);
    if (!a || !b) fail("eigenvalue/vector matrix is of the wrong type/ring");
    refuse("eigenvectors");
  }

  static bool SVD(MutableMatrix *Sigma, MutableMatrix *U, MutableMatrix *Vt)
  {
    // Sigma must be dense, while U and Vt must have the receiver's container type, so for a sparse
    // T the two requirements differ.
    bool a = dense_same_class(Sigma), b = own_kind(U), c = own_kind(Vt);
    if (!a || !b || !c) fail("expected matrices of the same type");
    refuse("SVD");
  }

  static bool least_squares(const MutableMatrix *B, MutableMatrix *X)
  {
    bool a = own_kind(B), b = own_kind(X);
    if (!a || !b) fail("expected matrices of the same type");
    refuse("leastSquares");
  }

  static bool QR(const MM &A, MutableMatrix *Q, MutableMatrix *R)
  {
    if (!A.is_dense()) fail("'QR' is only implemented for dense matrices");
    if (!dense_same_class(Q)) fail("Q matrix is of the wrong type/ring");
    if (!dense_same_class(R)) fail("R matrix is of the wrong type/ring");
    refuse("QR");
  }

  static Xq_arrayint LQUPFactorizationInPlace()
  {
    fail("LU decomposition currently not implemented for this ring and matrix type");
  }

  static bool clean() { refuse("clean"); }

  static mpfr_srcptr norm(const MM &A)
  {
    // A ring reporting precision 0 gets the message about RR or CC; only a ring with nonzero
    // precision reaches the refusal.
    if (A.get_ring()->get_precision() == 0) fail("expected a matrix over RR or CC");
    refuse("norm");
  }
};

}  // namespace linalg
