// The frame's divisor lookup trie: against a brute-force search on random
// monomial sets, its walks and its displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"
#include "schreyer-resolutions/res-f4-monlookup.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"

namespace {

using Table = ResF4MonomialLookupTableT<int>;

// The varpower of an exponent vector (variables decreasing).
std::vector<int> to_vp(const std::vector<int> &e)
{
  std::vector<int> vp{0};
  for (int v = static_cast<int>(e.size()) - 1; v >= 0; v--)
    if (e[static_cast<size_t>(v)] != 0)
      {
        vp.push_back(v);
        vp.push_back(e[static_cast<size_t>(v)]);
        vp[0]++;
      }
  return vp;
}

bool divides(const std::vector<int> &a, const std::vector<int> &b)
{
  for (size_t i = 0; i < a.size(); i++)
    if (a[i] > b[i]) return false;
  return true;
}

struct Stored
{
  int comp;
  std::vector<int> exps;
  int value;
};

struct RandomCase
{
  int nvars;
  int ncomps;
  int count;    // monomials offered
  int maxexp;
  double zero;  // chance of a zero exponent
  unsigned seed;
  bool own_stash;
};

// Offers random monomials through insert_vp (every kind of position: new
// minimal ones, multiples, divisors of stored ones, the monomial 1), then
// compares every lookup with a linear scan of what insert_vp said it kept.
TEST(FrameDivisorTrie, AgreesWithBruteForce)
{
  const RandomCase cases[] = {
      {1, 1, 30, 6, 0.0, 1, true},      // one variable: a single list
      {3, 1, 200, 4, 0.3, 2, true},
      {3, 3, 300, 3, 0.4, 3, false},    // a caller's stash
      {8, 2, 400, 3, 0.6, 4, true},
      {12, 1, 600, 2, 0.8, 5, true},    // sparse monomials, deep tries
      {20, 4, 800, 3, 0.85, 6, false},
      {5, 1, 300, 1, 0.5, 7, true},     // squarefree
      {6, 2, 200, 5, 0.2, 8, true},     // near 1: the monomial 1 now and then
  };
  for (const RandomCase &c : cases)
    {
      SCOPED_TRACE("case seed " + std::to_string(c.seed));
      std::mt19937 gen(c.seed);
      std::uniform_int_distribution<int> expd(1, c.maxexp), compd(0, c.ncomps - 1);
      std::bernoulli_distribution zerod(c.zero);
      auto random_exps = [&] {
        std::vector<int> e(static_cast<size_t>(c.nvars));
        for (int &x : e) x = zerod(gen) ? 0 : expd(gen);
        return e;
      };
      stash S("mi_node test", 48);
      std::vector<Stored> stored;
      {
        Table T(c.nvars, c.own_stash ? nullptr : &S);
        for (int i = 0; i < c.count; i++)
          {
            int comp = compd(gen);
            std::vector<int> e = random_exps();
            std::vector<int> vp = to_vp(e);
            int val = i;
            bool expect_new = std::none_of(stored.begin(), stored.end(), [&](const Stored &s) {
              return s.comp == comp && divides(s.exps, e);
            });
            bool inserted = T.insert_vp(comp, vp.data(), val);
            ASSERT_EQ(inserted, expect_new) << "offer " << i;
            if (inserted)
              {
                EXPECT_EQ(val, i);
                // The monomial 1 replaces its component's tree.
                if (vp[0] == 0)
                  stored.erase(std::remove_if(stored.begin(), stored.end(),
                                              [&](const Stored &s) { return s.comp == comp; }),
                               stored.end());
                stored.push_back({comp, e, i});
              }
            else
              {
                auto it = std::find_if(stored.begin(), stored.end(),
                                       [&](const Stored &s) { return s.value == val; });
                ASSERT_NE(it, stored.end());
                EXPECT_TRUE(it->comp == comp && divides(it->exps, e));
              }
          }
        EXPECT_EQ(T.length(), static_cast<long>(stored.size()));

        ResMonoidDense M(c.nvars, std::vector<int>(static_cast<size_t>(c.nvars), 1), {}, GRevLex);
        std::vector<int> packed(static_cast<size_t>(M.max_monomial_size()));
        for (int q = 0; q < 300; q++)
          {
            int comp = q % (c.ncomps + 1);  // one component beyond the last
            std::vector<int> e = random_exps();
            for (int &x : e) x += expd(gen) / 2;  // queries a bit larger
            std::vector<int> vp = to_vp(e);
            std::vector<int> want;
            for (const Stored &s : stored)
              if (s.comp == comp && divides(s.exps, e)) want.push_back(s.value);
            std::sort(want.begin(), want.end());

            std::vector<int> got;
            T.find_all_divisors_vp(comp, vp.data(), got);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want) << "query " << q;
            M.from_expvector(e.data(), comp, packed.data());
            got.clear();
            T.find_all_divisors_packed(&M, packed.data(), got);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, want) << "packed query " << q;

            int one = -1, onep = -1;
            EXPECT_EQ(T.find_one_divisor_vp(comp, vp.data(), one), !want.empty());
            EXPECT_EQ(T.find_one_divisor_packed(&M, packed.data(), onep), !want.empty());
            if (!want.empty())
              {
                EXPECT_TRUE(std::binary_search(want.begin(), want.end(), one));
                EXPECT_EQ(one, onep);
              }
          }
      }
      // Every node a caller's stash handed out came back.
      EXPECT_EQ(S.allocated(), S.returned());
      if (!c.own_stash)
        {
          EXPECT_GT(S.allocated(), 0);
        }
    }
}

