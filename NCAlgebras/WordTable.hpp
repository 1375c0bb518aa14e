// The leading words of a two-sided Groebner basis, in the order the basis
// elements were added (the index of a word is the index of its element),
// and the occurrence, prefix/suffix and overlap questions asked of them.
// Lookups are linear scans over the stored words.
#pragma once

#include <memtailor.h>

#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "NCAlgebras/Word.hpp"

// (left index, position in the left word where the right word begins,
// right index, valid).  An input generator travels as (g, -1, -1, true).
typedef std::tuple<int, int, int, bool> Overlap;

class WordTable
{
  std::vector<Word> mWords;
  memt::Arena mWordSpace;  // the letters of every stored word

 public:
  WordTable() {}
  WordTable(const WordTable &) = delete;
  WordTable &operator=(const WordTable &) = delete;

  size_t size() const { return mWords.size(); }
  const Word &operator[](size_t i) const { return mWords[i]; }

  // Copies w's letters; returns the number of words now stored.
  size_t insert(Word w);
  // The same, then appends the new word's right overlaps.
  size_t insert(Word w, std::vector<Overlap> &newRightOverlaps);
  // Forgets every stored word (the letters stay in the arena until the
  // table goes).
  void clearWords() { mWords.clear(); }

  // The first stored word (in table order) occurring in w, and its first
  // position there.
  bool subword(Word w, std::pair<int, int> &result) const;
  void subwords(Word w, std::vector<std::pair<int, int>> &result) const;
  void superwords(Word w, std::vector<std::pair<int, int>> &result) const;
  bool isPrefix(Word w, int &index) const;
  bool isSuffix(Word w, int &index) const;
  // w was formed from word index1 (in front) and word index2 (at the end):
  // does it contain a stored word elsewhere?
  bool isNontrivialSuperword(Word w, int index1, int index2) const;
  void leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const;
  void rightOverlaps(std::vector<Overlap> &newRightOverlaps) const;

  static bool subwordPosition(Word sub, Word w, int &pos);
  static void subwordPositions(Word sub, Word w, std::vector<int> &result);
  static bool isPrefixOf(Word a, Word b);
  static bool isSuffixOf(Word a, Word b);
  // Positions p (decreasing) at which b overlaps the end of a, each word
  // sticking out on its own side.
  static void overlaps(Word a, Word b, std::vector<int> &result);
};

std::ostream &operator<<(std::ostream &o, const WordTable &T);
