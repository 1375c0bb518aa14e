// Operations on monomial ideals: checked on the examples that matter and,
// on random ideals, against membership computed from the definitions.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "monomials/monideal.hpp"
#include "platform/rings/polyring.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// One-letter names counted up from 'a', so n should stay within the alphabet.
const PolyRing *ring(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back(std::string(1, static_cast<char>('a' + i)));
  return make_poly_ring("QQ", names);
}

// Adding exponents multiplies the monomials. The vector b must be at least as long as a.
Exps add(const Exps &a, const Exps &b)
{
  Exps c = a;
  for (size_t i = 0; i < c.size(); i++) c[i] += b[i];
  return c;
}

// Multiplying the exponents by k gives the k-th power of the monomial.
Exps scale(const Exps &a, int k)
{
  Exps c = a;
  for (int &x : c) x *= k;
  return c;
}

// Turns exponents into the varpower form that the operations taking a plain int pointer expect.
// The first word holds the total length, so exactly that many words are copied out.
std::vector<int> vp_of(const Exps &e)
{
  varpower::Vector v;
  varpower::from_expvector(static_cast<int>(e.size()), e.data(), v);
  return std::vector<int>(v.begin(), v.begin() + v[0]);
}

// Membership of every monomial of a box: got versus expected.
void expect_membership(const MonomialIdeal *got, int n, int bound,
                       const std::function<bool(const Exps &)> &expected, const std::string &what)
{
  // A fatal assertion in a helper leaves the helper but not the calling test, so a failed
  // operation does not stop the later ones from being checked.
  ASSERT_TRUE(got->isWellFormed());
  for (const Exps &m : box(n, bound))
    ASSERT_EQ(contains(got, m), expected(m)) << what;
}

// Generators are minimal: none divides another.
void expect_minimal(const MonomialIdeal *I)
{
  // Ordered pairs are tested in both directions, since a generator may divide a later one or an
  // earlier one.
  std::vector<Exps> g = gens(I);
  for (size_t i = 0; i < g.size(); i++)
    for (size_t j = 0; j < g.size(); j++)
      if (i != j)
        {
          bool div = true;
          for (size_t k = 0; k < g[i].size(); k++) div = div && g[i][k] <= g[j][k];
          ASSERT_FALSE(div);
        }
}

Xq_arrayint arrayint(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

}  // namespace

TEST(MonomialIdealOps, MustShowExamples)
{
  const PolyRing *R2 = ring(2);
  // (a^2, b) intersected with (a b^3) is (a b^3).
  MonomialIdeal *I = monideal(R2, {{2, 0}, {0, 1}});
  MonomialIdeal *J = monideal(R2, {{1, 3}});
  MonomialIdeal *K = I->intersect(*J);
  EXPECT_EQ(gens(K), (std::vector<Exps>{{1, 3}}));
  EXPECT_EQ(gens(I), (std::vector<Exps>{{0, 1}, {2, 0}}));
  EXPECT_EQ(gens(J), (std::vector<Exps>{{1, 3}}));

  // Borel closures in two variables.
  MonomialIdeal *B1 = monideal(R2, {{0, 1}})->borel();
  EXPECT_EQ(gens(B1), (std::vector<Exps>{{0, 1}, {1, 0}}));
  MonomialIdeal *B2 = monideal(R2, {{0, 2}})->borel();
  EXPECT_EQ(gens(B2), (std::vector<Exps>{{0, 2}, {1, 1}, {2, 0}}));
  EXPECT_TRUE(monideal(R2, {{1, 0}, {0, 1}})->is_borel());
  // (b) is not closed because a is missing.
  EXPECT_FALSE(monideal(R2, {{0, 1}})->is_borel());
  EXPECT_TRUE((new MonomialIdeal(R2))->is_borel());

  // lcm has one entry per variable.
  const PolyRing *R3 = ring(3);
  // The entries are the largest exponents of a, b and c over a^2 c and b^3. Variables that do not
  // occur get 0, as the next example shows.
  Xq_arrayint l = monideal(R3, {{2, 0, 1}, {0, 3, 0}})->lcm();
  ASSERT_EQ(l->len, 3);
  EXPECT_EQ(std::vector<int>(l->array, l->array + 3), (std::vector<int>{2, 3, 1}));
  Xq_arrayint l4 = monideal(ring(4), {{1, 0, 0, 0}})->lcm();
  EXPECT_EQ(std::vector<int>(l4->array, l4->array + 4), (std::vector<int>{1, 0, 0, 0}));

  // Alexander duals by both routes.
  MonomialIdeal *ab = monideal(R2, {{1, 1}});
  // With top (1,1) the generator ab turns into the two conditions "a divides" or "b divides", so
  // the dual is (a, b).
  Xq_arrayint top11 = arrayint({1, 1});
  MonomialIdeal *D1 = ab->alexander_dual(top11);
  MonomialIdeal *D2 = FrobbyAlexanderDual(ab, top11);
  // The Frobby route can return null, so this has to be fatal before D2 is dereferenced.
  ASSERT_NE(D2, nullptr);
  EXPECT_EQ(gens(D1), (std::vector<Exps>{{0, 1}, {1, 0}}));
  EXPECT_TRUE(D1->is_equal(*D2));
  EXPECT_EQ(gens(ab), (std::vector<Exps>{{1, 1}}));
  const PolyRing *R1 = ring(1);
  // A generator exponent g becomes top + 1 - g in the dual, here 2 + 1 - 2 = 1.
  MonomialIdeal *a2 = monideal(R1, {{2}});
  EXPECT_EQ(gens(a2->alexander_dual(arrayint({2}))), (std::vector<Exps>{{1}}));
  EXPECT_EQ(gens(FrobbyAlexanderDual(a2, arrayint({2}))), (std::vector<Exps>{{1}}));
}

