// Quotient rings: normal forms over fields, over QQ and over ZZ, and the
// operations of PolyRingQuotient.
#include <gtest/gtest.h>

#include <string>

#include "exceptions.hpp"
#include "groebner-computations/gbvector.hpp"
#include "interface/aring.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/quotient-ring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "rings/qring.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using xqtest::poly;
using xqtest::qelem;
using xqtest::quotient_ring;
using xqtest::str;

namespace {

std::string ring_text(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

// The normal form of an ambient element, as text.
std::string nf(const PolyRingQuotient *S, const std::string &f)
{
  return str(S, qelem(S, f));
}

}  // namespace

// Each row builds its own ring and reduces one polynomial. Modulo x^2+1, x^5 = x*(x^2)^2 = x, so
// x^5+x gives 2x. With x*y = 1, x^2*y^2+x gives 1+x, printed by falling degree as x+1. Modulo
// 2x^2+1 the element is scaled to x^2+1/2, so x^2 becomes -1/2.
TEST(QuotientRing, FieldNormalForms)
{
  struct Case
  {
    const char *coeffs;
    // In the fourth row both elements lead with x^2. The answer y shows that the first one
    // reduces; the second would give 0.
    std::vector<std::string> names, basis;
    const char *f, *expected;
  } cases[] = {
      {"QQ", {"x"}, {"x^2+1"}, "x^2", "-1"},
      {"QQ", {"x"}, {"x^2+1"}, "x^5+x", "2x"},
      {"ZZ/7", {"x"}, {"x^2"}, "x^3+x+1", "x+1"},
      {"ZZ/101", {"x", "y"}, {"x^2-y", "x^2"}, "x^2", "y"},
      {"ZZ/101", {"x", "y"}, {"x*y-1"}, "x^2*y^2+x", "x+1"},
      // The factory makes the basis monic: 3 x^2 - 3 over ZZ/7.
      {"ZZ/7", {"x"}, {"3*x^2-3"}, "x^3", "x"},
      {"QQ", {"x"}, {"2*x^2+1"}, "x^2", "-1/2"},
  };
  for (const Case &c : cases)
    {
      const PolyRingQuotient *S = quotient_ring(c.coeffs, c.names, c.basis);
      EXPECT_EQ(nf(S, c.f), c.expected) << c.f;
    }
}

// The relation x^2 = -1 must apply after each product: x*x gives -1, and x^4 = (-1)^2 = 1.
TEST(QuotientRing, QQSquareOfTheRootIsMinusOne)
{
  const PolyRingQuotient *S = quotient_ring("QQ", {"x"}, {"x^2+1"});
  ring_elem x = S->var(0);
  EXPECT_EQ(str(S, S->mult(x, x)), "-1");
  EXPECT_EQ(str(S, S->power(x, 4)), "1");
  EXPECT_TRUE(S->is_quotient_ring());
  EXPECT_EQ(S->n_quotients(), 1);
  EXPECT_EQ(S->coefficient_type(), 1);
}

// Both elements have lead monomial x^2, and a monomial table for a field needs one entry per lead
// monomial. The second element is dropped, so the order in which the basis is given decides the
// normal forms.
TEST(QuotientRing, FieldFormKeepsFirstOfEqualLeadMonomials)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x^2-y", "x^2"});
  const QRingInfo *Q = S->get_quotient_info();
  ASSERT_EQ(Q->n_quotients(), 1);
  // The cast is needed because quotient_element returns a pointer to const, while ring_elem takes
  // a plain Nterm pointer. The term list belongs to the quotient info, so it must not be changed
  // through f or any such handle.
  EXPECT_EQ(str(S->getNumeratorRing(), ring_elem(const_cast<Nterm *>(Q->quotient_element(0)))),
            "x2-y");
  ASSERT_NE(Q->get_quotient_monomials(), nullptr);
  EXPECT_EQ(Q->get_quotient_monomials()->size(), 1);
  // The field form fills the plain monomial table and leaves the ZZ one null, so callers have to
  // pick the getter that fits the coefficients.
  EXPECT_NE(Q->get_quotient_MonomialTable(), nullptr);
  EXPECT_EQ(Q->get_quotient_MonomialTableZZ(), nullptr);
}

