// The classic computation under collection stress: a full collection every
// few allocations finds every live pair, element and result, also when the
// computation object itself is a temporary whose getter is the last use.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/matrix.hpp"

TEST(GbCollected, BasisOfATemporaryComputationUnderStress)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"a", "b", "c", "d", "e"});
  const Matrix *m = xqtest::matrix(R, gbsupport::cyclic(5));
  std::vector<std::string> want = gbsupport::columns(gbsupport::run_gb(m)->get_gb());
  ASSERT_EQ(want.size(), 20u);
  engine_gc_stress(25);
  std::vector<std::string> got = gbsupport::columns(gbsupport::run_gb(m)->get_gb());
  engine_gc_stress(0);
  EXPECT_EQ(got, want);
}
