// GBRing: construction per coefficient ring, terms, merges (generic and the
// Z_mod table merge), sorting, text, lead terms and products by a term.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "gb-fixtures.hpp"
#include "interface/aring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"

using gbtest::elem;
using gbtest::gb;
using gbtest::text;
using gbtest::gvec;

namespace {

// ---- construction -------------------------------------------------------------------

TEST(GBRingCreate, CoefficientRingsAndPrimeFieldTable)
{
  // The flag integers says that the GBRing computes over globalZZ, which holds for QQ as well as
  // ZZ; table says that get_ZZp returns a table, which holds for Zmod/7 but not for ZZ/7.
  struct Case
  {
    const char *coefficients;
    bool integers;
    bool table;
  };
  const Case cases[] = {
      {"QQ", true, false}, {"ZZ", true, false}, {"Zmod/7", false, true},
      {"ZZ/7", false, false}, {"ZZ/7:flint", false, false}, {"QQ:flint", false, false}};
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.coefficients);
      const PolyRing *R = gbtest::ring(c.coefficients, {"x", "y"});
      const GBRing *G = gb(R);
      ASSERT_NE(G, nullptr);
      EXPECT_EQ(G->is_ZZ(), c.integers);
      EXPECT_EQ(G->get_ZZp() != nullptr, c.table);
      if (c.integers) EXPECT_EQ(G->get_coefficients(), globalZZ);
      else EXPECT_EQ(G->get_coefficients(), R->getCoefficients());
      // The comparison is made in the coefficient ring of G, not that of R: over QQ the two
      // differ, and one() belongs to the integers.
      EXPECT_TRUE(G->get_coefficients()->is_equal(G->one(), G->get_coefficients()->from_long(1)));
      EXPECT_EQ(G->get_monoid(), R->getMonoid());
      EXPECT_EQ(G->n_vars(), 2);
      EXPECT_EQ(G->term_size(), 20u + 4u * static_cast<size_t>(R->getMonoid()->monomial_size()));
      // With two variables an exponent vector takes 16 bytes, that is four ints. The four-int
      // buffers used further down with rings of two variables match this size.
      EXPECT_EQ(G->exponent_vector_size(), 16u);
      EXPECT_FALSE(G->is_skew_commutative());
      EXPECT_FALSE(G->is_weyl_algebra());
      EXPECT_FALSE(G->is_solvable_algebra());
      EXPECT_NE(dynamic_cast<const GBRingPoly *>(G), nullptr);
    }
}

TEST(GBRingCreate, OverQQOneIsTheIntegerOne)
{
  const GBRing *G = gb(gbtest::ring("QQ", {"x"}));
  // Reading the value as an mpz is valid because a GBRing over QQ keeps integer coefficients; a
  // rational one would have another representation.
  EXPECT_EQ(mpz_cmp_ui(RingZZ::get_mpz(G->one()), 1), 0);
}

TEST(GBRingCreate, TrivialAndDegreeRingsHaveOne)
{
  IXq_initialize();
  EXPECT_NE(PolyRing::get_trivial_poly_ring()->get_gb_ring(), nullptr);
  EXPECT_NE(PolyRing::get_degree_ring(2)->get_gb_ring(), nullptr);
}

TEST(GBRingCreate, FactoriesOfTheOtherKinds)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y", "z"});
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  // The skew variables are x and z, given by index. Position 1 in this list is therefore variable
  // 2, and skew_monomial(1) is z with exponents 0, 0, 1.
  int skewvars[] = {0, 2};
  GBRing *S = GBRing::create_SkewPolynomialRing(K, M, SkewMultiplication(3, 2, skewvars));
  EXPECT_TRUE(S->is_skew_commutative());
  ASSERT_EQ(S->n_skew_commutative_vars(), 2);
  EXPECT_EQ(S->skew_variable(1), 2);
  std::vector<int> e(5);
  M->to_expvector(S->skew_monomial(1), e.data());
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[1], 0);
  EXPECT_EQ(e[2], 1);

  // W serves as a distinct address that get_weyl_algebra must hand back; nothing in this test
  // calls a method through it.
  const WeylAlgebra *W = reinterpret_cast<const WeylAlgebra *>(R);  // only kept
  GBRing *Wk = GBRing::create_WeylAlgebra(K, M, W);
  EXPECT_TRUE(Wk->is_weyl_algebra());
  EXPECT_EQ(Wk->get_weyl_algebra(), W);
  EXPECT_EQ(dynamic_cast<GBRingWeylZZ *>(Wk), nullptr);
  // The coefficient ring picks the class: globalZZ gives a GBRingWeylZZ, while the prime field
  // above does not.
  GBRing *Wz = GBRing::create_WeylAlgebra(globalZZ, M, W);
  EXPECT_NE(dynamic_cast<GBRingWeylZZ *>(Wz), nullptr);

  GBRing *Sv = GBRing::create_SolvableAlgebra(K, M, nullptr);
  EXPECT_TRUE(Sv->is_solvable_algebra());
  gbvector *f = elem(R, "x+y");
  EXPECT_EQ(Sv->mult_by_term1(nullptr, f, K->from_long(1), M->make_one(), 0), nullptr);
}

