// Conversions between exponent vectors and the 64-bit monomial masks of the
// Boolean Buchberger algorithm: with n variables (at most 64), variable v is
// bit n-1-v, set when its exponent is nonzero.
#pragma once

#include "platform/BRP.hpp"

brMonomial exponentsToLong(int n, const int *exponents);
// exponents[n-1-b] receives bit b of the mask.
void longToExponents(int n, brMonomial mask, int *exponents);
