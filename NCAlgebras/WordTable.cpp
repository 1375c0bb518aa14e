/*
 * Finds occurrences and overlaps among stored words. WordTable enters each word into two tries,
 * one read forwards and one backwards, so that subword, prefix, suffix and overlap searches walk
 * letters instead of comparing word by word. Retired words stay in the tries and keep their index;
 * searches skip them. A running count of containments between live words decides whether the
 * superword test may take its short path. WordWithDataTable answers the same questions by plain
 * scans, and its subword tests also compare the data value.
 */
#include "NCAlgebras/WordTable.hpp"

#include <algorithm>
#include <cstdint>

void WordTrie::clear()
{
  mNodes.clear();
  mEnds.clear();
  // The root has to exist before any search, since walks start there. The stride of 0 makes the
  // first letter added widen the dense table.
  mNodes.push_back(Node{0, -1, -1, -1});
  mDenseValid = true;
  mStride = 0;
  mDense.clear();
}

// Gives up the dense table for good, until clear() turns it on again. The child lists in mNodes
// hold the same links, so nothing is lost but speed.
void WordTrie::dropDense()
{
  mDenseValid = false;
  mStride = 0;
  mDense.clear();
  mDense.shrink_to_fit();
}

// A row starts at n * stride, so a new stride moves every row; the table is therefore rebuilt from
// the child lists. Three nodes and stride 5 give 15 entries, -1 where there is no child. The
// stride must exceed every letter already in the trie.
void WordTrie::widenDense(int stride)
{
  std::vector<int> dense(mNodes.size() * static_cast<size_t>(stride), -1);
  for (size_t n = 0; n < mNodes.size(); n++)
    for (int c = mNodes[n].firstChild; c >= 0; c = mNodes[static_cast<size_t>(c)].nextSibling)
      dense[n * static_cast<size_t>(stride) +
            static_cast<size_t>(mNodes[static_cast<size_t>(c)].letter)] = code(c);
  mDense.swap(dense);
  mStride = stride;
}

// Walks from the root and creates the nodes that are missing. A step of -1 with begin at the last
// letter enters the word reversed. The dense table is kept in line with the child lists at each
// change, because the searches may read either.
void WordTrie::add(const int *begin, int length, int step, int index)
{
  int n = root, parent = -1, lastLetter = 0;
  const int *a = begin;
  for (int i = 0; i < length; i++, a += step)
    {
      int letter = *a;
      if (mDenseValid && (letter < 0 || letter >= mStride))
        {
          // A negative letter cannot be a column, and a very large one would make every row that
          // wide. Otherwise letter 4 widens the rows to 5 columns.
          if (letter < 0 || letter >= denseLimit)
            dropDense();
          else
            widenDense(letter + 1);
        }
      // Tested before a node may add another row, which bounds the growth of the table.
      if (mDenseValid && mDense.size() >= denseEntries) dropDense();
      int c = child(n, letter);
      if (c < 0)
        {
          c = static_cast<int>(mNodes.size());
          // The new node goes to the front of its parent's child list. Nodes refer to each other
          // by index, so they survive a reallocation of mNodes.
          mNodes.push_back(Node{letter, -1, mNodes[n].firstChild, -1});
          mNodes[n].firstChild = c;
          if (mDenseValid)
            {
              mDense[static_cast<size_t>(n) * static_cast<size_t>(mStride) +
                     static_cast<size_t>(letter)] = code(c);
              // Adds the empty row of the new node, keeping one row per node.
              mDense.resize(mDense.size() + static_cast<size_t>(mStride), -1);
            }
        }
      parent = n;
      lastLetter = letter;
      n = c;
    }
  if (mNodes[n].ends < 0)
    {
      mNodes[n].ends = static_cast<int>(mEnds.size());
      mEnds.emplace_back();
      // The low bit of a code tells that words end at the node. The entry written when the node
      // was made lacks that bit, so it is written again here; without it the searches would pass
      // over the word. The root, reached by the empty word, has no parent entry to update.
      if (mDenseValid && parent >= 0)
        mDense[static_cast<size_t>(parent) * static_cast<size_t>(mStride) +
               static_cast<size_t>(lastLetter)] = code(n);
    }
  // Equal words share a node. Indices arrive in increasing order, which firstLive and
  // containsNewer rely on.
  mEnds[mNodes[n].ends].push_back(index);
}

