// The gcd services: gcds over ZZ/p, ZZ and QQ, extended gcds in one
// variable with their Bezout identity, and the rings they refuse.
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/services/gcd.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

namespace {

// Gives each test an initialised engine and a gcd helper that returns text, so that results and
// refusals can be compared as strings.
class Gcd : public xqtest::CollectedTest
{
 protected:
  void SetUp() override { IXq_initialize(); }

  // A refusal comes back as "null: " and the engine's message, so it shows up in the failed
  // comparison instead of being dereferenced.
  std::string gcd(const Ring *R, const std::string &f, const std::string &g)
  {
    const RingElement *d =
        rawGCDRingElement(xqtest::elem(R, f), xqtest::elem(R, g), nullptr, false);
    if (d == nullptr) return "null: " + take_error_message();
    EXPECT_EQ(d->get_ring(), R);
    return xqtest::str(d);
  }
};

}  // namespace

TEST_F(Gcd, CommonFactorOverEachCoefficientKind)
{
  // Each common factor survives with its smaller exponent: min(2, 1) = 1 for x+1 and min(1, 3) = 1
  // for y-2.
  const char *f = "(x+1)^2*(y-2)", *g = "(x+1)*(y-2)^3";
  for (const char *K : {"ZZ/101", "ZZ/101:flint", "QQ", "ZZ"})
    {
      const PolyRing *R = xqtest::make_poly_ring(K, {"x", "y"});
      // The expected product is printed by the same ring, so the comparison does not depend on how
      // that ring orders or writes its terms.
      EXPECT_EQ(gcd(R, f, g), xqtest::str(R, xqtest::poly(R, "(x+1)*(y-2)"))) << K;
    }
}

TEST_F(Gcd, NormalisedInTheRingsOrder)
{
  // Results are compared as printed, so both the scaling and the order of terms matter. In the
  // first two cases f = 6y(x-1)(x+1) and g = -4y(x+1): the common part is y(x+1), and over ZZ the
  // content gcd(6, 4) = 2 stays. In the pair over ZZ/101 the gcd is x - y^2 up to a unit; grevlex
  // leads with y^2 because of its higher degree, lex leads with x.
  struct Case
  {
    const char *K, *order, *f, *g, *d;
  } cases[] = {
      // Over a field the lead coefficient is 1, over ZZ positive; the
      // content stays over ZZ.
      {"QQ", "grevlex", "6*x^2*y - 6*y", "-4*x*y - 4*y", "xy+y"},
      {"ZZ", "grevlex", "6*x^2*y - 6*y", "-4*x*y - 4*y", "2xy+2y"},
      {"ZZ/101", "grevlex", "3*x - 3*y^2", "x^2 - y^4", "y2-x"},
      {"ZZ/101", "lex", "3*x - 3*y^2", "x^2 - y^4", "x-y2"},
      {"QQ", "grevlex", "x^2 - 1/4", "2*x + 1", "x+1/2"},
      // Coprime, zero and constant arguments.
      {"QQ", "grevlex", "x + y", "x - y", "1"},
      {"ZZ", "grevlex", "2*x + 2", "3*x + 3", "x+1"},
      {"ZZ", "grevlex", "0", "-3*x - 6", "3x+6"},
      {"ZZ/101", "grevlex", "0", "0", "0"},
      {"ZZ", "grevlex", "12", "18", "6"},
  };
  for (auto &c : cases)
    {
      const PolyRing *R = xqtest::make_poly_ring(c.K, {"x", "y"}, c.order);
      EXPECT_EQ(gcd(R, c.f, c.g), c.d) << c.K << " " << c.f << ", " << c.g;
    }
}

TEST_F(Gcd, CoefficientRingsAlone)
{
  EXPECT_EQ(gcd(globalZZ, "-12", "18"), "6");
  // In a field every nonzero element is a unit, so the gcd is 1 unless both arguments are 0.
  EXPECT_EQ(gcd(globalQQ, "2/3", "4"), "1");
  EXPECT_EQ(gcd(globalQQ, "0", "0"), "0");
  EXPECT_EQ(gcd(xqtest::coefficient_ring("ZZ/7"), "3", "0"), "1");
}

