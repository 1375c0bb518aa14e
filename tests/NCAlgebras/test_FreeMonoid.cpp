// The free monoid: order, weights, text, varpower forms and degrees.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "f4/memblock.hpp"
#include "NCAlgebras/FreeMonoid.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "support/collected-fixture.hpp"

namespace {

// Letters are positions in the list of names, and the smaller index is the larger letter in the
// order, so a > b although 0 < 1.
const int a = 0, b = 1;

Word word(const std::vector<int> &letters)
{
  return Word(letters.data(), letters.data() + letters.size());
}

class FreeMonoidTest : public xqtest::CollectedTest
{
 protected:
  // Without weights a record is its length followed by its letters; with one weight per letter,
  // the word's weight sits between them. Tests that read entries by position depend on which of
  // the two monoids made the record.
  const FreeMonoid *plain = make({});
  const FreeMonoid *weighted = make({5, 1});

  // The degree ring has one variable, so each letter needs one degree (1 here) and the heft has
  // one entry. The weights may be empty or a multiple of the number of letters.
  static const FreeMonoid *make(const std::vector<int> &weights)
  {
    return new FreeMonoid({"a", "b"}, PolyRing::get_degree_ring(1), {1, 1}, weights, {1});
  }

  // The record of a word; valid as long as the fixture.
  Monom rec(const FreeMonoid *M, const std::vector<int> &letters)
  {
    // Each record gets its own vector, so a later call cannot append to a buffer that an earlier
    // Monom points into. Adding at the end of a deque also leaves the existing elements where they
    // are.
    store.emplace_back();
    M->monomInsertFromWord(store.back(), word(letters));
    return Monom(store.back().data());
  }
  std::vector<int> letters(const FreeMonoid *M, const Monom &m)
  {
    Word w;
    M->wordFromMonom(w, m);
    return std::vector<int>(w.begin(), w.end());
  }
  std::string text(const FreeMonoid *M, const std::vector<int> &letters)
  {
    buffer o;
    M->elem_text_out(o, rec(M, letters));
    return o.to_std_string();
  }

  // The records are collected: the deque holding them is collected memory too.
  std::deque<MonomialVector, gc_allocator<MonomialVector>> store;
};

}  // namespace

TEST_F(FreeMonoidTest, OrderByWeightsThenLengthThenLetters)
{
  struct Case
  {
    bool weights;
    std::vector<int> u, v;
    int expected;
  };
  const std::vector<Case> cases = {
      {false, {a, b}, {b, a}, 1},     // a is the larger letter
      {false, {b, b, b}, {a, a}, 1},  // the longer word wins
      {false, {b}, {a}, -1},
      {false, {a, b, a}, {a, b, a}, 0},
      {false, {}, {}, 0},
      {false, {}, {b}, -1},
      {true, {a}, {b, b, b}, 1},        // weight 5 against 3, although shorter
      {true, {b, b, b, b, b}, {a}, 1},  // equal weight, then longer
      {true, {a, b}, {b, a}, 1},
  };
  for (const Case &c : cases)
    {
      const FreeMonoid *M = c.weights ? weighted : plain;
      Word u = word(c.u), v = word(c.v);
      EXPECT_EQ(M->compare(rec(M, c.u), rec(M, c.v)), c.expected) << u << " " << v;
      // Swapping the arguments must flip the sign; for equal words the expected 0 stays 0.
      EXPECT_EQ(M->compare(rec(M, c.v), rec(M, c.u)), -c.expected) << u << " " << v;
      // Comparing words directly has to compute the weights that a record already stores, so the
      // two overloads could disagree.
      EXPECT_EQ(M->compare(u, v), c.expected) << u << " " << v;
    }
}

