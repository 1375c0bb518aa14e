/*
 * Checks arithmetic on truncated power series with mpreal coefficients, and the factorial, digamma
 * and trigamma helpers beside it. A Polynomial keeps a key list and a coefficient map that have to
 * agree; a key is a position in a dictionary's curve list. The dictionary's degrees set where
 * products are cut off, and its index decides which sums of classes exist at all. Most tests use
 * one variable up to degree 4, where key k is simply the power z^k and results can be worked out
 * by hand.
 */
#include <mpreal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "dazerev/gv-series.hpp"
#include "gv-fixtures.hpp"

using namespace gv;
using gvtest::coeff;
using gvtest::series;
using mpfr::mpreal;

namespace {

class GVSeries : public ::testing::Test {
 protected:
  // Runs before the test body, so the numbers a test creates have 128 bits, about 38 decimal
  // digits. The tolerances of 1e-30 depend on this.
  void SetUp() override { mpreal::set_default_prec(128); }
  gvtest::Dictionary z4 = gvtest::univariate(4);

  Polynomial prod(const Polynomial &a, const Polynomial &b)
  {
    return PolyProd(a, b, z4.curves, z4.degrees, z4.index);
  }
};

// The terms must be given in the order of p's key list, and a term whose coefficient is zero must
// be listed too, since the keys are compared exactly.
void expect_terms(const Polynomial &p, std::initializer_list<std::pair<int, double>> terms)
{
  std::vector<int> keys;
  for (const auto &t : terms) keys.push_back(t.first);
  EXPECT_EQ(gvtest::keys(p), keys);
  // A coefficient left in the map without a key would escape the comparison of keys; the size
  // reveals it.
  EXPECT_EQ(p.coeffs.size(), keys.size());
  // EXPECT_NEAR compares doubles, which lie about 1e-17 apart near 0.1, so for a value like 1.0 /
  // 9 this tolerance asks for the identical double.
  for (const auto &t : terms) EXPECT_NEAR(coeff(p, t.first), t.second, 1e-25) << "key " << t.first;
}

std::string invalid_argument_text(const std::function<void()> &f)
{
  try {
    f();
  } catch (const std::invalid_argument &e) {
    return e.what();
  }
  return "(no std::invalid_argument)";
}

}  // namespace

// The fixed values pin the hash function itself and need 64 bits. A single zero entry hashes
// differently from an empty vector, and the order of entries matters.
TEST(GVVectorHash, MixesEveryEntry)
{
  VectorHash h;
  EXPECT_EQ(h({}), 0u);
  EXPECT_EQ(h({0}), 1007470802858919982ull);
  EXPECT_EQ(h({1, -2, 3}), 17120928475630537370ull);
  EXPECT_NE(h({1, 2}), h({2, 1}));
}

