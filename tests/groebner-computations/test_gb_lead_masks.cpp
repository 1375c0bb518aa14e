// The lead-term table of the classic computation: its divisor search against a
// brute-force search, over components, insertions out of order and removals.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "groebner-computations/gb-lead-masks.hpp"

namespace {

// The table beside a plain list of (component, index, lead) it is checked on.
struct Checked
{
  int nvars;
  LeadMaskTable T;
  std::map<std::pair<int, int>, std::vector<int>> leads;  // (comp, idx) -> lead

  explicit Checked(int n) : nvars(n), T(n) {}

  void insert(int comp, int idx, const std::vector<int> &e)
  {
    T.insert(comp, e.data(), idx);
    leads[{comp, idx}] = e;
  }
  bool remove(int comp, int idx)
  {
    leads.erase({comp, idx});
    return T.remove(comp, idx);
  }
  std::vector<int> brute(int comp, const std::vector<int> &e) const
  {
    std::vector<int> r;
    for (const auto &[key, lead] : leads)
      {
        if (key.first != comp) continue;
        bool divides = true;
        for (int i = 0; i < nvars; i++)
          if (lead[static_cast<size_t>(i)] > e[static_cast<size_t>(i)]) divides = false;
        if (divides) r.push_back(key.second);
      }
    return r;  // (the map keeps them by increasing index)
  }
  std::vector<int> found(int comp, const std::vector<int> &e) const
  {
    std::vector<int> r{-7};  // found divisors are appended after what is there
    T.find_divisors(comp, e.data(), r);
    EXPECT_EQ(r.front(), -7);
    r.erase(r.begin());
    return r;
  }
};

// Random leads and queries with small exponents (so that divisors are
// frequent) and a few large ones (past the mask thresholds), in two
// components, with removals and indices inserted out of order.
TEST(GbLeadMasks, AgreesWithBruteForce)
{
  for (int nvars : {0, 1, 3, 8, 9, 15, 16, 17, 40, 64, 70})
    {
      SCOPED_TRACE(nvars);
      std::mt19937 gen(static_cast<unsigned>(nvars) * 7919u);
      auto exponent = [&] {
        const unsigned r = gen() % 100;
        if (r < 55) return 0;
        if (r < 97) return static_cast<int>(gen() % 4);
        return static_cast<int>(gen() % 600);  // past the last threshold
      };
      auto monomial = [&] {
        std::vector<int> e(static_cast<size_t>(nvars));
        for (int &a : e) a = exponent();
        return e;
      };
      Checked C(nvars);
      int next = 0;
      size_t hits = 0;
      for (int round = 0; round < 300; round++)
        {
          const int comp = 1 + static_cast<int>(gen() % 2);
          if (round % 37 == 5)
            C.insert(comp, -1 - round, monomial());  // before all others
          else
            C.insert(comp, next++, monomial());
          if (round % 11 == 10)
            {
              // take out an element present, and one absent
              auto it = C.leads.begin();
              std::advance(it, static_cast<long>(gen() % C.leads.size()));
              const auto key = it->first;
              EXPECT_TRUE(C.remove(key.first, key.second));
              EXPECT_FALSE(C.T.remove(key.first, key.second));
            }
          for (int q = 0; q < 4; q++)
            {
              std::vector<int> e = monomial();
              for (int &a : e) a += static_cast<int>(gen() % 3);
              const int qc = static_cast<int>(gen() % 4);  // (0 and 3: no entries)
              const std::vector<int> want = C.brute(qc, e);
              ASSERT_EQ(C.found(qc, e), want) << "round " << round;
              hits += want.size();
            }
        }
      EXPECT_EQ(C.T.size(), C.leads.size());
      if (nvars <= 9)
        {
          EXPECT_GT(hits, 100u);  // (the search is exercised)
        }
    }
}

// Leads whose masks and signatures equal the query's, or are subsets of
// them, without dividing it: only the exponents tell.
TEST(GbLeadMasks, EqualMasksWithoutDivision)
{
  Checked C(3);
  // 6 and 7 reach the same thresholds (up to 6), as do 12 and 13 (up to 12)
  C.insert(1, 0, {6, 0, 1});
  C.insert(1, 1, {7, 0, 1});
  C.insert(1, 2, {0, 13, 0});
  C.insert(1, 3, {0, 0, 0});  // the unit divides everything
  C.insert(2, 4, {6, 0, 1});  // another component
  EXPECT_EQ(C.T.mask(std::vector<int>{6, 0, 1}.data()), C.T.mask(std::vector<int>{7, 0, 1}.data()));
  EXPECT_EQ(C.T.mask(std::vector<int>{7, 12, 2}.data()), C.T.mask(std::vector<int>{7, 13, 2}.data()));
  const std::vector<std::pair<std::vector<int>, std::vector<int>>> cases = {
      {{6, 0, 1}, {0, 3}},
      {{7, 0, 1}, {0, 1, 3}},
      {{7, 14, 0}, {2, 3}},
      {{7, 12, 2}, {0, 1, 3}},
      {{0, 0, 0}, {3}},
      {{300, 300, 300}, {0, 1, 2, 3}},
  };
  for (const auto &[e, want] : cases) EXPECT_EQ(C.found(1, e), want);
  EXPECT_EQ(C.found(2, {6, 1, 1}), (std::vector<int>{4}));
  EXPECT_TRUE(C.remove(1, 3));
  EXPECT_EQ(C.found(1, {0, 0, 0}), (std::vector<int>{}));
  EXPECT_EQ(C.found(1, {7, 0, 1}), (std::vector<int>{0, 1}));
  // a replacement: the same index back with another lead
  C.insert(1, 3, {0, 1, 0});
  EXPECT_EQ(C.found(1, {7, 12, 2}), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(C.found(1, {7, 0, 1}), (std::vector<int>{0, 1}));
}

}  // namespace
