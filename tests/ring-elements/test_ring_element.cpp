// RingElement: arithmetic with its messages, polynomial structure, change of
// ring, content and fractions.
#include <gtest/gtest.h>

#include <gmp.h>

#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// Checks element objects that carry their own ring, mostly over ZZ/101 in x and y and over its
// coefficient field K. A test parses elements from text, applies an operation and compares the
// printed result, the ring pointer or the returned flag. Most failures are reported as nullptr or
// false with a pending message, which take_error_message fetches straight after the failing call
// so that the text belongs to that call. Printed coefficients of ZZ/101 are balanced around zero,
// so expected strings may hold negative numbers.
class RingElementTest : public xqtest::CollectedTest
{
 protected:
  // Members are initialised in declaration order, so R must stay above K, which is read from it.
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  const Ring *K = R->getCoefficients();

  RingElement *e(const std::string &text) { return elem(R, text); }
  // Copies len entries out of the engine array so that they can be compared with a vector; a must
  // not be null.
  static std::vector<int> ints(Xq_arrayint_const a)
  {
    return std::vector<int>(a->array, a->array + a->len);
  }
};

}  // namespace

TEST_F(RingElementTest, Arithmetic)
{
  RingElement *f = e("x + y");
  EXPECT_EQ(str(f->power(2)), "x2+2xy+y2");
  EXPECT_EQ(str(*e("x^2") + *e("y")), "x2+y");
  EXPECT_EQ(str(*e("x^2") - *e("x^2")), "0");
  EXPECT_EQ(str(*f * *e("x - y")), "x2-y2");
  EXPECT_EQ(str(*e("x^2 - y^2") / *f), "x-y");
  EXPECT_EQ(str(-*f), "-x-y");
  EXPECT_EQ(str(*f * 3), "3x+3y");
  mpz_t n;
  mpz_init_set_ui(n, 3);
  // The GMP exponent takes another overload of power than the int, and both must agree.
  EXPECT_EQ(str(f->power(n)), str(f->power(3)));
  mpz_clear(n);
  // 2 * -50 is -100, which is 1 mod 101; the inverse 51 prints in balanced form as -50.
  EXPECT_EQ(str(elem(K, "2")->invert()), "-50");
  EXPECT_TRUE((*e("x*y") * *e("0"))->is_zero());
}

TEST_F(RingElementTest, RingsMustAgree)
{
  // S has the same coefficients and variable names as R but is a separate ring object. Agreement
  // therefore means the same ring, not an equal description, and the four operators must refuse
  // the mix.
  const PolyRing *S = make_poly_ring("ZZ/101", {"x", "y"});
  RingElement *f = e("x"), *g = elem(S, "x");
  EXPECT_EQ(*f + *g, nullptr);
  EXPECT_EQ(take_error_message(),
            "ring addition requires both elements to have the same base ring");
  EXPECT_EQ(*f - *g, nullptr);
  EXPECT_EQ(take_error_message(),
            "ring subtraction requires both elements to have the same base ring");
  EXPECT_EQ(*f * *g, nullptr);
  EXPECT_EQ(take_error_message(),
            "ring multiplication requires both elements to have the same base ring");
  EXPECT_EQ(*f / *g, nullptr);
  EXPECT_EQ(take_error_message(),
            "ring division requires both elements to have the same base ring");
}

TEST_F(RingElementTest, DivisionByZero)
{
  EXPECT_EQ(*e("x") / *e("0"), nullptr);
  EXPECT_EQ(take_error_message(), "ring division: attempt to divide by zero");
  // Zero of the polynomial ring and zero of the field below give the same message.
  EXPECT_EQ(e("0")->invert(), nullptr);
  EXPECT_EQ(take_error_message(), "ring division: attempt to divide by zero");
  EXPECT_EQ(elem(K, "0")->invert(), nullptr);
  EXPECT_EQ(take_error_message(), "ring division: attempt to divide by zero");
}

// Errors the ring throws become the message, and the result is null.
TEST_F(RingElementTest, RingExceptionsAreCaught)
{
  // A negative power of zero reports a different text from invert on the same element, so the two
  // messages cannot be interchanged.
  EXPECT_EQ(elem(K, "0")->power(-1), nullptr);
  EXPECT_EQ(take_error_message(), "division by zero");
}

// The word 0 is the code of 1 in ZZ/p by tables: a product by 0 must be the
// ring's zero, not that word.
TEST_F(RingElementTest, ProductByTheIntegerZero)
{
  const Ring *Z101 = coefficient_ring("ZZ/101");
  // The cast gives the braced list a single element type; without it the loop could not deduce one
  // from a mix of PolyRing and Ring pointers.
  for (const Ring *S : {Z101, static_cast<const Ring *>(R), coefficient_ring("QQ")})
    {
      RingElement *f = elem(S, "7");
      RingElement *z = *f * 0;
      ASSERT_NE(z, nullptr);
      EXPECT_TRUE(z->is_zero());
      EXPECT_EQ(str(z), "0");
      EXPECT_TRUE((*elem(S, "0") * 5)->is_zero());
    }
  EXPECT_EQ(str(*elem(Z101, "7") * -2), "-14");
}

