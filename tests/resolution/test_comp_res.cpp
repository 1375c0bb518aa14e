/*
 * Checks which modules choose_res accepts for each algorithm number, the message it records when
 * it refuses, and the computation it builds for algorithms 0 and 1. A refusal is a null result
 * with a pending error message, so most tests go through a helper that returns that message. Where
 * an input breaks several rules at once, the expected message also pins down the order in which
 * the rules are tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "rings/polyquotient.hpp"
#include "rings/skewpoly.hpp"
#include "rings/weylalg.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

const PolyRing *kxy(const std::string &coeffs = "ZZ/32003")
{
  return xqtest::make_poly_ring(coeffs, {"x", "y"}, "grevlex");
}

// choose_res with the given algorithm; the recorded message, or "" for a
// computation.
std::string refusal(const Matrix *m, int algorithm, bool resolve_cokernel = true)
{
  // Drops any message left by earlier work, so that the text returned below comes from this call.
  clear_error();
  ResolutionComputation *C = ResolutionComputation::choose_res(m, resolve_cokernel, 3, false, 0,
                                                               algorithm, 0, 0, false);
  if (C != nullptr) return "";
  return take_error_message();
}

}  // namespace

TEST(ChooseRes, Refusals)
{
  const PolyRing *R = kxy();
  const Matrix *hom = xqtest::matrix(R, "x, y^2");
  const Matrix *inhom = xqtest::matrix(R, "x + y^2");

  // A matrix over a ring that is no polynomial ring.
  const Ring *K = xqtest::coefficient_ring("ZZ/32003");
  // A 1 by 1 matrix directly over the coefficient field, which has no variables at all.
  MatrixConstructor mc(K->make_FreeModule(1), 1);
  mc.set_entry(0, 0, K->from_long(3));
  EXPECT_EQ(refusal(mc.to_matrix(), 0),
            "engine resolution strategies all require a polynomial base ring");

  // The coefficient test comes before the homogeneity and algorithm tests.
  const PolyRing *RR = xqtest::make_poly_ring(IXq_Ring_RRR(53), {"x", "y"}, "grevlex");
  // This input is also inhomogeneous and 9 is no known algorithm, so the message shows that the
  // coefficients are tested first.
  EXPECT_EQ(refusal(xqtest::matrix(RR, "x + y^2"), 9),
            "free resolutions over polynomial rings with RR or CC coefficients not yet implemented");

  // The degrees are 1 for x and 0 for y. No multiple of 0 is positive, so no heft vector can suit
  // y.
  const PolyRing *Z0 = xqtest::make_graded_poly_ring(xqtest::coefficient_ring("ZZ/32003"),
                                                     {"x", "y"}, "grevlex", 1, {1, 0});
  EXPECT_EQ(refusal(xqtest::matrix(Z0, "x"), 1),
            "engine resolution strategies all require a Heft vector which is positive for all variables");

  // For -1 and 3 homogeneity is tested before the algorithm number is looked up. Number 6 escapes
  // that test, so the same matrix is then refused as an unknown algorithm.
  EXPECT_EQ(refusal(inhom, -1), "engine resolution strategies require a homogeneous module");
  EXPECT_EQ(refusal(inhom, 3), "engine resolution strategies require a homogeneous module");
  EXPECT_EQ(refusal(hom, -1), "unknown resolution algorithm");
  EXPECT_EQ(refusal(inhom, 6), "unknown resolution algorithm");

  // With false as the last argument the cokernel has to be resolved from the presentation as
  // given, which algorithms 0, 1 and 4 refuse.
  EXPECT_EQ(refusal(hom, 0, false),
            "resolution Strategy=>0 cannot resolve a cokernel with a given presentation: use "
            "Strategy=>2 or Strategy=>3 instead");
  EXPECT_EQ(refusal(hom, 1, false),
            "resolution Strategy=>1 cannot resolve a cokernel with a given presentation: use "
            "Strategy=>2 or Strategy=>3 instead");
  // The matrix is inhomogeneous, yet the complaint is about the presentation: algorithm 4 makes no
  // demand for homogeneity.
  EXPECT_EQ(refusal(inhom, 4, false),
            "resolution Strategy=>4 cannot resolve a cokernel with a given presentation: use "
            "Strategy=>2 or Strategy=>3 instead");

  EXPECT_EQ(refusal(xqtest::matrix(kxy("QQ"), "x + y^2"), 4),
            "Nonminimal resolution strategy not available over QQ");
  // Algorithms 4 and 5 go to the frame-based factory, which takes the module.
  EXPECT_EQ(refusal(inhom, 5), "");
  // Algorithms 2 and 3 resolve a given presentation too.
  EXPECT_EQ(refusal(hom, 2, false), "");
  EXPECT_EQ(refusal(hom, 3, false), "");
}

TEST(ChooseRes, NonCommutativeRings)
{
  // Variable 1 becomes the derivation that belongs to variable 0, so dx*x = x*dx + 1 in the Weyl
  // algebra built on this ring's coefficients and monoid.
  const PolyRing *P = xqtest::make_poly_ring("ZZ/32003", {"x", "dx"}, "grevlex");
  Xq_arrayint derivs = Xq_makearrayint(1);
  Xq_arrayint comms = Xq_makearrayint(1);
  derivs->array[0] = 1;
  comms->array[0] = 0;
  const WeylAlgebra *W = WeylAlgebra::create(P->getCoefficients(), P->getMonoid(), derivs, comms, -1);
  ASSERT_NE(W, nullptr);
  const std::string message =
      "use resolution Strategy=>2 or Strategy=>3 for non commutative polynomial rings";
  // Algorithms 4 and 5 take inhomogeneous modules.
  EXPECT_EQ(refusal(xqtest::matrix(W, "x"), 4), message);

  // The array lists the indices of the skew variables; here both x and dx anticommute and the
  // derivation plays no part.
  Xq_arrayint skew = Xq_makearrayint(2);
  skew->array[0] = 0;
  skew->array[1] = 1;
  const SkewPolynomialRing *E = SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), skew);
  ASSERT_NE(E, nullptr);
  const Matrix *m = xqtest::matrix(E, "x");
  EXPECT_EQ(refusal(m, 0), message);
  EXPECT_EQ(refusal(m, 1), message);
  // A skew-commutative ring passes to the frame-based factory.
  EXPECT_NE(refusal(m, 4), message);
}

// Algorithms 0 and 1 divide by lead coefficients: the integers and their
// quotients are refused before anything is built.
TEST(ChooseRes, CoefficientFieldRequired)
{
  // The matrix is homogeneous and the algorithms are known, so only the coefficients can be the
  // cause of the refusal.
  const Matrix *m = xqtest::matrix(kxy("ZZ"), "x, y");
  EXPECT_EQ(refusal(m, 0), "resolution Strategy=>0 requires a coefficient field");
  EXPECT_EQ(refusal(m, 1), "resolution Strategy=>1 requires a coefficient field");
  // A quotient is judged by its coefficient ring too: dividing by x^2 does not turn ZZ into a
  // field.
  const PolyRingQuotient *Q = xqtest::quotient_ring("ZZ", {"x", "y"}, {"x^2"});
  EXPECT_EQ(refusal(xqtest::matrix(Q, "x, y"), 1),
            "resolution Strategy=>1 requires a coefficient field");
  EXPECT_EQ(refusal(xqtest::matrix(Q, "x, y"), 0),
            "resolution Strategy=>0 requires a coefficient field");
}

TEST(ChooseRes, BuildsAndInterns)
{
  const Matrix *m = xqtest::matrix(kxy(), "x, y");
  for (int algorithm : {0, 1})
    {
      // Read again on each pass, because the computation built by the previous pass has already
      // raised the count.
      long before = host::interned_count();
      std::string out;
      // The strategy line looked for below is expected with tracing at 1. The variable is global,
      // so it is set back to 0 right after the call.
      Xq_gbTrace = 1;
      emit_capture_begin(&out);
      ResolutionComputation *C =
          ResolutionComputation::choose_res(m, true, -7, false, 0, algorithm, 0, 0, false);
      // Capture ends before the first fatal check: ASSERT_NE returns from the test, and the
      // capture would otherwise still point at the destroyed string.
      emit_capture_end();
      Xq_gbTrace = 0;
      ASSERT_NE(C, nullptr);
      EXPECT_EQ(host::interned_count(), before + 1);
      EXPECT_NE(out.find("resolution Strategy=>" + std::to_string(algorithm)), std::string::npos);
      EXPECT_EQ(C->cast_to_ResolutionComputation(), C);
      EXPECT_EQ(C->cast_to_GBComputation(), nullptr);
      // Leaves nothing pending, so the message read below must come from the get_matrix call with
      // two arguments.
      clear_error();
      EXPECT_EQ(C->get_matrix(1, 1), nullptr);
      EXPECT_EQ(take_error_message(), "this function not defined for this resolution type");
      // maxLevel -7 acts as 1: levels beyond 1 stay empty.
      C->start_computation();
      EXPECT_EQ(C->status(), StatusDone);
      // Level 1 has one column for each generator, x and y. Their syzygy (-y, x) would give level
      // 2 one column, so the 0 below shows that the level limit took effect.
      EXPECT_EQ(C->get_matrix(1)->n_cols(), 2);
      EXPECT_EQ(C->get_matrix(2)->n_cols(), 0);
    }
}
