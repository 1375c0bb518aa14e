/*
 * Checks the search for a point x that satisfies all rows of an integer system A*x >= t with t as
 * large as possible. The arguments are the row count, the column count and the entries row by row.
 * A positive t comes with a point and no certificate; otherwise t is 0, the point is empty and
 * there is one non-negative weight per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "dazerev/cone-interior-point.hpp"

TEST(ConeInteriorPoint, HalfLineHasInteriorPoint)
{
  ConeInteriorPointResult r = coneInteriorPoint(2, 1, {1, 1});
  EXPECT_TRUE(r.found);
  EXPECT_DOUBLE_EQ(r.t, 1.0);
  EXPECT_EQ(r.x, std::vector<double>{1.0});
  EXPECT_TRUE(r.certificate.empty());
}

TEST(ConeInteriorPoint, PointedConeInThePlane)
{
  // x >= 0, y >= 0, x - y >= 0: t = min(x, y, x - y) is largest at (1, 1/2).
  ConeInteriorPointResult r = coneInteriorPoint(3, 2, {1, 0, 0, 1, 1, -1});
  // Has to stop on failure, because the point is empty when none is found and the lines below
  // index into it.
  ASSERT_TRUE(r.found);
  EXPECT_NEAR(r.t, 0.5, 1e-12);
  ASSERT_EQ(r.x.size(), 2u);
  EXPECT_NEAR(r.x[0], 1.0, 1e-12);
  EXPECT_NEAR(r.x[1], 0.5, 1e-12);
}

TEST(ConeInteriorPoint, LowerDimensionalConesGiveACertificate)
{
  struct Case {
    int m, n;
    std::vector<int> A;
  } cases[] = {
      {2, 1, {1, -1}},        // x >= 0 and -x >= 0
      {2, 0, {}},             // no variables: -t >= 0 on every row
      {2, 2, {1, 1, 0, 0}},   // a row of zeros still bounds t by 0
  };
  for (const Case &c : cases) {
    ConeInteriorPointResult r = coneInteriorPoint(c.m, c.n, c.A);
    EXPECT_FALSE(r.found) << c.m << "x" << c.n;
    EXPECT_NEAR(r.t, 0.0, 1e-12);
    EXPECT_TRUE(r.x.empty());
    ASSERT_EQ(r.certificate.size(), static_cast<std::size_t>(c.m));
    for (double y : r.certificate) EXPECT_GE(y, 0.0);
  }
  // x >= 0, -x >= 0: the absolute duals weigh the two rows equally.
  ConeInteriorPointResult r = coneInteriorPoint(2, 1, {1, -1});
  double total = r.certificate[0] + r.certificate[1];
  EXPECT_GT(total, 0.0);
  // Equal weights cancel the rows: y*1 + y*(-1) = 0, which rules out both being positive at once.
  EXPECT_NEAR(r.certificate[0], r.certificate[1], 1e-12);
}

TEST(ConeInteriorPoint, BadSizesAreRefusedBeforeTheSolver)
{
  EXPECT_THROW(coneInteriorPoint(-1, 1, {}), std::invalid_argument);
  EXPECT_THROW(coneInteriorPoint(1, -2, {}), std::invalid_argument);
  EXPECT_THROW(coneInteriorPoint(2, 2, {1, 2, 3}), std::invalid_argument);
  // The product 2^20 * 2^12 = 2^32 wraps to 0 in 32 bits and would then agree with the empty entry
  // list, so the size check needs wider arithmetic.
  EXPECT_THROW(coneInteriorPoint(1 << 20, 1 << 12, {}), std::invalid_argument);
}

TEST(ConeInteriorPoint, NoInequalitiesMeansTheWholeSpace)
{
  ConeInteriorPointResult r = coneInteriorPoint(0, 3, {});
  EXPECT_TRUE(r.found);
  // The smallest of no values is unbounded, so t is infinite and the origin serves as the point.
  EXPECT_TRUE(std::isinf(r.t));
  EXPECT_EQ(r.x, std::vector<double>(3, 0.0));
  EXPECT_TRUE(r.certificate.empty());
}
