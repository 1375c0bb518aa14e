// The dense mutable-matrix instances.
#include "interface/aring-mutablemat.hpp"

#define XQ_DEFINE_DENSE(R) template class MutableMat<DMat<R>>;
XQ_FOR_EACH_MATRIX_RING(XQ_DEFINE_DENSE)