// ---- terms and vectors --------------------------------------------------------------------------

TEST(GBRingTerms, TermsCopiesAndEquality)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  // The zero vector is the null pointer, so a term with coefficient zero must not be created at
  // all.
  EXPECT_EQ(G->gbvector_term(nullptr, K->from_long(0), 1), nullptr);
  gbvector *t = G->gbvector_term(nullptr, K->from_long(3), 2);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(text(G, t), "3<2>");
  EXPECT_EQ(t->next, nullptr);

  int e[] = {2, 1, 0, 0};
  gbvector *u = G->gbvector_term_exponents(nullptr, K->from_long(-1), e, 1);
  EXPECT_EQ(text(G, u), "-x2y<1>");
  // The raw term takes the monomial as it is stored in u and needs no free module; here it only
  // changes the coefficient to 5 and the component to 3.
  gbvector *w = G->gbvector_raw_term(K->from_long(5), u->monom, 3);
  EXPECT_EQ(text(G, w), "5x2y<3>");

  gbvector *f = elem(R, "x2+3xy-y+2");
  gbvector *g = G->gbvector_copy(f);
  EXPECT_NE(f, g);
  EXPECT_TRUE(G->gbvector_is_equal(f, g));
  EXPECT_EQ(G->gbvector_n_terms(g), 4);
  EXPECT_EQ(G->gbvector_n_terms(nullptr), 0);
  EXPECT_EQ(G->gbvector_copy(nullptr), nullptr);
  // The first comparison differs in the number of terms, the next one in the last coefficient
  // alone, so equality has to follow both lists to their ends.
  EXPECT_FALSE(G->gbvector_is_equal(f, f->next));
  EXPECT_FALSE(G->gbvector_is_equal(f, elem(R, "x2+3xy-y+3")));
  // The source term has successors, -y and 2, but the copy must stand alone with a null next.
  gbvector *c = G->gbvector_copy_term(f->next);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(text(G, c), "3xy");
  G->gbvector_remove(g);
  G->gbvector_remove(nullptr);
}

TEST(GBRingTerms, CompareByComponentAndSchreyerOrder)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  gbvector *a = G->gbvector_term(nullptr, K->from_long(1), 1);
  gbvector *b = G->gbvector_term(nullptr, K->from_long(1), 2);
  EXPECT_EQ(G->gbvector_compare(nullptr, a, a), 0);
  // The test asks that swapping the arguments flips the sign, and leaves open which component
  // counts as larger.
  EXPECT_EQ(G->gbvector_compare(nullptr, a, b), -G->gbvector_compare(nullptr, b, a));

  // Base monomials y2 (component 1) and x (component 2): x2 e_2 = x3 beats
  // x e_1 = xy2 in grevlex.
  FreeModule *F = gbtest::schreyer_module(R, {"y2", "x"});
  gbvector *p = gvec(R, F, "x, 0");
  gbvector *q = gvec(R, F, "0, x2");
  EXPECT_EQ(G->gbvector_compare(F, q, p), 1);
  EXPECT_EQ(G->gbvector_compare(F, p, q), -1);
}