// The list at a node increases, so the first live entry is also the smallest live index; -1 when
// there is none.
int WordTable::firstLive(const WordTrie &T, int n) const
{
  if (T.node(n).ends < 0) return -1;
  for (int j : T.ends(n))
    if (!skip(static_cast<size_t>(j))) return j;
  return -1;
}

// Collects the live words that pass through n and go on beyond it. Words ending at n itself are
// left out, which the overlap searches need. The result is appended in no useful order, and stack
// is only the caller's scratch.
void WordTable::wordsBelow(const WordTrie &T, int n, std::vector<int> &result,
                           std::vector<int> &stack) const
{
  stack.clear();
  for (int c = T.node(n).firstChild; c >= 0; c = T.node(c).nextSibling) stack.push_back(c);
  while (!stack.empty())
    {
      int m = stack.back();
      stack.pop_back();
      if (T.node(m).ends >= 0)
        for (int j : T.ends(m))
          if (!skip(static_cast<size_t>(j))) result.push_back(j);
      for (int c = T.node(m).firstChild; c >= 0; c = T.node(c).nextSibling) stack.push_back(c);
    }
}

// Calls f(index, position) for each occurrence of a live word in w, by increasing position and, at
// one position, by increasing length. It stops and returns true as soon as f does. A stored empty
// word occurs at all positions from 0 to the length of w.
template <typename F>
bool WordTable::forEachOccurrence(Word w, F f) const
{
  const int *a = w.begin();
  int len = w.size();
  bool emptyStored = mForward.node(WordTrie::root).ends >= 0;
  for (int p = 0; p <= len; p++)
    {
      if (emptyStored)
        for (int j : mForward.ends(WordTrie::root))
          if (!skip(static_cast<size_t>(j)) && f(j, p)) return true;
      int n = WordTrie::root;
      for (int q = p; q < len; q++)
        {
          int c = mForward.childCode(n, a[q]);
          if (c < 0) break;
          n = c >> 1;
          // A code without the low bit is a node inside longer words only, so there is nothing to
          // report yet.
          if (!(c & 1)) continue;
          for (int j : mForward.ends(n))
            if (!skip(static_cast<size_t>(j)) && f(j, p)) return true;
        }
    }
  return false;
}

// Returns the new number of words, so the index of the inserted word is one less.
size_t WordTable::insert(Word w)
{
  // The letters are copied into the table's own space, since mWords and later searches view them
  // after the caller's word may be gone.
  auto range = mWordSpace.allocArrayNoCon<int>(static_cast<size_t>(w.size()));
  std::copy(w.begin(), w.end(), range.first);
  int index = static_cast<int>(mWords.size());
  mWords.emplace_back(range.first, range.second);
  mForward.add(range.first, w.size(), 1, index);
  mBackward.add(range.second - 1, w.size(), -1, index);
  // Has to follow the lines above, as the count reads the word back from mWords.
  mContainments += containmentsOf(static_cast<size_t>(index));
  return mWords.size();
}

// Retiring twice must not subtract the containments twice, hence the early return. The word stays
// in mWords and in both tries, so the other indices do not move.
void WordTable::retire(size_t i)
{
  if (skip(i)) return;
  mContainments -= containmentsOf(i);
  // Inserting does not lengthen mRetired, so it may be shorter than mWords here.
  if (mRetired.size() < mWords.size()) mRetired.resize(mWords.size(), false);
  mRetired[i] = true;
}

