// MonomialTable: divisor lookups per component, masks past 32 variables,
// minimal-element selection, and lookups against a brute-force search.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "monomials/montable.hpp"
#include "newdelete.hpp"

namespace {

// Exponent vectors that live as long as the test (collected, reachable from
// this vector).
struct Vectors
{
  gc_vector<exponents_t> all;
  exponents_t make(const std::vector<int> &e)
  {
    // The extra int keeps the request above zero bytes when there are no variables. An atomic
    // block is not scanned for pointers, which is right for plain integers.
    auto p = static_cast<exponents_t>(getmem_atomic(sizeof(int) * (e.size() + 1)));
    for (size_t i = 0; i < e.size(); i++) p[i] = e[i];
    all.push_back(p);
    return p;
  }
};

std::vector<int> values(const gc_vector<MonomialTable::mon_term *> &terms)
{
  std::vector<int> v;
  for (auto *t : terms) v.push_back(t->_val);
  return v;
}

}  // namespace

TEST(MonomialTable, LookupsByComponent)
{
  Vectors V;
  MonomialTable *T = MonomialTable::make(3);
  T->insert(V.make({1, 0, 0}), 1, 10);
  T->insert(V.make({0, 2, 0}), 1, 11);
  T->insert(V.make({1, 1, 0}), 1, 12);
  T->insert(V.make({0, 0, 1}), 3, 30);
  EXPECT_EQ(T->count(), 4);
  // The slots run from 0 to the largest component used, so inserting into component 3 gives four
  // although two hold entries.
  EXPECT_EQ(T->n_components(), 4);

  exponents_t q = V.make({2, 2, 0});
  // All three entries of component 1 divide x^2 y^2, and the one inserted first is returned.
  EXPECT_EQ(T->find_divisor(q, 1), 10);
  gc_vector<MonomialTable::mon_term *> found;
  EXPECT_EQ(T->find_divisors(-1, q, 1, &found), 3);
  EXPECT_EQ(values(found), (std::vector<int>{10, 11, 12}));  // insertion order
  found.clear();
  // The first argument limits the number of matches, and -1 means no limit. With 2 the walk stops
  // before reaching the entry valued 12.
  EXPECT_EQ(T->find_divisors(2, q, 1, &found), 2);
  EXPECT_EQ(values(found), (std::vector<int>{10, 11}));
  // The query is y z^5. Neither x nor y^2 divides it, and the entry z, which does, belongs to
  // component 3 and must not be seen from component 1.
  EXPECT_EQ(T->find_divisors(-1, V.make({0, 1, 5}), 1), 0);
  EXPECT_EQ(T->find_divisor(V.make({0, 1, 5}), 1), -1);

  // Component 2 was never inserted into, 4 and 0 are outside.
  for (int comp : {2, 4, 100, 0})
    {
      // Each lookup has its own sign for a miss: -1 for a value, 0 for a count and null for an
      // entry.
      EXPECT_EQ(T->find_divisor(q, comp), -1);
      EXPECT_EQ(T->find_divisors(-1, q, comp), 0);
      EXPECT_EQ(T->find_exact(V.make({1, 0, 0}), comp), nullptr);
    }
  EXPECT_EQ(T->find_divisor(V.make({0, 0, 3}), 3), 30);

  ASSERT_NE(T->find_exact(V.make({1, 1, 0}), 1), nullptr);
  EXPECT_EQ(T->find_exact(V.make({1, 1, 0}), 1)->_val, 12);
  // The entry x y divides x y z, but an exact match needs equal exponents in all variables.
  EXPECT_EQ(T->find_exact(V.make({1, 1, 1}), 1), nullptr);
  delete T;
}

