// Monomial ideals: a finite set of varpower monomials of one polynomial ring
// in a tree that finds a divisor of a given monomial without scanning.
//
// Each generator is an int_bag: a pointer-wide tag chosen by the caller (a
// basis index, a module component, or a pointer to a pair record) and the
// varpower monomial.  The same class is the ideal of the ideal operations and
// the divisor index of lead terms in the Groebner and resolution code.
//
// The tree.  Each level is a circular doubly linked list through left/right
// with one header node; all nodes of a level share the level's variable and,
// going right from the header, the exponents of the ordinary nodes strictly
// increase (the first may be 0).  Levels get smaller variables going down.
// A generator is the path from the top level to its leaf: at each level the
// node carrying its exponent of that level's variable (0 if absent).  An
// ordinary node's `down` is the header of the level below; a header's `down`
// is the node one level up (null at the top).  The unit ideal is one level of
// variable 0 holding one leaf of exponent 0.
//
// Iteration (next) visits the generators in decreasing lexicographic order of
// their exponent vectors read from the highest variable down; prev is the
// reverse order.
//
// Insertion keeps no minimality by itself: `insert` refuses a monomial that a
// generator divides but does not remove generators that the new one divides.
// Callers insert in order of non-decreasing degree (or otherwise never insert
// a proper divisor of a generator); the constructors from a vector of bags
// sort by degree and so build the minimal generators.
//
// Memory: nodes come from the ideal's node stash (a stash "mi_node" of its
// own unless one is given); bags and monomials live in collected memory.
// Releasing a bag or node gives the block back to the collector; nothing is
// freed eagerly, so a pointer to a released monomial never dangles.  Lists of
// bags are gc_vectors: a bag whose only pointer sits in memory of the
// standard allocator would be reclaimed.
//
// Operations never change their operands; each returns a new ideal with its
// own node stash over the first operand's ring.  Out-of-range variable
// indices in a monomial argument are the caller's responsibility (the
// boundary functions check them).
#pragma once

#include <cstdint>
#include <vector>

#include "interface/xq-types.hpp"
#include "monomials/ExponentList.hpp"
#include "newdelete.hpp"

class PolynomialRing;
class buffer;
class stash;

// One generator: a caller's tag and a varpower monomial.
class int_bag : public our_new_delete
{
  intptr_t mTag;
  varpower::Vector mMonom;

 public:
  int_bag() : mTag(0) {}
  explicit int_bag(int tag) : mTag(tag) {}
  int_bag(int tag, const int *vp) : mTag(tag) { varpower::copy(vp, mMonom); }
  int_bag(void *tag, const int *vp) : mTag(reinterpret_cast<intptr_t>(tag))
  {
    varpower::copy(vp, mMonom);
  }

  // A new bag holding a copy of the varpower vp.
  static int_bag *make(int tag, const int *vp) { return new int_bag(tag, vp); }
  static int_bag *make_ptr(void *tag, const int *vp) { return new int_bag(tag, vp); }
  // Gives the bag (and its monomial) back to the collector.
  static void release(int_bag *b);

  // The tag, as an int or as a pointer.
  int basis_elem() const { return static_cast<int>(mTag); }
  void *basis_ptr() const { return reinterpret_cast<void *>(mTag); }
  void set_basis_elem(int n) { mTag = n; }
  void set_basis_ptr(void *p) { mTag = reinterpret_cast<intptr_t>(p); }

  // The varpower: word 0 is its length; the vector may be longer.
  varpower::Vector &monom() { return mMonom; }
  const varpower::Vector &monom() const { return mMonom; }
  const int *vp() const { return mMonom.data(); }
};

// One tree node; all nodes of an ideal come from its node stash.
struct Nmi_node
{
  enum Tag : int
  {
    node = 0,
    leaf = 1
  };

  int var;
  int exp;
  Nmi_node *left;
  Nmi_node *right;
  Nmi_node *header;
  Tag tag;
  union
  {
    Nmi_node *down;  // ordinary node: the level below; header: the node above
    int_bag *bag;    // leaf
  } val;

