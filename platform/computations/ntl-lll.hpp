// LLL reduction of the columns of a mutable matrix over ZZ through NTL.
//
// Strategy 2: NTL's exact LLL with threshold a/b; 3 LLL_FP, 5 LLL_QP, 6 LLL_XD,
// 7 LLL_RR (floating point, delta = a/b, which these take in [1/2, 1)).  On
// success the columns of M are reduced and, when U is not null (an n x n
// matrix over ZZ, n the column count of M), U becomes the transform: new M =
// old M * U.  Another strategy or ring, a null M, a misshapen U, a threshold
// outside (1/4, 1] (or [1/2, 1) for floating point), or a failure inside NTL
// (numbers too large for LLL_FP or LLL_QP, memory): false with an error,
// nothing changed.  NTL lives in the engine's module libxqengine_ntl.so,
// opened by the first call; when it cannot be opened the call throws
// exc::engine_error ("cannot load libxqengine_ntl.so: ...").
#pragma once

class MutableMatrix;

bool ntl_LLL(MutableMatrix *M, MutableMatrix *U, long numer, long denom, int strategy);
