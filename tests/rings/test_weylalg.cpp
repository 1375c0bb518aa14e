// Weyl algebras: the Leibniz rule on polynomials and on Groebner vectors,
// binomials, creation checks, powers.
#include <gc.h>
#include <gtest/gtest.h>

#include <gmp.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "rings/qring.hpp"
#include "rings/weylalg.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

Xq_arrayint ints(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

// K[names] as a Weyl algebra with the pairs (comms[i], derivs[i]).
const WeylAlgebra *weyl(const std::string &K, const std::vector<std::string> &names,
                        const std::vector<int> &comms, const std::vector<int> &derivs,
                        int homog = -1)
{
  const PolyRing *P = xqtest::make_poly_ring(K, names);
  // create takes the derivative indices before the commutative ones, the reverse of this helper's
  // own parameters. Swapping them would make x act as the derivative of d.
  return WeylAlgebra::create(P->getCoefficients(), P->getMonoid(), ints(derivs), ints(comms),
                             homog);
}

std::string prod(const WeylAlgebra *W, const std::string &a, const std::string &b)
{
  return xqtest::str(W, W->mult(xqtest::poly(W, a), xqtest::poly(W, b)));
}

long as_long(const Ring *K, ring_elem a)
{
  // The flag is false when the coefficient has no value as a long; the number is meaningful only
  // when it is true.
  std::pair<bool, long> r = K->coerceToLongInteger(a);
  EXPECT_TRUE(r.first);
  return r.second;
}

}  // namespace

// Products are written with x to the left of d, using d*x = x*d+1. For d^2*x^2 the terms are
// C(2,k) times the falling factorial of 2 by k: 1, 2*2 = 4 and 1*2 = 2. For (x*d)(x*d), the inner
// d*x gives x(xd+1)d = x^2d^2+xd.
TEST(WeylAlgebra, LeibnizRuleProducts)
{
  const WeylAlgebra *W = weyl("QQ", {"x", "d"}, {0}, {1});
  ASSERT_NE(W, nullptr);
  EXPECT_FALSE(W->is_commutative_ring());
  EXPECT_TRUE(W->is_weyl_algebra());
  EXPECT_EQ(W->cast_to_WeylAlgebra(), W);
  struct Case
  {
    const char *a, *b, *product;
  } cases[] = {
      {"d", "x", "xd+1"},
      {"x", "d", "xd"},
      {"d^2", "x^2", "x2d2+4xd+2"},
      {"d", "x^3", "x3d+3x2"},
      {"x*d", "x*d", "x2d2+xd"},
      {"2*d+1", "x-1", "2xd+x-2d+1"},
  };
  for (const Case &c : cases) EXPECT_EQ(prod(W, c.a, c.b), c.product) << c.a << " * " << c.b;
}

// The pairs are x with d and y with e, so d passes y with no extra term. The last product splits
// into (xd+1)(ye+1), whose four terms are the expected ones.
TEST(WeylAlgebra, OtherVariablesCommuteAndPairsAreIndependent)
{
  const WeylAlgebra *W = weyl("ZZ/101", {"x", "y", "d", "e", "z"}, {0, 1}, {2, 3});
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(prod(W, "z", "x"), "xz");
  EXPECT_EQ(prod(W, "d", "y"), "yd");
  EXPECT_EQ(prod(W, "e", "y"), "ye+1");
  EXPECT_EQ(prod(W, "d*e", "x*y"), "xyde+xd+ye+1");
}

// With a homogenizing variable the rule becomes d*x = xd+h^2, so each differentiation step brings
// in h^2 and the degree stays the same. The factors 4 and 2 match the plain rule, now with h^2 and
// h^4.
TEST(WeylAlgebra, HomogenizedForm)
{
  const WeylAlgebra *W = weyl("ZZ", {"x", "d", "h"}, {0}, {1}, 2);
  ASSERT_NE(W, nullptr);
  EXPECT_TRUE(W->is_homogenized());
  EXPECT_TRUE(W->is_graded());
  EXPECT_EQ(prod(W, "d", "x"), "xd+h2");
  EXPECT_EQ(prod(W, "d^2", "x^2"), "x2d2+4xdh2+2h4");
}

// The coefficients 4 and 2 of the lower terms are 0 modulo 2, and zero terms must not stay in the
// list.
TEST(WeylAlgebra, CharacteristicTwoDropsVanishingTerms)
{
  const WeylAlgebra *W = weyl("ZZ/2", {"x", "d"}, {0}, {1});
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(prod(W, "d^2", "x^2"), "x2d2");
}

