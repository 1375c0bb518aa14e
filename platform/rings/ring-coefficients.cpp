// The engine ring as a row coefficient ring.
#include <new>

#include "coeffrings.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/ring.hpp"

const CoefficientRingR *Ring::getCoefficientRingR() const
{
  const CoefficientRingR *C = __atomic_load_n(&mCoefficientRingR, __ATOMIC_ACQUIRE);
  if (C != nullptr) return C;
  // Collected memory that the collector does not scan: the ring holds the only
  // pointer to the record, and the record's pointer back to the ring must not
  // make a cycle through the ring's finaliser (the ring outlives its users).
  const CoefficientRingR *made =
      new (getmem_atomic(sizeof(CoefficientRingR))) CoefficientRingR(this);
  const CoefficientRingR *expected = nullptr;
  if (__atomic_compare_exchange_n(&mCoefficientRingR, &expected, made, false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE))
    return made;
  return expected;  // another thread made it first; ours goes to the collector
}
