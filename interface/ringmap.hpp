// Boundary functions of ring maps: make, compare, print, hash and apply.
// No exception leaves these functions; engine errors become the pending
// message and a null result.
#pragma once

#include "interface/xq-types.hpp"

class Ring;
class RingMap;
class RingElement;
class Matrix;
class FreeModule;
class MutableMatrix;

extern "C" {
const Ring *IXq_RingMap_target(const RingMap *F);
// "map(" target ", {" images "})"; a map that cannot print itself gives the
// text written so far and "[unprintable ringmap]".
Xq_string IXq_RingMap_to_string(const RingMap *F);
unsigned int rawRingMapHash(const RingMap *F);
bool IXq_RingMap_is_equal(const RingMap *F, const RingMap *G);
// The map whose images of the variables are the entries of M's first row.
const RingMap *IXq_RingMap_make1(const Matrix *M);
const RingElement *IXq_RingMap_eval_ringelem(const RingMap *F, const RingElement *a);
// The image of M with target module newTarget, a free module over F's
// target ring of rank at least M's number of rows.
const Matrix *IXq_RingMap_eval_matrix(const RingMap *F, const FreeModule *newTarget,
                                      const Matrix *M);
// A new zero mutable matrix over F's target ring of M's size and density.
MutableMatrix *rawRingMapEvalMutableMatrix(const RingMap *F, const MutableMatrix *M);
}
