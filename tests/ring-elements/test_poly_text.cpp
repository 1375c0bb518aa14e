// The test support for polynomial text: rings from short descriptions,
// elements, vectors and matrices from text, and their text back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "support/polys.hpp"

using namespace xqtest;

TEST(PolyText, ElementsRoundTrip)
{
  const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c"});
  // Each case gives an input and the exact text expected back. They cover precedence (a/2 +
  // 3/4*b), a negative power ((1/2)^(-2) = 4), exact division by a polynomial, and an integer too
  // large for 64 bits.
  struct Case
  {
    const char *text, *printed;
  } cases[] = {
      {"a*b - 3*c^2", "ab-3c2"},
      {"ab - 3c2", "ab-3c2"},          // the printed form reads back
      {"3 a b", "3ab"},                // juxtaposition multiplies
      {"(a + b)^2", "a2+2ab+b2"},
      {"-a + 1/2", "-a+1/2"},
      {"a/2 + 3/4*b", "1/2a+3/4b"},
      {"2^3 * c", "8c"},
      {"(1/2)^(-2)", "4"},
      {"a^0 + 0", "1"},
      {"0", "0"},
      {"- (a - b)", "-a+b"},
      {"(a^2 - b^2)/(a + b)", "a-b"},
      {"123456789012345678901234567890 a", "123456789012345678901234567890a"},
  };
  for (auto &c : cases)
    {
      ring_elem f = poly(R, c.text);
      std::string p = str(R, f);
      EXPECT_EQ(p, c.printed) << c.text;
      // The printed form is parsed again and compared as a ring element, so the output must be
      // readable input with the same value.
      EXPECT_TRUE(R->is_equal(f, poly(R, p))) << c.text << " printed as " << p;
    }
}

TEST(PolyText, VariableNames)
{
  // One name is a prefix of another: x12 must be read as the third variable, var(2), and not as x1
  // followed by a 2.
  const PolyRing *R = make_poly_ring("ZZ/101", {"x1", "x2", "x12", "y"});
  EXPECT_TRUE(R->is_equal(poly(R, "x1x2"), poly(R, "x1*x2")));
  EXPECT_TRUE(R->is_equal(poly(R, "x12"), R->var(2)));
  EXPECT_TRUE(R->is_equal(poly(R, "x1^2 y"), poly(R, "x1*x1*y")));
  const PolyRing *S = make_poly_ring("ZZ/101", {"x", "y"});
  // Here no variable name contains a digit, so digits right after a name are its exponent.
  EXPECT_TRUE(S->is_equal(poly(S, "x2y3"), poly(S, "x^2*y^3")));
  EXPECT_EQ(variable_names(S), (std::vector<std::string>{"x", "y"}));
}

TEST(PolyText, Errors)
{
  // The ring is over ZZ on purpose: 1/2 has no value there, though the same text is accepted over
  // QQ.
  const PolyRing *R = make_poly_ring("ZZ", {"x", "y"});
  for (const char *bad : {"", "x +", "z", "x^", "(x + y", "x)", "x # y", "x^2^3", "x/0", "1/2"})
    EXPECT_THROW(poly(R, bad), std::invalid_argument) << bad;
  // The message itself is checked, so the exception is caught by hand; FAIL is reached only if
  // nothing is thrown. Positions count from 0, which puts the w of "x + w" at 4.
  try
    {
      poly(R, "x + w");
      FAIL();
    }
  catch (const std::invalid_argument &e)
    {
      EXPECT_NE(std::string(e.what()).find("position 4"), std::string::npos) << e.what();
    }
  EXPECT_THROW(coefficient_ring("GF(4)"), std::invalid_argument);
  EXPECT_THROW(coefficient_ring("ZZ/abc"), std::invalid_argument);
  EXPECT_THROW(make_poly_ring("QQ", {"x"}, "nonsense"), std::exception);
}

