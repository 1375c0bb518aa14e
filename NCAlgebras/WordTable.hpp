// The leading words of a two-sided Groebner basis, in the order the basis
// elements were added (the index of a word is the index of its element),
// and the occurrence, prefix/suffix and overlap questions asked of them.
// The stored words are indexed by two letter tries (one reading the words
// forwards, one backwards), so that a lookup costs about the length of the
// asked word times the depth of the tries, not a pass over the table.
// Only superwords (asked once per new basis element) scans the words.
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

// A trie over the letters of words.  A node is reached by the letters of a
// word from the root; it lists (ascending) the indices of the stored words
// that end there.  Children of a node form a singly linked list; while every
// letter is below denseLimit (and the trie is not huge), a table
// (node, letter) -> child code answers the child lookups as well.
class WordTrie
{
 public:
  struct Node
  {
    int letter;
    int firstChild;
    int nextSibling;
    int ends;  // position in mEnds, or -1 when no word ends here
  };

  WordTrie() { clear(); }
  void clear();
  // Adds the word read from `begin` in steps of `step` (1 or -1), `length`
  // letters.
  void add(const int *begin, int length, int step, int index);

  static constexpr int root = 0;
  // (child << 1) | 1 when a word ends at the child, (child << 1) when none
  // does; -1 when there is no child.
  int childCode(int node, int letter) const
  {
    if (mDenseValid)
      return static_cast<unsigned>(letter) < static_cast<unsigned>(mStride)
                 ? mDense[static_cast<size_t>(node) * static_cast<size_t>(mStride) +
                          static_cast<size_t>(letter)]
                 : -1;
    for (int c = mNodes[node].firstChild; c >= 0; c = mNodes[c].nextSibling)
      if (mNodes[c].letter == letter) return code(c);
    return -1;
  }
  int child(int node, int letter) const
  {
    int c = childCode(node, letter);
    return c < 0 ? -1 : c >> 1;
  }
  const Node &node(int n) const { return mNodes[n]; }
  const std::vector<int> &ends(int n) const { return mEnds[mNodes[n].ends]; }

 private:
  static constexpr int denseLimit = 16;
  static constexpr size_t denseEntries = size_t(1) << 24;  // at most 64 MB of table
  std::vector<Node> mNodes;
  std::vector<std::vector<int>> mEnds;
  bool mDenseValid = true;
  int mStride = 0;  // letters 0..mStride-1 have a column in mDense
  std::vector<int> mDense;
  void widenDense(int stride);
  void dropDense();  // from now on the linked lists alone
  int code(int c) const { return (c << 1) | (mNodes[static_cast<size_t>(c)].ends >= 0 ? 1 : 0); }
};

class WordTable
{
  std::vector<Word> mWords;
  memt::Arena mWordSpace;  // the letters of every stored word
  // Words of basis elements that were taken out of the basis again (their
  // leading word was found to contain a newer one); every search skips them.
  std::vector<bool> mRetired;
  WordTrie mForward;   // the words read from the front
  WordTrie mBackward;  // the words read from the back
  bool skip(size_t i) const { return i < mRetired.size() && mRetired[i]; }
  // The number of ordered pairs (j, t) of live words, j != t, where word j
  // occurs in word t.  While it is 0 (the usual case for the leading words
  // of a basis), isNontrivialSuperword of an overlap word need only look at
  // the occurrences that straddle both words it was made of.
  long mContainments = 0;
  // The pairs that word t (live) makes with the other live words.
  long containmentsOf(size_t t) const;
  // The smallest index of a live word ending at trie node n, or -1.
  int firstLive(const WordTrie &T, int n) const;
  // Appends every live word ending strictly below trie node n.
  void wordsBelow(const WordTrie &T, int n, std::vector<int> &result,
                  std::vector<int> &stack) const;
  // Calls f(j, p) for every occurrence of a live stored word j at position p
  // of w, until f returns true; returns whether it did.
  template <typename F>
  bool forEachOccurrence(Word w, F f) const;
  // Whether a live word other than index1 and index2 occurs in w starting
  // at 1..endPos-1, reaching past the first aSize letters and ending before
  // the end: all that counts in an overlap word of index1 (aSize letters) and
  // index2 (from endPos on) while no live word lies inside another.
  bool occursAcrossSeam(Word w, int aSize, int endPos, int index1, int index2) const;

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
  void clearWords()
  {
    mWords.clear();
    mRetired.clear();
    mForward.clear();
    mBackward.clear();
    mContainments = 0;
  }
  // Word i no longer answers any search; its index stays taken.
  void retire(size_t i);
  bool isRetired(size_t i) const { return skip(i); }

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
  // The same for the word of the proper overlap o (spelled out in letters).
  bool isNontrivialSuperword(const Overlap &o, std::vector<int> &letters) const;
  void leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const;
  void rightOverlaps(std::vector<Overlap> &newRightOverlaps) const;
  // The word of the overlap o (a proper one): the first letters of its left
  // word up to where the right word begins, then the right word, spelled
  // out in `letters` (the returned word points there).
  Word overlapWord(const Overlap &o, std::vector<int> &letters) const;
  // Does a word entered after word `index` occur in w, neither empty nor
  // all of w?  Retired words do not count: the overlaps through such a
  // word are never processed, so it vouches for nothing.
  bool containsNewer(Word w, int index) const;

