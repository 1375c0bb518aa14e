// Local rings R_P: units by membership in the prime, simplified fraction
// arithmetic, text, the failures of non-units, and the two boundary
// functions.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/localring.hpp"
#include "support/collected-fixture.hpp"
#include "support/exports.hpp"
#include "support/polys.hpp"

namespace {

// Checks fractions over a polynomial ring localized at a prime, where an element is invertible
// when its numerator lies outside that prime. The prime reaches the local ring as a Groebner
// basis, computed here with weight 1 for each variable and no early stop. In the fixture, localize
// must run first, because it sets the rings that the parsing and printing helpers use. Most tests
// then build fractions from text and compare the printed result, while failures are read as
// exception text or as the pending message.
GBComputation *groebner(const PolyRing *R, const std::string &gens)
{
  const Matrix *m = xqtest::matrix(R, gens);
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, -1, w, false, -1, 0, 0, 0, 10);
  EXPECT_NE(G, nullptr) << take_error_message();
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

class Local : public xqtest::CollectedTest
{
 protected:
  // Both stay null until localize runs; p, q and str depend on them.
  const PolyRing *R = nullptr;
  LocalRing *L = nullptr;

  void SetUp() override { IXq_initialize(); }
  // Returns void because the fatal ASSERT_NE needs a function without a result. The basis is
  // computed over this same R, as LocalRing::create refuses a basis over another ring.
  void localize(const char *K, const std::string &prime)
  {
    R = xqtest::make_poly_ring(K, {"x", "y"});
    L = LocalRing::create(R, groebner(R, prime));
    ASSERT_NE(L, nullptr) << take_error_message();
  }
  ring_elem p(const std::string &s) { return xqtest::poly(R, s); }
  // top/bottom in L.
  ring_elem q(const std::string &top, const std::string &bottom = "1")
  {
    return L->fraction(p(top), p(bottom));
  }
  std::string str(ring_elem f) { return xqtest::str(L, f); }
  // Turns an engine exception into its text. A call that does not throw yields a fixed string, so
  // the comparison in the test fails with a readable message.
  std::string what(const std::function<void()> &f)
  {
    try
      {
        f();
    } catch (const exc::engine_error &e)
      {
        return e.what();
    }
    return "no exception";
  }
};

}  // namespace

TEST_F(Local, UnitsAreTheElementsOutsideThePrime)
{
  // At the prime (x, y) a polynomial is a unit exactly when its constant term is nonzero: y+2 is
  // one, x*y+y is not.
  localize("QQ", "x, y");
  struct Case
  {
    const char *f;
    bool unit;
  } cases[] = {{"1+x", true}, {"x", false}, {"3", true}, {"x*y+y", false},
               {"0", false},  {"y+2", true}, {"x^2-y^3", false}};
  for (auto &c : cases)
    {
      EXPECT_EQ(L->is_unit(q(c.f)), c.unit) << c.f;
      EXPECT_EQ(rawIsLocalUnit(RingElement::make_raw(L, q(c.f))), c.unit) << c.f;
    }
  // False here means a wrong argument, not a non-unit; just the pending message tells the two
  // apart.
  EXPECT_FALSE(rawIsLocalUnit(xqtest::elem(R, "1+x")));
  EXPECT_EQ(take_error_message(), "expected an object over a local ring");
  EXPECT_FALSE(rawIsLocalUnit(nullptr));
  EXPECT_EQ(take_error_message(), "expected an object over a local ring");
}

TEST_F(Local, FractionsAreSimplified)
{
  localize("QQ", "x, y");
  // In the fourth case 6 and 4 share the factor 2, which leaves 3x/(2y+2). A constant denominator
  // is absorbed into the coefficients, so x over 3 prints as 1/3x, meaning one third times x.
  struct Case
  {
    const char *top, *bottom, *text;
  } cases[] = {
      {"x^2-1", "x+1", "x-1"},            // common factor, then a unit denominator
      {"x*y", "x*(1+y)", "y/(y+1)"},      // common factor x
      {"x", "3", "1/3x"},                 // unit denominator
      {"6*x", "4*(y+1)", "3x/(2y+2)"},  // content
      {"x+1", "y+1", "(x+1)/(y+1)"},
      {"0", "y+1", "0"},
  };
  for (auto &c : cases) EXPECT_EQ(str(q(c.top, c.bottom)), c.text) << c.top << " / " << c.bottom;
  EXPECT_THROW(q("x", "0"), exc::division_by_zero_error);
}

