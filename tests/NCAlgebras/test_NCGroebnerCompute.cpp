// Two-sided Groebner bases by overlaps: known bases (checked against
// Singular's letterplace twostd, x > y > z), every reduction heap, traces,
// inhomogeneous input with inclusions of leading words, interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "platform/host/host.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "support/freealg.hpp"
#include "support/ncgb.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

using xqtest::NCCase;

namespace {

const std::vector<NCCase> &knownBases()
{
  static const std::vector<NCCase> cases = {
      {{"x", "y"},
       {"x*x - y*x"},
       5,
       {"x^2-yx", "xyx-y^2x", "xy^2x-y^3x", "xy^3x-y^4x"}},
      {{"x", "y"}, {"x*x - y*x", "y*y*y"}, 20, {"x^2-yx", "xyx-y^2x", "y^3", "xy^2x"}},
      {{"x", "y"}, {"x*y - x", "y*x - y"}, 8, {"x^2-x", "xy-x", "yx-y", "y^2-y"}},
  };
  return cases;
}

}  // namespace

TEST(NCGroebnerCompute, KnownBasesEveryHeapBothFields)
{
  for (const char *K : {"QQ", "ZZ/101"})
    for (const NCCase &c : knownBases())
      for (int strategy = 0; strategy <= 6; strategy++)
        EXPECT_EQ(xqtest::ncgbOverlaps(K, c, strategy), xqtest::sorted(c.expected))
            << K << " strategy " << strategy << " " << c.input[0];
}

TEST(NCGroebnerCompute, BraidRelationsGiveSingularsLeadWords)
{
  NCCase braid{{"x", "y", "z"}, {"x*z - z*x", "x*y*x - y*x*y", "y*z*y - z*y*z"}, 14, {}};
  std::vector<std::string> expected = xqtest::braidLeadWords();
  ASSERT_EQ(expected.size(), 254u);
  EXPECT_EQ(xqtest::ncgbLeadWords("ZZ/101", braid, 0), expected);
}

TEST(NCGroebnerCompute, InclusionsOfLeadingWordsRetireElements)
{
  // inhomogeneous: x^3 + 2y - 1 reduces 2x^3 + 2x^2y + 2x to x^2y + x - 2y + 1,
  // whose leading word is later found inside others
  NCCase c{{"x", "y"}, {"2*x*x*x + 2*x*x*y + 2*x", "x*x*x + 2*y - 1"}, 10, {}};
  for (const char *K : {"QQ", "ZZ/101"})
    for (int strategy : {0, 1, 3})
      {
        EXPECT_EQ(xqtest::ncgbLeadWords(K, c, strategy),
                  (std::vector<std::string>{"x^2", "xy", "y^2x", "y^3"}))
            << K << " " << strategy;
        // Singular's basis lies in the ideal and reduces to zero by ours
        EXPECT_EQ(xqtest::ncgbNormalForms(
                      K, c, strategy,
                      {"x*y - y*x", "x*x - 2*y*x - 2*y*y + x + y",
                       "2*y*y*y + 2*y*x + y*y + 2*x - 9*y + 4",
                       "2*y*y*x - 3*y*x - 2*y*y - x + 7*y - 3"}),
                  (std::vector<std::string>{"0", "0", "0", "0"}));
      }
}

TEST(NCGroebnerCompute, AnIncludedLeadingWordRetiresTheElement)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  auto p = [&](const char *s) { return XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)); };
  // x·y - y comes first; x^2 y + 1 then reduces to y + 1, whose leading
  // word y occurs inside x·y
  ConstPolyList input = {p("x*x*y + 1"), p("x*y - y")};
  NCGroebner G(A->freeAlgebra(), input, 10, 0);
  G.compute(10);
  const WordTable &T = G.wordTable();
  size_t retired = 0;
  for (size_t j = 0; j < T.size(); j++) retired += T.isRetired(j) ? 1 : 0;
  EXPECT_GT(retired, 0u);
  EXPECT_EQ(G.currentValue().size() + retired, T.size());
  // every input generator reduces to zero by the basis handed out
  NCGroebner R(A->freeAlgebra(), G.currentValue(), 10, 0);
  R.initReductionOnly();
  for (const Poly *f : input) EXPECT_TRUE(R.twoSidedReduction(f)->isZero());
}

