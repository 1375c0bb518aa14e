// The free algebra as an engine ring: creation, text, units, lifting, term
// access, list forms through the boundary, and the failures it reports.
#include <gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/ringelement.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/ModuleMonom.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace {

std::string ring_text(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

// GoogleTest makes a new fixture object for each test, so each test has its own algebra QQ{x,y}. A
// must stay declared before K, whose initialiser reads it. SetUp clears the engine's error so that
// a message left by earlier work is not taken for this test's.
class XqFreeAlgebraTest : public xqtest::CollectedTest
{
 protected:
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  const Ring *K = A->coefficientRing();
  ring_elem a(const std::string &s) { return xqtest::poly(A, s); }
  std::string str(ring_elem f) { return xqtest::str(A, f); }
  void SetUp() override { clear_error(); }
};

}  // namespace

// The text is the coefficient ring's own text followed by the variables in braces, and the braces
// stay when there are no variables.
TEST_F(XqFreeAlgebraTest, TextOfTheRing)
{
  EXPECT_EQ(ring_text(xqtest::make_free_algebra(rawARingZZp(101), {"x", "y"})), "AZZ/101{x,y}");
  EXPECT_EQ(ring_text(xqtest::make_free_algebra(globalQQ, {"x"})), "QQGMP{x}");
  EXPECT_EQ(ring_text(xqtest::make_free_algebra(globalQQ, {})), "QQGMP{}");
}

TEST_F(XqFreeAlgebraTest, CreationChecksTheSizes)
{
  // With one degree variable, two algebra variables need 2 * 1 = 2 degree entries, so the three
  // below are refused. Weights come in rows of two, which three entries cannot fill.
  const PolynomialRing *D = PolyRing::get_degree_ring(1);
  EXPECT_EQ(XqFreeAlgebra::create(K, {"x", "y"}, D, {1, 1, 1}, {}, {1}), nullptr);
  EXPECT_EQ(take_error_message(), "free algebra: expected 2 degrees, got 3");
  EXPECT_EQ(XqFreeAlgebra::create(K, {"x", "y"}, D, {1, 1}, {1, 2, 3}, {1}), nullptr);
  EXPECT_EQ(take_error_message(), "free algebra: expected a multiple of 2 weights, got 3");
  // degree vectors of length 0 are fine
  const XqFreeAlgebra *B =
      XqFreeAlgebra::create(K, {"x", "y"}, PolyRing::get_degree_ring(0), {}, {}, {});
  ASSERT_NE(B, nullptr);
  // With degree vectors of length 0 every term has the same degree, so even x + 1 counts as
  // homogeneous.
  EXPECT_TRUE(B->is_homogeneous(B->add(B->var(0), B->from_long(1))));
}

TEST_F(XqFreeAlgebraTest, IndexOfVariable)
{
  EXPECT_EQ(A->index_of_var(a("y")), 1);
  EXPECT_EQ(A->index_of_var(a("x")), 0);
  // Only a single variable with coefficient 1 has an index; a coefficient, a longer word, a second
  // term, zero and a constant each give -1.
  for (const char *s : {"2*y", "x*y", "y + 1", "0", "1"})
    EXPECT_EQ(A->index_of_var(a(s)), -1) << s;
}

TEST_F(XqFreeAlgebraTest, TermsByPosition)
{
  // The terms sit at positions 0, 1 and 2 as 3xy, 2yx and -1.
  ring_elem f = a("3*x*y + 2*y*x - 1");
  EXPECT_EQ(A->n_terms(f), 3);
  EXPECT_EQ(str(A->get_terms(f, 1, 1)), "2yx");
  // Both bounds are inclusive and are cut to the positions that exist: 2..10 leaves only position
  // 2, and -3..0 only position 0. A negative bound does not count from the end, so 0..-1 is empty.
  EXPECT_EQ(str(A->get_terms(f, 2, 10)), "-1");
  EXPECT_EQ(str(A->get_terms(f, 0, -1)), "0");
  EXPECT_EQ(str(A->get_terms(f, -3, 0)), "3xy");
  EXPECT_EQ(str(A->get_terms(a("0"), 0, 5)), "0");
  EXPECT_EQ(xqtest::str(K, A->lead_coefficient(K, f)), "3");
  EXPECT_TRUE(K->is_zero(A->lead_coefficient(K, a("0"))));
}