TEST_F(Local, Arithmetic)
{
  localize("ZZ/101", "x, y");
  // Fully expanded text is expected. For example 1/(x+1) + 1/(y+1) has the numerator (y+1) + (x+1)
  // = x+y+2, and x - x/(y+1) is xy/(y+1).
  struct Case
  {
    char op;
    const char *a, *b, *c, *d, *result;
  } cases[] = {
      {'+', "x", "x+1", "y", "x+1", "(x+y)/(x+1)"},  // equal denominators
      {'+', "1", "x+1", "1", "y+1", "(x+y+2)/(xy+x+y+1)"},
      {'-', "1", "x+1", "1", "x+1", "0"},
      {'-', "x", "1", "x", "y+1", "xy/(y+1)"},
      {'*', "x+1", "y+1", "y+1", "x+1", "1"},
      {'*', "x", "y+1", "y", "x+1", "xy/(xy+x+y+1)"},
      {'/', "x", "1", "x+1", "1", "x/(x+1)"},
      {'/', "x*y", "1", "y+1", "x+1", "(x2y+xy)/(y+1)"},
  };
  for (auto &c : cases)
    {
      ring_elem f = q(c.a, c.b), g = q(c.c, c.d), r;
      // The remaining operator is division, whose divisors in the table, x+1 and (y+1)/(x+1), are
      // units at this prime.
      switch (c.op)
        {
          case '+': r = L->add(f, g); break;
          case '-': r = L->subtract(f, g); break;
          case '*': r = L->mult(f, g); break;
          default: r = L->divide(f, g); break;
        }
      EXPECT_EQ(str(r), c.result) << c.a << "/" << c.b << " " << c.op << " " << c.c << "/" << c.d;
    }
  // The common factor y cancels, since x*y+y is y*(x+1), so both sides are x/(x+1).
  EXPECT_TRUE(L->is_equal(q("x", "x+1"), q("x*y", "x*y+y")));
  EXPECT_FALSE(L->is_equal(q("x", "x+1"), q("y", "x+1")));
  EXPECT_EQ(str(L->power(q("x", "y+1"), 3)), "x3/(y3+3y2+3y+1)");
  // A negative power inverts first, which is allowed because x+1 lies outside the prime.
  EXPECT_EQ(str(L->power(q("x+1", "y+1"), -2)), "(y2+2y+1)/(x2+2x+1)");
  EXPECT_EQ(str(L->invert(q("x+1", "y+1"))), "(y+1)/(x+1)");
  mpz_t n;
  mpz_init_set_si(n, -1);
  EXPECT_EQ(str(L->power(q("x+1", "y+1"), n)), "(y+1)/(x+1)");
  mpz_clear(n);

  // These two are the multipliers found by syzygy, not the ring variables.
  ring_elem x, y;
  ring_elem a = q("x"), b = q("y+1");
  L->syzygy(a, b, x, y);
  EXPECT_TRUE(L->is_zero(L->add(L->mult(x, a), L->mult(y, b))));
  // With a = x and b = y+1 the multipliers are 1 and -x/(y+1), as x - x/(y+1) * (y+1) is zero.
  EXPECT_EQ(str(y), "-x/(y+1)");
}

TEST_F(Local, NonUnitsAreRefused)
{
  localize("QQ", "x, y");
  EXPECT_EQ(what([&] { L->invert(q("x")); }), "attempt to invert a non-unit");
  // Zero is treated as an ordinary non-unit here, with the same text as for x.
  EXPECT_EQ(what([&] { L->invert(q("0")); }), "attempt to invert a non-unit");
  EXPECT_EQ(what([&] { L->divide(q("1"), q("x*y")); }), "attempt to divide by a non-unit");
  // A negative power of a non-unit reports the text of division, not that of inversion.
  EXPECT_EQ(what([&] { L->power(q("y"), -2); }), "attempt to divide by a non-unit");
  // Through the boundary the failure becomes the pending message.
  RingElement *f = RingElement::make_raw(L, q("x"));
  EXPECT_EQ(f->invert(), nullptr);
  EXPECT_EQ(take_error_message(), "attempt to invert a non-unit");
}

