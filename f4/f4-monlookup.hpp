// F4MonomialLookupTableT<Key>: which stored monomial divides a given one.
//
// One search tree per module component.  Each level of a tree is a circular
// list of nodes of one variable, headed by a node of exponent 0, the other
// nodes in increasing exponent; levels run from the largest variable at the
// root down to smaller ones.  A leaf ends the path of one stored monomial,
// which has, at each level of the path, the exponent of the path's node.
//
// Monomials are given as varpowers or as packed monomials of a MonomialInfo
// (word 1 is the component).  A table is searched with one form only: a
// packed search leaves its exponents in the scratch vector.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "f4/moninfo.hpp"

class buffer;

template <typename Key>
class F4MonomialLookupTableT
{
  struct mi_node
  {
    int64_t var;
    int64_t exp;
    mi_node *left;
    mi_node *right;
    mi_node *header;
    enum node_type { node = 0, leaf = 1 } tag;
    union
    {
      mi_node *down;
      Key key;
    } val;

    mi_node *&down() { return val.down; }
    Key &key() { return val.key; }
    void insert_to_left(mi_node *q)
    {
      q->header = header;
      q->left = left;
      q->right = this;
      left = left->right = q;
    }
  };

  std::vector<mi_node *> mi;
  int count;
  int size_of_exp;
  int64_t *exp0;

  static int nlists;
  static int nnodes;
  static int nleaves;
  static int ndepth;

  // Nodes hold no collected pointers: plain malloc.
  static mi_node *alloc_node()
  {
    void *p = std::malloc(sizeof(mi_node));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<mi_node *>(p);
  }
  mi_node *unlinked_node(int64_t v, int64_t e, typename mi_node::node_type t);
  mi_node *new_mi_node(int64_t v, int64_t e, mi_node *d);
  mi_node *new_mi_node(int64_t v, int64_t e, Key k);
  void delete_mi_node(mi_node *p);

  void reset_expvector(const_varpower_monomial vp);
  // A fresh zero scratch vector of newsize exponents.
  void resize_expvector(int newsize);
  // The tree of component comp, or null when there is none.
  mi_node *root_of(long comp) const;
  // root_of the monomial's component, its exponents loaded into the scratch
  // vector (not when there is no tree).
  mi_node *load_vp(long comp, const_varpower_monomial vp);
  mi_node *load_packed(const MonomialInfo *M, const_packed_monomial m);

  // Calls found(key) for the stored divisors of exp until it returns true;
  // returns whether it did.
  template <typename Found>
  bool search1(mi_node *root, const int64_t *exp, Found found) const;
  bool find_one_divisor1(mi_node *root, const int64_t *exp, Key &result_k) const;
  void find_all_divisors1(mi_node *root, const int64_t *exp, std::vector<Key> &result_k) const;
  void insert1(mi_node *&top, const_varpower_monomial vp, Key k);

  mi_node *next(mi_node *p) const;
  mi_node *prev(mi_node *p) const;

  void do_node(mi_node *p, int indent, int disp);
  void do_tree(mi_node *p, int depth, int indent, int disp);

 public:
  explicit F4MonomialLookupTableT(int nvars);
  ~F4MonomialLookupTableT();
  F4MonomialLookupTableT(const F4MonomialLookupTableT &) = delete;
  F4MonomialLookupTableT &operator=(const F4MonomialLookupTableT &) = delete;

  // No stored monomial of the component divides vp, and vp divides none.
  void insert_minimal_vp(long comp, const_varpower_monomial vp, Key k);
  // False, with k the key of a stored divisor, when one divides vp;
  // otherwise inserts vp with key k and answers true.
  bool insert_vp(long comp, const_varpower_monomial vp, Key &k);

  bool find_one_divisor_vp(long comp, const_varpower_monomial vp, Key &result_k);
  bool find_one_divisor_packed(const MonomialInfo *M, const_packed_monomial m, Key &result_k);
  // Divisor search of a packed monomial without touching the counters or
  // the scratch vector; safe from several threads at once.
  bool find_one_divisor_packed_uncounted(const MonomialInfo *M, const_packed_monomial m,
                                         Key &result_k) const;
  void find_all_divisors_vp(long comp, const_varpower_monomial vp, std::vector<Key> &result_k);
  void find_all_divisors_packed(const MonomialInfo *M, const_packed_monomial m,
                                std::vector<Key> &result_k);

  int length() const { return count; }

  void text_out(buffer &o) const;
  void debug_out(int verbose = 1);
};

// Appends to result the indices of the minimal monomials of vps, by degree
// then index; of equal monomials only the first survives.
void minimalize_varpower_monomials(const std::vector<varpower_monomial> &vps,
                                   std::vector<int> &result);

extern template class F4MonomialLookupTableT<int>;
