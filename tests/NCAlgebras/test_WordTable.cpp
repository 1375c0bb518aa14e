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
  // Owns the letters; the Words handed out are only pointers into these vectors. A Words object
  // therefore has to outlive each table filled from it.
  std::vector<std::vector<int>> store;
  Word operator()(std::vector<int> letters)
  {
    store.push_back(std::move(letters));
    return Word(store.back().data(), store.back().data() + store.back().size());
  }
  // With room for 2000 words up front, the stored vectors are not moved while the list grows to
  // that size.
  Words() { store.reserve(2000); }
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
  // Each result is a position in the first word at which the second one starts and then runs past
  // its end: bc starts at 1 in ab, giving abc.
  EXPECT_EQ(overlaps(w({a, b}), w({b, c})), (std::vector<int>{1}));
  EXPECT_EQ(overlaps(w({a, b, a}), w({a, b, a})), (std::vector<int>{2}));
  // Larger positions come first, that is, the shortest common part: 2 shares one letter, 1 shares
  // two. Position 0 is no overlap.
  EXPECT_EQ(overlaps(w({a, a, a}), w({a, a, a})), (std::vector<int>{2, 1}));
  // c lies wholly inside abc and does not run past its end, so this is an inclusion and no
  // overlap.
  EXPECT_EQ(overlaps(w({a, b, c}), w({c})), (std::vector<int>{}));
  EXPECT_EQ(overlaps(w({a}), w({a, a})), (std::vector<int>{}));
}

