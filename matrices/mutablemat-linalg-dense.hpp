// The linear algebra of dense mutable matrices, one backend per coefficient
// ring: FLINT's matrix routines for ZZ, QQ and ZZ/p through FLINT (the GMP
// rationals through FLINT rational copies), fflas-ffpack for ZZ/p in
// floating point, and the in-place LU (DMatLUinPlace, DMatLinAlg) for ZZ/p
// by tables (whose determinant is FLINT's on the residues, and rank FLINT's
// or fflas-ffpack's by size), the
// Galois field by tables and the two FLINT Galois fields
// (whose factorisation, echelon form and products are FLINT's).  Towers have
// no product or quotient of elements: DenseLinAlg<ARingTower> is not exact,
// and every operation that would need them refuses, naming itself.
//
// DenseLinAlg<R> offers, on dense containers whose operands have been
// checked by the caller (matrices/mutablemat-linalg-slots.hpp):
//   rank, determinant (square), invert, rowReducedEchelonForm, rankProfile,
//   nullSpace, solveLinear, solveInvertible (square), LU (into L, U),
//   product (C := A B, C zero), addMultipleTo, subtractMultipleTo.
// Results are new matrices made by the receiver's makeZeroMatrix; a null
// result means that the answer does not exist (singular, no solution).
#pragma once

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <flint/perm.h>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-tower.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "interface/aring.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/dmat-linalg.hpp"
#include "matrices/dmat-lu-inplace.hpp"
#include "matrices/flint-mat-util.hpp"
#include "matrices/fq-mat-ops.hpp"
#include "matrices/linalg-common.hpp"
#include "matrices/lu-util.hpp"
#include "matrices/mat-linalg-ops.hpp"
#include "matrices/mutablemat.hpp"
#include "platform/computations/ffpack-interface.hpp"
#include "ring-elements/ring-element.hpp"

namespace linalg {

template <typename RT>
using DenseMat = MutableMat<DMat<RT>>;

// A determinant of ring R handed out as a RingElement.
template <typename RT>
const RingElement *make_determinant(const DenseMat<RT> &A, const typename RT::ElementType &d)
{
  ring_elem v;
  A.coeffRing().to_ring_elem(v, d);
  return RingElement::make_raw(A.get_ring(), v);
}

inline void require_square(size_t m, size_t n)
{
  if (m != n) fail("expected a square matrix");
}

// ZZ/p by tables: the residues of the entries in a FLINT matrix, for the
// determinant and the rank of small matrices, which need neither the
// factors nor their exponent codes (FLINT's elimination, one copy of the
// entries).
class ResidueMat
{
 public:
  explicit ResidueMat(const DMat<Xq::ARingZZp> &A)
  {
    const slong r = static_cast<slong>(A.numRows()), c = static_cast<slong>(A.numColumns());
    nmod_mat_init(m, r, c, A.ring().characteristic());
    const int *exp = A.ring().exp_table();
    const int *src = A.rowMajorArray();
    for (slong i = 0; i < r; i++, src += c)
      {
        mp_limb_t *row = m->rows[i];
        for (slong j = 0; j < c; j++) row[j] = static_cast<mp_limb_t>(exp[src[j]]);
      }
  }
  ~ResidueMat() { nmod_mat_clear(m); }
  ResidueMat(const ResidueMat &) = delete;
  ResidueMat &operator=(const ResidueMat &) = delete;

  // By an LU in place: the entries are spent.
  size_t rank()
  {
    if (m->r == 0 || m->c == 0) return 0;
    std::vector<slong> perm(static_cast<size_t>(m->r));
    return static_cast<size_t>(nmod_mat_lu(perm.data(), m, 0));
  }
  // (square)
  mp_limb_t determinant() const { return nmod_mat_det(m); }

