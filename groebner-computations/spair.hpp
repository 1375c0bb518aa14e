// The pair record of the degree-by-degree Buchberger computations and of
// the per-level bases of resolutions, with its priority queue.
//
// s_pair_heap keeps pairs in twelve sorted lists of growing capacity that
// are merged into one another like the digits of a counter: an insertion
// merges short lists, a removal looks at twelve heads at most.  The heap
// never allocates or frees a pair; whoever creates a pair owns it.
#pragma once

#include <cstdint>

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"

class Monoid;
class MonomialIdeal;
class buffer;
struct s_pair;

// A basis element of those computations.
struct gb_elem : public our_new_delete
{
  gb_elem *next;
  gb_elem *next_minimal;
  s_pair *pairs;
  gbvector *f;
  gbvector *fsyz;
  int *lead_exponents;
  int32_t minimal;  // nonzero: it came from an input column
  int32_t index;    // its position in the basis; ties between pairs break on it

  gb_elem()
      : next(nullptr), next_minimal(nullptr), pairs(nullptr), f(nullptr), fsyz(nullptr),
        lead_exponents(nullptr), minimal(0), index(0)
  {
  }
  gb_elem(gbvector *f0, gbvector *fsyz0, int is_min)
      : next(nullptr), next_minimal(nullptr), pairs(nullptr), f(f0), fsyz(fsyz0),
        lead_exponents(nullptr), minimal(is_min), index(0)
  {
  }
};

// The lead-term ideals of one module component: `processed` holds the lead
// monomials of the elements whose pairs have been formed, `leads` those of
// all elements (the reducers).  Generators are varpower bags whose tag is
// the gb_elem.
struct monideal_pair : public our_new_delete
{
  MonomialIdeal *processed;
  MonomialIdeal *leads;

  monideal_pair(MonomialIdeal *processed0, MonomialIdeal *leads0)
      : processed(processed0), leads(leads0)
  {
  }
};

enum s_pair_type : int32_t
{
  SPAIR_GEN = 5,   // an input column
  SPAIR_PAIR = 6,  // two basis elements
  SPAIR_RING = 7   // a basis element with a quotient element or a skew variable
};

struct s_pair : public our_new_delete
{
  s_pair *next;
  s_pair *next_same;  // free for the owner
  int32_t type;
  int32_t mark;  // 0 at creation; free for the owner
  int32_t degree;
  int *lcm;  // an encoded monomial of the heap's monoid, owned by the pair
  gb_elem *first;
  gb_elem *second;
  gbvector *f;
  gbvector *fsyz;
};

class GBRing;
class GBWeight;
class FreeModule;
class PolynomialRing;
class int_bag;

// Making, computing and removing the S-pairs of the degree-by-degree and
// the sugarless computations and of the per-level bases of resolutions,
// over one Groebner ring, weight, monoid and pair of free modules (the
// target and the change-of-basis module).  A pair's degree is the weight of
// its lcm (W), or with no weight the primary degree of the lcm plus that of
// its component in F.
struct s_pair_maker
{
  const GBRing *R;
  GBWeight *W;
  const Monoid *M;
  const FreeModule *F;
  const FreeModule *Fsyz;

  // The pair of an input column f (nonzero) with its change column fsyz.
  s_pair *generator(gbvector *f, gbvector *fsyz) const;
  // The pair of a basis element with the ring (quotient or skew) at lcm.
  s_pair *ring_pair(gb_elem *p, const int *lcm) const;
  s_pair *pair(gb_elem *p, gb_elem *q, const int *lcm) const;
  // Frees the pair's vectors and lcm; clears p.
  void remove(s_pair *&p) const;
  // The S-vector of a ring or element pair, unless computed already.
  void compute(s_pair *p) const;

 private:
  int degree(const int *lcm, int comp) const;
};

// The first criterion: true when the lead exponent vectors a and b (of n
// variables) share no variable, so that the pair of their elements reduces
// to zero.
bool exponents_coprime(const int *a, const int *b, int n);
// The trace line of a pair of two elements that the first criterion
// removes (above trace level 7).
void trace_removed_pair(const s_pair *q);

// The candidate pairs of one new basis element p, gathered before the
// minimal ones are chosen: each pair goes into `bags`, in the order made,
// as the varpower of its lcm tagged by the pair.  lead is p's lead
// monomial; lcm and other are scratch monomials of the maker's monoid.
struct s_pair_candidates
{
  s_pair_maker make;
  gb_elem *p;
  const int *lead;
  int *lcm;
  int *other;
  gc_vector<int> vp;
  gc_vector<int_bag *> bags;

  // One pair for each skew-commuting variable in lead, then one for each
  // element of the quotient of ring.
  void add_ring_pairs(const PolynomialRing *ring);
  // The pair of p and q (in p's component).
  void add_pair(gb_elem *q);
};

class s_pair_heap : public our_new_delete
{
 public:
  static const int NHEAP = 12;

 private:
  const Monoid *M;
  s_pair *heap[NHEAP];
  int n_in_heap[NHEAP];
  int top_of_heap;  // highest list in use, -1 at construction
  int nelems;

  void too_many_pairs() const;
  void cascade(int from);

 public:
  explicit s_pair_heap(const Monoid *M);
  ~s_pair_heap() {}

  // -1, 0 or 1: degree first, then the lcm words as signed integers, then
  // the index of the first element (when both pairs have one).
  int compare(const s_pair *a, const s_pair *b) const;
  // Merges two ascending lists; on ties the pairs of a come first.
  s_pair *merge(s_pair *a, s_pair *b) const;
  void sort_list(s_pair *&p) const;

  // One pair (or a list already sorted); clears the caller's pointer.
  void insert(s_pair *&p);
  // A sorted list of len pairs.
  void insert(s_pair *p, int len);
  // The least pair, or null.
  s_pair *remove();
  void put_back(s_pair *&p) { insert(p); }
  // Every pair held, as one list (lists 0..11 linked in order); the heap's
  // own lists and counts are left as they are.
  s_pair *grab_remaining_pairs();

  int n_elems() const { return nelems; }
  int highest_list() const { return top_of_heap; }
  int n_in_list(int i) const { return n_in_heap[i]; }
  const s_pair *list_head(int i) const { return heap[i]; }

  void stats() const {}
  void text_out(buffer &) const {}
};

// List capacities: list i holds fewer than spair_heap_size[i] pairs after
// every insertion (except the one just merged into).
extern const int spair_heap_size[s_pair_heap::NHEAP];
