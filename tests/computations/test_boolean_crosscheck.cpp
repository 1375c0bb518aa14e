// The involutive algorithm (as a Groebner basis) and the Buchberger
// algorithm on masks against each other and against the zero sets: in the
// Boolean ring an ideal is the ideal of the points where it vanishes, so G
// is its Groebner basis exactly when every element of G vanishes there and
// the monomials outside the leading ideal are as many as the points.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "bibasis/bibasis.hpp"
#include "bibasis/settings-manager.hpp"
#include "computations/BRP-gb.hpp"

using namespace BIBasis;

static brMonomial mask(int n, const VariableList &m)
{
  brMonomial result = 0;
  for (int v : m) result |= brMonomial(1) << (n - 1 - v);
  return result;
}

static BRP toBRP(int n, const BooleanPolynomial &p)
{
  monomials_list terms;
  for (const auto &m : p) terms.push_back(mask(n, m));
  return BRP(terms);
}

// A point is a mask of the variables set to 1; a monomial is 1 there when
// all its variables are.
static bool vanishesAt(const BRP &f, brMonomial point)
{
  bool value = false;
  for (brMonomial t : f.m) value ^= (t & point) == t;
  return !value;
}

static std::vector<brMonomial> zeroSet(int n, const std::vector<BRP> &F)
{
  std::vector<brMonomial> points;
  for (brMonomial point = 0; point < (brMonomial(1) << n); ++point)
    if (std::all_of(F.begin(), F.end(), [&](const BRP &f) { return vanishesAt(f, point); }))
      points.push_back(point);
  return points;
}

static void expectGroebnerBasis(int n, const std::vector<BRP> &input, const std::vector<BRP> &G)
{
  std::vector<brMonomial> V = zeroSet(n, input);
  for (const BRP &g : G)
    for (brMonomial point : V) ASSERT_TRUE(vanishesAt(g, point)) << g.toString(n);
  size_t standard = 0;
  for (brMonomial m = 0; m < (brMonomial(1) << n); ++m)
    if (std::none_of(G.begin(), G.end(), [&](const BRP &g) { return BRP::isDivisibleBy(m, g.LT()); }))
      ++standard;
  EXPECT_EQ(standard, V.size());
}

static std::vector<BooleanPolynomial> randomSystem(std::mt19937 &random, int n)
{
  std::vector<BooleanPolynomial> system;
  int count = 1 + random() % 4;
  for (int k = 0; k < count; ++k)
    {
      BooleanPolynomial p;
      int terms = 1 + random() % 5;
      for (int t = 0; t < terms; ++t)
        {
          VariableList m;
          int degree = random() % 4;
          for (int d = 0; d < degree; ++d) m.push_back(random() % n);
          std::sort(m.begin(), m.end());
          m.erase(std::unique(m.begin(), m.end()), m.end());
          p.push_back(m);
        }
      system.push_back(p);
    }
  return system;
}

TEST(BooleanBasesCrossCheck, BothAlgorithmsGiveTheSameReducedBasisInLex)
{
  std::mt19937 random(2024);
  GetSettingsManager().SetMonomialOrder(Monom::Lex);
  for (int round = 0; round < 300; ++round)
    {
      int n = 1 + round % 10;
      GetSettingsManager().SetNumberOfVariables(static_cast<short>(n));
      std::vector<BooleanPolynomial> input = randomSystem(random, n);

      BooleanPolynomialList involutive;
      ASSERT_TRUE(ComputeBooleanInvolutiveBasis(input, true, involutive));
      brgb::IntermediateBasis F;
      std::vector<BRP> inputs;
      for (size_t k = 0; k < input.size(); ++k)
        {
          inputs.push_back(toBRP(n, input[k]));
          F[static_cast<int>(k)] = inputs.back();
        }
      brgb::gb(F, n);

      std::vector<BRP> fromInvolutive, fromBuchberger;
      for (const auto &p : involutive) fromInvolutive.push_back(toBRP(n, p));
      for (const auto &e : F) fromBuchberger.push_back(e.second);
      auto byLead = [](const BRP &a, const BRP &b) { return a.LT() < b.LT(); };
      std::sort(fromInvolutive.begin(), fromInvolutive.end(), byLead);
      std::sort(fromBuchberger.begin(), fromBuchberger.end(), byLead);
      // Each polynomial of the involutive form is already in BRP order.
      for (size_t k = 0; k < involutive.size(); ++k)
        EXPECT_EQ(toBRP(n, involutive[k]).m.size(), involutive[k].size());
      ASSERT_EQ(fromInvolutive, fromBuchberger) << "round " << round;

      expectGroebnerBasis(n, inputs, fromBuchberger);
      brgb::IntermediateBasis G;
      for (size_t k = 0; k < fromBuchberger.size(); ++k) G[static_cast<int>(k)] = fromBuchberger[k];
      for (BRP f : inputs)
        {
          brgb::reduce(f, G);
          EXPECT_TRUE(f.isZero()) << "round " << round;
        }
    }
}

TEST(BooleanBasesCrossCheck, InvolutiveBasesInEveryOrderAreGroebnerBases)
{
  std::mt19937 random(99);
  for (Monom::Order order : {Monom::Lex, Monom::DegLex, Monom::DegRevLex})
    {
      GetSettingsManager().SetMonomialOrder(order);
      for (int round = 0; round < 100; ++round)
        {
          int n = 1 + round % 8;
          GetSettingsManager().SetNumberOfVariables(static_cast<short>(n));
          std::vector<BooleanPolynomial> input = randomSystem(random, n);
          std::vector<BRP> inputs;
          for (const auto &p : input) inputs.push_back(toBRP(n, p));
          for (bool toGroebner : {false, true})
            {
              BooleanPolynomialList basis;
              ASSERT_TRUE(ComputeBooleanInvolutiveBasis(input, toGroebner, basis));
              // The leading monomial in the order at hand is listed first.
              std::vector<BRP> G;
              for (const auto &p : basis)
                {
                  BRP g = toBRP(n, p);
                  g.m.erase(std::find(g.m.begin(), g.m.end(), mask(n, p.front())));
                  g.m.insert(g.m.begin(), mask(n, p.front()));
                  G.push_back(g);
                }
              SCOPED_TRACE(testing::Message() << "order " << order << " round " << round
                                              << " toGroebner " << toGroebner);
              expectGroebnerBasis(n, inputs, G);
            }
        }
    }
}
