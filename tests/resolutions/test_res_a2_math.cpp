// Algorithms 2 and 3 on the standard examples: the minimal Betti tables of
// algorithm 1, d(l) * d(l+1) = 0, and Hilbert-function control taking no
// more pairs than plain reduction.
#include <gtest/gtest.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a2.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace restest;

namespace {

// The pairs taken for reduction, summed over the stages.
int pairs_done(ResolutionComputation *C)
{
  // C must be a gbres_comp, which is what resolve returns for algorithms 2 and 3. The cast gives
  // null for another kind of computation, and the loop uses G without a check.
  auto *G = dynamic_cast<gbres_comp *>(C);
  int n = 0;
  // The sum starts at stage 1, because the static cast needs each visited stage to be a gb2_comp;
  // stage 0 is left out of the count.
  for (int i = 1; i < G->n_stages(); i++)
    n += static_cast<gb2_comp *>(G->stage(i))->n_pairs_computed();
  return n;
}

// Entry (i, j) of the matrix is x(5i + j), so the last row runs from x10 to x14 and R needs the
// variable names that ring15 gives. There are C(3,2) * C(5,2) = 3 * 10 = 30 minors.
const Matrix *generic3x5_minors(const PolyRing *R)
{
  std::vector<std::vector<std::string>> rows(3);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 5; j++)
      rows[static_cast<size_t>(i)].push_back("x" + std::to_string(5 * i + j));
  return minors2(R, rows);
}

const PolyRing *ring15()
{
  std::vector<std::string> vars;
  for (int i = 0; i < 15; i++) vars.push_back("x" + std::to_string(i));
  return ring(vars);
}

}  // namespace

// The tables agree with algorithm 1's; strategy bits 1 (geobuckets) and 2
// (sorted degrees) change nothing in them.
TEST(ResA2Math, SmallExamplesAgreeWithAlgorithm1)
{
  const PolyRing *R = ring({"a", "b", "c", "d", "e"});
  const Matrix *inputs[] = {twisted_cubic(R),
                            minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}})};
  for (const Matrix *m : inputs)
    {
      ResolutionComputation *A1 = resolve(m, 1);
      ASSERT_NE(A1, nullptr);
      // Algorithm 1's table is rendered once per input and is the reference for all eight runs
      // below: two algorithms, each with neither strategy bit, either one, or both (3 = 1 | 2).
      std::string want = betti_text(A1->get_betti(0));
      for (int algorithm : {2, 3})
        for (int strategy : {0, 1, 2, 3})
          {
            ResolutionComputation *C = resolve(m, algorithm, strategy);
            ASSERT_NE(C, nullptr) << algorithm;
            EXPECT_EQ(betti_text(C->get_betti(0)), want) << algorithm << " " << strategy;
            EXPECT_EQ(nonzero_products(C, 6), 0) << algorithm << " " << strategy;
          }
    }
}

TEST(ResA2Math, RationalNormalQuarticTotals)
{
  const PolyRing *R = ring({"a", "b", "c", "d", "e"});
  ResolutionComputation *C =
      resolve(minors2(R, {{"a", "b", "c", "d"}, {"b", "c", "d", "e"}}), 2);
  ASSERT_NE(C, nullptr);
  // Row d, column l counts the generators of level l in degree d + l, so the 8 stands for syzygies
  // of degree 3. The totals alternate to zero, 1 - 6 + 8 - 3, and add up to the 18 in brackets.
  EXPECT_EQ(betti_text(C->get_betti(0)),
            "total       1      6      8      3  [18]\n"
            "    0:      1      -      -      - \n"
            "    1:      -      6      8      3 \n");
}

// Hilbert-function control drops pairs, never syzygies.
TEST(ResA2Math, GenericThreeByFiveMinors)
{
  const PolyRing *R = ring15();
  const Matrix *m = generic3x5_minors(R);
  int done[2] = {0, 0};
  for (int algorithm : {2, 3})
    {
      // The length bound of 10 leaves room beyond the last nonzero level, 8.
      ResolutionComputation *C = resolve(m, algorithm, 0, 10);
      ASSERT_NE(C, nullptr);
      // The values are the lowest row, the highest row and the length, then one run of len + 1 = 9
      // numbers per row. Row 1 therefore occupies positions 12 to 20.
      std::vector<int> b = values(C->get_betti(0));
      // lo 0, hi 2, len 8.
      ASSERT_EQ(b.size(), 3u + 3 * 9) << algorithm;
      EXPECT_EQ(b[0], 0);
      EXPECT_EQ(b[1], 2);
      EXPECT_EQ(b[2], 8);
      auto row = [&](int d) { return std::vector<int>(b.begin() + 3 + 9 * d, b.begin() + 12 + 9 * d); };
      EXPECT_EQ(row(0), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0})) << algorithm;
      // The 50 at level 5 here and the 50 at level 4 in row 2 both lie in degree 6. They cancel in
      // the Hilbert series, so only the full table shows that both survive.
      EXPECT_EQ(row(1), (std::vector<int>{0, 30, 120, 210, 168, 50, 0, 0, 0})) << algorithm;
      EXPECT_EQ(row(2), (std::vector<int>{0, 0, 0, 0, 50, 120, 105, 40, 6})) << algorithm;
      EXPECT_EQ(nonzero_products(C, 9), 0) << algorithm;
      done[algorithm - 2] = pairs_done(C);
    }
  // Slot 0 holds algorithm 2's count and slot 1 algorithm 3's, the one under Hilbert-function
  // control. Equality is allowed, and the next check keeps a count of zero from passing as a
  // saving.
  EXPECT_LE(done[1], done[0]);
  EXPECT_GT(done[1], 0);
}
