// The F4 pair set: pair construction, minimal quotients, the parallel
// filter and degree-by-degree hand-out.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "f4/f4-spairs.hpp"

namespace {

// A basis list of monomial elements over nvars variables.
struct Basis
{
  MonomialInfo M;
  gb_array gb;
  std::vector<std::unique_ptr<gbelem>> owned;
  std::vector<std::unique_ptr<monomial_word[]>> words;
  explicit Basis(int nvars, std::vector<int> module_heft = {0})
      : M(nvars, nullptr, std::vector<int>(static_cast<size_t>(nvars), 1), module_heft)
  {
  }
  void add(std::vector<int64_t> e, int comp = 0, int kind = ELEM_MIN_GB)
  {
    words.emplace_back(new monomial_word[static_cast<size_t>(M.nslots)]);
    M.from_exponent_vector(e.data(), comp, words.back().get());
    owned.emplace_back(new gbelem);
    gbelem *g = owned.back().get();
    g->poly.len = 1;
    g->poly.monoms = words.back().get();
    g->deg = M.monomial_heft(g->poly.monoms);
    g->kind = kind;
    gb.push_back(g);
  }
  ~Basis()
  {
    for (auto &g : owned) g->poly.monoms = nullptr;
  }
};

std::vector<spair> drain(F4SPairSet &S)
{
  std::vector<spair> out;
  while (S.setThisDegree().first)
    for (auto p = S.get_next_pair(); p.first; p = S.get_next_pair())
      if (p.second.type != F4_SPAIR_NOT_NEEDED) out.push_back(p.second);
  return out;
}

TEST(F4SPairSet, ConstructsMinimalPairs)
{
  tbb::task_arena arena(2);
  Basis B(3);
  F4SPairSet S(&B.M, B.gb, arena);
  B.add({2, 0, 0});  // a2
  EXPECT_EQ(S.find_new_pairs(false), 0);
  B.add({0, 2, 0});  // b2: one pair, dropped as coprime
  EXPECT_EQ(S.find_new_pairs(true), 0);
  EXPECT_EQ(S.n_pairs_stored(), 0);
  // Two older elements with the same quotient against the new one: ab and
  // ac both give quotient a against bc.
  Basis C(3);
  F4SPairSet T(&C.M, C.gb, arena);
  C.add({1, 1, 0});  // ab
  T.find_new_pairs(false);
  C.add({1, 0, 1});  // ac: pair with ab, quotient b
  EXPECT_EQ(T.find_new_pairs(false), 1);
  C.add({0, 1, 1});  // bc: quotients a (from ab) and a (from ac)
  EXPECT_EQ(T.find_new_pairs(false), 1);
  std::vector<spair> pairs = drain(T);
  ASSERT_EQ(pairs.size(), 2u);
  // The pair of bc has the lower older index.
  EXPECT_EQ(pairs[1].i, 2);
  EXPECT_EQ(pairs[1].j, 0);
  EXPECT_EQ(pairs[1].deg, 3);
}

TEST(F4SPairSet, SkipsKindThreeAndOtherComponents)
{
  tbb::task_arena arena(1);
  Basis B(2, {0, 0});
  F4SPairSet S(&B.M, B.gb, arena);
  B.add({1, 0}, 0, ELEM_NON_MIN_GB);
  S.find_new_pairs(false);
  B.add({0, 1}, 1);
  S.find_new_pairs(false);
  B.add({1, 1}, 0);
  EXPECT_EQ(S.find_new_pairs(false), 0);
}

TEST(F4SPairSet, HandsOutOneDegreeAtATime)
{
  tbb::task_arena arena(1);
  Basis B(2);
  F4SPairSet S(&B.M, B.gb, arena);
  std::vector<monomial_word> m(static_cast<size_t>(B.M.nslots));
  int64_t e[] = {1, 0};
  B.M.from_exponent_vector(e, 0, m.data());
  S.insert_generator(2, m.data(), 0);
  S.insert_generator(3, m.data(), 1);
  auto d = S.setThisDegree();
  EXPECT_EQ(d, std::make_pair(true, 2));
  auto p = S.get_next_pair();
  EXPECT_TRUE(p.first);
  EXPECT_EQ(p.second.type, F4_SPAIR_GEN);
  EXPECT_EQ(p.second.i, 0);
  p = S.get_next_pair();  // the next pair has degree 3
  EXPECT_FALSE(p.first);
  EXPECT_EQ(p.second.type, 2);
  EXPECT_EQ(p.second.deg, INT_MIN);
  EXPECT_EQ(p.second.i, -1);
  EXPECT_EQ(p.second.j, -1);
  EXPECT_EQ(p.second.lcm, nullptr);
  EXPECT_EQ(S.n_pairs_queued(), 1u);
  EXPECT_EQ(S.setThisDegree(), std::make_pair(true, 3));
  S.discardSPairsInCurrentDegree();
  EXPECT_EQ(S.setThisDegree(), std::make_pair(false, 0));
}

// The filter marks the same pairs, and counts the same tests, whatever the
// number of threads: with few pairs queued (a loop on the calling thread)
// and with many (split over the threads).
TEST(F4SPairSet, FilterIndependentOfThreads)
{
  struct Case
  {
    int nvars, nleads, range;
    size_t min_queued;  // the largest queue met reaches this (the filter splits from 8192)
  };
  for (const Case &k : {Case{5, 60, 4, 20}, Case{12, 700, 5, 10000}})
    {
      std::vector<std::vector<int64_t>> leads;
      srand(12345);
      for (int i = 0; i < k.nleads; i++)
        {
          std::vector<int64_t> e;
          for (int v = 0; v < k.nvars; v++) e.push_back(rand() % (v + 1 == k.nvars ? 2 : k.range));
          leads.push_back(e);
        }
      std::vector<std::vector<int>> types;
      std::vector<std::pair<uint64_t, uint64_t>> counts;  // get comp, unneeded
      size_t most_queued = 0;
      for (int threads : {1, 8})
        {
          tbb::task_arena arena(threads);
          Basis B(k.nvars);
          F4SPairSet S(&B.M, B.gb, arena);
          for (auto &e : leads)
            {
              B.add(e);
              S.find_new_pairs(false);
              most_queued = std::max(most_queued, S.n_pairs_queued());
            }
          std::vector<int> t;
          for (const spair &p : S.all_pairs()) t.push_back(p.type);
          types.push_back(t);
          counts.emplace_back(B.M.ncalls_get_component.load(), B.M.ncalls_unneeded.load());
        }
      EXPECT_GE(most_queued, k.min_queued) << k.nvars;
      EXPECT_EQ(types[0], types[1]) << k.nvars;
      EXPECT_EQ(counts[0], counts[1]) << k.nvars;
      EXPECT_GT(counts[0].second, 0u) << k.nvars;
      int unneeded = 0;
      for (int t : types[0]) unneeded += (t == F4_SPAIR_NOT_NEEDED);
      EXPECT_GT(unneeded, 0) << k.nvars;
    }
}

// Negative module degrees: pre-pairs of negative degree are binned, and a
// pair's degree is the heft degree of its lcm.
TEST(F4SPairSet, NegativeModuleDegrees)
{
  tbb::task_arena arena(1);
  Basis B(2, {-5, 0});
  F4SPairSet S(&B.M, B.gb, arena);
  B.add({2, 0}, 0);  // degree -3
  S.find_new_pairs(false);
  B.add({1, 1}, 0);  // degree -3
  EXPECT_EQ(S.find_new_pairs(false), 1);
  std::vector<spair> pairs = drain(S);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].deg, -5 + 3);
}

}  // namespace
