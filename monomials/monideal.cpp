/*
 * Stores the generators of a monomial ideal as the leaves of a tree and builds ideal arithmetic,
 * Borel closure and Alexander duals on top of it. A level is a ring of nodes for one variable,
 * with exponents rising to the right of a header. An ordinary node leads down to a level of a
 * smaller variable, while the down link of a header leads back up to its parent node, so searches
 * and iteration need no stack. Operations that may yield redundant monomials collect bags and let
 * the constructor keep the minimal ones. Leaves own their bags; nodes come from a stash that must
 * outlive them.
 */
#include "monomials/monideal.hpp"

#include <gmp.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "exceptions.hpp"
#include "interface/xq-mem.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/services/lazy-library.hpp"
#include "platform/services/modules/modules.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"

namespace {

// A dense exponent vector on the stack for the usual ring sizes, on the
// collected heap beyond that.
class ExpBuffer
{
  static const int small = 128;
  int local[small];
  int *data_;

 public:
  explicit ExpBuffer(int n)
      : data_(n <= small ? local : newarray_atomic<int>(static_cast<size_t>(n)))
  {
  }
  // data_ may point at the object's own local array, so a copied pointer would lead into the
  // object it was copied from. The local array is not cleared; it has to be filled before it is
  // read.
  ExpBuffer(const ExpBuffer &) = delete;
  ExpBuffer &operator=(const ExpBuffer &) = delete;
  int *data() { return data_; }
  int &operator[](int i) { return data_[i]; }
};

// Length of the exponent vector that holds every variable of the ring and
// of the varpower m (at least one entry, so that the unit ideal's level of
// variable 0 can always be read).
int expvector_length(int nvars, const int *m)
{
  // With 3 ring variables, a varpower whose largest variable is 4 gives length 5. The monomial 1
  // has topvar -1 and adds nothing.
  int n = nvars;
  if (m != nullptr && varpower::topvar(m) + 1 > n) n = varpower::topvar(m) + 1;
  return n > 0 ? n : 1;
}

}  // namespace

void int_bag::release(int_bag *b) { freemem(b); }

// ---- construction -------------------------------------------------------------

void MonomialIdeal::init(const PolynomialRing *R, stash *s)
{
  mRing = R;
  mNumVars = R != nullptr ? R->n_vars() : 0;
  mi = nullptr;
  count = 0;
  // A stash passed in is shared and stays with the caller; one made here belongs to this ideal and
  // goes away in remove_MonomialIdeal.
  if (s == nullptr)
    {
      owns_stash = true;
      mi_stash = new (getmem(sizeof(stash))) stash("mi_node", sizeof(Nmi_node));
    }
  else
    {
      owns_stash = false;
      mi_stash = s;
    }
}

MonomialIdeal::MonomialIdeal(const PolynomialRing *R, stash *s) { init(R, s); }

// Takes over the bags. A redundant bag is released, so the caller's vector may hold dangling
// pointers afterwards.
MonomialIdeal::MonomialIdeal(const PolynomialRing *R, gc_vector<int_bag *> &bags, stash *s)
{
  init(R, s);
  build_minimal(bags, nullptr);
}

// Redundant bags are appended to rejects, and so go back to the caller, instead of being released.
MonomialIdeal::MonomialIdeal(const PolynomialRing *R, gc_vector<int_bag *> &bags,
                             gc_vector<int_bag *> &rejects, stash *s)
{
  init(R, s);
  build_minimal(bags, &rejects);
}

// Keeps a bag when no bag kept so far divides it. For x^2, x, x the order becomes x, x, x^2: the
// first x stays, the second x and x^2 are rejected. The tree must be empty at the start, as init
// leaves it, because a generator already present would not be dropped when a new one divides it.
void MonomialIdeal::build_minimal(gc_vector<int_bag *> &bags, gc_vector<int_bag *> *rejects)
{
  // Sort by total degree, ties in input order: a monomial can only be
  // divided by one of smaller degree or by an equal one, which comes first.
  std::vector<std::pair<long, size_t>> order;
  order.reserve(bags.size());
  for (size_t i = 0; i < bags.size(); i++)
    order.emplace_back(varpower::simple_degree(bags[i]->vp()), i);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::pair<long, size_t> &a, const std::pair<long, size_t> &b) {
                     return a.first < b.first;
                   });
  for (const auto &o : order)
    {
      int_bag *b = bags[o.second];
      int_bag *found;
      if (search(b->vp(), found) || !insert1(mi, b))
        {
          if (rejects != nullptr)
            rejects->push_back(b);
          else
            int_bag::release(b);
        }
      else
        count++;
    }
}

MonomialIdeal::~MonomialIdeal() { remove_MonomialIdeal(); }