// Over ZZ a lead monomial that divides a term is not enough to cancel it: the coefficient is
// replaced by its remainder modulo the lead coefficient. With 2x, 3x leaves x, while 4x^2 and 2x
// vanish. Remainders are nonnegative, so -1 modulo 6 is 5 and -x^3 modulo 2x is x^3. The constant
// 5 stays there, since 2x divides no constant.
TEST(QuotientRing, IntegerNormalForms)
{
  struct Case
  {
    // In the last row x stays, although x = 3x - 2x. Reduction uses the given elements one at a
    // time and doesn't combine them, so the basis passed in decides how far a term reduces.
    std::vector<std::string> basis;
    const char *f, *expected;
  } cases[] = {
      {{"2*x"}, "3*x", "x"},
      {{"2*x"}, "4*x^2+2*x+1", "1"},
      {{"2*x"}, "-x^3+5", "x3+5"},
      {{"6"}, "7*x+13", "x+1"},
      {{"6"}, "-1", "5"},
      {{"2*x", "3*x"}, "5*x", "x"},  // 5 = 2*2 + 1 by the smallest lead coefficient
      {{"2*x", "3*x"}, "x", "x"},
  };
  for (const Case &c : cases)
    {
      const PolyRingQuotient *S = quotient_ring("ZZ", {"x"}, c.basis);
      EXPECT_EQ(nf(S, c.f), c.expected) << c.f;
    }
}

// An element is dropped when both its monomial and its lead coefficient are multiples of
// another's: 4x goes because of 2x, but 3x stays since 2 doesn't divide 3. A basis that is one
// integer, such as 6, is also flagged as a constant quotient.
TEST(QuotientRing, IntegerFormTablesAndConstant)
{
  struct Case
  {
    std::vector<std::string> basis;
    int kept;
    bool constant;
  } cases[] = {
      {{"6"}, 1, true},
      {{"2*x", "3*x"}, 2, false},
      {{"2*x", "4*x"}, 1, false},
  };
  for (const Case &c : cases)
    {
      const PolyRingQuotient *S = quotient_ring("ZZ", {"x"}, c.basis);
      // The cast gives null if the factory chose another reduction form, so the assertion has to
      // come before Q is used.
      auto *Q = dynamic_cast<const QRingInfo_ZZ *>(S->get_quotient_info());
      ASSERT_NE(Q, nullptr);
      EXPECT_EQ(Q->n_quotients(), c.kept) << c.basis[0];
      EXPECT_EQ(Q->is_ZZ_quotient(), c.constant);
      EXPECT_NE(Q->get_quotient_MonomialTableZZ(), nullptr);
      EXPECT_EQ(Q->get_quotient_monomials(), nullptr);
      // The constant is read just for the row that has one; a comparison result of 0 means it
      // equals 6.
      if (c.constant) { EXPECT_EQ(mpz_cmp_ui(Q->get_ZZ_quotient_value(), 6), 0); }
    }
}

// Over ZZ two normal forms can add up to a coefficient outside the remainder range, so sums need
// another reduction: 5+5 = 10 becomes 4, and -1 becomes 5. Over a field a sum brings in no new
// monomials, so (x+1)+2x is already reduced and the extra work is skipped.
TEST(QuotientRing, SumsOverZZAreReducedOverFieldsNot)
{
  const PolyRingQuotient *Z6 = quotient_ring("ZZ", {"x"}, {"6"});
  EXPECT_TRUE(Z6->normal_sums());
  EXPECT_EQ(str(Z6, Z6->add(qelem(Z6, "5"), qelem(Z6, "5"))), "4");
  EXPECT_EQ(str(Z6, Z6->negate(qelem(Z6, "1"))), "5");
  // Promotion from the integers reduces too.
  ring_elem seven;
  // promote writes its result through the last argument, so the call must succeed before seven is
  // read; 7 modulo 6 is 1.
  ASSERT_TRUE(Z6->promote(globalZZ, globalZZ->from_long(7), seven));
  EXPECT_TRUE(Z6->is_equal(seven, Z6->from_long(1)));

  const PolyRingQuotient *F = quotient_ring("ZZ/7", {"x"}, {"x^2"});
  EXPECT_FALSE(F->normal_sums());
  EXPECT_EQ(str(F, F->add(qelem(F, "x+1"), qelem(F, "2*x"))), "3x+1");
}

