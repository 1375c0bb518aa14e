#include <gtest/gtest.h>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a0.hpp"
#include "support/polys.hpp"

using namespace restest;

namespace {
const char *kTwistedCubicText =
    "total       1      3      2  [6]\n"
    "    0:      1      -      - \n"
    "    1:      -      3      2 \n";
}  // namespace

TEST(ResA0, DisplayOrder)
{
  struct Case
  {
    int setting;
    const char *text;
  };
  const Case cases[] = {
      {59, "[ORDER (ascending degree first) descend]\n"},
      {32, "[LEX (ascending degree first) ascend]\n"},
      {8 + 16 + 1, "[LEX1 descend reverse]\n"},
      {6, "[bad order ascend]\n"},
  };
  for (const Case &c : cases)
    {
      buffer o;
      res2_comp::display_order(o, c.setting);
      EXPECT_EQ(o.to_std_string(), c.text) << c.setting;
    }
}

TEST(ResA0, BettiTypesAndText)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  ResolutionComputation *C = resolve(twisted_cubic(R), 0, 0, 3);
  ASSERT_NE(C, nullptr);
  for (int type : {-1, 5})
    {
      clear_error();
      EXPECT_EQ(C->get_betti(type), nullptr);
      EXPECT_EQ(take_error_message(), "received unknown betti type");
    }
  clear_error();
  EXPECT_EQ(C->get_betti(4), nullptr);
  EXPECT_EQ(take_error_message(),
            "cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");
  // Nothing left to compute; every syzygy has its monomials.
  EXPECT_EQ(betti_text(C->get_betti(2)), "total       0      0      0      0      0      0  [0]\n"
                                         "    0:      -      -      -      -      -      - \n"
                                         "    1:      -      -      -      -      -      - \n");
  EXPECT_EQ(betti_text(C->get_betti(3)).substr(0, 33), "total       1      6      6  [13]");

  buffer o;
  C->text_out(o);
  EXPECT_EQ(o.to_std_string(),
            "--- The total number of pairs in each level/slanted degree -----\n"
            "total       1      3      2  [6]\n"
            "    0:      1      -      - \n"
            "    1:      -      3      2 \n"
            "--- (Lower bounds of) the minimal betti numbers ----------\n"
            "total       1      3      2  [6]\n"
            "    0:      1      -      - \n"
            "    1:      -      3      2 \n");

  // Levels out of range: zero maps and empty modules.
  EXPECT_TRUE(C->get_matrix(0)->is_zero());
  EXPECT_EQ(C->get_matrix(5)->n_cols(), 0);
  EXPECT_EQ(C->get_free(5)->rank(), 0);
}

// A base pair of a higher degree than every column: the tables span every
// filed pair (they used to end at the highest column degree).
TEST(ResA0, BettiTablesSpanEveryPair)
{
  const PolyRing *R = ring({"x", "y"});
  const Monoid *D = R->degree_monoid();
  int *d0 = D->make_one();
  int *d5 = D->make_one();
  int five[1] = {5};
  D->from_expvector(five, d5);
  FreeModule *F = R->make_FreeModule();
  F->append(d0);
  F->append(d5);
  MatrixConstructor mc(F, 1);
  mc.set_entry(0, 0, xqtest::poly(R, "x"));
  mc.compute_column_degrees();
  ResolutionComputation *C = resolve(mc.to_matrix(), 0, 0, 2);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(betti_text(C->get_betti(0)), "total       2      1  [3]\n"
                                         "    0:      1      1 \n"
                                         "    1:      -      - \n"
                                         "    2:      -      - \n"
                                         "    3:      -      - \n"
                                         "    4:      -      - \n"
                                         "    5:      1      - \n");
  EXPECT_EQ(values(C->get_betti(1))[1], 5);
  EXPECT_EQ(C->get_free(0)->rank(), 2);
}

TEST(ResA0, StrategyTrace)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  struct Case
  {
    int strategy;
    const char *text;
  };
  const Case cases[] = {
      {0, "auto-reduce level = 0\nskeleton order = [LEX ascend]\n"
          "reduction sort = [LEX (ascending degree first) ascend]\n"},
      {(1 << 17) | (1 << 18) | (2 << 14) | (3 << 6) | 11,
       "auto-reduce level = 2\ncomputing resolution degree by slanted degree\n"
       "skeleton order = [ORDER descend]\n"
       "reduction sort = [ORDER (ascending degree first) ascend]\n"},
      {(1 << 18) | (1 << 16),
       "auto-reduce level = 0\ncomputing resolution level by level\nwith strip optimization\n"
       "using heap based reduction\nskeleton order = [LEX ascend]\n"
       "reduction sort = [LEX (ascending degree first) ascend]\n"},
  };
  for (const Case &c : cases)
    {
      std::string out;
      Xq_gbTrace = 3;
      emit_capture_begin(&out);
      ResolutionComputation *C =
          ResolutionComputation::choose_res(twisted_cubic(R), true, 3, false, 0, 0, c.strategy, 0, false);
      emit_capture_end();
      Xq_gbTrace = 0;
      ASSERT_NE(C, nullptr);
      EXPECT_EQ(out, std::string("resolution Strategy=>0\n") + c.text) << c.strategy;
    }
}

