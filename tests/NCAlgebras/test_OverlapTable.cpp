// The queue of pending overlaps and generators, grouped by degree.
#include <gtest/gtest.h>

#include <sstream>

#include "NCAlgebras/OverlapTable.hpp"

TEST(OverlapTable, LowestGroupFirstOverlapsBeforeGenerators)
{
  OverlapTable T;
  EXPECT_TRUE(T.isFinished());
  // An empty table answers degree -1 and a null queue, so callers must test for this before they
  // use the pointer.
  EXPECT_EQ(T.nextDegreeOverlaps().first, -1);
  EXPECT_EQ(T.nextDegreeOverlaps().second, nullptr);
  T.removeLowestDegree();  // nothing to remove
  Overlap a(0, -1, -1, true), b(1, 1, 2, true), c(2, -1, -1, true);
  // Goes in before b at the same degree, yet comes out after it: the flag true marks a generator,
  // and generators sort behind overlaps.
  T.insert(3, true, a);
  T.insert(3, false, b);
  T.insert(2, true, c);
  EXPECT_EQ(T.size(), 3u);
  EXPECT_FALSE(T.isFinished(2));
  auto next = T.nextDegreeOverlaps();
  EXPECT_EQ(next.first, 2);
  EXPECT_EQ(*next.second, std::deque<Overlap>{c});
  // The pointer leads to the stored queue itself. Emptying it lowers size() to 2, but the group of
  // degree 2 stays and the table is not finished until removeLowestDegree is called.
  next.second->pop_front();  // consumed but not removed
  EXPECT_FALSE(T.isFinished());
  EXPECT_EQ(T.size(), 2u);
  std::ostringstream o;
  o << T;
  EXPECT_EQ(o.str(),
            "OverlapTable with 2 elements:\n  Degree [2,1] # = 0\n  Degree [3,0] # = 1\n"
            "  Degree [3,1] # = 1\n\n");
  T.removeLowestDegree();
  // The lowest group left has degree 3, so nothing remains up to degree 2.
  EXPECT_TRUE(T.isFinished(2));
  next = T.nextDegreeOverlaps();
  EXPECT_EQ(next.first, 3);
  EXPECT_EQ(*next.second, std::deque<Overlap>{b});
  T.removeLowestDegree();
  EXPECT_EQ(*T.nextDegreeOverlaps().second, std::deque<Overlap>{a});
  std::ostringstream d;
  T.dump(d, true);
  EXPECT_EQ(d.str(), "OverlapTable with 1 elements:\n  Degree [3,1] # = [0,-1,-1],\n\n");
}

TEST(OverlapTable, QueueTextEndsALineAfterEveryTenth)
{
  std::deque<Overlap> q;
  for (int i = 0; i < 25; i++) q.emplace_back(i, 1, 0, true);
  std::ostringstream o;
  o << q;
  std::string s = o.str();
  // 25 entries give breaks after the 10th and the 20th; the last five end in a comma without a
  // line break.
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 2);
  EXPECT_EQ(s.substr(0, 9), "[0,1,0],[");
  EXPECT_NE(s.find("[9,1,0],\n[10,1,0],"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 9), "[24,1,0],");
}
