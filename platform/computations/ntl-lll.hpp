// LLL reduction of the columns of a mutable matrix over ZZ through NTL.
//
// Strategy 2: NTL's exact LLL with threshold a/b; 3 LLL_FP, 5 LLL_QP, 6 LLL_XD,
// 7 LLL_RR (floating point, delta = a/b).  On success the columns of M are
// reduced and, when U is not null (an n x n matrix over ZZ, n the column
// count of M), U becomes the transform: new M = old M * U.  Another strategy
// or ring, a null M, a misshapen U or a threshold outside (1/4, 1]: false
// with an error, nothing changed.
#pragma once

class MutableMatrix;

bool ntl_LLL(MutableMatrix *M, MutableMatrix *U, long numer, long denom, int strategy);
