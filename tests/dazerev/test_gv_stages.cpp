/*
 * Runs the stages of the GV computation one by one on inputs small enough to check by hand. The
 * computeC functions produce the period coefficient series c0, c1 and c2; the inverse of c0 times
 * c1 and c2 gives alpha and beta, these give F, and F with the intersection numbers gives the
 * instanton series. The exponentials of alpha feed the series q^beta and their dilogarithms. Each
 * test calls a stage directly, so one call does all of its work, and the shared counter must be
 * back at 0 before another stage uses it.
 */
#include <mpreal.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "dazerev/gv-stages.hpp"
#include "gv-fixtures.hpp"

using namespace gv;
using gvtest::coeff;
using gvtest::series;
using mpfr::mpreal;

namespace {

// Both the default precision of the fixture and the precision argument of the stages, so inputs
// and results carry the same 128 bits.
constexpr int kBits = 128;

// Shared state of one stage, as the driver owns it.
struct StageState {
  int counter = 0;
  std::mutex counterLock, resultLock, c1Lock, c2Lock;
};

// One row per divisor index and one column per coordinate. The row sums 4 and 0 equal the entries
// of kOcticParts, and this balance makes the c1 constants cancel below.
const IntMat kOctic{{0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 0, -2}};
const IntMat kOcticParts{{4, 0}};

CurveSet all_pairs() { return CurveSet{{0, 0}, {0, 1}, {1, 1}}; }

// m[p] inserts an empty series, so each pair has its entry before a stage adds terms to it.
PairMap empty_pair_series(const CurveSet &pairs)
{
  PairMap m;
  for (const IntVec &p : pairs) m[p];
  return m;
}

class GVStages : public ::testing::Test {
 protected:
  void SetUp() override { mpreal::set_default_prec(kBits); }
  // The starting values for digamma and trigamma are functions, not fields, because field
  // initializers would run before SetUp sets the precision.
  mpreal psi1() const { return -mpfr::const_euler(); }
  mpreal trigamma1() const { return mpfr::sqr(mpfr::const_pi()) / 6; }
};

}  // namespace

// The charges of the zero class are all 0, so every factorial is 1 and c0 is 1. A pair (a,b) gets
// pi^2/6 times the product of the part degrees less the sum of A[a][i] A[b][i]: for (0,1) that is
// 4*0 - 1*(-2) = 2.
TEST_F(GVStages, ZeroClassPeriodCoefficients)
{
  StageState st;
  Polynomial c0;
  std::vector<Polynomial> c1(2);
  const CurveSet pairs = all_pairs();
  PairMap c2 = empty_pair_series(pairs);
  computeC_0neg(c0, c1, c2, {0}, kOctic, kOcticParts, {{0, 0, 0, 0, 0, 0}}, {{0}}, kBits,
                st.resultLock, st.c1Lock, st.c2Lock, 2, 6, 0, st.counter, st.counterLock, pairs,
                psi1(), trigamma1());
  EXPECT_EQ(coeff(c0, 0), 1);
  // (-gamma) (sum_p B[p][l] - sum_i A[l][i]) vanishes for a Calabi-Yau.
  EXPECT_NEAR(coeff(c1[0], 0), 0, 1e-30);
  EXPECT_NEAR(coeff(c1[1], 0), 0, 1e-30);
  // M_PI is a double, so the comparisons built on it allow 1e-12 instead of 1e-30.
  const double pi2 = M_PI * M_PI;
  EXPECT_NEAR(coeff(c2.at({0, 0}), 0), (16 - 4) * pi2 / 6, 1e-12);
  EXPECT_NEAR(coeff(c2.at({0, 1}), 0), 2 * pi2 / 6, 1e-12);
  EXPECT_NEAR(coeff(c2.at({1, 1}), 0), -6 * pi2 / 6, 1e-12);
  EXPECT_EQ(gvtest::keys(c2.at({0, 1})), std::vector<int>{0});
}