TEST(MonomialIdealOps, ZeroAndUnitOperands)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *I = monideal(R, {{1, 2, 0}, {0, 0, 3}});
  MonomialIdeal *zero = new MonomialIdeal(R);
  // Multiplying by zero lands in any ideal, so the colon and the saturation by the zero ideal are
  // both the whole ring.
  EXPECT_TRUE(I->quotient(*zero)->is_one());
  EXPECT_TRUE(I->sat(*zero)->is_one());
  // A varpower of length 1 has no pairs and is the monomial 1, whose colon changes nothing.
  std::vector<int> one = {1};
  EXPECT_TRUE(I->quotient(one.data())->is_equal(*I));
  // The zero ideal has no generator that could impose a condition, so its dual contains every
  // monomial.
  EXPECT_TRUE(zero->alexander_dual(arrayint({1, 1, 1}))->is_one());
  EXPECT_EQ((*I + *zero)->size(), 2);
  EXPECT_EQ((*I * *zero)->size(), 0);
  EXPECT_TRUE((*I - *zero)->is_equal(*I));
  EXPECT_EQ((*I - *I)->size(), 0);
  EXPECT_TRUE(I->intersect(*zero)->is_zero());
  EXPECT_TRUE(zero->radical()->is_zero());
  EXPECT_TRUE(zero->borel()->is_zero());
  MonomialIdeal *unit = monideal(R, {{0, 0, 0}});
  EXPECT_TRUE(unit->radical()->is_one());
  EXPECT_TRUE(I->quotient(*I)->is_one());
  EXPECT_TRUE(I->intersect(*unit)->is_equal(*I));
}

TEST(MonomialIdealOps, FrobbyRouteUsesTheVariablesUpToTheTopOne)
{
  const PolyRing *R = ring(5);
  // Top variable 2 in a ring of five variables.
  MonomialIdeal *I = monideal(R, {{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}});
  // The top has one entry for each ring variable, although only a, b and c occur in the
  // generators.
  MonomialIdeal *D = FrobbyAlexanderDual(I, arrayint({1, 1, 1, 1, 1}));
  ASSERT_NE(D, nullptr);
  for (int_bag *b : *D) EXPECT_LE(varpower::topvar(b->vp()), 2);
  // (ab, bc) has dual (b, ac) in the variables a, b, c.
  EXPECT_EQ(gens(D), (std::vector<Exps>{{1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}}));
  // An empty top means the lcm; a top below the lcm is refused.
  Xq_arrayint none = Xq_makearrayint(0);
  EXPECT_TRUE(FrobbyAlexanderDual(I, none)->is_equal(*D));
  // The lcm has exponent 2 in a but the top allows 1, so null is returned instead of an ideal.
  EXPECT_EQ(FrobbyAlexanderDual(monideal(R, {{2, 1, 0, 0, 0}}), arrayint({1, 1, 1, 1, 1})),
            nullptr);
}