TEST(GBRingTerms, SchreyerBaseMonomialsInAndOut)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  FreeModule *F = gbtest::schreyer_module(R, {"y2", "x"});
  // The constant 2 in component 2 is stored multiplied by the base monomial x. Asking for its lead
  // monomial divides x out again and gives 1.
  gbvector *t = G->gbvector_term(F, K->from_long(2), 2);
  EXPECT_EQ(text(G, t), "2x<2>");  // stored with the base monomial
  monomial m = R->getMonoid()->make_one();
  G->gbvector_get_lead_monomial(F, t, m);
  EXPECT_TRUE(R->getMonoid()->is_one(m));
  // The monomial passed in is the stored x of t, and component 1 has base y2, so the new term is
  // stored as xy2. The exponents read back through F are 1 and 0, with y2 taken off.
  gbvector *u = G->gbvector_term(F, K->from_long(1), t->monom, 1);
  EXPECT_EQ(text(G, u), "xy2<1>");
  int e[4];
  G->gbvector_get_lead_exponents(F, u, e);
  EXPECT_EQ(e[0], 1);
  EXPECT_EQ(e[1], 0);
  // A ring element keeps its monomial.
  gbvector *r = elem(R, "x3y");
  // The element has component 0, which has no base monomial, so nothing is divided out although F
  // carries a Schreyer order: x3y gives 3 and 1.
  G->gbvector_get_lead_exponents(F, r, e);
  EXPECT_EQ(e[0], 3);
  EXPECT_EQ(e[1], 1);
}

// ---- merges and sorting -----------------------------------------------------------------------------

class GBRingMerge : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GBRingMerge, VectorPlusItsNegationIsZero)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y", "z"});
  const GBRing *G = gb(R);
  FreeModule *F = R->make_FreeModule(2);
  gbvector *v = gvec(R, F, "x2+3y-z, xy-1");
  gbvector *w = G->gbvector_copy(v);
  // The negation works in place on the copy, so v keeps its own coefficients. The addition then
  // consumes both lists, and as all terms cancel, v becomes null, the form of zero.
  G->gbvector_negate_to(w);
  G->gbvector_add_to(F, v, w);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(w, nullptr);
}

TEST_P(GBRingMerge, AdditionCombinesLikeTerms)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y"});
  const GBRing *G = gb(R);
  gbvector *f = elem(R, "x2+2xy+y");
  gbvector *g = elem(R, "-x2+xy+3");
  // The x2 terms cancel, 2xy + xy gives 3xy, and y and 3 are carried over. The terms of g go into
  // the sum or are freed, so g is reset to null and must not be used as a vector again.
  G->gbvector_add_to(nullptr, f, g);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(text(G, f), "3xy+y+3");
  // Adding into a null target is allowed: h takes over the sum and f is emptied.
  gbvector *h = nullptr;
  G->gbvector_add_to(nullptr, h, f);
  EXPECT_EQ(text(G, h), "3xy+y+3");
  EXPECT_EQ(f, nullptr);
  G->gbvector_add_to(nullptr, h, f);  // adding zero
  EXPECT_EQ(text(G, h), "3xy+y+3");
}

TEST_P(GBRingMerge, SortAddsEqualTerms)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x"});
  const GBRing *G = gb(R);
  // Coefficients for raw terms must come from the ring of G. With QQ that is ZZ, so elements made
  // by the coefficient ring of R would not fit.
  const Ring *K = G->get_coefficients();
  gbvector *x1 = elem(R, "x");
  gbvector *one = elem(R, "1");
  gbvector *x2 = elem(R, "x");
  // The list is linked by hand as x, 1, x, which breaks the descending order and holds a monomial
  // twice. Sorting must restore the order and also merge the equal terms into 2x.
  x1->next = one;
  one->next = x2;
  gbvector *v = x1;
  G->gbvector_sort(nullptr, v);
  EXPECT_EQ(text(G, v), "2x+1");

  gbvector *a = elem(R, "x");
  gbvector *b = G->gbvector_raw_term(K->from_long(-1), a->monom, 0);
  gbvector *c = elem(R, "1");
  gbvector *d = G->gbvector_raw_term(K->from_long(-1), c->monom, 0);
  // The order here is x, 1, -x, -1, so terms that cancel are not neighbours. Sorting brings them
  // together, and s, updated by the call, ends up null.
  a->next = c;
  c->next = b;
  b->next = d;
  gbvector *s = a;
  G->gbvector_sort(nullptr, s);
  EXPECT_EQ(s, nullptr);
}