// Auto-reduction at levels 2 and 3 records nothing for a pending pair met
// after the pivot (it used to, with corrections that left remainders no
// pair took, or none at all): the frame far from minimal resolves, without
// reports, to a complex.
TEST(ResA0, AutoReductionLevelsTwoAndThreeResolve)
{
  const PolyRing *R = generic4x4_ring();
  for (int level : {2, 3})
    {
      ResolutionComputation *C = ResolutionComputation::choose_res(
          generic4x4_minors(R), true, 10, false, 0, 0, level << 14, 0, false);
      ASSERT_NE(C, nullptr);
      std::string out;
      emit_capture_begin(&out);
      C->start_computation();
      emit_capture_end();
      EXPECT_EQ(C->status(), StatusDone) << error_message();
      EXPECT_EQ(out, "");
      // The minimal table (that of the other methods, see the tests of the
      // generic minors): degrees 0 to 3, levels 0 to 9.
      std::vector<int> b = values(C->get_betti(0));
      ASSERT_EQ(b.size(), 3u + 4 * 10) << level;
      const std::vector<int> rows = {1, 0,  0,   0,   0,   0,   0,   0,   0,  0,
                                     0, 36, 160, 315, 288, 100, 0,   0,   0,  0,
                                     0, 0,  0,   0,   100, 288, 315, 160, 36, 0,
                                     0, 0,  0,   0,   0,   0,   0,   0,   0,  1};
      EXPECT_EQ(std::vector<int>(b.begin() + 3, b.end()), rows) << level;
      EXPECT_EQ(nonzero_products(C, 10), 0) << level;
    }
}

// A slanted-degree limit keeps the pairs one degree beyond it but computes
// none of them.
TEST(ResA0, SlantedDegreeLimit)
{
  const PolyRing *R = ring({"a", "b", "c", "d", "e"});
  const Matrix *m = minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}});
  ResolutionComputation *C =
      ResolutionComputation::choose_res(m, true, 5, true, 0, 0, 0, 0, false);
  ASSERT_NE(C, nullptr);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone);
  EXPECT_EQ(betti_text(C->get_betti(0)), "total       1  [1]\n    0:      1 \n");
  EXPECT_EQ(C->complete_thru_degree(), 0);

  C = ResolutionComputation::choose_res(m, true, 5, true, 1, 0, 0, 0, false);
  C->start_computation();
  EXPECT_EQ(betti_text(C->get_betti(0)).substr(0, 34), "total       1      6      8      3");
}

// Pairs one level beyond the limit are computed but not counted; raising
// the limit on an unfinished computation adds levels and counts them.
TEST(ResA0, LevelLimitAndRaise)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  ResolutionComputation *C = resolve(twisted_cubic(R), 0, 0, 1);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(betti_text(C->get_betti(0)), "total       1      3  [4]\n"
                                         "    0:      1      - \n"
                                         "    1:      -      3 \n");
  EXPECT_EQ(betti_text(C->get_betti(1)), kTwistedCubicText);

  C = ResolutionComputation::choose_res(twisted_cubic(R), true, 1, false, 0, 0, 0, 0, false);
  set_limits(C, 2);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusPairBound);
  set_limits(C, 0, 0, -1, 3);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone);
  EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubicText);
  EXPECT_EQ(nonzero_products(C, 4), 0);
}

// Algorithm 0 builds its frame on the lead terms of the columns: columns
// that are no Groebner basis stop the computation with status 2 instead of
// giving a complex whose differentials do not compose to zero.
TEST(ResA0, InputMustBeAGroebnerBasis)
{
  const PolyRing *R = ring({"x", "y"});
  for (int strategy : {0, 1 << 13, 1 << 18, (1 << 18) | (1 << 16)})
    {
      ResolutionComputation *C = ResolutionComputation::choose_res(
          xqtest::matrix(R, "x^2, x*y + y^2"), true, 3, false, 0, 0, strategy, 0, false);
      ASSERT_NE(C, nullptr);
      C->start_computation();
      EXPECT_EQ(C->status(), StatusFailed) << strategy;
      EXPECT_EQ(std::string(error_message()).find("resolution: the input columns are not a Groebner basis"), 0u)
          << error_message();
    }
  ResolutionComputation *C;
  // Its basis x^2, xy + y^2, y^3 resolves.
  C = resolve(xqtest::matrix(R, "x^2, x*y + y^2, y^3"), 0);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(values(C->get_betti(0)), (std::vector<int>{0, 2, 2, 1, 0, 0, 0, 2, 0, 0, 0, 1}));
  EXPECT_EQ(nonzero_products(C, 3), 0);
}
