// Skew-commutative polynomial rings: the sign rule, antipodes and powers.
#include <gtest/gtest.h>

#include <gmp.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/text/buffer.hpp"
#include "rings/polyquotient.hpp"
#include "rings/qring.hpp"
#include "rings/skewpoly.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

// vars holds the indices of the variables that anticommute; the others commute with everything.
// The commutative ring is built just to supply the coefficients and the monoid.
const SkewPolynomialRing *skew(const std::string &K, const std::vector<std::string> &names,
                               const std::vector<int> &vars)
{
  const PolyRing *P = xqtest::make_poly_ring(K, names);
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(vars.size()));
  for (size_t i = 0; i < vars.size(); i++) a->array[i] = vars[i];
  return SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), a);
}

std::string prod(const Ring *R, const std::string &a, const std::string &b)
{
  return xqtest::str(R, R->mult(xqtest::poly(R, a), xqtest::poly(R, b)));
}

}  // namespace

// Moving one skew variable past another flips the sign, and the square of a skew variable is 0. So
// (x+y)^2 = xy+yx = 0. In (x+z)(y-x) the x*x part vanishes and z passes freely, leaving xy-xz+yz.
TEST(SkewPolynomialRing, SignRule)
{
  const SkewPolynomialRing *R = skew("QQ", {"x", "y", "z"}, {0, 1});
  ASSERT_NE(R, nullptr);
  EXPECT_TRUE(R->is_skew_commutative_ring());
  EXPECT_FALSE(R->is_commutative_ring());
  EXPECT_FALSE(R->has_gcd());
  EXPECT_EQ(R->cast_to_SkewPolynomialRing(), R);
  EXPECT_TRUE(R->get_gb_ring()->is_skew_commutative());
  struct Case
  {
    const char *a, *b, *product;
  } cases[] = {
      {"x", "y", "xy"},   {"y", "x", "-xy"},  {"x", "x", "0"},
      {"z", "x", "xz"},   {"x*z", "y*z", "xyz2"}, {"y*z", "x", "-xyz"},
      {"x+y", "x+y", "0"}, {"x+z", "y-x", "xy-xz+yz"},
  };
  for (const Case &c : cases) EXPECT_EQ(prod(R, c.a, c.b), c.product) << c.a << " * " << c.b;
}

