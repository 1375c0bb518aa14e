// The mutable-matrix instances over the coefficient rings (the exact ones,
// the Galois fields and towers): MutableMat over DMat and over SMat of each
// ring.  The instances are compiled once, in
// interface/aring-mutablemat-dense.cpp and -sparse.cpp; every other unit
// links to them.
#pragma once

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-tower.hpp"
#include "basic-rings/aring-xq-GF.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "matrices/mutablemat.hpp"

#define XQ_FOR_EACH_MATRIX_RING(X) \
  X(Xq::ARingZZp)                  \
  X(Xq::ARingZZpFlint)             \
  X(Xq::ARingZZpFFPACK)            \
  X(Xq::ARingZZ)                   \
  X(Xq::ARingQQGMP)                \
  X(Xq::ARingQQFlint)              \
  X(Xq::ARingGFXq)                 \
  X(Xq::ARingGFFlintBig)           \
  X(Xq::ARingGFFlint)              \
  X(Xq::ARingTower)

#define XQ_DECLARE_MUTABLEMAT(R)                 \
  extern template class MutableMat<DMat<R>>;     \
  extern template class MutableMat<SMat<R>>;
XQ_FOR_EACH_MATRIX_RING(XQ_DECLARE_MUTABLEMAT)
#undef XQ_DECLARE_MUTABLEMAT
