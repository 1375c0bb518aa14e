// Two-sided Groebner bases by the F4 method: the bases the overlap
// algorithm finds (checked against Singular's letterplace twostd, x > y > z),
// inhomogeneous input with inclusions of leading words, traces, refused
// rings, interrupts.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include <gc/gc.h>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interrupted.hpp"
#include "NCAlgebras/NCF4.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "platform/host/host.hpp"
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

const NCCase kBraid{{"x", "y", "z"}, {"x*z - z*x", "x*y*x - y*x*y", "y*z*y - z*y*z"}, 14, {}};

ConstPolyList parse(const XqFreeAlgebra *A, const std::vector<std::string> &polys)
{
  ConstPolyList r;
  for (const std::string &s : polys)
    r.push_back(XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)));
  return r;
}

}  // namespace

TEST(NCF4, KnownBasesBothFieldsOneAndFourThreads)
{
  for (const char *K : {"QQ", "ZZ/101"})
    for (const NCCase &c : knownBases())
      for (int threads : {1, 4})
        EXPECT_EQ(xqtest::ncf4Basis(K, c, threads), xqtest::sorted(c.expected))
            << K << " threads " << threads << " " << c.input[0];
}

TEST(NCF4, BraidRelationsGiveSingularsLeadWords)
{
  std::vector<std::string> expected = xqtest::braidLeadWords();
  ASSERT_EQ(expected.size(), 254u);
  EXPECT_EQ(xqtest::ncf4LeadWords("ZZ/101", kBraid, 1), expected);
  EXPECT_EQ(xqtest::ncf4LeadWords("ZZ/101", kBraid, 4), expected);
  NCCase braid10 = kBraid;
  braid10.degree = 10;
  std::vector<std::string> serial = xqtest::ncf4Basis("QQ", braid10, 1);
  EXPECT_EQ(serial, xqtest::ncgbOverlaps("QQ", braid10, 0));
  EXPECT_EQ(xqtest::ncf4Basis("QQ", braid10, 4), serial);
}

TEST(NCF4, CollectionsBetweenDegreesChangeNothing)
{
  // over QQ the kept matrix holds GMP numbers from one degree to the next
  NCCase braid = kBraid;
  braid.degree = 10;
  std::vector<std::string> whole = xqtest::ncf4Basis("QQ", braid, 1);
  for (int threads : {1, 4})
    {
      const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", braid.names);
      NCF4 G(A->freeAlgebra(), parse(A, braid.input), 100, 0, threads);
      for (int d = 3; d <= 10; d++)
        {
          G.compute(d);
          GC_gcollect();
        }
      EXPECT_EQ(xqtest::texts(A, G.currentValue()), whole) << threads;
    }
}

TEST(NCF4, InclusionsOfLeadingWordsRetireElements)
{
  NCCase c{{"x", "y"}, {"2*x*x*x + 2*x*x*y + 2*x", "x*x*x + 2*y - 1"}, 10, {}};
  for (const char *K : {"QQ", "ZZ/101"})
    for (int threads : {1, 4})
      {
        const XqFreeAlgebra *A = xqtest::make_free_algebra(K, c.names);
        NCF4 G(A->freeAlgebra(), parse(A, c.input), 10, 0, threads);
        G.compute(10);
        EXPECT_FALSE(G.isGraded());
        EXPECT_EQ(xqtest::leadWords(A, G.currentValue()),
                  (std::vector<std::string>{"x^2", "xy", "y^2x", "y^3"}))
            << K << " " << threads;
        // the basis equals the overlap algorithm's, and Singular's reduces to zero by it
        EXPECT_EQ(xqtest::texts(A, G.currentValue()), xqtest::ncgbOverlaps(K, c, 0));
        NCGroebner R(A->freeAlgebra(), G.currentValue(), 10, 0);
        R.initReductionOnly();
        for (const Poly *f : parse(A, {"x*y - y*x", "x*x - 2*y*x - 2*y*y + x + y",
                                       "2*y*y*y + 2*y*x + y*y + 2*x - 9*y + 4",
                                       "2*y*y*x - 3*y*x - 2*y*y - x + 7*y - 3"}))
          EXPECT_TRUE(R.twoSidedReduction(f)->isZero()) << K;
        for (const Poly *f : parse(A, c.input)) EXPECT_TRUE(R.twoSidedReduction(f)->isZero());
      }
}