TEST_F(GVSeries, InverseOfOneMinusZIsGeometricSeries)
{
  Polynomial inv = PolyInv(series({{0, 1}, {1, -1}}), z4.curves, z4.degrees, z4.index);
  expect_terms(inv, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
  expect_terms(PolyInv(series({{0, 4}}), z4.curves, z4.degrees, z4.index), {{0, 0.25}});
  // (2 + z) * (2 + z)^-1 = 1 up to the truncation degree.
  Polynomial p = series({{0, 2}, {1, 1}});
  Polynomial one = prod(p, PolyInv(p, z4.curves, z4.degrees, z4.index));
  // Checked by coefficient because cancelled terms may remain as keys. For z the sum is 2 * (-1/4)
  // + 1 * (1/2) = 0.
  EXPECT_NEAR(coeff(one, 0), 1, 1e-30);
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(coeff(one, k), 0, 1e-30);
}

// The constant term can be lacking in three ways: no terms at all, no key 0, or key 0 with
// coefficient zero. Having the key is not enough.
TEST_F(GVSeries, InverseRefusesSeriesWithoutNonzeroConstantTerm)
{
  for (const Polynomial &p : {Polynomial(), series({{1, 1}}), series({{0, 0}, {1, 1}})})
    EXPECT_EQ(invalid_argument_text([&] { PolyInv(p, z4.curves, z4.degrees, z4.index); }),
              "Polynomial is not invertible.");
}

TEST_F(GVSeries, ProductTruncatesAndStaysInTheCurveList)
{
  expect_terms(prod(series({{0, 1}, {1, 1}}), series({{0, 1}, {1, 1}})), {{0, 1}, {1, 2}, {2, 1}});
  EXPECT_TRUE(prod(series({{1, 1}}), Polynomial()).empty());
  // Smallest degrees adding up past the truncation degree.
  EXPECT_TRUE(prod(series({{2, 1}}), series({{3, 1}})).empty());
  // z^4 collects 1*1 from z^2 * z^2 and 5*2 from z^3 * z, which makes 11; z^3 * z^2 has degree 5
  // and is dropped.
  expect_terms(prod(series({{2, 1}, {3, 5}}), series({{1, 2}, {2, 1}})), {{3, 2}, {4, 11}});

  // Class sums outside the curve index are dropped even when both factors
  // are not empty: (1,0) + (0,1) = (1,1) is not listed.
  gvtest::Dictionary d({{0, 0}, {1, 0}, {0, 1}, {2, 0}}, {1, 1});
  Polynomial x = series({{d.key({1, 0}), 3}});
  Polynomial y = series({{d.key({0, 1}), 2}});
  // (1,1) has degree 2, no more than the listed (2,0), so it is the index and not the truncation
  // that removes it.
  EXPECT_TRUE(PolyProd(x, y, d.curves, d.degrees, d.index).empty());
  expect_terms(PolyProd(x, x, d.curves, d.degrees, d.index), {{d.key({2, 0}), 9}});
}

// The truncation limit is inclusive: limit 4 keeps z^4 and limit 3 drops it. An empty series
// reports minimum degree 5, one past the largest degree, as if it began beyond the truncation.
TEST_F(GVSeries, TruncationAndMinimumDegree)
{
  Polynomial p = series({{1, 1}, {2, 2}, {4, 4}});
  EXPECT_TRUE(PolyTrunc(p, 0, z4.degrees).empty());
  expect_terms(PolyTrunc(p, 3, z4.degrees), {{1, 1}, {2, 2}});
  expect_terms(PolyTrunc(p, 4, z4.degrees), {{1, 1}, {2, 2}, {4, 4}});
  EXPECT_EQ(PolyMinDeg(p, z4.degrees), 1);
  EXPECT_EQ(PolyMinDeg(Polynomial(), z4.degrees), 5);
}

TEST_F(GVSeries, InPlaceSumsAndScalings)
{
  Polynomial p = series({{1, 1}, {3, 3}});
  PolySumIP(p, series({{0, 2}, {3, 1}}));
  expect_terms(p, {{0, 2}, {1, 1}, {3, 4}});
  PolySubIP(p, series({{2, 1}, {1, 1}}));
  expect_terms(p, {{0, 2}, {1, 0}, {2, -1}, {3, 4}});  // zero terms stay
  // Adds -3 times z^4, then 1/4 to the constant, giving 2.25, then z^3 / -2, giving 4 - 0.5 = 3.5.
  PolySumFactIP(p, series({{4, 1}}), -3);
  PolySumDivIP(p, series({{0, 1}}), 4);
  PolySumDivIP(p, series({{3, 1}}), mpreal(-2));
  expect_terms(p, {{0, 2.25}, {1, 0}, {2, -1}, {3, 3.5}, {4, -3}});
  // The factors 2, 1/4, 6 and 1/3 multiply to 1, so the integer and mpreal overloads together must
  // restore p.
  PolyProdScalarIP(p, 2);
  PolyDivIP(p, mpreal(4));
  PolyProdScalarIP(p, mpreal(6));
  PolyDivIP(p, 3);
  expect_terms(p, {{0, 2.25}, {1, 0}, {2, -1}, {3, 3.5}, {4, -3}});
}

TEST_F(GVSeries, CleanUpKeepsTheThresholdAndOptionallyTheOrder)
{
  Polynomial p = series({{0, 1}, {1, 0.5}, {2, -0.25}, {3, 0.125}});
  // An unsorted key list makes it visible that removing 3 leaves the others in their given order.
  p.keys = {3, 0, 2, 1};
  // The threshold applies to the absolute value and is inclusive: -0.25 stays and 0.125 goes, from
  // the map as well as from the key list.
  PolyCleanUp(p, mpreal(0.25), false);
  EXPECT_EQ(gvtest::keys(p), (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(p.has(3));
  PolyCleanUp(p, mpreal(0.3), true);
  EXPECT_EQ(gvtest::keys(p), (std::vector<int>{0, 1}));
  EXPECT_EQ(p.coeffs.size(), 2u);
}

TEST_F(GVSeries, ExponentialOfSeries)
{
  Polynomial pos, neg;
  PolyExp(pos, neg, Polynomial(), z4.curves, z4.degrees, z4.index);
  expect_terms(pos, {{0, 1}});
  expect_terms(neg, {{0, 1}});

  PolyExp(pos, neg, series({{1, 1}}), z4.curves, z4.degrees, z4.index);
  expect_terms(pos, {{0, 1}, {1, 1}, {2, 1.0 / 2}, {3, 1.0 / 6}, {4, 1.0 / 24}});
  expect_terms(neg, {{0, 1}, {1, -1}, {2, 1.0 / 2}, {3, -1.0 / 6}, {4, 1.0 / 24}});

  // Square of the term beyond the truncation degree: 1 + a z^3, 1 - a z^3.
  PolyExp(pos, neg, series({{3, 5}}), z4.curves, z4.degrees, z4.index);
  // (5 z^3)^2 / 2 would have degree 6, so only the constant and linear terms of the exponential
  // survive.
  expect_terms(pos, {{0, 1}, {3, 5}});
  expect_terms(neg, {{0, 1}, {3, -5}});

  // A constant term c scales by e^c and e^-c.
  PolyExp(pos, neg, series({{0, 1}, {2, 1}}), z4.curves, z4.degrees, z4.index);
  // The reference value is only a double, hence the wider tolerance of 1e-14. The expected series
  // is e (1 + z^2 + z^4 / 2), and for neg it is e^-1 (1 - z^2 + z^4 / 2).
  const double e = std::exp(1.0);
  EXPECT_NEAR(coeff(pos, 0), e, 1e-14);
  EXPECT_NEAR(coeff(pos, 2), e, 1e-14);
  EXPECT_NEAR(coeff(pos, 4), e / 2, 1e-14);
  EXPECT_NEAR(coeff(neg, 2), -1 / e, 1e-14);
  EXPECT_NEAR(coeff(neg, 4), 0.5 / e, 1e-14);
}

TEST_F(GVSeries, PowersBySquaring)
{
  Polynomial p = series({{0, 1}, {1, 1}});
  expect_terms(PolyPow(p, 0, z4.curves, z4.degrees, z4.index), {{0, 1}});
  Polynomial beyond = series({{4, 2}});
  beyond.coeffs.emplace(9, mpreal(1));  // not truncated by n = 1
  beyond.keys.push_back(9);
  EXPECT_EQ(gvtest::keys(PolyPow(beyond, 1, z4.curves, z4.degrees, z4.index)), (std::vector<int>{4, 9}));
  expect_terms(PolyPow(p, 3, z4.curves, z4.degrees, z4.index), {{0, 1}, {1, 3}, {2, 3}, {3, 1}});
  expect_terms(PolyPow(p, 6, z4.curves, z4.degrees, z4.index),
               {{0, 1}, {1, 6}, {2, 15}, {3, 20}, {4, 15}});
  // (2z)^4 = 16 z^4 lies exactly on the truncation degree; the fifth power lies beyond it and is
  // empty.
  expect_terms(PolyPow(series({{1, 2}}), 4, z4.curves, z4.degrees, z4.index), {{4, 16}});
  EXPECT_TRUE(PolyPow(series({{1, 2}}), 5, z4.curves, z4.degrees, z4.index).empty());
}

// The expected values follow from Li2(f) = f + f^2/4 + f^3/9 + ..., so for 7 z^3 nothing beyond
// the first term fits. A series with a constant term is printed to standard error before it is
// refused.
TEST_F(GVSeries, DilogarithmOfSeriesWithoutConstantTerm)
{
  expect_terms(PolyLi2(series({{1, 1}}), z4.curves, z4.degrees, z4.index),
               {{1, 1}, {2, 1.0 / 4}, {3, 1.0 / 9}, {4, 1.0 / 16}});
  expect_terms(PolyLi2(series({{3, 7}}), z4.curves, z4.degrees, z4.index), {{3, 7}});

  testing::internal::CaptureStderr();
  EXPECT_EQ(invalid_argument_text([&] {
              PolyLi2(series({{0, 1}, {2, 3}}), z4.curves, z4.degrees, z4.index);
            }),
            "This type of polynomials are not supported.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "1*z^{n_0} + 3*z^{n_2}\n");
}

TEST_F(GVSeries, FactorialDigammaTrigamma)
{
  EXPECT_EQ(mpfactorial(0), 1);
  EXPECT_EQ(mpfactorial(1), 1);
  EXPECT_EQ(mpfactorial(10), 3628800);
  const mpreal psi1 = -mpfr::const_euler();
  const mpreal tri1 = mpfr::sqr(mpfr::const_pi()) / 6;
  EXPECT_EQ(mpdigamma(1, psi1), psi1);
  // The caller supplies the value at 1 and the recurrence adds 1 + 1/2 to it; trigamma subtracts 1
  // + 1/4. The difference is taken in mpreal before the conversion, since doubles could not
  // resolve 1e-30.
  EXPECT_NEAR((mpdigamma(3, psi1) - (psi1 + 1.5)).toDouble(), 0, 1e-30);
  EXPECT_EQ(mptrigamma(1, tri1), tri1);
  EXPECT_NEAR((mptrigamma(3, tri1) - (tri1 - 1.25)).toDouble(), 0, 1e-30);

  EXPECT_EQ(invalid_argument_text([] { mpfactorial(-1); }), "Input must be non-negative.");
  EXPECT_EQ(invalid_argument_text([&] { mpdigamma(0, psi1); }), "Digamma is infinite or complex.");
  EXPECT_EQ(invalid_argument_text([&] { mptrigamma(-2, tri1); }),
            "Trigamma is infinite or complex.");
}

// Without the curve list a term shows its key, as in n_2; with it, the entries of the class become
// exponents, so (2,1) prints as q_0^2*q_1. An empty series prints an empty line.
TEST_F(GVSeries, TextForms)
{
  gvtest::Dictionary d({{0, 0}, {1, 0}, {2, 1}}, {1, 1});
  Polynomial p = series({{d.key({1, 0}), 2}, {d.key({2, 1}), -0.5}});
  testing::internal::CaptureStderr();
  PolyPrint(p, 'z');
  PolyPrint(p, d.curves, 'q');
  PolyPrint(Polynomial(), 'z');
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "2*z^{n_1} + -0.5*z^{n_2}\n2*q_0 + -0.5*q_0^2*q_1\n\n");
}

TEST_F(GVSeries, MismatchedKeyListIsACheckedError)
{
  Polynomial p = series({{1, 1}});
  p.keys.push_back(2);  // no coefficient for key 2
  EXPECT_THROW(PolyTrunc(p, 4, z4.degrees), std::out_of_range);
  EXPECT_THROW(PolyCleanUp(p, mpreal(0), false), std::out_of_range);
}