// The list mixes prime fields, the integers, QQ with its integer coefficients, and flint
// rationals. The coefficients in these tests stay far below 101, so the same expected text holds
// for all five.
INSTANTIATE_TEST_SUITE_P(Rings, GBRingMerge,
                         ::testing::Values("Zmod/101", "ZZ/101", "ZZ", "QQ", "QQ:flint"));

TEST(GBRingMerge, TableMergeEntryPoint)
{
  const PolyRing *R = gbtest::ring("Zmod/7", {"x"});
  const GBRing *G = gb(R);
  gbvector *f = elem(R, "3x+2");
  gbvector *g = elem(R, "4x+6");
  // Modulo 7 the x terms give 3 + 4 = 0 and vanish, and the constants give 2 + 6 = 8 = 1.
  G->gbvector_add_to_zzp(nullptr, f, g);
  EXPECT_EQ(text(G, f), "1");
  // Rings without the table fall back on the generic merge.
  const PolyRing *S = gbtest::ring("ZZ/7", {"x"});
  gbvector *p = elem(S, "3x+2");
  gbvector *q = elem(S, "4x+6");
  gb(S)->gbvector_add_to_zzp(nullptr, p, q);
  EXPECT_EQ(text(gb(S), p), "1");
}

// ---- products by coefficients ---------------------------------------------------------------------

TEST(GBRingCoefficients, ProductsByZeroLeaveNoZeroCoefficients)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  gbvector *f = elem(R, "2x-3y+1");
  // A product by zero has to be the null vector; keeping the terms with coefficient 0 would break
  // the rule that no stored term is zero.
  EXPECT_EQ(G->gbvector_mult_by_coeff(f, K->from_long(0)), nullptr);
  EXPECT_EQ(text(G, G->gbvector_mult_by_coeff(f, K->from_long(-2))), "-4x+6y-2");
  EXPECT_EQ(text(G, f), "2x-3y+1");
  // This variant changes f itself, while gbvector_mult_by_coeff above returned a new vector and
  // left f alone. Multiplying by zero in place therefore has to reset the caller's pointer to
  // null.
  G->gbvector_mult_by_coeff_to(f, K->from_long(3));
  EXPECT_EQ(text(G, f), "6x-9y+3");
  G->gbvector_mult_by_coeff_to(f, K->from_long(0));
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(G->mult_by_term1(nullptr, elem(R, "x"), K->from_long(0), R->getMonoid()->make_one(),
                             0),
            nullptr);
}

// ---- text ---------------------------------------------------------------------------------------------

TEST(GBRingText, Forms)
{
  const PolyRing *Z = gbtest::ring("ZZ", {"x", "y"});
  const PolyRing *P = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(Z);
  FreeModule *F = Z->make_FreeModule(3);
  struct Case
  {
    // Vector cases are parsed in F, a module over the ZZ ring, so an entry with is_vector true
    // must use Z as its ring.
    const PolyRing *R;
    const char *entries;  // "" for an element, else a vector of F
    bool is_vector;
    int n;
    const char *expected;
  };
  // The number n limits the terms written, and -1 sets no limit. For the three-term x2+2xy-y2, a
  // limit of 2 leaves a rest shown as +..., a limit of 3 does not, and 0 writes +... alone, though
  // zero itself is still 0. In the vector case -x<3> comes before y<1> because the monomial
  // decides before the component. Modulo 101 the coefficient 100 is written as -1.
  const Case cases[] = {
      {Z, "0", false, -1, "0"},
      {Z, "0", false, 0, "0"},
      {Z, "0, 3", true, -1, "3<2>"},
      {Z, "x+1", false, -1, "x+1"},  // the constant 1 is written
      {Z, "1", false, -1, "1"},
      {Z, "-1", false, -1, "-1"},
      {Z, "x-1", false, -1, "x-1"},
      {Z, "-x+y", false, -1, "-x+y"},
      {Z, "x2+2xy-y2", false, 0, "+..."},
      {Z, "x2+2xy-y2", false, 2, "x2+2xy+..."},
      {Z, "x2+2xy-y2", false, 3, "x2+2xy-y2"},
      {Z, "y, 0, -x", true, -1, "-x<3>+y<1>"},
      {P, "x+100", false, -1, "x-1"},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.entries);
      const GBRing *GR = gb(c.R);
      gbvector *v = c.is_vector ? gvec(c.R, F, c.entries) : elem(c.R, c.entries);
      EXPECT_EQ(text(GR, v, c.n), c.expected);
    }
  (void)G;
}

