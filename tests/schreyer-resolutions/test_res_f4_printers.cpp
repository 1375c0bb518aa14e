// The debugging displays of the F4 matrix of one level and degree.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"
#include "support/polys.hpp"

namespace {

std::string captured(const std::function<void()> &f)
{
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// The Koszul complex of x, y, z over ZZ/101: the matrix of level 2 in
// degree 2 has the three S-pair rows of the Koszul syzygies.
TEST(FrameMatrixDisplays, KoszulLevelTwo)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"x", "y", "z"});
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(xqtest::matrix(R, "x, y, z"), 4, 0, 1, false));
  ASSERT_NE(C, nullptr) << error_message();
  SchreyerFrame &F = C->frame();
  F.computeFrame();
  F4Res M(F);
  M.debugMakeMatrix(2, 2);
  // Level 2 of degree 2: x e_y, x e_z, y e_z (multipliers a<1>, a<2>, b<2>);
  // each S-pair row is its lead product, and the reducers' leads divide
  // the columns xy, xz, yz by the first element of level 1 that does.
  EXPECT_EQ(captured([&] { M.debugOutputReducers(); }), "-- reducers(rows) -- \nb<0>\nc<0>\nc<1>\n");
  EXPECT_EQ(captured([&] { M.debugOutputColumns(); }), "-- columns --\nab<0>\nac<0>\nbc<0>\n");
  const std::string identity = "[(3) +1 . . ]\n[(3) . +1 . ]\n[(3) . . +1 ]\n";
  EXPECT_EQ(captured([&] { M.debugOutputReducerMatrix(); }), identity);
  EXPECT_EQ(captured([&] { M.debugOutputSPairMatrix(); }), identity);

  // Level 3 in degree 3, after level 2 is filled: x (y e_z) times
  // y e_z's syzygy meets xy e_z and xz e_y (xy z e_x has no divisor).
  F.fillinSyzygies(0, 2);
  F4Res N(F);
  N.debugMakeMatrix(3, 3);
  EXPECT_EQ(captured([&] { N.debugOutputReducers(); }), "-- reducers(rows) -- \nb<1>\nc<0>\n");
  EXPECT_EQ(captured([&] { N.debugOutputColumns(); }), "-- columns --\nab<2>\nac<1>\n");
  EXPECT_EQ(captured([&] { N.debugOutputReducerMatrix(); }), "[(2) +1 . ]\n[(2) . +1 ]\n");
  EXPECT_EQ(captured([&] { N.debugOutputSPairMatrix(); }), "[(2) +1 -1 ]\n");

  // The sparse form: an empty row, and that S-pair row rebuilt by hand.
  const VectorArithmetic &V = F.ring().vectorArithmetic();
  std::vector<F4Res::Row> rows(2);
  rows[1].mCoefficients = V.allocateElementArray();
  V.pushBackOne(rows[1].mCoefficients);
  V.pushBackMinusOne(rows[1].mCoefficients);
  int columns[] = {0, 1};
  rows[1].mColumns = columns;
  rows[1].mLength = 2;
  EXPECT_EQ(captured([&] { N.debugOutputMatrixSparse(rows); }),
            "coeffs[0] = [(0)] comps = \ncoeffs[1] = [(2) +1 -1] comps = 0 1 \n");
  EXPECT_EQ(captured([&] { N.debugOutputMatrix(rows); }), "[(2) . . ]\n[(2) +1 -1 ]\n");
  V.deallocateElementArray(rows[1].mCoefficients);
}

}  // namespace