 private:
  nmod_mat_t m;
};

// The rank over ZZ/p by tables on the residues: FLINT's elimination on
// small or very thin matrices, where it is the faster one; otherwise
// fflas-ffpack's, whose block products run on the BLAS (one thread) with
// delayed reduction.
constexpr size_t kBlasRankMinEntries = 3600, kBlasRankMinSide = 8;

inline size_t residue_rank(const DMat<Xq::ARingZZp> &A)
{
  const size_t m = A.numRows(), n = A.numColumns();
  if (std::min(m, n) < kBlasRankMinSide || m * n < kBlasRankMinEntries)
    return ResidueMat(A).rank();
  const int *exp = A.ring().exp_table();
  const int *codes = A.rowMajorArray();
  return ffpackInterface::rankOfResidues(A.ring().characteristic(), m, n,
                                         [exp, codes, n](size_t i, size_t j) {
                                           return exp[codes[i * n + j]];
                                         });
}

// The in-place LU backend: ZZ/p by tables, and the default of every ring.
template <typename RT>
struct LUBackend
{
  using MM = DenseMat<RT>;
  using Mat = DMat<RT>;

  // Every operation computes (see DenseLinAlg<Xq::ARingTower>).
  static constexpr bool exact = true;

  static size_t rank(const MM &A)
  {
    if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
      return residue_rank(A.getMat());
    else
      {
        DMatLUinPlace<RT> LU(A.getMat());
        return LU.rank();
      }
  }

  static const RingElement *determinant(const MM &A)
  {
    require_square(A.n_rows(), A.n_cols());
    MatTemp<RT> d(A.coeffRing());
    if constexpr (std::is_same<RT, Xq::ARingZZp>::value)
      {
        const mp_limb_t v = ResidueMat(A.getMat()).determinant();
        *d = A.coeffRing().log_table()[v];
      }
    else
      {
        DMatLinAlg<RT> LA(A.getMat());
        LA.determinant(*d);
      }
    return make_determinant(A, *d);
  }

  static MutableMatrix *invert(const MM &A)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    DMatLinAlg<RT> LA(A.getMat());
    if (!LA.inverse(X->getMat())) return nullptr;
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &) { refuse("rowReducedEchelonForm"); }

  static Xq_arrayint rankProfile(const MM &A, bool row)
  {
    return MatrixOps::rankProfile(A.getMat(), row);
  }

  static MutableMatrix *nullSpace(const MM &A)
  {
    ResultHolder<MM> N(A.makeZeroMatrix(0, 0));
    DMatLinAlg<RT> LA(A.getMat());
    LA.nullSpace(N->getMat());
    return N.release();
  }

  static MutableMatrix *solveLinear(const MM &A, const MM &B)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(0, 0));
    DMatLinAlg<RT> LA(A.getMat());
    if (!LA.solve(B.getMat(), X->getMat())) return nullptr;
    return X.release();
  }

  static MutableMatrix *solveInvertible(const MM &A, const MM &B)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(0, 0));
    DMatLinAlg<RT> LA(A.getMat());
    if (LA.rank() < A.n_rows()) return nullptr;
    LA.solve(B.getMat(), X->getMat());
    return X.release();
  }

  static Xq_arrayint LU(const MM &A, Mat &L, Mat &U)
  {
    DMatLUinPlace<RT> F(A.getMat());
    F.computeLU();
    LUUtil<RT>::setUpperLower(F.mLUMatrix, L, U);
    return stdvector_to_Xq_arrayint(F.mRowPermutation);
  }

  static void product(const Mat &A, const Mat &B, Mat &C) { MatrixOps::mult(A, B, C); }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B) { MatrixOps::mult(A, B, C); }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    MatrixOps::subtractMultipleTo(C, A, B);
  }

  static Xq_arrayint LUincremental(std::vector<size_t> &P, Mat &LU, const Mat &v, int m)
  {
    return MatrixOps::LUincremental(P, LU, v, m);
  }
  static void triangularSolve(Mat &Lv, Mat &x, int m, int strategy)
  {
    MatrixOps::triangularSolve(Lv, x, m, strategy);
  }
};

template <typename RT>
struct DenseLinAlg : LUBackend<RT>
{
};

