/*
 * Checks latticePointsNormaliz, which lists the integer points x with A x <= b, on shapes whose
 * points can be counted by hand, and checks the messages for input it refuses. The helpers convert
 * plain int rows to mpz_class, turn a thrown error into text, and sort the points so that no test
 * depends on their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "dazerev/lattice-points-normaliz.hpp"

using Xq::cytools::latticePointsNormaliz;
using Points = std::vector<std::vector<mpz_class>>;
using IntRows = std::vector<std::vector<int>>;

namespace {

Points points(int dim, const IntRows &A, const std::vector<int> &b)
{
  Points rows;
  // Row lengths are passed on unchecked, so a malformed matrix reaches the function under test.
  for (const auto &r : A) rows.emplace_back(r.begin(), r.end());
  return latticePointsNormaliz(dim, rows, std::vector<mpz_class>(b.begin(), b.end()));
}

std::string failure(int dim, const IntRows &A, const std::vector<int> &b)
{
  try {
    points(dim, A, b);
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "(no error)";
}

Points sorted(Points p)
{
  std::sort(p.begin(), p.end());
  return p;
}

}  // namespace

TEST(LatticePoints, Interval)
{
  EXPECT_EQ(sorted(points(1, {{1}, {-1}}, {3, 0})), (Points{{0}, {1}, {2}, {3}}));
}

TEST(LatticePoints, TriangleAndCube)
{
  EXPECT_EQ(sorted(points(2, {{-1, 0}, {0, -1}, {1, 1}}, {0, 0, 2})),
            (Points{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}}));

  IntRows A;
  std::vector<int> b;
  // Each pass adds x_i <= 1 and -x_i <= 1, which leaves three values per coordinate and 3^3 = 27
  // points.
  for (int i = 0; i < 3; ++i) {
    std::vector<int> e(3, 0);
    e[i] = 1;
    A.push_back(e);
    e[i] = -1;
    A.push_back(e);
    b.push_back(1);
    b.push_back(1);
  }
  Points cube = points(3, A, b);
  EXPECT_EQ(cube.size(), 27u);
  for (const auto &p : cube) {
    ASSERT_EQ(p.size(), 3u);
    for (const auto &x : p) EXPECT_TRUE(x >= -1 && x <= 1);
  }
}

TEST(LatticePoints, EmptyPolyhedronHasNoPoints)
{
  EXPECT_TRUE(points(1, {{1}, {-1}}, {-1, 0}).empty());  // x <= -1 and x >= 0
}

TEST(LatticePoints, Refusals)
{
  // Unboundedness may be reported by either of two messages; the second goes on with variable
  // detail, so only its start is compared.
  const std::string unbounded = failure(1, {{1}}, {3});
  EXPECT_TRUE(unbounded == "latticePointsNormaliz: polyhedron is unbounded (recession rank > 0)" ||
              unbounded.rfind("latticePointsNormaliz: not computable, likely an unbounded "
                              "polyhedron (",
                              0) == 0)
      << unbounded;
  EXPECT_EQ(failure(1, {{1}, {-1}}, {1, 2, 3}),
            "latticePointsNormaliz: A.size() must equal b.size()");
  EXPECT_EQ(failure(1, {{1}, {-1, 0}}, {1, 2}),
            "latticePointsNormaliz: every row of A must have length dim");
  EXPECT_EQ(failure(-1, {}, {}), "latticePointsNormaliz: dim must be non-negative");
  // Without inequalities libnormaliz cannot find the dimension.
  EXPECT_EQ(failure(2, {}, {}).rfind("latticePointsNormaliz: bad input: ", 0), 0u);
}

TEST(LatticePoints, LargerPolytopeComputesOnTheCallingThread)
{
  // [-2,2]^6 cut by x_1 + ... + x_6 <= 6: large enough that libnormaliz would
  // parallelise and allocate collected memory on threads the collector does
  // not know.
  const int dim = 6;
  IntRows A;
  std::vector<int> b;
  for (int i = 0; i < dim; ++i) {
    std::vector<int> e(dim, 0);
    e[i] = 1;
    A.push_back(e);
    e[i] = -1;
    A.push_back(e);
    b.push_back(2);
    b.push_back(2);
  }
  A.push_back(std::vector<int>(dim, 1));
  b.push_back(6);
  // The box has 5^6 = 15625 points. With y_i = 2 - x_i, those cut off have y_1 + ... + y_6 <= 5
  // and no y_i above 4: 462 - 6 = 456, which leaves 15169.
  EXPECT_EQ(points(dim, A, b).size(), 15169u);
}