// ---- lead terms ------------------------------------------------------------------------------------------

TEST(GBRingLeadTerms, LeadTermByParts)
{
  // The order has two blocks, a alone and then b and c. With one part compared, ab, ac and a share
  // the exponent 1 of a with the lead term and b does not. With two parts ab stands alone, with 0
  // parts every term agrees, and -1 asks for the single lead term.
  const PolyRing *R = gbtest::ring("ZZ/101", {"a", "b", "c"}, "lex(1),grevlex");
  const GBRing *G = gb(R);
  EXPECT_EQ(G->gbvector_lead_term(-1, nullptr, nullptr), nullptr);
  EXPECT_EQ(G->gbvector_lead_term(1, nullptr, nullptr), nullptr);
  gbvector *v = elem(R, "ab+ac+a+b");
  EXPECT_EQ(text(G, G->gbvector_lead_term(-1, nullptr, v)), "ab");
  EXPECT_EQ(text(G, G->gbvector_lead_term(1, nullptr, v)), "ab+ac+a");
  EXPECT_EQ(text(G, G->gbvector_lead_term(0, nullptr, v)), "ab+ac+a+b");
  EXPECT_EQ(text(G, G->gbvector_lead_term(2, nullptr, v)), "ab");
  // The run stops at the first term that differs, even when later ones agree.
  gbvector *ab = elem(R, "ab"), *b = elem(R, "b"), *ac = elem(R, "ac");
  ab->next = b;
  b->next = ac;
  EXPECT_EQ(text(G, G->gbvector_lead_term(1, nullptr, ab)), "ab");
}

TEST(GBRingLeadTerms, ParallelLeadTerms)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  // A term is kept when its exponents differ from those of the lead term by a multiple of the
  // weights. From xy = (1,1), the constant differs by (1,1) and stays for weights 1, 1, while x
  // differs by (0,1) and y by (1,0), so both are dropped.
  gbvector *v = elem(R, "xy+x+y+1");
  Xq_arrayint w11 = Xq_makearrayint(2);
  w11->array[0] = 1;
  w11->array[1] = 1;
  EXPECT_EQ(text(G, G->gbvector_parallel_lead_terms(w11, nullptr, v, v)), "xy+1");
  // Zero weights, like an empty array, set no condition, so the whole vector is copied.
  Xq_arrayint w00 = Xq_makearrayint(2);
  w00->array[0] = 0;
  w00->array[1] = 0;
  EXPECT_EQ(text(G, G->gbvector_parallel_lead_terms(w00, nullptr, v, v)), "xy+x+y+1");
  EXPECT_EQ(text(G, G->gbvector_parallel_lead_terms(Xq_makearrayint(0), nullptr, v, v)),
            "xy+x+y+1");
  EXPECT_EQ(G->gbvector_parallel_lead_terms(w11, nullptr, v, nullptr), nullptr);
  // More weights than variables read no further than the exponents.
  Xq_arrayint w3 = Xq_makearrayint(5);
  for (int i = 0; i < 5; i++) w3->array[i] = 1;
  EXPECT_EQ(text(G, G->gbvector_parallel_lead_terms(w3, nullptr, v, v)), "xy+1");

  // Same exponents in another component: copied only for all-zero weights.
  FreeModule *F = R->make_FreeModule(2);
  // The two terms have the same exponents, a difference of zero, and lie in different components.
  // Hence the count is 1 under w11 and 2 under w00.
  gbvector *m = gvec(R, F, "xy, xy");
  EXPECT_EQ(G->gbvector_n_terms(G->gbvector_parallel_lead_terms(w11, F, m, m)), 1);
  EXPECT_EQ(G->gbvector_n_terms(G->gbvector_parallel_lead_terms(w00, F, m, m)), 2);
}

