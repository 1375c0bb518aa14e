// RingElement on free algebras and their quotients: the element operations
// find the algebra by dynamic cast (a quotient through its ambient algebra).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

namespace {

// The members are initialized in the order they are declared, and each needs the one before: A is
// built over K, and Q from A. Moving a declaration would use a pointer before it is set.
class FreeAlgebraCasts : public xqtest::CollectedTest
{
 protected:
  const Ring *K = xqtest::coefficient_ring("ZZ/101");
  const XqFreeAlgebra *A = xqtest::make_free_algebra(K, {"x", "y"});
  // no relations: elements of Q are those of A
  const XqFreeAlgebraQuotient *Q =
      XqFreeAlgebraQuotient::create(A, xqtest::zero_matrix(A, 1, 0), 10);

  // x and y do not commute, so xy and yx remain separate terms; in a commutative ring the sum
  // would be 9xy + 6, with two terms. The element is built in A and also serves as one of Q.
  ring_elem three_terms() const { return xqtest::poly(A, "4*x*y + 5*y*x + 6"); }
};

}  // namespace

TEST_F(FreeAlgebraCasts, TermsThroughTheAlgebra)
{
  ASSERT_NE(Q, nullptr);
  // The casts give both pointers one common type, which a braced list in a range loop requires.
  for (const Ring *R : {static_cast<const Ring *>(A), static_cast<const Ring *>(Q)})
    {
      RingElement *f = RingElement::make_raw(R, three_terms());
      EXPECT_EQ(f->n_terms(0), 3);
      EXPECT_EQ(RingElement::make_raw(R, R->from_long(0))->n_terms(0), 0);
      // Terms are counted from 0 and both ends are included, so 1 to 2 drops 4xy and keeps the
      // other two. The result stays in R, the quotient included.
      RingElement *g = f->get_terms(0, 1, 2);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->get_ring(), R);
      EXPECT_EQ(xqtest::str(R, g->get_value()), "5yx+6");
      RingElement *c = f->lead_coeff(K);
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->get_ring(), K);
      EXPECT_EQ(xqtest::str(c), "4");
    }
}

TEST_F(FreeAlgebraCasts, LeadMonomialIsNotAvailable)
{
  for (const Ring *R : {static_cast<const Ring *>(A), static_cast<const Ring *>(Q)})
    {
      EXPECT_EQ(RingElement::make_raw(R, three_terms())->lead_monom(2), nullptr);
      EXPECT_EQ(take_error_message(), "not implemented yet");
    }
}

TEST_F(FreeAlgebraCasts, ErrorsOfTheAlgebraPassThrough)
{
  RingElement *f = RingElement::make_raw(A, three_terms());
  const Ring *L = xqtest::coefficient_ring("ZZ/103");
  // L differs from the coefficient ring ZZ/101, and this mismatch arrives as an exception. The
  // get_coeff call below fails the other way, with null and a message.
  EXPECT_THROW(f->lead_coeff(L), exc::engine_error);
  EXPECT_EQ(f->get_coeff(K, nullptr), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
}

TEST_F(FreeAlgebraCasts, RingCastsFindTheAlgebra)
{
  EXPECT_EQ(A->cast_to_XqFreeAlgebra(), A);
  EXPECT_EQ(A->cast_to_XqFreeAlgebraOrQuotient(), A);
  EXPECT_EQ(A->cast_to_XqFreeAlgebraQuotient(), nullptr);
  EXPECT_EQ(Q->cast_to_XqFreeAlgebraQuotient(), Q);
  // A quotient is not reported as a free algebra; its algebra is reached through ambientAlgebra,
  // which must be the very object Q was built from.
  EXPECT_EQ(Q->cast_to_XqFreeAlgebra(), nullptr);
  EXPECT_EQ(&Q->ambientAlgebra(), A);
  EXPECT_FALSE(A->is_commutative_ring());
  EXPECT_FALSE(Q->is_commutative_ring());
}