// ---- the FLINT Galois fields: FLINT's LU inside DMatLUinPlace, FLINT's
// echelon form and products; solving and null space on the LU.  A square
// matrix is inverted, and a square system solved, by FLINT's own routines
// (the answer is unique, and they avoid a FLINT element per operation); a
// wide matrix gets the right inverse of the solver on the LU.
template <typename RT>
struct FqBackend : LUBackend<RT>
{
  using MM = DenseMat<RT>;
  using Mat = DMat<RT>;
  using Ops = FqMatOps<RT>;

  static MutableMatrix *invert(const MM &A)
  {
    if (A.n_rows() != A.n_cols()) return LUBackend<RT>::invert(A);
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    Mat C(A.getMat());
    if (!Ops::inv(X->getMat().flintMatrix(), C.flintMatrix(), A.coeffRing())) return nullptr;
    return X.release();
  }

  // A is square (tested by the slot).
  static MutableMatrix *solveInvertible(const MM &A, const MM &B)
  {
    if (B.n_cols() == 0 || A.n_rows() == 0) return LUBackend<RT>::solveInvertible(A, B);
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_cols(), B.n_cols()));
    if (!Ops::solve(X->getMat().flintMatrix(), A.getMat().flintMatrix(), B.getMat().flintMatrix(),
                    A.coeffRing()))
      return nullptr;
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &A)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    Mat C(A.getMat());
    Ops::rref(C.flintMatrix(), A.coeffRing());
    X->getMat().swap(C);
    return X.release();
  }

  static void product(const Mat &A, const Mat &B, Mat &C)
  {
    Ops::mul(C.flintMatrix(), A.flintMatrix(), B.flintMatrix(), C.ring());
  }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    Mat T(C.ring(), A.numRows(), B.numColumns());
    product(A, B, T);
    Ops::add(C.flintMatrix(), C.flintMatrix(), T.flintMatrix(), C.ring());
  }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    Mat T(C.ring(), A.numRows(), B.numColumns());
    product(A, B, T);
    Ops::sub(C.flintMatrix(), C.flintMatrix(), T.flintMatrix(), C.ring());
  }
};

template <>
struct DenseLinAlg<Xq::ARingGFFlintBig> : FqBackend<Xq::ARingGFFlintBig>
{
};
template <>
struct DenseLinAlg<Xq::ARingGFFlint> : FqBackend<Xq::ARingGFFlint>
{
};

// ---- towers: no product or quotient of two elements, so none of the
// operations here computes; the slots test their operands and refuse.
template <>
struct DenseLinAlg<Xq::ARingTower>
{
  static constexpr bool exact = false;
};

// ---- ZZ/p in floating point: fflas-ffpack ------------------------------------------
template <>
struct DenseLinAlg<Xq::ARingZZpFFPACK> : LUBackend<Xq::ARingZZpFFPACK>
{
  using RT = Xq::ARingZZpFFPACK;

  static size_t rank(const MM &A) { return ffpackInterface::rank(A.getMat()); }

  static const RingElement *determinant(const MM &A)
  {
    require_square(A.n_rows(), A.n_cols());
    double d;
    A.coeffRing().init(d);
    ffpackInterface::determinant(A.getMat(), d);
    return make_determinant(A, d);
  }

  static MutableMatrix *invert(const MM &A)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (!ffpackInterface::inverse(A.getMat(), X->getMat())) return nullptr;
    return X.release();
  }

  static Xq_arrayint rankProfile(const MM &A, bool row)
  {
    std::vector<size_t> profile;
    if (row)
      {
        Mat T(A.coeffRing(), A.n_cols(), A.n_rows());
        MatrixOps::transpose(A.getMat(), T);
        ffpackInterface::rankProfile(T, false, profile);
      }
    else
      ffpackInterface::rankProfile(A.getMat(), false, profile);
    return stdvector_to_Xq_arrayint(profile);
  }

  static MutableMatrix *nullSpace(const MM &A)
  {
    ResultHolder<MM> N(A.makeZeroMatrix(0, 0));
    ffpackInterface::nullSpace(A.getMat(), N->getMat());
    return N.release();
  }

  static MutableMatrix *solveLinear(const MM &A, const MM &B)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(0, 0));
    if (!ffpackInterface::solveLinear(A.getMat(), B.getMat(), X->getMat())) return nullptr;
    return X.release();
  }
  static MutableMatrix *solveInvertible(const MM &A, const MM &B) { return solveLinear(A, B); }

  static void product(const Mat &A, const Mat &B, Mat &C) { MatrixOps::mult(A, B, C); }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B) { MatrixOps::addMultipleTo(C, A, B); }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    MatrixOps::subtractMultipleTo(C, A, B);
  }
};

