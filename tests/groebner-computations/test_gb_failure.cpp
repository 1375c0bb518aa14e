// Groebner computations that drive others (the walk, the proxy) and that an
// error stops midway end failed with the error, throw nothing, and stay
// failed with the same error when started again.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/comp-gb-proxy.hpp"
#include "groebner-computations/gb-walk.hpp"
#include "platform/text/error.hpp"
#include "support/failed-computation.hpp"

TEST(GbFailure, WalkOverflowMidwayStaysFailed)
{
  // From the degree order to lex2: x^200 - y and y^200 - z have coprime
  // leads for the degree, so they are a basis there; the lex basis holds
  // z - x^40000, whose exponent lex2 does not pack.  The walk fails when it
  // declares a lifted basis, after its first inner computation.
  const PolyRing *R = gbtest::ring("Zmod/32003", {"z", "y", "x"}, "lex2");
  GBWalker *W = GBWalker::create(xqtest::matrix(R, "x^200 - y, y^200 - z"),
                                 gbsupport::int_array({1, 1, 1}));
  ASSERT_NE(W, nullptr) << error_message();
  W->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  xqtest::expect_stays_failed(W, "monomial exponent overflow", "walk");
}

TEST(GbFailure, ProxyOfAFailedComputationStaysFailed)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"y", "x"}, "lex2");
  GBComputation *G = gbsupport::make_gb(xqtest::matrix(R, "y-x^20000, y^2*x^20000-1"), 0, 0);
  ASSERT_NE(G, nullptr) << error_message();
  GBProxy *P = GBProxy::create(G);
  ASSERT_NE(P, nullptr);
  P->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  xqtest::expect_stays_failed(P, "monomial exponent overflow", "proxy");
}
