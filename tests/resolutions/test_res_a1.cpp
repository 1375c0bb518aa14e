/*
 * Tests algorithm 1 through the common resolution interface, and through res_comp where a test
 * needs that type. Each test picks a small ideal, runs or only sets up the computation, and
 * compares Betti arrays, matrices, messages or captured trace output. The trace level and the
 * pending error are global, so tests set the level back after a capture and clear old errors
 * before they expect a new one.
 */
#include <gtest/gtest.h>

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "res-support.hpp"
#include "resolution/comp-res.hpp"
#include "resolutions/res-a1.hpp"
#include "support/polys.hpp"

using namespace restest;

namespace {

// Returns the computation unstarted, so that a caller can still change its stop conditions. The
// cast gives null if choose_res fails or picks another type, hence the assertions in the tests.
res_comp *cokernel_xy(int length)
{
  const PolyRing *R = ring({"x", "y"});
  ResolutionComputation *C = ResolutionComputation::choose_res(xqtest::matrix(R, "x, y"), true,
                                                               length, false, 0, 1, 0, 0, false);
  return dynamic_cast<res_comp *>(C);
}

}  // namespace

TEST(ResA1, CokernelOfXY)
{
  res_comp *C = cokernel_xy(2);
  ASSERT_NE(C, nullptr);
  C->start_computation();
  EXPECT_EQ(C->status(), StatusDone);
  // The array holds the lowest degree, the highest degree and the last level, then the rows. Here
  // that is degree 0 only, levels 0 to 2, and ranks 1, 2, 1.
  EXPECT_EQ(values(C->get_betti(0)), (std::vector<int>{0, 0, 2, 1, 2, 1}));
  // Pairs per level and the pairs left; the extra level column is trimmed.
  EXPECT_EQ(values(C->get_betti(1)), (std::vector<int>{0, 0, 2, 1, 2, 1}));
  // This table keeps the extra column: its last level is 3, with four zeros.
  EXPECT_EQ(values(C->get_betti(2)), (std::vector<int>{0, 0, 3, 0, 0, 0, 0}));
  // Unknown types give a whole table of -1.
  EXPECT_EQ(values(C->get_betti(7)), (std::vector<int>{0, 0, 3, -1, -1, -1, -1}));

  clear_error();
  EXPECT_EQ(C->get_betti(4), nullptr);
  EXPECT_EQ(take_error_message(),
            "cannot use Minimize=>true unless res(...,FastNonminimal=>true) was used");

  // The map at level 0 goes from the rank one module to the zero module.
  const Matrix *d0 = C->get_matrix(0);
  EXPECT_EQ(d0->n_rows(), 0);
  EXPECT_EQ(d0->n_cols(), 1);
  EXPECT_EQ(xqtest::str(C->get_matrix(1)), "x, y");
  EXPECT_EQ(C->get_matrix(2)->n_cols(), 1);
  EXPECT_EQ(C->get_matrix(3)->n_cols(), 0);
  EXPECT_EQ(nonzero_products(C, 3), 0);
}

TEST(ResA1, LengthLimit)
{
  res_comp *C = cokernel_xy(3);
  ASSERT_NE(C, nullptr);
  clear_error();
  // The computation was made with length 3, so 5 is refused with null and a message. Lowering it
  // to 1 before the start is accepted and returns the computation itself.
  Xq_arrayint five = Xq_makearrayint(1);
  five->array[0] = 5;
  EXPECT_EQ(C->set_stop_conditions(false, nullptr, 0, 0, 0, -1, 0, false, five), nullptr);
  EXPECT_EQ(take_error_message(), "resolution: cannot increase maximum level");
  Xq_arrayint one = Xq_makearrayint(1);
  one->array[0] = 1;
  EXPECT_EQ(C->set_stop_conditions(false, nullptr, 0, 0, 0, -1, 0, false, one), C);
  C->start_computation();
  // The table now ends at level 1, with ranks 1 and 2.
  EXPECT_EQ(values(C->get_betti(0)), (std::vector<int>{0, 0, 1, 1, 2}));
}

// Two equal columns: the later one becomes the generator, the earlier one
// reduces to zero and is dropped ("o").  Columns that are not a Groebner
// basis give a non-minimal level-1 element ("m").
TEST(ResA1, RedundantAndNonBasisColumns)
{
  const PolyRing *R = ring({"x", "y"});
  std::string out;
  Xq_gbTrace = 2;
  emit_capture_begin(&out);
  ResolutionComputation *C = resolve(xqtest::matrix(R, "x, x"), 1);
  emit_capture_end();
  Xq_gbTrace = 0;
  ASSERT_NE(C, nullptr);
  EXPECT_NE(out.find('o'), std::string::npos) << out;
  EXPECT_EQ(xqtest::str(C->get_matrix(1)), "x");

  // Emptied so that letters of the first run cannot satisfy the next search.
  out.clear();
  Xq_gbTrace = 2;
  emit_capture_begin(&out);
  C = resolve(xqtest::matrix(R, "x^2, x*y + y^2"), 1);
  emit_capture_end();
  Xq_gbTrace = 0;
  ASSERT_NE(C, nullptr);
  EXPECT_NE(out.find('m'), std::string::npos) << out;
  // A complete intersection of two quadrics.
  EXPECT_EQ(values(C->get_betti(0)), (std::vector<int>{0, 2, 2, 1, 0, 0, 0, 2, 0, 0, 0, 1}));
  EXPECT_EQ(nonzero_products(C, 3), 0);
}

TEST(ResA1, TextAndSkeleton)
{
  const PolyRing *R = ring({"a", "b", "c", "d"});
  ResolutionComputation *C = resolve(twisted_cubic(R), 1, 0, 3);
  ASSERT_NE(C, nullptr);
  buffer o;
  C->text_out(o);
  std::string t = o.to_std_string();
  // Position 0 means that the text begins with this heading.
  EXPECT_EQ(t.find("level/degree = "), 0u);
  EXPECT_NE(t.find("--- The number of pairs left to compute"), std::string::npos);
  EXPECT_NE(t.find("--- (Lower bounds of) the minimal betti numbers ----------\n"
                   "total       1      3      2  [6]\n"),
            std::string::npos);
  EXPECT_EQ(t.find("Number of monomials"), std::string::npos);

  // The frame diagnostic on a fresh computation builds the same frame
  // without reducing.
  std::string out;
  // Not started: skeleton is called directly, and its output is what gets captured.
  C = ResolutionComputation::choose_res(twisted_cubic(R), true, 3, false, 0, 1, 0, 0, false);
  emit_capture_begin(&out);
  dynamic_cast<res_comp *>(C)->skeleton(0);
  emit_capture_end();
  // Compares only the table before the first level listing. Without such a listing, find gives
  // npos and the whole output is compared.
  EXPECT_EQ(out.substr(0, out.find("---- level")), "total       1      3      2  [6]\n"
                                                    "    0:      1      -      - \n"
                                                    "    1:      -      3      2 \n");
}