TEST(NCF4, Traces)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  ConstPolyList input = parse(A, {"x*x - y*x"});
  int old = Xq_gbTrace;
  Xq_gbTrace = 1;
  std::string text;
  emit_capture_begin(&text);
  {
    NCF4 G(A->freeAlgebra(), input, 10, 0, 1);
    G.compute(2);
  }
  emit_capture_end();
  EXPECT_NE(text.find("[NCGB F4]"), std::string::npos) << text;
  EXPECT_NE(text.find(" homogeneous "), std::string::npos) << text;
  EXPECT_NE(text.find("{2}(1)"), std::string::npos) << text;
  Xq_gbTrace = 2;
  testing::internal::CaptureStdout();
  {
    NCF4 G(A->freeAlgebra(), input, 10, 0, 1);
    G.compute(2);
  }
  std::string out = testing::internal::GetCapturedStdout();
  Xq_gbTrace = old;
  EXPECT_NE(out.find("NC F4 GB: matrix size: (#cols, #reducer rows, #spair rows) = (2, 0, 1)  "
                     "#entries: (0,2)"),
            std::string::npos)
      << out;
}

TEST(NCF4, MatrixDisplays)
{
  // x·x - y·x to degree 2: one overlap row over the columns x^2 and yx,
  // shown after sorting and again after reduction
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  ConstPolyList input = parse(A, {"x*x - y*x"});
  int old = Xq_gbTrace;
  std::string sparse, dense;
  for (int level : {50, 100})
    {
      Xq_gbTrace = level;
      std::string ignored;
      emit_capture_begin(&ignored);
      testing::internal::CaptureStdout();
      {
        NCF4 G(A->freeAlgebra(), input, 10, 0, 1);
        G.compute(2);
      }
      (level == 50 ? sparse : dense) = testing::internal::GetCapturedStdout();
      emit_capture_end();
    }
  Xq_gbTrace = old;
  auto count = [](const std::string &text, const std::string &needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      n++;
    return n;
  };
  EXPECT_EQ(count(sparse, "Row 0;2: [0,1] [1,-1] \n"), 2u) << sparse;
  EXPECT_EQ(count(sparse, "(0, -1) "), 2u) << sparse;
  EXPECT_EQ(count(dense, "Row 0;"), 0u) << dense;
  EXPECT_EQ(count(dense, "0 ([], -1, []) 1  -1 \n"), 2u) << dense;
  EXPECT_EQ(count(dense, "Processing PreRow: ([],-1,[])"), 1u) << dense;
}

TEST(NCF4, RingsWithoutRowArithmeticAreRefused)
{
  // FLINT's ZZ is no field; FLINT's QQ has no row arithmetic
  for (const Ring *K : {rawARingZZFlint(), rawARingQQFlint()})
    {
      const XqFreeAlgebra *A = xqtest::make_free_algebra(K, {"x", "y"});
      ConstPolyList input = parse(A, {"2*x*y - y*x"});
      EXPECT_THROW(NCF4(A->freeAlgebra(), input, 10, 0, 1), exc::engine_error);
    }
  const XqFreeAlgebra *Z = xqtest::make_free_algebra("ZZ", {"x", "y"});
  ConstPolyList input = parse(Z, {"2*x*y - y*x"});
  EXPECT_THROW(NCF4(Z->freeAlgebra(), input, 10, 0, 1), exc::engine_error);
}

