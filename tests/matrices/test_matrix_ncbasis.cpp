// Word bases of quotients of free algebras.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "matrices/matrix-ncbasis.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace {

// Enumerates the words of a free algebra that avoid the leading words of a given list, and
// compares them with expected words or counts. The table test feeds hand-written lists straight to
// ncBasis; the finite quotients first go through NCGroebner, whose current value then serves as
// the list. The other tests cover an enumeration ended by an interrupt and the refusal of gradings
// or bounds with more than one degree. Strings are parsed into polynomials on the way in and
// printed again on the way out.
struct NCBasisCase
{
  std::vector<std::string> basis;
  // Inclusive degree bounds; an empty vector means no bound on that side.
  std::vector<int> lo, hi;
  // The largest number of words to return: -1 sets no limit, and 0 gives an empty result.
  int limit;
  std::vector<std::string> words;
};

std::vector<std::string> words(const XqFreeAlgebra *A, const PolyList &r)
{
  std::vector<std::string> s;
  // Keeps the order of the result, so the comparison in the table test also pins the order of
  // enumeration, where x0^2 comes before x1.
  for (const Poly *f : r) s.push_back(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(f)));
  return s;
}

ConstPolyList parse(const XqFreeAlgebra *A, const std::vector<std::string> &polys)
{
  ConstPolyList r;
  for (const std::string &s : polys) r.push_back(XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)));
  return r;
}

}  // namespace

TEST(NCBasis, NormalWordsInDegreeRanges)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x0", "x1"});
  const std::vector<NCBasisCase> cases = {
      {{}, {0}, {2}, -1, {"1", "x0", "x0^2", "x0x1", "x1", "x1x0", "x1^2"}},
      {{"x0*x1"}, {0}, {2}, -1, {"1", "x0", "x0^2", "x1", "x1x0", "x1^2"}},
      {{"x0*x1"}, {0}, {2}, 3, {"1", "x0", "x0^2"}},
      {{"x0*x1"}, {2}, {2}, -1, {"x0^2", "x1x0", "x1^2"}},
      {{"x0*x1"}, {}, {2}, 0, {}},
      // an element with the empty leading word: the quotient is zero
      {{"3"}, {0}, {2}, -1, {}},
      // zero polynomials are skipped
      {{"0", "x0*x1"}, {}, {1}, -1, {"1", "x0", "x1"}},
  };
  for (const NCBasisCase &c : cases)
    {
      PolyList result;
      result.push_back(nullptr);  // what result held is dropped
      // The leading words decide the outcome: with x0*x1 given, degree 2 keeps three of its four
      // words.
      ASSERT_TRUE(ncBasis(A->freeAlgebra(), parse(A, c.basis), c.lo, c.hi, c.limit, result));
      EXPECT_EQ(words(A, result), c.words) << c.basis.size() << " " << c.limit;
    }
}

TEST(NCBasis, BasesOfFiniteQuotients)
{
  // math: the words of a finite-dimensional quotient, with no degree bound
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  auto count = [&](const std::vector<std::string> &gens, int deg) {
    NCGroebner G(A->freeAlgebra(), parse(A, gens), deg, 0);
    // The basis must be computed before currentValue is read, because ncBasis looks at the leading
    // words of the list it gets.
    G.compute(deg);
    PolyList result;
    // Without bounds or a limit, the enumeration ends because the quotient has finitely many
    // words.
    EXPECT_TRUE(ncBasis(A->freeAlgebra(), G.currentValue(), {}, {}, -1, result));
    std::vector<int> byDegree;
    for (const Poly *f : result)
      {
        size_t d = static_cast<size_t>(A->freeAlgebra().heft_degree(*f).first);
        // Grows the table up to degree d and fills skipped degrees with 0.
        if (byDegree.size() <= d) byDegree.resize(d + 1, 0);
        byDegree[d]++;
      }
    return byDegree;
  };
  std::vector<int> commuting = count({"x*y - y*x", "x*x*x", "y*y*y"}, 10);
  // Commuting variables with x^3 = y^3 = 0 leave the products of x^0..x^2 and y^0..y^2, so 3 * 3 =
  // 9 words.
  EXPECT_EQ(std::accumulate(commuting.begin(), commuting.end(), 0), 9);
  // Position is degree: 1 for the empty word, 2 for x and y, then 4 - 1 = 3, since one relation
  // removes one of the four words of degree 2.
  EXPECT_EQ(count({"x*x - y*x", "y*y*y"}, 20), (std::vector<int>{1, 2, 3, 3, 2, 1}));
}

TEST(NCBasis, InterruptKeepsTheWordsFound)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  PolyList result;
  // Must be armed before the call, as two free variables give infinitely many words.
  host::raise_interrupt_after(10);
  // no bound and no limit: only the interrupt ends it
  EXPECT_TRUE(ncBasis(A->freeAlgebra(), {}, {}, {}, -1, result));
  // Resets the interrupt state before other tests run.
  host::clear_interrupt();
  host::raise_interrupt_after(0);
  EXPECT_GT(result.size(), 0u);
  EXPECT_LT(result.size(), 20u);
}

TEST(NCBasis, OnlySinglyGradedAlgebras)
{
  std::vector<std::string> names = {"x", "y"};
  // The four degree entries are read in pairs, giving x the degree (1,0) and y the degree (0,1).
  const XqFreeAlgebra *A = XqFreeAlgebra::create(xqtest::coefficient_ring("QQ"), names,
                                                 PolyRing::get_degree_ring(2), {1, 0, 0, 1}, {},
                                                 {1, 1});
  ASSERT_NE(A, nullptr);
  clear_error();
  PolyList result;
  EXPECT_FALSE(ncBasis(A->freeAlgebra(), {}, {0}, {2}, -1, result));
  EXPECT_STREQ(error_message(), "expected singly graded algebra");
  const XqFreeAlgebra *B = xqtest::make_free_algebra("QQ", names);
  clear_error();
  // B itself has one degree; here it is the lower bound of length 2 that is refused, with the same
  // message.
  EXPECT_FALSE(ncBasis(B->freeAlgebra(), {}, {0, 1}, {2}, -1, result));
  EXPECT_STREQ(error_message(), "expected singly graded algebra");
}