TEST_F(GVStages, QuinticLineHasFactorialCoefficient)
{
  StageState st;
  Polynomial c0;
  std::vector<Polynomial> c1(1);
  const CurveSet pairs{{0, 0}};
  PairMap c2 = empty_pair_series(pairs);
  // Position 1: the line, charges (1,1,1,1,1), part degree 5.
  IntMat d{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
  computeC_0neg(c0, c1, c2, {1}, {{1, 1, 1, 1, 1}}, {{5}}, d, {{0, 5}}, kBits, st.resultLock,
                st.c1Lock, st.c2Lock, 1, 5, 0, st.counter, st.counterLock, pairs, psi1(),
                trigamma1());
  // 5! / (1!)^5 = 120.
  EXPECT_EQ(coeff(c0, 1), 120);
  // D = 5 psi(6) - 5 psi(2) = 5 (1/2 + 1/3 + 1/4 + 1/5).
  EXPECT_NEAR(coeff(c1[0], 1), 120 * 5 * (0.5 + 1.0 / 3 + 0.25 + 0.2), 1e-10);
  // The list of positions to compute holds only 1, so the zero class in row 0 of d must leave no
  // term.
  EXPECT_FALSE(c0.has(0));
}

TEST_F(GVStages, OneNegativeCharge)
{
  StageState st;
  std::vector<Polynomial> c1(2);
  const CurveSet pairs = all_pairs();
  PairMap c2 = empty_pair_series(pairs);
  // The octic class (0,1): charges (1,1,0,0,0,-2), part degree 0.
  IntMat d{{0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, -2}};
  // {1, 5} names the class at position 1 and the column of its negative charge, -2.
  computeC_1neg(c1, c2, {{1, 5}}, kOctic, kOcticParts, d, {{0, 0}}, kBits, st.c1Lock, st.c2Lock,
                2, 6, 0, st.counter, st.counterLock, pairs, psi1());
  // sign -1 (even charge), fact 1; D_0 = -1, D_1 = 0.
  EXPECT_NEAR(coeff(c1[0], 1), -1, 1e-30);
  // A first-order value is the sign times fact times A[a][5], here -1 * 1 * -2 = 2. A pair value
  // is -1 * (A[a][5] D_b + A[b][5] D_a), so (0,1) gives -1 * (1*0 + (-2)*(-1)) = -2.
  EXPECT_NEAR(coeff(c1[1], 1), 2, 1e-30);
  EXPECT_NEAR(coeff(c2.at({0, 0}), 1), 2, 1e-30);
  EXPECT_NEAR(coeff(c2.at({0, 1}), 1), -2, 1e-30);
  EXPECT_NEAR(coeff(c2.at({1, 1}), 1), 0, 1e-30);
}

TEST_F(GVStages, ChargeProductsDoNotOverflow)
{
  StageState st;
  Polynomial c0;
  std::vector<Polynomial> c1(1);
  const CurveSet pairs{{0, 0}};
  PairMap c2 = empty_pair_series(pairs);
  // A[0][i]^2 = 2.5e9 exceeds the int range.
  computeC_0neg(c0, c1, c2, {0}, {{50000, -50000}}, {{0}}, {{0, 0}}, {{0}}, kBits, st.resultLock,
                st.c1Lock, st.c2Lock, 1, 2, 0, st.counter, st.counterLock, pairs, psi1(),
                trigamma1());
  // The value is about -8.2e9, where doubles lie about 1e-6 apart, so the test divides by the
  // expected value and checks the ratio.
  EXPECT_NEAR(coeff(c2.at({0, 0}), 0) / (-5e9 * M_PI * M_PI / 6), 1, 1e-14);
}

// With two negative charges only the pair series get a contribution, so the stage takes neither c0
// nor c1. {1, 0, 1} is the class position followed by the two columns with negative charge.
TEST_F(GVStages, TwoNegativeCharges)
{
  StageState st;
  const CurveSet pairs{{0, 0}};
  PairMap c2 = empty_pair_series(pairs);
  IntMat d{{0, 0, 0, 0}, {-1, -1, 2, 0}};
  computeC_2neg(c2, {{1, 0, 1}}, {{1, 2, 3, 4}}, {{0}}, d, {{0, 0}}, kBits, st.c2Lock, 1, 4, 0,
                st.counter, st.counterLock, pairs);
  // sign +1, fact = 1/2!, bracket 2*1 + 2*1.
  EXPECT_NEAR(coeff(c2.at({0, 0}), 1), 2, 1e-30);
}

// Errors inside a stage must reach the caller as exceptions of their own type.
TEST_F(GVStages, StageErrorsAreExceptions)
{
  StageState st;
  Polynomial c0;
  std::vector<Polynomial> c1(1);
  const CurveSet pairs{{0, 0}};
  PairMap c2 = empty_pair_series(pairs);
  // A negative part degree reaches the factorial.
  EXPECT_THROW(
      try {
        // EXPECT_THROW looks only at the type, so the inner handler checks the message and throws
        // the exception on.
        computeC_0neg(c0, c1, c2, {0}, {{1}}, {{1}}, {{0}}, {{-1}}, kBits, st.resultLock,
                      st.c1Lock, st.c2Lock, 1, 1, 0, st.counter, st.counterLock, pairs, psi1(),
                      trigamma1());
      } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Input must be non-negative.");
        throw;
      },
      std::invalid_argument);
  // The failure comes before anything is stored in c0.
  EXPECT_TRUE(c0.empty());

  gvtest::Dictionary z = gvtest::univariate(2);
  std::vector<Polynomial> alpha(1), c1s{series({{1, 1}})};
  st.counter = 0;
  EXPECT_THROW(ComputeAlphaThr(alpha, series({{0, 1}}), c1s, z.curves, z.degrees, z.index, kBits,
                               st.counter, st.counterLock, st.resultLock, -1),
               std::runtime_error);
  Polynomial inv;
  // The series z has no constant term, so it has no inverse.
  EXPECT_THROW(ComputeInvC0Thr(inv, series({{1, 1}}), z.curves, z.degrees, z.index, kBits),
               std::invalid_argument);
}