TEST_F(XqFreeAlgebraTest, UnitsAndDivision)
{
  EXPECT_EQ(str(A->invert(a("2"))), "1/2");
  EXPECT_TRUE(A->is_unit(a("2")));
  EXPECT_FALSE(A->is_unit(a("x")));
  EXPECT_FALSE(A->is_unit(a("0")));
  // Caught by hand instead of with EXPECT_THROW because the message is compared too; ADD_FAILURE
  // runs only if invert returns.
  try
    {
      A->invert(a("x"));
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "attempting to divide by a non-unit");
    }
  EXPECT_EQ(str(A->divide(a("x"), a("2"))), "1/2x");
  // A negative exponent means a power of the inverse: (1/2)^2 = 1/4.
  EXPECT_EQ(str(A->power(a("2"), -2)), "1/4");
}

TEST_F(XqFreeAlgebraTest, LiftAndPromote)
{
  ring_elem c;
  // lift prints a line to standard output whether or not it succeeds, and that line is part of
  // what is tested. Each capture must be read before the next one starts.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(A->lift(K, a("5"), c));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "called lift NC case\n");
  EXPECT_EQ(xqtest::str(K, c), "5");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(A->lift(K, a("x"), c));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "called lift NC case\n");

  ring_elem r;
  EXPECT_TRUE(A->promote(K, K->from_long(7), r));
  EXPECT_EQ(str(r), "7");
  // Only the coefficient ring is tried successfully here; an integer of globalZZ is refused
  // although QQ also contains 7.
  EXPECT_FALSE(A->promote(globalZZ, globalZZ->from_long(7), r));

  mpq_t q;
  mpq_init(q);
  // -3/4 is already in lowest terms with a positive denominator, as GMP expects, so no
  // mpq_canonicalize is needed.
  mpq_set_si(q, -3, 4);
  EXPECT_TRUE(A->from_rational(q, r));
  EXPECT_EQ(str(r), "-3/4");
  mpq_clear(q);
}

TEST_F(XqFreeAlgebraTest, ReportedFailures)
{
  // ZZ/7 is not the coefficient ring of A. lead_coefficient reports that by throwing, while
  // list_form returns null and leaves a message.
  const Ring *L = rawARingZZp(7);
  try
    {
      A->lead_coefficient(L, a("x"));
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "unexpected coefficient ring");
    }
  EXPECT_EQ(A->list_form(L, a("x")), nullptr);
  EXPECT_EQ(take_error_message(), "expected coefficient ring");
  ring_elem u, v;
  try
    {
      A->syzygy(a("x"), a("y"), u, v);
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::internal_error &e)
    {
      EXPECT_STREQ(e.what(), "XqFreeAlgebra::syzygy is not yet written!");
    }
}

TEST_F(XqFreeAlgebraTest, MakeTermReadsTheWordAndDropsZero)
{
  // The leading 5 is the length of the record, itself included; the pairs (1,1) and (0,2) are
  // variable and exponent.
  const int vp[] = {5, 1, 1, 0, 2};  // y once, then x twice, read from the last pair
  EXPECT_EQ(str(A->makeTerm(K->from_long(3), vp)), "3x^2y");
  EXPECT_TRUE(A->is_zero(A->makeTerm(K->from_long(0), vp)));
  Poly p;
  A->makeTerm(p, K->from_long(0), vp);
  EXPECT_TRUE(p.isZero());
  // A record holding nothing but its own length is the empty word, so the term is a constant.
  const int one[] = {1};
  EXPECT_EQ(str(A->makeTerm(K->from_long(-2), one)), "-2");
}