TEST(GBRingLeadTerms, Multidegree)
{
  IXq_initialize();
  // Here x has degree (1,0) and y has degree (0,1). The second generator of F gets degree (2,5),
  // so x2y in that component has (2,1) + (2,5) = (4,6).
  const PolyRing *R = xqtest::make_graded_poly_ring(globalZZ, {"x", "y"}, "grevlex", 2,
                                                    {1, 0, 0, 1}, {1, 1});
  const GBRing *G = gb(R);
  FreeModule *F = R->make_FreeModule(0);
  const Monoid *D = F->degree_monoid();
  int d1[] = {2, 5};
  int *deg = D->make_one();
  D->from_expvector(d1, deg);
  // The first generator has degree zero, so taking the wrong component would give (2,1) and be
  // noticed.
  F->append(D->make_one());
  F->append(deg);
  gbvector *v = gvec(R, F, "0, x2y");
  monomial d = D->make_one();
  G->gbvector_multidegree(F, v, d);
  int e[2];
  D->to_expvector(d, e);
  EXPECT_EQ(e[0], 4);
  EXPECT_EQ(e[1], 6);
}

// ---- products by a term ---------------------------------------------------------------------------------

TEST(GBRingProducts, PolynomialProductAndSchreyerStep)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  const Monoid *M = R->getMonoid();
  FreeModule *F = gbtest::schreyer_module(R, {"1", "y"});
  gbvector *f = elem(R, "x+2y");  // a ring element
  const_monomial x = R->lead_flat_monomial(xqtest::poly(R, "x"));
  // mult_by_term1 takes the monomial as given and just sets the component: 3x times x+2y is
  // 3x2+6xy in component 2, without the base monomial y.
  EXPECT_EQ(text(G, G->mult_by_term1(F, f, K->from_long(3), x, 2)), "3x2<2>+6xy<2>");
  // mult_by_term multiplies the base monomial y of component 2 in.
  EXPECT_EQ(text(G, G->mult_by_term(F, f, K->from_long(3), x, 2)), "3x2y<2>+6xy2<2>");
  // Component 0 marks a ring element, so no base monomial is multiplied in although F is passed.
  EXPECT_EQ(text(G, G->mult_by_term(F, f, K->from_long(3), x, 0)), "3x2+6xy");

  gbvector *r = nullptr, *rs = nullptr;
  gbvector *fs = gbtest::gvec(R, F, "1, 0");
  // The same factor 2x is applied to an element and to its companion vector in one call, so the
  // relation between the two is kept. The products come back in r and rs; the base of component 1
  // is 1, so 2x<1> shows no extra factor.
  G->gbvector_mult_by_term(F, F, K->from_long(2), x, f, fs, r, rs);
  EXPECT_EQ(text(G, r), "2x2+4xy");
  EXPECT_EQ(text(G, rs), "2x<1>");
  EXPECT_EQ(G->mult_by_term1(F, nullptr, K->from_long(1), M->make_one(), 0), nullptr);
}

TEST(GBRingProducts, OverflowIsReported)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x"}, "lex");
  const GBRing *G = gb(R);
  const Monoid *M = R->getMonoid();
  // The exponent INT_MAX - 1 fits in an int by itself, so building the monomial succeeds;
  // multiplying it by itself needs twice that and leaves the 32-bit range.
  int e[] = {INT_MAX - 1, 0, 0};
  monomial m = M->make_one();
  M->from_expvector(e, m);
  gbvector *f = G->gbvector_raw_term(G->one(), m, 0);
  // The overflow counter is shared by the whole program, so the test compares it with its earlier
  // value instead of a fixed number.
  int before = safe::ov_count();
  EXPECT_THROW(G->mult_by_term1(nullptr, f, G->one(), m, 0), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t + int32_t");
}

TEST(GBRingProducts, SkewSignsAndSquares)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y", "z"}, "lex");
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  // Here x and y are skew and z commutes with everything, so yz below carries no sign.
  int skewvars[] = {0, 1};
  GBRing *S = GBRing::create_SkewPolynomialRing(K, M, SkewMultiplication(3, 2, skewvars));
  gbvector *f = elem(R, "x+y+z");
  const_monomial y = R->lead_flat_monomial(xqtest::poly(R, "y"));
  // y (x + y + z) = -xy + yz: y x = -x y, y^2 = 0.
  EXPECT_EQ(text(S, S->mult_by_term1(nullptr, f, K->from_long(1), y, 0)), "-xy+yz");
  const_monomial x = R->lead_flat_monomial(xqtest::poly(R, "x"));
  // The term x2 vanishes since x is skew, and x already stands before y and z, so no sign appears:
  // 2x(x+y+z) = 2xy+2xz.
  EXPECT_EQ(text(S, S->mult_by_term1(nullptr, f, K->from_long(2), x, 0)), "2xy+2xz");
  // The S-vector of x and y: y*x - (-1) x*y cancels with the skew sign.
  gbvector *gx = elem(R, "x");
  gbvector *gy = elem(R, "y");
  gbvector *res = nullptr, *ressyz = nullptr;
  // The null arguments after gx and gy are their syzygy parts, so ressyz has nothing to collect
  // and stays null.
  S->gbvector_cancel_lead_terms(nullptr, nullptr, gx, nullptr, gy, nullptr, res, ressyz);
  EXPECT_EQ(res, nullptr);
  EXPECT_EQ(ressyz, nullptr);
}

