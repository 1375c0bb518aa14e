// An F4 computation that an error stops in the middle of a degree ends
// failed with the error, throws nothing, and stays failed when started
// again: going on would finish a basis without the pairs of the element
// being inserted.
#include <gtest/gtest.h>

#include <string>

#include "f4-test-support.hpp"
#include "support/failed-computation.hpp"

TEST(F4Failure, OverflowMidwayStaysFailed)
{
  // Two binary forms of degree 70, a complete intersection: the basis
  // reaches degree 139, beyond the 127 that grevlex4 packs; the lead terms
  // handed to the Hilbert function leave the ring's monomials there.
  const PolyRing *R = f4test::zmod_ring(32003, {"x", "y"}, "grevlex4");
  const Matrix *m = xqtest::matrix(R, "x^70 + 3*x^40*y^30 + y^70, x^69*y + 5*x^20*y^50 + 7*y^70");
  ASSERT_NE(m, nullptr);
  GBComputation *G = f4test::make_f4(m);
  ASSERT_NE(G, nullptr) << error_message();
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  ASSERT_EQ(G->set_hilbert_function(xqtest::elem(D, "1-2*T^70+T^140")), G);
  xqtest::expect_stays_failed(G, "monomial exponent overflow", "F4");
}

// Without a Hilbert function the engine's own monomials hold the whole
// basis; the elements beyond grevlex4's degree 127 have no monomial in the
// ring, and asking for the basis is an error, not an exception.
TEST(F4Failure, BasisBeyondThePackingIsAnError)
{
  const PolyRing *R = f4test::zmod_ring(32003, {"x", "y"}, "grevlex4");
  GBComputation *G = f4test::make_f4(
      xqtest::matrix(R, "x^70 + 3*x^40*y^30 + y^70, x^69*y + 5*x^20*y^50 + 7*y^70"));
  ASSERT_NE(G, nullptr) << error_message();
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone) << error_message();
  const Matrix *gb = nullptr;
  EXPECT_NO_THROW(gb = G->get_gb());
  EXPECT_EQ(gb, nullptr);
  const std::string message = error_message();
  EXPECT_EQ(message.rfind("monomial exponent overflow", 0), 0u) << message;
  clear_error();
}