// The base class stands for a ring with no quotient elements: normal_form takes f by reference but
// leaves it alone, and the three table getters return null.
TEST(QuotientRing, BaseInfoChangesNothing)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"x"});
  QRingInfo base(R);
  ring_elem f = poly(R, "x^2+1");
  base.normal_form(f);
  EXPECT_EQ(str(R, f), "x2+1");
  EXPECT_EQ(base.get_quotient_monomials(), nullptr);
  EXPECT_EQ(base.get_quotient_MonomialTable(), nullptr);
  EXPECT_EQ(base.get_quotient_MonomialTableZZ(), nullptr);
  EXPECT_EQ(base.n_quotients(), 0);
}

TEST(QuotientRing, Text)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/7", {"x"}, {"x^2"});
  std::string t = ring_text(S);
  // The prefix, with its trailing space, is 17 characters long.
  EXPECT_EQ(t.substr(0, 17), "Quotient ring of ");
  EXPECT_NE(t.find("\nquotient elements\n    x2\n"), std::string::npos) << t;
}

// Promotion reduces its result: x^3 = x*x^2 = -x, hence -x+2. Lifting gives back that
// representative and not the original x^3+2.
TEST(QuotientRing, PromoteAndLift)
{
  const PolyRingQuotient *S = quotient_ring("QQ", {"x"}, {"x^2+1"});
  const PolyRing *A = S->getNumeratorRing();
  ring_elem f = poly(A, "x^3+2");
  ring_elem g;
  ASSERT_TRUE(S->promote(A, f, g));
  EXPECT_EQ(str(S, g), "-x+2");
  EXPECT_EQ(str(A, f), "x3+2");  // the argument is untouched
  ring_elem back;
  ASSERT_TRUE(S->lift(A, g, back));
  // Quotient elements are stored as ambient polynomials, so A can compare back and g directly.
  EXPECT_TRUE(A->is_equal(back, g));
  EXPECT_EQ(S->getAmbientRing(), A);
}

// Zero is the answer for an element with no inverse as well as for 0 itself, so callers must test
// for it. Modulo x^2, x is nilpotent and gets 0, while (x+1)(-x+1) = 1-x^2 = 1.
TEST(QuotientRing, InverseInOneVariable)
{
  const PolyRingQuotient *S = quotient_ring("QQ", {"x"}, {"x^2+1"});
  ring_elem x = S->var(0);
  EXPECT_EQ(str(S, S->invert(x)), "-x");
  EXPECT_TRUE(S->is_unit(x));
  EXPECT_TRUE(S->is_zero(S->invert(S->from_long(0))));
  ring_elem u = S->invert(qelem(S, "x+1"));
  EXPECT_EQ(str(S, S->mult(u, qelem(S, "x+1"))), "1");

  const PolyRingQuotient *T = quotient_ring("ZZ/7", {"x"}, {"x^2"});
  EXPECT_TRUE(T->is_zero(T->invert(T->var(0))));
  EXPECT_FALSE(T->is_unit(T->var(0)));
  EXPECT_EQ(str(T, T->invert(qelem(T, "x+1"))), "-x+1");
}

// The new ring is built over the original polynomial ring with both relations, not as a quotient
// nested in S. So x^2 and y^4 = y*y^3 both vanish, and x*y is left.
TEST(QuotientRing, QuotientOfAQuotientKeepsTheIdeal)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x^2"});
  const PolyRingQuotient *T = quotient_ring(S, {"y^3"});
  EXPECT_EQ(T->n_quotients(), 2);
  EXPECT_EQ(T->getAmbientRing(), S->getAmbientRing());
  EXPECT_EQ(nf(T, "x^2+y^4+x*y"), "xy");
}

TEST(QuotientRing, FactoryRefusesBadInput)
{
  // The error state is shared between calls, so it is cleared before each refusal that is checked.
  clear_error();
  EXPECT_EQ(QuotientRingFactory::create(nullptr, gc_vector<ring_elem>{}), nullptr);
  EXPECT_TRUE(error());
  clear_error();
  const PolyRing *R = xqtest::make_poly_ring("ZZ:flint", {"x"});
  EXPECT_EQ(QuotientRingFactory::create(R, {poly(R, "x^2")}), nullptr);
  EXPECT_EQ(take_error_message(), "quotient ring: expected coefficients in a field or in ZZ");
}

