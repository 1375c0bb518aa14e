/*
 * Stores monomials as paths in linked lists of exponents, one variable per level, and finds the
 * stored divisors of a given monomial. Insertion follows or builds a path in the component's tree,
 * adding levels where a variable is new. A search walks the tree without recursion or a stack,
 * because the down link of a list's header leads back up to the node above. Varpower searches
 * share a scratch vector that must be all zero between calls, so each clears what it loaded. The
 * last function uses a table to pick the minimal monomials of a list.
 */
#include "f4/f4-monlookup.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"

// Tallies of debug_out, shared by all tables of one key type; debug_out zeroes them first, so they
// describe the last table dumped.
template <typename Key>
int F4MonomialLookupTableT<Key>::nlists = 0;
template <typename Key>
int F4MonomialLookupTableT<Key>::nnodes = 0;
template <typename Key>
int F4MonomialLookupTableT<Key>::nleaves = 0;
template <typename Key>
int F4MonomialLookupTableT<Key>::ndepth = 0;

// The links start null: the caller either links the node to itself as the header of a new list or
// passes it to insert_to_left, which sets all three.
template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::unlinked_node(
    int64_t v, int64_t e, typename mi_node::node_type t)
{
  mi_node *p = alloc_node();
  p->var = v;
  p->exp = e;
  p->left = nullptr;
  p->right = nullptr;
  p->header = nullptr;
  p->tag = t;
  return p;
}

// Makes an internal node or a list header. For an internal node d is the header of the list below;
// for a header it is the node one level up, null at the root.
template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::new_mi_node(
    int64_t v, int64_t e, mi_node *d)
{
  mi_node *p = unlinked_node(v, e, mi_node::node);
  p->val.down = d;
  return p;
}

template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::new_mi_node(
    int64_t v, int64_t e, Key k)
{
  mi_node *p = unlinked_node(v, e, mi_node::leaf);
  p->val.key = k;
  return p;
}

// Frees p and the rest of its list to the right up to the header (the whole
// list when p is the header), with the levels below internal nodes.
template <typename Key>
void F4MonomialLookupTableT<Key>::delete_mi_node(mi_node *p)
{
  if (p == nullptr) return;
  mi_node *hdr = p->header;
  mi_node *q = p;
  do
    {
      // The right link is read before q is freed. A header's down link leads up to its parent, so
      // it is not followed, and a leaf has a key in that union.
      mi_node *nxt = q->right;
      if (q != hdr && q->tag == mi_node::node) delete_mi_node(q->down());
      std::free(q);
      q = nxt;
    }
  while (q != hdr);
}

template <typename Key>
F4MonomialLookupTableT<Key>::F4MonomialLookupTableT(int nvars)
    : count(0), size_of_exp(nvars > 0 ? nvars : 1), exp0(nullptr)
{
  // The parentheses zero the vector, which load_vp relies on: it writes only the variables that
  // occur in the monomial.
  exp0 = new int64_t[static_cast<size_t>(size_of_exp)]();
}

template <typename Key>
F4MonomialLookupTableT<Key>::~F4MonomialLookupTableT()
{
  for (mi_node *root : mi)
    if (root != nullptr) delete_mi_node(root);
  delete[] exp0;
}

// Clears just the entries load_vp wrote, so the cost goes with the pairs of vp and not with the
// vector's length.
template <typename Key>
void F4MonomialLookupTableT<Key>::reset_expvector(const_varpower_monomial vp)
{
  int64_t n = vp[0];
  for (int64_t i = 0; i < n; i++) exp0[vp[1 + 2 * i]] = 0;
}

// With x1^2 and x0^3 stored, a search for x0^3 x1 passes node (x1, 0), goes down and reports leaf
// x0^3. If found answers false, the walk climbs back to (x1, 0), steps right to x1^2, sees 2 > 1
// and ends at the root.
template <typename Key>
template <typename Found>
bool F4MonomialLookupTableT<Key>::search1(mi_node *root, const int64_t *exp, Found found) const
{
  mi_node *p = root;
  for (;;)
    {
      p = p->right;
      if (p == p->header)
        {
          if ((p = p->down()) == nullptr) return false;
          continue;
        }
      // Exponents grow to the right, so the rest of this list fails too and the walk goes up at
      // once.
      if (p->exp > exp[p->var])
        {
          p = p->header;
          if ((p = p->down()) == nullptr) return false;
          continue;
        }
      // Each exponent on the path was checked on the way down, so a leaf reached here divides exp.
      if (p->tag == mi_node::leaf)
        {
          if (found(p->key())) return true;
          continue;
        }
      p = p->down();
    }
}