// ---- ZZ/p through FLINT ---------------------------------------------------------------
template <>
struct DenseLinAlg<Xq::ARingZZpFlint> : LUBackend<Xq::ARingZZpFlint>
{
  using RT = Xq::ARingZZpFlint;

  // FLINT's eliminations end the process when a pivot has no inverse, which
  // can happen only for a composite modulus: refused before FLINT sees it.
  static void require_prime(const MM &A, const char *name)
  {
    if (!A.coeffRing().is_prime_modulus()) refuse(name);
  }

  static size_t rank(const MM &A)
  {
    require_prime(A, "rank");
    return static_cast<size_t>(nmod_mat_rank(A.getMat().flintMatrix()));
  }

  static const RingElement *determinant(const MM &A)
  {
    require_prime(A, "determinant");
    require_square(A.n_rows(), A.n_cols());
    mp_limb_t d = nmod_mat_det(A.getMat().flintMatrix());
    return make_determinant(A, d);
  }

  static MutableMatrix *invert(const MM &A)
  {
    require_prime(A, "invert");
    if (A.n_rows() != A.n_cols()) return nullptr;
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (A.n_rows() > 0 && !nmod_mat_inv(X->getMat().flintMatrix(), A.getMat().flintMatrix()))
      return nullptr;
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &A)
  {
    require_prime(A, "rowReducedEchelonForm");
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    nmod_mat_set(X->getMat().flintMatrix(), A.getMat().flintMatrix());
    if (A.n_rows() > 0 && A.n_cols() > 0) nmod_mat_rref(X->getMat().flintMatrix());
    return X.release();
  }

  static Xq_arrayint rankProfile(const MM &A, bool row)
  {
    require_prime(A, "rankProfile");
    const Mat &S = A.getMat();
    size_t m = row ? S.numColumns() : S.numRows();
    size_t n = row ? S.numRows() : S.numColumns();
    ScopedNmodMat C(m, n, S.ring());
    if (row)
      nmod_mat_transpose(C, S.flintMatrix());
    else
      nmod_mat_set(C, S.flintMatrix());
    std::vector<size_t> profile;
    if (m > 0 && n > 0)
      {
        slong *perm = static_cast<slong *>(getmem_atomic(m * sizeof(slong)));
        nmod_mat_lu(perm, C, 0);
        freemem(perm);
        nmod_mat_struct *Cp = C.get();
        profile = linalg_detail::echelon_pivots(
            m, n, [Cp](size_t i, size_t c) { return nmod_mat_entry(Cp, i, c) != 0; });
      }
    return stdvector_to_Xq_arrayint(profile);
  }

  static MutableMatrix *nullSpace(const MM &A)
  {
    require_prime(A, "nullSpace");
    size_t n = A.n_cols();
    ScopedNmodMat N(n, n, A.coeffRing());
    size_t nullity = n;
    if (A.n_rows() > 0 && n > 0)
      nullity = static_cast<size_t>(nmod_mat_nullspace(N, A.getMat().flintMatrix()));
    else
      for (size_t i = 0; i < n; i++) nmod_mat_entry(N.get(), i, i) = 1;
    ResultHolder<MM> X(A.makeZeroMatrix(n, nullity));
    Mat &R = X->getMat();
    for (size_t i = 0; i < n; i++)
      for (size_t c = 0; c < nullity; c++) R.entry(i, c) = nmod_mat_entry(N.get(), i, c);
    return X.release();
  }

