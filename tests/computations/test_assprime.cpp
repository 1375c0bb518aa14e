// Maximal independent sets of monomial ideals.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "computations/assprime.hpp"
#include "monomials/monideal.hpp"
#include "platform/rings/polyring.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// The coefficient field is of no weight here, since the ideals are given by exponent vectors
// alone.
const PolyRing *ring(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  return make_poly_ring("ZZ/101", names);
}

// Complements of the smallest covers, as exponent vectors, sorted.
std::vector<Exps> max_independent_sets(const std::vector<Exps> &g, int n, int &codim)
{
  std::vector<unsigned> smallest;
  // One more than the largest possible cover. The value survives if there is no cover at all, as
  // for the unit ideal.
  codim = n + 1;
  for (unsigned s : covers(g, n))
    {
      int k = __builtin_popcount(s);
      if (k < codim)
        {
          codim = k;
          // A smaller cover makes those collected so far useless; equal ones are gathered below.
          smallest.clear();
        }
      if (k == codim) smallest.push_back(s);
    }
  std::vector<Exps> result;
  for (unsigned s : smallest)
    {
      Exps e(static_cast<size_t>(n), 0);
      // Bit v set means variable v is in the cover. With n = 3 the mask 1 gives {0, 1, 1}.
      for (int v = 0; v < n; v++) e[v] = 1 - (s >> v & 1);
      result.push_back(e);
    }
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

TEST(AssociatedPrimes, Examples)
{
  const PolyRing *R = ring(3);
  // x0 divides both generators, so it covers them alone: codimension 1, with x1 and x2
  // independent.
  MonomialIdeal *I = monideal(R, {{1, 1, 0}, {1, 0, 1}});
  EXPECT_EQ(AssociatedPrimes(I).codimension(), 1);
  EXPECT_EQ(gens(AssociatedPrimes(I).associated_primes(0)), (std::vector<Exps>{{0, 1, 1}}));
  EXPECT_EQ(gens(AssociatedPrimes(I, 1).associated_primes(0)), (std::vector<Exps>{{0, 1, 1}}));

  // Zero ideal: all variables independent; unit ideal: none.
  MonomialIdeal *zero = new MonomialIdeal(R);
  EXPECT_EQ(AssociatedPrimes(zero).codimension(), 0);
  EXPECT_EQ(gens(AssociatedPrimes(zero).associated_primes(0)), (std::vector<Exps>{{1, 1, 1}}));
  MonomialIdeal *unit = monideal(R, {{0, 0, 0}});
  // In three variables this is n + 1, the same convention the enumeration above uses.
  EXPECT_EQ(AssociatedPrimes(unit).codimension(), 4);
  EXPECT_EQ(AssociatedPrimes(unit).associated_primes(0)->size(), 0);

  // A count limit of 1 stops after the first set: (x0x1, x2x3) has four.
  MonomialIdeal *J = monideal(ring(4), {{1, 1, 0, 0}, {0, 0, 1, 1}});
  // A smallest cover takes one variable from each generator, 2 * 2 = 4 choices.
  EXPECT_EQ(AssociatedPrimes(J).associated_primes(0)->size(), 4);
  EXPECT_EQ(AssociatedPrimes(J).associated_primes(1)->size(), 1);
}

TEST(AssociatedPrimes, RandomIdealsAgainstEnumeratedCovers)
{
  // A fixed seed keeps the ideals the same from run to run.
  std::mt19937 gen(23);
  for (int round = 0; round < 80; round++)
    {
      // n runs from 2 to 8, so at most 256 subsets have to be tried as covers.
      int n = 2 + round % 7;
      MonomialIdeal *I = monideal(ring(n), random_monomials(gen, n, 1 + round % 8, 3, 3));
      int codim;
      std::vector<Exps> expected = max_independent_sets(gens(I), n, codim);
      EXPECT_EQ(AssociatedPrimes(I).codimension(), codim);
      EXPECT_EQ(sorted_gens(AssociatedPrimes(I).associated_primes(0)), expected);
      // A limit of -1 means no limit, just like 0, and handing in the known codimension must not
      // lose any set.
      EXPECT_EQ(sorted_gens(AssociatedPrimes(I, codim).associated_primes(-1)), expected);
    }
}
