// Hilbert-function control: the number of elements a degree still holds.
#include <gtest/gtest.h>

#include "f4-test-support.hpp"
#include "f4/hilb-fcn.hpp"
#include "free-modules/freemod.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

TEST(HilbertController, CountsDownPerDegree)
{
  const PolyRing *R = f4test::zmod_ring(101, {"a", "b", "c", "d"});
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  RingElement *h = xqtest::elem(D, "1-3*T^2+2*T^3");  // the twisted cubic
  clear_error();
  // With nothing added yet, the rank-1 module has numerator 1, and 1 - h = 3*T^2 - 2*T^3. Its
  // coefficient at T^2 is the 3 expected in degree 2.
  HilbertController H(R->make_FreeModule(1), h);
  ASSERT_TRUE(H.setDegree(1));
  EXPECT_EQ(H.nRemainingExpected(), 0);
  ASSERT_TRUE(H.setDegree(2));
  EXPECT_EQ(H.nRemainingExpected(), 3);
  int b2[] = {0, 2, 0, 0}, bc[] = {0, 1, 1, 0}, c2[] = {0, 0, 2, 0}, extra[] = {0, 0, 1, 1};
  EXPECT_FALSE(H.addMonomial(b2, 1));
  EXPECT_FALSE(H.addMonomial(bc, 1));
  // True marks the monomial that brings the count from 1 to 0; the two before it leave 2 and 1.
  EXPECT_TRUE(H.addMonomial(c2, 1));
  ASSERT_TRUE(H.setDegree(3));
  // The ideal of b^2, bc and c^2 already has numerator h, so degree 3 needs nothing new.
  EXPECT_EQ(H.nRemainingExpected(), 0);
  // After setDegree gave 0, one more element overshoots.
  EXPECT_FALSE(H.addMonomial(extra, 1));
  EXPECT_EQ(H.nRemainingExpected(), -1);
  // The overshooting monomial is kept beside the other three.
  EXPECT_EQ(H.make_lead_term_matrix()->n_cols(), 4);
}

TEST(HilbertController, RecomputesOnlyAfterNewMonomials)
{
  const PolyRing *R = f4test::zmod_ring(101, {"a", "b"});
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  clear_error();
  HilbertController H(R->make_FreeModule(1), xqtest::elem(D, "1-T"));
  ASSERT_TRUE(H.setDegree(1));
  const RingElement *first = H.difference();
  ASSERT_TRUE(H.setDegree(1));
  // Comparing addresses shows that a repeated setDegree without new monomials reuses the computed
  // difference.
  EXPECT_EQ(H.difference(), first);
  int a[] = {1, 0};
  H.addMonomial(a, 1);
  ASSERT_TRUE(H.recomputeHilbertFunction());
  EXPECT_NE(H.difference(), first);
}

}  // namespace