void MonomialIdeal::remove_MonomialIdeal()
{
  // The levels go first because freeing their nodes needs the stash. The reset fields make a
  // second call do nothing.
  if (mi != nullptr) delete_level(mi);
  mi = nullptr;
  count = 0;
  if (owns_stash && mi_stash != nullptr)
    {
      // The stash was built by placement new in memory from getmem, so its destructor is called by
      // hand before the memory is given back.
      mi_stash->~stash();
      freemem(mi_stash);
    }
  mi_stash = nullptr;
  owns_stash = false;
}

// Goes straight to insert1, since generators of one ideal need no divisor search among themselves.
// The copy has its own stash, so its nodes do not depend on this ideal.
MonomialIdeal *MonomialIdeal::copy() const
{
  MonomialIdeal *result = new MonomialIdeal(mRing);
  for (int_bag *b : *this)
    if (result->insert1(result->mi, int_bag::make_ptr(b->basis_ptr(), b->vp())))
      result->count++;
  return result;
}

// ---- nodes ----------------------------------------------------------------------

Nmi_node *MonomialIdeal::new_unlinked_mi_node(int v, int e, Nmi_node::Tag t)
{
  // The element comes from the stash without a constructor call, so the fields are assigned one by
  // one. val is left to the two callers, which set either down or bag.
  Nmi_node *p = static_cast<Nmi_node *>(mi_stash->new_elem());
  p->var = v;
  p->exp = e;
  p->left = p->right = p->header = nullptr;
  p->tag = t;
  return p;
}

Nmi_node *MonomialIdeal::new_internal_mi_node(int v, int e, Nmi_node *d)
{
  Nmi_node *p = new_unlinked_mi_node(v, e, Nmi_node::node);
  p->val.down = d;
  return p;
}

Nmi_node *MonomialIdeal::new_leaf_mi_node(int v, int e, int_bag *b)
{
  Nmi_node *p = new_unlinked_mi_node(v, e, Nmi_node::leaf);
  p->val.bag = b;
  return p;
}

// An empty level is a header linked to itself, the state remove1 tests for. The down link holds
// the parent node, or null for the top level.
Nmi_node *MonomialIdeal::new_header(int v, Nmi_node *up)
{
  Nmi_node *h = new_internal_mi_node(v, 0, up);
  h->left = h->right = h->header = h;
  return h;
}

// With q the header, n becomes the last node of the ring, the place of the largest exponent. A
// ring has no null ends, so no position needs a special case. q->left must be read before it is
// overwritten.
void MonomialIdeal::link_left_of(Nmi_node *n, Nmi_node *q)
{
  n->header = q->header;
  n->right = q;
  n->left = q->left;
  q->left->right = n;
  q->left = n;
}

void MonomialIdeal::free_node(Nmi_node *n) { mi_stash->delete_elem(n); }

// Frees the level with its bags and all levels below. The link that led to this level is not
// touched, so the caller must reset it or free its owner.
void MonomialIdeal::delete_level(Nmi_node *header)
{
  Nmi_node *q = header->right;
  while (q != header)
    {
      Nmi_node *nx = q->right;
      if (q->is_leaf())
        int_bag::release(q->baggage());
      else if (q->down() != nullptr)
        delete_level(q->down());
      free_node(q);
      q = nx;
    }
  free_node(header);
}

void MonomialIdeal::delete_mi_node(Nmi_node *p)
{
  if (p == nullptr) return;
  if (p->is_header())
    {
      delete_level(p);
      return;
    }
  Nmi_node *h = p->header;
  Nmi_node *q = p;
  while (q != h)
    {
      Nmi_node *nx = q->right;
      if (q->is_leaf())
        int_bag::release(q->baggage());
      else if (q->down() != nullptr)
        delete_level(q->down());
      free_node(q);
      q = nx;
    }
}

// ---- insertion and removal --------------------------------------------------------

