// Every resolution algorithm that an error stops midway ends failed with the
// error, throws nothing, and stays failed with the same error when started
// again: going on would finish a complex without the failed syzygies.
#include <gtest/gtest.h>

#include <string>

#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "support/failed-computation.hpp"
#include "support/polys.hpp"

TEST(ResolutionFailure, OverflowMidwayStaysFailed)
{
  // Generators that fit grevlex4's packing (degree 127 at most) whose
  // syzygies do not: at the first level, or at the second after a first
  // that fits.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", {"x", "y", "z"}, "grevlex4");
  for (const char *ideal : {"x^100, y^100", "x^60*y^3, x^3*y^60, x^2*y^2*z^70", "x^45, y^45, z^45"})
    for (int algorithm : {0, 1, 2, 3, 4, 5})
      {
        const std::string what = std::string(ideal) + ", algorithm " + std::to_string(algorithm);
        ResolutionComputation *C = ResolutionComputation::choose_res(
            xqtest::matrix(R, ideal), true, 5, false, 0, algorithm, 0, 0, false);
        ASSERT_NE(C, nullptr) << what << ": " << error_message();
        xqtest::expect_stays_failed(C, "monomial exponent overflow", what);
      }
}

// A failure the reduction reports itself (columns that are no Groebner
// basis, for the algorithm that takes them as one) stays with the
// computation too.  And a start clears an error left pending before it:
// a complex computed after it is no failure.
TEST(ResolutionFailure, ReportedFailureStaysAndStaleErrorsGo)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", {"x", "y"}, "grevlex");
  ResolutionComputation *C = ResolutionComputation::choose_res(
      xqtest::matrix(R, "x^2, x*y + y^2"), true, 3, false, 0, 0, 0, 0, false);
  ASSERT_NE(C, nullptr) << error_message();
  xqtest::expect_stays_failed(C, "resolution: the input columns are not a Groebner basis",
                              "algorithm 0");
  for (int algorithm : {0, 1, 2, 3, 4, 5})
    {
      C = ResolutionComputation::choose_res(xqtest::matrix(R, "x^2, x*y, y^3"), true, 3, false, 0,
                                            algorithm, 0, 0, false);
      ASSERT_NE(C, nullptr) << algorithm << ": " << error_message();
      ERROR("an error of an earlier call");
      C->start_computation();
      EXPECT_EQ(C->status(), StatusDone) << algorithm;
      EXPECT_EQ(error(), 0) << algorithm << ": " << error_message();
      clear_error();
    }
}
