// Reductions of gbvectors: lead-term reduction over fields and the integers,
// marked and heap forms, S-vectors, integer gcd combinations, auto-reduction
// and content; normal forms with and without the heap agree.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "interface/xq-types.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/emit.hpp"

using gbtest::elem;
using gbtest::gb;
using gbtest::text;
using gbtest::gvec;

namespace {

// Keeps only the value half of the returned pair and drops the other half, so use it for
// coefficients known to be small, as in these tests.
long as_long(const Ring *K, ring_elem a) { return K->coerceToLongInteger(a).second; }

// ---- over the integers ---------------------------------------------------------------------

TEST(GBReduceZZ, ReduceLeadTermByQuotient)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  struct Case
  {
    const char *f, *g;
    // True only when the lead term is gone altogether. A smaller lead coefficient that stays
    // behind still counts as false, even though f has changed.
    bool answer;
    const char *result;
  };
  const Case cases[] = {
      {"7x+y", "3x", false, "x+y"},    // the remainder is left
      {"6x+y", "3x", true, "y"},       // the lead term is gone
      {"2x+y", "3x", false, "2x+y"},   // quotient 0: nothing changes
      {"7x2y-1", "3xy+1", false, "x2y-2x-1"},
      {"-7x", "3x", false, "2x"},      // remainders are nonnegative
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.f);
      gbvector *f = elem(R, c.f);
      gbvector *fsyz = nullptr;
      // f is passed by reference and rewritten, so the answer and the new f are checked
      // separately. For 7x2y-1 by 3xy+1 the quotient of 7 by 3 is 2 and the monomial quotient is
      // x, so 2x(3xy+1) is subtracted and x2y-2x-1 is left.
      EXPECT_EQ(G->gbvector_reduce_lead_term_ZZ(nullptr, nullptr, f, fsyz, elem(R, c.g), nullptr),
                c.answer);
      EXPECT_EQ(text(G, f), c.result);
    }
}

TEST(GBReduceZZ, SyzygyPartsFollow)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *S = R->make_FreeModule(2);
  gbvector *f = elem(R, "7x");
  // The syzygy part starts as the first unit vector and the reducer carries the second one. After
  // the call fsyz therefore spells out the combination used: 7x - 2(3x) = x gives 1<1>-2<2>.
  gbvector *fsyz = gvec(R, S, "1, 0");
  EXPECT_FALSE(G->gbvector_reduce_lead_term_ZZ(nullptr, S, f, fsyz, elem(R, "3x"),
                                               gvec(R, S, "0, 1")));
  EXPECT_EQ(text(G, f), "x");
  EXPECT_EQ(text(G, fsyz), "1<1>-2<2>");
}

TEST(GBReduceZZ, CombineLeadTerms)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *S = R->make_FreeModule(2);
  gbvector *r = nullptr, *rsyz = nullptr;
  // The new lead coefficient is gcd(4, 6) = 2, written as -1*4 + 1*6, and both lead monomials are
  // lifted to their common multiple xy. The inputs x and y parts then follow from those same two
  // multipliers, in r as well as in rsyz.
  G->gbvector_combine_lead_terms_ZZ(nullptr, S, elem(R, "4x+1"), gvec(R, S, "1, 0"),
                                    elem(R, "6y+1"), gvec(R, S, "0, 1"), r, rsyz);
  EXPECT_EQ(text(G, r), "2xy+x-y");  // -y (4x+1) + x (6y+1)
  EXPECT_EQ(text(G, rsyz), "x<2>-y<1>");
  // Here 3 divides 6, so the gcd is already one of the lead coefficients and there is nothing new
  // to build. Both outputs must be set to null, although r and rsyz still hold the vectors of the
  // call before.
  G->gbvector_combine_lead_terms_ZZ(nullptr, S, elem(R, "3x"), nullptr, elem(R, "6y"), nullptr,
                                    r, rsyz);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(rsyz, nullptr);
}

