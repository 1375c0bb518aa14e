// The LAPACK routines of the numerical code, declared by hand: the Debian
// LAPACK package ships the Fortran library without a C header.  Arguments
// go by pointer; character arguments carry their lengths as hidden trailing
// size_t arguments.  Complex numbers are pairs of doubles (real,
// imaginary), matrices column-major.
#pragma once

#include <cstddef>

extern "C" {
// Solves A X = B for an n x n A (factored in place) and nrhs columns B
// (overwritten by X); info > 0: A is singular.
void zgesv_(const int *n, const int *nrhs, void *a, const int *lda, int *ipiv, void *b,
            const int *ldb, int *info);

// Singular value decomposition A = U S V^H of an m x n A (destroyed).
void zgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, void *a,
             const int *lda, double *s, void *u, const int *ldu, void *vt, const int *ldvt,
             void *work, const int *lwork, double *rwork, int *info, size_t jobu_len,
             size_t jobvt_len);
}
