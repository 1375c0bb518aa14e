// The divisor lookup tree and the minimalization of varpower monomials.
#include <gtest/gtest.h>

#include <vector>

#include "f4/f4-monlookup.hpp"

namespace {

// Varpowers over x = variable 1, y = variable 0 (decreasing variables).
std::vector<monomial_word> vp(std::vector<std::pair<int, int>> pairs)
{
  // The first word counts the pairs, and each pair follows as variable, then exponent: x^2*y
  // becomes 2, 1, 2, 0, 1.
  std::vector<monomial_word> out{static_cast<monomial_word>(pairs.size())};
  for (auto &p : pairs)
    {
      out.push_back(p.first);
      out.push_back(p.second);
    }
  return out;
}

TEST(F4MonomialLookupTable, FindsDivisors)
{
  F4MonomialLookupTableT<int> T(2);
  auto x2 = vp({{1, 2}});
  auto x2y = vp({{1, 2}, {0, 1}});
  auto xy2 = vp({{1, 1}, {0, 2}});
  auto y3 = vp({{0, 3}});
  T.insert_minimal_vp(0, x2.data(), 7);
  int key = -1;
  EXPECT_TRUE(T.find_one_divisor_vp(0, x2y.data(), key));
  EXPECT_EQ(key, 7);
  // x^2 needs exponent 2 in x, and x*y^2 has only 1.
  EXPECT_FALSE(T.find_one_divisor_vp(0, xy2.data(), key));
  // Other components: none stored, or beyond the last.
  EXPECT_FALSE(T.find_one_divisor_vp(1, x2y.data(), key));
  EXPECT_FALSE(T.find_one_divisor_vp(9, x2y.data(), key));

  T.insert_minimal_vp(0, y3.data(), 8);
  int k2 = 0;
  // The stored x^2 divides x^2*y, so the insertion is refused and k2 is overwritten with the key
  // of that divisor.
  EXPECT_FALSE(T.insert_vp(0, x2y.data(), k2));
  EXPECT_EQ(k2, 7);
  // k2 must be set again, since the refused insertion left 7 in it. Neither x^2 nor y^3 divides
  // x*y^2, so it goes in under 9 as the third entry.
  k2 = 9;
  EXPECT_TRUE(T.insert_vp(0, xy2.data(), k2));
  EXPECT_EQ(T.length(), 3);
  std::vector<int> keys;
  auto big = vp({{1, 3}, {0, 3}});
  T.find_all_divisors_vp(0, big.data(), keys);
  // Sorting keeps the check independent of the order in which the tree is walked.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{7, 8, 9}));

  // Packed monomials: word 1 names the component.
  MonomialInfo M(2, nullptr, {1, 1}, {0, 0});
  std::vector<monomial_word> m(M.nslots);
  int64_t e[] = {1, 2};  // y x^2
  M.from_exponent_vector(e, 0, m.data());
  EXPECT_TRUE(T.find_one_divisor_packed(&M, m.data(), key));
  EXPECT_EQ(key, 7);
  M.from_exponent_vector(e, 1, m.data());
  EXPECT_FALSE(T.find_one_divisor_packed(&M, m.data(), key));
}

TEST(F4MonomialLookupTable, EmptyMonomialDividesEverything)
{
  F4MonomialLookupTableT<int> T(3);
  // With no pairs the varpower is the single word 0, the monomial 1.
  auto one = vp({});
  T.insert_minimal_vp(2, one.data(), 4);
  int key = -1;
  for (auto m : {vp({}), vp({{2, 5}}), vp({{1, 1}, {0, 9}})})
    {
      EXPECT_TRUE(T.find_one_divisor_vp(2, m.data(), key));
      EXPECT_EQ(key, 4);
    }
  EXPECT_FALSE(T.find_one_divisor_vp(0, one.data(), key));
}

TEST(F4MonomialLookupTable, MinimalizeKeepsFirstOfEqual)
{
  auto x2y = vp({{1, 2}, {0, 1}});
  auto xy_a = vp({{1, 1}, {0, 1}});
  auto xy_b = vp({{1, 1}, {0, 1}});
  std::vector<varpower_monomial> vps{x2y.data(), xy_a.data(), xy_b.data()};
  // The 42 already present shows that indices are appended and the vector is not cleared. Index 1
  // then removes both its multiple at 0 and its equal at 2.
  std::vector<int> result{42};
  minimalize_varpower_monomials(vps, result);
  EXPECT_EQ(result, (std::vector<int>{42, 1}));

  // By degree, then index; divisible ones of higher degree drop out.
  auto z = vp({{12, 1}});
  auto x3 = vp({{1, 3}});
  auto z2x = vp({{12, 2}, {1, 1}});
  // The degrees are 3, 3 and 1, so z at index 2 is taken first and removes z^2*x; x^3 survives as
  // index 0.
  std::vector<varpower_monomial> more{x3.data(), z2x.data(), z.data()};
  std::vector<int> r2;
  minimalize_varpower_monomials(more, r2);
  EXPECT_EQ(r2, (std::vector<int>{2, 0}));
}

}  // namespace
