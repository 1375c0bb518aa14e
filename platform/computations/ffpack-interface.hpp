// Dense linear algebra over ZZ/p in floating point (Xq::ARingZZpFFPACK) on
// fflas-ffpack.  The matrices are the engine's dense matrices, whose entries
// are residues 0..p-1 held as doubles in one row-major block, so they are
// handed to the library without conversion.  No function changes its input
// matrices (the library works on copies where it eliminates in place).
#pragma once

#include <cstddef>
#include <vector>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "matrices/dmat.hpp"

namespace ffpackInterface {

using FieldMatrix = DMat<Xq::ARingZZpFFPACK>;
using FieldElement = Xq::ARingZZpFFPACK::ElementType;

size_t rank(const FieldMatrix &A);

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
