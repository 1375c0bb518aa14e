// The engine core's Schur ring on K[e_1..e_n]: Littlewood-Richardson
// products on monomials, the dimension, and rawSchurDimension.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ringelement.hpp"
#include "platform/rings/schur-poly.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/polys.hpp"

namespace {

// Checks a Schur ring laid over a polynomial ring, where a monomial stands for a partition and
// mult follows the Littlewood-Richardson rule instead of adding exponents. schur_ring takes
// coefficients and monoid from an ordinary ring in n variables named from 'a', and s writes a
// partition into a monomial of that monoid. The tests compare products with sums of such terms,
// use the dimension as an independent check, and end with the raw interface call.
const SchurPolyRing *schur_ring(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back(std::string(1, static_cast<char>('a' + i)));
  const PolyRing *P = xqtest::make_poly_ring("ZZ", names);
  return SchurPolyRing::create(P->getCoefficients(), P->getMonoid());
}

// s_lambda as a monomial of R.
ring_elem s(const SchurPolyRing *R, std::vector<int> lambda)
{
  // from_partition reads a record whose first entry counts itself: {3,1} becomes {3,3,1}.
  std::vector<int> rec(1, static_cast<int>(lambda.size()) + 1);
  rec.insert(rec.end(), lambda.begin(), lambda.end());
  monomial m = R->getMonoid()->make_one();
  R->from_partition(rec.data(), m);
  return R->make_flat_term(R->getCoefficients()->from_long(1), m);
}

long as_long(const Ring *K, ring_elem a)
{
  std::pair<bool, long> r = K->coerceToLongInteger(a);
  EXPECT_TRUE(r.first);
  return r.second;
}

}  // namespace

TEST(SchurPolyRing, MonomialsStandForPartitions)
{
  // The exponent of the i-th variable is part i minus part i+1, so {3,1} has exponents 3-1 = 2 and
  // 1-0 = 1, printed "a2b". Back again, {4,2,2} comes out as a record with its length 4 in front.
  const SchurPolyRing *R = schur_ring(3);
  EXPECT_EQ(xqtest::str(R, s(R, {1})), "a");
  EXPECT_EQ(xqtest::str(R, s(R, {1, 1})), "b");
  EXPECT_EQ(xqtest::str(R, s(R, {3, 1})), "a2b");
  std::vector<int> p;
  R->to_partition(s(R, {4, 2, 2}).get_poly()->monom, p);
  EXPECT_EQ(p, (std::vector<int>{4, 4, 2, 2}));
  ASSERT_NE(R->cast_to_SchurRing(), nullptr);
}

TEST(SchurPolyRing, LittlewoodRichardsonProducts)
{
  const SchurPolyRing *R = schur_ring(3);
  // s(1) s(1) = s(2) + s(1,1); s(2,1) s(1) = s(3,1) + s(2,2) + s(2,1,1).
  EXPECT_TRUE(R->is_equal(R->mult(s(R, {1}), s(R, {1})), R->add(s(R, {2}), s(R, {1, 1}))));
  ring_elem want = R->add(R->add(s(R, {3, 1}), s(R, {2, 2})), s(R, {2, 1, 1}));
  EXPECT_TRUE(R->is_equal(R->mult(s(R, {2, 1}), s(R, {1})), want));
  // Four parts do not fit in GL(3).
  EXPECT_TRUE(R->is_equal(R->mult(s(R, {1, 1}), s(R, {1, 1})),
                          R->add(s(R, {2, 2}), s(R, {2, 1, 1}))));
  // With one variable only one row fits, so {1,1} is lost and the square of s(1) is the single
  // term "a2".
  const SchurPolyRing *R1 = schur_ring(1);
  EXPECT_EQ(xqtest::str(R1, R1->mult(s(R1, {1}), s(R1, {1}))), "a2");
  EXPECT_TRUE(R->is_equal(R->power(s(R, {1}), 2), R->mult(s(R, {1}), s(R, {1}))));
}

TEST(SchurPolyRing, DimensionIsMultiplicative)
{
  const SchurPolyRing *R = schur_ring(3);
  const Ring *K = R->getCoefficients();
  EXPECT_EQ(as_long(K, R->dimension(s(R, {2, 1}))), 8);
  EXPECT_EQ(as_long(K, R->dimension(R->from_long(5))), 5);
  unsigned long seed = 31;
  auto next = [&seed](int m) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<int>((seed >> 33) % static_cast<unsigned long>(m));
  };
  auto random_elem = [&]() {
    ring_elem f = R->from_long(0);
    for (int t = 0; t < 3; t++)
      {
        // The sums a+b+c, b+c and c never increase, so the triple is a partition with at most 3
        // parts; trailing zeros are allowed.
        int a = next(4), b = next(3), c = next(2);
        ring_elem term = R->mult(R->from_long(next(9) - 4), s(R, {a + b + c, b + c, c}));
        f = R->add(f, term);
      }
    return f;
  };
  for (int trial = 0; trial < 20; trial++)
    {
      ring_elem f = random_elem(), g = random_elem();
      EXPECT_EQ(as_long(K, R->dimension(R->mult(f, g))),
                as_long(K, R->dimension(f)) * as_long(K, R->dimension(g)));
    }
}

TEST(SchurPolyRing, BoundaryDimension)
{
  const SchurPolyRing *R = schur_ring(2);
  // In GL(2) the two terms have dimensions 3 and 1, hence the 4 expected below.
  const RingElement *f = RingElement::make_raw(R, R->add(s(R, {2}), s(R, {1, 1})));
  const RingElement *d = rawSchurDimension(f);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(as_long(d->get_ring(), d->get_value()), 4);
  const PolyRing *P = xqtest::make_poly_ring("ZZ", {"x"});
  clear_error();
  // An ordinary polynomial ring is refused with null and a message; the error state was cleared
  // first so that the message comes from this call.
  EXPECT_EQ(rawSchurDimension(RingElement::make_raw(P, xqtest::poly(P, "x"))), nullptr);
  EXPECT_EQ(take_error_message(), "expected a polynomial over a Schur ring");
}
