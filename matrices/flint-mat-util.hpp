// FLINT matrices as scoped temporaries of the linear algebra, and the
// conversions between the GMP rational matrices and FLINT's rational ones.
#pragma once

#include <flint/fmpq.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <cstddef>

#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "matrices/dmat.hpp"

// An fmpz_mat that lives for one scope.
class ScopedFmpzMat
{
 public:
  ScopedFmpzMat(size_t r, size_t c) { fmpz_mat_init(m, static_cast<slong>(r), static_cast<slong>(c)); }
  ~ScopedFmpzMat() { fmpz_mat_clear(m); }
  ScopedFmpzMat(const ScopedFmpzMat &) = delete;
  ScopedFmpzMat &operator=(const ScopedFmpzMat &) = delete;
  fmpz_mat_struct *get() { return m; }
  operator fmpz_mat_struct *() { return m; }

 private:
  fmpz_mat_t m;
};

// An fmpq_mat that lives for one scope.
class ScopedFmpqMat
{
 public:
  ScopedFmpqMat(size_t r, size_t c) { fmpq_mat_init(m, static_cast<slong>(r), static_cast<slong>(c)); }
  ~ScopedFmpqMat() { fmpq_mat_clear(m); }
  ScopedFmpqMat(const ScopedFmpqMat &) = delete;
  ScopedFmpqMat &operator=(const ScopedFmpqMat &) = delete;
  fmpq_mat_struct *get() { return m; }
  operator fmpq_mat_struct *() { return m; }
  size_t rows() const { return static_cast<size_t>(m->r); }
  size_t cols() const { return static_cast<size_t>(m->c); }

 private:
  fmpq_mat_t m;
};

// An nmod_mat with the ring's modulus that lives for one scope.
class ScopedNmodMat
{
 public:
  ScopedNmodMat(size_t r, size_t c, const Xq::ARingZZpFlint &R)
  {
    nmod_mat_init(m, static_cast<slong>(r), static_cast<slong>(c), R.characteristic());
  }
  explicit ScopedNmodMat(const nmod_mat_struct *src) { nmod_mat_init_set(m, src); }
  ~ScopedNmodMat() { nmod_mat_clear(m); }
  ScopedNmodMat(const ScopedNmodMat &) = delete;
  ScopedNmodMat &operator=(const ScopedNmodMat &) = delete;
  nmod_mat_struct *get() { return m; }
  operator nmod_mat_struct *() { return m; }

 private:
  nmod_mat_t m;
};

// A working copy of a FLINT integer or rational element (scoped).
class ScopedFmpz
{
 public:
  ScopedFmpz() { fmpz_init(v); }
  ~ScopedFmpz() { fmpz_clear(v); }
  ScopedFmpz(const ScopedFmpz &) = delete;
  ScopedFmpz &operator=(const ScopedFmpz &) = delete;
  fmpz *get() { return v; }
  operator fmpz *() { return v; }

 private:
  fmpz_t v;
};

class ScopedFmpq
{
 public:
  ScopedFmpq() { fmpq_init(v); }
  ~ScopedFmpq() { fmpq_clear(v); }
  ScopedFmpq(const ScopedFmpq &) = delete;
  ScopedFmpq &operator=(const ScopedFmpq &) = delete;
  fmpq *get() { return v; }
  operator fmpq *() { return v; }

 private:
  fmpq_t v;
};

// Q (already of A's shape) := A, entry by entry.
inline void copy_to_fmpq_mat(const DMat<Xq::ARingQQGMP> &A, fmpq_mat_struct *Q)
{
  size_t m = A.numRows(), n = A.numColumns();
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++)
      fmpq_set_mpq(fmpq_mat_entry(Q, static_cast<slong>(i), static_cast<slong>(j)), &A.entry(i, j));
}

// X := Q, X reshaped to Q's shape (its old entries released).
inline void copy_from_fmpq_mat(const fmpq_mat_struct *Q, DMat<Xq::ARingQQGMP> &X)
{
  size_t m = static_cast<size_t>(Q->r), n = static_cast<size_t>(Q->c);
  X.resize(m, n);
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++)
      fmpq_get_mpq(&X.entry(i, j), fmpq_mat_entry(Q, static_cast<slong>(i), static_cast<slong>(j)));
}