TEST(GBReduceZZ, ReplaceTwoByTwo)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *S = R->make_FreeModule(2);
  gbvector *f = elem(R, "4x+1");
  gbvector *g = elem(R, "6x+y");
  gbvector *fsyz = gvec(R, S, "1, 0");
  gbvector *gsyz = gvec(R, S, "0, 1");
  // Both pairs are changed in place: g receives the gcd of the lead coefficients, 6 - 4 = 2, and f
  // loses its lead term, 3*4 - 2*6 = 0. The multipliers (-1, 1) and (3, -2) have determinant -1,
  // so the new pair generates the same module over the integers as the old one.
  G->gbvector_replace_2by2_ZZ(nullptr, S, f, fsyz, g, gsyz);
  EXPECT_EQ(text(G, g), "2x+y-1");   // -f + g
  EXPECT_EQ(text(G, f), "-2y+3");    // 3 f - 2 g
  EXPECT_EQ(text(G, gsyz), "-1<1>+1<2>");
  EXPECT_EQ(text(G, fsyz), "3<1>-2<2>");
}

TEST(GBReduceZZ, RemoveContent)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  struct Case
  {
    const char *f;
    const char *result;
    // The signed content that was taken out, so f equals multiplier times result. The sign makes
    // the new lead coefficient positive: -6x+4 is -2 times 3x-2. Zero has nothing to take out and
    // reports 1.
    long multiplier;
  };
  const Case cases[] = {
      {"6x-4", "3x-2", 2}, {"-6x+4", "3x-2", -2}, {"-x+1", "x-1", -1},
      {"x-1", "x-1", 1},   {"-4", "1", -4},       {"0", "0", 1},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.f);
      gbvector *f = elem(R, c.f);
      gbvector *fsyz = nullptr;
      // Starting from 5 instead of 1 shows that the content is multiplied into denom and does not
      // overwrite it: 6x-4 turns 5 into 10.
      ring_elem denom = K->from_long(5);
      G->gbvector_remove_content(f, fsyz, true, denom);
      EXPECT_EQ(text(G, f), c.result);
      EXPECT_EQ(as_long(K, denom), 5 * c.multiplier);
    }
  // The syzygy part shares the content; without f its lead decides the sign.
  FreeModule *S = R->make_FreeModule(2);
  // The content is gcd(4, 6, 2) = 2, taken over f and fsyz together. The lead of f is positive, so
  // no sign is flipped and fsyz may keep its negative lead -x<2>.
  gbvector *f = elem(R, "4x");
  gbvector *fsyz = gvec(R, S, "6, -2x");
  G->gbvector_remove_content(f, fsyz);
  EXPECT_EQ(text(G, f), "2x");
  EXPECT_EQ(text(G, fsyz), "-x<2>+3<1>");
  gbvector *none = nullptr;
  // The lead term is 4x in the second component, not the -6 written first, so the sign stays and
  // the multiplier is 2, not -2.
  gbvector *s2 = gvec(R, S, "-6, 4x");
  ring_elem denom = K->from_long(1);
  G->gbvector_remove_content(none, s2, true, denom);
  EXPECT_EQ(text(G, s2), "2x<2>-3<1>");
  EXPECT_EQ(as_long(K, denom), 2);
}

TEST(GBReduceZZ, DivideByAGivenContent)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  mpz_t c;
  mpz_init_set_si(c, 2);
  gbvector *v = elem(R, "6x+4y-8");
  G->divide_coeff_exact_to_ZZ(v, c);
  EXPECT_EQ(text(G, v), "3x+2y-4");
  gbvector *w = elem(R, "6x+1");  // not a content: the zero quotient is dropped
  G->divide_coeff_exact_to_ZZ(w, c);
  EXPECT_EQ(text(G, w), "3x");
  // A zero divisor must leave the vector as it is; w is still the 3x from the division before.
  mpz_set_si(c, 0);
  G->divide_coeff_exact_to_ZZ(w, c);
  EXPECT_EQ(text(G, w), "3x");
  // The numbers 10, 4 and 6 have greatest common divisor 2, which replaces the 10 in c.
  mpz_set_si(c, 10);
  G->lower_content_ZZ(elem(R, "4x+6"), c);
  EXPECT_EQ(mpz_get_si(c), 2);
  mpz_clear(c);
}