// Takes a term apart into a coefficient and a monomial record, then rebuilds it with
// IXq_RingElement_term and expects the same element.
TEST_F(XqFreeAlgebraTest, ListFormThroughTheBoundary)
{
  clear_error();
  RingElement *f = RingElement::make_raw(A, a("3*x*x*y"));
  engine_RawArrayPairOrNull lf = IXq_RingElement_list_form(K, f);
  ASSERT_NE(lf, nullptr);
  ASSERT_EQ(lf->monoms->len, 1);
  ASSERT_EQ(lf->coeffs->len, 1);
  EXPECT_EQ(xqtest::str(lf->coeffs->array[0]), "3");
  EXPECT_EQ(lf->coeffs->array[0]->get_ring(), K);
  const int *m = lf->monoms->array[0]->ints();
  // The word xxy is recorded with its last letter first, as in the makeTerm test: y once, then x
  // twice.
  EXPECT_EQ(std::vector<int>(m, m + 5), (std::vector<int>{5, 1, 1, 0, 2}));
  const RingElement *back = IXq_RingElement_term(A, lf->coeffs->array[0], lf->monoms->array[0]);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(A->is_equal(back->get_value(), f->get_value()));

  // every term, leading term first
  engine_RawArrayPairOrNull lg =
      IXq_RingElement_list_form(K, RingElement::make_raw(A, a("x*y - 2*y + 1")));
  ASSERT_NE(lg, nullptr);
  ASSERT_EQ(lg->monoms->len, 3);
  EXPECT_EQ(xqtest::str(lg->coeffs->array[1]), "-2");
  // The last term is the constant 1, and its monomial record is just the length 1.
  EXPECT_EQ(lg->monoms->array[2]->ints()[0], 1);

  EXPECT_EQ(IXq_RingElement_list_form(rawARingZZp(5), f), nullptr);
  EXPECT_EQ(take_error_message(), "expected coefficient ring");

  // a monomial naming a variable the algebra does not have
  const int bad[] = {5, 0, 1, 2, 1};
  // The pair (2,1) names variable 2, but A has only variables 0 and 1.
  EXPECT_EQ(IXq_RingElement_term(A, lf->coeffs->array[0], EngineMonomial::make(bad)), nullptr);
  EXPECT_EQ(take_error_message(), "free algebra: variable 2 out of range");
}

// Collects after parsing and again after the arithmetic. B, f and g are held only by local
// variables, so storage the collector could not trace from them might be reused before the checks
// below.
TEST_F(XqFreeAlgebraTest, CollectionBetweenMakingAndUsing)
{
  const XqFreeAlgebra *B = xqtest::make_free_algebra("QQ", {"a", "b"});
  ring_elem f = xqtest::poly(B, "a/2 + b*a");
  GC_gcollect();
  GC_gcollect();
  ring_elem g = B->power(B->add(f, B->from_long(1)), 3);
  GC_gcollect();
  // Expanding (a/2 + ba + 1)^3 gives the products of 0 to 3 factors taken from a and ba: 1 + 2 + 4
  // + 8 = 15. Different products spell different words and the coefficients are positive, so
  // nothing merges or cancels.
  EXPECT_EQ(B->n_terms(g), 15);  // products of at most three of a, ba
  EXPECT_EQ(xqtest::str(B, B->get_terms(g, 0, 0)), "bababa");
  EXPECT_EQ(xqtest::str(B, B->one()), "1");
  EXPECT_EQ(xqtest::str(B, B->minus_one()), "-1");
  EXPECT_TRUE(B->is_zero(B->zero()));
}

TEST_F(XqFreeAlgebraTest, ModuleMonomialsAndPolynomialCopies)
{
  // [L, three words of module data, then the record: no weights, letters x y x]
  const int mm[] = {7, 9, 9, 9, 0, 1, 0};
  Poly *f = A->fromModuleMonom(ModuleMonom(mm));
  ASSERT_EQ(f->numTerms(), 1);
  // Four integers remain once the three words of module data are gone: the length and the letters
  // x, y, x.
  EXPECT_EQ(f->monomials().size(), 4u);
  EXPECT_EQ(str(XqFreeAlgebraOrQuotient::elem(f)), "xyx");

  ConstPolyList v = {XqFreeAlgebraOrQuotient::poly(a("x + 1")), f};
  // The copies must be deep: new Poly objects with monomial storage of their own, yet equal in
  // value.
  ConstPolyList w = copyPolyVector(A, v);
  ASSERT_EQ(w.size(), 2u);
  for (size_t i = 0; i < 2; i++)
    {
      EXPECT_NE(w[i], v[i]);
      EXPECT_NE(w[i]->monomials().data(), v[i]->monomials().data());
      EXPECT_TRUE(A->freeAlgebra().is_equal(*w[i], *v[i]));
    }
  EXPECT_TRUE(copyPolyVector(A, ConstPolyList()).empty());
}
