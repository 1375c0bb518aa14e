// Quotient rings: division, inverses and syzygies through Groebner basis
// computations, and quotient rings made from generators.
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/quotient-ring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using xqtest::qelem;
using xqtest::quotient_ring;
using xqtest::str;

namespace {

class QuotientDivision : public ::testing::Test
{
 protected:
  void SetUp() override { IXq_initialize(); }
};

}  // namespace

TEST_F(QuotientDivision, InverseOfTheRootOfMinusOne)
{
  const PolyRingQuotient *S = quotient_ring("QQ", {"x"}, {"x^2+1"});
  EXPECT_EQ(str(S, S->invert(S->var(0))), "-x");
  EXPECT_TRUE(S->is_unit(S->var(0)));
  EXPECT_TRUE(S->is_zero(S->invert(S->from_long(0))));
  ring_elem u = S->invert(qelem(S, "x+1"));
  EXPECT_EQ(str(S, u), "-1/2x+1/2");

  // Over ZZ the inverse comes from the Groebner basis route.
  const PolyRingQuotient *Z = quotient_ring("ZZ", {"x"}, {"x^2+1"});
  EXPECT_EQ(str(Z, Z->invert(Z->var(0))), "-x");
  EXPECT_TRUE(Z->is_zero(Z->invert(qelem(Z, "x+1"))));
}

TEST_F(QuotientDivision, CuspOverZZ32003)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/32003", {"x", "y"}, {"x^2-y^3"});
  ring_elem x = S->var(0), y = S->var(1);
  // x is no unit: no inverse, and x is recorded.
  EXPECT_TRUE(S->is_zero(S->invert(x)));
  EXPECT_TRUE(S->has_non_unit());
  EXPECT_TRUE(S->is_equal(S->get_non_unit(), x));
  EXPECT_FALSE(S->is_unit(x));
  EXPECT_FALSE(S->is_unit(qelem(S, "x+y")));
  // Division where it exists: by R's exact division, or only in the quotient.
  EXPECT_EQ(str(S, S->divide(S->mult(x, y), x)), "y");
  ring_elem y3 = S->power(y, 3);  // x^2 in normal form
  EXPECT_EQ(str(S, S->divide(y3, x)), "x");
  EXPECT_EQ(str(S, S->divide(qelem(S, "x^2"), S->power(y, 2))), "y");
  EXPECT_TRUE(S->is_zero(S->divide(y, x)));
}

TEST_F(QuotientDivision, ZeroDivisorsAndUnits)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x*y"});
  EXPECT_TRUE(S->is_zero(S->invert(S->var(0))));
  EXPECT_EQ(str(S, S->divide(qelem(S, "x^2+x"), S->var(0))), "x+1");

  const PolyRingQuotient *N = quotient_ring("QQ", {"x", "y"}, {"x^2"});
  EXPECT_TRUE(N->is_zero(N->invert(N->var(0))));
  EXPECT_TRUE(N->is_equal(N->get_non_unit(), N->var(0)));
  EXPECT_EQ(str(N, N->invert(qelem(N, "1+x"))), "-x+1");
  EXPECT_EQ(str(N, N->divide(qelem(N, "x*y+x"), N->var(0))), "y+1");

  const PolyRingQuotient *T = quotient_ring("QQ", {"x", "y"}, {"x*y-1"});
  EXPECT_EQ(str(T, T->invert(T->var(0))), "y");
  EXPECT_TRUE(T->is_unit(T->var(1)));
  EXPECT_FALSE(T->is_unit(qelem(T, "x+1")));
  // With a variable below 1 in the order (here an invertible one) there is
  // no Groebner route.
  const PolyRingQuotient *W =
      quotient_ring("QQ", {"x", "y"}, {"x^2"}, "grevlex(1),grouprevlex(1)");
  ASSERT_FALSE(W->getMonoid()->getNonTermOrderVariables().empty());
  EXPECT_TRUE(W->is_zero(W->invert(W->var(0))));

  ring_elem u = T->invert(qelem(T, "2*x"));
  EXPECT_EQ(str(T, T->mult(u, qelem(T, "2*x"))), "1");
}

TEST_F(QuotientDivision, RemainderAndQuotient)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x^2"});
  struct Case
  {
    const char *f, *g, *r;
  } cases[] = {
      {"x*y + y^2 + 1", "y", "1"},
      {"x*y + y^2 + 1", "x + y", "1"},
      {"y^3 + x", "x*y", "y3+x"},
      {"x*y", "x*y", "0"},
  };
  for (auto &c : cases)
    {
      ring_elem f = qelem(S, c.f), g = qelem(S, c.g), q;
      ring_elem r = S->remainderAndQuotient(f, g, q);
      EXPECT_EQ(str(S, r), c.r) << c.f << " by " << c.g;
      EXPECT_EQ(str(S, S->remainder(f, g)), c.r);
      EXPECT_TRUE(S->is_equal(S->add(S->mult(q, g), r), f)) << c.f << " by " << c.g;
      EXPECT_TRUE(S->is_equal(S->quotient(f, g), q));
    }
}