// Counts the live words inside word t plus those that contain it. With [1] and [0 1 1 2] stored,
// [1 1] gives 1 + 1 = 2. A live word equal to t counts in both halves, on insertion and on
// retirement alike, so the running sum returns to 0 when no live word lies in another.
long WordTable::containmentsOf(size_t t) const
{
  const Word &wt = mWords[t];
  int ti = static_cast<int>(t);
  // live words occurring in word t
  std::vector<int> inside;
  forEachOccurrence(wt, [&](int j, int) {
    if (j != ti) inside.push_back(j);
    return false;
  });
  // A word may occur in t at several places, as [1] does in [1 1], but counts once.
  std::sort(inside.begin(), inside.end());
  long count = std::unique(inside.begin(), inside.end()) - inside.begin();
  // live words containing word t
  for (size_t u = 0; u < mWords.size(); u++)
    {
      int pos;
      if (u != t && !skip(u) && mWords[u].size() >= wt.size() &&
          subwordPosition(wt, mWords[u], pos))
        count++;
    }
  return count;
}

size_t WordTable::insert(Word w, std::vector<Overlap> &newRightOverlaps)
{
  // The word must be stored first: rightOverlaps works on the last word and also finds its
  // overlaps with itself.
  insert(w);
  rightOverlaps(newRightOverlaps);
  return mWords.size();
}

// Gives the first position; pos is left as it was when there is none. An empty sub is found at 0.
bool WordTable::subwordPosition(Word sub, Word w, int &pos)
{
  if (w.size() < sub.size()) return false;
  for (int i = 0; i <= w.size() - sub.size(); i++)
    if (std::equal(sub.begin(), sub.end(), w.begin() + i))
      {
        pos = i;
        return true;
      }
  return false;
}

void WordTable::subwordPositions(Word sub, Word w, std::vector<int> &result)
{
  if (w.size() < sub.size()) return;
  for (int i = 0; i <= w.size() - sub.size(); i++)
    if (std::equal(sub.begin(), sub.end(), w.begin() + i)) result.push_back(i);
}

bool WordTable::isPrefixOf(Word a, Word b)
{
  if (b.size() < a.size()) return false;
  return std::equal(a.begin(), a.end(), b.begin());
}

// An empty b has no suffix here, not even the empty word, while isPrefixOf accepts an empty a for
// an empty b.
bool WordTable::isSuffixOf(Word a, Word b)
{
  if (a.size() > b.size() || b.size() == 0) return false;
  return std::equal(a.begin(), a.end(), b.end() - a.size());
}

// Reports the places p in a from which the rest of a begins b, with b reaching past the end of a.
// For a = b = [0 1 0] only p = 2 fits. Positions come in decreasing order.
void WordTable::overlaps(Word a, Word b, std::vector<int> &result)
{
  if (a.size() <= 1) return;
  for (int p = a.size() - 1; p >= 1; p--)
    {
      // Here b would end inside a. Smaller p only make that worse, so the loop can stop.
      if (b.size() + p <= a.size()) break;
      if (std::equal(a.begin() + p, a.end(), b.begin())) result.push_back(p);
    }
}

bool WordTable::subword(Word w, std::pair<int, int> &result) const
{
  // the smallest index occurring, at its first position (positions are
  // visited in increasing order)
  int best = -1, bestPos = 0;
  const int *a = w.begin();
  int len = w.size();
  int j = firstLive(mForward, WordTrie::root);
  if (j >= 0)
    {
      best = j;
      bestPos = 0;
    }
  // No index is smaller than 0, so once it is found the remaining positions need no search.
  for (int p = 0; p < len && best != 0; p++)
    {
      int n = WordTrie::root;
      for (int q = p; q < len; q++)
        {
          int c = mForward.childCode(n, a[q]);
          if (c < 0) break;
          n = c >> 1;
          if (!(c & 1)) continue;
          j = firstLive(mForward, n);
          // The strict comparison keeps the first position when the same word occurs again further
          // on.
          if (j >= 0 && (best < 0 || j < best))
            {
              best = j;
              bestPos = p;
            }
        }
    }
  if (best < 0) return false;
  result = {best, bestPos};
  return true;
}

void WordTable::subwords(Word w, std::vector<std::pair<int, int>> &result) const
{
  size_t first = result.size();
  forEachOccurrence(w, [&](int j, int p) {
    result.emplace_back(j, p);
    return false;
  });
  // Occurrences arrive by position; sorting puts them by index, then position. Pairs the caller
  // already had in result are not touched.
  std::sort(result.begin() + static_cast<std::ptrdiff_t>(first), result.end());
}

