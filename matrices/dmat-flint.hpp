// The rings whose dense matrices are FLINT matrices, and how DMat reaches
// them.  A specialisation gives:
//   MatType                      the FLINT matrix struct, held by value
//   init(M, nrows, ncols, R)     a zero matrix of that shape
//   init_set(M, source, R)       a copy of source
//   clear(M, R)                  releases M and every entry
//   entry(M, r, c)               pointer to entry (r, c); rows are contiguous
//   rows(M), cols(M)
#pragma once

#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/fq_nmod_mat.h>
#include <flint/fq_zech_mat.h>
#include <flint/nmod_mat.h>

#include <cstddef>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"

template <typename RT>
struct FlintMatTraits;

template <>
struct FlintMatTraits<Xq::ARingZZ>
{
  using MatType = fmpz_mat_struct;
  using RT = Xq::ARingZZ;
  static void init(MatType *M, size_t r, size_t c, const RT &)
  {
    fmpz_mat_init(M, static_cast<slong>(r), static_cast<slong>(c));
  }
  static void init_set(MatType *M, const MatType *S, const RT &) { fmpz_mat_init_set(M, S); }
  static void clear(MatType *M, const RT &) { fmpz_mat_clear(M); }
  static fmpz *entry(MatType *M, size_t r, size_t c)
  {
    return fmpz_mat_entry(M, static_cast<slong>(r), static_cast<slong>(c));
  }
  static size_t rows(const MatType *M) { return static_cast<size_t>(M->r); }
  static size_t cols(const MatType *M) { return static_cast<size_t>(M->c); }
};

template <>
struct FlintMatTraits<Xq::ARingQQFlint>
{
  using MatType = fmpq_mat_struct;
  using RT = Xq::ARingQQFlint;
  static void init(MatType *M, size_t r, size_t c, const RT &)
  {
    fmpq_mat_init(M, static_cast<slong>(r), static_cast<slong>(c));
  }
  static void init_set(MatType *M, const MatType *S, const RT &)
  {
    fmpq_mat_init(M, S->r, S->c);
    fmpq_mat_set(M, S);
  }
  static void clear(MatType *M, const RT &) { fmpq_mat_clear(M); }
  static fmpq *entry(MatType *M, size_t r, size_t c)
  {
    return fmpq_mat_entry(M, static_cast<slong>(r), static_cast<slong>(c));
  }
  static size_t rows(const MatType *M) { return static_cast<size_t>(M->r); }
  static size_t cols(const MatType *M) { return static_cast<size_t>(M->c); }
};

template <>
struct FlintMatTraits<Xq::ARingZZpFlint>
{
  using MatType = nmod_mat_struct;
  using RT = Xq::ARingZZpFlint;
  static void init(MatType *M, size_t r, size_t c, const RT &R)
  {
    nmod_mat_init(M, static_cast<slong>(r), static_cast<slong>(c), R.characteristic());
  }
  static void init_set(MatType *M, const MatType *S, const RT &) { nmod_mat_init_set(M, S); }
  static void clear(MatType *M, const RT &) { nmod_mat_clear(M); }
  static mp_limb_t *entry(MatType *M, size_t r, size_t c) { return M->rows[r] + c; }
  static size_t rows(const MatType *M) { return static_cast<size_t>(M->r); }
  static size_t cols(const MatType *M) { return static_cast<size_t>(M->c); }
};

// The FLINT Galois fields keep fq_nmod_mat and fq_zech_mat matrices made
// with the ring's FLINT context, which the ring gives as flintContext().
// A ring binds them by deriving its FlintMatTraits specialisation:
//   template <> struct FlintMatTraits<Xq::ARingGFFlintBig>
//       : FqNmodMatTraits<Xq::ARingGFFlintBig> {};
template <typename RT>
struct FqNmodMatTraits
{
  using MatType = fq_nmod_mat_struct;
  static void init(MatType *M, size_t r, size_t c, const RT &R)
  {
    fq_nmod_mat_init(M, static_cast<slong>(r), static_cast<slong>(c), R.flintContext());
  }
  static void init_set(MatType *M, const MatType *S, const RT &R)
  {
    fq_nmod_mat_init_set(M, S, R.flintContext());
  }
  static void clear(MatType *M, const RT &R) { fq_nmod_mat_clear(M, R.flintContext()); }
  static fq_nmod_struct *entry(MatType *M, size_t r, size_t c) { return M->rows[r] + c; }
  static size_t rows(const MatType *M) { return static_cast<size_t>(M->r); }
  static size_t cols(const MatType *M) { return static_cast<size_t>(M->c); }
};

template <typename RT>
struct FqZechMatTraits
{
  using MatType = fq_zech_mat_struct;
  static void init(MatType *M, size_t r, size_t c, const RT &R)
  {
    fq_zech_mat_init(M, static_cast<slong>(r), static_cast<slong>(c), R.flintContext());
  }
  static void init_set(MatType *M, const MatType *S, const RT &R)
  {
    fq_zech_mat_init_set(M, S, R.flintContext());
  }
  static void clear(MatType *M, const RT &R) { fq_zech_mat_clear(M, R.flintContext()); }
  static fq_zech_struct *entry(MatType *M, size_t r, size_t c) { return M->rows[r] + c; }
  static size_t rows(const MatType *M) { return static_cast<size_t>(M->r); }
  static size_t cols(const MatType *M) { return static_cast<size_t>(M->c); }
};

template <>
struct FlintMatTraits<Xq::ARingGFFlintBig> : FqNmodMatTraits<Xq::ARingGFFlintBig>
{
};

template <>
struct FlintMatTraits<Xq::ARingGFFlint> : FqZechMatTraits<Xq::ARingGFFlint>
{
};
