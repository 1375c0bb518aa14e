// Fraction-free column echelon form through IXq_FF_LU.
#include "fractionfreeLU.hpp"

#include <gtest/gtest.h>

#include "interface/mutable-matrix-fixture.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/ZZ.hpp"

namespace {

class FractionFreeLU : public mmtest::BoundaryTest
{
 protected:
  const Ring *Z() const { return rawARingZZFlint(); }
};

}  // namespace

TEST_F(FractionFreeLU, DegenerateShapes)
{
  // A zero matrix is left as it is, with the identity permutation.
  MutableMatrix *Zero = mat({{0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(mmtest::to_vector(IXq_FF_LU(Zero)), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(entries(Zero), "0 0 0; 0 0 0");
  // No columns: an empty permutation (not null).
  MutableMatrix *Empty = IXq_MutableMatrix_make(R, 3, 0, true);
  Xq_arrayint p = IXq_FF_LU(Empty);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->len, 0);
  // One row: the first column is the pivot, the other becomes zero.
  MutableMatrix *Row = mat({{3, 5}});
  EXPECT_EQ(mmtest::to_vector(IXq_FF_LU(Row)), (std::vector<int>{1, 0}));
  EXPECT_EQ(entries(Row), "0 3");
  // A null matrix is refused.
  EXPECT_EQ(IXq_FF_LU(nullptr), nullptr);
  EXPECT_NE(mmtest::message(), "");
}

TEST_F(FractionFreeLU, InterruptLeavesTheMatrix)
{
  MutableMatrix *M = mat({{1, 2}, {3, 4}});
  host::raise_interrupt();
  Xq_arrayint p = IXq_FF_LU(M);
  host::clear_interrupt();
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(entries(M), "1 2; 3 4");
}

TEST_F(FractionFreeLU, EveryStepDividesExactlyOverZZ)
{
  // The second step divides a column that the first step only scaled: the
  // standard Bareiss step keeps every column in the lattice.
  MutableMatrix *M = mat(Z(), {{0, 3, 1}, {3, 2, 3}, {0, -1, 3}, {2, 3, 0}});
  EXPECT_EQ(mmtest::to_vector(IXq_FF_LU(M)), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(entries(M), "20 2 0; -9 6 3; 0 6 0; 0 0 2");
}

TEST_F(FractionFreeLU, NonsingularMatrixEndsWithTheDeterminant)
{
  struct Case
  {
    std::initializer_list<std::initializer_list<long>> rows;
    long det;
  };
  for (const Case &c : {Case{{{1, 2, 3}, {4, 5, 6}, {7, 8, 10}}, -3},
                        Case{{{2, 0, 0, 0}, {1, 3, 0, 0}, {4, 1, 5, 0}, {1, 1, 1, 7}}, 210},
                        Case{{{0, 1}, {1, 0}}, -1},
                        Case{{{5, 7, 1}, {2, 9, 4}, {8, 3, 6}}, 284}})
    {
      MutableMatrix *M = mat(Z(), c.rows);
      Xq_arrayint p = IXq_FF_LU(M);
      ASSERT_NE(p, nullptr);
      const int n = IXq_MutableMatrix_n_cols(M);
      // Column 0 is +-det e_0; the matrix is lower triangular in the reversed
      // row order (lead rows n-1, ..., 0 from the last column down).
      ring_elem d;
      ASSERT_TRUE(M->get_entry(0, 0, d));
      long v = Z()->coerceToLongInteger(d).second;
      EXPECT_EQ(v < 0 ? -v : v, c.det < 0 ? -c.det : c.det);
      for (int col = 0; col < n; col++)
        EXPECT_EQ(M->lead_row(static_cast<size_t>(col)), col);
    }
  // The first case exactly: (-3, 0, 0).
  MutableMatrix *M = mat(Z(), {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  IXq_FF_LU(M);
  EXPECT_EQ(entries(M).substr(0, 1), "-");
  ring_elem a, b, c;
  M->get_entry(0, 0, a);
  M->get_entry(1, 0, b);
  M->get_entry(2, 0, c);
  EXPECT_EQ(Z()->coerceToLongInteger(a).second, -3);
  EXPECT_TRUE(Z()->is_zero(b));
  EXPECT_TRUE(Z()->is_zero(c));
}