TEST(PolyText, CoefficientRings)
{
  // Residues modulo 101 print in the symmetric range: 100 becomes -1, and 1/2 is 51, since 2 * 51
  // = 102, and prints as 51 - 101 = -50. The value 2^65 does not fit in 64 bits.
  struct Case
  {
    const char *description, *text, *printed;
  } cases[] = {
      {"ZZ", "-12", "-12"},          {"QQ", "3/6", "1/2"},
      {"ZZ/101", "100", "-1"},       {"ZZ/101", "1/2", "-50"},
      {"ZZ/7:flint", "10", "3"},     {"ZZ:flint", "2^65", "36893488147419103232"},
      {"QQ:flint", "-4/6", "-2/3"},
  };
  for (auto &c : cases)
    {
      const Ring *K = coefficient_ring(c.description);
      ASSERT_NE(K, nullptr) << c.description;
      EXPECT_EQ(str(K, poly(K, c.text)), c.printed) << c.description;
    }
  // The description "ZZ" must give the global object itself, because the comparison is by pointer.
  EXPECT_EQ(coefficient_ring("ZZ"), globalZZ);
}

TEST(PolyText, OrderingsAndDegrees)
{
  const PolyRing *L = make_poly_ring("QQ", {"x", "y"}, "lex");
  // Lex puts x before any power of y, while grevlex compares total degree first, so there y^3
  // leads.
  EXPECT_EQ(str(L, poly(L, "y^3 + x")), "x+y3");
  const PolyRing *G = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  EXPECT_EQ(str(G, poly(G, "y^3 + x")), "y3+x");
  // With s in degree 1 and t in degree 3, s^3 + t is homogeneous of degree 3, while s^2 + t mixes
  // degrees 2 and 3.
  const PolyRing *W = make_graded_poly_ring(coefficient_ring("ZZ"), {"s", "t"}, "grevlex", 1, {1, 3});
  int lo, hi;
  W->degree_weights(poly(W, "s^2 + t"), {1, 3}, lo, hi);
  EXPECT_EQ(hi, 3);
  EXPECT_TRUE(W->is_homogeneous(poly(W, "s^3 + t")));
  EXPECT_FALSE(W->is_homogeneous(poly(W, "s^2 + t")));
  // The coefficients are themselves polynomials in x and y, but only z counts as a variable of the
  // new ring.
  const PolyRing *over = make_poly_ring(G, {"z"});
  EXPECT_EQ(over->getCoefficients(), G);
  EXPECT_EQ(over->n_vars(), 1);
}

TEST(PolyText, VectorsAndMatrices)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  vec v = vector(R, "x, 0, y^2");
  EXPECT_EQ(R->n_nonzero_terms(v), 2);
  // The number of components is passed in so that the zero in the middle is printed. A vector with
  // only zero components is the null pointer.
  EXPECT_EQ(str(R, v, 3), "x, 0, y2");
  EXPECT_EQ(vector(R, "0, 0"), nullptr);

  // Commas separate the entries of a row and semicolons the rows. All rows must have the same
  // length, so the input with rows of 2 and 1 entries below throws.
  const Matrix *m = matrix(R, "x, y; 0, x^2 + 1");
  EXPECT_EQ(m->n_rows(), 2);
  EXPECT_EQ(m->n_cols(), 2);
  EXPECT_EQ(str(m), "x, y; 0, x2+1");
  EXPECT_EQ(str(matrix(R, {{"1", "x"}})), "1, x");
  EXPECT_EQ(m->cols()->rank(), 2);
  const Matrix *z = zero_matrix(R, 2, 3);
  EXPECT_TRUE(z->is_zero());
  EXPECT_EQ(z->n_rows(), 2);
  EXPECT_EQ(z->n_cols(), 3);
  EXPECT_EQ(matrix(R, "")->n_cols(), 0);
  EXPECT_THROW(matrix(R, "x, y; 1"), std::invalid_argument);
}

TEST(PolyText, RegisteredNamesForOtherRings)
{
  const Ring *K = coefficient_ring("ZZ/101");
  // K has no names until set_variable_names registers some, so this check has to come before that
  // call.
  EXPECT_TRUE(variable_names(K).empty());
  set_variable_names(K, {"q"});
  // the coefficient ring's var(0) is what "q" reads as
  EXPECT_TRUE(K->is_equal(poly(K, "q"), K->var(0)));
}
