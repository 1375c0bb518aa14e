// Every resolution algorithm that an error stops midway ends failed with the
// error, throws nothing, and stays failed with the same error when started
// again: going on would finish a complex without the failed syzygies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "support/polys.hpp"

TEST(ResolutionFailure, OverflowMidwayStaysFailed)
{
  struct Case
  {
    const char *order;
    const char *ideal;
  };
  // Generators that fit the packing (degree 127 at most) whose syzygies do
  // not: at the first level, or at the second after a first that fits.
  const std::vector<Case> cases = {
      {"grevlex4", "x^100, y^100"},
      {"grevlex4", "x^60*y^3, x^3*y^60, x^2*y^2*z^70"},
      {"grevlex4", "x^45, y^45, z^45"},
  };
  for (const Case &c : cases)
    for (int algorithm : {0, 1, 2, 3, 4, 5})
      {
        const std::string what = std::string(c.order) + " " + c.ideal + " algorithm " + std::to_string(algorithm);
        const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", {"x", "y", "z"}, c.order);
        const Matrix *m = xqtest::matrix(R, c.ideal);
        ASSERT_NE(m, nullptr) << what;
        ResolutionComputation *C =
            ResolutionComputation::choose_res(m, true, 5, false, 0, algorithm, 0, 0, false);
        if (C == nullptr)
          {
            ADD_FAILURE() << what << " refused: " << error_message();
            continue;
          }
        clear_error();
        EXPECT_NO_THROW(C->start_computation()) << what;
        EXPECT_EQ(C->status(), StatusFailed) << what;
        const std::string first = error_message();
        EXPECT_EQ(first.rfind("monomial exponent overflow", 0), 0u) << what << ": " << first;
        for (int again = 0; again < 2; again++)
          {
            clear_error();
            EXPECT_NO_THROW(C->start_computation()) << what;
            EXPECT_EQ(C->status(), StatusFailed) << what;
            EXPECT_EQ(std::string(error_message()), first) << what;
          }
        clear_error();
      }
}
