/*
 * Each draw comes from one process-wide generator, so results depend on the last seed and the
 * order of calls since then.
 */
#include "platform/services/random.hpp"

#include <random>

namespace {
std::mt19937_64 &gen()
{
  static std::mt19937_64 g(0x5eed);
  return g;
}
int32_t default_height = 10;
}  // namespace

extern "C" {

void rawRandomInitialize() { gen().seed(0x5eed); }

void rawSetRandomSeed(int32_t seed) { gen().seed(static_cast<uint64_t>(seed)); }

int32_t rawRandomInt(int32_t max)
{
  if (max <= 0) return 0;
  std::uniform_int_distribution<int32_t> d(0, max - 1);
  return d(gen());
}

unsigned long rawRandomULong(unsigned long max)
{
  if (max == 0) return 0;
  std::uniform_int_distribution<unsigned long> d(0, max - 1);
  return d(gen());
}

void rawSetRandomMax(int32_t height) { default_height = height > 0 ? height : 10; }

void rawSetRandomQQ(mpq_ptr result, int32_t height)
{
  int32_t h = height > 0 ? height : default_height;
  long num = static_cast<long>(rawRandomInt(2 * h + 1)) - h;
  // rawRandomInt(h) gives 0 .. h-1, so the denominator is never zero: h = 10 gives 1 .. 10.
  long den = 1 + rawRandomInt(h);
  mpq_set_si(result, num, static_cast<unsigned long>(den));
  // mpq_set_si does not reduce; 4/6 must become 2/3 before GMP's rational arithmetic uses it.
  mpq_canonicalize(result);
}

}  // extern "C"