// A quotient is graded only if its relations are homogeneous. x^2-y^2 has degree 2 throughout, but
// x^2-y mixes degrees 2 and 1, and then even a variable isn't reported as homogeneous.
TEST(QuotientRing, GradedFlag)
{
  EXPECT_TRUE(quotient_ring("ZZ/7", {"x", "y"}, {"x^2-y^2"})->is_graded());
  const PolyRingQuotient *S = quotient_ring("ZZ/7", {"x", "y"}, {"x^2-y"});
  EXPECT_FALSE(S->is_graded());
  EXPECT_FALSE(S->is_homogeneous(S->var(0)));
}

namespace {

// The vector normal form of entries (text of the ambient ring), written
// back as a vector of the quotient ring.
std::string vector_nf(const PolyRingQuotient *S, const std::string &entries, int rank)
{
  const FreeModule *F = S->make_FreeModule(rank);
  vec v = xqtest::vector(S->getNumeratorRing(), entries);
  // The first translation sets denom, the reduction may update it, and the translation back uses
  // it. The three calls must share this one variable, or fractions such as those in 1/2*x^2 would
  // come back wrongly scaled.
  ring_elem denom;
  gbvector *g = S->translate_gbvector_from_vec(F, v, denom);
  S->get_quotient_info()->gbvector_normal_form(F, g, true, denom);
  return xqtest::str(S, S->translate_gbvector_to_vec_denom(F, g, denom), rank);
}

}  // namespace

// Entries reduce independently of each other by the same rules as ring elements: modulo x^2, the
// vector (0, x^3+x, 2x^2+3) becomes (0, x, 3).
TEST(QuotientRing, VectorNormalForms)
{
  struct Case
  {
    const char *coeffs;
    std::vector<std::string> basis;
    const char *entries, *expected;
    int rank;
  } cases[] = {
      {"ZZ/7", {"x^2"}, "x^3+x+1", "x+1", 1},
      {"ZZ/7", {"x^2"}, "0, x^3+x, 2*x^2+3", "0, x, 3", 3},
      {"QQ", {"x^2+1"}, "x^3, 1/2*x^2", "-x, -1/2", 2},
      {"QQ", {"2*x^2+1"}, "x^2+x", "x-1/2", 1},
      {"ZZ", {"2*x"}, "3*x, 4*x^2+1", "x, 1", 2},
      {"ZZ", {"6"}, "7*x+13", "x+1", 1},
  };
  for (const Case &c : cases)
    {
      const PolyRingQuotient *S = quotient_ring(c.coeffs, {"x"}, c.basis);
      EXPECT_EQ(vector_nf(S, c.entries, c.rank), c.expected) << c.coeffs << " " << c.entries;
    }
}

TEST(QuotientRing, QuotientVectorsMatchTheBasis)
{
  const PolyRingQuotient *S = quotient_ring("ZZ/101", {"x", "y"}, {"x^2-y", "y^3"});
  const QRingInfo *Q = S->get_quotient_info();
  ASSERT_EQ(Q->n_quotients(), 2);
  for (int i = 0; i < 2; i++)
    {
      const gbvector *g = Q->quotient_gbvector(i);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->comp, 0);
    }
}

// Built directly from a basis that is not monic, the field form still
// terminates: it keeps the elements monic.
TEST(QuotientRing, FieldFormMakesItsBasisMonic)
{
  // The inverse of 3 modulo 7 is 5, so 3x^2-3 is stored as x^2-1. Then x^3+2x^2 reduces to x+2.
  // With lead coefficient 3, subtracting a multiple chosen for a monic element wouldn't cancel the
  // term.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/7", {"x"});
  QRingInfo_field_basic Q(R, {poly(R, "3*x^2-3").get_poly()});
  EXPECT_EQ(str(R, ring_elem(const_cast<Nterm *>(Q.quotient_element(0)))), "x2-1");
  ring_elem f = poly(R, "x^3+2*x^2");
  Q.normal_form(f);
  EXPECT_EQ(str(R, f), "x+2");
}