// A monomial lying on the path of a stored multiple (y below x^2 y) gets a
// leaf of its own; it used to be dropped while the insert reported success.
TEST(FrameDivisorTrie, DivisorOfAStoredMonomial)
{
  Table T(3);
  int x2y[] = {2, 2, 2, 1, 1}, y[] = {1, 1, 1}, yz[] = {2, 1, 1, 0, 1}, x2yz[] = {3, 2, 2, 1, 1, 0, 1};
  int val = 5;
  ASSERT_TRUE(T.insert_vp(0, x2y, val));
  val = 6;
  ASSERT_TRUE(T.insert_vp(0, y, val));
  EXPECT_EQ(T.length(), 2);
  int found = -1;
  ASSERT_TRUE(T.find_one_divisor_vp(0, yz, found));
  EXPECT_EQ(found, 6);
  std::vector<int> all;
  T.find_all_divisors_vp(0, x2yz, all);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{5, 6}));
  val = 7;
  EXPECT_FALSE(T.insert_vp(0, y, val));  // now stored: its own value
  EXPECT_EQ(val, 6);

  // A caller breaking the promise of insert_minimal_vp (a stored divisor)
  // stores nothing; the walk does not take the divisor's leaf for a list.
  T.insert_minimal_vp(0, x2yz, 8);
  EXPECT_EQ(T.length(), 2);
  all.clear();
  T.find_all_divisors_vp(0, x2yz, all);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<int>{5, 6}));
}

