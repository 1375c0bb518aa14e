// Sparse monomials of the newer F4 code: text, lcm, product, quotient, and
// the merge under them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "f4/memblock.hpp"
#include "gb-f4/MonomialView.hpp"

using newf4::MonomialView;

namespace {

// Copies the whole encoding, the leading length word included, so that results compare with plain
// vectors.
std::vector<int32_t> words(const MonomialView &m)
{
  return std::vector<int32_t>(m.data(), m.data() + m.size());
}

}  // namespace

TEST(MonomialView, Display)
{
  std::vector<int32_t> a2b = {5, 0, 2, 1, 1};
  std::vector<int32_t> one = {1};
  std::ostringstream o;
  MonomialView::display(o, {"a", "b"}, MonomialView(a2b.data()));
  EXPECT_EQ(o.str(), "a^2*b");
  std::ostringstream p;
  // The monomial 1 has no variables, so it prints as nothing and needs no names.
  MonomialView::display(p, {}, MonomialView(one.data()));
  EXPECT_EQ(p.str(), "");
  // With two names the valid variables are 0 and 1; the cases try one past the end and one below
  // zero.
  for (std::vector<int32_t> bad : {std::vector<int32_t>{3, 2, 1}, {3, -1, 1}})
    {
      std::ostringstream q;
      try
        {
          MonomialView::display(q, {"a", "b"}, MonomialView(bad.data()));
          ADD_FAILURE();
        }
      catch (const exc::engine_error &e)
        {
          EXPECT_STREQ(e.what(), "variable out of range");
        }
    }
}

TEST(MonomialView, LcmProductQuotient)
{
  // Results are views of words in this block, so it has to outlive them.
  MemoryBlock block;
  auto m = [](std::vector<int32_t> w) { return w; };
  std::vector<int32_t> one = m({1}), x0 = m({3, 0, 1}), x0cube = m({3, 0, 3});
  std::vector<int32_t> x0sq_x3 = m({5, 0, 2, 3, 1}), x1x2 = m({5, 1, 4, 2, 1});
  MonomialView v1(one.data()), a(x0sq_x3.data()), b(x0cube.data()), c(x1x2.data()),
      d(x0.data());

  // The braced list is evaluated from top to bottom, so each result is made while the earlier ones
  // already lie in the block. Comparing them all afterwards would reveal one overwriting another.
  struct Case
  {
    MonomialView result;
    std::vector<int32_t> expected;
  } cases[] = {
      {MonomialView::quotient(a, b, block), {3, 3, 1}},  // x0 drops out, x3 stays
      {MonomialView::quotient(a, d, block), {5, 0, 1, 3, 1}},
      {MonomialView::quotient(a, a, block), {1}},
      {MonomialView::quotient(c, a, block), {5, 1, 4, 2, 1}},  // b's own variables go
      {MonomialView::quotient(a, c, block), {5, 0, 2, 3, 1}},
      {MonomialView::lcm(v1, a, block), {5, 0, 2, 3, 1}},
      {MonomialView::lcm(a, c, block), {9, 0, 2, 1, 4, 2, 1, 3, 1}},
      {MonomialView::lcm(a, b, block), {5, 0, 3, 3, 1}},
      {MonomialView::product(d, d, block), {3, 0, 2}},
      {MonomialView::product(c, a, block), {9, 0, 2, 1, 4, 2, 1, 3, 1}},
      {MonomialView::product(v1, v1, block), {1}},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    EXPECT_EQ(words(cases[i].result), cases[i].expected) << i;
  // every result is still intact after the later ones were made
  EXPECT_EQ(words(cases[0].result), (std::vector<int32_t>{3, 3, 1}));

  // trimmed results lie one after another in the block
  MonomialView p = MonomialView::product(d, d, block);
  MonomialView q = MonomialView::product(d, d, block);
  EXPECT_LT(q.data(), p.data() + 5);  // untrimmed, q would start at p + 6

  // The exponent is the largest 32-bit signed value; multiplying by x0 would overflow it, and
  // product must throw instead of wrapping.
  std::vector<int32_t> big = {3, 0, 2147483647};
  EXPECT_THROW(MonomialView::product(MonomialView(big.data()), d, block), exc::engine_error);
}

TEST(MonomialView, CombineKeepsRestsOnRequest)
{
  // The two monomials, x0 x5^2 and x2^3 x7, share no variable, so the function for common
  // exponents has no part in the results and the two flags alone decide them.
  MemoryBlock block;
  std::vector<int32_t> a = {5, 0, 1, 5, 2}, b = {5, 2, 3, 7, 1};
  auto first = [](int x, int) { return x; };
  struct Case
  {
    bool keepA, keepB;
    std::vector<int32_t> expected;
  } cases[] = {
      {true, true, {9, 0, 1, 2, 3, 5, 2, 7, 1}},
      {true, false, {5, 0, 1, 5, 2}},  // nothing of b alone is kept
      {false, true, {5, 2, 3, 7, 1}},
      {false, false, {1}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(words(MonomialView::combine(MonomialView(a.data()), MonomialView(b.data()),
                                          c.keepA, c.keepB, first, block)),
              c.expected);
}
