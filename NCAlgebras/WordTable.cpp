#include "NCAlgebras/WordTable.hpp"

#include <algorithm>

size_t WordTable::insert(Word w)
{
  auto range = mWordSpace.allocArrayNoCon<int>(static_cast<size_t>(w.size()));
  std::copy(w.begin(), w.end(), range.first);
  mWords.emplace_back(range.first, range.second);
  return mWords.size();
}

size_t WordTable::insert(Word w, std::vector<Overlap> &newRightOverlaps)
{
  insert(w);
  rightOverlaps(newRightOverlaps);
  return mWords.size();
}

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

bool WordTable::isSuffixOf(Word a, Word b)
{
  if (a.size() > b.size() || b.size() == 0) return false;
  return std::equal(a.begin(), a.end(), b.end() - a.size());
}

void WordTable::overlaps(Word a, Word b, std::vector<int> &result)
{
  if (a.size() <= 1) return;
  for (int p = a.size() - 1; p >= 1; p--)
    {
      if (b.size() + p <= a.size()) break;
      if (std::equal(a.begin() + p, a.end(), b.begin())) result.push_back(p);
    }
}

bool WordTable::subword(Word w, std::pair<int, int> &result) const
{
  for (size_t i = 0; i < mWords.size(); i++)
    {
      int pos;
      if (subwordPosition(mWords[i], w, pos))
        {
          result = {static_cast<int>(i), pos};
          return true;
        }
    }
  return false;
}

void WordTable::subwords(Word w, std::vector<std::pair<int, int>> &result) const
{
  std::vector<int> positions;
  for (size_t i = 0; i < mWords.size(); i++)
    {
      positions.clear();
      subwordPositions(mWords[i], w, positions);
      for (int p : positions) result.emplace_back(static_cast<int>(i), p);
    }
}

void WordTable::superwords(Word w, std::vector<std::pair<int, int>> &result) const
{
  std::vector<int> positions;
  for (size_t i = 0; i < mWords.size(); i++)
    {
      positions.clear();
      subwordPositions(w, mWords[i], positions);
      for (int p : positions) result.emplace_back(static_cast<int>(i), p);
    }
}

bool WordTable::isPrefix(Word w, int &index) const
{
  for (size_t i = 0; i < mWords.size(); i++)
    if (isPrefixOf(mWords[i], w))
      {
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

bool WordTable::isSuffix(Word w, int &index) const
{
  if (w.size() == 0) return false;
  for (size_t i = 0; i < mWords.size(); i++)
    if (isSuffixOf(mWords[i], w))
      {
        index = static_cast<int>(i);
        return true;
      }
  return false;
}

bool WordTable::isNontrivialSuperword(Word w, int index1, int index2) const
{
  std::vector<int> positions;
  for (size_t j = 0; j < mWords.size(); j++)
    {
      positions.clear();
      subwordPositions(mWords[j], w, positions);
      int jj = static_cast<int>(j);
      for (int p : positions)
        {
          if (jj != index1 && jj != index2) return true;
          if (jj == index2 && jj != index1 && p == 0) return true;
          if (jj == index1 && jj != index2 && p == w.size() - mWords[index2].size()) return true;
        }
    }
  return false;
}

void WordTable::rightOverlaps(std::vector<Overlap> &newRightOverlaps) const
{
  if (mWords.empty()) return;
  int last = static_cast<int>(mWords.size()) - 1;
  std::vector<int> positions;
  for (int i = 0; i <= last; i++)
    {
      positions.clear();
      overlaps(mWords[last], mWords[i], positions);
      for (int p : positions) newRightOverlaps.emplace_back(last, p, i, true);
    }
}

void WordTable::leftOverlaps(std::vector<Overlap> &newLeftOverlaps) const
{
  if (mWords.size() <= 1) return;
  int last = static_cast<int>(mWords.size()) - 1;
  std::vector<int> positions;
  for (int i = 0; i < last; i++)
    {
      positions.clear();
      overlaps(mWords[i], mWords[last], positions);
      for (int p : positions) newLeftOverlaps.emplace_back(i, p, last, true);
    }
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