TEST(MonomialIdealOps, RandomOperationsAgainstDefinitions)
{
  std::mt19937 gen(5);
  for (int round = 0; round < 40; round++)
    {
      int n = 2 + round % 2;
      const PolyRing *R = ring(n);
      std::vector<Exps> gi = random_monomials(gen, n, 1 + round % 5, 3);
      // Halving the round number changes this count at a different pace from the one above, which
      // varies the pairs of sizes.
      std::vector<Exps> gj = random_monomials(gen, n, 1 + (round / 2) % 4, 3);
      MonomialIdeal *I = monideal(R, gi), *J = monideal(R, gj);
      // Saved so that the end of the round can show that no operation altered its operands.
      std::vector<Exps> before_i = gens(I), before_j = gens(J);
      Exps m0 = random_monomials(gen, n, 1, 2)[0];
      std::vector<int> vm0 = vp_of(m0);
      auto in = [](const MonomialIdeal *A, const Exps &m) { return contains(A, m); };
      const int bound = 6;

      expect_membership(*I + *J, n, bound, [&](const Exps &m) { return in(I, m) || in(J, m); },
                        "sum");
      expect_membership(
          *I * *J, n, bound,
          [&](const Exps &m) {
            for (const Exps &a : gens(I))
              for (const Exps &b : gens(J))
                {
                  Exps ab = add(a, b);
                  bool div = true;
                  for (int k = 0; k < n; k++) div = div && ab[k] <= m[k];
                  if (div) return true;
                }
            return false;
          },
          "product");
      expect_membership(I->intersect(*J), n, bound,
                        [&](const Exps &m) { return in(I, m) && in(J, m); }, "intersection");
      expect_membership(I->intersect(vm0.data()), n, bound,
                        [&](const Exps &m) {
                          bool div = true;
                          for (int k = 0; k < n; k++) div = div && m0[k] <= m[k];
                          return in(I, m) && div;
                        },
                        "intersection with a monomial");
      expect_membership(I->quotient(vm0.data()), n, bound,
                        [&](const Exps &m) { return in(I, add(m, m0)); }, "colon by a monomial");
      expect_membership(I->quotient(*J), n, bound,
                        [&](const Exps &m) {
                          // Testing the generators of J is enough, because the other elements of J
                          // are built from their multiples.
                          for (const Exps &b : gens(J))
                            if (!in(I, add(m, b))) return false;
                          return true;
                        },
                        "colon by an ideal");
      expect_membership(I->erase(vm0.data()), n, bound,
                        [&](const Exps &m) { return in(I, add(m, scale(m0, 8))); },
                        "saturation by a monomial");
      expect_membership(I->sat(*J), n, bound,
                        [&](const Exps &m) {
                          // Each generator of J may need its own power, and every one of them has
                          // to bring m into I.
                          for (const Exps &b : gens(J))
                            if (!in(I, add(m, scale(b, 8)))) return false;
                          return true;
                        },
                        "saturation by an ideal");
      expect_membership(I->radical(), n, bound, [&](const Exps &m) { return in(I, scale(m, 4)); },
                        "radical");
      MonomialIdeal *diff = *I - *J;
      for (const Exps &a : gens(I)) EXPECT_EQ(contains(diff, a), !in(J, a));
      EXPECT_EQ(diff->size(), static_cast<int>([&] {
                  int k = 0;
                  for (const Exps &a : gens(I)) k += !in(J, a);
                  return k;
                }()));

      // The Alexander dual: m is in it when every generator g has a variable
      // with m_i >= top_i + 1 - g_i.
      Xq_arrayint l = I->lcm();
      std::vector<int> top(l->array, l->array + n);
      // In odd rounds the top lies one above the lcm in each variable, so both the tight and the
      // loose case are covered.
      for (int &t : top) t += round % 2;
      Xq_arrayint ta = arrayint(top);
      MonomialIdeal *D = I->alexander_dual(ta);
      expect_membership(D, n, bound,
                        [&](const Exps &m) {
                          for (const Exps &g : gens(I))
                            {
                              bool hit = false;
                              // Variables absent from g are skipped. Otherwise an exponent of top
                              // + 1 in an unrelated variable would count as a hit.
                              for (int k = 0; k < n; k++)
                                if (g[k] >= 1 && m[k] >= top[k] + 1 - g[k]) hit = true;
                              if (!hit) return false;
                            }
                          return true;
                        },
                        "Alexander dual");
      MonomialIdeal *F = FrobbyAlexanderDual(I, ta);
      ASSERT_NE(F, nullptr);
      // Frobby works in the variables up to the top one; compare there.
      EXPECT_TRUE(F->is_equal(*D)) << str(F) << " vs " << str(D);

      // Borel closure: Borel-fixed, contains I, and each generator comes
      // from a generator of I by moves to lower variables (prefix sums of
      // the exponents dominate, same degree).
      MonomialIdeal *B = I->borel();
      EXPECT_TRUE(B->is_borel());
      for (const Exps &a : gens(I)) EXPECT_TRUE(contains(B, a));
      for (const Exps &b : gens(B))
        {
          bool reachable = false;
          for (const Exps &a : gens(I))
            {
              // From b^2 to ab the prefix sums go from 0, 2 to 1, 2: none gets smaller and the
              // total stays the same, so ab is reachable.
              int sa = 0, sb = 0;
              bool dom = true;
              for (int k = 0; k < n; k++)
                {
                  sa += a[k];
                  sb += b[k];
                  dom = dom && sb >= sa;
                }
              if (dom && sa == sb) reachable = true;
            }
          EXPECT_TRUE(reachable);
        }
      // An ideal is Borel-fixed exactly when taking the closure adds nothing.
      EXPECT_EQ(I->is_borel(), I->is_equal(*B));

      for (MonomialIdeal *r :
           {*I + *J, *I * *J, I->intersect(*J), I->quotient(*J), I->sat(*J), I->radical(), B, D})
        expect_minimal(r);

      // Operands are never changed.
      EXPECT_EQ(gens(I), before_i);
      EXPECT_EQ(gens(J), before_j);
    }
}