TEST_F(FreeMonoidTest, WordAndRecordComparisonsAgreeOnRandomWords)
{
  // The fixed seed gives the same words in every run, so a failure can be repeated.
  std::mt19937 gen(7);
  // Six weights for three letters give two weights per letter, so this order has more than one
  // weight to compare before length and letters.
  const FreeMonoid *M3 = new FreeMonoid({"x", "y", "z"}, PolyRing::get_degree_ring(1),
                                        {1, 1, 1}, {1, 2, 3, 0, 1, 0}, {1});
  auto random_word = [&] {
    // Lengths run from 0 to 5, so the empty word takes part too.
    std::vector<int> w(gen() % 6);
    for (int &v : w) v = static_cast<int>(gen() % 3);
    return w;
  };
  for (int i = 0; i < 300; i++)
    {
      std::vector<int> u = random_word(), v = random_word();
      Monom mu = rec(M3, u), mv = rec(M3, v);
      int cmp = M3->compare(mu, mv);
      EXPECT_EQ(M3->compare(word(u), word(v)), cmp);
      EXPECT_EQ(cmp == 0, M3->isEqual(mu, mv));
      // the order is compatible with products on both sides
      MonomialVector uv, vu;
      // The products are z·u·xy and z·v·xy. Both sides gain the same weight, length and letters,
      // so the sign of the comparison must not change.
      M3->mult3(rec(M3, {2}), mu, rec(M3, {0, 1}), uv);
      M3->mult3(rec(M3, {2}), mv, rec(M3, {0, 1}), vu);
      EXPECT_EQ(M3->compare(Monom(uv.data()), Monom(vu.data())), cmp);
    }
}

// Sort keys order as the monoid does where they differ, and decide
// equality where they hold the whole word: one letter, three letters (two
// bits each, 24 letters in a key) and 40 letters (six bits, 8 letters), words
// shorter and longer than a key holds; under weights every key is 0.
TEST_F(FreeMonoidTest, SortKeysAgreeWithTheOrder)
{
  std::mt19937 gen(11);
  for (int nvars : {1, 3, 40})
    {
      std::vector<std::string> names;
      for (int v = 0; v < nvars; v++) names.push_back("x" + std::to_string(v));
      const FreeMonoid *M = new FreeMonoid(names, PolyRing::get_degree_ring(1),
                                           std::vector<int>(static_cast<size_t>(nvars), 1), {},
                                           {1});
      // few letters in use, so that long common prefixes occur
      int used = nvars < 3 ? nvars : 3;
      auto random_word = [&] {
        std::vector<int> w(gen() % 30);
        // The letters come from the end of the alphabet: 39, 38 and 37 for forty variables. This
        // exercises the large indices, which need the full letter width in a key.
        for (int &v : w) v = nvars - 1 - static_cast<int>(gen() % static_cast<unsigned>(used));
        return w;
      };
      int decided = 0, whole = 0;
      for (int i = 0; i < 2000; i++)
        {
          std::vector<int> u = random_word(), v = random_word();
          // A third of the pairs are equal, a third differ at most in the last letter, and the
          // rest are independent. Independent words alone would seldom be equal or share a prefix
          // longer than a key.
          if (i % 3 == 0) v = u;
          if (i % 3 == 1 && !u.empty())
            {
              v = u;
              v.back() = nvars - 1 - static_cast<int>(gen() % static_cast<unsigned>(used));
            }
          Monom mu = rec(M, u), mv = rec(M, v);
          int cmp = M->compare(mu, mv);
          // Equal keys that are not whole decide nothing: with three variables, two words of 29
          // letters that differ in the last one share their first 24 letters and so their key.
          // Such pairs are left out of both counts.
          uint64_t ku = M->sortKey(mu), kv = M->sortKey(mv);
          if (ku != kv)
            {
              decided++;
              EXPECT_EQ(ku > kv ? 1 : -1, cmp) << word(u) << " " << word(v);
            }
          else if (M->keyIsWhole(ku))
            {
              whole++;
              EXPECT_EQ(cmp, 0) << word(u) << " " << word(v);
            }
        }
      // These counts keep the test from passing merely because hardly any pair reached one of the
      // two branches.
      EXPECT_GT(decided, 100);
      EXPECT_GT(whole, 100);
    }
  Monom m = rec(weighted, {a, b});
  // Key 0 is not whole here, so equal keys under weights say nothing about equality and the full
  // comparison has to follow.
  EXPECT_EQ(weighted->sortKey(m), 0u);
  EXPECT_FALSE(weighted->keyIsWhole(0));
}