bool MonomialIdeal::insert1(Nmi_node *&top, int_bag *b)
{
  // Follows the pairs of b down the tree, largest variable first, and adds the missing part of the
  // path. On false the tree is unchanged and b still belongs to the caller: levels and nodes are
  // only made on a path that ends in a new leaf.
  const int *m = b->vp();
  if (varpower::is_one(m))
    {
      // The monomial 1 is stored as a leaf of exponent 0 on a level of variable 0, and only as the
      // sole generator. insert therefore empties the tree before it gets here.
      if (top != nullptr) return false;
      top = new_header(0, nullptr);
      link_left_of(new_leaf_mi_node(0, 0, b), top);
      return true;
    }

  // With a = 0 and b = 1, a^2*b is [5, 1, 1, 0, 2]: level 1 gets an inner node of exponent 1, and
  // level 0 below it a leaf of exponent 2. Inserting variable 2 next puts a new level on top,
  // holding an exponent-0 node to the old level and a leaf of exponent 1.
  const int *pair = m + 1;
  const int *pend = m + varpower::length(m);
  Nmi_node **p = &top;
  Nmi_node *up = nullptr;
  for (;;)
    {
      // A pair is left to read on each pass, because once the pairs are used up both branches
      // below return.
      int a = pair[0];
      if (*p == nullptr) *p = new_header(a, up);
      Nmi_node *h = *p;
      if (h->var < a)
        {
          // A new level above: its exponent-0 node leads to the old level.
          Nmi_node *nh = new_header(a, up);
          Nmi_node *zero = new_internal_mi_node(a, 0, h);
          link_left_of(zero, nh);
          h->down() = zero;
          *p = h = nh;
        }
      // When the level's variable is larger than a, it does not occur in b: e stays 0 and the pair
      // waits for a lower level.
      int e = 0;
      if (h->var == a)
        {
          e = pair[1];
          pair += 2;
        }
      bool used_up = (pair == pend);
      Nmi_node *q = h->right;
      while (q != h && q->exp < e) q = q->right;
      // A leaf here is a generator that divides b, since its pairs are the first pairs of b. If b
      // ends at an inner node instead, the generators below that node are multiples of b.
      if (q != h && q->exp == e)
        {
          // The path exists already at this level.
          if (used_up || q->is_leaf()) return false;
          up = q;
          p = &q->down();
          continue;
        }
      if (used_up)
        {
          link_left_of(new_leaf_mi_node(h->var, e, b), q);
          return true;
        }
      Nmi_node *n = new_internal_mi_node(h->var, e, nullptr);
      link_left_of(n, q);
      up = n;
      p = &n->down();
    }
}

// Takes over b in either case: it is stored on true and released on false. Apart from b = 1,
// generators that b divides stay in the tree, so the set remains minimal only if divisors are
// inserted before their multiples.
bool MonomialIdeal::insert(int_bag *b)
{
  int_bag *found;
  if (search(b->vp(), found))
    {
      int_bag::release(b);
      return false;
    }
  if (varpower::is_one(b->vp()) && mi != nullptr)
    {
      // Every generator is a multiple of 1: the ideal becomes the unit ideal.
      delete_level(mi);
      mi = nullptr;
      count = 0;
    }
  if (!insert1(mi, b))
    {
      int_bag::release(b);
      return false;
    }
  count++;
  return true;
}

// Makes no divisor search. The caller must know that no stored generator divides b or is a
// multiple of it.
void MonomialIdeal::insert_minimal(int_bag *b)
{
  if (insert1(mi, b)) count++;
}

// Hands over the bag of the first generator in the order of next, which then belongs to the
// caller; remove1 frees nodes but no bag. For the zero ideal b is left as it was.
bool MonomialIdeal::remove(int_bag *&b)
{
  Nmi_node *p = next(mi);
  if (p == nullptr) return false;
  b = p->baggage();
  remove1(p);
  return true;
}

// Unlinks the leaf p, then climbs as long as levels become empty, so that no inner node is left
// without a level below it. count drops once, however many nodes go.
void MonomialIdeal::remove1(Nmi_node *p)
{
  count--;
  for (;;)
    {
      p->left->right = p->right;
      p->right->left = p->left;
      Nmi_node *h = p->header;
      free_node(p);
      if (h->right == h)
        {
          // The level is empty: drop it, then the node above it.
          Nmi_node *parent = h->down();
          free_node(h);
          if (parent == nullptr)
            {
              mi = nullptr;
              return;
            }
          parent->down() = nullptr;
          p = parent;
          continue;
        }
      Nmi_node *only = h->right;
      // Suppose level 1 holds b and an exponent-0 node leading to a^3 on level 0. Once b is
      // removed, level 0 takes the place of level 1, so the variable of a level still occurs below
      // it. The leaf of the unit ideal also has exponent 0 and must stay.
      if (only->right == h && only->exp == 0 && !only->is_leaf())
        {
          // One node of exponent 0 left: collapse the level.
          Nmi_node *parent = h->down();
          Nmi_node *lower = only->down();
          if (parent == nullptr)
            mi = lower;
          else
            parent->down() = lower;
          lower->down() = parent;
          free_node(only);
          free_node(h);
        }
      return;
    }
}

// ---- search and iteration -------------------------------------------------------------

bool MonomialIdeal::search_expvector(const int *exp, int_bag *&found) const
{
  // Walks right while the exponents fit and down at inner nodes. exp needs an entry for every
  // variable that has a level. For the generator a^2*b and exp = (1, 1), the node of b fits, the
  // leaf a^2 does not, and climbing back past the top header ends with false; found is then not
  // set.
  if (mi == nullptr) return false;
  Nmi_node *p = mi;
  for (;;)
    {
      p = p->right;
      if (p->is_header() || exp[p->var] < p->exp)
        {
          // Nothing further right on this level divides: back to the parent.
          p = p->header->down();
          if (p == nullptr) return false;
          continue;
        }
      if (p->is_leaf())
        {
          found = p->baggage();
          return true;
        }
      p = p->down();
    }
}