// The antipode reverses the skew variables of each term, which takes k(k-1)/2 swaps for k of them.
// Two need 1 swap and three need 3, so the sign flips; four need 6, so abce keeps its sign. The
// variable z doesn't count.
TEST(SkewPolynomialRing, Antipode)
{
  const SkewPolynomialRing *R = skew("ZZ/101", {"a", "b", "c", "e", "z"}, {0, 1, 2, 3});
  struct Case
  {
    const char *f, *antipode;
  } cases[] = {
      {"a", "a"},         {"a*b", "-ab"},       {"a*b*c", "-abc"},
      {"a*b*c*e", "abce"}, {"z^2", "z2"},       {"a*b+a*z+3", "-ab+az+3"},
      {"0", "0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(xqtest::str(R, R->antipode(xqtest::poly(R, c.f))), c.antipode) << c.f;
}

TEST(SkewPolynomialRing, PowersAndText)
{
  const SkewPolynomialRing *R = skew("QQ", {"x", "y", "z"}, {0, 1});
  EXPECT_EQ(xqtest::str(R, R->power(xqtest::poly(R, "x"), 2)), "0");
  // x commutes with z and x^2 = 0, so just the terms z^3 and 3xz^2 of the cube survive.
  EXPECT_EQ(xqtest::str(R, R->power(xqtest::poly(R, "x+z"), 3)), "3xz2+z3");
  mpz_t n;
  mpz_init(n);
  // 3^30 doesn't fit a 32-bit exponent, so power must throw rather than truncate it.
  mpz_ui_pow_ui(n, 3, 30);
  try
    {
      R->power(xqtest::poly(R, "z"), n);
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
    }
  mpz_clear(n);
  buffer o, e;
  R->text_out(o);
  // The expected text is put together from the parts' own output, so the test checks just the
  // wrapper around them.
  e << "SkewPolynomialRing(";
  R->getCoefficients()->text_out(e);
  R->getMonoid()->text_out(e);
  e << ")";
  EXPECT_EQ(o.to_std_string(), e.to_std_string());
}

// Associativity ties the signs of separate products together: a wrong swap count in one of the
// four products would usually break the equality.
TEST(SkewPolynomialRing, RandomProductsAreAssociative)
{
  const SkewPolynomialRing *R = skew("ZZ/32003", {"x", "y", "z", "w"}, {0, 1, 3});
  // The fixed seed makes the random products the same on each run, so a failure can be repeated.
  unsigned long seed = 99;
  auto next = [&seed](int m) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<int>((seed >> 33) % static_cast<unsigned long>(m));
  };
  auto random_poly = [&]() {
    ring_elem f = R->from_long(0);
    for (int t = 0; t < 4; t++)
      {
        std::string s = std::to_string(1 + next(50));
        // Each variable occurs at most once in a term, so no term is zero because of a repeated
        // skew variable.
        for (const char *v : {"x", "y", "z", "w"})
          if (next(2)) s += std::string("*") + v;
        f = R->add(f, xqtest::poly(R, s));
      }
    return f;
  };
  for (int trial = 0; trial < 20; trial++)
    {
      ring_elem f = random_poly(), g = random_poly(), h = random_poly();
      EXPECT_TRUE(R->is_equal(R->mult(R->mult(f, g), h), R->mult(f, R->mult(g, h))));
    }
}

// The Groebner ring of a skew-commutative ring multiplies with the same signs.
TEST(SkewPolynomialRing, GroebnerVectorProductsAgreeWithTheRing)
{
  const SkewPolynomialRing *R = skew("ZZ/101", {"x", "y", "z", "w"}, {0, 1, 3});
  const GBRing *GR = R->get_gb_ring();
  const FreeModule *F = R->make_FreeModule(1);
  const Monoid *M = R->getMonoid();
  const char *polys[] = {"x*y+z*w+3*y", "y*w-x*z^2+1", "x+y+z+w"};
  // The skew variables x, y and w have exponents 0 or 1, as higher powers are zero. z commutes and
  // may go up to 3.
  int monoms[][4] = {{1, 0, 0, 0}, {0, 1, 2, 1}, {0, 0, 3, 0}, {1, 1, 0, 0}};
  for (const char *p : polys)
    for (auto &e : monoms)
      {
        ring_elem f = xqtest::poly(R, p);
        monomial m = M->make_one();
        M->from_expvector(e, m);
        // The same term, 2 times m, multiplies f in both representations. The products are
        // compared as gbvectors, so the ring's result is translated first.
        ring_elem expected = R->mult_by_term(f, R->getCoefficients()->from_long(2), m);
        gbvector *r = GR->mult_by_term1(F, R->translate_gbvector_from_ringelem(f),
                                        GR->get_coefficients()->from_long(2), m, 0);
        EXPECT_TRUE(GR->gbvector_is_equal(r, R->translate_gbvector_from_ringelem(expected))) << p;
      }
}

// Modulo x y - z: y x = -x y reduces to -z.
TEST(SkewPolynomialRing, QuotientRingsKeepTheSignRule)
{
  const SkewPolynomialRing *R = skew("ZZ/101", {"x", "y", "z"}, {0, 1});
  // A ring without relations still has a quotient info object, which is not null.
  ASSERT_NE(R->get_quotient_info(), nullptr);
  const PolyRingQuotient *Q = xqtest::quotient_ring(R, {"x*y-z"});
  ASSERT_NE(Q, nullptr);
  EXPECT_TRUE(Q->is_skew_commutative_ring());
  // The product is first put in standard order, with its sign, and then reduced: yx = -xy gives
  // -z, while x*x is 0 before any reduction.
  EXPECT_EQ(xqtest::str(Q, Q->mult(xqtest::qelem(Q, "y"), xqtest::qelem(Q, "x"))), "-z");
  EXPECT_EQ(xqtest::str(Q, Q->mult(xqtest::qelem(Q, "x"), xqtest::qelem(Q, "y"))), "z");
  EXPECT_EQ(xqtest::str(Q, Q->mult(xqtest::qelem(Q, "x"), xqtest::qelem(Q, "x"))), "0");
}