TEST_F(Gcd, RefusedInputs)
{
  const PolyRing *R = xqtest::make_poly_ring("QQ", {"x"});
  const PolyRing *S = xqtest::make_poly_ring("ZZ/7", {"x"});
  // R and S have the same variable name but different coefficients, which is enough to make them
  // different rings.
  EXPECT_EQ(rawGCDRingElement(xqtest::elem(R, "x"), xqtest::elem(S, "x"), nullptr, false),
            nullptr);
  EXPECT_EQ(take_error_message(), "gcd: expected elements of the same ring");
  // The third argument stands for an algebraic extension. Passing one is refused even though the
  // first two elements would do on their own.
  EXPECT_EQ(
      rawGCDRingElement(xqtest::elem(R, "x"), xqtest::elem(R, "x"), xqtest::elem(R, "x"), false),
      nullptr);
  EXPECT_EQ(take_error_message(), "gcd: computing over an algebraic extension is not supported");
  EXPECT_EQ(rawGCDRingElement(nullptr, xqtest::elem(R, "x"), nullptr, false), nullptr);
  EXPECT_EQ(take_error_message(), "gcd: expected two ring elements");

  const PolyRing *RR = xqtest::make_poly_ring("ZZ/101", {"x"});
  EXPECT_TRUE(factoryGoodRing(RR));
  EXPECT_TRUE(factoryGoodRing(R));
  EXPECT_TRUE(factoryGoodRing(xqtest::make_poly_ring("ZZ", {"x", "y"})));
  // Two variables and these coefficients are each accepted in other rings, so the monomial order
  // is what makes the difference.
  EXPECT_FALSE(factoryGoodRing(xqtest::make_poly_ring("ZZ/101", {"x", "y"}, "grouplex")));
  EXPECT_FALSE(factoryGoodRing(nullptr));
}

TEST_F(Gcd, ExtendedGcdSatisfiesBezout)
{
  // Only d is listed, since the cofactors u and v are not unique; they are checked through the
  // identity u*f + v*g = d. The zero rows cover one or both arguments being 0, where d is the
  // other argument made monic, or 0.
  struct Case
  {
    const char *K, *f, *g, *d;
  } cases[] = {
      {"QQ", "x^3 - 1", "x^2 - 1", "x-1"},
      {"QQ", "x", "x^2 + 1", "1"},
      {"QQ", "2*x^2 + 2", "x^4 - 1", "x2+1"},
      {"ZZ/101", "(x+1)^2*(x-2)", "(x+1)*(x-2)^3", "x2-x-2"},
      {"ZZ/32003", "x^5 + 3*x + 7", "x^2 + 5", "1"},
      {"QQ", "0", "3*x + 3", "x+1"},
      {"ZZ/7", "0", "0", "0"},
      {"QQ", "0", "0", "0"},
      {"ZZ/7", "3*x^2", "0", "x2"},
  };
  for (auto &c : cases)
    {
      const PolyRing *R = xqtest::make_poly_ring(c.K, {"x"});
      const RingElement *f = xqtest::elem(R, c.f), *g = xqtest::elem(R, c.g);
      const RingElement *u = nullptr, *v = nullptr;
      const RingElement *d = rawExtendedGCDRingElement(f, g, &u, &v);
      // These three checks are fatal because the lines below dereference d, u and v.
      ASSERT_NE(d, nullptr) << take_error_message();
      ASSERT_NE(u, nullptr);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(xqtest::str(d), c.d) << c.K << " " << c.f << ", " << c.g;
      const RingElement *bezout = *(*u * *f) + *(*v * *g);
      EXPECT_TRUE(bezout->is_equal(*d)) << xqtest::str(bezout) << " vs " << xqtest::str(d);
    }
}

TEST_F(Gcd, ExtendedGcdInAFieldAndRefusals)
{
  const Ring *K = xqtest::coefficient_ring("ZZ/7");
  const RingElement *u = nullptr, *v = nullptr;
  // With g = 0 the gcd is 3 scaled to 1, so u has to be the inverse of 3.
  const RingElement *d = rawExtendedGCDRingElement(xqtest::elem(K, "3"), xqtest::elem(K, "0"), &u, &v);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(xqtest::str(d), "1");
  EXPECT_EQ(xqtest::str(u), "-2");  // 3 * 5 = 1 mod 7, written symmetrically

  const PolyRing *R2 = xqtest::make_poly_ring("QQ", {"x", "y"});
  // In two variables a gcd need not be a combination of its arguments: gcd(x, y) = 1, but u*x +
  // v*y has no constant term.
  EXPECT_EQ(rawExtendedGCDRingElement(xqtest::elem(R2, "x"), xqtest::elem(R2, "y"), &u, &v),
            nullptr);
  EXPECT_EQ(take_error_message(),
            "extended gcd: expected a polynomial ring in one variable over QQ or ZZ/p");
  // ZZ[x] has the same obstacle in one variable: 2 and x have gcd 1, yet no combination of them
  // equals 1.
  const PolyRing *Z = xqtest::make_poly_ring("ZZ", {"x"});
  EXPECT_EQ(rawExtendedGCDRingElement(xqtest::elem(Z, "x"), xqtest::elem(Z, "x"), &u, &v),
            nullptr);
  EXPECT_FALSE(take_error_message().empty());
}
