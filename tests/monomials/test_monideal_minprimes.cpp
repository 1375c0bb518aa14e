// Minimal primes and codimension of monomial ideals, against covers found by
// enumerating all sets of variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "monomials/monideal-minprimes.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/emit.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

const PolyRing *ring(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  return make_poly_ring("ZZ/101", names);
}

// The minimal covers of the generators' supports, as exponent vectors.
std::vector<Exps> minimal_covers(const std::vector<Exps> &g, int n, int maxsize)
{
  // Each cover is a bit mask with bit v standing for variable v. Dropping large covers first
  // cannot spoil the minimality test, because a proper subset of a kept cover is smaller and so is
  // kept too.
  std::vector<unsigned> small;
  for (unsigned s : covers(g, n))
    if (__builtin_popcount(s) <= maxsize) small.push_back(s);
  std::vector<Exps> result;
  for (unsigned s : small)
    {
      bool minimal = true;
      // The condition holds when t is a proper subset of s, which makes s redundant.
      for (unsigned t : small)
        if (t != s && (t & s) == t) minimal = false;
      if (!minimal) continue;
      Exps e(static_cast<size_t>(n), 0);
      // The mask 6 in three variables becomes {0,1,1}.
      for (int v = 0; v < n; v++) e[v] = s >> v & 1;
      result.push_back(e);
    }
  // Sorted so that it can be compared directly with sorted_gens.
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

TEST(MinimalPrimes, TwoGeneratorsInThreeVariables)
{
  const PolyRing *R = ring(3);
  // The ideal (x0 x1, x0 x2) has the minimal primes (x0) and (x1, x2), and the smaller one gives
  // codimension 1.
  MonomialIdeal *I = monideal(R, {{1, 1, 0}, {1, 0, 1}});
  EXPECT_EQ(MinimalPrimes(I).codimension(), 1);

  std::string out;
  emit_capture_begin(&out);
  // Each prime comes back as the product of its variables, so {0,1,1} stands for (x1, x2). The
  // bound 2 admits both primes.
  MonomialIdeal *P = MinimalPrimes(I).alg1_min_primes(2, 0);
  emit_capture_end();
  EXPECT_EQ(out, "number of tentative minprimes is 3 actual number is 2\n");
  EXPECT_EQ(gens(P), (std::vector<Exps>{{0, 1, 1}, {1, 0, 0}}));

  out.clear();
  emit_capture_begin(&out);
  // With the bound 1 the prime (x1, x2) needs too many variables and only (x0) is left.
  MonomialIdeal *P1 = MinimalPrimes(I).alg1_min_primes(1, 0);
  emit_capture_end();
  EXPECT_EQ(out, "number of tentative minprimes is 1 actual number is 1\n");
  EXPECT_EQ(gens(P1), (std::vector<Exps>{{1, 0, 0}}));

  EXPECT_EQ(sorted_gens(MinimalPrimes(I).min_primes(3, 0)), sorted_gens(P));
}

TEST(MinimalPrimes, ZeroAndUnitIdeals)
{
  const PolyRing *R = ring(3);
  MonomialIdeal *zero = new MonomialIdeal(R);
  EXPECT_EQ(MinimalPrimes(zero).codimension(), 0);
  std::string out;
  emit_capture_begin(&out);
  MonomialIdeal *P = MinimalPrimes(zero).alg1_min_primes(0, 0);
  emit_capture_end();
  // The zero prime has no variables, and the empty product is the monomial 1.
  EXPECT_TRUE(P->is_one());  // the zero prime
  EXPECT_EQ(out, "number of tentative minprimes is 1 actual number is 1\n");
  EXPECT_TRUE(MinimalPrimes(zero).min_primes(2, 0)->is_one());

  MonomialIdeal *unit = monideal(R, {{0, 0, 0}});
  // No prime contains the unit ideal, so the codimension is one more than the number of variables,
  // 3 + 1.
  EXPECT_EQ(MinimalPrimes(unit).codimension(), 4);
  out.clear();
  emit_capture_begin(&out);
  MonomialIdeal *Q = MinimalPrimes(unit).alg1_min_primes(4, 0);
  emit_capture_end();
  EXPECT_EQ(Q->size(), 0);
  EXPECT_EQ(out, "number of tentative minprimes is 0 actual number is 0\n");

  // A bound of 0 or below finds nothing in a nonzero ideal.
  MonomialIdeal *I = monideal(R, {{1, 0, 0}});
  emit_capture_begin(&out);
  EXPECT_EQ(MinimalPrimes(I).alg1_min_primes(0, 0)->size(), 0);
  EXPECT_EQ(MinimalPrimes(I).alg1_min_primes(-3, 0)->size(), 0);
  emit_capture_end();
}

TEST(MinimalPrimes, RandomIdealsAgainstEnumeratedCovers)
{
  std::mt19937 gen(11);
  std::string sink;
  // Collects the count lines of the whole loop, whose text is not checked.
  emit_capture_begin(&sink);
  for (int round = 0; round < 80; round++)
    {
      int n = 2 + round % 7;
      const PolyRing *R = ring(n);
      std::vector<Exps> g = random_monomials(gen, n, 1 + round % 9, 2, 3);
      MonomialIdeal *I = monideal(R, g);
      std::vector<Exps> all = minimal_covers(gens(I), n, n);
      // Starts one above the largest possible cover, the same value the unit ideal gets, and then
      // drops to the size of the smallest cover.
      int codim = n + 1;
      for (const Exps &c : all)
        {
          int k = 0;
          for (int x : c) k += x;
          codim = std::min(codim, k);
        }
      EXPECT_EQ(MinimalPrimes(I).codimension(), codim);
      // Each bound is tried, so both algorithms must cut off at the right size as well as find the
      // full list at n.
      for (int maxcodim = 0; maxcodim <= n; maxcodim++)
        {
          std::vector<Exps> expected = minimal_covers(gens(I), n, maxcodim);
          EXPECT_EQ(sorted_gens(MinimalPrimes(I).alg1_min_primes(maxcodim, 0)), expected);
          EXPECT_EQ(sorted_gens(MinimalPrimes(I).min_primes(maxcodim, 0)), expected);
        }
      // A count limit bounds the number found.
      EXPECT_LE(MinimalPrimes(I).min_primes(n, 1)->size(), 1);
    }
  emit_capture_end();
}