TEST(NCF4, InterruptedComputationContinues)
{
  NCCase braid = kBraid;
  braid.degree = 9;
  std::vector<std::string> whole = xqtest::ncf4LeadWords("ZZ/101", braid, 1);
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", braid.names);
  NCF4 G(A->freeAlgebra(), parse(A, braid.input), 100, 0, 1);
  host::raise_interrupt_after(3);
  G.compute(9);
  host::clear_interrupt();
  host::raise_interrupt_after(0);
  EXPECT_LT(G.currentValue().size(), whole.size());
  G.compute(9);
  EXPECT_EQ(xqtest::leadWords(A, G.currentValue()), whole);
}

TEST(NCF4, InterruptsBetweenRecordsAndRowsResumeToTheSameBasis)
{
  // The host's flag rises at the k-th poll: between the records of a degree,
  // the rows built from them, or two row reductions (slices of the parallel
  // pass with four threads).  Stopped once, or again at every k-th poll of
  // every later call, the computation ends with the uninterrupted basis.
  NCCase braid = kBraid;
  braid.degree = 9;
  for (const char *K : {"ZZ/101", "QQ"})
    {
      std::vector<std::string> whole = xqtest::ncf4Basis(K, braid, 1);
      const XqFreeAlgebra *A = xqtest::make_free_algebra(K, braid.names);
      for (int threads : {1, 4})
        for (bool again : {false, true})
          for (long k : {1L, 2L, 3L, 7L, 40L, 300L})
            {
              // (k = 1 would stop every call at its first poll)
              if (again && k != 3 && k != 40) continue;
              NCF4 G(A->freeAlgebra(), parse(A, braid.input), 100, 0, threads);
              int stops = 0;
              for (;;)
                {
                  host::clear_interrupt();
                  host::raise_interrupt_after(stops == 0 || again ? k : 0);
                  G.compute(9);
                  bool stopped = system_interrupted();
                  host::clear_interrupt();
                  if (!stopped) break;
                  if (++stops % 64 == 1) GC_gcollect();
                  // a lower limit leaves the stopped degree (at least 2) alone
                  if (stops == 1) G.compute(1);
                  ASSERT_LT(stops, 100000);
                }
              EXPECT_GT(stops, 0) << K << " " << k;
              // braid to 9 has eight degrees: stopping every third poll stops
              // inside them, hundreds of times
              if (again && k == 3) { EXPECT_GT(stops, 100); }
              EXPECT_EQ(xqtest::texts(A, G.currentValue()), whole)
                  << K << " threads " << threads << " k " << k << (again ? " again" : "");
            }
    }
}

TEST(NCF4, ParallelBuildGivesTheSameBases)
{
  // Each thread keeps its rows in thread-local storage, which the collector
  // does not scan: under collection stress this once freed row lists in use.
  auto run = [](const char *K, const NCCase &c, bool lead) {
    const XqFreeAlgebra *A = xqtest::make_free_algebra(K, c.names);
    NCF4 G(A->freeAlgebra(), parse(A, c.input), c.degree, 0, 4);
    G.setParallelBuild(true);
    G.compute(c.degree);
    return lead ? xqtest::leadWords(A, G.currentValue()) : xqtest::texts(A, G.currentValue());
  };
  for (const char *K : {"QQ", "ZZ/101"})
    for (const NCCase &c : knownBases())
      EXPECT_EQ(run(K, c, false), xqtest::sorted(c.expected)) << K << " " << c.input[0];
  EXPECT_EQ(run("ZZ/101", kBraid, true), xqtest::braidLeadWords());
}