  static MutableMatrix *solveLinear(const MM &A, const MM &B)
  {
    require_prime(A, "solveLinear");
    ResultHolder<MM> X(A.makeZeroMatrix(0, 0));
    DMatLinAlg<RT> LA(A.getMat());
    if (!LA.solve(B.getMat(), X->getMat())) return nullptr;
    return X.release();
  }

  static MutableMatrix *solveInvertible(const MM &A, const MM &B)
  {
    require_prime(A, "solveInvertible");
    size_t n = A.n_cols(), k = B.n_cols();
    ResultHolder<MM> X(A.makeZeroMatrix(n, k));
    if (n == 0) return X.release();
    if (k == 0)
      return nmod_mat_rank(A.getMat().flintMatrix()) == static_cast<slong>(n) ? X.release() : nullptr;
    if (!nmod_mat_solve(X->getMat().flintMatrix(), A.getMat().flintMatrix(), B.getMat().flintMatrix()))
      return nullptr;
    return X.release();
  }

  static Xq_arrayint LU(const MM &A, Mat &L, Mat &U)
  {
    require_prime(A, "LU");
    Mat C(A.getMat());
    size_t m = C.numRows();
    std::vector<size_t> perm(m);
    if (m > 0)
      {
        slong *P = static_cast<slong *>(getmem_atomic(m * sizeof(slong)));
        nmod_mat_lu(P, C.flintMatrix(), 0);
        for (size_t i = 0; i < m; i++) perm[i] = static_cast<size_t>(P[i]);
        freemem(P);
      }
    LUUtil<RT>::setUpperLower(C, L, U);
    return stdvector_to_Xq_arrayint(perm);
  }

  static void product(const Mat &A, const Mat &B, Mat &C)
  {
    nmod_mat_mul(C.flintMatrix(), A.flintMatrix(), B.flintMatrix());
  }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedNmodMat T(A.numRows(), B.numColumns(), C.ring());
    nmod_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    nmod_mat_add(C.flintMatrix(), C.flintMatrix(), T);
  }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedNmodMat T(A.numRows(), B.numColumns(), C.ring());
    nmod_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    nmod_mat_sub(C.flintMatrix(), C.flintMatrix(), T);
  }
};

// ---- the integers through FLINT -------------------------------------------------------
template <>
struct DenseLinAlg<Xq::ARingZZ> : LUBackend<Xq::ARingZZ>
{
  using RT = Xq::ARingZZ;

  static size_t rank(const MM &A) { return static_cast<size_t>(fmpz_mat_rank(A.getMat().flintMatrix())); }

  static const RingElement *determinant(const MM &A)
  {
    require_square(A.n_rows(), A.n_cols());
    ScopedFmpz d;
    fmpz_mat_det(d, A.getMat().flintMatrix());
    return make_determinant(A, *d.get());
  }

  // Only an inverse with integer entries exists over ZZ.
  static MutableMatrix *invert(const MM &A)
  {
    if (A.n_rows() != A.n_cols()) return nullptr;
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (A.n_rows() == 0) return X.release();
    ScopedFmpz den;
    fmpz_mat_struct *Xf = X->getMat().flintMatrix();
    if (!fmpz_mat_inv(Xf, den, A.getMat().flintMatrix())) return nullptr;
    if (!divide_exactly(Xf, den)) return nullptr;
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &) { refuse("rowReducedEchelonForm"); }
  static Xq_arrayint rankProfile(const MM &, bool) { refuse("rankProfile"); }

  static MutableMatrix *nullSpace(const MM &A)
  {
    size_t n = A.n_cols();
    ScopedFmpzMat N(n, n);
    size_t nullity = n;
    if (A.n_rows() > 0 && n > 0)
      nullity = static_cast<size_t>(fmpz_mat_nullspace(N, A.getMat().flintMatrix()));
    else
      for (size_t i = 0; i < n; i++) fmpz_one(fmpz_mat_entry(N.get(), i, i));
    ResultHolder<MM> X(A.makeZeroMatrix(n, nullity));
    Mat &R = X->getMat();
    for (size_t i = 0; i < n; i++)
      for (size_t c = 0; c < nullity; c++) fmpz_set(&R.entry(i, c), fmpz_mat_entry(N.get(), i, c));
    return X.release();
  }