TEST(MonomialTable, RemembersTheLastMatch)
{
  Vectors V;
  MonomialTable *T = MonomialTable::make(2);
  T->insert(V.make({1, 0}), 1, 0);
  T->insert(V.make({0, 1}), 1, 1);
  // The second entry is found first for y^2, and then again for x y.
  EXPECT_EQ(T->find_divisor(V.make({0, 2}), 1), 1);
  // Both entries divide x y and the first has value 0, yet the remembered one wins. The result of
  // find_divisor thus depends on earlier calls, and callers can rely on getting some divisor but
  // not on which one.
  EXPECT_EQ(T->find_divisor(V.make({1, 1}), 1), 1);
  gc_vector<MonomialTable::mon_term *> found;
  // A search limited to one match uses the remembered entry too, so it returns 1 where a walk from
  // the front would give 0.
  EXPECT_EQ(T->find_divisors(1, V.make({1, 1}), 1, &found), 1);
  EXPECT_EQ(values(found), (std::vector<int>{1}));
  // A non-dividing remembered entry falls back to the list walk.
  EXPECT_EQ(T->find_divisor(V.make({3, 0}), 1), 0);
}

TEST(MonomialTable, MasksWrapPastTheWordSize)
{
  // With 33 variables the clashing indices are 32 and 0, with 65 they are 64 and 32. They are
  // multiples of 32 and so fall on the same bit.
  for (int n : {33, 65})
    {
      Vectors V;
      // Variables n-1 and n-33 share bit 0 of the mask.
      std::vector<int> a(n, 0), b(n, 0);
      a[n - 1] = 1;
      b[n - 33] = 1;
      EXPECT_EQ(MonomialTable::mask_of(n, V.make(a)), MonomialTable::mask_of(n, V.make(b)));

      MonomialTable *T = MonomialTable::make(n);
      T->insert(V.make(a), 1, 7);
      EXPECT_EQ(T->find_divisor(V.make(b), 1), -1);  // same mask, exponents decide
      std::vector<int> q(n, 0);
      q[n - 1] = 2;
      q[0] = 1;
      EXPECT_EQ(T->find_divisor(V.make(q), 1), 7);
      std::vector<int> first(n, 0);
      first[0] = 3;
      T->insert(V.make(first), 1, 8);
      // The new entry needs exponent 3 in variable 0 and the query has 1. Bit 0 is set in both
      // masks, so the comparison of exponents has to reject it.
      EXPECT_EQ(T->find_divisors(-1, V.make(q), 1), 1);
      q[0] = 3;
      EXPECT_EQ(T->find_divisors(-1, V.make(q), 1), 2);
    }
}

TEST(MonomialTable, NoVariables)
{
  Vectors V;
  MonomialTable *T = MonomialTable::make(0);
  // A vector without exponents divides any other such vector, so both entries match and the
  // earlier one is returned. The components are still kept apart.
  T->insert(V.make({}), 1, 4);
  T->insert(V.make({}), 1, 5);
  EXPECT_EQ(T->find_divisor(V.make({}), 1), 4);
  EXPECT_EQ(T->find_divisors(-1, V.make({}), 1), 2);
  EXPECT_EQ(T->find_divisor(V.make({}), 2), -1);
}

TEST(MonomialTable, MakeMinimalKeepsTheEarliest)
{
  Vectors V;
  // x y, x, x in component 1.
  gc_vector<exponents_t> exps{V.make({1, 1}), V.make({1, 0}), V.make({1, 0})};
  std::vector<int> comps{1, 1, 1}, vals{100, 101, 102}, rejects;
  MonomialTable *T = MonomialTable::make_minimal(2, exps, comps, vals, rejects);
  // The inputs are handled with divisors first: x at index 1 is kept, its copy at index 2 is
  // rejected, then x y at index 0. That gives the order {2,0}.
  EXPECT_EQ(rejects, (std::vector<int>{2, 0}));
  EXPECT_EQ(T->count(), 1);
  // The table returns the caller's value, 101, whereas rejects and the results of minimalize hold
  // input indices.
  EXPECT_EQ(T->find_divisor(V.make({5, 5}), 1), 101);

  std::vector<int> with, without;
  // The flag decides about equal monomials: true keeps both copies of x, false keeps just the
  // earliest. In either case x y is dropped.
  MonomialTable::minimalize(2, exps, comps, true, with);
  MonomialTable::minimalize(2, exps, comps, false, without);
  EXPECT_EQ(with, (std::vector<int>{1, 2}));
  EXPECT_EQ(without, (std::vector<int>{1}));

  // Components are kept apart; result is appended to.
  gc_vector<exponents_t> exps2{V.make({2, 0}), V.make({1, 0}), V.make({2, 0})};
  std::vector<int> comps2{2, 1, 1}, result{-5};
  // In component 1, x removes x^2 at index 2. The x^2 at index 0 stays because it is in component
  // 2, and it comes after index 1 since components are handled in increasing order.
  MonomialTable::minimalize(2, exps2, comps2, false, result);
  EXPECT_EQ(result, (std::vector<int>{-5, 1, 0}));
}

