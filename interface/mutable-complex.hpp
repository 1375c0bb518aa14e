// Boundary functions of mutable complexes (mutablecomplex.hpp).
//
// Each function checks its arguments, records a failure with ERROR and
// answers its failure value (null, or 0 for the hash); no exception leaves
// them.
#pragma once

#include "interface/xq-types.hpp"

class MutableComplex;
class MutableMatrix;

typedef Xq_array_of<MutableMatrix> engine_RawMutableMatrixArray_struct;
typedef engine_RawMutableMatrixArray_struct *engine_RawMutableMatrixArray;

extern "C" {
// A complex over the maps in the given order: at least one, none null, all
// over one ring, the column count of each equal to the row count of the
// next.
MutableComplex *rawMutableComplex(const engine_RawMutableMatrixArray M);
// The live ranks, "r0 <-- r1 <-- ... <-- rn".
Xq_string rawMutableComplexToString(const MutableComplex *M);
unsigned int rawMutableComplexHash(const MutableComplex *M);
// Prunes in place and answers the same complex; nsteps < 0: every map.
MutableComplex *rawPruneComplex(MutableComplex *M, int nsteps, int flags);
// The live ranks, level 0 first.
Xq_arrayint rawPruneBetti(const MutableComplex *M);
// The pruning morphisms, one per level (none unless a pruning kept them).
engine_RawMutableMatrixArray rawPruningMorphism(MutableComplex *M, int n, int flags);
}
