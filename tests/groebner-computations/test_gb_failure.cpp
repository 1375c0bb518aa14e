// Groebner computations that drive others (the walk, the proxy) and that an
// error stops midway end failed with the error, throw nothing, and stay
// failed with the same error when started again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/comp-gb-proxy.hpp"
#include "groebner-computations/gb-walk.hpp"
#include "platform/text/error.hpp"

namespace {

Xq_arrayint int_array(std::initializer_list<int> v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  int i = 0;
  for (int x : v) a->array[i++] = x;
  return a;
}

// Starts G three times: the first fails with a message starting with
// expected, the later ones fail with the same message; nothing is thrown.
void expect_stays_failed(GBComputation *G, const std::string &expected, const std::string &what)
{
  clear_error();
  EXPECT_NO_THROW(G->start_computation()) << what;
  EXPECT_EQ(G->status(), StatusFailed) << what;
  const std::string first = error_message();
  EXPECT_EQ(first.rfind(expected, 0), 0u) << what << ": " << first;
  for (int again = 0; again < 2; again++)
    {
      clear_error();
      EXPECT_NO_THROW(G->start_computation()) << what;
      EXPECT_EQ(G->status(), StatusFailed) << what;
      EXPECT_EQ(std::string(error_message()), first) << what;
    }
  clear_error();
}

}  // namespace

TEST(GbFailure, WalkOverflowMidwayStaysFailed)
{
  // From the degree order to lex2: x^200 - y and y^200 - z have coprime
  // leads for the degree, so they are a basis there; the lex basis holds
  // z - x^40000, whose exponent lex2 does not pack.
  const PolyRing *R = gbtest::ring("Zmod/32003", {"z", "y", "x"}, "lex2");
  const Matrix *m = xqtest::matrix(R, "x^200 - y, y^200 - z");
  ASSERT_NE(m, nullptr);
  GBWalker *W = GBWalker::create(m, int_array({1, 1, 1}));
  ASSERT_NE(W, nullptr) << error_message();
  W->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  expect_stays_failed(W, "monomial exponent overflow", "walk");
}

TEST(GbFailure, ProxyOfAFailedComputationStaysFailed)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"y", "x"}, "lex2");
  const Matrix *m = xqtest::matrix(R, "y-x^20000, y^2*x^20000-1");
  ASSERT_NE(m, nullptr);
  GBComputation *G = gbsupport::make_gb(m, 0, 0);
  ASSERT_NE(G, nullptr) << error_message();
  GBProxy *P = GBProxy::create(G);
  ASSERT_NE(P, nullptr);
  P->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  expect_stays_failed(P, "monomial exponent overflow", "proxy");
}