  bool is_leaf() const { return tag == leaf; }
  bool is_header() const { return header == this; }
  Nmi_node *&down() { return val.down; }
  Nmi_node *down() const { return val.down; }
  int_bag *baggage() const { return val.bag; }
};

class MonomialIdeal : public EngineObject
{
  const PolynomialRing *mRing;
  int mNumVars;
  Nmi_node *mi;  // header of the top level; null for the zero ideal
  int count;     // number of generators (leaves)
  bool owns_stash;
  stash *mi_stash;

  void init(const PolynomialRing *R, stash *s);
  void build_minimal(gc_vector<int_bag *> &bags, gc_vector<int_bag *> *rejects);

  Nmi_node *new_header(int v, Nmi_node *up);
  void link_left_of(Nmi_node *n, Nmi_node *q);  // inserts n just left of q
  void free_node(Nmi_node *n);
  void delete_level(Nmi_node *header);

  bool wellformed_level(const Nmi_node *header, const Nmi_node *up) const;
  void debug_out_level(const Nmi_node *header, int depth, bool show, long stats[4]) const;

 protected:
  uint32_t computeHashValue() const override;

 public:
  // ---- construction ---------------------------------------------------------
  // The zero ideal.  With a stash given, nodes come from it (the ideal never
  // destroys it); otherwise the ideal makes and owns a stash "mi_node".
  explicit MonomialIdeal(const PolynomialRing *R, stash *mi_stash = nullptr);
  // The ideal generated by the bags, kept minimal: bags are taken in order
  // of increasing total degree, ties in vector order, and a bag that a kept
  // one divides is rejected (so of equal monomials the earliest stays).
  // Takes every bag; rejected bags are released.  The vector is left as it
  // was (its pointers now belong to the ideal).
  MonomialIdeal(const PolynomialRing *R, gc_vector<int_bag *> &bags, stash *mi_stash = nullptr);
  // The same, but each rejected bag is appended to rejects and stays the
  // caller's.
  MonomialIdeal(const PolynomialRing *R, gc_vector<int_bag *> &bags,
                gc_vector<int_bag *> &rejects, stash *mi_stash = nullptr);
  ~MonomialIdeal() override;

  // Releases every node and bag (and the stash when owned); the ideal is
  // left empty.  Owners that discard an ideal may call it directly.
  void remove_MonomialIdeal();

  // A new ideal (own stash) with copies of all generators and their tags.
  MonomialIdeal *copy() const;

  Nmi_node *new_unlinked_mi_node(int v, int e, Nmi_node::Tag t);
  Nmi_node *new_internal_mi_node(int v, int e, Nmi_node *d);
  Nmi_node *new_leaf_mi_node(int v, int e, int_bag *b);
  // Releases the node and every node to its right up to its level's header
  // with everything below them (a header: its whole level).  Leaves release
  // their bags.
  void delete_mi_node(Nmi_node *p);

  // ---- insertion and removal ----------------------------------------------
  // If some generator divides the bag's monomial, releases the bag and
  // answers false; else inserts it and answers true.  Does not remove
  // generators the new monomial divides (see the header comment).  The
  // monomial 1 turns a nonzero ideal into the unit ideal.
  bool insert(int_bag *b);
  // Inserts a bag known to be minimal: no divisor test, no minimalisation;
  // the count goes up by one.  Same precondition as insert.
  void insert_minimal(int_bag *b);
  // Raw insertion under the given root, without divisor test and without
  // changing the count (the caller adds 1).  Answers false, changing
  // nothing, when the precondition is broken (the monomial is already on a
  // path, or 1 goes into a nonempty tree).
  bool insert1(Nmi_node *&top, int_bag *b);
  // Removes the first generator in iteration order and hands its bag over;
  // false when the ideal is zero.
  bool remove(int_bag *&b);
  // Removes the given leaf; its bag is detached, not released.
  void remove1(Nmi_node *leaf);