TEST(MonomialIdealOps, TagsFollowTheFirstOperand)
{
  const PolyRing *R = ring(2);
  MonomialIdeal *I = monideal(R, {{2, 0}, {0, 3}});  // tags 0 (a2) and 1 (b3)
  MonomialIdeal *J = monideal(R, {{0, 1}});
  std::vector<int> tags;
  // The lcms with b are a^2 b with tag 0 and b^3 with tag 1. The tags come from I, and b^3 is
  // first in iteration order.
  for (int_bag *b : *I->intersect(*J)) tags.push_back(b->basis_elem());
  EXPECT_EQ(tags, (std::vector<int>{1, 0}));
  tags.clear();
  // The generator b^3 had tag 1 in I, yet every generator of the closure carries tag 0.
  for (int_bag *b : *I->borel()) tags.push_back(b->basis_elem());
  for (int t : tags) EXPECT_EQ(t, 0);
}

TEST(MonomialIdealOps, DualOfTheUnitIdeal)
{
  // The value 0 covers a ring without variables, where the top array is empty as well.
  for (int n : {0, 1, 3})
    {
      const PolyRing *R = ring(n);
      MonomialIdeal *unit = monideal(R, {Exps(static_cast<size_t>(n), 0)});
      ASSERT_TRUE(unit->is_one());
      Xq_arrayint top = arrayint(std::vector<int>(static_cast<size_t>(n), 1));
      MonomialIdeal *D = unit->alexander_dual(top);
      MonomialIdeal *F = FrobbyAlexanderDual(unit, top);
      ASSERT_NE(F, nullptr);
      // The generator 1 has no variable in which a monomial could meet its condition, so nothing
      // lies in the dual.
      EXPECT_TRUE(D->is_zero()) << n;
      EXPECT_TRUE(F->is_equal(*D)) << n << ": " << str(F);
      // F should have no generators, so the body runs only when the comparison above has already
      // failed. It then shows whether F uses a variable outside the ring.
      for (int_bag *b : *F) EXPECT_LT(varpower::topvar(b->vp()), n > 0 ? n : 1);
    }
}
