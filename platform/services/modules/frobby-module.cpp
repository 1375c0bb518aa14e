// libxqengine_frobby.so: the engine's Alexander duals through Frobby.
#include <frobby.h>

#include "platform/services/modules/modules.hpp"

namespace {

class ForwardingConsumer : public Frobby::IdealConsumer
{
 public:
  ForwardingConsumer(xq_frobby_consumer consume, void *context)
      : mConsume(consume), mContext(context)
  {
  }
  // Hands on the array it is given without copying it.
  void consume(mpz_ptr *exponentVector) override { mConsume(mContext, exponentVector); }

 private:
  xq_frobby_consumer mConsume;
  void *mContext;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) bool xq_frobby_alexander_dual(
    size_t width, size_t count, const int *exponents, const mpz_t *top,
    xq_frobby_consumer consume, void *context)
{
  Frobby::Ideal F(width);
  // Frobby takes exponents as one stream, `width` in a row making a generator, so the generators
  // must be the outer loop. With width 3, exponent 2 of generator 1 is exponents[5].
  for (size_t g = 0; g < count; g++)
    for (size_t i = 0; i < width; i++) F.addExponent(exponents[g * width + i]);
  ForwardingConsumer consumer(consume, context);
  return Frobby::alexanderDual(F, top, consumer);
}
