// The Betti tables of standard examples and d(l) * d(l+1) = 0, for
// algorithm 1 and for algorithm 0 under its reduction strategies.
#include <gtest/gtest.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace restest;

namespace {

// One way to run a resolution: the algorithm number and its strategy bits, both handed on
// unchanged to resolve or choose_res.
struct Method
{
  int algorithm;
  int strategy;
};

// Only methods expected to give the minimal Betti table belong here, since the tests below compare
// all of them with the same numbers. The modes of LevelByLevelModes are kept apart because they
// can give larger tables.
const Method kMinimalMethods[] = {
    {1, 0}, {0, 0}, {0, 1 << 14}, {0, 1 << 16}, {0, 1 << 17},
};

std::string name(const Method &m)
{
  return "algorithm " + std::to_string(m.algorithm) + " strategy " + std::to_string(m.strategy);
}

// Compared as exact text, so the blank before each line break in the degree rows counts. The three
// quadrics have two syzygies of degree 3, which puts the 2 in row 1, column 2.
const char *kTwistedCubic =
    "total       1      3      2  [6]\n"
    "    0:      1      -      - \n"
    "    1:      -      3      2 \n";

}  // namespace

TEST(Resolutions, TwistedCubicAndNormalCurve)
{
  for (const Method &method : kMinimalMethods)
    {
      const PolyRing *R = ring({"a", "b", "c", "d", "e"});
      ResolutionComputation *C = resolve(twisted_cubic(R), method.algorithm, method.strategy);
      ASSERT_NE(C, nullptr) << name(method);
      EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic) << name(method);
      EXPECT_EQ(nonzero_products(C, 5), 0) << name(method);

      C = resolve(minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}}), method.algorithm,
                  method.strategy);
      ASSERT_NE(C, nullptr) << name(method);
      EXPECT_EQ(betti_text(C->get_betti(0)),
                "total       1      6      8      3  [18]\n"
                "    0:      1      -      -      - \n"
                "    1:      -      6      8      3 \n")
          << name(method);
      EXPECT_EQ(nonzero_products(C, 5), 0) << name(method);
      // The differentials have the input's target and the generators' degrees.
      EXPECT_EQ(C->get_matrix(1)->n_rows(), 1);
      // The rank of the free module at level 2 must agree with the table's total there, 8.
      EXPECT_EQ(C->get_free(2)->rank(), 8);
    }
}

// A frame far from minimal: many pairs cancel.
TEST(Resolutions, GenericFourByFourMinors)
{
  const PolyRing *R = generic4x4_ring();
  const Matrix *m = generic4x4_minors(R);
  for (const Method &method : kMinimalMethods)
    {
      // Ten levels are allowed although the resolution ends at level 9, so the table's length of 9
      // comes from the ideal and not from the bound.
      ResolutionComputation *C = resolve(m, method.algorithm, method.strategy, 10);
      ASSERT_NE(C, nullptr) << name(method);
      std::vector<int> b = values(C->get_betti(0));
      // Three header values are followed by four rows of ten, for levels 0 to 9.
      ASSERT_EQ(b.size(), 3u + 4 * 10) << name(method);
      EXPECT_EQ(b[0], 0);
      EXPECT_EQ(b[1], 3);
      EXPECT_EQ(b[2], 9);
      auto row = [&](int d) { return std::vector<int>(b.begin() + 3 + 10 * d, b.begin() + 13 + 10 * d); };
      EXPECT_EQ(row(0), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << name(method);
      // The table is symmetric: row 1 read backwards is row 2, and the 1 at level 0 pairs with the
      // 1 at level 9. The 36 is C(4,2) * C(4,2), the number of minors. The two entries of 100, at
      // level 5 here and level 4 in row 2, share degree 6, so a wrong cancellation between them
      // would leave the alternating sums unchanged.
      EXPECT_EQ(row(1), (std::vector<int>{0, 36, 160, 315, 288, 100, 0, 0, 0, 0})) << name(method);
      EXPECT_EQ(row(2), (std::vector<int>{0, 0, 0, 0, 100, 288, 315, 160, 36, 0})) << name(method);
      EXPECT_EQ(row(3), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1})) << name(method);
      EXPECT_EQ(nonzero_products(C, 10), 0) << name(method);
    }
}