TEST_F(FreeMonoidTest, RecordsCarryTheirWeights)
{
  Monom m = rec(weighted, {a, b, b});
  // The length counts its own entry: 1 + 1 + 3 = 5. The weight is 5 + 1 + 1 = 7.
  EXPECT_EQ(m[0], 5);  // length, one weight, three letters
  EXPECT_EQ(m[1], 7);
  MonomialVector v;
  weighted->var(a, v);
  weighted->one(v);
  // Both calls append to v, so the second record starts v[0] entries in, here 3. The pointers are
  // taken after both appends because growth may move the buffer.
  Monom x(v.data()), one(v.data() + v[0]);
  EXPECT_EQ(x[1], 5);
  EXPECT_EQ(weighted->index_of_variable(x), a);
  EXPECT_TRUE(weighted->is_one(one));
  EXPECT_FALSE(weighted->is_one(x));
  EXPECT_EQ(weighted->index_of_variable(one), -1);
  EXPECT_EQ(weighted->index_of_variable(rec(weighted, {a, b})), -1);

  MonomialVector p;
  weighted->mult(m, one, p);
  EXPECT_TRUE(weighted->isEqual(Monom(p.data()), m));
  p.clear();
  weighted->mult(x, m, p);
  EXPECT_TRUE(weighted->isEqual(Monom(p.data()), rec(weighted, {a, a, b, b})));

  Word w;
  // The suffix starts at letter 3 of a three-letter word, so nothing is left; the prefix below
  // keeps the first 2 letters.
  weighted->wordSuffixFromMonom(w, m, 3);
  EXPECT_EQ(w.size(), 0);
  weighted->wordPrefixFromMonom(w, m, 2);
  EXPECT_EQ(std::vector<int>(w.begin(), w.end()), (std::vector<int>{a, b}));
  weighted->wordFromMonom(w, m);
  // The last argument is the first letter counted: from 0 the sum is 10 + 1 + 1 = 12, from 1 it is
  // 1 + 1 = 2, and from 3, the end, it is 0.
  EXPECT_EQ(weighted->wordWeight(w, {10, 1}, 0), 12);
  EXPECT_EQ(weighted->wordWeight(w, {10, 1}, 1), 2);
  EXPECT_EQ(weighted->wordWeight(w, {10, 1}, 3), 0);
}

TEST_F(FreeMonoidTest, TextRunsOfLetters)
{
  // Only neighbouring equal letters are joined, so the last a stays apart from a^2. The empty word
  // gives empty text, not 1.
  EXPECT_EQ(text(plain, {a, a, b, a}), "a^2ba");
  EXPECT_EQ(text(plain, {b, b, b}), "b^3");
  EXPECT_EQ(text(plain, {}), "");
}

TEST_F(FreeMonoidTest, VarpowerFormsAndSupport)
{
  std::vector<int> vp;
  plain->getMonomial(rec(plain, {a, a, b}), vp);
  // The first entry is the length including itself, then come pairs of variable and exponent: 0, 2
  // is a^2 and 1, 1 is b. The empty word is therefore just 1.
  EXPECT_EQ(vp, (std::vector<int>{5, 0, 2, 1, 1}));
  vp.clear();
  plain->getMonomialReversed(rec(plain, {a, a, b}), vp);
  EXPECT_EQ(vp, (std::vector<int>{5, 1, 1, 0, 2}));
  MonomialVector back;
  // The reader takes the pairs from last to first, so it is the reversed form that gives back the
  // word aab.
  plain->fromMonomial(vp.data(), back);
  EXPECT_EQ(letters(plain, Monom(back.data())), (std::vector<int>{a, a, b}));

  vp.clear();
  plain->getMonomial(rec(plain, {}), vp);
  EXPECT_EQ(vp, (std::vector<int>{1}));
  back.clear();
  plain->fromMonomial(vp.data(), back);
  EXPECT_TRUE(plain->is_one(Monom(back.data())));

  // with weights: the record read back has them
  for (const std::vector<int> &u : {std::vector<int>{b, a, a, b, b, a}, std::vector<int>{a}})
    {
      vp.clear();
      weighted->getMonomialReversed(rec(weighted, u), vp);
      back.clear();
      weighted->fromMonomial(vp.data(), back);
      EXPECT_TRUE(weighted->isEqual(Monom(back.data()), rec(weighted, u)));
    }

  // The old entries show that the result replaces what the vector held. The variables come in
  // increasing order, not in order of appearance.
  std::vector<int> s = {9, 9};
  plain->support(rec(plain, {b, a, b, b}), s);
  EXPECT_EQ(s, (std::vector<int>{a, b}));
  plain->support(rec(plain, {b, b}), s);
  EXPECT_EQ(s, (std::vector<int>{b}));
}

