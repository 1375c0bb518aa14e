// The resolution object over quotients of free algebras.
#include <gtest/gtest.h>

#include <string>

#include "free-modules/freemod.hpp"
#include "NCResolutions/nc-res-computation.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

// Both ways of asking for this resolution must give a null result and the same message. The error
// is cleared between the two calls, so the second check cannot pass on the message left by the
// first.
TEST(NCResComputation, RefusesAPlainFreeAlgebra)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  const Matrix *m = xqtest::matrix(A, "x, y");
  clear_error();
  EXPECT_EQ(createNCRes(m, 3, 0), nullptr);
  EXPECT_STREQ(error_message(), "Expected a Matrix over a FreeAlgebraQuotient");
  // the chooser hands free algebras to it before any other check
  clear_error();
  EXPECT_EQ(ResolutionComputation::choose_res(m, true, 3, false, 0, 1, 0, 0, false), nullptr);
  EXPECT_STREQ(error_message(), "Expected a Matrix over a FreeAlgebraQuotient");
}

// The resolution is asked for over QQ[x,y] written as a quotient of the free algebra, with a 1 x 3
// matrix as the first map. Everything beyond that map and its two free modules is empty.
TEST(NCResComputation, TheInputIsTheFirstMapAndNothingElse)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  const XqFreeAlgebraQuotient *Q =
      XqFreeAlgebraQuotient::create(A, xqtest::matrix(A, "x*y - y*x"), 10);
  ASSERT_NE(Q, nullptr);
  xqtest::set_variable_names(Q, {"x", "y"});
  const Matrix *m = xqtest::matrix(Q, "x, y, x*x");  // 1 x 3
  ResolutionComputation *C = ResolutionComputation::choose_res(m, true, 0, false, 0, 1, 0, 0, false);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->get_matrix(1), m);
  EXPECT_EQ(C->get_free(0), m->rows());
  EXPECT_EQ(C->get_free(1), m->cols());
  for (int level : {5, -1, 2}) EXPECT_EQ(C->get_free(level)->rank(), 0) << level;
  // The empty maps still have shapes that compose with m. The map at level 0 leaves the rank 1
  // target of m, so it is 0 x 1, and the map at level 2 lands in its three columns, so it is 3 x
  // 0.
  const Matrix *d0 = C->get_matrix(0);
  EXPECT_EQ(d0->n_rows(), 0);
  EXPECT_EQ(d0->n_cols(), 1);
  const Matrix *d2 = C->get_matrix(2);
  EXPECT_EQ(d2->n_rows(), 3);
  EXPECT_EQ(d2->n_cols(), 0);
  EXPECT_EQ(C->get_matrix(4)->n_rows(), 0);
  EXPECT_EQ(C->get_matrix(1, 2), nullptr);
  for (int type = 0; type < 4; type++) EXPECT_EQ(C->get_betti(type), nullptr);
  EXPECT_TRUE(C->stop_conditions_ok());
  EXPECT_EQ(C->complete_thru_degree(), 0);
  buffer o;
  C->text_out(o);
  EXPECT_EQ(o.str(), std::string("Noncommutative resolution"));
  // The message goes to standard output and not to the buffer used above, so the capture has to
  // surround the call.
  testing::internal::CaptureStdout();
  C->start_computation();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Starting computation.\n");
  EXPECT_EQ(C->status(), StatusDone);
  EXPECT_EQ(C->get_matrix(1), m);
}
