// The arithmetic and linear-algebra slots of MutableMat<T>, for dense and
// sparse containers: operand tests in their fixed order, then the dense
// backend of the ring (matrices/mutablemat-linalg-dense.hpp), the sparse
// entrywise operations, or the refusal that names the operation.
//
// Operands are tested by kind (the exact MutableMat class, so the same
// container and coefficient-ring class); the operations that compute from
// the entries of two matrices also require one coefficient-ring object,
// since entries of another ring of the same class (another p) mean nothing
// here and may lie outside this ring's tables.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "matrices/linalg-common.hpp"
#include "matrices/mutablemat-linalg-dense.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace linalg {

template <typename T>
struct MatSlots;

// The same MutableMat class as A, or null.
template <typename T>
const MutableMat<T> *same_kind(const MutableMat<T> &, const MutableMatrix *B)
{
  return B == nullptr ? nullptr : dynamic_cast<const MutableMat<T> *>(B);
}
template <typename T>
MutableMat<T> *same_kind(const MutableMat<T> &, MutableMatrix *B)
{
  return B == nullptr ? nullptr : dynamic_cast<MutableMat<T> *>(B);
}
template <typename T>
bool same_coefficients(const MutableMat<T> &A, const MutableMat<T> *B)
{
  return B != nullptr && &A.coeffRing() == &B->coeffRing();
}

constexpr const char *kMultKind =
    "mutable matrix/ring type for (mutable) matrix multiplication required to be the same";
constexpr const char *kMultSizes = "matrix sizes do not match in matrix multiplication";
constexpr const char *kAccumulateSizes = "expected matrix sizes to be compatible with matrix multiplication";
constexpr const char *kRingType = "expected matrices of the same ring/type";

// The tests shared by both solves, in their order.
template <typename T>
const MutableMat<T> &solve_operands(const MutableMat<T> &A, const MutableMatrix *Bm, bool square)
{
  const MutableMat<T> *B = same_kind(A, Bm);
  if (B == nullptr) fail("expected matrices of the same type");
  if (B->get_ring() != A.get_ring()) fail("expected same ring");
  if (square && A.n_rows() != A.n_cols()) fail("expected a square matrix");
  if (B->n_rows() != A.n_rows()) fail("expected matrices with same number of rows");
  return *B;
}

// The tests of addMultipleTo and subtractMultipleTo (thrown).
template <typename T>
void accumulate_operands(const MutableMat<T> &C,
                         const MutableMatrix *Am,
                         const MutableMatrix *Bm,
                         const MutableMat<T> *&A,
                         const MutableMat<T> *&B)
{
  A = same_kind(C, Am);
  if (!same_coefficients(C, A)) fail(kMultKind);
  B = same_kind(C, Bm);
  if (!same_coefficients(C, B)) fail(kMultKind);
  if (C.n_rows() != A->n_rows() || C.n_cols() != B->n_cols() || A->n_cols() != B->n_rows())
    fail(kAccumulateSizes);
}

// The tests of the product (reported): the operand, or null.
template <typename T>
const MutableMat<T> *product_operand(const MutableMat<T> &A, const MutableMatrix *Bm)
{
  const MutableMat<T> *B = same_kind(A, Bm);
  if (!same_coefficients(A, B))
    {
      ERROR(kMultKind);
      return nullptr;
    }
  if (A.n_cols() != B->n_rows())
    {
      ERROR(kMultSizes);
      return nullptr;
    }
  return B;
}

// Whether a dense backend multiplies matrices: an exact one does, another
// one when it says so (products).
template <typename B, typename = void>
struct backend_products : std::integral_constant<bool, B::exact>
{
};
template <typename B>
struct backend_products<B, std::void_t<decltype(B::products)>>
    : std::integral_constant<bool, B::products>
{
};

// ---- dense -----------------------------------------------------------------------------
template <typename RT, bool Flint>
struct MatSlots<DMat<RT, Flint>>
{
  using Mat = DMat<RT, Flint>;
  using MM = MutableMat<Mat>;
  using Backend = DenseLinAlg<RT>;

  // A backend that is not exact (towers) refuses each operation, after the
  // operand tests of the operation; one that has products (the engine rings)
  // still multiplies.
  static constexpr bool exact = Backend::exact;
  static constexpr bool products = backend_products<Backend>::value;