TEST(WeylAlgebra, Binomials)
{
  const WeylAlgebra *W = weyl("ZZ", {"x", "d"}, {0}, {1});
  const Ring *K = W->getCoefficients();
  EXPECT_EQ(as_long(K, W->binomial(20, 3)), 1140);
  EXPECT_EQ(as_long(K, W->binomial(15, 7)), 6435);
  EXPECT_EQ(as_long(K, W->binomial(7, 0)), 1);
  EXPECT_EQ(as_long(K, W->binomial(40, 1)), 40);
  EXPECT_EQ(as_long(K, W->binomial(30, 15)), 155117520);
  int a[2] = {20, 4}, b[2] = {17, 4};
  // The multinomial is the product of the binomials for each position: C(20,17)*C(4,4) = 1140*1,
  // and below, C(20,3)*C(5,2) = 1140*10 = 11400.
  EXPECT_EQ(as_long(K, W->multinomial(a, b)), 1140);
  int a2[2] = {20, 5}, b2[2] = {3, 2};
  EXPECT_EQ(as_long(K, W->multinomial(a2, b2)), 11400);
  int top[1] = {5}, bottom[1] = {2};
  // The first argument is a starting coefficient: 3*C(5,2) = 30.
  EXPECT_EQ(as_long(K, W->multinomial(K->from_long(3), top, bottom)), 30);
  // Beyond the falling-factorial table: 12 * 11.
  int k[1] = {2}, e[1] = {12};
  EXPECT_EQ(as_long(K, W->diff_coefficients(K->from_long(1), k, e)), 132);
  // The middle coefficient is 2*12 = 24, and the last is 12*11 = 132.
  EXPECT_EQ(prod(W, "d^2", "x^12"), "x12d2+24x11d+132x10");
}

// Binomials beyond the table in characteristic p used to divide by
// multiples of p.
TEST(WeylAlgebra, LargeExponentsInPositiveCharacteristic)
{
  for (const char *K : {"ZZ/2", "ZZ/7", "ZZ/101"})
    {
      const WeylAlgebra *W = weyl(K, {"x", "d"}, {0}, {1});
      ASSERT_NE(W, nullptr);
      long p = W->characteristic();
      // b is declared outside the macro because ASSERT_NO_THROW runs its statement in a block of
      // its own.
      ring_elem b;
      ASSERT_NO_THROW(b = W->binomial(20, 3));
      // The binomial must equal the integer value reduced modulo p. For p = 7 this is 1140-7*162 =
      // 6.
      ring_elem expected = W->getCoefficients()->from_long(1140 % p);
      EXPECT_TRUE(W->getCoefficients()->is_equal(b, expected)) << K;
      std::string got;
      ASSERT_NO_THROW(got = prod(W, "d^20", "x^3")) << K;
      // The integer coefficients are C(20,k) times the falling factorial of 3: 20*3 = 60, 190*6 =
      // 1140 and 1140*6 = 6840. They are reduced modulo p when the text is read, so modulo 2 just
      // x^3*d^20 is left.
      EXPECT_EQ(got, xqtest::str(W, xqtest::poly(W, "x^3*d^20+60*x^2*d^19+1140*x*d^18+6840*d^17")))
          << K;
      // With both exponents large, this last product is checked just for not throwing.
      ASSERT_NO_THROW(got = prod(W, "d^21", "x^17")) << K;
    }
}

TEST(WeylAlgebra, RandomProductsAreAssociative)
{
  const WeylAlgebra *W = weyl("ZZ/32003", {"x", "y", "d", "e"}, {0, 1}, {2, 3});
  ASSERT_NE(W, nullptr);
  // A fixed seed gives the same polynomials on each run.
  unsigned long seed = 12345;
  auto next = [&seed](int m) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<int>((seed >> 33) % static_cast<unsigned long>(m));
  };
  auto random_poly = [&]() {
    ring_elem f = W->from_long(0);
    int nterms = 1 + next(5);
    for (int t = 0; t < nterms; t++)
      {
        std::string s = std::to_string(1 + next(100));
        for (const char *v : {"x", "y", "d", "e"})
          {
            // Exponents run from 0 to 3, so products meet derivatives of higher order than the
            // power they act on, where the sum has to stop early. A zero exponent leaves the
            // variable out of the text.
            int e = next(4);
            if (e > 0) s += std::string("*") + v + "^" + std::to_string(e);
          }
        f = W->add(f, xqtest::poly(W, s));
      }
    return f;
  };
  // Regrouping three factors makes the Leibniz sums run over different intermediate terms, so
  // equal results check the coefficients as well as the exponents.
  for (int trial = 0; trial < 20; trial++)
    {
      ring_elem f = random_poly(), g = random_poly(), h = random_poly();
      ring_elem left = W->mult(W->mult(f, g), h);
      ring_elem right = W->mult(f, W->mult(g, h));
      EXPECT_TRUE(W->is_equal(left, right)) << xqtest::str(W, f) << " | " << xqtest::str(W, g)
                                            << " | " << xqtest::str(W, h);
      // The product distributes over sums.
      EXPECT_TRUE(W->is_equal(W->mult(f, W->add(g, h)), W->add(W->mult(f, g), W->mult(f, h))));
    }
}

