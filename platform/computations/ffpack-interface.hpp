// Dense linear algebra over ZZ/p in floating point (Xq::ARingZZpFFPACK) on
// fflas-ffpack.  The matrices are the engine's dense matrices, whose entries
// are residues 0..p-1 held as doubles in one row-major block, so they are
// handed to the library without conversion (the rank excepted: see
// rankOfResidues, which also serves other kinds of ZZ/p matrices).  No
// function but rankInPlace changes its input (the library works on copies
// where it eliminates in place).
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "matrices/dmat.hpp"

namespace ffpackInterface {

using FieldMatrix = DMat<Xq::ARingZZpFFPACK>;
using FieldElement = Xq::ARingZZpFFPACK::ElementType;

size_t rank(const FieldMatrix &A);

// The rank of a matrix over ZZ/p held as residues 0..p-1 in a row-major
// block (m x n), which the library overwrites.  The largest prime for
// doubles is kMaxDoublePrime; floats serve the primes for which
// singlePrecision(p) holds.
constexpr unsigned long kMaxDoublePrime = 94906265;
bool singlePrecision(unsigned long p);
size_t rankInPlace(unsigned long p, size_t m, size_t n, float *a);
size_t rankInPlace(unsigned long p, size_t m, size_t n, double *a);

namespace detail {

// rankInPlace on a copy of the residues laid out the wider way round: the
// transpose has the same rank, and the library eliminates a wide matrix
// faster than a tall one.
template <typename T, typename Residue>
size_t rankOfCopy(unsigned long p, size_t m, size_t n, Residue &residue)
{
  std::vector<T> a(m * n);
  if (m <= n)
    {
      T *row = a.data();
      for (size_t i = 0; i < m; i++, row += n)
        for (size_t j = 0; j < n; j++) row[j] = static_cast<T>(residue(i, j));
      return rankInPlace(p, m, n, a.data());
    }
  constexpr size_t tile = 64;
  for (size_t i0 = 0; i0 < m; i0 += tile)
    for (size_t j0 = 0; j0 < n; j0 += tile)
      {
        const size_t i1 = std::min(m, i0 + tile), j1 = std::min(n, j0 + tile);
        for (size_t i = i0; i < i1; i++)
          for (size_t j = j0; j < j1; j++) a[j * m + i] = static_cast<T>(residue(i, j));
      }
  return rankInPlace(p, n, m, a.data());
}

}  // namespace detail

// The rank of the m x n matrix over ZZ/p, p <= kMaxDoublePrime, whose entry
// (i, j) is the residue residue(i, j) (0..p-1); the source is only read.
// Fast for primes below about 2^24; towards kMaxDoublePrime the products
// must be reduced every few terms, and FLINT's elimination is faster.
template <typename Residue>
size_t rankOfResidues(unsigned long p, size_t m, size_t n, Residue residue)
{
  if (m == 0 || n == 0) return 0;
  if (singlePrecision(p)) return detail::rankOfCopy<float>(p, m, n, residue);
  return detail::rankOfCopy<double>(p, m, n, residue);
}

// The determinant of a square A as a residue 0..p-1 (1 for 0 x 0).  Throws
// exc::engine_error "expected a square matrix" otherwise.
void determinant(const FieldMatrix &A, FieldElement &result);

// True when A is square and invertible; X then becomes its inverse.
// Otherwise false and X is left as it was.
bool inverse(const FieldMatrix &A, FieldMatrix &X);

// N becomes a basis of {x : A x = 0}, one vector per column (ncols rows);
// returns the dimension of the kernel.
size_t nullSpace(const FieldMatrix &A, FieldMatrix &N);

// True when A X = B has a solution; X then becomes one (ncols(A) x
// ncols(B)).  False otherwise, and X is left as it was.  B has as many rows
// as A (the callers check that).
bool solveLinear(const FieldMatrix &A, const FieldMatrix &B, FieldMatrix &X);

// The row (row_profile) or column rank profile of A, increasing, into
// profile (replacing its contents); returns the rank.
size_t rankProfile(const FieldMatrix &A, bool row_profile, std::vector<size_t> &profile);

}  // namespace ffpackInterface

namespace MatrixOps {

// C := A B; C is a zero rows(A) x cols(B) matrix on entry.
void mult(const ffpackInterface::FieldMatrix &A,
          const ffpackInterface::FieldMatrix &B,
          ffpackInterface::FieldMatrix &C);
// C := C + A B and C := C - A B; the sizes fit (the callers check them).
void addMultipleTo(ffpackInterface::FieldMatrix &C,
                   const ffpackInterface::FieldMatrix &A,
                   const ffpackInterface::FieldMatrix &B);
void subtractMultipleTo(ffpackInterface::FieldMatrix &C,
                        const ffpackInterface::FieldMatrix &A,
                        const ffpackInterface::FieldMatrix &B);

}  // namespace MatrixOps