// Compares w with the live words one after another, as the tries only answer questions about word
// ends. Positions are places in the stored word.
void WordTable::superwords(Word w, std::vector<std::pair<int, int>> &result) const
{
  std::vector<int> positions;
  for (size_t i = 0; i < mWords.size(); i++)
    {
      if (skip(i)) continue;
      positions.clear();
      subwordPositions(w, mWords[i], positions);
      for (int p : positions) result.emplace_back(static_cast<int>(i), p);
    }
}

// Every node passed while reading w from the root spells a prefix of w, so the smallest live index
// ending on that path is the answer. index is unchanged on false.
bool WordTable::isPrefix(Word w, int &index) const
{
  int best = firstLive(mForward, WordTrie::root);
  int n = WordTrie::root;
  for (int q = 0; q < w.size(); q++)
    {
      n = mForward.child(n, w[q]);
      if (n < 0) break;
      int j = firstLive(mForward, n);
      if (j >= 0 && (best < 0 || j < best)) best = j;
    }
  if (best < 0) return false;
  index = best;
  return true;
}

bool WordTable::isSuffix(Word w, int &index) const
{
  if (w.size() == 0) return false;
  int best = firstLive(mBackward, WordTrie::root);
  int n = WordTrie::root;
  // Reads w from its last letter, matching the reversed entries of mBackward.
  for (int q = w.size() - 1; q >= 0; q--)
    {
      n = mBackward.child(n, w[q]);
      if (n < 0) break;
      int j = firstLive(mBackward, n);
      if (j >= 0 && (best < 0 || j < best)) best = j;
    }
  if (best < 0) return false;
  index = best;
  return true;
}

// Asks whether w, meant to begin with word index1 and end with word index2, holds an occurrence
// beyond those two. For w = [0 1 2] made of [0 1] and [1 2], a stored [1] counts, while the two
// words at their own places 0 and 1 do not.
bool WordTable::isNontrivialSuperword(Word w, int index1, int index2) const
{
  if (mWords.empty()) return false;
  int endPos = w.size() - mWords[static_cast<size_t>(index2)].size();
  auto counts = [&](int j, int p) {
    if (j != index1 && j != index2) return true;
    if (j == index2 && j != index1 && p == 0) return true;
    if (j == index1 && j != index2 && p == endPos) return true;
    return false;
  };
  size_t i1 = static_cast<size_t>(index1), i2 = static_cast<size_t>(index2);
  const Word &a = mWords[i1];
  const Word &b = mWords[i2];
  int len = w.size();
  // The short search is right only for a proper overlap of two live words with no containment
  // among live words. When one condition fails, each occurrence is visited and judged by counts.
  if (mContainments != 0 || skip(i1) || skip(i2) || len <= a.size() || len <= b.size() ||
      a.size() + b.size() <= len || !isPrefixOf(a, w) || !isSuffixOf(b, w))
    return forEachOccurrence(w, counts);
  return occursAcrossSeam(w, a.size(), endPos, index1, index2);
}

bool WordTable::isNontrivialSuperword(const Overlap &o, std::vector<int> &letters) const
{
  int index1 = std::get<0>(o), index2 = std::get<2>(o);
  Word w = overlapWord(o, letters);
  if (mContainments != 0 || skip(static_cast<size_t>(index1)) ||
      skip(static_cast<size_t>(index2)))
    return isNontrivialSuperword(w, index1, index2);
  // a proper overlap by construction: the right word begins inside the left
  // one and sticks out
  return occursAcrossSeam(w, mWords[static_cast<size_t>(index1)].size(), std::get<1>(o), index1,
                          index2);
}

