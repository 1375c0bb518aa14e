// Overflow is a failure: a Groebner computation whose monomials leave the
// exponent range ends with status 2 and the message pending.
#include <gtest/gtest.h>

#include <climits>

#include "free-modules/freemod.hpp"
#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/error.hpp"

TEST(GbOverflow, DegreeOverflowFailsTheComputation)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  // x^(2^31 - 1) fits; the lcm with x*y has degree 2^31.
  ring_elem big = R->power(R->var(0), INT_MAX);
  const Matrix *m = xqtest::matrix(R, "x*y - 1, 0");
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  mat.append(R->make_vec(0, R->subtract(big, R->from_long(1))));
  mat.append(m->elem(0));
  clear_error();
  GBComputation *G = gbsupport::run_gb(mat.to_matrix());
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusFailed);
  EXPECT_NE(std::string(error_message()).find("monomial exponent overflow"), std::string::npos)
      << error_message();
}