  // FLINT solves square nonsingular systems only; a solution that is not
  // integral does not exist over ZZ.
  static MutableMatrix *solveLinear(const MM &A, const MM &B)
  {
    if (A.n_rows() != A.n_cols()) return nullptr;
    return solveSquare(A, B);
  }
  static MutableMatrix *solveInvertible(const MM &A, const MM &B) { return solveSquare(A, B); }

  // The factors exist over ZZ only when every multiplier and every entry of
  // U is an integer.
  static Xq_arrayint LU(const MM &A, Mat &L, Mat &U)
  {
    DMatLUinPlace<RT> F(A.getMat());
    F.computeLU();
    if (!F.mIntegral) fail("the LU factors of this matrix over ZZ are not integral");
    LUUtil<RT>::setUpperLower(F.mLUMatrix, L, U);
    return stdvector_to_Xq_arrayint(F.mRowPermutation);
  }

  static void product(const Mat &A, const Mat &B, Mat &C)
  {
    fmpz_mat_mul(C.flintMatrix(), A.flintMatrix(), B.flintMatrix());
  }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedFmpzMat T(A.numRows(), B.numColumns());
    fmpz_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    fmpz_mat_add(C.flintMatrix(), C.flintMatrix(), T);
  }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedFmpzMat T(A.numRows(), B.numColumns());
    fmpz_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    fmpz_mat_sub(C.flintMatrix(), C.flintMatrix(), T);
  }

 private:
  // X := X / den when den divides every entry; false otherwise.
  static bool divide_exactly(fmpz_mat_struct *X, const fmpz *den)
  {
    if (fmpz_is_one(den)) return true;
    for (slong i = 0; i < X->r; i++)
      for (slong j = 0; j < X->c; j++)
        if (!fmpz_divisible(fmpz_mat_entry(X, i, j), den)) return false;
    fmpz_mat_scalar_divexact_fmpz(X, X, den);
    return true;
  }

  static MutableMatrix *solveSquare(const MM &A, const MM &B)
  {
    size_t n = A.n_cols(), k = B.n_cols();
    ResultHolder<MM> X(A.makeZeroMatrix(n, k));
    if (n == 0) return X.release();
    if (k == 0)
      return fmpz_mat_rank(A.getMat().flintMatrix()) == static_cast<slong>(n) ? X.release() : nullptr;
    ScopedFmpz den;
    fmpz_mat_struct *Xf = X->getMat().flintMatrix();
    if (!fmpz_mat_solve(Xf, den, A.getMat().flintMatrix(), B.getMat().flintMatrix())) return nullptr;
    if (!divide_exactly(Xf, den)) return nullptr;
    return X.release();
  }
};

// ---- the rationals through FLINT -------------------------------------------------------
namespace qq_detail {

// The rank of a rational matrix: an integer rank once each row is cleared
// of its denominators.
inline size_t rank(const fmpq_mat_struct *Q)
{
  ScopedFmpzMat Z(static_cast<size_t>(Q->r), static_cast<size_t>(Q->c));
  fmpq_mat_get_fmpz_mat_rowwise(Z, nullptr, Q);
  return static_cast<size_t>(fmpz_mat_rank(Z));
}

// An integral kernel basis of a rational matrix (m x n): N (n x n) holds it
// in its first columns; returns the nullity.
inline size_t null_space(const fmpq_mat_struct *Q, ScopedFmpzMat &N)
{
  size_t m = static_cast<size_t>(Q->r), n = static_cast<size_t>(Q->c);
  if (m == 0 || n == 0)
    {
      for (size_t i = 0; i < n; i++) fmpz_one(fmpz_mat_entry(N.get(), i, i));
      return n;
    }
  ScopedFmpzMat Z(m, n);
  fmpq_mat_get_fmpz_mat_rowwise(Z, nullptr, Q);
  return static_cast<size_t>(fmpz_mat_nullspace(N, Z));
}

}  // namespace qq_detail