bool WordTable::occursAcrossSeam(Word w, int aSize, int endPos, int index1, int index2) const
{
  // w is a proper overlap of the live words a (in front) and b (at the end),
  // and no live word occurs in another.  An occurrence inside a or inside b
  // is then a or b itself at its own place, which does not count; one that
  // covers all of a (starting at 0) or all of b (ending at the end) would
  // contain a or b.  What is left starts at 1..endPos-1, reaches past a and
  // ends before the end, and counts unless it is a or b.
  const int *letters = w.begin();
  int len = w.size();
  // With a = [0 1 2], b = [2 3 4] and endPos 2, w is [0 1 2 3 4]. Only s = 1 is tried and only an
  // end at q = 3 counts, so [1 2 3] is the one candidate.
  for (int s = 1; s < endPos; s++)
    {
      int n = WordTrie::root;
      for (int q = s; q < len - 1; q++)
        {
          int c = mForward.childCode(n, letters[q]);
          if (c < 0) break;
          n = c >> 1;
          if (!(c & 1) || q < aSize) continue;
          for (int j : mForward.ends(n))
            if (j != index1 && j != index2 && !skip(static_cast<size_t>(j))) return true;
        }
    }
  return false;
}

// Joins the letters of the left word before the position to the whole right word: [0 1 2] and [2 3
// 4] at 2 give [0 1] + [2 3 4]. The result views letters, so it holds only until that vector is
// changed.
Word WordTable::overlapWord(const Overlap &o, std::vector<int> &letters) const
{
  const Word &a = mWords[static_cast<size_t>(std::get<0>(o))];
  const Word &b = mWords[static_cast<size_t>(std::get<2>(o))];
  letters.assign(a.begin(), a.begin() + std::get<1>(o));
  letters.insert(letters.end(), b.begin(), b.end());
  return Word(letters.data(), letters.data() + letters.size());
}

// Whether a live word with an index above the given one occurs in w and is shorter than w.
bool WordTable::containsNewer(Word w, int index) const
{
  if (index + 1 >= static_cast<int>(mWords.size())) return false;
  const int *letters = w.begin();
  int len = w.size();
  for (int p = 0; p < len; p++)
    {
      int n = WordTrie::root;
      // The second condition stops before the whole of w is read, so a stored word equal to w is
      // no hit.
      for (int q = p; q < len && q - p + 1 < len; q++)
        {
          n = mForward.child(n, letters[q]);
          if (n < 0) break;
          // the words ending at a node are listed by increasing index
          if (mForward.node(n).ends < 0) continue;
          const std::vector<int> &ends = mForward.ends(n);
          // Goes from the newest index down and ends at the first one that is not newer.
          for (auto e = ends.rbegin(); e != ends.rend() && *e > index; ++e)
            if (!skip(static_cast<size_t>(*e))) return true;
        }
    }
  return false;
}

namespace {
// Overlaps found as (index, position) keys, appended in the order they are
// reported: by index, then by decreasing position.
void appendSorted(std::vector<uint64_t> &found, std::vector<Overlap> &result, bool lastIsLeft,
                  int last)
{
  // Reorders the caller's keys in place before they are turned back into overlaps.
  std::sort(found.begin(), found.end());
  for (uint64_t f : found)
    {
      int index = static_cast<int>(f >> 32);
      // The low half holds 0x7fffffff minus the position; subtracting again restores it.
      int position = static_cast<int>(0x7fffffffu - static_cast<uint32_t>(f));
      if (lastIsLeft)
        result.emplace_back(last, position, index, true);
      else
        result.emplace_back(index, position, last, true);
    }
}
// the sort key of (index, position): by index, then by decreasing position
uint64_t overlapKey(int index, int position)
{
  // For index 2, positions 1 and 3 give low halves 0x7ffffffe and 0x7ffffffc, so an ascending sort
  // puts position 3 first.
  return (static_cast<uint64_t>(index) << 32) | (0x7fffffffu - static_cast<uint32_t>(position));
}
}  // namespace