TEST(GBReduceZZ, AutoReduce)
{
  const PolyRing *R = gbtest::ring("ZZ", {"x", "y"});
  const GBRing *G = gb(R);
  // Here the lead term x2 is not touched; the work is on the later term whose monomial equals the
  // reducer's lead monomial. The quotient of 7 by 3 is 2, and 7xy - 2(3xy+y) leaves xy-2y.
  gbvector *f = elem(R, "x2+7xy");
  gbvector *fsyz = nullptr;
  G->gbvector_auto_reduce_ZZ(nullptr, nullptr, f, fsyz, elem(R, "3xy+y"), nullptr);
  EXPECT_EQ(text(G, f), "x2+xy-2y");
  // The coefficient 2 is already a remainder modulo 3, so the quotient is 0 and h must come back
  // unchanged.
  gbvector *h = elem(R, "x2+2xy");
  G->gbvector_auto_reduce_ZZ(nullptr, nullptr, h, fsyz, elem(R, "3xy+y"), nullptr);
  EXPECT_EQ(text(G, h), "x2+2xy");
}

// ---- over fields and over the rationals ------------------------------------------------------

TEST(GBReduce, FieldReductionNeverRescales)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  FreeModule *S = R->make_FreeModule(2);
  // The finished part 5y3 and the denominator 7 below are there to expose any scaling. Over a
  // field the reducer alone takes the factor, so both must come out as they went in.
  gbvector *flead = elem(R, "5y3");
  gbvector *f = elem(R, "x2+y");
  gbvector *fsyz = gvec(R, S, "1, 0");
  ring_elem denom = K->from_long(7);
  G->gbvector_reduce_lead_term(nullptr, S, flead, f, fsyz, elem(R, "2x+1"), gvec(R, S, "0, 1"),
                               true, denom);
  // x2 + y - (1/2) x (2x + 1) = -x/2 + y; 1/2 is 51 modulo 101.
  EXPECT_EQ(text(G, f), "50x+y");
  EXPECT_EQ(text(G, fsyz), "50x<2>+1<1>");
  EXPECT_EQ(text(G, flead), "5y3");
  EXPECT_EQ(as_long(K, denom), 7);
}

TEST(GBReduce, IntegerArithmeticOverTheRationals)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  gbvector *flead = elem(R, "5y2");
  gbvector *f = elem(R, "2x+1");
  gbvector *fsyz = nullptr;
  ring_elem denom = K->from_long(1);
  // Over QQ the vectors keep integer coefficients, so f is multiplied by 3 before 2 g is
  // subtracted. The terms in flead belong to the same element and must take the same factor, 5y2
  // to 15y2, while denom collects it so that a caller can divide it out later.
  G->gbvector_reduce_lead_term(nullptr, nullptr, flead, f, fsyz, elem(R, "3x+y"), nullptr, true,
                               denom);
  EXPECT_EQ(text(G, f), "-2y+3");  // 3 f - 2 g
  EXPECT_EQ(text(G, flead), "15y2");
  EXPECT_EQ(as_long(K, denom), 3);
}

TEST(GBReduce, MarkedLeadTerm)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"}, "lex");
  const GBRing *G = gb(R);
  gbvector *g = elem(R, "x+y");
  gbvector *f = elem(R, "y2+1");
  gbvector *fsyz = nullptr;
  // In lex order the lead term of g is x, but g->next marks y as the term to reduce with. So
  // y(x+y) is subtracted from y2+1, which leaves -xy+1, with a lead monomial larger than before.
  // The mark points into g itself and is not a separate vector.
  G->gbvector_reduce_with_marked_lead_term(nullptr, nullptr, nullptr, f, fsyz, g->next, g,
                                           nullptr);
  EXPECT_EQ(text(G, f), "-xy+1");
}

TEST(GBReduce, RingElementReducerInASchreyerModule)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *F = gbtest::schreyer_module(R, {"y", "x"});
  gbvector *f = gvec(R, F, "0, x2+y");
  gbvector *g = elem(R, "x-1");
  int comp;
  // The monomial needs storage before the call, which fills it in; comp is filled in by the same
  // call.
  monomial m = R->getMonoid()->make_one();
  // The reducer is a ring element and has no component of its own, so the component must come from
  // f, counted from 1. The base monomial x of that component must not upset the quotient: x2+y -
  // x(x-1) gives x+y in the second entry.
  G->find_reduction_monomial(F, f, g, comp, m);
  EXPECT_EQ(comp, 2);
  gbvector *fsyz = nullptr;
  G->gbvector_reduce_lead_term(F, nullptr, nullptr, f, fsyz, g, nullptr);
  EXPECT_EQ(xqtest::str(R, R->translate_gbvector_to_vec(F, f), 2), "0, x+y");
}

