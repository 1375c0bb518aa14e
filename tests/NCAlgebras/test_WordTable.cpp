// The word table: occurrences, prefixes and suffixes, overlaps.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "NCAlgebras/WordTable.hpp"

namespace {

const int a = 0, b = 1, c = 2;

// Words stay alive with the list they were made from.
struct Words
{
  std::vector<std::vector<int>> store;
  Word operator()(std::vector<int> letters)
  {
    store.push_back(std::move(letters));
    return Word(store.back().data(), store.back().data() + store.back().size());
  }
  Words() { store.reserve(100); }
};

std::vector<int> overlaps(Word u, Word v)
{
  std::vector<int> r;
  WordTable::overlaps(u, v, r);
  return r;
}

}  // namespace

TEST(WordTable, OverlapsOfTwoWords)
{
  Words w;
  EXPECT_EQ(overlaps(w({a, b}), w({b, c})), (std::vector<int>{1}));
  EXPECT_EQ(overlaps(w({a, b, a}), w({a, b, a})), (std::vector<int>{2}));
  EXPECT_EQ(overlaps(w({a, a, a}), w({a, a, a})), (std::vector<int>{2, 1}));
  EXPECT_EQ(overlaps(w({a, b, c}), w({c})), (std::vector<int>{}));
  EXPECT_EQ(overlaps(w({a}), w({a, a})), (std::vector<int>{}));
}

TEST(WordTable, OverlapsOfTheNewWord)
{
  Words w;
  WordTable T;
  std::vector<Overlap> right, left;
  EXPECT_EQ(T.insert(w({a, b}), right), 1u);
  EXPECT_TRUE(right.empty());
  T.leftOverlaps(left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(T.insert(w({b, a}), right), 2u);
  EXPECT_EQ(right, (std::vector<Overlap>{Overlap(1, 1, 0, true)}));
  T.leftOverlaps(left);
  EXPECT_EQ(left, (std::vector<Overlap>{Overlap(0, 1, 1, true)}));
  std::ostringstream o;
  o << T;
  EXPECT_EQ(o.str(), "[0 1],[1 0]");
}

TEST(WordTable, OccurrencesPrefixesAndSuffixes)
{
  Words w;
  WordTable T;
  T.insert(w({b, c}));
  T.insert(w({a}));
  std::pair<int, int> found;
  // the word of smaller index wins, even when the other occurs earlier
  ASSERT_TRUE(T.subword(w({a, b, c}), found));
  EXPECT_EQ(found, std::make_pair(0, 1));
  EXPECT_FALSE(T.subword(w({c, b}), found));
  std::vector<std::pair<int, int>> all;
  T.subwords(w({a, b, c, a}), all);
  EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 3}}));
  all.clear();
  T.superwords(w({c}), all);
  EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{0, 1}}));

  std::vector<int> pos;
  WordTable::subwordPositions(w({a, a}), w({a, a, a, a}), pos);
  EXPECT_EQ(pos, (std::vector<int>{0, 1, 2}));

  int index = -1;
  EXPECT_TRUE(T.isPrefix(w({a, c}), index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(T.isSuffix(w({a, b, c}), index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(T.isSuffix(w({}), index));
  WordTable E;
  E.insert(w({}));
  EXPECT_TRUE(E.isPrefix(w({b}), index));
  EXPECT_FALSE(E.isSuffix(w({}), index));
}

TEST(WordTable, NontrivialSuperwords)
{
  Words w;
  WordTable T;
  T.insert(w({a, b}));
  T.insert(w({b, c}));
  EXPECT_FALSE(T.isNontrivialSuperword(w({a, b, c}), 0, 1));
  WordTable U;
  U.insert(w({a, b}));
  U.insert(w({b, c}));
  U.insert(w({b}));
  EXPECT_TRUE(U.isNontrivialSuperword(w({a, b, c}), 0, 1));
  WordTable V;
  V.insert(w({a, b}));
  V.insert(w({b, c}));
  V.insert(w({b, c}));
  EXPECT_TRUE(V.isNontrivialSuperword(w({a, b, c}), 0, 1));
}