bool MonomialIdeal::search(const int *m, int_bag *&found) const
{
  if (mi == nullptr) return false;
  int n = expvector_length(mNumVars, m);
  ExpBuffer exp(n);
  varpower::to_expvector(n, m, exp.data());
  return search_expvector(exp.data(), found);
}

namespace {

// The same walk as search_expvector, but a leaf is recorded and passed instead of ending the
// search. The bags in out still belong to the ideal.
template <typename Out>
void all_divisors(Nmi_node *mi, const int *exp, Out &out)
{
  out.clear();
  if (mi == nullptr) return;
  Nmi_node *p = mi;
  for (;;)
    {
      p = p->right;
      if (p->is_header() || exp[p->var] < p->exp)
        {
          p = p->header->down();
          if (p == nullptr) return;
          continue;
        }
      if (p->is_leaf())
        out.push_back(p->baggage());
      else
        p = p->down();
    }
}

}  // namespace

void MonomialIdeal::find_all_divisors(const int *exp, gc_vector<int_bag *> &out) const
{
  all_divisors(mi, exp, out);
}

void MonomialIdeal::find_all_divisors(const int *exp, std::vector<int_bag *> &out) const
{
  all_divisors(mi, exp, out);
}

// Steps to the next leaf on the left; from the top header this is the first generator. One
// assignment, p = p->down(), serves both directions: an inner node leads to the header below, a
// header to its parent. Larger exponents come first, so b precedes a^2. Null gives null.
Nmi_node *MonomialIdeal::next(Nmi_node *p) const
{
  while (p != nullptr)
    {
      p = p->left;
      if (p->is_leaf()) return p;
      p = p->down();
    }
  return nullptr;
}

// Mirror image of next: goes right, so the generators come in the opposite order, starting with
// the smallest exponents.
Nmi_node *MonomialIdeal::prev(Nmi_node *p) const
{
  while (p != nullptr)
    {
      p = p->right;
      if (p->is_leaf()) return p;
      p = p->down();
    }
  return nullptr;
}

const int *MonomialIdeal::first_elem() const
{
  Nmi_node *p = next(mi);
  return p == nullptr ? nullptr : p->baggage()->vp();
}

const int *MonomialIdeal::second_elem() const
{
  // next passes null through, so an ideal with fewer than two generators gives nullptr.
  Nmi_node *p = next(next(mi));
  return p == nullptr ? nullptr : p->baggage()->vp();
}

// ---- queries ------------------------------------------------------------------------

bool MonomialIdeal::is_equal(const MonomialIdeal &J) const
{
  if (this == &J) return true;
  // The walk order depends on the exponents, not on the order of insertion, so comparing
  // generators in step is enough. Basis elements and rings are not compared.
  if (count != J.count) return false;
  Nmi_node *p = next(mi);
  Nmi_node *q = J.next(J.mi);
  for (; p != nullptr && q != nullptr; p = next(p), q = J.next(q))
    if (!varpower::is_equal(p->baggage()->vp(), q->baggage()->vp())) return false;
  return p == nullptr && q == nullptr;
}

bool MonomialIdeal::is_one() const
{
  if (count != 1 || mi == nullptr) return false;
  // The top level of any other single generator starts with a nonzero exponent, so a leaf of
  // exponent 0 identifies the monomial 1.
  Nmi_node *p = mi->left;
  return p->is_leaf() && p->var == 0 && p->exp == 0;
}

int MonomialIdeal::n_pure_powers() const
{
  int n = 0;
  // A length of 3 words means a single (variable, exponent) pair.
  for (int_bag *b : *this)
    if (varpower::length(b->vp()) == 3) n++;
  return n;
}

uint32_t MonomialIdeal::computeHashValue() const
{
  // Mixes the count with at most the first five generators in walk order, so the cost stays
  // bounded. Equal ideals get equal values; ideals that differ only in later generators collide.
  // The unsigned arithmetic wraps.
  uint32_t h = static_cast<uint32_t>(count);
  int i = 0;
  for (Nmi_node *p = next(mi); p != nullptr && i < 5; p = next(p), i++)
    {
      const int *m = p->baggage()->vp();
      uint32_t g = static_cast<uint32_t>(m[0]);
      for (int j = 1; j < m[0]; j += 2)
        g = g * 4624296u + static_cast<uint32_t>(m[j]) * 2341u + static_cast<uint32_t>(m[j + 1]);
      h = h * 4436435u + g;
    }
  return h;
}

void MonomialIdeal::text_out(buffer &o) const
{
  // The zero and unit ideals are written before the ring is used.
  if (count == 0)
    {
      o << "0";
      return;
    }
  if (is_one())
    {
      o << "1";
      return;
    }
  const Monoid *M = mRing->getMonoid();
  monomial m = M->make_one();
  for (int_bag *b : *this)
    {
      M->from_varpower(b->vp(), m);
      M->elem_text_out(o, m, true);
      if (Xq_gbTrace > 0) o << "(" << static_cast<long>(b->basis_elem()) << ")";
      o << " ";
    }
}