TEST(WordTable, OverlapsOfTheNewWord)
{
  Words w;
  WordTable T;
  std::vector<Overlap> right, left;
  // The return value is the number of words after the insertion, not the index of the new word.
  EXPECT_EQ(T.insert(w({a, b}), right), 1u);
  EXPECT_TRUE(right.empty());
  T.leftOverlaps(left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(T.insert(w({b, a}), right), 2u);
  // An overlap holds the index of the left word, the position, and the index of the right word.
  // Here the new word ba is on the left and ab starts at its position 1.
  EXPECT_EQ(right, (std::vector<Overlap>{Overlap(1, 1, 0, true)}));
  T.leftOverlaps(left);
  // The mirrored case: ab on the left, with the new word ba starting at position 1.
  EXPECT_EQ(left, (std::vector<Overlap>{Overlap(0, 1, 1, true)}));
  std::ostringstream o;
  o << T;
  EXPECT_EQ(o.str(), "[0,1],[1,0]");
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
  // Pairs of word index and position, ordered by index and then by position, so bc at 1 comes
  // before a at 0.
  EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {1, 3}}));
  all.clear();
  T.superwords(w({c}), all);
  // The reverse search: the table word bc contains c at position 1.
  EXPECT_EQ(all, (std::vector<std::pair<int, int>>{{0, 1}}));

  std::vector<int> pos;
  WordTable::subwordPositions(w({a, a}), w({a, a, a, a}), pos);
  // Occurrences may share letters, so aa is found three times in aaaa.
  EXPECT_EQ(pos, (std::vector<int>{0, 1, 2}));

  int index = -1;
  EXPECT_TRUE(T.isPrefix(w({a, c}), index));
  // The question is which table word begins the argument, not whether the argument begins a table
  // word.
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(T.isSuffix(w({a, b, c}), index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(T.isSuffix(w({}), index));
  WordTable E;
  E.insert(w({}));
  EXPECT_TRUE(E.isPrefix(w({b}), index));
  // The empty word counts as a prefix of b, but a suffix search for an empty argument finds
  // nothing, even when the table holds the empty word.
  EXPECT_FALSE(E.isSuffix(w({}), index));
}

TEST(WordTable, NontrivialSuperwords)
{
  Words w;
  WordTable T;
  T.insert(w({a, b}));
  T.insert(w({b, c}));
  // abc is ab and bc overlapping in b. These two occurrences are the ones it was built from and do
  // not count.
  EXPECT_FALSE(T.isNontrivialSuperword(w({a, b, c}), 0, 1));
  WordTable U;
  U.insert(w({a, b}));
  U.insert(w({b, c}));
  U.insert(w({b}));
  // The third word b lies inside abc and makes it nontrivial.
  EXPECT_TRUE(U.isNontrivialSuperword(w({a, b, c}), 0, 1));
  WordTable V;
  V.insert(w({a, b}));
  V.insert(w({b, c}));
  V.insert(w({b, c}));
  // Words are told apart by index, not by letters: the second copy of bc counts as a third word.
  EXPECT_TRUE(V.isNontrivialSuperword(w({a, b, c}), 0, 1));
}

TEST(WordTable, RetiredWordsAnswerNoSearch)
{
  Words w;
  WordTable T;
  T.insert(w({a, b, c}));
  T.insert(w({b}));
  // Retiring keeps the entry and its index, so b is still word 1 in the searches below.
  T.retire(0);
  std::pair<int, int> found;
  ASSERT_TRUE(T.subword(w({a, b, c, a}), found));
  EXPECT_EQ(found, std::make_pair(1, 1));  // word 0 is skipped
  int index = -1;
  EXPECT_FALSE(T.isPrefix(w({a, b, c}), index));
  // The only live occurrence is word 1 itself, which is named as a factor; the retired abc would
  // otherwise have counted.
  EXPECT_FALSE(T.isNontrivialSuperword(w({a, b, c, a}), 1, 1));
  std::vector<std::pair<int, int>> supers;
  T.superwords(w({b}), supers);
  EXPECT_EQ(supers, (std::vector<std::pair<int, int>>{{1, 0}}));
  std::vector<Overlap> ov;
  T.insert(w({c, a}), ov);  // c·a would overlap the retired a·b·c
  T.leftOverlaps(ov);
  EXPECT_TRUE(ov.empty());
}

TEST(WordTable, WordsWithData)
{
  Words w;
  WordWithDataTable T;
  // Unlike WordTable::insert, this one returns the index of the new entry.
  EXPECT_EQ(T.insert(WordWithData(w({a, b}), 2)), 0u);
  EXPECT_EQ(T.insert(WordWithData(w({b, c}), 5)), 1u);
  std::pair<int, int> found;
  // b·c occurs in a·b·c only when its datum is at most the word's
  EXPECT_TRUE(T.subword(WordWithData(w({b, c, c}), 5), found));
  EXPECT_EQ(found, std::make_pair(1, 0));
  EXPECT_FALSE(T.subword(WordWithData(w({b, c, c}), 4), found));
  std::vector<Overlap> ov;
  T.leftOverlaps(ov);
  // The data 2 and 5 differ, and the overlap is reported all the same.
  EXPECT_EQ(ov, (std::vector<Overlap>{Overlap(0, 1, 1, true)}));
  // an entry whose index is -1 is skipped
  T.indices()[0] = -1;
  EXPECT_FALSE(T.subword(WordWithData(w({a, b}), 9), found));
  ov.clear();
  T.leftOverlaps(ov);
  EXPECT_TRUE(ov.empty());
  std::ostringstream o;
  o << T;
  // Printing still shows the skipped entry; the index -1 affects only the searches.
  EXPECT_EQ(o.str(), "[0,1],[1,2]");
}

namespace {

// The searches of a table, answered by scanning its words in index order
// with the word functions; the indexed table must agree with them.
struct Scan
{
  // A reference, so the scan sees words inserted after it was made.
  const WordTable &T;
  // Runs parallel to the table: whoever inserts a word must append an entry here, and whoever
  // retires one must set it, or the comparison is meaningless.
  std::vector<bool> retired;
  bool live(size_t i) const { return !retired[i]; }

  bool subword(Word w, std::pair<int, int> &out) const
  {
    for (size_t i = 0; i < T.size(); i++)
      {
        int pos;
        if (live(i) && WordTable::subwordPosition(T[i], w, pos))
          {
            out = {static_cast<int>(i), pos};
            return true;
          }
      }
    return false;
  }
  std::vector<std::pair<int, int>> subwords(Word w) const
  {
    std::vector<std::pair<int, int>> r;
    for (size_t i = 0; i < T.size(); i++)
      {
        std::vector<int> ps;
        if (live(i)) WordTable::subwordPositions(T[i], w, ps);
        for (int p : ps) r.emplace_back(static_cast<int>(i), p);
      }
    return r;
  }
  int prefix(Word w) const
  {
    for (size_t i = 0; i < T.size(); i++)
      if (live(i) && WordTable::isPrefixOf(T[i], w)) return static_cast<int>(i);
    return -1;
  }
  int suffix(Word w) const
  {
    for (size_t i = 0; i < T.size(); i++)
      if (w.size() > 0 && live(i) && WordTable::isSuffixOf(T[i], w)) return static_cast<int>(i);
    return -1;
  }
  // w is taken as the overlap word of i1 on the left and i2 on the right. An occurrence counts if
  // it belongs to a third word, if i2 stands at the very start, or if i1 stands where i2 begins.
  // With i1 = i2 the word's own occurrences never count. For abc from ab and bc the right factor
  // begins at 3 - 2 = 1.
  bool nontrivial(Word w, int i1, int i2) const
  {
    for (const std::pair<int, int> &s : subwords(w))
      {
        int j = s.first, p = s.second;
        if ((j != i1 && j != i2) || (j == i2 && j != i1 && p == 0) ||
            (j == i1 && j != i2 && p == w.size() - T[static_cast<size_t>(i2)].size()))
          return true;
      }
    return false;
  }
  std::vector<Overlap> right() const
  {
    std::vector<Overlap> r;
    int last = static_cast<int>(T.size()) - 1;
    // Runs up to and including the last word, so overlaps of the new word with itself are listed
    // here.
    for (int i = 0; i <= last; i++)
      {
        std::vector<int> ps;
        if (live(static_cast<size_t>(i))) WordTable::overlaps(T[T.size() - 1], T[static_cast<size_t>(i)], ps);
        for (int p : ps) r.emplace_back(last, p, i, true);
      }
    return r;
  }
  std::vector<Overlap> left() const
  {
    std::vector<Overlap> r;
    int last = static_cast<int>(T.size()) - 1;
    // Stops before the last word, since its overlaps with itself are already in right().
    for (int i = 0; i < last; i++)
      {
        std::vector<int> ps;
        if (live(static_cast<size_t>(i))) WordTable::overlaps(T[static_cast<size_t>(i)], T[T.size() - 1], ps);
        for (int p : ps) r.emplace_back(i, p, last, true);
      }
    return r;
  }
};

}  // namespace

// Random tables over two and three letters, with repeated words, the empty
// word, words containing others and retired words; in some rounds one
// letter is a large variable index (beyond the tries' dense child tables).
TEST(WordTable, IndexedSearchesAgreeWithScans)
{
  // A fixed seed makes each run use the same tables, so the round named in a failure can be
  // repeated. The arithmetic is unsigned because it is meant to wrap around.
  unsigned seed = 12345;
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    // Uses the upper bits, as the low bits of such a generator repeat after short periods. The
    // result lies between 0 and n - 1.
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  for (int round = 0; round < 60; round++)
    {
      int letters = 2 + round % 2;
      Words w;
      WordTable T;
      Scan S{T, {}};
      auto randomWord = [&](int maxLength) {
        std::vector<int> v(static_cast<size_t>(rnd(maxLength + 1)));
        for (int &x : v)
          {
            x = rnd(letters);
            // These rounds have three letters, so the alphabet becomes 0, 40, 2.
            if (round % 6 == 5 && x == 1) x = 40;
          }
        return w(v);
      };
      int count = 1 + rnd(20);
      for (int k = 0; k < count; k++)
        {
          std::vector<Overlap> ov;
          // In every fifth round all words are random with up to 5 letters; in the others the
          // first word is empty and later ones have up to 4.
          T.insert(round % 5 == 0 || k > 0 ? randomWord(round % 5 == 0 ? 5 : 4) : w({}), ov);
          S.retired.push_back(false);
          if (rnd(6) == 0 && T.size() > 1)
            {
              // Never picks the newest word: right() and left() take it as one side of each
              // overlap without asking whether it is live.
              size_t r = static_cast<size_t>(rnd(static_cast<int>(T.size()) - 1));
              T.retire(r);
              S.retired[r] = true;
              ov.clear();
              // The overlaps from insert were found before the retirement, so they have to be
              // computed again.
              T.rightOverlaps(ov);
            }
          ASSERT_EQ(ov, S.right()) << "round " << round << " word " << k;
          ov.clear();
          T.leftOverlaps(ov);
          ASSERT_EQ(ov, S.left()) << "round " << round << " word " << k;
        }
      for (int q = 0; q < 40; q++)
        {
          Word u = randomWord(9);
          // Both pairs start with the same impossible value, so the comparison also shows that a
          // failed search leaves its output untouched.
          std::pair<int, int> got{-7, -7}, want{-7, -7};
          ASSERT_EQ(T.subword(u, got), S.subword(u, want));
          EXPECT_EQ(got, want);
          // The entry already present must survive: subwords appends to the list and does not
          // replace it.
          std::vector<std::pair<int, int>> subs{{-1, -1}};
          T.subwords(u, subs);
          std::vector<std::pair<int, int>> expected{{-1, -1}};
          for (const std::pair<int, int> &s : S.subwords(u)) expected.push_back(s);
          EXPECT_EQ(subs, expected);
          int index = -7;
          EXPECT_EQ(T.isPrefix(u, index) ? index : -1, S.prefix(u));
          index = -7;
          EXPECT_EQ(T.isSuffix(u, index) ? index : -1, S.suffix(u));
          // Two arbitrary indices, so u need not be an overlap word of them; table and scan must
          // agree even then.
          int i1 = rnd(static_cast<int>(T.size())), i2 = rnd(static_cast<int>(T.size()));
          EXPECT_EQ(T.isNontrivialSuperword(u, i1, i2), S.nontrivial(u, i1, i2))
              << "round " << round << " query " << q;
        }
    }
}

// Every overlap word of tables whose live words occur in one another (the
// general search) and of tables where none does (the search of straddling
// occurrences only), before and after retiring words.
TEST(WordTable, NontrivialSuperwordsOfOverlapWords)
{
  unsigned seed = 777;
  auto rnd = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  };
  // Counts the trivial and the nontrivial answers. The checks at the end make sure that both
  // occurred often enough for the comparison to mean something.
  int counted[2] = {0, 0};
  for (int round = 0; round < 80; round++)
    {
      bool antichain = round % 2 == 0;
      Words w;
      WordTable T;
      Scan S{T, {}};
      // Rejected words use up attempts too, so an antichain table may end with fewer than 14
      // words.
      for (int k = 0; k < 40 && T.size() < 14; k++)
        {
          std::vector<int> v(static_cast<size_t>(2 + rnd(5)));
          for (int &x : v) x = rnd(2 + round % 2);
          Word u = w(v);
          bool related = false;
          for (size_t i = 0; i < T.size(); i++)
            {
              int pos;
              // Tested in both directions, and equal words contain each other, so an antichain has
              // no duplicates either.
              if (S.live(i) && (WordTable::subwordPosition(u, T[i], pos) ||
                                WordTable::subwordPosition(T[i], u, pos)))
                related = true;
            }
          if (antichain && related) continue;
          T.insert(u);
          S.retired.push_back(false);
        }
      if (round % 4 == 1)
        for (int r = 0; r < 3; r++)
          {
            // The same index may be drawn twice, so fewer than three words may end up retired.
            // Only odd rounds get here, which are not antichains.
            size_t i = static_cast<size_t>(rnd(static_cast<int>(T.size())));
            T.retire(i);
            S.retired[i] = true;
          }
      for (size_t i = 0; i < T.size(); i++)
        for (size_t k = 0; k < T.size(); k++)
          {
            std::vector<int> ps;
            WordTable::overlaps(T[i], T[k], ps);
            for (int p : ps)
              {
                // The first p letters of the left word followed by the whole right word: ab and bc
                // at position 1 give a, then bc. Retired words serve as factors too.
                std::vector<int> v(T[i].begin(), T[i].begin() + p);
                v.insert(v.end(), T[k].begin(), T[k].end());
                Word ow = w(v);
                bool expected = S.nontrivial(ow, static_cast<int>(i), static_cast<int>(k));
                EXPECT_EQ(T.isNontrivialSuperword(ow, static_cast<int>(i), static_cast<int>(k)),
                          expected)
                    << "round " << round << " " << T[i] << " at " << p << " " << T[k];
                counted[expected]++;
              }
          }
    }
  EXPECT_GT(counted[0], 100);
  EXPECT_GT(counted[1], 100);
}
