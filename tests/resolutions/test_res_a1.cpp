#include <gtest/gtest.h>

#include "platform/error.hpp"
#include "platform/matrix.hpp"
#include "platform/polyring.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "support/polys.hpp"

using namespace restest;

TEST(ResA1, TwistedCubic)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  ResolutionComputation *C = resolve(twisted_cubic(R), 1);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(betti_text(C->get_betti(0)),
            "total       1      3      2  [6]\n"
            "    0:      1      -      - \n"
            "    1:      -      3      2 \n");
  EXPECT_EQ(nonzero_products(C, 4), 0);
}

TEST(ResA1, Probe)
{
  const PolyRing *R = ring({"a", "b", "c", "d", "e"});
  ResolutionComputation *C = resolve(minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}}), 1);
  ASSERT_NE(C, nullptr);
  std::cout << betti_text(C->get_betti(0));
  EXPECT_EQ(nonzero_products(C, 5), 0);
  const PolyRing *S = generic4x4_ring();
  C = resolve(generic4x4_minors(S), 1, 0, 10);
  std::cout << betti_text(C->get_betti(0));
  EXPECT_EQ(nonzero_products(C, 10), 0);
}