TEST_F(GVStages, AlphaBetaFAndInstantons)
{
  StageState st;
  gvtest::Dictionary z = gvtest::univariate(3);
  // Stands in for the inverse of c0 and multiplies both c1 and c2 below.
  const Polynomial inv = series({{0, 1}, {1, -1}});
  std::vector<Polynomial> alpha(1);
  ComputeAlphaThr(alpha, inv, {series({{0, 2}, {1, 1}})}, z.curves, z.degrees, z.index, kBits,
                  st.counter, st.counterLock, st.resultLock, 0);
  EXPECT_EQ(gvtest::keys(alpha[0]), (std::vector<int>{0, 1, 2}));  // (1 - z)(2 + z) = 2 - z - z^2

  // beta and F start empty; the stages create the entries named by pairList.
  PairMap c2{{{0, 0}, series({{0, 3}, {2, 1}})}}, beta, F;
  const IntMat pairList{{0, 0}};
  st.counter = 0;
  ComputeBetaThr(beta, inv, c2, z.curves, z.degrees, z.index, kBits, st.counter, pairList,
                 st.counterLock, st.resultLock, 0);
  EXPECT_FALSE(beta.at({0, 0}).has(0));  // (1 - z)(3 + z^2) without its constant term
  EXPECT_NEAR(coeff(beta.at({0, 0}), 1), -3, 1e-30);

  // A simpler alpha than the one just computed: its square z^2 exactly cancels the z^2 term of
  // beta.
  std::vector<Polynomial> a{series({{1, 1}})};
  st.counter = 0;
  ComputeFThr(F, a, beta, z.curves, z.degrees, z.index, kBits, st.counter, pairList,
              st.counterLock, st.resultLock, 0);
  // F = beta - alpha^2 = (-3z + z^2 - z^3) - z^2.
  EXPECT_NEAR(coeff(F.at({0, 0}), 1), -3, 1e-30);
  EXPECT_NEAR(coeff(F.at({0, 0}), 2), 0, 1e-30);
  EXPECT_NEAR(coeff(F.at({0, 0}), 3), -1, 1e-30);

  // A diagonal intersection number counts with half weight.
  std::vector<Polynomial> inst(1);
  IntersectionMap kappa{{{0, 0, 0}, 5}};
  st.counter = 0;
  ComputeInstThr(inst, F, kappa, z.curves, z.degrees, z.index, kBits, st.counter,
                 st.counterLock, st.resultLock, 1, 3, 0);
  // Half of 5 is 2.5, and 2.5 * (-3) = -7.5 for z; the z^3 term gives 2.5 * (-1) = -2.5.
  EXPECT_NEAR(coeff(inst[0], 1), -7.5, 1e-30);
  EXPECT_NEAR(coeff(inst[0], 3), -2.5, 1e-30);

  std::vector<Polynomial> pos(1), neg(1);
  st.counter = 0;
  ComputeExpAlphaThr(pos, neg, a, z.curves, z.degrees, z.index, kBits, st.counter,
                     st.counterLock, st.resultLock, 0);
  EXPECT_NEAR(coeff(pos[0], 3), 1.0 / 6, 1e-30);
  EXPECT_NEAR(coeff(neg[0], 3), -1.0 / 6, 1e-30);
}

