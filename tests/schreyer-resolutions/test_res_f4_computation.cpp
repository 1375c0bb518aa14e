// The Schreyer-frame resolution that an error stops midway stays failed
// with that error however it is driven on: started again, or asked for its
// minimal Betti numbers, in either order.
#include <gtest/gtest.h>

#include <string>

#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "support/polys.hpp"

TEST(F4ResComputation, OverflowMidwayStaysFailedForStartAndBetti)
{
  for (bool betti_first : {false, true})
    {
      // The second syzygies x^45*y^45*z^45 leave grevlex4's degree 127.
      const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", {"x", "y", "z"}, "grevlex4");
      ResolutionComputation *C = ResolutionComputation::choose_res(
          xqtest::matrix(R, "x^45, y^45, z^45"), true, 5, false, 0, 4, 0, 0, false);
      ASSERT_NE(C, nullptr) << error_message();
      C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      for (int k = 0; k < 4; k++)
        {
          const std::string what = std::string(betti_first ? "betti first" : "start first") + ", call " + std::to_string(k);
          clear_error();
          if ((k % 2 == 0) != betti_first)
            {
              EXPECT_NO_THROW(C->start_computation()) << what;
              EXPECT_EQ(C->status(), StatusFailed) << what;
            }
          else
            EXPECT_EQ(rawMinimalBetti(C, nullptr, nullptr), nullptr) << what;
          const std::string message = error_message();
          EXPECT_EQ(message.rfind("monomial exponent overflow", 0), 0u) << what << ": " << message;
        }
      clear_error();
    }
}