template <>
struct DenseLinAlg<Xq::ARingQQFlint> : LUBackend<Xq::ARingQQFlint>
{
  using RT = Xq::ARingQQFlint;

  static size_t rank(const MM &A) { return qq_detail::rank(A.getMat().flintMatrix()); }

  static const RingElement *determinant(const MM &A)
  {
    require_square(A.n_rows(), A.n_cols());
    ScopedFmpq d;
    fmpq_mat_det(d, A.getMat().flintMatrix());
    return make_determinant(A, *d.get());
  }

  static MutableMatrix *invert(const MM &A)
  {
    if (A.n_rows() != A.n_cols()) return nullptr;
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (A.n_rows() > 0 && !fmpq_mat_inv(X->getMat().flintMatrix(), A.getMat().flintMatrix()))
      return nullptr;
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &A)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (A.n_rows() > 0 && A.n_cols() > 0) fmpq_mat_rref(X->getMat().flintMatrix(), A.getMat().flintMatrix());
    return X.release();
  }

  static Xq_arrayint rankProfile(const MM &, bool) { refuse("rankProfile"); }

  static MutableMatrix *nullSpace(const MM &A)
  {
    size_t n = A.n_cols();
    ScopedFmpzMat N(n, n);
    size_t nullity = qq_detail::null_space(A.getMat().flintMatrix(), N);
    ResultHolder<MM> X(A.makeZeroMatrix(n, nullity));
    Mat &R = X->getMat();
    for (size_t i = 0; i < n; i++)
      for (size_t c = 0; c < nullity; c++)
        fmpq_set_fmpz_frac(&R.entry(i, c), fmpz_mat_entry(N.get(), i, c), one());
    return X.release();
  }

  // solveLinear and solveInvertible: the in-place LU over the rationals.

  static void product(const Mat &A, const Mat &B, Mat &C)
  {
    fmpq_mat_mul(C.flintMatrix(), A.flintMatrix(), B.flintMatrix());
  }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedFmpqMat T(A.numRows(), B.numColumns());
    fmpq_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    fmpq_mat_add(C.flintMatrix(), C.flintMatrix(), T);
  }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B)
  {
    ScopedFmpqMat T(A.numRows(), B.numColumns());
    fmpq_mat_mul(T, A.flintMatrix(), B.flintMatrix());
    fmpq_mat_sub(C.flintMatrix(), C.flintMatrix(), T);
  }

 private:
  static const fmpz *one()
  {
    static const fmpz v = 1;
    return &v;
  }
};

// ---- the GMP rationals, through FLINT rational copies ------------------------------------
template <>
struct DenseLinAlg<Xq::ARingQQGMP> : LUBackend<Xq::ARingQQGMP>
{
  using RT = Xq::ARingQQGMP;

  // A FLINT rational copy of a GMP rational matrix.
  class Copy
  {
   public:
    explicit Copy(const Mat &A) : mQ(A.numRows(), A.numColumns()) { copy_to_fmpq_mat(A, mQ); }
    fmpq_mat_struct *get() { return mQ.get(); }

   private:
    ScopedFmpqMat mQ;
  };

  static size_t rank(const MM &A)
  {
    Copy Q(A.getMat());
    return qq_detail::rank(Q.get());
  }

  static const RingElement *determinant(const MM &A)
  {
    require_square(A.n_rows(), A.n_cols());
    Copy Q(A.getMat());
    ScopedFmpq d;
    fmpq_mat_det(d, Q.get());
    MatTemp<RT> v(A.coeffRing());
    fmpq_get_mpq(&*v, d);
    return make_determinant(A, *v);
  }

  static MutableMatrix *invert(const MM &A)
  {
    if (A.n_rows() != A.n_cols()) return nullptr;
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    if (A.n_rows() == 0) return X.release();
    Copy Q(A.getMat());
    ScopedFmpqMat I(A.n_rows(), A.n_cols());
    if (!fmpq_mat_inv(I, Q.get())) return nullptr;
    copy_from_fmpq_mat(I, X->getMat());
    return X.release();
  }

