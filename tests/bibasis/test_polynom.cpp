/*
 * Tests polynomials over ZZ/2 in the Boolean ring, kept as monomials in descending order, and the
 * triples built on them. Since coefficients are 0 or 1, adding a monomial either inserts it at its
 * place or removes the equal one, and multiplication and reduction rest on the same cancellation.
 * Results are compared as text, so the term order is checked along with the terms.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bibasis-test-util.hpp"

using namespace BIBasis;
typedef Polynom<MonomLex> PolyLex;
// poly hands out a raw pointer that the caller has to free.
typedef std::unique_ptr<PolyLex> Owned;

TEST(Polynom, AddingAMonomialTwiceCancels)
{
  Owned p(poly<MonomLex>({{0, 1}, {2}}));
  EXPECT_EQ(text(*p), "x0*x1 + x2");
  *p += mono<MonomLex>({1});
  EXPECT_EQ(text(*p), "x0*x1 + x1 + x2");
  *p += mono<MonomLex>({1});
  EXPECT_EQ(text(*p), "x0*x1 + x2");
  PolyLex zero;
  zero += mono<MonomLex>({3});
  EXPECT_EQ(text(zero), "x3");
  EXPECT_EQ(text(zero.Lm()), "x3");
  // Zero reports 1 as its leading monomial, the same as the constant 1, so a caller has to ask
  // IsZero to tell them apart.
  EXPECT_EQ(text(PolyLex().Lm()), "1");
}

TEST(Polynom, FindBisectsToTheLastMonomialNotSmaller)
{
  // x0 > x1 > x2 > x3 > x4 > 1 in the lexicographic order.
  Owned p(poly<MonomLex>({{0}, {1}, {2}, {4}, {}}));
  // A monomial above the lead has no predecessor, hence null: it would go to the front.
  EXPECT_EQ(p->Find(mono<MonomLex>({0, 1})), nullptr);
  for (short v : {0, 1, 2, 4}) EXPECT_EQ(text(**p->Find(mono<MonomLex>({v}))), "x" + std::to_string(v));
  // x3 is absent and falls between x2 and x4; the result is the neighbour after which it would be
  // inserted.
  EXPECT_EQ(text(**p->Find(mono<MonomLex>({3}))), "x2");
  EXPECT_EQ(text(**p->Find(mono<MonomLex>({}))), "1");
  EXPECT_EQ(PolyLex().Find(mono<MonomLex>({})), nullptr);
}

TEST(Polynom, MultiplicationByVariablesAndMonomials)
{
  Owned a(poly<MonomLex>({{0}, {1}}));
  *a *= short(0);
  // Multiplying can reverse the order: x0 stays x0 while x1 becomes x0*x1, which is larger, so
  // terms have to be placed anew.
  EXPECT_EQ(text(*a), "x0*x1 + x0");
  Owned b(poly<MonomLex>({{0}, {0, 1}}));
  *b *= short(1);
  EXPECT_TRUE(b->IsZero());
  std::unique_ptr<Polynom<MonomDRL>> c(poly<MonomDRL>({{0}, {2}, {}}));
  *c *= mono<MonomDRL>({1, 2});
  // x0*x1*x2 + x1*x2 + x1*x2 = x0*x1*x2
  EXPECT_EQ(text(*c), "x0*x1*x2");
}

TEST(Polynom, MergeWithTakesOverAndCancels)
{
  std::unique_ptr<Polynom<MonomDL>> a(poly<MonomDL>({{0, 1}, {2}, {}}));
  std::unique_ptr<Polynom<MonomDL>> b(poly<MonomDL>({{1, 2}, {2}, {3}}));
  a->MergeWith(*b);
  EXPECT_TRUE(b->IsZero());
  // x2 occurs in both and cancels; the other terms are interleaved by degree first.
  EXPECT_EQ(text(*a), "x0*x1 + x1*x2 + x3 + 1");
}

TEST(Polynom, HeadReduction)
{
  Owned unit(poly<MonomLex>({{}}));
  Owned p(poly<MonomLex>({{0, 1}, {2}, {3}}));
  p->HeadReduction(*unit);
  EXPECT_TRUE(p->IsZero());

  Owned q(poly<MonomLex>({{0, 1}, {2}}));
  Owned g(poly<MonomLex>({{2}, {3}}));
  q->HeadReduction(*g);
  // The tail x2 is divisible by the lead of g, but head reduction stops as soon as the leading
  // monomial is not.
  EXPECT_EQ(text(*q), "x0*x1 + x2");

  // x0*x2 + x1 by x2 + x3: x0*x3 + x1, then the lead is not divisible.
  Owned r(poly<MonomLex>({{0, 2}, {1}}));
  r->HeadReduction(*g);
  EXPECT_EQ(text(*r), "x0*x3 + x1");
}

TEST(Polynom, ReductionEliminatesEveryDivisibleMonomial)
{
  Owned p(poly<MonomLex>({{0, 1}, {1, 2}, {1}}));
  Owned g(poly<MonomLex>({{1}}));
  p->Reduction(*g);
  // Here the terms below the lead are treated too: all three are multiples of x1.
  EXPECT_TRUE(p->IsZero());

  // x0 + x1*x3 + x2*x3 + x3 by x3 + 1: x0 + x1 + x2 + 1.
  Owned q(poly<MonomLex>({{0}, {1, 3}, {2, 3}, {3}}));
  Owned h(poly<MonomLex>({{3}, {}}));
  q->Reduction(*h);
  EXPECT_EQ(text(*q), "x0 + x1 + x2 + 1");
}

TEST(Polynom, ComparisonAndPointerComparator)
{
  Owned a(poly<MonomLex>({{0}, {1}}));
  Owned b(poly<MonomLex>({{0}}));
  Owned c(poly<MonomLex>({{0}, {2}}));
  PointerMoreComparator<PolyLex> more;
  // b is a leading part of a, and the longer polynomial counts as greater. Against c the second
  // terms decide, x1 over x2.
  EXPECT_TRUE(more(a.get(), b.get()));
  EXPECT_TRUE(more(a.get(), c.get()));
  // Equal arguments must give false, as a strict ordering for sorting requires.
  EXPECT_FALSE(more(a.get(), a.get()));
  EXPECT_FALSE(more(b.get(), a.get()));
  try
    {
      more(a.get(), nullptr);
      FAIL();
    }
  catch (const std::string &text)
    {
      EXPECT_EQ(text, "BIBasis::PointerMoreComparator::operator(): at least one argument is NULL.");
    }
}

TEST(Triple, FullAndProlongationTriples)
{
  typedef Triple<MonomLex> T;
  T zero(new PolyLex, nullptr, {}, nullptr, -1);
  EXPECT_EQ(text(zero.GetLm()), "1");
  // Without a given ancestor a triple is its own ancestor.
  EXPECT_EQ(zero.GetAncestor(), &zero);

  T full(poly<MonomLex>({{0, 2}, {1}}), nullptr, {}, nullptr, -1);
  EXPECT_EQ(text(full.GetLm()), "x0*x2");
  EXPECT_EQ(full.GetAncestor(), &full);
  EXPECT_EQ(full.GetWeakAncestor(), nullptr);

  Owned product(poly<MonomLex>({{0, 1, 2}, {1, 2}, {2}}));
  T prolongation(product.get(), &full, {1}, &full, 1);
  // Of the three terms of product just the lead is kept. The polynomial passed in is left
  // unchanged and stays with the test, as the later check on product shows.
  EXPECT_EQ(text(*prolongation.GetPolynom()), "x0*x1*x2");
  EXPECT_EQ(prolongation.GetAncestor(), &full);
  EXPECT_EQ(prolongation.GetWeakAncestor(), &full);
  EXPECT_EQ(prolongation.GetNmp(), (std::set<short>{1}));
  EXPECT_EQ(prolongation.GetVariable(), 1);
  EXPECT_EQ(text(*product), "x0*x1*x2 + x1*x2 + x2");

  EXPECT_FALSE(T::Compare(&full, &full));
  // The larger leading monomial sorts first: x0*x1*x2 comes before x0*x2.
  EXPECT_TRUE(T::Compare(&prolongation, &full));
  try
    {
      T::Compare(nullptr, &full);
      FAIL();
    }
  catch (const std::string &text)
    {
      EXPECT_EQ(text, "BIBasis::Triple::Compare(): at least one argument is NULL.");
    }
}
