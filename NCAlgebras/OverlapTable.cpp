/*
 * Files pending records under (degree, isGenerator) and hands out the lowest group for the caller
 * to work off. The calls go nextDegreeOverlaps, consume the queue, then removeLowestDegree: an
 * emptied queue is still a group, so isFinished stays false until that group is erased.
 */
#include "NCAlgebras/OverlapTable.hpp"

#include <iostream>

#include "interface/xq-types.hpp"

std::ostream &operator<<(std::ostream &o, const Overlap &ov)
{
  return o << "[" << std::get<0>(ov) << "," << std::get<1>(ov) << "," << std::get<2>(ov) << "]";
}

std::ostream &operator<<(std::ostream &o, const std::deque<Overlap> &q)
{
  size_t count = 0;
  for (const Overlap &ov : q)
    {
      o << ov << ",";
      if (++count % 10 == 0) o << std::endl;
    }
  return o;
}

void OverlapTable::insert(int degree, bool isGenerator, Overlap o)
{
  if (Xq_gbTrace > 2)
    std::cout << "overlapTable: inserting deg=" << degree << " isGenerator=" << (isGenerator ? 1 : 0)
              << " overlap=" << o << std::endl;
  // The first record for a key creates its group.
  mOverlapMap[std::make_pair(degree, isGenerator)].push_back(o);
}

std::pair<int, OverlapTable::Queue *> OverlapTable::nextDegreeOverlaps()
{
  if (mOverlapMap.empty()) return {-1, nullptr};
  auto it = mOverlapMap.begin();
  // The pointer leads into the map: inserting more records leaves it valid, erasing this group
  // does not.
  return {it->first.first, &it->second};
}

void OverlapTable::removeLowestDegree()
{
  // Drops whatever the lowest queue still holds; an empty table is left alone.
  if (!mOverlapMap.empty()) mOverlapMap.erase(mOverlapMap.begin());
}

size_t OverlapTable::size() const
{
  size_t n = 0;
  for (const auto &g : mOverlapMap) n += g.second.size();
  return n;
}

std::ostream &OverlapTable::dump(std::ostream &o, bool showOverlaps) const
{
  o << "OverlapTable with " << size() << " elements:" << std::endl;
  for (const auto &g : mOverlapMap)
    {
      Queue copy = g.second;
      o << "  Degree [" << g.first.first << "," << (g.first.second ? 1 : 0) << "] # = ";
      if (showOverlaps)
        o << copy;
      else
        o << copy.size();
      o << std::endl;
    }
  o << std::endl;
  return o;
}

std::ostream &operator<<(std::ostream &o, const OverlapTable &T) { return T.dump(o, false); }
