// The rational reduction of the default computation gives what the list
// reduction gives: the same bases, change matrices and syzygies, in the
// same number of reduction steps, on homogeneous and inhomogeneous input,
// with pairs deferred by the reduction count, in modules, in quotient
// rings and with coefficients of many limbs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default-qq.hpp"
#include "groebner-computations/gb-default.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "support/qrings.hpp"

using gbsupport::cyclic;
using gbsupport::entries;
using gbsupport::katsura;
using gbsupport::make_gb;
using gbsupport::Outcome;
using gbsupport::outcome_of;
using gbsupport::vars;

namespace {

Outcome compute(const Matrix *m, int change_rows, bool collect_syz, int max_count, bool packed)
{
  const bool saved = gbA::QQReduction::enabled;
  gbA::QQReduction::enabled = packed;
  GBComputation *G = make_gb(m, change_rows, 0, collect_syz, max_count);
  gbA::QQReduction::enabled = saved;
  if (G == nullptr) return Outcome();
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  return outcome_of(G, change_rows != 0, collect_syz);
}

}  // namespace

TEST(GbDefaultQQ, SameResultsAsTheListReduction)
{
  struct Case
  {
    const char *what;
    int nvars;
    const char *order;
    std::string system;
    int change_rows;
    bool collect_syz;
    int max_count;  // reduction steps before a pair is deferred
  };
  const std::vector<Case> cases = {
      {"cyclic-5", 5, "grevlex", cyclic(5), 0, false, 10},
      {"cyclic-4, change and syzygies", 4, "grevlex", cyclic(4), -1, true, 10},
      {"cyclic-5, deferred after one step", 5, "grevlex", cyclic(5), -1, true, 1},
      {"katsura-4 lex", 5, "lex", katsura(vars(5)), 0, false, 10},
      {"inhomogeneous", 5, "grevlex", "a^5+b*c+d, b^2-a*c+e^4, c^2-a*b+d*e", -1, true, 10},
      {"inhomogeneous lex", 3, "lex", "a^3-2*b*c+1, b^3-a+c^2, c^4-a*b-3", 0, false, 3},
      {"module, position down", 3, "grevlex,Position=>Down", "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a",
       -1, true, 10},
      {"many limbs", 3, "grevlex",
       "123456789012345678901234567*a^2-7/3*b*c+5*c^2, "
       "98765432109876543210*a*b-11/13*c^2+a*c, b^2-31/1000000000000000000007*a*c+b*c",
       -1, true, 10},
  };
  for (const Case &c : cases)
    {
      const PolyRing *R = gbtest::ring("QQ", vars(c.nvars), c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      ASSERT_NE(m, nullptr) << c.what;
      Outcome list = compute(m, c.change_rows, c.collect_syz, c.max_count, false);
      const int64_t before = gbA::QQReduction::pairs_reduced;
      Outcome packed = compute(m, c.change_rows, c.collect_syz, c.max_count, true);
      EXPECT_GT(gbA::QQReduction::pairs_reduced, before) << c.what;
      ASSERT_FALSE(list.gb.empty()) << c.what;
      EXPECT_EQ(packed.gb, list.gb) << c.what;
      EXPECT_EQ(packed.mingens, list.mingens) << c.what;
      EXPECT_EQ(packed.change, list.change) << c.what;
      EXPECT_EQ(packed.syz, list.syz) << c.what;
      EXPECT_EQ(packed.reductions, list.reductions) << c.what;
      EXPECT_EQ(packed.pairs, list.pairs) << c.what;
    }
}

// Reducers of the quotient ring (component 0, no change part) move into the
// component of the term they reduce.
TEST(GbDefaultQQ, QuotientRingsAndModules)
{
  const PolyRing *A = gbtest::ring("QQ", {"x", "y", "z"});
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^2-y*z"});
  for (const char *system : {"x*y-z^2, y^3-x*z", "x*y, x*z; y^2, x+z"})
    {
      const Matrix *m = xqtest::matrix(S, system);
      ASSERT_NE(m, nullptr) << system;
      Outcome list = compute(m, -1, true, 10, false);
      const int64_t before = gbA::QQReduction::pairs_reduced;
      Outcome packed = compute(m, -1, true, 10, true);
      EXPECT_GT(gbA::QQReduction::pairs_reduced, before) << system;
      ASSERT_FALSE(list.gb.empty()) << system;
      EXPECT_EQ(packed.gb, list.gb) << system;
      EXPECT_EQ(packed.change, list.change) << system;
      EXPECT_EQ(packed.syz, list.syz) << system;
      EXPECT_EQ(packed.reductions, list.reductions) << system;
    }
}

// Exponents that overflow fail the computation with an error, whichever
// reduction serves it.
TEST(GbDefaultQQ, ExponentOverflowFails)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x^2147483000*y-1, x*y^2147483000-1");
  ASSERT_NE(m, nullptr);
  for (bool packed : {false, true})
    {
      const bool saved = gbA::QQReduction::enabled;
      gbA::QQReduction::enabled = packed;
      GBComputation *G = make_gb(m, 0, 0, false, 10);
      gbA::QQReduction::enabled = saved;
      ASSERT_NE(G, nullptr);
      clear_error();
      G->start_computation();
      EXPECT_EQ(G->status(), StatusFailed) << packed;
      EXPECT_TRUE(error()) << packed;
      clear_error();
    }
}

// Pairs stopped by the reduction count keep their sums in the rational
// reduction; a trace level from 4 on hands the pairs to the list reduction,
// which must see their whole polynomials.  Changing the level between runs
// of one computation gives the basis of either reduction alone.
TEST(GbDefaultQQ, TraceLevelChangesWhilePairsWait)
{
  const PolyRing *R = gbtest::ring("QQ", vars(5));
  const Matrix *m = xqtest::matrix(R, cyclic(5));
  Outcome list = compute(m, -1, true, 1, false);
  GBComputation *G = make_gb(m, -1, 0, true, 1);
  ASSERT_NE(G, nullptr);
  std::string out;
  const int saved = Xq_gbTrace;
  for (int bound : {30, 60, 90, -1})
    {
      G->set_stop_conditions(false, nullptr, -1, -1, bound, -1, -1, false, nullptr);
      Xq_gbTrace = (bound == 60 ? 4 : 0);
      emit_capture_begin(&out);
      G->start_computation();
      emit_capture_end();
      Xq_gbTrace = saved;
    }
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_FALSE(out.empty());
  EXPECT_EQ(entries(G->get_gb()), list.gb);
  EXPECT_EQ(entries(G->get_change()), list.change);
  EXPECT_EQ(entries(G->get_syzygies()), list.syz);
  EXPECT_EQ(dynamic_cast<const gbA *>(G)->n_reductions(), list.reductions);
}