namespace {

// Variables by letter: a..z, then A..Z, then x[v].
void letter_monomial(buffer &o, const int *m)
{
  if (varpower::is_one(m))
    {
      o << "1";
      return;
    }
  // Variables come largest first and an exponent 1 is not written: [5, 1, 1, 0, 2] prints as ba2.
  for (int j = 1; j < m[0]; j += 2)
    {
      int v = m[j], e = m[j + 1];
      if (v < 26)
        o << static_cast<char>('a' + v);
      else if (v < 52)
        o << static_cast<char>('A' + (v - 26));
      else
        o << "x[" << v << "]";
      if (e > 1)
        o << e;
      else if (e < 0)
        o << "^(" << e << ")";
    }
}

}  // namespace

void MonomialIdeal::debug_out_level(const Nmi_node *header, int depth, bool show,
                                    long stats[4]) const
{
  // stats is shared by the whole recursion: three running counts and the deepest level seen, with
  // the top level at depth 0. The nodes are counted even when show is false.
  if (depth > stats[3]) stats[3] = depth;
  std::string indent(static_cast<size_t>(2 * depth), ' ');
  const Nmi_node *p = header;
  do
    {
      if (p->is_header())
        stats[0]++;
      else if (p->is_leaf())
        stats[2]++;
      else
        stats[1]++;
      if (show)
        {
          buffer o;
          o << indent.c_str() << p->var << " " << p->exp;
          if (p->is_leaf() && !p->is_header())
            {
              o << " ";
              letter_monomial(o, p->baggage()->vp());
              o << "(" << static_cast<long>(p->baggage()->basis_elem()) << ")";
            }
          o << newline;
          emit(o.str());
        }
      if (!p->is_header() && !p->is_leaf() && p->down() != nullptr)
        debug_out_level(p->down(), depth + 1, show, stats);
      p = p->right;
  } while (p != header);
}

void MonomialIdeal::debug_out(bool show_nodes) const
{
  long stats[4] = {0, 0, 0, 0};  // headers, ordinary nodes, leaves, max depth
  if (mi != nullptr) debug_out_level(mi, 0, show_nodes, stats);
  buffer o;
  o << "list nodes     = " << stats[0] << newline;
  o << "internal nodes = " << stats[1] << newline;
  o << "monomials      = " << stats[2] << newline;
  o << "max depth      = " << stats[3] << newline;
  emit(o.str());
}

int MonomialIdeal::debug_check(const Nmi_node *p, const Nmi_node *up) const
{
  (void)up;
  if (p == nullptr) return 0;
  // p may be any node of a level, since the count starts from its header. The result is the number
  // of leaves on that level and below.
  const Nmi_node *h = p->header;
  int n = 0;
  for (const Nmi_node *q = h->right; q != h; q = q->right)
    {
      if (q->is_leaf())
        n++;
      else
        n += debug_check(q->down(), q);
    }
  return n;
}

bool MonomialIdeal::wellformed_level(const Nmi_node *header, const Nmi_node *up) const
{
  // The header itself.
  if (header->left == nullptr) throw exc::engine_error("left node link is null");
  if (header->right == nullptr) throw exc::engine_error("right node link is null");
  if (header->header == nullptr) throw exc::engine_error("header node link is null");
  if (header->down() != up) throw exc::engine_error("the double link list is inconsistent");
  // Missing links first.  A walk longer than the number of nodes ever made
  // means the right links do not come back to the header.
  const Nmi_node *p = header;
  // This pass also protects the next one, which follows p->left->right and needs the links to be
  // non-null and the ring to close.
  long steps = 0, limit = mi_stash->allocated() + 1;
  do
    {
      if (p->left == nullptr) throw exc::engine_error("left node link is null");
      if (p->right == nullptr) throw exc::engine_error("right node link is null");
      if (p->header == nullptr) throw exc::engine_error("header node link is null");
      if (++steps > limit) throw exc::engine_error("the double link list is inconsistent");
      p = p->right;
  } while (p != header);
  bool first = true;
  int last_exp = 0;
  do
    {
      if (p->header != header) throw exc::engine_error("the double link list is inconsistent");
      if (p->left->right != p || p->right->left != p)
        throw exc::engine_error("the double link list is inconsistent");
      if (p->var != header->var) throw exc::engine_error("variable index is not consistent");
      if (!p->is_header())
        {
          // Equal exponents are an error too: insert1 would have reused the existing node.
          if (!first && p->exp <= last_exp)
            throw exc::engine_error("exponents are not increasing going to the right");
          first = false;
          last_exp = p->exp;
          if (!p->is_leaf())
            {
              if (p->down() == nullptr) throw exc::engine_error("down node link is null");
              // Variables must fall strictly from level to level. Testing this before the
              // recursion keeps a down link that leads back up from being followed in circles.
              if (p->down()->var >= p->var)
                throw exc::engine_error("variable index is not consistent");
              wellformed_level(p->down(), p);
            }
        }
      p = p->right;
  } while (p != header);
  return true;
}