  // ---- search and iteration -------------------------------------------------
  // Whether a generator divides the varpower m; found gets one such bag.
  bool search(const int *m, int_bag *&found) const;
  // The same for a dense exponent vector of n_vars() entries.
  bool search_expvector(const int *exp, int_bag *&found) const;
  // Clears out, then appends every generator dividing exp, in tree order.
  void find_all_divisors(const int *exp, gc_vector<int_bag *> &out) const;
  // The same into a plain vector (the bags stay reachable through the tree).
  void find_all_divisors(const int *exp, std::vector<int_bag *> &out) const;

  // The leaf after / before p in iteration order, or null; next(root) is the
  // first leaf, prev(root) the last.
  Nmi_node *next(Nmi_node *p) const;
  Nmi_node *prev(Nmi_node *p) const;
  void *next(void *p) const { return next(static_cast<Nmi_node *>(p)); }
  void *prev(void *p) const { return prev(static_cast<Nmi_node *>(p)); }
  Nmi_node *root() const { return mi; }
  Nmi_node *first_node() const { return next(mi); }
  Nmi_node *last_node() const { return prev(mi); }

  // Varpowers of the first and second generator (the caller ensures there
  // are that many).
  const int *first_elem() const;
  const int *second_elem() const;

  class iterator
  {
    const MonomialIdeal *I;
    Nmi_node *p;

   public:
    iterator(const MonomialIdeal *I0, Nmi_node *p0) : I(I0), p(p0) {}
    int_bag *operator*() const { return p->baggage(); }
    iterator &operator++()
    {
      p = I->next(p);
      return *this;
    }
    bool operator!=(const iterator &b) const { return p != b.p; }
    bool operator==(const iterator &b) const { return p == b.p; }
    Nmi_node *node() const { return p; }
  };
  // for (int_bag *b : I) ... in iteration order.
  iterator begin() const { return iterator(this, next(mi)); }
  iterator end() const { return iterator(this, nullptr); }

  // ---- queries --------------------------------------------------------------
  const PolynomialRing *get_ring() const { return mRing; }
  int n_vars() const { return mNumVars; }
  int size() const { return count; }  // number of generators
  bool is_zero() const { return count == 0; }
  bool is_equal(const MonomialIdeal &J) const;
  bool is_one() const;
  int n_pure_powers() const;
  uint32_t hash_value() const { return computeHashValue(); }

  // Generators in iteration order, each followed by a blank ("0" for the
  // zero ideal, "1" for the unit ideal); at trace level above 0 each
  // generator carries "(" tag ")".
  void text_out(buffer &o) const;
  void debug_out(bool show_nodes = true) const;
  void debug_check() const {}
  int debug_check(const Nmi_node *p, const Nmi_node *up) const;
  // True when the tree invariants hold; else throws exc::engine_error.
  bool isWellFormed() const;

  // ---- ideal operations (new ideals) ----------------------------------------
  MonomialIdeal *operator+(const MonomialIdeal &J) const;
  MonomialIdeal *operator*(const MonomialIdeal &J) const;
  // The generators of this ideal not in J.
  MonomialIdeal *operator-(const MonomialIdeal &J) const;
  MonomialIdeal *intersect(const MonomialIdeal &J) const;
  MonomialIdeal *intersect(const int *m) const;
  MonomialIdeal *quotient(const int *m) const;
  MonomialIdeal *quotient(const MonomialIdeal &J) const;
  // Saturation by the monomial m (every variable of m removed) and by J.
  MonomialIdeal *erase(const int *m) const;
  MonomialIdeal *sat(const MonomialIdeal &J) const;
  MonomialIdeal *radical() const;
  MonomialIdeal *borel() const;
  bool is_borel() const;
  // The exponent-wise maximum over the generators, n_vars() entries.
  Xq_arrayint lcm() const;
  // The Alexander dual with respect to top (at least n_vars() entries, each
  // at least the corresponding entry of lcm(); the boundary checks this).
  MonomialIdeal *alexander_dual(Xq_arrayint_const top) const;
};

// The Alexander dual through Frobby, in the variables up to the largest one
// occurring in a generator.  top: the reflection monomial (an empty array:
// the lcm of the generators).  Null when Frobby refuses the top monomial.
MonomialIdeal *FrobbyAlexanderDual(const MonomialIdeal *I, Xq_arrayint_const top);