// Leaves of x^2 z, x z^2, y, z^3 over x = 2, y = 1, z = 0, values 1..4:
// the trie is  x: [0 -> y: [0 -> z: [3 -> 4], 1 -> 3], 1 -> z: [2 -> 2], 2 -> z: [1 -> 1]].
TEST(FrameDivisorTrie, WalksAndDisplays)
{
  Table T(3);
  int x2z[] = {2, 2, 2, 0, 1}, xz2[] = {2, 2, 1, 0, 2}, y[] = {1, 1, 1}, z3[] = {1, 0, 3};
  T.insert_minimal_vp(0, x2z, 1);
  T.insert_minimal_vp(0, xz2, 2);
  T.insert_minimal_vp(0, y, 3);
  T.insert_minimal_vp(0, z3, 4);
  T.insert_minimal_vp(2, y, 9);  // component 1 stays empty

  // next: largest exponents first, a sublist before the entries left of it.
  std::vector<int> order, back;
  for (auto *p = Table::next(T.root(0)); p != nullptr; p = Table::next(p)) order.push_back(p->key());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  for (auto *p = Table::prev(T.root(0)); p != nullptr; p = Table::prev(p)) back.push_back(p->key());
  EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(T.root(1), nullptr);
  EXPECT_EQ(T.root(7), nullptr);

  buffer o;
  T.text_out(o);
  EXPECT_EQ(o.to_std_string(), "ResF4MonomialLookupTableT (5 entries)\n1  2  3  4  9  ");

  std::string out;
  emit_capture_begin(&out);
  T.debug_out(1);
  T.debug_check();
  emit_capture_end();
  EXPECT_EQ(out,
            "2 0\n"
            "2 0\n"
            "  1 0\n"
            "  1 0\n"
            "    0 0\n"
            "    0 3 4\n"
            "  1 1 3\n"
            "2 1\n"
            "  0 0\n"
            "  0 2 2\n"
            "2 2\n"
            "  0 0\n"
            "  0 1 1\n"
            "1 0\n"
            "1 1 9\n"
            "list nodes     = 6\n"
            "internal nodes = 4\n"
            "monomials      = 5\n"
            "max depth      = 2\n");
  out.clear();
  emit_capture_begin(&out);
  T.debug_out(0);  // blank lines, the same counts
  emit_capture_end();
  EXPECT_EQ(out, std::string(15, '\n') +
                     "list nodes     = 6\ninternal nodes = 4\nmonomials      = 5\nmax depth      = 2\n");
}

// A line break goes before every 15th value.
TEST(FrameDivisorTrie, TextBreaksLines)
{
  Table T(1);
  for (int e = 1; e <= 31; e++)
    {
      // Powers of one variable: each a minimal generator of its component.
      int vp[] = {1, 0, e};
      T.insert_minimal_vp(e, vp, e);
    }
  buffer o;
  T.text_out(o);
  std::string want = "ResF4MonomialLookupTableT (31 entries)\n";
  for (int k = 1; k <= 31; k++)
    {
      if (k % 15 == 0) want += "\n";
      want += std::to_string(k) + "  ";
    }
  EXPECT_EQ(o.to_std_string(), want);
}

TEST(FrameDivisorTrie, MonomialOneAndMinimalize)
{
  Table T(2);
  int x[] = {1, 1, 1}, y2[] = {1, 0, 2}, one[] = {0}, xy[] = {2, 1, 1, 0, 1};
  T.insert_minimal_vp(0, x, 1);
  T.insert_minimal_vp(0, y2, 2);
  T.insert_minimal_vp(0, one, 3);  // replaces the tree
  EXPECT_EQ(T.length(), 1);
  int found = -1;
  EXPECT_TRUE(T.find_one_divisor_vp(0, one, found));
  EXPECT_EQ(found, 3);
  std::vector<int> all;
  T.find_all_divisors_vp(0, xy, all);
  EXPECT_EQ(all, (std::vector<int>{3}));

  // Degree bins first; among equal monomials the first wins; empty input
  // leaves the result alone.
  int x2[] = {1, 1, 2}, xb[] = {1, 1, 1}, yx[] = {2, 1, 1, 0, 1}, y[] = {1, 0, 1};
  std::vector<int *> elems{x2, x, yx, xb, y, y2};
  std::vector<int> result{-1};
  minimalize_res_varpower_monomials(elems, result);
  EXPECT_EQ(result, (std::vector<int>{-1, 1, 4}));
  minimalize_res_varpower_monomials({}, result);
  EXPECT_EQ(result, (std::vector<int>{-1, 1, 4}));
}

}  // namespace