// The hook has no parameter for a ring, so the test passes the commutative ring through this
// global. It must be set before test_weyl_product runs.
const GBRing *commutative = nullptr;

// Stand-in for the Leibniz rule: the commutative product, added twice.
gbvector *test_weyl_product(const WeylAlgebra *, gbvectorHeap &H, const gbvector *f, ring_elem c,
                            const_monomial m, int comp)
{
  H.add(commutative->mult_by_term1(H.get_freemodule(), f, c, m, comp));
  H.add(commutative->mult_by_term1(H.get_freemodule(), f, c, m, comp));
  return H.value();
}

TEST(GBRingProducts, WeylHook)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "d"});
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  GBRing *W = GBRing::create_WeylAlgebra(K, M, nullptr);
  gbvector *f = elem(R, "x+d");
  // The hook is static and thus shared by all Weyl rings. With none installed, a product returns
  // null and counts one internal error.
  GBRingWeyl::set_weyl_product(nullptr);
  int before = internal_error_count();
  EXPECT_EQ(W->mult_by_term1(nullptr, f, K->from_long(1), M->make_one(), 0), nullptr);
  EXPECT_EQ(internal_error_count(), before + 1);
  // The installed product runs into a heap on the same ring; its value is
  // the result.
  commutative = gb(R);
  GBRingWeyl::set_weyl_product(test_weyl_product);
  EXPECT_EQ(GBRingWeyl::get_weyl_product(), &test_weyl_product);
  // The factor is 1, so an ordinary product would give x+d; the doubled 2x+2d shows that the
  // installed function ran and that its heap value was returned.
  EXPECT_EQ(text(W, W->mult_by_term1(nullptr, f, K->from_long(1), M->make_one(), 0)), "2x+2d");
  GBRingWeyl::set_weyl_product(nullptr);
}

// ---- exponents and statistics ------------------------------------------------------------------------------

TEST(GBRingExponents, DivideAndSyzygy)
{
  const GBRing *G = gb(gbtest::ring("ZZ/101", {"x", "y", "z"}));
  int a[] = {3, 0, 2}, b[] = {1, 4, 2}, r[3], a1[3], b1[3];
  // The difference is taken entry by entry and may be negative: 3-1, 0-4, 2-2 gives 2, -4, 0.
  // Divisibility is not checked here.
  G->divide_exponents(a, b, r);
  EXPECT_EQ(std::vector<int>(r, r + 3), (std::vector<int>{2, -4, 0}));
  // Here each side gets just what it lacks to reach the common multiple. For a = (3,0,2) and b =
  // (1,4,2) that is (0,4,0) and (2,0,0), and both sums are (3,4,2).
  G->exponent_syzygy(a, b, a1, b1);
  EXPECT_EQ(std::vector<int>(a1, a1 + 3), (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(std::vector<int>(b1, b1 + 3), (std::vector<int>{2, 0, 0}));
  // Vectors from exponents_make go back to the same GBRing through exponents_delete.
  exponents_t e = G->exponents_make();
  e[0] = 7;
  G->exponents_delete(e);
}

TEST(GBRingExponents, MemoryStatistics)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x"});
  // An element is created first so that the ring has been used before its statistics are asked
  // for.
  elem(R, "x+1");
  std::string out;
  // Between begin and end the emitted text goes into out, so the report can be searched; the
  // capture has to be ended or later output would land there too.
  emit_capture_begin(&out);
  gb(R)->memstats();
  emit_capture_end();
  EXPECT_NE(out.find("gbvector"), std::string::npos);
}

}  // namespace
