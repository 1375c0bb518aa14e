// The engine core's real, complex and interval rings: the adapters
// Xq::ConcreteRing over Xq::ARingRR (identifier 11), ARingCC (12),
// ARingRRR (13), ARingCCC (14), ARingRRi (15) and ARingCCi (16).  Each
// answers get_precision() with its precision in bits (53 for RR and CC).
#pragma once

#include "basic-rings/aring-CC.hpp"
#include "basic-rings/aring-CCC.hpp"
#include "basic-rings/aring-CCi.hpp"
#include "basic-rings/aring-RR.hpp"
#include "basic-rings/aring-RRi.hpp"
#include "basic-rings/aring-RRR.hpp"
#include "interface/aring.hpp"
#include "platform/rings/complex.hpp"

namespace Xq {
extern template class ConcreteRing<ARingRR>;
extern template class ConcreteRing<ARingCC>;
extern template class ConcreteRing<ARingRRR>;
extern template class ConcreteRing<ARingCCC>;
extern template class ConcreteRing<ARingRRi>;
extern template class ConcreteRing<ARingCCi>;
}  // namespace Xq

// New rings; the multiprecision ones take a precision in bits within MPFR's
// range (otherwise ERROR "precision out of range" and null).
extern "C" {
const Ring *IXq_Ring_RR();
const Ring *IXq_Ring_CC();
const Ring *IXq_Ring_RRR(unsigned long precision);
const Ring *IXq_Ring_CCC(unsigned long precision);
const Ring *IXq_Ring_RRi(unsigned long precision);
const Ring *IXq_Ring_CCi(unsigned long precision);
}