TEST(MonomialTable, AgreesWithBruteForce)
{
  const int n = 10;
  // The fixed seed makes a failure repeatable.
  std::mt19937 gen(99);
  std::uniform_int_distribution<int> expo(0, 6);
  Vectors V;
  auto random_vector = [&](int spread) {
    std::vector<int> e(n);
    // The first draw decides whether a variable appears and the second gives an exponent from 0 to
    // 3. A spread of 3 lets 3 draws in 7 through and a spread of 6 lets 6 in 7 through, so stored
    // vectors are sparser than queries and divisors do turn up.
    for (int &x : e) x = expo(gen) < spread ? expo(gen) / 2 : 0;
    return e;
  };
  MonomialTable *T = MonomialTable::make(n);
  gc_vector<std::pair<exponents_t, int>> stored;
  for (int i = 0; i < 200; i++)
    {
      exponents_t e = V.make(random_vector(3));
      int comp = 1 + i % 3;
      T->insert(e, comp, i);
      stored.push_back({e, comp});
    }
  for (int trial = 0; trial < 500; trial++)
    {
      exponents_t q = V.make(random_vector(6));
      int comp = 1 + trial % 3;
      // Filled in insertion order, since an unlimited find_divisors is compared with it as a
      // sequence and not as a set.
      std::vector<int> expected;
      for (size_t i = 0; i < stored.size(); i++)
        {
          if (stored[i].second != comp) continue;
          bool divides = true;
          for (int j = 0; j < n; j++)
            if (stored[i].first[j] > q[j]) divides = false;
          if (divides) expected.push_back(static_cast<int>(i));
        }
      gc_vector<MonomialTable::mon_term *> found;
      EXPECT_EQ(T->find_divisors(-1, q, comp, &found), static_cast<int>(expected.size()));
      EXPECT_EQ(values(found), expected);
      // Which divisor is returned can depend on the match remembered from an earlier trial, so
      // only membership in the expected list is checked.
      int d = T->find_divisor(q, comp);
      if (expected.empty())
        EXPECT_EQ(d, -1);
      else
        EXPECT_NE(std::find(expected.begin(), expected.end(), d), expected.end());
    }
}

TEST(MonomialTable, ShowAndDestroy)
{
  Vectors V;
  MonomialTable *T = MonomialTable::make(2);
  T->insert(V.make({1, 2}), 2, 5);
  char *text = nullptr;
  size_t len = 0;
  FILE *f = open_memstream(&text, &len);
  T->show(f);
  // The text pointer and length are dependable only after the stream has been flushed or closed,
  // so this must come before the comparison.
  fclose(f);
  EXPECT_STREQ(text,
               "monomial table: 2 vars, 3 components, 1 elements\n"
               "  -- component 2 --\n"
               "[1 2 ] (5)\n"
               "\n");
  free(text);
  T->~MonomialTable();
  EXPECT_EQ(T->count(), 0);
  EXPECT_EQ(T->n_components(), 0);
  freemem(T);
}
