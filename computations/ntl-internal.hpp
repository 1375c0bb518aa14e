// Integers and integer matrices between GMP and NTL, by the magnitude's bytes
// (least significant first) with the sign carried apart.
#pragma once

#include <NTL/ZZ.h>
#include <NTL/mat_ZZ.h>
#include <gmp.h>

void ntl_ZZ_to_mpz(mpz_ptr result, const NTL::ZZ &a);
NTL::ZZ ntl_ZZ_from_mpz(mpz_srcptr a);

// Indices are not checked: i below the row count, j below the column count.
void mat_ZZ_set_entry(NTL::mat_ZZ *A, long i, long j, mpz_srcptr a);
void mat_ZZ_get_entry(const NTL::mat_ZZ *A, long i, long j, mpz_ptr result);

// A new zero matrix; the caller owns it.
NTL::mat_ZZ *makeNTLMatrixZZ(int nrows, int ncols);