TEST(NCF4, InhomogeneousBasesAreReducedAsByOverlaps)
{
  // ac + b^2 - 3ca must lose b^2 to b^2 - 2ca, found after it; the matrix of
  // a degree reduces only against what is known by then
  NCCase c{{"a", "b", "c"}, {"a*b - b*a - c^2", "b*c - c*b - a^2 + 2*c", "a*c - 3*c*a + b^2"}, 6,
           {"a^2-bc+cb-2c", "ab-ba-c^2", "ac-ca", "b^2-2ca", "bc^2", "bca-cba", "bcb+2bc-2cb",
            "c^2a+bc-cb", "c^2b", "c^3", "cbc"}};
  for (const char *K : {"QQ", "ZZ/32003"})
    {
      EXPECT_EQ(xqtest::ncgbOverlaps(K, c, 0), xqtest::sorted(c.expected)) << K;
      for (int threads : {1, 4})
        EXPECT_EQ(xqtest::ncf4Basis(K, c, threads), xqtest::sorted(c.expected))
            << K << " threads " << threads;
    }
}

TEST(NCF4, RandomInhomogeneousBasesEqualTheOverlapAlgorithms)
{
  std::vector<NCCase> cases = xqtest::randomInhomogeneousCases(7, 40, 6);
  for (const NCCase &c : xqtest::randomInhomogeneousCases(11, 30, 8)) cases.push_back(c);
  for (const NCCase &c : cases)
    {
      const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", c.names);
      NCGroebner G(A->freeAlgebra(), parse(A, c.input), c.degree, 0);
      G.compute(c.degree);
      std::string where = c.input[0] + "; " + c.input[1];
      EXPECT_TRUE(xqtest::tailsReduced(A, G.currentValue())) << where;
      for (int threads : {1, 3})
        {
          NCF4 F(A->freeAlgebra(), parse(A, c.input), c.degree, 0, threads);
          F.compute(c.degree);
          EXPECT_TRUE(xqtest::tailsReduced(A, F.currentValue())) << where << " threads " << threads;
          EXPECT_EQ(xqtest::texts(A, F.currentValue()), xqtest::texts(A, G.currentValue()))
              << where << " threads " << threads;
        }
    }
}

TEST(NCF4, RetiredLeadingWordsDropNoOverlap)
{
  // Here a leading word is retired (a newer one lies inside it) after it
  // made a pending overlap look unnecessary; counted still, that overlap
  // was dropped and x y^4 x y + ... of degree 7 was missing.
  NCCase c{{"x", "y", "z"}, {"x*z - z*x + y", "x*y*x - y*x*y + z*z", "y*z*y - z*y*z + x"}, 7, {}};
  std::vector<std::string> overlaps = xqtest::ncgbOverlaps("ZZ/101", c, 0);
  ASSERT_EQ(overlaps.size(), 20u);
  for (int threads : {1, 2})
    EXPECT_EQ(xqtest::ncf4Basis("ZZ/101", c, threads), overlaps) << threads;
}

TEST(NCF4, InterruptsDuringTheReductionOfTailsResumeToTheSameBasis)
{
  // Stopped at every k-th poll of every call, the tail reduction at the end
  // (a poll before each element it changes) goes on where it stopped.
  NCCase c{{"x", "y", "z"}, {"x*z - z*x + y", "x*y*x - y*x*y + z*z", "y*z*y - z*y*z + x"}, 7, {}};
  std::vector<std::string> whole = xqtest::ncgbOverlaps("ZZ/101", c, 0);
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", c.names);
  for (bool f4 : {false, true})
    for (long k : {2L, 3L, 5L})
      {
        NCF4 F(A->freeAlgebra(), parse(A, c.input), c.degree, 0, 2);
        NCGroebner G(A->freeAlgebra(), parse(A, c.input), c.degree, 0);
        int stops = 0;
        for (;;)
          {
            host::clear_interrupt();
            host::raise_interrupt_after(k);
            if (f4)
              F.compute(c.degree);
            else
              G.compute(c.degree);
            bool stopped = system_interrupted();
            host::clear_interrupt();
            if (!stopped) break;
            ASSERT_LT(++stops, 100000);
          }
        host::raise_interrupt_after(0);
        EXPECT_GT(stops, 0);
        EXPECT_EQ(xqtest::texts(A, f4 ? F.currentValue() : G.currentValue()), whole)
            << (f4 ? "F4" : "overlaps") << " k " << k;
      }
}