TEST_F(GVStages, MultipleCoverSeriesAndTheWindow)
{
  gvtest::Dictionary z = gvtest::univariate(4);
  // alpha = z: q = z e^z.
  std::vector<Polynomial> pos{series({{0, 1}, {1, 1}, {2, 0.5}, {3, 1.0 / 6}, {4, 1.0 / 24}})};
  std::vector<Polynomial> neg{series({{0, 1}, {1, -1}, {2, 0.5}, {3, -1.0 / 6}, {4, 1.0 / 24}})};

  // The monomial supplies z^2 and the exponent vector {2} squares e^z. An exponent of 0 leaves the
  // series as it is.
  Polynomial q2 = ComputeqN(Polynomial::monomial(2), {2}, pos, neg, z.curves, z.degrees, z.index);
  EXPECT_NEAR(coeff(q2, 2), 1, 1e-30);  // z^2 e^(2z) = z^2 + 2 z^3 + 2 z^4
  EXPECT_NEAR(coeff(q2, 3), 2, 1e-30);
  EXPECT_NEAR(coeff(q2, 4), 2, 1e-30);
  EXPECT_EQ(gvtest::keys(ComputeqN(q2, {0}, pos, neg, z.curves, z.degrees, z.index)), gvtest::keys(q2));

  StageState st;
  SeriesMap qN, li2;
  std::vector<SeriesMap> windowMaps(2);
  std::vector<std::vector<int>> windowLists(2);
  ComputeLi2qNThr({1}, qN, li2, windowMaps, windowLists, pos, neg, z.curves, z.degrees, z.index,
                  kBits, st.counter, st.counterLock, st.resultLock, false, 0);
  // Li2(z e^z) = z + (1 + 1/4) z^2 + ...
  EXPECT_NEAR(coeff(li2.at(1), 2), 1.25, 1e-30);
  EXPECT_NEAR(coeff(qN.at(1), 2), 1, 1e-30);

  // With beta = 2 beta_k and beta_k in the window, the window series is used:
  // a window holding the empty series makes q^beta empty.
  windowMaps[1][1] = Polynomial();
  windowLists[1] = {1};
  // The outputs and the counter are reset so that results of the previous run cannot satisfy the
  // checks.
  qN.clear();
  li2.clear();
  st.counter = 0;
  ComputeLi2qNThr({2}, qN, li2, windowMaps, windowLists, pos, neg, z.curves, z.degrees, z.index,
                  kBits, st.counter, st.counterLock, st.resultLock, true, 0);
  EXPECT_TRUE(qN.at(2).empty());

  // Without a window entry q^beta comes from the exponentials alone; the skip
  // flag stores q^beta itself.
  windowLists[1].clear();
  qN.clear();
  li2.clear();
  st.counter = 0;
  ComputeLi2qNThr({3}, qN, li2, windowMaps, windowLists, pos, neg, z.curves, z.degrees, z.index,
                  kBits, st.counter, st.counterLock, st.resultLock, true, 0);
  EXPECT_NEAR(coeff(qN.at(3), 3), 1, 1e-30);
  // z^3 e^(3z) has 3 z^4. The square would start at z^6, so the dilogarithm agrees with q^beta up
  // to degree 4 here.
  EXPECT_NEAR(coeff(li2.at(3), 4), 3, 1e-30);
}

TEST_F(GVStages, WindowCandidateOutsideTheCurveIndexIsIgnored)
{
  gvtest::Dictionary d({{0, 0}, {1, 0}, {0, 1}, {2, 2}}, {1, 1});
  const std::vector<Polynomial> one{Polynomial::one(), Polynomial::one()};
  std::vector<SeriesMap> windowMaps(2);
  std::vector<std::vector<int>> windowLists(2);
  // An empty window series acts as a marker: had it been used, the product would be empty instead
  // of the single term beta. The exponentials are all 1, so beta is then the only key.
  windowMaps[0][d.key({1, 0})] = Polynomial();
  windowLists[0] = {d.key({1, 0})};
  // (2,2) - (1,0) = (1,2) has the smaller bit size 3 < 4 but is not listed.
  StageState st;
  SeriesMap qN, li2;
  const int beta = d.key({2, 2});
  ComputeLi2qNThr({beta}, qN, li2, windowMaps, windowLists, one, one, d.curves, d.degrees,
                  d.index, kBits, st.counter, st.counterLock, st.resultLock, true, 0);
  EXPECT_EQ(gvtest::keys(qN.at(beta)), std::vector<int>{beta});
}

TEST(GVStagesHelpers, BitSizeAndRounding)
{
  EXPECT_EQ(bitSize({0, 0}), 0);
  EXPECT_EQ(bitSize({2}), 2);
  // Adds the numbers of binary digits of the absolute values: 4 has three and 1 has one. A zero
  // entry adds nothing.
  EXPECT_EQ(bitSize({-4, 1}), 4);

  // Starts with one entry to show that results are appended. Halves round to the even neighbour,
  // so 2.5 becomes 2 and 3.5 becomes 4, and a NaN is stored as 0 rather than skipped.
  GVResult result{{{9}, mpz_class(1)}};
  addCurveAndGV(result, {1}, mpreal(2.5));
  addCurveAndGV(result, {2}, mpreal(3.5));
  addCurveAndGV(result, {3}, mpreal(-7.0004));
  addCurveAndGV(result, {4}, mpreal(std::numeric_limits<double>::quiet_NaN()));
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(result.size(), 5u);
  EXPECT_EQ(result[0].second, 1);
  EXPECT_EQ(result[1].second, 2);
  EXPECT_EQ(result[2].second, 4);
  EXPECT_EQ(result[3].second, -7);
  EXPECT_EQ(result[4].second, 0);
  EXPECT_EQ(result[3].first, std::vector<int>{3});
}
