// Pending work of a two-sided Groebner basis computation: overlaps of basis
// elements and input generators still to be reduced, grouped by degree.
// Within one degree the overlaps come before the generators.
#pragma once

#include <deque>
#include <map>
#include <ostream>
#include <utility>

#include "NCAlgebras/WordTable.hpp"

class OverlapTable
{
 public:
  typedef std::deque<Overlap> Queue;

 private:
  // key (degree, isGenerator): degree ascending, overlaps before generators
  std::map<std::pair<int, bool>, Queue> mOverlapMap;

 public:
  void insert(int degree, bool isGenerator, Overlap o);
  bool isFinished() const { return mOverlapMap.empty(); }
  bool isFinished(int topDegree) const
  {
    return mOverlapMap.empty() || mOverlapMap.begin()->first.first > topDegree;
  }
  // (degree, queue) of the lowest group, (-1, null) when there is none.  The
  // caller consumes the queue in place.
  std::pair<int, Queue *> nextDegreeOverlaps();
  void removeLowestDegree();
  size_t size() const;
  // Every group in key order, for criteria that walk the pending records.
  std::map<std::pair<int, bool>, Queue> &overlapMap() { return mOverlapMap; }
  std::ostream &dump(std::ostream &o, bool showOverlaps) const;
};

std::ostream &operator<<(std::ostream &o, const OverlapTable &T);
// "[left,position,right]"; the valid flag is not written.
std::ostream &operator<<(std::ostream &o, const Overlap &ov);
// Each record followed by ","; a line end after every tenth.
std::ostream &operator<<(std::ostream &o, const std::deque<Overlap> &q);
