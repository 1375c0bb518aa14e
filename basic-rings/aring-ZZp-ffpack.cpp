/*
 * Construction, text output and generator search for ZZ/p with residues held as doubles. The
 * constructor checks p before the field is built from it, then seeds the random iterator over that
 * field. The generator search depends on the inverse of p stored there, which reduce multiplies
 * by.
 */
#include "basic-rings/aring-ZZp-ffpack.hpp"

#include <givaro/givtimer.h>

#include <iostream>

#include "platform/text/buffer.hpp"

namespace Xq {

namespace {

size_t checked_prime(size_t p)
{
  if (p < 2 || p > 32767)
    throw exc::engine_error("givaroGF/FFPACK: expected a prime number p in range 2 <= p <= 32767");
  return p;
}

uint64_t timer_seed()
{
  int64_t s;
  // Redraws until nonzero, so a zero seed never reaches the iterator.
  do
    s = Givaro::BaseTimer::seed();
  while (s == 0);
  return static_cast<uint64_t>(s);
}

}  // namespace

ARingZZpFFPACK::ARingZZpFFPACK(size_t p)
    : mFfpackField(static_cast<double>(checked_prime(p))),
      mRandomIterator(mFfpackField, timer_seed()),
      mCharac(static_cast<uint32_t>(p)),
      mDimension(1),
      mPrime(static_cast<double>(p)),
      mInversePrime(1.0 / static_cast<double>(p)),
      mGenerator(0.0),
      mGeneratorComputed(false)
{
}

void ARingZZpFFPACK::text_out(buffer &o) const
{
  o << "ZZpFPACK(" << static_cast<unsigned long>(mCharac) << "," << mDimension << ")";
}

ARingZZpFFPACK::ElementType ARingZZpFFPACK::computeGenerator() const
{
  for (uint32_t i = 2; i < mCharac; i++)
    {
      // i generates exactly when none of i^2, ..., i^(p-1) is i again
      double x = static_cast<double>(i);
      double a = x;
      bool generates = true;
      // For p = 7, 2 runs through 4, 1, 2 and is rejected at j = 4; 3 gives 2, 6, 4, 5, 1 and is
      // accepted.
      for (uint32_t j = 2; j < mCharac; j++)
        {
          a = reduce(a * x);
          if (a == x)
            {
              generates = false;
              break;
            }
        }
      if (generates)
        {
          std::cerr << "generator = " << x << std::endl;
          return x;
        }
    }
  throw exc::internal_error("program logic in ffpack code is wrong if we get to this error");
}

void ARingZZpFFPACK::elem_text_out(buffer &o, const ElementType &a, bool print_one, bool print_plus, bool) const
{
  int v = static_cast<int>(a);
  // Zero gets no plus sign, since the test is v > 0.
  if (v > 0 && print_plus) o << '+';
  if (v != 1 || print_one) o << v;
}

}  // namespace Xq
