// GBMatrix and syzygies of a Groebner basis by Schreyer's method.
#include <gtest/gtest.h>

#include "computations/Eschreyer.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-fixtures.hpp"
#include "groebner-computations/gbring.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

// Takes the columns of m as an already finished Groebner basis; nothing here completes them. The
// syzygies are fetched even when a failure is expected, so that path has to yield a usable matrix
// too.
const Matrix *syzygies(const Matrix *m, int expect_status = StatusDone)
{
  GBMatrix *g = new GBMatrix(m);
  GBKernelComputation *K = new GBKernelComputation(g);
  EXPECT_EQ(K->calc(), expect_status);
  EXPECT_EQ(K->status(), expect_status);
  return K->get_syzygies()->to_matrix();
}

}  // namespace

TEST(Eschreyer, TwistedCubic)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"a", "b", "c", "d"});
  const Matrix *m = xqtest::matrix(R, "b^2-a*c, b*c-a*d, c^2-b*d");
  const Matrix *z = syzygies(m);
  // The lead terms are b^2, b*c and c^2. The pair (b^2, c^2) is covered by the other two because
  // b*c divides b^2*c^2, so two syzygies remain, not three.
  ASSERT_EQ(z->n_cols(), 2);
  EXPECT_EQ(z->n_rows(), 3);
  const Matrix *prod = (*m) * (*z);
  ASSERT_NE(prod, nullptr);
  EXPECT_TRUE(prod->is_zero());
  EXPECT_NE(z->rows()->get_schreyer_order(), nullptr);
}

TEST(Eschreyer, OverQQAndTheCyclicBasis)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y", "z"});
  const Matrix *m = xqtest::matrix(R, "x^2-y*z, x*y-z^2, y^2-x*z");
  // A Groebner basis in grevlex (lead terms x2, xy, y2).
  const Matrix *z = syzygies(m);
  // Just a lower bound on the count; the zero product below is what shows the columns to be
  // syzygies.
  EXPECT_GE(z->n_cols(), 2);
  EXPECT_TRUE(((*m) * (*z))->is_zero());
}

TEST(Eschreyer, NoSyzygiesBetweenComponentsOrOfOneElement)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  EXPECT_EQ(syzygies(xqtest::matrix(R, "x^2+y"))->n_cols(), 0);
  // The two columns have their lead terms in different rows, so they form no pair.
  EXPECT_EQ(syzygies(xqtest::matrix(R, "x, 0; 0, y"))->n_cols(), 0);
}

TEST(Eschreyer, SecondCallGivesZeroColumns)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  GBKernelComputation *K = new GBKernelComputation(new GBMatrix(xqtest::matrix(R, "x, y")));
  K->calc();
  // The single syzygy of x and y comes from y*x - x*y = 0. Fetching it hands it over, so the next
  // fetch finds nothing.
  EXPECT_EQ(K->get_syzygies()->to_matrix()->n_cols(), 1);
  const Matrix *again = K->get_syzygies()->to_matrix();
  EXPECT_TRUE(again->is_zero());
}

TEST(Eschreyer, Refusals)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  // A zero column.
  syzygies(xqtest::matrix(R, "x, 0, y"), StatusFailed);
  EXPECT_TRUE(error());
}

TEST(Eschreyer, QuotientRings)
{
  const PolyRing *A = gbtest::ring("Zmod/101", {"x", "y"});
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^2"});
  const Matrix *m = xqtest::matrix(S, "x");
  const Matrix *z = syzygies(m);
  // Since x*x = 0 in this quotient, even a single generator has a syzygy, which comes from pairing
  // it with the relation x^2.
  ASSERT_EQ(z->n_cols(), 1);
  EXPECT_EQ(xqtest::str(S, z->elem(0, 0)), "x");
  EXPECT_TRUE(((*m) * (*z))->is_zero());
  // A quotient element coprime to the lead monomial gives nothing.
  const PolyRingQuotient *T = xqtest::quotient_ring(A, {"x^2"});
  EXPECT_EQ(syzygies(xqtest::matrix(T, "y"))->n_cols(), 0);
  // Over a ring that is no polynomial ring: refused.
  clear_error();
  // Built by hand rather than through the helper, because the test stops after the failed
  // calculation and reads no syzygies.
  GBKernelComputation *K =
      new GBKernelComputation(new GBMatrix(xqtest::matrix(xqtest::coefficient_ring("QQ"), "1")));
  EXPECT_EQ(K->calc(), StatusFailed);
  EXPECT_STREQ(error_message(), "expected a polynomial ring");
  clear_error();
  // Over the integers: refused.
  const PolyRingQuotient *Z = xqtest::quotient_ring(gbtest::ring("ZZ", {"x"}), {"2*x"});
  syzygies(xqtest::matrix(Z, "x"), StatusFailed);
  EXPECT_TRUE(error());
}
