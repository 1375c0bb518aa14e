// The boundary of the Boolean Buchberger algorithm and its conversions
// between exponent vectors and 64-bit monomial masks: with n variables (at
// most 64), variable v is bit n-1-v, set when its exponent is nonzero.
#pragma once

#include "computations/BRP-gb.hpp"
#include "platform/computations/BRP.hpp"

class Matrix;
class PolyRingFlat;

brMonomial exponentsToLong(int n, const int *exponents);
// exponents[n-1-b] receives bit b of the mask.
void longToExponents(int n, brMonomial mask, int *exponents);

// Column c of m (its first, largest component; terms with equal masks
// cancel) under key c; zero columns are skipped.
brgb::IntermediateBasis BRPSfromMatrix(const Matrix *m);
// The one-row matrix over R of the polynomials in key order.
const Matrix *BRPStoMatrix(const PolyRingFlat *R, const brgb::IntermediateBasis &F);

extern "C" {
// A Groebner basis of the ideal of the columns of m in the Boolean ring over
// ZZ/2 (at most 64 variables); null with a message on failure.
const Matrix *rawGbBoolean(const Matrix *m);
}