  static MutableMatrix *rowReducedEchelonForm(const MM &A)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(A.n_rows(), A.n_cols()));
    Copy Q(A.getMat());
    if (A.n_rows() > 0 && A.n_cols() > 0) fmpq_mat_rref(Q.get(), Q.get());
    copy_from_fmpq_mat(Q.get(), X->getMat());
    return X.release();
  }

  static Xq_arrayint rankProfile(const MM &A, bool row)
  {
    const Mat &S = A.getMat();
    std::vector<size_t> profile;
    auto scan = [&profile](const Mat &M) {
      size_t m = M.numRows(), n = M.numColumns();
      if (m == 0 || n == 0) return;
      Copy Q(M);
      fmpq_mat_rref(Q.get(), Q.get());
      fmpq_mat_struct *Qp = Q.get();
      profile = linalg_detail::echelon_pivots(
          m, n, [Qp](size_t i, size_t c) { return !fmpq_is_zero(fmpq_mat_entry(Qp, i, c)); });
    };
    if (row)
      {
        Mat T(S.ring(), S.numColumns(), S.numRows());
        MatrixOps::transpose(S, T);
        scan(T);
      }
    else
      scan(S);
    return stdvector_to_Xq_arrayint(profile);
  }

  static MutableMatrix *nullSpace(const MM &A)
  {
    size_t n = A.n_cols();
    Copy Q(A.getMat());
    ScopedFmpzMat N(n, n);
    size_t nullity = qq_detail::null_space(Q.get(), N);
    ResultHolder<MM> X(A.makeZeroMatrix(n, nullity));
    Mat &R = X->getMat();
    for (size_t i = 0; i < n; i++)
      for (size_t c = 0; c < nullity; c++)
        {
          fmpz_get_mpz(mpq_numref(&R.entry(i, c)), fmpz_mat_entry(N.get(), i, c));
          mpz_set_ui(mpq_denref(&R.entry(i, c)), 1);
        }
    return X.release();
  }

  static MutableMatrix *solveLinear(const MM &A, const MM &B)
  {
    ResultHolder<MM> X(A.makeZeroMatrix(0, 0));
    DMatLinAlg<RT> LA(A.getMat());
    if (!LA.solve(B.getMat(), X->getMat())) return nullptr;
    return X.release();
  }

  static MutableMatrix *solveInvertible(const MM &A, const MM &B)
  {
    size_t n = A.n_cols(), k = B.n_cols();
    ResultHolder<MM> X(A.makeZeroMatrix(n, k));
    if (n == 0) return X.release();
    Copy Af(A.getMat());
    if (k == 0) return qq_detail::rank(Af.get()) == n ? X.release() : nullptr;
    Copy Bf(B.getMat());
    ScopedFmpqMat Xf(n, k);
    if (!fmpq_mat_solve_dixon(Xf, Af.get(), Bf.get())) return nullptr;
    copy_from_fmpq_mat(Xf, X->getMat());
    return X.release();
  }

  static void product(const Mat &A, const Mat &B, Mat &C) { multiply_into(C, A, B, 0); }
  static void addMultipleTo(Mat &C, const Mat &A, const Mat &B) { multiply_into(C, A, B, 1); }
  static void subtractMultipleTo(Mat &C, const Mat &A, const Mat &B) { multiply_into(C, A, B, -1); }

 private:
  // C := A B (sign 0), C + A B (1) or C - A B (-1), in FLINT rationals.
  static void multiply_into(Mat &C, const Mat &A, const Mat &B, int sign)
  {
    Copy Af(A), Bf(B);
    ScopedFmpqMat T(A.numRows(), B.numColumns());
    fmpq_mat_mul(T, Af.get(), Bf.get());
    if (sign != 0)
      {
        Copy Cf(C);
        if (sign > 0)
          fmpq_mat_add(T, Cf.get(), T);
        else
          fmpq_mat_sub(T, Cf.get(), T);
      }
    copy_from_fmpq_mat(T, C);
  }
};

}  // namespace linalg
