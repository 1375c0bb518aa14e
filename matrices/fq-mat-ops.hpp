// FLINT's matrix routines over the two FLINT Galois fields (fq_nmod_mat for
// the polynomial form, fq_zech_mat for Zech logarithms), reached through
// one interface so that the linear algebra is written once for both:
//   FqMatOps<R>::lu(perm, M, R)       packed LU in place, FLINT's permutation
//   FqMatOps<R>::rref(M, R)           reduced row echelon form in place
//   FqMatOps<R>::mul(C, A, B, R)      C := A B
//   FqMatOps<R>::add / sub(C, A, B)   C := A + B, A - B
//   FqMatOps<R>::inv(X, A, R)         X := A^-1 for a square A; false when singular
//   FqMatOps<R>::solve(X, A, B, R)    A X = B for a square A; false when singular
// FLINT ends the process on shapes that do not fit and misbehaves on empty
// matrices in places, so the callers hand over only nonempty matrices of
// fitting shapes (the wrappers here return at once on empty ones).
#pragma once

#include <flint/fq_nmod_mat.h>
#include <flint/fq_zech_mat.h>

#include <type_traits>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"

template <typename RT>
struct FqMatOps;

template <typename RT>
struct is_flint_galois_field : std::false_type
{
};
template <>
struct is_flint_galois_field<Xq::ARingGFFlintBig> : std::true_type
{
};
template <>
struct is_flint_galois_field<Xq::ARingGFFlint> : std::true_type
{
};

template <>
struct FqMatOps<Xq::ARingGFFlintBig>
{
  using RT = Xq::ARingGFFlintBig;
  using MatType = fq_nmod_mat_struct;

  static bool empty(const MatType *M) { return M->r == 0 || M->c == 0; }
  static void lu(slong *perm, MatType *M, const RT &R)
  {
    if (!empty(M)) fq_nmod_mat_lu(perm, M, 0, R.flintContext());
  }
  static void rref(MatType *M, const RT &R)
  {
    if (!empty(M)) fq_nmod_mat_rref(M, R.flintContext());
  }
  static void mul(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (empty(C)) return;
    if (A->c == 0)
      fq_nmod_mat_zero(C, R.flintContext());
    else
      fq_nmod_mat_mul(C, A, B, R.flintContext());
  }
  static void add(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (!empty(C)) fq_nmod_mat_add(C, A, B, R.flintContext());
  }
  static void sub(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (!empty(C)) fq_nmod_mat_sub(C, A, B, R.flintContext());
  }
  // FLINT may work in A: the callers pass a copy.
  static bool inv(MatType *X, MatType *A, const RT &R)
  {
    if (A->r == 0) return true;
    return fq_nmod_mat_inv(X, A, R.flintContext()) != 0;
  }
  static bool solve(MatType *X, const MatType *A, const MatType *B, const RT &R)
  {
    if (A->r == 0) return true;
    return fq_nmod_mat_solve(X, A, B, R.flintContext()) != 0;
  }
};

template <>
struct FqMatOps<Xq::ARingGFFlint>
{
  using RT = Xq::ARingGFFlint;
  using MatType = fq_zech_mat_struct;

  static bool empty(const MatType *M) { return M->r == 0 || M->c == 0; }
  static void lu(slong *perm, MatType *M, const RT &R)
  {
    if (!empty(M)) fq_zech_mat_lu(perm, M, 0, R.flintContext());
  }
  static void rref(MatType *M, const RT &R)
  {
    if (!empty(M)) fq_zech_mat_rref(M, R.flintContext());
  }
  static void mul(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (empty(C)) return;
    if (A->c == 0)
      fq_zech_mat_zero(C, R.flintContext());
    else
      fq_zech_mat_mul(C, A, B, R.flintContext());
  }
  static void add(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (!empty(C)) fq_zech_mat_add(C, A, B, R.flintContext());
  }
  static void sub(MatType *C, const MatType *A, const MatType *B, const RT &R)
  {
    if (!empty(C)) fq_zech_mat_sub(C, A, B, R.flintContext());
  }
  // FLINT may work in A: the callers pass a copy.
  static bool inv(MatType *X, MatType *A, const RT &R)
  {
    if (A->r == 0) return true;
    return fq_zech_mat_inv(X, A, R.flintContext()) != 0;
  }
  static bool solve(MatType *X, const MatType *A, const MatType *B, const RT &R)
  {
    if (A->r == 0) return true;
    return fq_zech_mat_solve(X, A, B, R.flintContext()) != 0;
  }
};