TEST_F(Local, ConstructionConversionsAndText)
{
  localize("QQ", "x, y");
  buffer o;
  L->text_out(o);
  std::string t = o.to_std_string();
  buffer r;
  R->text_out(r);
  // rfind with start 0 can match just at the beginning, so this is a test for a prefix.
  EXPECT_EQ(t.rfind("LocalRing(" + r.to_std_string() + ", Prime ideal => ", 0), 0u) << t;
  // The last seven characters show the generators of the basis, y before x.
  EXPECT_EQ(t.substr(t.size() - 7), "=> y x)");

  EXPECT_EQ(LocalRing::create(R, nullptr), nullptr);
  EXPECT_FALSE(take_error_message().empty());
  // S looks like R but is a different ring, so its elements and its ideals must be kept apart from
  // those of R and L.
  const PolyRing *S = xqtest::make_poly_ring("QQ", {"x", "y"});
  EXPECT_EQ(LocalRing::create(S, L->get_prime()), nullptr);
  EXPECT_EQ(take_error_message(), "local ring: the prime ideal must be an ideal of the polynomial ring");

  EXPECT_EQ(str(L->one()), "1");
  EXPECT_EQ(str(L->minus_one()), "-1");
  EXPECT_TRUE(L->is_zero(L->zero()));
  EXPECT_EQ(str(L->var(1)), "y");
  ring_elem f;
  ASSERT_TRUE(L->promote(R, p("x+y"), f));
  EXPECT_EQ(str(f), "x+y");
  EXPECT_FALSE(L->promote(S, xqtest::poly(S, "x"), f));
  ring_elem g;
  // Lifting back to R works when the denominator is a constant: x/3 becomes a polynomial, while
  // x/(y+1) below has no counterpart.
  ASSERT_TRUE(L->lift(R, q("x", "3"), g));
  EXPECT_EQ(xqtest::str(R, g), "1/3x");
  EXPECT_FALSE(L->lift(R, q("x", "y+1"), g));
  EXPECT_FALSE(L->lift(S, q("x"), g));
  mpq_t half;
  mpq_init(half);
  mpq_set_si(half, 6, 4);
  // GMP expects rationals in lowest terms, so 6/4 has to be reduced to 3/2 before use.
  mpq_canonicalize(half);
  ASSERT_TRUE(L->from_rational(half, g));
  EXPECT_EQ(str(g), "3/2");
  mpq_clear(half);

  // The numerator and denominator of one are both 1, so the same hash h enters twice, with a
  // different factor each time. Unsigned arithmetic wraps, which keeps the expected value well
  // defined.
  unsigned int h = R->computeHashValue(R->one());
  EXPECT_EQ(L->computeHashValue(L->one()), 16473u * h + 7698908u * h);
  EXPECT_EQ(L->coefficient_type(), 1);
  EXPECT_TRUE(L->is_local_ring());
  EXPECT_EQ(L->n_fraction_vars(), 2);
  // The count is that of the numerator, 3; the two terms of the denominator do not add to it.
  EXPECT_EQ(L->n_terms(q("x+y+1", "y+1")), 3);

  // Homogeneity and degrees of the two parts.
  EXPECT_TRUE(L->is_homogeneous(q("x", "y")));
  // y+1 mixes degrees 1 and 0, and one inhomogeneous part is enough to spoil the fraction.
  EXPECT_FALSE(L->is_homogeneous(q("x", "y+1")));
  int d[4] = {0, 0, 0, 0};
  EXPECT_TRUE(L->multi_degree(q("x^3", "x+y"), d));
  // The degree is that of the numerator minus that of the denominator, 3 - 1.
  EXPECT_EQ(d[0], 2);
  // The support joins both parts: x occurs just on top and y just below, and both indices are
  // listed.
  Xq_arrayint s = L->support(q("x", "y+1"));
  ASSERT_EQ(s->len, 2);
  EXPECT_EQ(s->array[0], 0);
  EXPECT_EQ(s->array[1], 1);
}

TEST_F(Local, LowerContent)
{
  localize("QQ", "x, y");
  // The running content must start at zero, so that the first call takes over its fraction whole.
  ring_elem c = L->zero();
  L->lower_content(c, q("x*(x+1)", "y+1"));
  EXPECT_EQ(str(c), "(x2+x)/(y+1)");
  // The new content is the gcd of the numerators over the lcm of the denominators. x*(x+1) and x*y
  // share x, and the lcm of y+1 and (y+1)*(x+2) is xy+x+2y+2.
  L->lower_content(c, q("x*y", "(y+1)*(x+2)"));
  EXPECT_EQ(str(c), "x/(xy+x+2y+2)");
}