TEST_F(FreeMonoidTest, MultidegreesAndHeft)
{
  // degree vectors of length 2: a has (1, 0), b has (2, 1); heft (1, 1)
  const FreeMonoid *M = new FreeMonoid({"a", "b"}, PolyRing::get_degree_ring(2), {1, 0, 2, 1},
                                       {}, {1, 1});
  // The heft degree is the dot product with the heft: 1·1 + 0·1 = 1 for a, and 2·1 + 1·1 = 3 for
  // b.
  EXPECT_EQ(M->heftDegrees(), (std::vector<int>{1, 3}));
  const Monoid *D = M->degreeMonoid();
  int *d = D->make_one();
  // The degrees add up letter by letter: (1, 0) + 2·(2, 1) = (5, 2).
  M->multi_degree(rec(M, {a, b, b}), d);
  std::vector<int> e(2);
  D->to_expvector(d, e.data());
  EXPECT_EQ(e, (std::vector<int>{5, 2}));
  // d still holds (5, 2), so the empty word must overwrite it rather than multiply into it.
  M->multi_degree(rec(M, {}), d);
  EXPECT_TRUE(D->is_one(d));
}

TEST_F(FreeMonoidTest, SizesThatDoNotFit)
{
  const PolynomialRing *D1 = PolyRing::get_degree_ring(1);
  // The number of degrees must be the number of letters times the length of a degree vector, 2·1 =
  // 2. An empty string means that the sizes fit.
  EXPECT_EQ(FreeMonoid::sizeMismatch({"x", "y"}, D1, {1, 1, 1}, {}),
            "free algebra: expected 2 degrees, got 3");
  EXPECT_EQ(FreeMonoid::sizeMismatch({"x", "y"}, D1, {1, 1}, {1, 2, 3}),
            "free algebra: expected a multiple of 2 weights, got 3");
  EXPECT_EQ(FreeMonoid::sizeMismatch({"x", "y"}, D1, {1, 1}, {1, 2, 3, 4}), "");
  // degree vectors of length 0: no degrees at all
  const PolynomialRing *D0 = PolyRing::get_degree_ring(0);
  EXPECT_EQ(FreeMonoid::sizeMismatch({"x", "y"}, D0, {}, {}), "");
  EXPECT_EQ(FreeMonoid::sizeMismatch({"x", "y"}, D0, {1}, {}),
            "free algebra: expected 0 degrees, got 1");
  const FreeMonoid *M = new FreeMonoid({"x", "y"}, D0, {}, {}, {});
  EXPECT_EQ(M->heftDegrees(), (std::vector<int>{0, 0}));
}

TEST_F(FreeMonoidTest, ProductsInAMemoryBlock)
{
  MemoryBlock block;
  std::vector<int> u = {a}, v = {b, b}, w = {a, b};
  // The record lies in the block, which must outlive p. It is compared again at the end, after
  // five more products in the same block.
  Monom p(weighted->wordProductAsMonom(word(u), word(v), block));
  EXPECT_TRUE(weighted->isEqual(p, rec(weighted, {a, b, b})));
  Monom q(weighted->wordProductAsMonom(word(u), word(v), word(w), block));
  EXPECT_TRUE(weighted->isEqual(q, rec(weighted, {a, b, b, a, b})));
  // the middle record's letters, not its weights, go between the words
  Monom r(weighted->wordProductAsMonom(word(w), rec(weighted, {b}), word(u), block));
  EXPECT_TRUE(weighted->isEqual(r, rec(weighted, {a, b, b, a})));
  Monom e(weighted->wordProductAsMonom(word({}), word({}), block));
  EXPECT_TRUE(weighted->is_one(e));
  Word x = weighted->wordProductAsWord(word(v), word(u), block);
  EXPECT_EQ(std::vector<int>(x.begin(), x.end()), (std::vector<int>{b, b, a}));
  Word y = weighted->wordProductAsWord(word(u), word({}), word(w), block);
  EXPECT_EQ(std::vector<int>(y.begin(), y.end()), (std::vector<int>{a, a, b}));
  // earlier records are untouched by later ones
  EXPECT_TRUE(weighted->isEqual(p, rec(weighted, {a, b, b})));
}

TEST_F(FreeMonoidTest, WeightOverflowIsAnError)
{
  // One letter's weight fits a 32-bit int, whose maximum is 2147483647, but two sum to 4000000000.
  // Both ways of making aa must throw: multiplying records and inserting a word.
  const FreeMonoid *M = make({2000000000, 1});
  Monom m = rec(M, {a});
  MonomialVector v;
  EXPECT_THROW(M->mult(m, m, v), exc::engine_error);
  EXPECT_THROW(rec(M, {a, a}), exc::engine_error);
}