template <typename Key>
bool F4MonomialLookupTableT<Key>::find_one_divisor1(mi_node *root, const int64_t *exp,
                                                   Key &result_k) const
{
  return search1(root, exp, [&result_k](Key k) {
    result_k = k;
    return true;
  });
}

template <typename Key>
void F4MonomialLookupTableT<Key>::find_all_divisors1(mi_node *root, const int64_t *exp,
                                                    std::vector<Key> &result_k) const
{
  // Answering false keeps the walk going; keys are appended after those result_k already holds.
  search1(root, exp, [&result_k](Key k) {
    result_k.push_back(k);
    return false;
  });
}

template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::root_of(
    long comp) const
{
  if (comp < 0 || static_cast<size_t>(comp) >= mi.size()) return nullptr;
  return mi[static_cast<size_t>(comp)];
}

template <typename Key>
void F4MonomialLookupTableT<Key>::resize_expvector(int newsize)
{
  // The old exponents are dropped, not copied, so this has to run before a monomial is loaded.
  delete[] exp0;
  exp0 = new int64_t[static_cast<size_t>(newsize)]();
  size_of_exp = newsize;
}

template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::load_vp(
    long comp, const_varpower_monomial vp)
{
  mi_node *root = root_of(comp);
  if (root == nullptr) return nullptr;
  // The search reads exp0 at the tree's variables, of which the root has the largest, and vp lists
  // its own largest first; the vector must cover both. With 10 entries and vp = x12, needed is 13
  // and the new size is max(20, 13) = 20.
  int64_t needed = root->var + 1;
  if (vp[0] > 0 && vp[1] + 1 > needed) needed = vp[1] + 1;
  if (size_of_exp <= needed) resize_expvector(std::max(2 * size_of_exp, static_cast<int>(needed)));
  int64_t n = vp[0];
  for (int64_t i = 0; i < n; i++) exp0[vp[1 + 2 * i]] = vp[2 + 2 * i];
  return root;
}

template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::load_packed(
    const MonomialInfo *M, const_packed_monomial m)
{
  M->count_get_component();
  mi_node *root = root_of(static_cast<long>(m[1]));
  if (root == nullptr) return nullptr;
  M->count_to_exponent_vector();
  if (size_of_exp < M->nvars) resize_expvector(M->nvars);
  // All nvars entries are overwritten by each load, so packed searches need no reset.
  std::memcpy(exp0, m + M->firstvar, sizeof(int64_t) * static_cast<size_t>(M->nvars));
  return root;
}