TEST_F(RingElementTest, TermsAndCoefficients)
{
  // The terms are kept as 3x2, 2xy, -y2, 5, and the index checks below count positions 0 to 3 in
  // that order.
  RingElement *f = e("3*x^2 + 2*x*y - y^2 + 5");
  EXPECT_EQ(f->n_terms(2), 4);
  EXPECT_EQ(e("0")->n_terms(2), 0);
  EXPECT_EQ(elem(K, "4")->n_terms(0), 1);
  EXPECT_EQ(elem(K, "0")->n_terms(0), 0);
  EXPECT_EQ(str(f->get_terms(2, 0, 0)), "3x2");
  // Both ends of the range are included, so 1 to 2 yields two terms.
  EXPECT_EQ(str(f->get_terms(2, 1, 2)), "2xy-y2");
  // Negative positions count from the end: -1 is the last term, here 5.
  EXPECT_EQ(str(f->get_terms(2, -1, -1)), "5");
  // A start beyond the end is an empty range and gives zero, not an error.
  EXPECT_EQ(str(f->get_terms(2, 3, 1)), "0");
  EXPECT_EQ(elem(K, "4")->get_terms(0, 0, 0), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");

  RingElement *c = f->lead_coeff(K);
  EXPECT_EQ(c->get_ring(), K);
  EXPECT_EQ(str(c), "3");
  // Zero has a lead coefficient by convention, the zero of K, whereas lead_monom refuses zero.
  RingElement *z = e("0")->lead_coeff(K);
  EXPECT_EQ(z->get_ring(), K);
  EXPECT_TRUE(z->is_zero());
  EXPECT_EQ(elem(K, "4")->lead_coeff(K), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");

  // The array starts with its own total length, followed by variable and exponent pairs with the
  // higher variable first. Here 5 is the length, then y to the 1 and x to the 1.
  EngineMonomial *xy = EngineMonomial::make(std::vector<int>{5, 1, 1, 0, 1}.data());
  EXPECT_EQ(str(f->get_coeff(K, xy)), "2");
  EXPECT_EQ(elem(K, "4")->get_coeff(K, xy), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
}

TEST_F(RingElementTest, LeadMonomial)
{
  EngineMonomial *m = e("x*y^3 + x^4")->lead_monom(2);
  ASSERT_NE(m, nullptr);
  // grevlex: x y^3 and x^4 have degree 4, x^4 is larger
  EXPECT_EQ(std::vector<int>(m->ints(), m->ints() + 3), (std::vector<int>{3, 0, 4}));
  // A constant has no pairs, so its array is the length 1 alone.
  m = e("7")->lead_monom(2);
  EXPECT_EQ(m->ints()[0], 1);
  m = e("y^2*x")->lead_monom(2);
  EXPECT_EQ(std::vector<int>(m->ints(), m->ints() + 5), (std::vector<int>{5, 1, 2, 0, 1}));

  EXPECT_EQ(e("0")->lead_monom(2), nullptr);
  EXPECT_EQ(take_error_message(), "the zero element has no lead monomial");
  EXPECT_EQ(elem(K, "4")->lead_monom(0), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
}

TEST_F(RingElementTest, Degrees)
{
  // The odd starting value makes sure that both bounds were really written by the call.
  int lo = -7, hi = -7;
  // With weights 1 for x and 2 for y, x^2 has degree 2 and y^3 has degree 6.
  EXPECT_TRUE(e("x^2 + y^3")->degree_weights({1, 2}, lo, hi));
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 6);
  EXPECT_FALSE(e("0")->degree_weights({1, 1}, lo, hi));
  EXPECT_EQ(take_error_message(), "zero element has no degree");
  EXPECT_FALSE(elem(K, "3")->degree_weights({1}, lo, hi));
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
  EXPECT_TRUE(e("x^2 + x*y")->is_homogeneous());
  EXPECT_FALSE(e("x^2 + y")->is_homogeneous());
}

TEST_F(RingElementTest, Homogenize)
{
  RingElement *f = e("x^3 + x*y + 1");
  // Variable 1 is y. The top degree is 3, so x*y gains one y and the constant gains three.
  EXPECT_EQ(str(f->homogenize(1, {1, 1})), "x3+xy2+y3");
  // An explicit target of 4 adds one more y to each term than the call above.
  EXPECT_EQ(str(f->homogenize(1, 4, {1, 1})), "x3y+xy3+y4");
  // Now x fills up, with weight 1, and y weighs 2. Both x^3 and x*y already have degree 3, and the
  // constant becomes x^3, which merges into 2x3.
  EXPECT_EQ(str(f->homogenize(0, {1, 2})), "2x3+xy");
  struct Case
  {
    int v;
    std::vector<int> wts;
    const char *message;
  } cases[] = {
      {2, {1, 1}, "homogenization: improper ring variable"},
      {-1, {1, 1}, "homogenization: improper ring variable"},
      {1, {1}, "homogenization: improper weight function"},
      {1, {}, "homogenization: improper weight function"},
      {1, {1, 1, 1}, "homogenization: improper weight function"},
      {1, {1, 0}, "homogenization: variable weight is zero"},
  };
  // Both overloads must reject the same arguments with the same text, whether or not a target
  // degree is given.
  for (auto &c : cases)
    {
      EXPECT_EQ(f->homogenize(c.v, c.wts), nullptr) << c.message;
      EXPECT_EQ(take_error_message(), c.message);
      EXPECT_EQ(f->homogenize(c.v, 3, c.wts), nullptr) << c.message;
      EXPECT_EQ(take_error_message(), c.message);
    }
  EXPECT_EQ(elem(K, "2")->homogenize(0, {1}), nullptr);
  EXPECT_EQ(take_error_message(), "expected polynomial ring");
}

TEST_F(RingElementTest, SmallIntegerCoefficients)
{
  const PolyRing *U = make_poly_ring("ZZ", {"t"});
  std::vector<long> c;
  EXPECT_TRUE(elem(U, "3*t^2 + 1")->getSmallIntegerCoefficients(c));
  // Position is the exponent, so the missing t term appears as a 0 in the middle.
  EXPECT_EQ(c, (std::vector<long>{1, 0, 3}));
  EXPECT_EQ(ints(elem(U, "-t^3 + 2*t")->getSmallIntegerCoefficients()),
            (std::vector<int>{0, 2, 0, -1}));
  // Zero succeeds with an empty vector, and the oversized coefficient below fails with an empty
  // one. Only the return value tells them apart.
  EXPECT_TRUE(elem(U, "0")->getSmallIntegerCoefficients(c));
  EXPECT_TRUE(c.empty());
  // 2^70 does not fit in a 64-bit long.
  EXPECT_FALSE(elem(U, "2^70*t + 1")->getSmallIntegerCoefficients(c));
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(elem(U, "2^70*t")->getSmallIntegerCoefficients(), nullptr);
  // A ring with two variables is reported by an exception that reaches the caller, not by a
  // pending message.
  try
    {
      e("x")->getSmallIntegerCoefficients(c);
      FAIL() << "no exception";
    }
  catch (const exc::engine_error &err)
    {
      EXPECT_STREQ(err.what(), "Expected a polynomial in a univariate polynomial ring");
    }
}

TEST_F(RingElementTest, PromoteAndLift)
{
  RingElement *f = e("x + 1");
  const RingElement *g = nullptr;
  // Within the same ring, promote and lift hand back the very same object, hence the pointer
  // comparison.
  EXPECT_TRUE(f->promote(R, g));
  EXPECT_EQ(g, f);
  EXPECT_TRUE(f->lift(R, g));
  EXPECT_EQ(g, f);
  RingElement *c = elem(K, "5");
  EXPECT_TRUE(c->promote(R, g));
  EXPECT_EQ(g->get_ring(), R);
  EXPECT_EQ(str(g), "5");
  const RingElement *back = nullptr;
  EXPECT_TRUE(g->lift(K, back));
  EXPECT_EQ(back->get_ring(), K);
  EXPECT_EQ(str(back), "5");
  const RingElement *none = nullptr;
  // x + 1 is not a constant, so it has no counterpart in K; the output pointer stays as it was.
  EXPECT_FALSE(f->lift(K, none));
  EXPECT_EQ(none, nullptr);
}

TEST_F(RingElementTest, Content)
{
  const PolyRing *S = make_poly_ring("ZZ", {"a", "b"});
  RingElement *f = elem(S, "6*a^2 - 4*b");
  // The content is the gcd of the coefficients, gcd(6, 4) = 2, and lives in the coefficient ring.
  RingElement *c = f->content();
  EXPECT_EQ(c->get_ring(), globalZZ);
  EXPECT_EQ(str(c), "2");
  EXPECT_EQ(str(f->remove_content()), "3a2-2b");
  // The content is returned and the quotient goes to rest, so 2 * (3a2-2b) restores f.
  RingElement *rest = nullptr;
  EXPECT_EQ(str(f->split_off_content(rest)), "2");
  EXPECT_EQ(str(rest), "3a2-2b");
  EXPECT_EQ(f->content()->get_ring(), S->getCoefficients());
}

TEST_F(RingElementTest, HashAndText)
{
  // In ZZ/101, 2 * 50 is 100, that is -1, so -1/2 is 50 and f equals g. Equal elements must hash
  // alike.
  RingElement *f = e("x^2 - 1/2");
  RingElement *g = e("x^2 + 50");
  EXPECT_EQ(str(f), "x2+50");
  EXPECT_TRUE(f->is_equal(*g));
  EXPECT_EQ(f->hash(), g->hash());
  EXPECT_NE(f->hash(), 0u);
  EXPECT_EQ(RingElement::random(K)->get_ring(), K);
}