TEST(GBReduce, SkewSigns)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  int skewvars[] = {0, 1};
  // The skew ring is built on the coefficients and the monoid of R, which lets it work on vectors
  // that were parsed through R.
  GBRing *S = GBRing::create_SkewPolynomialRing(R->getCoefficients(), R->getMonoid(),
                                                SkewMultiplication(2, 2, skewvars));
  // Since xy = -yx, one of the two reducers needs a sign flip when its multiple is formed and the
  // other does not. With the wrong sign the lead terms would add up to 2xy instead of cancelling.
  for (const char *reducer : {"x", "y"})
    {
      SCOPED_TRACE(reducer);
      gbvector *f = elem(R, "xy+1");
      gbvector *fsyz = nullptr;
      S->gbvector_reduce_lead_term(nullptr, nullptr, nullptr, f, fsyz, elem(R, reducer), nullptr);
      EXPECT_EQ(text(S, f), "1");
    }
}

TEST(GBReduce, CancelLeadTerms)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  FreeModule *S = R->make_FreeModule(2);
  gbvector *r = nullptr, *rsyz = nullptr;
  // Each lead monomial is lifted to the common multiple x2y: y(x2-y) - x(xy-1) = -y2+x. The syzygy
  // output records the same multipliers, y and -x.
  G->gbvector_cancel_lead_terms(nullptr, S, elem(R, "x2-y"), gvec(R, S, "1, 0"), elem(R, "xy-1"),
                                gvec(R, S, "0, 1"), r, rsyz);
  EXPECT_EQ(text(G, r), "-y2+x");
  EXPECT_EQ(text(G, rsyz), "-x<2>+y<1>");
  // A module vector against a ring element: the ring element's multiple
  // lands in the vector's component.
  FreeModule *F = R->make_FreeModule(2);
  // The multiples are y times (0, x) and x(y-1) in component 2, whose difference is x<2>. No
  // syzygy vectors go in, so rsyz must be null, although it still holds the result of the first
  // call.
  G->gbvector_cancel_lead_terms(F, nullptr, gvec(R, F, "0, x"), nullptr, elem(R, "y-1"), nullptr,
                                r, rsyz);
  EXPECT_EQ(text(G, r), "x<2>");
  EXPECT_EQ(rsyz, nullptr);
}

TEST(GBReduce, AutoReduceAndItsTrace)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  for (int level : {9, 10})
    {
      // A fresh vector for each level, because the reduction rewrites f. Subtracting 6(xy+y2)
      // gives 2x2-4y2, and dividing by the lead coefficient 2 gives x2-2y2.
      gbvector *f = elem(R, "2x2+6xy+2y2");
      gbvector *fsyz = nullptr;
      std::string out;
      // The trace level is a global and the output is captured globally too. Both are put back
      // before the checks, so that other tests stay silent and failure messages are not swallowed.
      Xq_gbTrace = level;
      emit_capture_begin(&out);
      G->gbvector_auto_reduce(nullptr, nullptr, f, fsyz, elem(R, "xy+y2"), nullptr);
      emit_capture_end();
      Xq_gbTrace = 0;
      EXPECT_EQ(text(G, f), "x2-2y2");  // monic after the reduction
      if (level == 10)
        EXPECT_EQ(out, "auto reducing by xy+y2\n  --  giving x2-2y2\n");
      else
        EXPECT_EQ(out, "");
    }
  // There is no xy term to reduce, so the already monic vector stays the same.
  gbvector *h = elem(R, "x2+y2");
  gbvector *hsyz = nullptr;
  G->gbvector_auto_reduce(nullptr, nullptr, h, hsyz, elem(R, "xy+y2"), nullptr);
  EXPECT_EQ(text(G, h), "x2+y2");
}

TEST(GBReduce, FindCoeff)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  gbvector *v = elem(R, "x2+3xy");
  // The three lookups cover a monomial below the last term, one that is present and one above the
  // lead term. Coefficients play no part, so 7xy finds 3xy, and the result is a pointer into v,
  // not a copy.
  EXPECT_EQ(G->find_coeff(nullptr, v, elem(R, "y2")), nullptr);
  EXPECT_EQ(G->find_coeff(nullptr, v, elem(R, "7xy")), v->next);
  EXPECT_EQ(G->find_coeff(nullptr, v, elem(R, "x3")), nullptr);
}

