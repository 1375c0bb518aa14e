// Boundary functions of mutable matrices and their linear algebra.
//
// Each function checks its arguments, calls one operation of the matrix's
// MutableMatrix interface (or one engine-core facility), hands every new
// mutable matrix to the host through internMutableMatrix and reports a
// failure by a pending message (ERROR) and its failure value: null, false
// or -1.  No exception leaves these functions.
//
// Conventions:
// - "same ring" means the very Ring object of the matrix (pointer identity);
// - an index is valid when it is not negative and below the row (column)
//   count;
// - real and complex numbers cross as MPFR numbers; a number handed out
//   keeps its limbs in collected memory.
#pragma once

#include <mpfr.h>

#include <vector>

#include "interface/xq-types.hpp"

class Ring;
class RingElement;
class Matrix;
class MutableMatrix;

typedef Xq_array_of<const RingElement> engine_RawRingElementArray_struct;
typedef engine_RawRingElementArray_struct *engine_RawRingElementArray;
// The entries of a matrix: one array of elements per row.
typedef Xq_array_of<engine_RawRingElementArray_struct> engine_RawRingElementArrayArray_struct;
typedef engine_RawRingElementArrayArray_struct *engine_RawRingElementArrayArrayOrNull;

extern "C" {
// ---- construction, conversion and queries -----------------------------------------
MutableMatrix *IXq_MutableMatrix_identity(const Ring *R, int n, bool dense);
MutableMatrix *IXq_MutableMatrix_make(const Ring *R, int nrows, int ncols, bool dense);
MutableMatrix *IXq_MutableMatrix_from_matrix(const Matrix *m, bool prefer_dense);
const Matrix *IXq_MutableMatrix_to_matrix(const MutableMatrix *M);
Xq_string IXq_MutableMatrix_to_string(const MutableMatrix *M);
unsigned int rawMutableMatrixHash(const MutableMatrix *M);
int IXq_MutableMatrix_n_rows(const MutableMatrix *M);
int IXq_MutableMatrix_n_cols(const MutableMatrix *M);
bool rawMutableMatrixIsDense(const MutableMatrix *M);
bool IXq_MutableMatrix_is_zero(const MutableMatrix *M);
bool IXq_MutableMatrix_is_equal(const MutableMatrix *M, const MutableMatrix *N);
MutableMatrix *IXq_MutableMatrix_copy(const MutableMatrix *M, bool prefer_dense);
MutableMatrix *rawMutableMatrixTranspose(const MutableMatrix *M);
MutableMatrix *IXq_MutableMatrix_submatrix(const MutableMatrix *M, Xq_arrayint rows,
                                           Xq_arrayint cols);
MutableMatrix *IXq_MutableMatrix_submatrix1(const MutableMatrix *M, Xq_arrayint cols);
// Not offered: "MutableMatrix promote not implemented yet", null.
MutableMatrix *rawMutableMatrixPromote(const Ring *R, const MutableMatrix *M);
// Not offered: sets *success to 0 and gives null, without a message.
MutableMatrix *rawMutableMatrixLift(int *success, const Ring *R, const MutableMatrix *M);

// ---- entries ----------------------------------------------------------------------------
const RingElement *IXq_MutableMatrix_get_entry(const MutableMatrix *M, int r, int c);
engine_RawRingElementArrayArrayOrNull IXq_MutableMatrix_get_entries(const MutableMatrix *M);
bool IXq_MutableMatrix_set_entry(MutableMatrix *M, int r, int c, const RingElement *a);
bool IXq_MutableMatrix_set_values(MutableMatrix *M, Xq_arrayint rows, Xq_arrayint cols,
                                  engine_RawRingElementArray values);
// The sum over the rows of entry(k, c1) * entry(k, c2).
const RingElement *IXq_Matrix_dot_product(const MutableMatrix *M, int c1, int c2);

// ---- elementary operations (true on success) -------------------------------------------
bool IXq_MutableMatrix_row_swap(MutableMatrix *M, int i, int j);
bool IXq_MutableMatrix_column_swap(MutableMatrix *M, int i, int j);
// row (column) i += r * row (column) j
bool IXq_MutableMatrix_row_operation(MutableMatrix *M, int i, const RingElement *r, int j);
bool IXq_MutableMatrix_column_operation(MutableMatrix *M, int i, const RingElement *r, int j);
bool IXq_MutableMatrix_row_scale(MutableMatrix *M, const RingElement *r, int i);
bool IXq_MutableMatrix_column_scale(MutableMatrix *M, const RingElement *r, int i);
// c1 := a1*c1 + a2*c2, c2 := b1*c1 + b2*c2 (old values on the right)
bool IXq_MutableMatrix_column_2by2(MutableMatrix *M, int c1, int c2, const RingElement *a1,
                                   const RingElement *a2, const RingElement *b1,
                                   const RingElement *b2);
bool IXq_MutableMatrix_row_2by2(MutableMatrix *M, int r1, int r2, const RingElement *a1,
                                const RingElement *a2, const RingElement *b1,
                                const RingElement *b2);
// New line start+k := old line start+perm[k].
bool IXq_MutableMatrix_row_permute(MutableMatrix *M, int start, Xq_arrayint perm);
bool IXq_MutableMatrix_column_permute(MutableMatrix *M, int start, Xq_arrayint perm);
// n zero lines before line i
bool IXq_MutableMatrix_insert_columns(MutableMatrix *M, int i, int n);
bool IXq_MutableMatrix_insert_rows(MutableMatrix *M, int i, int n);
// lines i .. j, both included
bool IXq_MutableMatrix_delete_columns(MutableMatrix *M, int i, int j);
bool IXq_MutableMatrix_delete_rows(MutableMatrix *M, int i, int j);
bool IXq_MutableMatrix_reduce_by_pivots(MutableMatrix *M);
// Not offered: "not re-implemented yet", false.
bool IXq_MutableMatrix_sort_columns(MutableMatrix *M, int lo, int hi);

// ---- linear algebra ------------------------------------------------------------------------
// Fills L and U; the row permutation.
Xq_arrayint rawLU(const MutableMatrix *A, MutableMatrix *L, MutableMatrix *U);
// LU holds the factors of its first m columns under the row permutation P;
// brings in column 0 of v as column m.  The updated permutation.
Xq_arrayint rawLUincremental(Xq_arrayint P, MutableMatrix *LU, const MutableMatrix *v, int m);
// Solves the triangle of Lv's first m columns against column m, into
// column 0 of x; strategy 0..3 (lower, lower unit, upper, upper unit).
void rawTriangularSolve(MutableMatrix *Lv, MutableMatrix *x, int m, int strategy);
bool rawEigenvalues(MutableMatrix *A, MutableMatrix *eigenvalues, bool is_symm_or_hermitian);
bool rawEigenvectors(MutableMatrix *A, MutableMatrix *eigenvalues, MutableMatrix *eigenvectors,
                     bool is_symm_or_hermitian);
bool rawSVD(MutableMatrix *A, MutableMatrix *Sigma, MutableMatrix *U, MutableMatrix *VT,
            bool use_divide_and_conquer);
bool rawLeastSquares(MutableMatrix *A, MutableMatrix *B, MutableMatrix *X, bool assume_full_rank);
bool rawQR(const MutableMatrix *A, MutableMatrix *Q, MutableMatrix *R, bool return_QR);
long rawLinAlgRank(MutableMatrix *M);
const RingElement *rawLinAlgDeterminant(MutableMatrix *A);
MutableMatrix *rawLinAlgInverse(MutableMatrix *A);
MutableMatrix *rawLinAlgRREF(MutableMatrix *A);
Xq_arrayint rawLinAlgRankProfile(MutableMatrix *A, bool row_profile);
MutableMatrix *rawLinAlgNullSpace(MutableMatrix *A);
// X with A X = B.  *success: 1 when the system was solved or found to have
// no solution (then the result is null, no message), 0 after an error.
MutableMatrix *rawLinAlgSolve(const MutableMatrix *A, const MutableMatrix *B, int *success);
MutableMatrix *rawLinAlgSolveInvertible(const MutableMatrix *A, const MutableMatrix *B,
                                        int *success);
// C += A B, C -= A B
bool rawLinAlgAddMult(MutableMatrix *C, const MutableMatrix *A, const MutableMatrix *B);
bool rawLinAlgSubMult(MutableMatrix *C, const MutableMatrix *A, const MutableMatrix *B);
MutableMatrix *rawLinAlgMult(const MutableMatrix *A, const MutableMatrix *B);
// Not offered: null, no message.
const RingElement *rawLinAlgCharPoly(MutableMatrix *A);
const RingElement *rawLinAlgMinPoly(MutableMatrix *A);

// ---- cleaning and norms over the real and complex rings --------------------------------
const Matrix *rawMatrixClean(mpfr_srcptr epsilon, const Matrix *M);
const RingElement *rawRingElementClean(mpfr_srcptr epsilon, const RingElement *f);
MutableMatrix *rawMutableMatrixClean(mpfr_srcptr epsilon, MutableMatrix *M);
// The infinity norm (p must be infinite).
mpfr_srcptr rawMatrixNorm(mpfr_srcptr p, const Matrix *M);
mpfr_srcptr rawRingElementNorm(mpfr_srcptr p, const RingElement *f);
mpfr_srcptr rawMutableMatrixNorm(mpfr_srcptr p, const MutableMatrix *M);

// ---- random fills ----------------------------------------------------------------------
// n random nonzero entries at random positions (repeats overwrite).
void rawMutableMatrixFillRandom(MutableMatrix *M, long n);
// Each position taken with the given probability (clamped to [0, 1]);
// special 0: every position, 1: only those above the diagonal.
void rawMutableMatrixFillRandomDensity(MutableMatrix *M, double density, int special);

// ---- fraction-free LU, lattice reduction, normal forms ----------------------------------
// M becomes its fraction-free column echelon form; the column permutation,
// null when interrupted.
Xq_arrayint IXq_FF_LU(MutableMatrix *M);
// LLL on the columns of M over ZZ; U (may be null) gets the transform.
// Strategy 0: the engine's exact LLL; 4: fplll (not available); 2, 3, 5, 6, 7:
// NTL's LLL, LLL_FP, LLL_QP, LLL_XD, LLL_RR.
bool rawLLL(MutableMatrix *M, MutableMatrix *U, mpq_srcptr threshold, int strategy);
// Not offered: "not implemented yet", null.
const Matrix *IXq_SmithNormalForm(const Matrix *M);
const Matrix *IXq_HermiteNormalForm(const Matrix *M);
}

// One RingElement per double, each holding the double cut to a 32-bit
// integer in its word.
engine_RawRingElementArray convertRingelemsToArray(const Ring *R, const std::vector<double> &v);

