// The row coefficient ring over an arbitrary engine ring.
#include <gtest/gtest.h>

#include "coeffrings.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"

TEST(CoefficientRingR, ForwardsToTheRing)
{
  RingZZ *Z = RingZZ::create();
  CoefficientRingR K(Z);
  ring_elem r = K.from_long(1);
  // Subtracts the product from r in place: 1 - 2*3 is -5.
  K.subtract_multiple(r, Z->from_long(2), Z->from_long(3));
  EXPECT_EQ(Z->coerceToLongInteger(r).second, -5);
  ring_elem z;
  K.set_zero(z);
  EXPECT_TRUE(K.is_zero(z));
  ring_elem s;
  K.add(s, K.from_long(4), K.from_long(-6));
  EXPECT_EQ(Z->coerceToLongInteger(s).second, -2);
  buffer o;
  // With all three flags false, -1 prints as its sign alone.
  K.elem_text_out(o, K.from_long(-1), false, false, false);
  EXPECT_EQ(o.to_std_string(), "-");
}

TEST(CoefficientRingR, SubtractMultipleOverQQ)
{
  // Start-up runs first, because globalQQ is read on the next line.
  IXq_initialize();
  CoefficientRingR K(globalQQ);
  ring_elem r = K.from_long(1);
  K.subtract_multiple(r, K.from_long(2), K.from_long(3));
  // Rationals are compared through the ring, which has the equality for its own elements.
  EXPECT_TRUE(globalQQ->is_equal(r, globalQQ->from_long(-5)));
  EXPECT_THROW(K.divide(r, r, K.from_long(0)), exc::division_by_zero_error);
}