// Needs the variables of vp in decreasing order. In an empty tree x2^3 x0 gives a header for
// variable 2 with an internal node of exponent 3, and below it a header for variable 0 with a leaf
// of exponent 1. slot is the link to the current level and up the node it hangs from.
template <typename Key>
void F4MonomialLookupTableT<Key>::insert1(mi_node *&top, const_varpower_monomial vp, Key k)
{
  count++;
  int64_t n = vp[0];
  if (n == 0)
    {
      // The monomial 1 divides everything, so a single leaf of exponent 0 replaces the whole tree.
      if (top != nullptr) delete_mi_node(top);
      top = new_mi_node(0, 0, static_cast<mi_node *>(nullptr));
      top->left = top->right = top->header = top;
      mi_node *leaf = new_mi_node(0, 0, k);
      top->insert_to_left(leaf);
      return;
    }
  const int64_t *pairs = vp + 1;
  int64_t idx = 0;
  mi_node **slot = &top;
  mi_node *up = nullptr;
  for (;;)
    {
      int64_t v = pairs[2 * idx];
      if (*slot == nullptr)
        {
          mi_node *h = new_mi_node(v, 0, up);
          h->left = h->right = h->header = h;
          *slot = h;
        }
      else if ((*slot)->var < v)
        {
          // This list is for a smaller variable, so a level for v goes above it and the old
          // monomials hang from a node of exponent 0. The old header's up link must move to that
          // node, or a walk leaving the old list would miss the new level.
          mi_node *old = *slot;
          mi_node *h = new_mi_node(v, 0, up);
          h->left = h->right = h->header = h;
          mi_node *q = new_mi_node(v, 0, old);
          h->insert_to_left(q);
          old->down() = q;
          *slot = h;
        }
      mi_node *hdr = *slot;
      int64_t w = hdr->var;
      int64_t e = 0;
      // If the level's variable is larger than v, vp lacks it: the path takes exponent 0 and the
      // pair waits for a lower level.
      if (w == v)
        {
          e = pairs[2 * idx + 1];
          idx++;
        }
      bool more = idx < n;
      mi_node *q = hdr->right;
      while (q != hdr && q->exp < e) q = q->right;
      if (q != hdr && q->exp == e)
        {
          // A leaf here divides vp; with no pairs left, vp divides what lies below.
          // insert_minimal_vp's precondition excludes both, and nothing is added.
          if (!more || q->tag == mi_node::leaf) return;
          up = q;
          slot = &q->down();
          continue;
        }
      if (!more)
        {
          // q is the first node of larger exponent, or the header, so inserting to its left keeps
          // the list increasing.
          q->insert_to_left(new_mi_node(w, e, k));
          return;
        }
      mi_node *r = new_mi_node(w, e, static_cast<mi_node *>(nullptr));
      q->insert_to_left(r);
      up = r;
      slot = &r->down();
    }
}

template <typename Key>
void F4MonomialLookupTableT<Key>::insert_minimal_vp(long comp, const_varpower_monomial vp, Key k)
{
  if (comp < 0) return;
  // Components skipped over get null trees. insert1 takes the slot by reference because it may put
  // a new root there.
  if (static_cast<size_t>(comp) >= mi.size()) mi.resize(static_cast<size_t>(comp) + 1, nullptr);
  insert1(mi[static_cast<size_t>(comp)], vp, k);
}

template <typename Key>
bool F4MonomialLookupTableT<Key>::insert_vp(long comp, const_varpower_monomial vp, Key &k)
{
  // The search overwrites k only on a hit, so after a miss it is still the caller's key to store.
  if (find_one_divisor_vp(comp, vp, k)) return false;
  insert_minimal_vp(comp, vp, k);
  return true;
}

template <typename Key>
bool F4MonomialLookupTableT<Key>::find_one_divisor_vp(long comp, const_varpower_monomial vp,
                                                     Key &result_k)
{
  mi_node *root = load_vp(comp, vp);
  if (root == nullptr) return false;
  bool found = find_one_divisor1(root, exp0, result_k);
  // Exponents left behind would make later searches report false divisors. Without a tree nothing
  // was loaded, so the return above needs no reset.
  reset_expvector(vp);
  return found;
}

template <typename Key>
void F4MonomialLookupTableT<Key>::find_all_divisors_vp(long comp, const_varpower_monomial vp,
                                                      std::vector<Key> &result_k)
{
  mi_node *root = load_vp(comp, vp);
  if (root == nullptr) return;
  find_all_divisors1(root, exp0, result_k);
  reset_expvector(vp);
}

template <typename Key>
bool F4MonomialLookupTableT<Key>::find_one_divisor_packed(const MonomialInfo *M,
                                                         const_packed_monomial m, Key &result_k)
{
  mi_node *root = load_packed(M, m);
  return root != nullptr && find_one_divisor1(root, exp0, result_k);
}

template <typename Key>
bool F4MonomialLookupTableT<Key>::find_one_divisor_packed_uncounted(const MonomialInfo *M,
                                                                   const_packed_monomial m,
                                                                   Key &result_k) const
{
  mi_node *root = root_of(static_cast<long>(m[1]));
  return root != nullptr && find_one_divisor1(root, m + M->firstvar, result_k);
}

template <typename Key>
void F4MonomialLookupTableT<Key>::find_all_divisors_packed(const MonomialInfo *M,
                                                          const_packed_monomial m,
                                                          std::vector<Key> &result_k)
{
  mi_node *root = load_packed(M, m);
  if (root != nullptr) find_all_divisors1(root, exp0, result_k);
}