TEST(NCGroebnerCompute, TracesOfTheOverlapAlgorithm)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  ConstPolyList input = {XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, "x*x - y*x"))};
  int old = Xq_gbTrace;
  Xq_gbTrace = 1;
  std::string text;
  emit_capture_begin(&text);
  NCGroebner G(A->freeAlgebra(), input, 10, 0);
  G.compute(5);
  emit_capture_end();
  Xq_gbTrace = old;
  EXPECT_NE(text.find("[NCGB] reduction heap:  Map"), std::string::npos) << text;
  EXPECT_NE(text.find("[NCGB] input is homogeneous"), std::string::npos);
  EXPECT_NE(text.find("[2](1)"), std::string::npos);
  EXPECT_NE(text.find("[NCGB] number of spair reductions: 7"), std::string::npos) << text;
  EXPECT_EQ(G.reductionCount(), 7);
}

TEST(NCGroebnerCompute, ReductionOnlyDividesByLeadingCoefficients)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  ConstPolyList input = {XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, "2*x*y - 2*y*x"))};
  NCGroebner G(A->freeAlgebra(), input, 10, 0);
  G.initReductionOnly();
  const Poly *xy = XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, "x*y"));
  EXPECT_EQ(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(G.twoSidedReduction(xy))), "yx");
}

TEST(NCGroebnerCompute, LimitsEqualGeneratorsAndLaterCalls)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  auto p = [&](const char *s) { return XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)); };
  ConstPolyList input = {p("2*x*y - y*y"), p("4*x*y - 2*y*y")};
  NCGroebner G(A->freeAlgebra(), input, 10, 0);
  G.compute(1);  // below the heft degree: nothing happens
  EXPECT_TRUE(G.currentValue().empty());
  G.compute(10);
  ASSERT_EQ(G.currentValue().size(), 1u);  // x·y has no self-overlap; the copy reduces to 0
  EXPECT_EQ(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(G.currentValue()[0])), "xy-1/2y^2");
  EXPECT_EQ(G.reductionCount(), 2);
}

TEST(NCGroebnerCompute, InterruptedComputationContinues)
{
  NCCase braid{{"x", "y", "z"}, {"x*z - z*x", "x*y*x - y*x*y", "y*z*y - z*y*z"}, 9, {}};
  std::vector<std::string> whole = xqtest::ncgbLeadWords("ZZ/101", braid, 0);
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", braid.names);
  ConstPolyList input;
  for (const std::string &s : braid.input)
    input.push_back(XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)));
  NCGroebner G(A->freeAlgebra(), input, 100, 0);
  host::raise_interrupt_after(20);
  G.compute(9);
  host::clear_interrupt();
  host::raise_interrupt_after(0);
  size_t partial = G.currentValue().size();
  EXPECT_LT(partial, whole.size());
  G.compute(9);
  EXPECT_EQ(xqtest::leadWords(A, G.currentValue()), whole);
}

TEST(NCGroebnerCompute, NonFieldsAreRefused)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ", {"x", "y"});
  ConstPolyList input = {XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, "2*x*y - y*x"))};
  NCGroebner G(A->freeAlgebra(), input, 10, 0);
  EXPECT_THROW(G.compute(5), exc::engine_error);
}

TEST(NCGroebnerCompute, InhomogeneousBasesAreReduced)
{
  // x^3 + 49xy^2 + 25x^2 is found before xy - yx: its tail word xy^2
  // contains the later leading word xy without being it, which the
  // reduction of the earlier elements at the new leading word misses
  NCCase c{{"x", "y"}, {"6*x*x*y + 3*x", "6*y*y*y + 3 + 7*y*x + 2*x"}, 7, {}};
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", c.names);
  ConstPolyList input;
  for (const std::string &s : c.input)
    input.push_back(XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)));
  NCGroebner G(A->freeAlgebra(), input, c.degree, 0);
  G.compute(c.degree);
  EXPECT_TRUE(xqtest::tailsReduced(A, G.currentValue())) << xqtest::texts(A, G.currentValue())[0];
  // and every relation reduces to zero by it
  NCGroebner R(A->freeAlgebra(), G.currentValue(), c.degree, 0);
  R.initReductionOnly();
  for (const Poly *f : input) EXPECT_TRUE(R.twoSidedReduction(f)->isZero());
}