// Overlaps with the newest word on the left, those with itself included, since it is in the trie
// already. For a = [0 1 0], p = 2 leads to the node of [0]; [0 1 0] lies below it and gives (last,
// 2, last).
void WordTable::rightOverlaps(std::vector<Overlap> &newRightOverlaps) const
{
  if (mWords.empty()) return;
  int last = static_cast<int>(mWords.size()) - 1;
  const Word &a = mWords.back();
  // position p: the letters of a from p on begin some longer stored word
  // scratch reused by the calls of one thread (the searches are const and
  // may run in several threads at once)
  static thread_local std::vector<uint64_t> found;
  static thread_local std::vector<int> below, stack;
  found.clear();
  for (int p = a.size() - 1; p >= 1; p--)
    {
      int n = WordTrie::root;
      for (int q = p; q < a.size() && n >= 0; q++) n = mForward.child(n, a[q]);
      if (n < 0) continue;
      below.clear();
      // Only words longer than the shared letters are wanted, so that the right word sticks out of
      // a.
      wordsBelow(mForward, n, below, stack);
      for (int i : below) found.push_back(overlapKey(i, p));
    }
  appendSorted(found, newRightOverlaps, true, last);
}

// Overlaps with the newest word on the right. The first k letters of b are read backwards through
// mBackward, which leads to the words ending in them; k stays below the size of b so that b sticks
// out.
void WordTable::leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const
{
  if (mWords.size() <= 1) return;
  int last = static_cast<int>(mWords.size()) - 1;
  const Word &b = mWords.back();
  // k letters in common: word i ends with the first k letters of b and is
  // longer than k
  // scratch reused by the calls of one thread (the searches are const and
  // may run in several threads at once)
  static thread_local std::vector<uint64_t> found;
  static thread_local std::vector<int> below, stack;
  found.clear();
  for (int k = 1; k < b.size(); k++)
    {
      int n = WordTrie::root;
      for (int q = k - 1; q >= 0 && n >= 0; q--) n = mBackward.child(n, b[q]);
      if (n < 0) continue;
      below.clear();
      wordsBelow(mBackward, n, below, stack);
      // The newest word itself is dropped, as rightOverlaps reports its self-overlaps. The
      // position is where the shared letters begin: for [0 1 2] and k = 1 it is 3 - 1 = 2.
      for (int i : below)
        if (i < last) found.push_back(overlapKey(i, mWords[static_cast<size_t>(i)].size() - k));
    }
  appendSorted(found, newLeftOverlaps, false, last);
}

std::ostream &operator<<(std::ostream &o, const WordTable &T)
{
  for (size_t i = 0; i < T.size(); i++)
    {
      if (i > 0) o << ",";
      o << T[i];
    }
  return o;
}

// Writes the letters only; the data value is not shown.
std::ostream &operator<<(std::ostream &o, const WordWithData &w)
{
  o << "[";
  for (int i = 0; i < w.size(); i++)
    {
      if (i > 0) o << ",";
      o << w.begin()[i];
    }
  return o << "]";
}

// Returns the index of the new entry, where WordTable::insert returns the new count.
size_t WordWithDataTable::insert(WordWithData w)
{
  size_t index = mMonomials.size();
  mMonomials.push_back(w);
  mIndices.push_back(static_cast<int>(index));
  return index;
}

size_t WordWithDataTable::insert(WordWithData w, std::vector<Overlap> &newRightOverlaps)
{
  size_t index = insert(w);
  rightOverlaps(newRightOverlaps);
  return index;
}

// A word with greater data than w is no subword of it, whatever the letters: data 3 never fits
// into data 2.
bool WordWithDataTable::subwordPosition(WordWithData sub, WordWithData w, int &pos)
{
  if (sub.data() > w.data()) return false;
  return WordTable::subwordPosition(sub.mWord, w.mWord, pos);
}

void WordWithDataTable::subwordPositions(WordWithData sub, WordWithData w,
                                         std::vector<int> &result)
{
  if (sub.data() > w.data()) return;
  WordTable::subwordPositions(sub.mWord, w.mWord, result);
}

// Prefix, suffix and overlap tests look at letters alone. A stored word with greater data can thus
// be a prefix of w without being reported by subword.
bool WordWithDataTable::isPrefixOf(WordWithData a, WordWithData b)
{
  return WordTable::isPrefixOf(a.mWord, b.mWord);
}

bool WordWithDataTable::isSuffixOf(WordWithData a, WordWithData b)
{
  return WordTable::isSuffixOf(a.mWord, b.mWord);
}

void WordWithDataTable::overlaps(WordWithData a, WordWithData b, std::vector<int> &result)
{
  WordTable::overlaps(a.mWord, b.mWord, result);
}