TEST_F(Local, LiftLocalMatrix)
{
  // This prime consists of the polynomials vanishing at (1, 1), where x and y both take the value
  // 1.
  localize("QQ", "x-1, y-1");  // x and y are units here
  // Columns (1/x, 1/y) and (x/(x*y+x), 0, written over rows 0 and 1).
  MatrixConstructor mat(L->make_FreeModule(2), 2);
  mat.set_entry(0, 0, q("1", "x"));
  mat.set_entry(1, 0, q("1", "y"));
  mat.set_entry(0, 1, q("x", "x*y+x"));
  mat.set_entry(1, 1, q("x+1", "y^2+y"));
  const Matrix *M = mat.to_matrix();
  // Columns are cleared of denominators one at a time. Column 0, with 1/x and 1/y, is multiplied
  // by x*y and gives y and x. Column 1 simplifies to 1/(y+1) and (x+1)/(y^2+y), and multiplying by
  // y^2+y gives y and x+1.
  const Matrix *N = rawLiftLocalMatrix(R, M);
  ASSERT_NE(N, nullptr) << take_error_message();
  EXPECT_EQ(N->get_ring(), R);
  EXPECT_EQ(xqtest::str(N), "y, y; x, x+1");

  EXPECT_EQ(rawLiftLocalMatrix(R, xqtest::matrix(R, "x")), nullptr);
  EXPECT_EQ(take_error_message(), "expected an object over a local ring");
  // M lives over a localization of R, so naming S as the target must fail even though its
  // variables have the same names.
  const PolyRing *S = xqtest::make_poly_ring("QQ", {"x", "y"});
  EXPECT_EQ(rawLiftLocalMatrix(S, M), nullptr);
  EXPECT_EQ(take_error_message(), "expected an object over a localization of the first argument");
}

TEST_F(Local, ZeroDenominatorIsAnError)
{
  // Over ZZ/6 the denominators 2x and 3y multiply to zero.
  localize("ZZ/6:flint", "x, y");
  // Fills both parts directly instead of calling fraction, so that no simplification alters the
  // denominators under test.
  auto raw = [&](const char *top, const char *bottom) {
    local_elem *e = L->new_local_elem();
    e->numer = p(top);
    e->denom = p(bottom);
    return ring_elem::from_ptr(e);
  };
  // The product of the denominators is 6xy, which is zero mod 6, although neither factor is zero.
  ring_elem f = raw("1", "2*x"), g = raw("y", "3*y");
  // The failing calls must report through the exception alone and print nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(what([&] { L->mult(f, g); }), "local ring: a denominator became zero");
  EXPECT_EQ(what([&] { L->add(f, g); }), "local ring: a denominator became zero");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The ring remembers the denominator involved in the failure, here the one of f, for a later
  // query.
  ASSERT_TRUE(L->has_non_unit());
  EXPECT_EQ(str(L->get_non_unit()), "2x");
  // Through the boundary the failure is the pending message.
  RingElement *a = RingElement::make_raw(L, f), *b = RingElement::make_raw(L, g);
  EXPECT_EQ(*a * *b, nullptr);
  EXPECT_EQ(take_error_message(), "local ring: a denominator became zero");
}

TEST_F(Local, EvaluationAndHomogenization)
{
  localize("QQ", "x, y");
  // x -> 2, y -> 3 into QQ: (x+1)/(y+1) is 3/4; a non-unit image is refused.
  const RingMap *to_QQ = RingMap::make(xqtest::matrix(globalQQ, "2, 3"));
  ring_elem v = L->eval(to_QQ, q("x+1", "y+1"), 0);
  EXPECT_EQ(xqtest::str(globalQQ, v), "3/4");
  // x goes to 0 and y to -1, so the denominator y+1 goes to zero.
  const RingMap *to_zero = RingMap::make(xqtest::matrix(globalQQ, "0, -1"));
  EXPECT_EQ(what([&] { L->eval(to_zero, q("x+1", "y+1"), 0); }),
            "attempt to divide by a non-unit");
  // The numerator x also goes to zero here, and the result is then zero without a division by the
  // vanished denominator.
  EXPECT_TRUE(globalQQ->is_zero(L->eval(to_zero, q("x", "y+1"), 0)));

  const PolyRing *S = xqtest::make_poly_ring("QQ", {"x", "y", "z"});
  LocalRing *M = LocalRing::create(S, groebner(S, "x, y, z"));
  ASSERT_NE(M, nullptr);
  ring_elem f = M->fraction(xqtest::poly(S, "x^2+y"), xqtest::poly(S, "x+1"));
  // Variable 2 is z. Top and bottom are homogenized separately, each to its own degree: x^2+y
  // becomes x2+yz and x+1 becomes x+z.
  ring_elem h = M->homogenize(f, 2, std::vector<int>{1, 1, 1});
  EXPECT_EQ(xqtest::str(M, h), "(x2+yz)/(x+z)");
}

TEST(LocalRingExports, PlainNames)
{
  // The lookup uses exact names from the dynamic symbol table, so a function exported with C++
  // name mangling would not be found.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  // An empty set would mean that the symbols could not be read, and is reported before the names
  // are looked up.
  ASSERT_FALSE(syms.empty());
  for (const char *name : {"rawLiftLocalMatrix", "rawIsLocalUnit", "rawGCDRingElement",
                           "rawExtendedGCDRingElement"})
    EXPECT_TRUE(syms.count(name)) << name;
}