TEST_F(QuotientDivision, RealCoefficientsAreRefused)
{
  const PolyRing *A = xqtest::make_poly_ring(IXq_Ring_RR(), {"x"});
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^3"});
  ring_elem x = S->var(0), q;
  const char *message = "polynomial division not yet implemented for RR or CC coefficients";
  clear_error();
  EXPECT_TRUE(S->is_zero(S->remainder(S->power(x, 2), x)));
  EXPECT_EQ(take_error_message(), message);
  EXPECT_TRUE(S->is_zero(S->quotient(S->power(x, 2), x)));
  EXPECT_EQ(take_error_message(), message);
  q = x;
  EXPECT_TRUE(S->is_zero(S->remainderAndQuotient(S->power(x, 2), x, q)));
  EXPECT_TRUE(S->is_zero(q));
  EXPECT_EQ(take_error_message(), message);
}

TEST_F(QuotientDivision, Syzygies)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x^2"});
  struct Case
  {
    const char *a, *b;
  } cases[] = {{"x", "x*y"}, {"x + y", "y^2"}, {"x*y", "y^2"}, {"y", "x"}};
  for (auto &c : cases)
    {
      ring_elem a = qelem(S, c.a), b = qelem(S, c.b), x, y;
      S->syzygy(a, b, x, y);
      EXPECT_FALSE(S->is_zero(x) && S->is_zero(y)) << c.a << ", " << c.b;
      EXPECT_TRUE(S->is_zero(S->add(S->mult(x, a), S->mult(y, b)))) << c.a << ", " << c.b;
    }
  ring_elem x, y;
  S->syzygy(qelem(S, "y"), qelem(S, "x"), x, y);
  EXPECT_EQ(str(S, x), "x");
  EXPECT_EQ(str(S, y), "-y");
}

TEST_F(QuotientDivision, FactoryComputesTheBasisOfGenerators)
{
  const PolyRing *R = xqtest::make_poly_ring("QQ", {"x", "y"});
  // x^2 - y and x*y - 1 are no Groebner basis: the factory completes them.
  const PolyRingQuotient *S = QuotientRingFactory::create_from_generators(
      R, {xqtest::poly(R, "x^2 - y"), xqtest::poly(R, "x*y - 1")});
  ASSERT_NE(S, nullptr) << take_error_message();
  EXPECT_EQ(S->getAmbientRing(), R);
  EXPECT_TRUE(S->is_equal(qelem(S, "y^2"), qelem(S, "x")));
  EXPECT_EQ(str(S, qelem(S, "x^3")), "1");
  EXPECT_EQ(str(S, S->invert(S->var(0))), str(S, qelem(S, "y")));

  // Over a quotient ring the new ideal is added to the old one.
  const PolyRingQuotient *T = quotient_ring("ZZ/101", {"x", "y"}, {"x^2"});
  const PolyRingQuotient *U =
      QuotientRingFactory::create_from_generators(T, {qelem(T, "x*y - y^2")});
  ASSERT_NE(U, nullptr) << take_error_message();
  EXPECT_TRUE(U->is_zero(qelem(U, "y^3")));

  EXPECT_EQ(QuotientRingFactory::create_from_generators(R, static_cast<const Matrix *>(nullptr)),
            nullptr);
  EXPECT_EQ(take_error_message(), "quotient ring: expected a one-row matrix over the ring");
}

// Normal forms reduce by plain division, which need not end when the order
// makes a variable smaller than 1: such quotient rings are refused (by both
// factory routes, before any reduction or Groebner basis computation).
TEST_F(QuotientDivision, NonGlobalOrdersAreRefused)
{
  for (const char *ordering : {"weights{-1,0},grevlex", "revlex", "lex(1),revlex(1)"})
    {
      const PolyRing *R = xqtest::make_poly_ring("QQ", {"x", "y"}, ordering);
      ASSERT_FALSE(R->getMonoid()->getNonTermOrderVariables().empty()) << ordering;
      ring_elem f = xqtest::poly(R, "x*y - 1");
      EXPECT_EQ(QuotientRingFactory::create(R, {f}), nullptr) << ordering;
      EXPECT_EQ(take_error_message(),
                "quotient ring: expected a global monomial order (no variable less than 1)");
      EXPECT_EQ(QuotientRingFactory::create_from_generators(R, {f}), nullptr) << ordering;
      EXPECT_EQ(take_error_message(),
                "quotient ring: expected a global monomial order (no variable less than 1)");
    }

  // Nonnegative weights and invertible variables keep their quotient rings.
  const PolyRingQuotient *S =
      quotient_ring("QQ", {"x", "y"}, {"x*y-1"}, "weights{1,0},grevlex");
  EXPECT_EQ(str(S, qelem(S, "x^2*y + y")), "x+y");
  const PolyRingQuotient *L = quotient_ring("QQ", {"x", "y"}, {"x^2-1"}, "grouplex");
  EXPECT_EQ(str(L, qelem(L, "x^3 + y")), "x+y");
}