// Going up by index makes the first hit the smallest index at its first position, the same choice
// as in WordTable.
bool WordWithDataTable::subword(WordWithData w, std::pair<int, int> &result) const
{
  for (size_t i = 0; i < mMonomials.size(); i++)
    {
      if (skip(i)) continue;
      int pos;
      if (subwordPosition(mMonomials[i], w, pos))
        {
          result = {static_cast<int>(i), pos};
          return true;
        }
    }
  return false;
}

void WordWithDataTable::subwords(WordWithData w, std::vector<std::pair<int, int>> &result) const
{
  std::vector<int> positions;
  for (size_t i = 0; i < mMonomials.size(); i++)
    {
      if (skip(i)) continue;
      positions.clear();
      subwordPositions(mMonomials[i], w, positions);
      // Already ordered by index, then position, so no sort is needed.
      for (int p : positions) result.emplace_back(static_cast<int>(i), p);
    }
}

// Here w is the inner word, so entries with smaller data than w are passed over.
void WordWithDataTable::superwords(WordWithData w, std::vector<std::pair<int, int>> &result) const
{
  std::vector<int> positions;
  for (size_t i = 0; i < mMonomials.size(); i++)
    {
      if (skip(i)) continue;
      positions.clear();
      subwordPositions(w, mMonomials[i], positions);
      for (int p : positions) result.emplace_back(static_cast<int>(i), p);
    }
}

bool WordWithDataTable::isPrefix(WordWithData w, int &index) const
{
  for (size_t i = 0; i < mMonomials.size(); i++)
    if (!skip(i) && isPrefixOf(mMonomials[i], w))
      {
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

bool WordWithDataTable::isSuffix(WordWithData w, int &index) const
{
  if (w.size() == 0) return false;
  for (size_t i = 0; i < mMonomials.size(); i++)
    if (!skip(i) && isSuffixOf(mMonomials[i], w))
      {
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

// The same rule for what counts as in WordTable, but with each live entry tried, and with entries
// of greater data than w ignored.
bool WordWithDataTable::isNontrivialSuperword(WordWithData w, int index1, int index2) const
{
  std::vector<int> positions;
  for (size_t j = 0; j < mMonomials.size(); j++)
    {
      if (skip(j)) continue;
      positions.clear();
      subwordPositions(mMonomials[j], w, positions);
      int jj = static_cast<int>(j);
      for (int p : positions)
        {
          if (jj != index1 && jj != index2) return true;
          if (jj == index2 && jj != index1 && p == 0) return true;
          if (jj == index1 && jj != index2 && p == w.size() - mMonomials[index2].size())
            return true;
        }
    }
  return false;
}

// The loop runs up to last itself, so self-overlaps are included. Overlaps come by index, then by
// decreasing position, as in WordTable.
void WordWithDataTable::rightOverlaps(std::vector<Overlap> &newRightOverlaps) const
{
  if (mMonomials.empty()) return;
  int last = static_cast<int>(mMonomials.size()) - 1;
  std::vector<int> positions;
  for (int i = 0; i <= last; i++)
    {
      if (skip(static_cast<size_t>(i))) continue;
      positions.clear();
      overlaps(mMonomials[last], mMonomials[i], positions);
      for (int p : positions) newRightOverlaps.emplace_back(last, p, i, true);
    }
}

void WordWithDataTable::leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const
{
  if (mMonomials.size() <= 1) return;
  int last = static_cast<int>(mMonomials.size()) - 1;
  std::vector<int> positions;
  // Stops before last, because rightOverlaps covers the newest word with itself.
  for (int i = 0; i < last; i++)
    {
      if (skip(static_cast<size_t>(i))) continue;
      positions.clear();
      overlaps(mMonomials[i], mMonomials[last], positions);
      for (int p : positions) newLeftOverlaps.emplace_back(i, p, last, true);
    }
}

std::ostream &operator<<(std::ostream &o, const WordWithDataTable &T)
{
  for (size_t i = 0; i < T.size(); i++)
    {
      if (i > 0) o << ",";
      o << T[i];
    }
  return o;
}