// Visits leaves from the largest exponent down. One down link serves both turns: from an internal
// node it enters the list below, from a header it climbs to the parent, and null at the root ends
// the walk.
template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::next(
    mi_node *p) const
{
  while (p != nullptr)
    {
      p = p->left;
      if (p->tag == mi_node::leaf) return p;
      p = p->down();
    }
  return nullptr;
}

template <typename Key>
typename F4MonomialLookupTableT<Key>::mi_node *F4MonomialLookupTableT<Key>::prev(
    mi_node *p) const
{
  while (p != nullptr)
    {
      p = p->right;
      if (p->tag == mi_node::leaf) return p;
      p = p->down();
    }
  return nullptr;
}

template <typename Key>
void F4MonomialLookupTableT<Key>::text_out(buffer &o) const
{
  o << "F4MonomialLookupTableT (" << count << " entries)\n";
  int nkeys = 0;
  for (mi_node *root : mi)
    {
      if (root == nullptr) continue;
      for (mi_node *p = next(root); p != nullptr; p = next(p))
        {
          if (nkeys > 0 && nkeys % 15 == 0) o << "\n";
          o << std::to_string(p->key()) << "  ";
          nkeys++;
        }
    }
}

template <typename Key>
void F4MonomialLookupTableT<Key>::do_node(mi_node *p, int indent, int disp)
{
  buffer o;
  if (p->tag == mi_node::leaf && p != p->header)
    nleaves++;
  else if (p == p->header)
    nlists++;
  else
    nnodes++;
  if (disp)
    {
      for (int i = 0; i < indent; i++) o << ' ';
      o << static_cast<long>(p->var) << ' ' << static_cast<long>(p->exp);
      if (p->tag == mi_node::leaf && p != p->header) o << ' ' << std::to_string(p->key());
    }
  emit_line(o.str());
}

// p must be a header: the loop ends on coming back to it, and its own down link, which leads up,
// is not followed.
template <typename Key>
void F4MonomialLookupTableT<Key>::do_tree(mi_node *p, int depth, int indent, int disp)
{
  if (depth > ndepth) ndepth = depth;
  do_node(p, indent, disp);
  for (mi_node *q = p->right; q != p; q = q->right)
    {
      do_node(q, indent, disp);
      if (q->tag == mi_node::node) do_tree(q->down(), depth + 1, indent + 2, disp);
    }
}

template <typename Key>
void F4MonomialLookupTableT<Key>::debug_out(int verbose)
{
  nlists = nnodes = nleaves = ndepth = 0;
  for (mi_node *root : mi)
    if (root != nullptr) do_tree(root, 0, 0, verbose);
  buffer o;
  o << "list nodes     = " << nlists << "\n";
  o << "internal nodes = " << nnodes << "\n";
  o << "monomials      = " << nleaves << "\n";
  o << "max depth      = " << ndepth << "\n";
  emit(o.str());
}

// The members are defined here and not in the header, so another key type needs its own
// instantiation.
template class F4MonomialLookupTableT<int>;

void minimalize_varpower_monomials(const std::vector<varpower_monomial> &vps,
                                   std::vector<int> &result)
{
  std::vector<std::pair<int, int>> order;  // (degree, index)
  order.reserve(vps.size());
  for (size_t i = 0; i < vps.size(); i++)
    {
      int deg = 0;
      const_varpower_monomial vp = vps[i];
      for (int64_t k = 0; k < vp[0]; k++) deg += static_cast<int>(vp[2 + 2 * k]);
      order.push_back({deg, static_cast<int>(i)});
    }
  // A proper divisor has a smaller degree and so comes first. For x0^2, x1, x0 x1, x1 the order is
  // 1, 3, 0, 2 and the result is 1, 0.
  std::sort(order.begin(), order.end());
  F4MonomialLookupTableT<int> T(10);
  for (const auto &p : order)
    {
      int k;
      const_varpower_monomial vp = vps[static_cast<size_t>(p.second)];
      if (T.find_one_divisor_vp(0, vp, k)) continue;
      // Only the presence of a divisor matters, so every key is 0.
      T.insert_minimal_vp(0, vp, 0);
      result.push_back(p.second);
    }
}