bool MonomialIdeal::isWellFormed() const
{
  // The outcome is true or a thrown exc::engine_error, never false.
  if (mi == nullptr) return true;
  return wellformed_level(mi, nullptr);
}

// ---- ideal operations -------------------------------------------------------------------

namespace {

int_bag *unit_bag(int tag)
{
  int one = 1;
  return int_bag::make(tag, &one);
}

MonomialIdeal *unit_ideal(const PolynomialRing *R)
{
  MonomialIdeal *result = new MonomialIdeal(R);
  result->insert_minimal(unit_bag(0));
  return result;
}

}  // namespace

MonomialIdeal *MonomialIdeal::operator+(const MonomialIdeal &J) const
{
  // The new ideal gets bags of its own, and the constructor drops those made redundant by a
  // generator of the other ideal.
  gc_vector<int_bag *> bags;
  for (int_bag *b : *this) bags.push_back(int_bag::make_ptr(b->basis_ptr(), b->vp()));
  for (int_bag *b : J) bags.push_back(int_bag::make_ptr(b->basis_ptr(), b->vp()));
  return new MonomialIdeal(mRing, bags);
}

MonomialIdeal *MonomialIdeal::operator*(const MonomialIdeal &J) const
{
  // Forms the product of each pair, with the tag of the left factor. (x, y) times itself gives
  // four products, of which x^2, xy and y^2 remain. An exponent sum beyond 32 bits throws out of
  // varpower::mult.
  gc_vector<int_bag *> bags;
  for (int_bag *a : *this)
    for (int_bag *b : J)
      {
        int_bag *c = new int_bag;
        c->set_basis_ptr(a->basis_ptr());
        varpower::mult(a->vp(), b->vp(), c->monom());
        bags.push_back(c);
      }
  return new MonomialIdeal(mRing, bags);
}

MonomialIdeal *MonomialIdeal::operator-(const MonomialIdeal &J) const
{
  // Keeps the generators that do not lie in J: (x^2, y) minus (x) is (y). A subset of minimal
  // generators is minimal, so insert_minimal is enough.
  MonomialIdeal *result = new MonomialIdeal(mRing);
  for (int_bag *a : *this)
    {
      int_bag *found;
      if (!J.search(a->vp(), found))
        result->insert_minimal(int_bag::make_ptr(a->basis_ptr(), a->vp()));
    }
  return result;
}

namespace {

// The ideal generated by op(a) for the generators a of I, each keeping the
// tag of a; op(a, out) writes its varpower into out.
template <typename Op>
MonomialIdeal *map_generators(const MonomialIdeal &I, Op op)
{
  // Images may coincide or divide each other, so the constructor has to reduce them: the lcm of x
  // with xy and that of y with xy are both xy, and one bag is kept.
  gc_vector<int_bag *> bags;
  for (int_bag *a : I)
    {
      int_bag *c = new int_bag;
      c->set_basis_ptr(a->basis_ptr());
      op(a->vp(), c->monom());
      bags.push_back(c);
    }
  return new MonomialIdeal(I.get_ring(), bags);
}

// The intersection over the generators b of J of (I.*part)(b).
MonomialIdeal *intersect_over(const MonomialIdeal &I, const MonomialIdeal &J,
                              MonomialIdeal *(MonomialIdeal::*part)(const int *) const)
{
  // The unit ideal is neutral for intersection, so it is also the result when J is the zero ideal.
  // intersect returns a new ideal, which is why both operands can be deleted after each step.
  MonomialIdeal *result = unit_ideal(I.get_ring());
  for (int_bag *b : J)
    {
      MonomialIdeal *Q = (I.*part)(b->vp());
      MonomialIdeal *next_result = result->intersect(*Q);
      delete Q;
      delete result;
      result = next_result;
    }
  return result;
}

}  // namespace

MonomialIdeal *MonomialIdeal::intersect(const int *m) const
{
  return map_generators(*this, [m](const int *a, varpower::Vector &out) {
    varpower::lcm(a, m, out);
  });
}

MonomialIdeal *MonomialIdeal::intersect(const MonomialIdeal &J) const
{
  gc_vector<int_bag *> bags;
  for (int_bag *a : *this)
    {
      int_bag *found;
      // A generator a that lies in J is in the intersection itself, and its lcm with any b is a
      // multiple of a, so the inner loop can be skipped.
      if (J.search(a->vp(), found))
        {
          bags.push_back(int_bag::make_ptr(a->basis_ptr(), a->vp()));
          continue;
        }
      for (int_bag *b : J)
        {
          int_bag *c = new int_bag;
          c->set_basis_ptr(a->basis_ptr());
          varpower::lcm(a->vp(), b->vp(), c->monom());
          bags.push_back(c);
        }
    }
  return new MonomialIdeal(mRing, bags);
}

