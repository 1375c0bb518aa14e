/*
 * Makes the real, complex and interval rings by wrapping a newly built arithmetic object in
 * Xq::ConcreteRing. RR and CC go straight to make_real_ring; the four rings with a chosen
 * precision pass it through precision_in_range first and give null when it fails. The explicit
 * instantiations supply the definitions that the header's extern template lines promise.
 */
#include "platform/rings/real-rings.hpp"

#include "interface/aring-impl.hpp"
#include "platform/text/error.hpp"

namespace Xq {
template class ConcreteRing<ARingRR>;
template class ConcreteRing<ARingCC>;
template class ConcreteRing<ARingRRR>;
template class ConcreteRing<ARingCCC>;
template class ConcreteRing<ARingRRi>;
template class ConcreteRing<ARingCCi>;
}  // namespace Xq

namespace {

bool precision_in_range(unsigned long precision)
{
  // Both bounds are inclusive, and the casts keep the comparison unsigned.
  if (precision < static_cast<unsigned long>(MPFR_PREC_MIN) ||
      precision > static_cast<unsigned long>(MPFR_PREC_MAX))
    {
      ERROR("precision out of range");
      return false;
    }
  return true;
}

template <typename RT, typename... Args>
const Ring *make_real_ring(Args... args)
{
  // The unique_ptr owns the arithmetic object until create takes it over.
  std::unique_ptr<RT> K(new RT(args...));
  return Xq::ConcreteRing<RT>::create(std::move(K));
}

}  // namespace

extern "C" const Ring *IXq_Ring_RR() { return make_real_ring<Xq::ARingRR>(); }

extern "C" const Ring *IXq_Ring_CC() { return make_real_ring<Xq::ARingCC>(); }

extern "C" const Ring *IXq_Ring_RRR(unsigned long precision)
{
  if (!precision_in_range(precision)) return nullptr;
  return make_real_ring<Xq::ARingRRR>(precision);
}

extern "C" const Ring *IXq_Ring_CCC(unsigned long precision)
{
  if (!precision_in_range(precision)) return nullptr;
  return make_real_ring<Xq::ARingCCC>(precision);
}

extern "C" const Ring *IXq_Ring_RRi(unsigned long precision)
{
  if (!precision_in_range(precision)) return nullptr;
  return make_real_ring<Xq::ARingRRi>(precision);
}

extern "C" const Ring *IXq_Ring_CCi(unsigned long precision)
{
  if (!precision_in_range(precision)) return nullptr;
  return make_real_ring<Xq::ARingCCi>(precision);
}