  static size_t rank(const MM &A)
  {
    if constexpr (exact)
      return Backend::rank(A);
    else
      refuse("rank");
  }
  static const RingElement *determinant(const MM &A)
  {
    if constexpr (exact)
      return Backend::determinant(A);
    else
      refuse("determinant");
  }
  static MutableMatrix *invert(const MM &A)
  {
    if constexpr (exact)
      return Backend::invert(A);
    else
      refuse("invert");
  }
  static MutableMatrix *rowReducedEchelonForm(const MM &A)
  {
    if constexpr (exact)
      return Backend::rowReducedEchelonForm(A);
    else
      refuse("rowReducedEchelonForm");
  }
  static Xq_arrayint rankProfile(const MM &A, bool row)
  {
    if constexpr (exact)
      return Backend::rankProfile(A, row);
    else
      refuse("rankProfile");
  }
  static MutableMatrix *nullSpace(const MM &A)
  {
    if constexpr (exact)
      return Backend::nullSpace(A);
    else
      refuse("nullSpace");
  }

  static MutableMatrix *solveLinear(const MM &A, const MutableMatrix *B)
  {
    const MM &Bm = solve_operands(A, B, false);
    if constexpr (exact)
      return Backend::solveLinear(A, Bm);
    else
      refuse("solveLinear");
  }
  static MutableMatrix *solveInvertible(const MM &A, const MutableMatrix *B)
  {
    const MM &Bm = solve_operands(A, B, true);
    if constexpr (exact)
      return Backend::solveInvertible(A, Bm);
    else
      refuse("solveInvertible");
  }

  static Xq_arrayint LU(const MM &A, MutableMatrix *Lm, MutableMatrix *Um)
  {
    MM *L = same_kind(A, Lm);
    MM *U = same_kind(A, Um);
    if (!same_coefficients(A, L) || !same_coefficients(A, U)) fail(kRingType);
    if constexpr (!exact) refuse("LU");
    if (L == U) fail("expected two different matrices for the factors L and U");
    if constexpr (exact) return Backend::LU(A, L->getMat(), U->getMat());
  }

  static Xq_arrayint LUincremental(MM &LU, std::vector<size_t> &P, const MutableMatrix *vm, int m)
  {
    const MM *v = same_kind(LU, vm);
    if (!same_coefficients(LU, v)) fail(kRingType);
    if constexpr (!exact) refuse("LUincremental");
    size_t n = LU.n_rows();
    if (m < 0 || static_cast<size_t>(m) >= LU.n_cols() || static_cast<size_t>(m) > n)
      fail("LUincremental: the column index is out of range");
    if (P.size() < n || v->n_cols() == 0)
      fail("LUincremental: the permutation or the new column does not fit the matrix");
    for (size_t i = 0; i < n; i++)
      if (P[i] >= v->n_rows()) fail("LUincremental: the permutation or the new column does not fit the matrix");
    if constexpr (exact) return Backend::LUincremental(P, LU.getMat(), v->getMat(), m);
  }

  static void triangularSolve(MM &Lv, MutableMatrix *xm, int m, int strategy)
  {
    MM *x = same_kind(Lv, xm);
    if (!same_coefficients(Lv, x)) fail(kRingType);
    if constexpr (!exact) refuse("triangularSolve");
    if (m <= 0 || strategy < 0 || strategy > 3) return;
    size_t mm = static_cast<size_t>(m);
    if (mm >= Lv.n_cols() || mm > Lv.n_rows() || mm > x->n_rows() || x->n_cols() == 0 || x == &Lv)
      fail("triangularSolve: the matrices do not fit the triangle size");
    if constexpr (exact) Backend::triangularSolve(Lv.getMat(), x->getMat(), m, strategy);
  }

  static void addMultipleTo(MM &C, const MutableMatrix *Am, const MutableMatrix *Bm)
  {
    const MM *A, *B;
    accumulate_operands(C, Am, Bm, A, B);
    if constexpr (!products)
      refuse("addMultipleTo");
    else if (A == &C || B == &C)
      accumulate_through_copy(C, *A, *B, false);
    else
      Backend::addMultipleTo(C.getMat(), A->getMat(), B->getMat());
  }