  static bool subwordPosition(Word sub, Word w, int &pos);
  static void subwordPositions(Word sub, Word w, std::vector<int> &result);
  static bool isPrefixOf(Word a, Word b);
  static bool isSuffixOf(Word a, Word b);
  // Positions p (decreasing) at which b overlaps the end of a, each word
  // sticking out on its own side.
  static void overlaps(Word a, Word b, std::vector<int> &result);
};

std::ostream &operator<<(std::ostream &o, const WordTable &T);

// A word with a 32-bit datum (a degree or an index chosen by the caller).
struct WordWithData
{
  Word mWord;
  int mData;
  WordWithData() : mData(0) {}
  WordWithData(Word w, int d) : mWord(w), mData(d) {}
  const int *begin() const { return mWord.begin(); }
  const int *end() const { return mWord.end(); }
  int size() const { return mWord.size(); }
  int data() const { return mData; }
};

// "[0,1,0]"
std::ostream &operator<<(std::ostream &o, const WordWithData &w);

// The twin of WordTable over entries passed in as they are (letters not
// copied).  An occurrence counts only when the datum of the occurring word
// is at most the datum of the word it occurs in.  Entries whose index value
// is -1 are skipped by every search (no operation here writes -1).
class WordWithDataTable
{
  std::vector<WordWithData> mMonomials;
  std::vector<int> mIndices;

 public:
  size_t size() const { return mMonomials.size(); }
  const WordWithData &operator[](size_t i) const { return mMonomials[i]; }
  std::vector<int> &indices() { return mIndices; }

  // Returns the index of the new entry.
  size_t insert(WordWithData w);
  size_t insert(WordWithData w, std::vector<Overlap> &newRightOverlaps);

  bool subword(WordWithData w, std::pair<int, int> &result) const;
  void subwords(WordWithData w, std::vector<std::pair<int, int>> &result) const;
  void superwords(WordWithData w, std::vector<std::pair<int, int>> &result) const;
  bool isPrefix(WordWithData w, int &index) const;
  bool isSuffix(WordWithData w, int &index) const;
  bool isNontrivialSuperword(WordWithData w, int index1, int index2) const;
  void leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const;
  void rightOverlaps(std::vector<Overlap> &newRightOverlaps) const;

  static bool subwordPosition(WordWithData sub, WordWithData w, int &pos);
  static void subwordPositions(WordWithData sub, WordWithData w, std::vector<int> &result);
  static bool isPrefixOf(WordWithData a, WordWithData b);
  static bool isSuffixOf(WordWithData a, WordWithData b);
  static void overlaps(WordWithData a, WordWithData b, std::vector<int> &result);

 private:
  bool skip(size_t i) const { return mIndices[i] == -1; }
};

std::ostream &operator<<(std::ostream &o, const WordWithDataTable &T);