// With three variables the valid indices are 0 to 2, so 3 and -1 are refused, for the pairs and
// for the homogenizing variable. In the rows the derivative indices come first.
TEST(WeylAlgebra, CreationChecks)
{
  const PolyRing *P = xqtest::make_poly_ring("QQ", {"x", "y", "d"});
  const Ring *K = P->getCoefficients();
  const Monoid *M = P->getMonoid();
  struct Case
  {
    std::vector<int> derivs, comms;
    int homog;
    const char *message;
  } cases[] = {
      {{2, 1}, {0, 1, 2}, -1, "Weyl algebra: expected arrays of the same length"},
      {{3}, {0}, -1, "Weyl algebra: variable out of range"},
      {{2}, {-1}, -1, "Weyl algebra: variable out of range"},
      {{2}, {0}, 3, "Weyl algebra homogenizing variable out of range"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_EQ(WeylAlgebra::create(K, M, ints(c.derivs), ints(c.comms), c.homog), nullptr);
      EXPECT_STREQ(take_error_message().c_str(), c.message);
    }
  // x, d of degree 1 and h of degree 2 cannot be homogenized.
  const PolyRing *Q = xqtest::make_graded_poly_ring(K, {"x", "d", "h"}, "grevlex", 1, {1, 1, 2});
  // x*d has degree 2, but the correction term h^2 has degree 4, so the rule d*x = xd+h^2 can't be
  // homogeneous.
  clear_error();
  EXPECT_EQ(WeylAlgebra::create(K, Q->getMonoid(), ints({1}), ints({0}), 2), nullptr);
  EXPECT_STREQ(take_error_message().c_str(),
               "Weyl algebra: failed to create homogeneous Weyl algebra");
}

// With no homogenizing variable the rule d*x = xd+1 is homogeneous only if the degrees of x and d
// cancel. Degrees 1 and -1 do, whereas in the ring made by weyl the pair's degree isn't 0.
TEST(WeylAlgebra, GradingWithoutHomogenizingVariable)
{
  const PolyRing *P = xqtest::make_graded_poly_ring(xqtest::coefficient_ring("QQ"), {"x", "d"},
                                                    "grevlex", 1, {1, -1});
  const WeylAlgebra *W =
      WeylAlgebra::create(P->getCoefficients(), P->getMonoid(), ints({1}), ints({0}), -1);
  ASSERT_NE(W, nullptr);
  EXPECT_TRUE(W->is_graded());
  const WeylAlgebra *W1 = weyl("QQ", {"x", "d"}, {0}, {1});
  EXPECT_FALSE(W1->is_graded());
}

TEST(WeylAlgebra, TextAndPowers)
{
  const WeylAlgebra *W = weyl("ZZ/101", {"x", "d"}, {0}, {1});
  buffer o, e;
  W->text_out(o);
  // The expected text is built from the output of the coefficients and the monoid, so just the
  // wrapper is fixed here.
  e << "WeylAlgebra(";
  W->getCoefficients()->text_out(e);
  W->getMonoid()->text_out(e);
  e << ")";
  EXPECT_EQ(o.to_std_string(), e.to_std_string());
  // (x + d)^2 = x^2 + 2xd + d^2 + 1.
  EXPECT_EQ(xqtest::str(W, W->power(xqtest::poly(W, "x+d"), 2)), "x2+2xd+d2+1");
  mpz_t n;
  // n is first used with a small exponent, to check the mpz overload, and then set to 2^40, which
  // doesn't fit a 32-bit exponent.
  mpz_init_set_ui(n, 3);
  EXPECT_EQ(xqtest::str(W, W->power(xqtest::poly(W, "d"), n)), "d3");
  mpz_ui_pow_ui(n, 2, 40);
  try
    {
      W->power(xqtest::poly(W, "d"), n);
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::engine_error &err)
    {
      EXPECT_STREQ(err.what(), "exponent too large");
    }
  // n is released after the handler, so it is freed on both paths.
  mpz_clear(n);
}

TEST(WeylAlgebra, ExponentVectorHelpers)
{
  const WeylAlgebra *W = weyl("QQ", {"x", "y", "d", "e"}, {0, 1}, {2, 3});
  int e[4] = {1, 2, 3, 4}, out[2];
  // The output arrays have one slot per pair, in the order of the pairs, not one per variable.
  W->extractCommutativePart(e, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 2);
  W->extractDerivativePart(e, out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  int k[2] = {0, 0}, top[2] = {1, 2};
  // count starts at 1 for the initial (0,0). The vectors up to (1,2) number 2*3 = 6. When
  // increment returns false it leaves k at the last vector and doesn't wrap it to zero.
  int count = 1;
  while (W->increment(k, top)) count++;
  EXPECT_EQ(count, 6);
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[1], 2);
  int a[2] = {1, 2}, b[2] = {1, 3};
  // Divisibility is tested position by position: 1 <= 1 and 2 <= 3 hold, but 3 <= 2 fails.
  EXPECT_TRUE(W->divides(a, b));
  EXPECT_FALSE(W->divides(b, a));
}

TEST(WeylAlgebra, GroebnerVectorProducts)
{
  for (const char *K : {"ZZ/101", "QQ", "ZZ"})
    {
      const WeylAlgebra *W = weyl(K, {"x", "d"}, {0}, {1});
      ASSERT_NE(W, nullptr);
      // The Groebner ring does its own multiplication, so the Leibniz rule has to be checked there
      // as well as on ring elements, once for each kind of coefficients.
      const GBRing *GR = W->get_gb_ring();
      ASSERT_TRUE(GR->is_weyl_algebra()) << K;
      const FreeModule *F = W->make_FreeModule(1);
      gbvector *v = W->translate_gbvector_from_ringelem(xqtest::poly(W, "x^2+3*x"));
      const Monoid *M = W->getMonoid();
      monomial m = M->make_one();
      int exp[2] = {0, 2};
      M->from_expvector(exp, m);
      // The error counter is global and may not be 0 here, so it is compared with its value before
      // the call.
      int before = internal_error_count();
      // The coefficient must come from the Groebner ring, whose coefficient ring can differ from
      // that of W: for QQ it is ZZ.
      gbvector *r = GR->mult_by_term1(F, v, GR->get_coefficients()->from_long(2), m, 0);
      EXPECT_EQ(internal_error_count(), before);
      // 2 d^2 (x^2 + 3x) = 2x^2d^2 + 8xd + 4 + 6xd^2 + 12d.
      gbvector *expected = W->translate_gbvector_from_ringelem(
          xqtest::poly(W, "2*x^2*d^2+8*x*d+4+6*x*d^2+12*d"));
      EXPECT_TRUE(GR->gbvector_is_equal(r, expected)) << K;
    }
}

// Groebner vectors over QQ are kept with integer coefficients, so the products there need a Weyl
// algebra over ZZ with the same pairs. Over ZZ/101 no change of coefficients is needed, and the
// ring itself is used.
TEST(WeylAlgebra, RationalCoefficientsUseAnIntegerTwin)
{
  const WeylAlgebra *W = weyl("QQ", {"x", "d"}, {0}, {1});
  const WeylAlgebra *twin = W->get_gb_ring()->get_weyl_algebra();
  ASSERT_NE(twin, nullptr);
  EXPECT_NE(twin, W);
  EXPECT_TRUE(twin->getCoefficients()->is_ZZ());
  EXPECT_EQ(twin->n_pairs(), 1);
  const WeylAlgebra *Z = weyl("ZZ/101", {"x", "d"}, {0}, {1});
  EXPECT_EQ(Z->get_gb_ring()->get_weyl_algebra(), Z);
}

// The Groebner-vector product agrees with the ring's on random terms.
TEST(WeylAlgebra, GroebnerVectorProductsAgreeWithTheRing)
{
  for (const char *K : {"ZZ/32003", "QQ"})
    {
      const WeylAlgebra *W = weyl(K, {"x", "y", "d", "e"}, {0, 1}, {2, 3});
      const GBRing *GR = W->get_gb_ring();
      const FreeModule *F = W->make_FreeModule(1);
      const Monoid *M = W->getMonoid();
      unsigned long seed = 7;
      auto next = [&seed](int m) {
        seed = seed * 6364136223846793005UL + 1442695040888963407UL;
        return static_cast<int>((seed >> 33) % static_cast<unsigned long>(m));
      };
      for (int trial = 0; trial < 15; trial++)
        {
          ring_elem f = W->from_long(0);
          for (int t = 0; t < 4; t++)
            {
              // x and y go up to 3 and d and e up to 2, while the multiplier below has its larger
              // exponents on d and e, the part that differentiates f.
              int e[4] = {next(4), next(4), next(3), next(3)};
              // Coefficients lie between 1 and 20, so four terms on the same monomial add up to at
              // most 80 and can't cancel in either ring.
              f = W->add(f, W->make_term_from_exponents(
                                W->getCoefficients()->from_long(1 + next(20)), e));
            }
          int e[4] = {next(3), next(3), next(4), next(4)};
          monomial m = M->make_one();
          M->from_expvector(e, m);
          long c = 1 + next(9);
          // The same factor c is created twice, once in the coefficient ring of each
          // representation, since the two rings differ over QQ.
          ring_elem expected = W->mult_by_term(f, W->getCoefficients()->from_long(c), m);
          gbvector *v = W->translate_gbvector_from_ringelem(f);
          gbvector *r = GR->mult_by_term1(F, v, GR->get_coefficients()->from_long(c), m, 0);
          EXPECT_TRUE(GR->gbvector_is_equal(r, W->translate_gbvector_from_ringelem(expected)))
              << K << ": " << xqtest::str(W, f);
        }
    }
}

TEST(WeylAlgebra, ExponentOverflowIsReported)
{
  const WeylAlgebra *W = weyl("ZZ/101", {"x", "d"}, {0}, {1});
  const Monoid *M = W->getMonoid();
  // This exponent is 47 below the largest 32-bit value, so f is valid, but adding 100 to it
  // overflows.
  int big[2] = {2147483600, 0};
  ring_elem f = W->make_term_from_exponents(W->getCoefficients()->from_long(1), big);
  int e[2] = {100, 1};
  monomial m = M->make_one();
  M->from_expvector(e, m);
  // The overflow counter runs on across tests, so just its growth is checked.
  int before = safe::ov_count();
  EXPECT_THROW(W->mult_by_term(f, W->getCoefficients()->from_long(1), m), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
  EXPECT_NE(safe::last_ov().find("monomial exponent overflow"), std::string::npos);
}

// The large rational coefficients need storage outside the terms. Collecting before and after each
// product checks that this storage stays reachable from the polynomials; if it didn't, the printed
// text could change.
TEST(WeylAlgebra, ProductsSurviveCollections)
{
  const WeylAlgebra *W = weyl("QQ", {"x", "d"}, {0}, {1});
  ring_elem f = xqtest::poly(W, "123456789/7*d^3+x^2*d-5/3");
  ring_elem g = xqtest::poly(W, "987654321/11*x^4+x*d^2");
  std::string before = xqtest::str(W, W->mult(f, g));
  for (int i = 0; i < 5; i++)
    {
      GC_gcollect();
      ring_elem h = W->mult(f, g);
      GC_gcollect();
      EXPECT_EQ(xqtest::str(W, h), before);
    }
}

// Modulo the left ideal of x d + 1: x d^2 = d (x d + 1) - 2 d reduces to
// -2 d (a commutative reduction would give -d).
TEST(WeylAlgebra, QuotientRingsReduceWithTheLeibnizRule)
{
  const WeylAlgebra *W = weyl("QQ", {"x", "d"}, {0}, {1});
  ASSERT_NE(W->get_quotient_info(), nullptr);
  // A Weyl algebra without relations has a quotient info object with no elements, not a null
  // pointer.
  EXPECT_EQ(W->get_quotient_info()->n_quotients(), 0);
  const PolyRingQuotient *Q = xqtest::quotient_ring(W, {"x*d+1"});
  ASSERT_NE(Q, nullptr);
  EXPECT_TRUE(Q->is_weyl_algebra());
  EXPECT_EQ(xqtest::str(Q, xqtest::qelem(Q, "x*d")), "-1");
  ring_elem f = Q->mult(xqtest::qelem(Q, "x"), xqtest::qelem(Q, "d^2"));
  EXPECT_EQ(xqtest::str(Q, f), "-2d");
  // x*(x*d) = x(xd+1)-x reduces to -x.
  ring_elem g = Q->mult(xqtest::qelem(Q, "x"), xqtest::qelem(Q, "x*d"));
  EXPECT_EQ(xqtest::str(Q, g), "-x");
}