// The level-by-level modes keep every frame pair: a complex, not minimal in
// general, minimal where the frame is.
TEST(Resolutions, LevelByLevelModes)
{
  // Bits 13 and 18 each select a level-by-level mode, and the last case combines bit 18 with bit
  // 16, which kMinimalMethods runs on its own.
  for (int strategy : {1 << 13, 1 << 18, (1 << 18) | (1 << 16)})
    {
      const PolyRing *R = ring({"a", "b", "c", "d"});
      ResolutionComputation *C = resolve(twisted_cubic(R), 0, strategy);
      ASSERT_NE(C, nullptr) << strategy;
      // The twisted cubic's frame is already minimal, so keeping all its pairs still gives the
      // minimal table.
      EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic) << strategy;
      EXPECT_EQ(nonzero_products(C, 4), 0) << strategy;

      const PolyRing *S = generic4x4_ring();
      // The minimal resolution has 288 + 100 = 388 generators at level 4, while these modes keep
      // the 1083 of the frame. The products must vanish all the same, as a complex need not be
      // minimal.
      C = resolve(generic4x4_minors(S), 0, strategy, 10);
      ASSERT_NE(C, nullptr) << strategy;
      // Every frame pair of level 4 is a generator.
      EXPECT_EQ(C->get_free(4)->rank(), 1083) << strategy;
      EXPECT_EQ(nonzero_products(C, 10), 0) << strategy;
    }
}

// Over k[x,y]/(x^2) the cokernel of x has the periodic resolution by x.
TEST(Resolutions, QuotientRing)
{
  const PolyRingQuotient *Q = xqtest::quotient_ring("ZZ/32003", {"x", "y"}, {"x^2"});
  for (const Method &method : kMinimalMethods)
    {
      // The bound of 4 is what ends this computation: x * x = 0 in Q, so the kernel of x is
      // generated by x again and the resolution never stops. Levels 0 to 4 have one generator
      // each, hence the total of 5.
      ResolutionComputation *C = resolve(xqtest::matrix(Q, "x"), method.algorithm,
                                         method.strategy, 4);
      ASSERT_NE(C, nullptr) << name(method);
      std::string t = betti_text(C->get_betti(0));
      // Only the first line of the table, up to the line break, is compared; the full text is
      // printed if that fails.
      EXPECT_EQ(t.substr(0, t.find('\n')), "total       1      1      1      1      1  [5]")
          << name(method) << "\n" << t;
      // Each product is x * x, which is zero only after reduction modulo x^2, so this also
      // exercises the arithmetic of the quotient.
      EXPECT_EQ(nonzero_products(C, 4), 0) << name(method);
      EXPECT_EQ(xqtest::str(C->get_matrix(3)), "x") << name(method);
    }
}

// Stop conditions: the pair bound stops after the first handled pair and a
// later call finishes; an interrupt stops with 3 and resuming finishes; a
// degree bound below the lowest degree stops with 7.
TEST(Resolutions, StopAndResume)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  const Matrix *m = twisted_cubic(R);
  for (const Method &method : kMinimalMethods)
    {
      // The computation is made with choose_res directly so that limits can be set before
      // start_computation is first called.
      ResolutionComputation *C = ResolutionComputation::choose_res(
          m, true, 4, false, 0, method.algorithm, method.strategy, 0, false);
      ASSERT_NE(C, nullptr);
      set_limits(C, 1);
      C->start_computation();
      EXPECT_EQ(C->status(), StatusPairBound) << name(method);
      // A bound of 0 means no bound. The same object is started again, so the final table also
      // shows that the pair handled before the stop was neither lost nor counted twice.
      set_limits(C, 0);
      C->start_computation();
      EXPECT_EQ(C->status(), StatusDone) << name(method);
      EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic) << name(method);

      // A new computation is needed here, because the previous one has already reached StatusDone.
      C = ResolutionComputation::choose_res(m, true, 4, false, 0, method.algorithm,
                                            method.strategy, 0, false);
      // The interrupt is armed before the start and cleared before the resuming call, which has to
      // run through to StatusDone.
      host::raise_interrupt_after(3);
      C->start_computation();
      host::clear_interrupt();
      EXPECT_EQ(C->status(), StatusInterrupted) << name(method);
      C->start_computation();
      EXPECT_EQ(C->status(), StatusDone) << name(method);
      EXPECT_EQ(betti_text(C->get_betti(0)), kTwistedCubic) << name(method);
      EXPECT_EQ(nonzero_products(C, 4), 0) << name(method);

      C = ResolutionComputation::choose_res(m, true, 4, false, 0, method.algorithm,
                                            method.strategy, 0, false);
      // The pair bound is off and the degree bound is -5, below degree 0 where the table begins,
      // so the run must stop on the degree bound.
      set_limits(C, 0, 0, -5);
      C->start_computation();
      EXPECT_EQ(C->status(), StatusDegreeBound) << name(method);
    }
}
