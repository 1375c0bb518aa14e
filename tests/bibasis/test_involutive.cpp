/*
 * Runs the complete Boolean basis computation on polynomials given as lists of variable indices
 * and compares the result, mostly as text. The compute helper sets the monomial order and variable
 * count in the global settings before each run, so no test depends on what an earlier one left
 * there. Small ideals with known bases are followed by randomly built ones, on which only
 * properties can be checked. Failures must return false, leave the basis empty and set a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bibasis-test-util.hpp"
#include "platform/text/error.hpp"

using namespace BIBasis;

static BooleanPolynomialList compute(Monom::Order order, int variables,
                                     const BooleanPolynomialList &input, bool toGroebner,
                                     bool *ok = nullptr)
{
  GetSettingsManager().SetMonomialOrder(order);
  GetSettingsManager().SetNumberOfVariables(static_cast<short>(variables));
  BooleanPolynomialList result;
  bool done = ComputeBooleanInvolutiveBasis(input, toGroebner, result);
  // Without ok, a failed run is itself a test failure and shows the engine's message; with ok, the
  // caller judges the outcome.
  if (ok)
    *ok = done;
  else
    EXPECT_TRUE(done) << error_message();
  return result;
}

// Takes a copy and sorts it, for tests where the order of the basis elements does not matter.
static std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

static const Monom::Order kOrders[] = {Monom::Lex, Monom::DegLex, Monom::DegRevLex};

TEST(BooleanInvolutiveBasis, ProductPlusOneGivesBothVariablesPlusOne)
{
  for (Monom::Order order : kOrders)
    for (bool toGroebner : {true, false})
      {
        // x0 * (x0*x1 + 1) = x0*x1 + x0, because x0*x0 = x0; adding the input leaves x0 + 1.
        // Multiplying by x1 gives x1 + 1 in the same way.
        auto basis = compute(order, 2, {{{0, 1}, {}}}, toGroebner);
        EXPECT_EQ(sorted(texts(basis)), (std::vector<std::string>{"x0 + 1", "x1 + 1"}))
            << "order " << order << " toGroebner " << toGroebner;
      }
}

TEST(BooleanInvolutiveBasis, FortyVariables)
{
  // Kept to leading monomials of small index: an element whose leading
  // monomial holds a large index k is prolonged by every smaller variable.
  for (Monom::Order order : kOrders)
    {
      auto basis = compute(order, 40, {{{0, 1}, {}}, {{2}, {39}}}, true);
      EXPECT_EQ(sorted(texts(basis)),
                (std::vector<std::string>{"x0 + 1", "x1 + 1", "x2 + x39"}));
    }
}

TEST(BooleanInvolutiveBasis, InvolutiveBasisAndGroebnerBasisOfX1)
{
  // x1 involutively divides only its products with later variables, so x0*x1 must be an element of
  // its own. The Groebner basis drops it because x1 divides it in the ordinary sense.
  EXPECT_EQ(texts(compute(Monom::Lex, 2, {{{1}}}, false)),
            (std::vector<std::string>{"x1", "x0*x1"}));
  EXPECT_EQ(texts(compute(Monom::Lex, 2, {{{1}}}, true)), (std::vector<std::string>{"x1"}));
}

TEST(BooleanInvolutiveBasis, TheUnitIdealGivesExactlyOne)
{
  for (Monom::Order order : kOrders)
    for (bool toGroebner : {true, false})
      {
        EXPECT_EQ(texts(compute(order, 3, {{{}}}, toGroebner)), (std::vector<std::string>{"1"}));
        // x0 + 1 and x0 generate 1.
        EXPECT_EQ(texts(compute(order, 3, {{{0}, {2}}, {{0}, {2}, {}}, {{1, 2}}}, toGroebner)),
                  (std::vector<std::string>{"1"}));
      }
}

TEST(BooleanInvolutiveBasis, ZeroInputsGiveTheEmptyBasis)
{
  // An empty basis is also what a failed run returns, so ok is needed to tell the two apart.
  bool ok = false;
  EXPECT_TRUE(compute(Monom::DegRevLex, 2, {}, true, &ok).empty());
  EXPECT_TRUE(ok);
  // x0*x0 + x0 is zero in the Boolean ring; an empty polynomial is zero.
  EXPECT_TRUE(compute(Monom::Lex, 2, {{{0, 0}, {0}}, {}}, false, &ok).empty());
  EXPECT_TRUE(ok);
  // x0^3*x1 (as repeated indices) is the Boolean monomial x0*x1.
  EXPECT_EQ(texts(compute(Monom::Lex, 2, {{{0, 0, 0, 1}}}, true)),
            (std::vector<std::string>{"x0*x1"}));
}

TEST(BooleanInvolutiveBasis, RepeatedGeneratorsReduceAway)
{
  // The copies add nothing to the ideal. Multiplying x0*x1 + x2 by x0 gives x0*x1 + x0*x2, and
  // adding the original leaves x0*x2 + x2; x1 gives the third element likewise.
  auto basis = compute(Monom::DegLex, 3, {{{0, 1}, {2}}, {{0, 1}, {2}}, {{0, 1}, {2}}}, true);
  EXPECT_EQ(texts(basis), (std::vector<std::string>{"x0*x1 + x2", "x0*x2 + x2", "x1*x2 + x2"}));
}

TEST(BooleanInvolutiveBasis, GroebnerBasesAreReduced)
{
  // The fixed seed repeats the same inputs in each run, so a failure can be reproduced.
  std::mt19937 random(17);
  for (Monom::Order order : kOrders)
    for (int round = 0; round < 15; ++round)
      {
        // n runs through 3 to 7.
        int n = 3 + round % 5;
        BooleanPolynomialList input;
        for (int k = 0; k < 3; ++k)
          {
            // A random polynomial may repeat a monomial, and a monomial with no variable drawn is
            // 1, so the input is not normalised.
            BooleanPolynomial p;
            for (int t = 0; t < 4; ++t)
              {
                VariableList m;
                for (int v = 0; v < n; ++v)
                  if (random() % 3 == 0) m.push_back(v);
                p.push_back(m);
              }
            input.push_back(p);
          }
        auto basis = compute(order, n, input, true);
        // No leading monomial divides a monomial of another element.
        for (size_t a = 0; a < basis.size(); ++a)
          for (size_t b = 0; b < basis.size(); ++b)
            {
              if (a == b) continue;
              // The leading monomial comes first in each basis polynomial.
              const VariableList &lead = basis[a].front();
              // Boolean monomials are sets of variables, so divisibility is a subset test: {0, 1}
              // divides {0, 1, 4}. std::includes needs both index lists in ascending order.
              for (const VariableList &m : basis[b])
                EXPECT_FALSE(std::includes(m.begin(), m.end(), lead.begin(), lead.end()))
                    << text(basis[a]) << " reduces " << text(basis[b]);
            }
      }
}

TEST(BooleanInvolutiveBasis, VariableOutOfRangeIsAFailure)
{
  // Removes any message left by an earlier test, so the one read below comes from this run.
  clear_error();
  bool ok = true;
  // With two variables the valid indices are 0 and 1. The single bad index 2 fails the whole run,
  // although the other polynomial is fine.
  auto basis = compute(Monom::Lex, 2, {{{0}}, {{2}}}, true, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(basis.empty());
  EXPECT_EQ(take_error_message(), "BIBasis::BooleanInvolutiveBasis: variable index out of range.");
}

TEST(BooleanInvolutiveBasis, OutOfMemoryIsAFailureAndThePoolsStayUsable)
{
  // Enough monomials that every pool grows several times during the run.
  std::mt19937 random(5);
  BooleanPolynomialList input;
  for (int k = 0; k < 12; ++k)
    {
      BooleanPolynomial p;
      for (int t = 0; t < 30; ++t)
        {
          VariableList m;
          for (int v = 0; v < 10; ++v)
            if (random() % 2) m.push_back(v);
          p.push_back(m);
        }
      input.push_back(p);
    }
  for (int after : {0, 1, 2, 3, 4})
    {
      // Armed anew for each round, with a different second argument, so the failure is not always
      // provoked under the same setting.
      FastAllocator::FailNextExpansions(1, after);
      bool ok = true;
      auto basis = compute(Monom::DegRevLex, 10, input, true, &ok);
      EXPECT_FALSE(ok) << after;
      // No partial basis may escape from a run that was cut off.
      EXPECT_TRUE(basis.empty());
      EXPECT_EQ(take_error_message(),
                "BIBasis::BooleanInvolutiveBasis::BooleanInvolutiveBasis(): unknown error.");
    }
  // Switches the forced failures off, so the runs below can finish.
  FastAllocator::FailNextExpansions(0);
  auto first = compute(Monom::DegRevLex, 10, input, true);
  auto second = compute(Monom::DegRevLex, 10, input, true);
  // Equal results from two runs after the failures suggest that the aborted ones left nothing
  // behind that changes a computation.
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first.empty());
}

TEST(BooleanInvolutiveBasis, SettingsSelectTheOrder)
{
  // x0 + x1*x2: in Lex x0 leads, in the degree orders x1*x2 does.
  EXPECT_EQ(texts(compute(Monom::Lex, 3, {{{0}, {1, 2}}}, true)),
            (std::vector<std::string>{"x0 + x1*x2"}));
  // With x1*x2 leading, x1 * (x1*x2 + x0) = x1*x2 + x0*x1, and adding the input gives x0*x1 + x0;
  // x2 gives x0*x2 + x0. In Lex, x0 leads and the input stands alone.
  EXPECT_EQ(texts(compute(Monom::DegRevLex, 3, {{{0}, {1, 2}}}, true)),
            (std::vector<std::string>{"x0*x1 + x0", "x0*x2 + x0", "x1*x2 + x0"}));
}
