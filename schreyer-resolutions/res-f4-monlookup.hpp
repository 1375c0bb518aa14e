// ResF4MonomialLookupTableT<Key>: which stored frame monomial divides a
// given one, one search tree per component.
//
// A tree is an alternating-variable trie.  Each list is a circular doubly
// linked list about one variable: a header (exponent 0), then its entries
// in increasing exponent.  An internal entry leads to the list of the next
// smaller variable occurring below it; a leaf ends the path that spells one
// stored monomial (its exponent in each list's variable, 0 when absent).
// A header's down field points back up to the internal entry above it
// (null at the top of a tree), which makes the walks stackless.
//
// Monomials come as varpowers [n, v1, e1, ..., vn, en] with the variables
// decreasing, or as packed frame monomials (their component picks the
// tree).  Nodes are 48-byte blocks.  A table given a stash takes its nodes
// from it (collected memory: such a table must live where the collector
// sees it, on the stack or in collected memory).  A table without one owns
// its node source: slabs from malloc, returned nodes recycled, all of it
// freed with the table; nodes point only to nodes, so nothing there needs
// the collector (and a table costs no collector allocation).  A table belongs to one builder at a time: even the
// const lookups use its scratch exponent vector.
#pragma once

#include <vector>

#include "newdelete.hpp"
#include "schreyer-resolutions/res-malloc-allocator.hpp"

class ResMonoidDense;
class buffer;
class stash;

template <typename Key>
class ResF4MonomialLookupTableT
{
 public:
  struct mi_node
  {
    int var;
    int exp;
    mi_node *left;
    mi_node *right;
    mi_node *header;
    int tag;  // 0: header or internal entry, 1: leaf
    union
    {
      mi_node *down;
      Key val;
    } u;

    mi_node *&down() { return u.down; }
    mi_node *down() const { return u.down; }
    Key &key() { return u.val; }
    Key key() const { return u.val; }
    // Links n into this node's list just left of it.
    void insert_to_left(mi_node *n)
    {
      n->header = header;
      n->left = left;
      n->right = this;
      left->right = n;
      left = n;
    }
  };

  // s null: the table makes (and later frees) its own stash "mi_node".
  explicit ResF4MonomialLookupTableT(int nvars, stash *s = nullptr);
  ~ResF4MonomialLookupTableT();
  ResF4MonomialLookupTableT(const ResF4MonomialLookupTableT &) = delete;
  ResF4MonomialLookupTableT &operator=(const ResF4MonomialLookupTableT &) = delete;

  // The caller guarantees that no stored monomial of comp divides vp.
  void insert_minimal_vp(long comp, const int *vp, Key val);
  // False with val = a divisor's value when one is stored, else stores vp
  // with value val and answers true.
  bool insert_vp(long comp, const int *vp, Key &val);

  bool find_one_divisor_vp(long comp, const int *vp, Key &result) const;
  bool find_one_divisor_packed(const ResMonoidDense *M, const int *m, Key &result) const;
  // Appends the values of all stored divisors.
  void find_all_divisors_vp(long comp, const int *vp, std::vector<Key> &result) const;
  void find_all_divisors_packed(const ResMonoidDense *M, const int *m, std::vector<Key> &result) const;

  long length() const { return mCount / 2; }

  // Leaf walk: next goes to the left (largest exponents first, a sublist
  // completely before the entry to the left of its internal entry), prev to
  // the right; null past the end.  Start from a tree's root header.
  static mi_node *next(mi_node *p);
  static mi_node *prev(mi_node *p);
  // The root header of component comp, or null.
  mi_node *root(long comp) const;

  void text_out(buffer &o) const;
  // One line per node (blank lines when flag is 0), then the node counts.
  void debug_out(int flag = 1) const;
  void debug_check() const;

 private:
  mi_node *new_mi_node(int v, int e, mi_node *d);
  mi_node *new_mi_node(int v, int e, Key val);
  // p and the rest of its list to the right, with the sublists below.
  void delete_mi_node(mi_node *p);
  void insert1(mi_node *&top, const int *vp, Key val);
  bool find_one_divisor1(const mi_node *root, const int *exps, Key &result) const;
  void find_all_divisors1(const mi_node *root, const int *exps, std::vector<Key> &result) const;
  // Makes the scratch vector long enough for a lookup of vp in root's tree
  // and writes vp's exponents into it; reset_expvector clears them again.
  void update_expvector(const mi_node *root, const int *vp) const;
  void reset_expvector(const int *vp) const;
  void load_packed(const ResMonoidDense *M, const int *m) const;
  void clear_packed(const ResMonoidDense *M) const;
  void do_tree(const mi_node *p, int depth, int indent, int flag) const;
  void do_node(const mi_node *p, int indent, int flag) const;

  // The owned node source: slabs of nodes, and the returned ones.
  struct NodePool
  {
    res_vector<mi_node *> mSlabs;
    mi_node *mFree = nullptr;  // chained through right
    size_t mUsed = 0;          // of the last slab
    size_t mSlabSize = 0;
    mi_node *take();
    void give(mi_node *p);
    ~NodePool();
  };

  // Tree roots by component (null where none): collected nodes need
  // scanned roots, owned ones plain storage (no collector lock per table).
  size_t nRoots() const { return mStash != nullptr ? mCollectedRoots.size() : mRoots.size(); }
  mi_node *rootAt(size_t i) const { return mStash != nullptr ? mCollectedRoots[i] : mRoots[i]; }
  mi_node *&rootSlot(size_t comp);

  stash *mStash;  // null: mPool is the node source
  NodePool mPool;
  res_vector<mi_node *> mRoots;
  gc_vector<mi_node *> mCollectedRoots;  // by component; null where none
  long mCount;                  // 2 per stored monomial, +1 when the stash is ours
  mutable int mExpSize;
  mutable res_vector<int> mExp;  // all zero between operations
};

// Appends to result the indices of the minimal elements of elems (varpower
// monomials), by degree and then input order; of equal monomials only the
// first survives.  s: the stash for the nodes (null: a private one).
void minimalize_res_varpower_monomials(const std::vector<int *> &elems, std::vector<int> &result,
                                       stash *s = nullptr);

extern template class ResF4MonomialLookupTableT<int>;