MonomialIdeal *MonomialIdeal::quotient(const int *m) const
{
  return map_generators(*this, [m](const int *a, varpower::Vector &out) {
    varpower::quotient(a, m, out);
  });
}

MonomialIdeal *MonomialIdeal::quotient(const MonomialIdeal &J) const
{
  return intersect_over(*this, J, &MonomialIdeal::quotient);
}

MonomialIdeal *MonomialIdeal::erase(const int *m) const
{
  return map_generators(*this, [m](const int *a, varpower::Vector &out) {
    varpower::erase(a, m, out);
  });
}

MonomialIdeal *MonomialIdeal::sat(const MonomialIdeal &J) const
{
  return intersect_over(*this, J, &MonomialIdeal::erase);
}

MonomialIdeal *MonomialIdeal::radical() const
{
  return map_generators(*this, [](const int *a, varpower::Vector &out) {
    varpower::radical(a, out);
  });
}

namespace {

// Every monomial reachable from e by moving exponent from a variable to the
// next lower one, in cascade from index i down.
void borel_moves(int n, int *e, int i, gc_vector<int_bag *> &bags)
{
  // Indices above i are settled here, and at i = 0 one finished vector is recorded. For e = (0, 2)
  // this yields (0, 2), (1, 1) and (2, 0).
  if (i == 0)
    {
      int_bag *b = new int_bag(0);
      varpower::from_expvector(n, e, b->monom());
      bags.push_back(b);
      return;
    }
  int a = e[i];
  for (int t = 0; t <= a; t++)
    {
      borel_moves(n, e, i - 1, bags);
      e[i]--;
      e[i - 1]++;
    }
  // The loop moved a + 1 units, one more than e[i] held, so (0, 2) has become (3, -1). Undoing
  // this matters because the calling level goes on with the same array.
  e[i] += a + 1;
  e[i - 1] -= a + 1;
}

}  // namespace

MonomialIdeal *MonomialIdeal::borel() const
{
  if (mNumVars <= 0) return copy();
  gc_vector<int_bag *> bags;
  ExpBuffer e(mNumVars);
  for (int_bag *a : *this)
    {
      varpower::to_expvector(mNumVars, a->vp(), e.data());
      borel_moves(mNumVars, e.data(), mNumVars - 1, bags);
    }
  return new MonomialIdeal(mRing, bags);
}

bool MonomialIdeal::is_borel() const
{
  if (mNumVars <= 0) return true;
  ExpBuffer e(mNumVars);
  for (int_bag *a : *this)
    {
      varpower::to_expvector(mNumVars, a->vp(), e.data());
      // Only moves to the next lower variable are tried, since longer moves are chains of these.
      // With x = 0 and y = 1, (x, y^2) passes because y^2 leads to xy, while (x^2, y) fails
      // because y leads to x. The vector is restored before the result is used.
      for (int j = mNumVars - 2; j >= 0; j--)
        if (e[j + 1] > 0)
          {
            e[j]++;
            e[j + 1]--;
            int_bag *found;
            bool in = search_expvector(e.data(), found);
            e[j]--;
            e[j + 1]++;
            if (!in) return false;
          }
    }
  return true;
}

Xq_arrayint MonomialIdeal::lcm() const
{
  // Entries start at 0, so the zero ideal gives a zero vector. Variables outside the ring are
  // skipped, as the array has no place for them.
  Xq_arrayint result = Xq_makearrayint(mNumVars);
  for (int i = 0; i < mNumVars; i++) result->array[i] = 0;
  for (int_bag *b : *this)
    {
      const int *m = b->vp();
      for (int j = 1; j < m[0]; j += 2)
        if (m[j] < mNumVars && result->array[m[j]] < m[j + 1]) result->array[m[j]] = m[j + 1];
    }
  return result;
}

MonomialIdeal *MonomialIdeal::alexander_dual(Xq_arrayint_const top) const
{
  // Intersects one ideal of pure powers per generator. The zero ideal gives the unit ideal; the
  // generator 1 has no pairs, so its Jm is the zero ideal and so is the result.
  MonomialIdeal *result = unit_ideal(mRing);
  varpower::Vector power;
  for (int_bag *b : *this)
    {
      const int *m = b->vp();
      MonomialIdeal *Jm = new MonomialIdeal(mRing);
      for (int j = 1; j < m[0]; j += 2)
        {
          int v = m[j];
          // For top = (2, 3) and the generator x^2*y the powers are 2 + 1 - 2 = 1 and 3 + 1 - 1 =
          // 3, so Jm = (x, y^3). Variables past the end of top count as 0.
          int d = (v < top->len ? top->array[v] : 0) + 1 - m[j + 1];
          if (d <= 0)
            varpower::one(power);
          else
            varpower::var(v, d, power);
          // insert is needed here rather than insert_minimal: when the power is 1 it must replace
          // the powers already in Jm and keep out later ones.
          Jm->insert(int_bag::make(0, power.data()));
        }
      MonomialIdeal *next_result = result->intersect(*Jm);
      delete Jm;
      delete result;
      result = next_result;
    }
  return result;
}

