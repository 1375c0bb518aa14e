// The sparse mutable-matrix instances.
#include "interface/aring-mutablemat.hpp"

#define XQ_DEFINE_SPARSE(R) template class MutableMat<SMat<R>>;
XQ_FOR_EACH_MATRIX_RING(XQ_DEFINE_SPARSE)
