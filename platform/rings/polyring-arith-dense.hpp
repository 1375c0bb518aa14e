// Products of polynomials that fill most of their exponent box, on dense
// arrays of coefficients indexed additively by the exponents (see
// polyring-arith-dense.cpp).  The operands and the result are FLINT
// polynomials, so that the edges of polyring-flint.cpp serve both paths.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>

namespace polyring_dense {

// C = A * B over Z/p (p < 2^31) when the operands suit the dense product;
// false (C untouched) otherwise.  C must not alias A or B.
bool mul_nmod(nmod_mpoly_t C, const nmod_mpoly_t A, const nmod_mpoly_t B,
              const nmod_mpoly_ctx_t ctx);

// C = A * B over the integers when the operands suit the dense product:
// in single words where a bound on the result's coefficients fits one and
// the coefficients fit 32 bits, else modulo word-sized primes recombined
// by their remainders where the bound needs few primes; false (C
// untouched) otherwise.  C must not alias A or B.
bool mul_fmpz(fmpz_mpoly_t C, const fmpz_mpoly_t A, const fmpz_mpoly_t B,
              const fmpz_mpoly_ctx_t ctx);

// Products made by the dense path so far (in every thread), and those of
// them over the integers summed exactly in single words.
long products();
long exact_products();

// Which kernel the products run on: 2 with 256-bit integer vectors
// (chosen when the processor has them), 1 the portable loop, 0 none (the
// dense path declines and FLINT multiplies).
int kernel_level();
// Sets the kernel (2 only where the processor has the vectors, else 1)
// and returns the previous one.
int set_kernel_level(int level);

}  // namespace polyring_dense