TEST(GBReduce, RemoveContentOverFields)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  FreeModule *S = R->make_FreeModule(1);
  gbvector *f = elem(R, "3x+6");
  gbvector *fsyz = gvec(R, S, "3");
  ring_elem denom = K->from_long(2);
  // Over a field the divisor is the lead coefficient of f: 3x+6 becomes x+2, the syzygy part is
  // divided by the same 3, and denom goes from 2 to 6. When f is null, as in the next call, the
  // lead coefficient of the syzygy part takes that role.
  G->gbvector_remove_content(f, fsyz, true, denom);
  EXPECT_EQ(text(G, f), "x+2");
  EXPECT_EQ(text(G, fsyz), "1<1>");
  EXPECT_EQ(as_long(K, denom), 6);
  gbvector *none = nullptr;
  gbvector *s = gvec(R, S, "2x");
  G->gbvector_remove_content(none, s);
  EXPECT_EQ(text(G, s), "x<1>");
  // A coefficient ring without the inverse keeps the vectors as they are.
  const PolyRing *Z = gbtest::ring("ZZ:flint", {"x"});
  gbvector *z = elem(Z, "2x+4");
  gbvector *zs = nullptr;
  gb(Z)->gbvector_remove_content(z, zs);
  EXPECT_EQ(text(gb(Z), z), "2x+4");
}

TEST(GBReduce, Apply)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  const GBRing *G = gb(R);
  const Ring *K = G->get_coefficients();
  FreeModule *S = R->make_FreeModule(2);
  // The component of a term picks the vector it multiplies: 0 and up index elems, together with
  // elems_syz, while -1 picks the first entry of quotients.
  const gbvector *elems[] = {elem(R, "x+1"), elem(R, "y")};
  const gbvector *elems_syz[] = {gvec(R, S, "1, 0"), gvec(R, S, "0, 1")};
  const gbvector *quotients[] = {elem(R, "x2")};
  const Monoid *M = R->getMonoid();
  gbvector *t1 = G->gbvector_raw_term(K->from_long(2), R->lead_flat_monomial(xqtest::poly(R, "x")), 0);
  gbvector *t2 = G->gbvector_raw_term(K->from_long(3), M->make_one(), 1);
  gbvector *t3 = G->gbvector_raw_term(K->from_long(1), R->lead_flat_monomial(xqtest::poly(R, "y")), -1);
  t1->next = t2;
  t2->next = t3;
  gbvector *f = elem(R, "y");
  gbvector *fsyz = nullptr;
  // The three terms add 2x(x+1), 3y and y*x2 to the starting y, which gives x2y+2x2+2x+4y. The
  // quotient part leaves no trace in fsyz, which holds only 2x<1>+3<2>.
  G->gbvector_apply(nullptr, S, f, fsyz, t1, elems, elems_syz, quotients);
  EXPECT_EQ(text(G, f), "x2y+2x2+2x+4y");
  EXPECT_EQ(text(G, fsyz), "2x<1>+3<2>");
}

// ---- normal forms with and without the heap ------------------------------------------------

bool divides(const std::vector<int> &a, const std::vector<int> &b)
{
  // The length of a sets the range, so b must be at least as long.
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] > b[i]) return false;
  return true;
}

// The index of the first reducer whose lead monomial divides t's, or -1.
int find_reducer(const GBRing *G, const gc_vector<gbvector *> &gens, const gbvector *t)
{
  int n = G->n_vars();
  // The buffers have two slots more than there are variables, as room for what the exponent call
  // writes besides the exponents. These slots are cut off before the comparison, since only
  // variables decide divisibility.
  std::vector<int> et(static_cast<size_t>(n) + 2), eg(static_cast<size_t>(n) + 2);
  G->gbvector_get_lead_exponents(nullptr, t, et.data());
  et.resize(static_cast<size_t>(n));
  for (size_t i = 0; i < gens.size(); i++)
    {
      G->gbvector_get_lead_exponents(nullptr, gens[i], eg.data());
      std::vector<int> e(eg.begin(), eg.begin() + n);
      // The first hit wins, so the plain and the heap reduction pick the same reducer for the same
      // lead monomial. Their results can then be compared term by term.
      if (divides(e, et)) return static_cast<int>(i);
    }
  return -1;
}

