// The free modules of a frame resolution, with multidegrees and with
// one-integer degrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4-xq-interface.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"
#include "support/polys.hpp"

namespace {

std::vector<int> degree_of(const FreeModule *F, int i)
{
  Xq_arrayint d = to_degree_vector(F->degree_monoid(), F->degree(i));
  return std::vector<int>(d->array, d->array + d->len);
}

// The Koszul complex of x, y, z of degrees 1, 2, 3: level l's modules
// carry the frame's degrees, its total monomials and tie-breakers in a
// Schreyer order, in both forms.
TEST(FrameConversions, FreeModulesOfTheLevels)
{
  const PolyRing *R = xqtest::make_graded_poly_ring(rawARingZZp(101), {"x", "y", "z"}, "grevlex", 1, {1, 2, 3});
  const Matrix *m = xqtest::matrix(R, "x, y, z");
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(m, 4, 0, 1, false));
  ASSERT_NE(C, nullptr) << error_message();
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  SchreyerFrame &F = C->frame();
  const std::vector<std::vector<int>> degrees{{0}, {1, 2, 3}, {3, 4, 5}, {6}};
  for (int lev = 0; lev <= 3; lev++)
    {
      SCOPED_TRACE("level " + std::to_string(lev));
      const FreeModule *multi = ResF4toXqInterface::to_Xq_freemodule(R, m->rows(), F, lev);
      const FreeModule *one = ResF4toXqInterface::to_Xq_freemodule(R, F, lev);
      ASSERT_NE(multi, nullptr);
      ASSERT_NE(one, nullptr);
      ASSERT_EQ(one->rank(), static_cast<int>(F.elements(lev).size()));
      ASSERT_EQ(multi->rank(), one->rank());
      std::vector<int> got;
      for (int i = 0; i < one->rank(); i++)
        {
          EXPECT_EQ(degree_of(one, i), degree_of(multi, i));
          got.push_back(degree_of(one, i)[0]);
        }
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, degrees[static_cast<size_t>(lev)]);
      const SchreyerOrder *S = one->get_schreyer_order();
      ASSERT_NE(S, nullptr);
      ASSERT_NE(multi->get_schreyer_order(), nullptr);
      ASSERT_EQ(S->n_components(), one->rank());
      std::vector<int> exps(3);
      const auto &order = F.level(lev).mSchreyerOrder;
      for (int i = 0; i < one->rank(); i++)
        {
          EXPECT_EQ(S->compare_num(i), order.mTieBreaker[static_cast<size_t>(i)]);
          EXPECT_EQ(multi->get_schreyer_order()->compare_num(i), S->compare_num(i));
          // The base monomial is the element's total monomial, of its degree.
          R->getMonoid()->to_expvector(S->base_monom(i), exps.data());
          EXPECT_EQ(exps[0] + 2 * exps[1] + 3 * exps[2], F.elements(lev)[static_cast<size_t>(i)].mDegree);
        }
      EXPECT_TRUE(one->is_equal(multi));
    }
  // Beyond the levels: the rank-0 module, no error.
  clear_error();
  EXPECT_EQ(ResF4toXqInterface::to_Xq_freemodule(R, F, -1)->rank(), 0);
  EXPECT_EQ(ResF4toXqInterface::to_Xq_freemodule(R, F, F.maxLevel() + 1)->rank(), 0);
  EXPECT_FALSE(error());
}

}  // namespace