  static void subtractMultipleTo(MM &C, const MutableMatrix *Am, const MutableMatrix *Bm)
  {
    const MM *A, *B;
    accumulate_operands(C, Am, Bm, A, B);
    if constexpr (!products)
      refuse("subtractMultipleTo");
    else if (A == &C || B == &C)
      accumulate_through_copy(C, *A, *B, true);
    else
      Backend::subtractMultipleTo(C.getMat(), A->getMat(), B->getMat());
  }

  static MutableMatrix *mult(const MM &A, const MutableMatrix *Bm)
  {
    const MM *B = product_operand(A, Bm);
    if (B == nullptr) return nullptr;
    if constexpr (!products)
      refuse("mult matrices");
    else
      {
        ResultHolder<MM> C(A.makeZeroMatrix(A.n_rows(), B->n_cols()));
        Backend::product(A.getMat(), B->getMat(), C->getMat());
        return C.release();
      }
  }

 private:
  // C := C +- A B when C is one of its factors: the product is formed apart
  // from C before C changes.
  static void accumulate_through_copy(MM &C, const MM &A, const MM &B, bool subtract)
  {
    Mat T(C.coeffRing(), C.n_rows(), C.n_cols());
    Backend::product(A.getMat(), B.getMat(), T);
    const RT &R = C.coeffRing();
    Mat &M = C.getMat();
    for (size_t i = 0; i < M.numRows(); i++)
      for (size_t j = 0; j < M.numColumns(); j++)
        {
          if (subtract)
            R.subtract(M.entry(i, j), M.entry(i, j), T.entry(i, j));
          else
            R.add(M.entry(i, j), M.entry(i, j), T.entry(i, j));
        }
  }
};

// ---- sparse: the refusals --------------------------------------------------------------
template <typename RT>
struct MatSlots<SMat<RT>>
{
  using MM = MutableMat<SMat<RT>>;

  static size_t rank(const MM &) { refuse("rank"); }
  static const RingElement *determinant(const MM &) { refuse("determinant"); }
  static MutableMatrix *invert(const MM &) { refuse("invert"); }
  static MutableMatrix *rowReducedEchelonForm(const MM &) { refuse("rowReducedEchelonForm"); }
  static Xq_arrayint rankProfile(const MM &, bool) { refuse("rankProfile"); }
  static MutableMatrix *nullSpace(const MM &) { refuse("nullSpace"); }

  static MutableMatrix *solveLinear(const MM &A, const MutableMatrix *B)
  {
    solve_operands(A, B, false);
    refuse("solveLinear");
  }
  static MutableMatrix *solveInvertible(const MM &A, const MutableMatrix *B)
  {
    solve_operands(A, B, true);
    refuse("solveInvertible");
  }

  static Xq_arrayint LU(const MM &A, MutableMatrix *L, MutableMatrix *U)
  {
    bool l = L != nullptr && L->coerce<SMat<RT>>() != nullptr;
    bool u = U != nullptr && U->coerce<SMat<RT>>() != nullptr;
    (void)A;
    if (l && u) refuse("LU");
    fail(kRingType);
  }

  static Xq_arrayint LUincremental(MM &, std::vector<size_t> &, const MutableMatrix *v, int)
  {
    if (v != nullptr && v->coerce_const<SMat<RT>>() != nullptr) refuse("LUincremental");
    fail(kRingType);
  }

  static void triangularSolve(MM &, MutableMatrix *x, int, int)
  {
    if (x != nullptr && x->coerce<SMat<RT>>() != nullptr) refuse("triangularSolve");
    fail(kRingType);
  }

  static void addMultipleTo(MM &C, const MutableMatrix *Am, const MutableMatrix *Bm)
  {
    const MM *A, *B;
    accumulate_operands(C, Am, Bm, A, B);
    refuse("addMultipleTo");
  }
  static void subtractMultipleTo(MM &C, const MutableMatrix *Am, const MutableMatrix *Bm)
  {
    const MM *A, *B;
    accumulate_operands(C, Am, Bm, A, B);
    refuse("subtractMultipleTo");
  }

  static MutableMatrix *mult(const MM &A, const MutableMatrix *Bm)
  {
    if (product_operand(A, Bm) == nullptr) return nullptr;
    refuse("mult matrices");
  }
};

}  // namespace linalg
