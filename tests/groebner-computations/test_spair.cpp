// The S-pair heap: capacities and cascades, order of removal, bulk inserts.
#include <gtest/gtest.h>

#include <vector>

#include "gb-fixtures.hpp"
#include "groebner-computations/spair.hpp"

namespace {

// Builds hand-made pairs for the heap tests. Each gb_elem it allocates is also pushed onto elems,
// so the elements stay referenced for as long as the Pairs object lives.
struct Pairs
{
  const Monoid *M;
  gc_vector<gb_elem *> elems;
  explicit Pairs(const PolyRing *R) : M(R->getMonoid()) {}

  // A pair of the given degree, lcm x^a (first variable) and first element
  // index (or no first element for idx < 0).
  s_pair *make(int degree, int a, int idx)
  {
    s_pair *p = new s_pair();
    p->degree = degree;
    p->lcm = M->make_one();
    int e[2] = {a, 0};
    M->from_expvector(e, p->lcm);
    if (idx >= 0)
      {
        gb_elem *g = new gb_elem();
        g->index = idx;
        elems.push_back(g);
        p->first = g;
      }
    return p;
  }
};

}  // namespace

TEST(SPairHeap, FourPairsCascadeIntoListOne)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  Pairs P(R);
  s_pair_heap H(P.M);
  EXPECT_EQ(H.highest_list(), -1);
  EXPECT_EQ(H.remove(), nullptr);
  for (int i = 0; i < 4; i++)
    {
      s_pair *p = P.make(2, i, 0);
      H.insert(p);
      // insert takes the pointer by reference and nulls it, so a caller that still needs the pair
      // must pass a copy.
      EXPECT_EQ(p, nullptr);
    }
  // The fourth insert moves the whole of list 0 into list 1. The fifth pair then starts list 0
  // again, and the total is 1 + 4 = 5.
  EXPECT_EQ(H.n_in_list(0), 0);
  EXPECT_EQ(H.n_in_list(1), 4);
  EXPECT_EQ(H.highest_list(), 1);
  s_pair *p = P.make(2, 9, 0);
  H.insert(p);
  EXPECT_EQ(H.n_in_list(0), 1);
  EXPECT_EQ(H.n_elems(), 5);
}

TEST(SPairHeap, RemovalOrder)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  Pairs P(R);
  s_pair_heap H(P.M);
  // degree first, then the lcm, then the first element's index
  gc_vector<s_pair *> ps = {P.make(3, 0, 0), P.make(2, 5, 7), P.make(2, 5, 2), P.make(2, 1, 9),
                              P.make(2, 5, 4), P.make(1, 9, 9)};
  for (s_pair *p : ps)
    {
      // The copy takes the nulling done by insert, so ps keeps its pointers for the comparison
      // below.
      s_pair *q = p;
      H.insert(q);
    }
  gc_vector<s_pair *> order;
  while (s_pair *q = H.remove()) order.push_back(q);
  // Degree 1 comes out first despite its x^9. In degree 2, x^1 precedes x^5, and the three x^5
  // pairs follow by index 2, 4, 7. Degree 3 is last.
  EXPECT_EQ(order, (gc_vector<s_pair *>{ps[5], ps[3], ps[2], ps[4], ps[1], ps[0]}));
  EXPECT_EQ(H.n_elems(), 0);
  // Emptied, the heap goes on working.
  s_pair *q = P.make(4, 0, 0);
  H.insert(q);
  EXPECT_EQ(H.remove()->degree, 4);
}

TEST(SPairHeap, GeneratorsTieWithEverything)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  Pairs P(R);
  s_pair_heap H(P.M);
  s_pair *a = P.make(2, 1, 3);
  s_pair *g = P.make(2, 1, -1);
  // The index breaks a tie when both pairs have a first element, as 3 against 5 does below.
  EXPECT_EQ(H.compare(a, g), 0);
  EXPECT_EQ(H.compare(g, a), 0);
  EXPECT_EQ(H.compare(a, P.make(2, 1, 5)), -1);
}

TEST(SPairHeap, BulkInsertAndGrab)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  Pairs P(R);
  s_pair_heap H(P.M);
  s_pair *list = nullptr;
  for (int i = 0; i < 20; i++)
    {
      s_pair *p = P.make(2, 19 - i, 0);
      p->next = list;
      list = p;
    }
  H.sort_list(list);
  H.insert(list, 20);
  // A bulk insert of 20 goes straight to list 2 without passing through the smaller lists.
  EXPECT_EQ(H.n_in_list(2), 20);
  EXPECT_EQ(H.n_in_list(1), 0);
  s_pair *q = P.make(1, 0, 0);
  H.insert(q);
  int n = 0;
  for (s_pair *p = H.grab_remaining_pairs(); p != nullptr; p = p->next) n++;
  EXPECT_EQ(n, 21);
  // Grabbing chains the pairs together but leaves them in the heap, so remove still finds the
  // degree 1 pair.
  EXPECT_EQ(H.remove()->degree, 1);
}

TEST(SPairHeap, SortAndMergeKeepTies)
{
  const PolyRing *R = gbtest::ring("Zmod/101", {"x", "y"});
  Pairs P(R);
  s_pair_heap H(P.M);
  s_pair *a = P.make(2, 1, -1);
  s_pair *b = P.make(2, 1, -1);
  a->next = nullptr;
  b->next = nullptr;
  s_pair *m = H.merge(a, b);
  // The pairs compare equal, and on a tie merge puts its first argument first.
  EXPECT_EQ(m, a);
  EXPECT_EQ(m->next, b);
}