// Uses up f: a lead term that no reducer divides moves to the end of the finished list, and any
// other is reduced and looked at again. The result is null when f reduces to zero.
gbvector *normal_form(const GBRing *G, gbvector *f, const gc_vector<gbvector *> &gens)
{
  gbvector head;
  gbvector *tail = &head;
  head.next = nullptr;
  gbvector *fsyz = nullptr;
  while (f != nullptr)
    {
      int i = find_reducer(G, gens, f);
      if (i < 0)
        {
          tail->next = f;
          // The rest of f must be read before the link of the moved term is cut, or the remaining
          // terms would be lost.
          tail = f;
          f = f->next;
          tail->next = nullptr;
          continue;
        }
      // The finished terms are passed along so that, over QQ, they are scaled together with f. The
      // loop keeps tail across this call and so relies on the nodes of the finished list staying
      // in place.
      G->gbvector_reduce_lead_term(nullptr, nullptr, head.next, f, fsyz, gens[static_cast<size_t>(i)],
                                   nullptr);
    }
  return head.next;
}

// The same loop as normal_form, with the unfinished terms in a heap that takes over f. The heap
// for syzygies only fills the parameter, as no syzygies are tracked here.
gbvector *normal_form_heap(const GBRing *G, gbvector *f, const gc_vector<gbvector *> &gens)
{
  gbvectorHeap H(G, nullptr);
  gbvectorHeap Hsyz(G, nullptr);
  H.add(f);
  gbvector head;
  gbvector *tail = &head;
  head.next = nullptr;
  const gbvector *lead;
  // The lead term is only looked at here. It is taken out below if no reducer fits, and otherwise
  // goes to the reduction, which must cancel it, or the loop would not move on.
  while ((lead = H.get_lead_term()) != nullptr)
    {
      int i = find_reducer(G, gens, lead);
      if (i < 0)
        {
          tail->next = H.remove_lead_term();
          tail = tail->next;
          continue;
        }
      G->reduce_lead_term_heap(nullptr, nullptr, lead, nullptr, head.next, H, Hsyz,
                               gens[static_cast<size_t>(i)], nullptr);
    }
  return head.next;
}

class GBNormalForms : public ::testing::TestWithParam<const char *>
{
};

TEST_P(GBNormalForms, HeapAndPlainReductionAgree)
{
  const PolyRing *R = gbtest::ring(GetParam(), {"x", "y", "z"});
  const GBRing *G = gb(R);
  // The fixed seed makes each run draw the same vectors, so a failure can be repeated.
  std::mt19937 gen(2024);
  gc_vector<gbvector *> gens;
  // A random vector can come out as zero, which has no lead term and cannot be a reducer, so
  // drawing goes on until four nonzero ones are found.
  while (gens.size() < 4)
    {
      gbvector *g = gbtest::random_vector(R, nullptr, gen, 4, 3);
      if (g != nullptr) gens.push_back(g);
    }
  gens.push_back(elem(R, "xy-z"));
  int reduced = 0;
  for (int round = 0; round < 30; round++)
    {
      gbvector *f = gbtest::random_vector(R, nullptr, gen, 12, 5);
      if (f == nullptr) continue;
      // Both reductions consume their input, so each gets its own copy; f itself is still needed
      // for the message and the comparison below.
      gbvector *plain = normal_form(G, G->gbvector_copy(f), gens);
      gbvector *heap = normal_form_heap(G, G->gbvector_copy(f), gens);
      EXPECT_TRUE(G->gbvector_is_equal(plain, heap))
          << text(G, f) << "\n plain: " << text(G, plain) << "\n heap: " << text(G, heap);
      // Agreement alone would not show that the reduction went to the end, so each remaining term
      // is checked to have no reducer.
      for (const gbvector *t = plain; t != nullptr; t = t->next)
        EXPECT_EQ(find_reducer(G, gens, t), -1);
      if (!G->gbvector_is_equal(plain, f)) reduced++;
    }
  // Guards against an empty success: if hardly any vector were changed, the two methods would
  // agree without doing any work.
  EXPECT_GT(reduced, 10);
}

// Over QQ the comparison is stricter than over the two finite fields, because both methods must
// also arrive at the same overall integer factor.
INSTANTIATE_TEST_SUITE_P(Rings, GBNormalForms, ::testing::Values("Zmod/101", "ZZ/32003", "QQ"));

}  // namespace