// ---- the Alexander dual through Frobby ------------------------------------------------

namespace {

// Collects the generators of the dual as Frobby hands them over.
class MyIdealConsumer
{
  int mWidth;
  std::vector<int> mExp;
  MonomialIdeal *mResult;
  varpower::Vector mMonom;

 public:
  MyIdealConsumer(const PolynomialRing *R, int width)
      : mWidth(width), mExp(static_cast<size_t>(width)), mResult(new MonomialIdeal(R))
  {
  }
  // Runs once per generator of the dual and reads mWidth entries. No divisor search follows, so
  // the incoming generators must already be minimal.
  void consume(mpz_ptr *exponentVector)
  {
    for (int i = 0; i < mWidth; i++)
      mExp[i] = static_cast<int>(mpz_get_si(exponentVector[i]));
    if (Xq_gbTrace > 4)
      {
        fprintf(stderr, "got ");
        for (int i = 0; i < mWidth; i++) fprintf(stderr, "%d ", mExp[i]);
        fprintf(stderr, "\n");
      }
    varpower::from_expvector(mWidth, mExp.data(), mMonom);
    mResult->insert_minimal(int_bag::make(0, mMonom.data()));
  }
  // Plain function for the module's callback; self is the consumer passed along with it.
  static void forward(void *self, mpz_ptr *exponentVector)
  {
    static_cast<MyIdealConsumer *>(self)->consume(exponentVector);
  }
  MonomialIdeal *result() const { return mResult; }
};

// Frobby (with its own dependencies) is opened on first use, through the
// engine's module libxqengine_frobby.so.
LazyLibrary frobbyModule("libxqengine_frobby.so", LazyLibrary::Kind::Module);

}  // namespace

namespace {

// The reflection monomial as GMP integers, cleared on every way out.
class FrobbyBound
{
  size_t mSize;
  mpz_t *mValues;

 public:
  FrobbyBound(Xq_arrayint_const top, size_t width) : mSize(0), mValues(nullptr)
  {
    // Without a bound values() stays null. Otherwise a short top is padded with zeros: top = (2)
    // for width 3 becomes 2, 0, 0.
    if (top == nullptr || top->len <= 0) return;
    // Frobby reads one entry per variable of its ideal.
    mSize = std::max(static_cast<size_t>(top->len), width);
    mValues = new mpz_t[mSize];
    for (size_t i = 0; i < mSize; i++)
      mpz_init_set_si(mValues[i], i < static_cast<size_t>(top->len) ? top->array[i] : 0);
  }
  // A copy would clear and delete the same GMP values a second time.
  FrobbyBound(const FrobbyBound &) = delete;
  FrobbyBound &operator=(const FrobbyBound &) = delete;
  ~FrobbyBound()
  {
    for (size_t i = 0; i < mSize; i++) mpz_clear(mValues[i]);
    delete[] mValues;
  }
  const mpz_t *values() const { return mValues; }
};

}  // namespace

MonomialIdeal *FrobbyAlexanderDual(const MonomialIdeal *I, Xq_arrayint_const top)
{
  // The top level has the largest variable in use, so width may be smaller than the number of ring
  // variables. Generators in variables 0 and 2 give width 3; the zero ideal gives 0.
  int width = I->root() == nullptr ? 0 : I->root()->var + 1;
  FrobbyBound bound(top, static_cast<size_t>(width));

  std::vector<int> exp(static_cast<size_t>(width > 0 ? width : 1));
  std::vector<int> exponents;
  size_t count = 0;
  for (int_bag *b : *I)
    {
      varpower::to_expvector(width, b->vp(), exp.data());
      if (Xq_gbTrace > 3) fprintf(stderr, "adding ");
      for (int i = 0; i < width; i++)
        {
          // The exponents form one flat array, width entries per generator and count rows.
          exponents.push_back(exp[i]);
          if (Xq_gbTrace > 3) fprintf(stderr, "%d ", exp[i]);
        }
      if (Xq_gbTrace > 3) fprintf(stderr, "\n");
      count++;
    }

  auto dual = reinterpret_cast<xq_frobby_alexander_dual_fn>(
      frobbyModule.symbol(XQ_FROBBY_ALEXANDER_DUAL));
  // The consumer is a local object, so the callbacks have to happen before dual returns. A false
  // return becomes nullptr; otherwise the caller gets the collected ideal.
  MyIdealConsumer consumer(I->get_ring(), width);
  if (!dual(static_cast<size_t>(width), count, exponents.data(), bound.values(),
            &MyIdealConsumer::forward, &consumer))
    return nullptr;
  return consumer.result();
}
