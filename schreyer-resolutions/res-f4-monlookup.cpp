/*
 * Stores monomials in one trie per component and finds those that divide a given monomial.
 * Insertion goes down list by list, adding entries and lists where the path is missing, and ends
 * in a leaf with the value. A lookup spreads the monomial over the scratch exponent vector, walks
 * the tree by its links without a stack, and zeroes the vector again. That shared vector ties
 * insert_vp and the lookups together, and each relies on finding it all zero. A leaf ends its
 * path, so divisors have to be inserted before their multiples, as
 * minimalize_res_varpower_monomials does by going up in degree.
 */
#include "schreyer-resolutions/res-f4-monlookup.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "interface/xq-types.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/stash.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"

namespace {
// Counts of the last debug display (shared by all tables).
int nlists = 0;
int nnodes = 0;
int nleaves = 0;
// The root's list counts as depth 0.
int ndepth = 0;
}  // namespace

// The scratch vector has at least one slot, because the tree of the monomial 1 reads the exponent
// of variable 0 even when there are no variables.
template <typename Key>
ResF4MonomialLookupTableT<Key>::ResF4MonomialLookupTableT(int nvars, stash *s)
    : mStash(s), mCount(0), mExpSize(nvars > 0 ? nvars : 1), mExp(static_cast<size_t>(mExpSize), 0)
{
  // With 8-byte pointers: 8 bytes for var and exp, 24 for the three links, 8 for tag and its
  // padding, 8 for the union.
  static_assert(sizeof(mi_node) == 48, "a lookup node is one 48-byte stash block");
  // The extra 1 vanishes in length(), which halves: an empty table gives 1 / 2 = 0, and two
  // monomials give 5 / 2 = 2.
  if (mStash == nullptr) mCount = 1;
}

template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::NodePool::take()
{
  // Returned nodes are used up before the slabs are touched. Just the last slab can have unused
  // nodes, so a single mUsed is enough.
  mi_node *p = mFree;
  if (p != nullptr)
    mFree = p->right;
  else
    {
      if (mSlabs.empty() || mUsed == mSlabSize)
        {
          // Slabs double from 32 nodes up to 4096.
          mSlabSize = mSlabs.empty() ? 32 : std::min<size_t>(2 * mSlabSize, 4096);
          void *slab = std::malloc(mSlabSize * sizeof(mi_node));
          if (slab == nullptr) throw std::bad_alloc();
          mSlabs.push_back(static_cast<mi_node *>(slab));
          mUsed = 0;
        }
      p = &mSlabs.back()[mUsed++];
    }
  // A recycled node still carries its old links and value, and malloc gives memory with arbitrary
  // contents; both start from zero here.
  std::memset(static_cast<void *>(p), 0, sizeof(mi_node));
  return p;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::NodePool::give(mi_node *p)
{
  p->right = mFree;
  mFree = p;
}

template <typename Key>
ResF4MonomialLookupTableT<Key>::NodePool::~NodePool()
{
  // Nodes are not freed one by one, so any pointer into the pool is dead after this.
  for (mi_node *s : mSlabs) std::free(s);
}

template <typename Key>
ResF4MonomialLookupTableT<Key>::~ResF4MonomialLookupTableT()
{
  // Owned nodes go with their slabs; a given stash gets its nodes back.
  for (mi_node *r : mCollectedRoots) delete_mi_node(r);
}

// Makes room for comp when needed: component 5 in a table with 2 roots grows the vector to 6, with
// null in the new slots. The reference is good until the next growth, so use it before asking for
// another slot.
template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *&ResF4MonomialLookupTableT<Key>::rootSlot(size_t comp)
{
  if (mStash != nullptr)
    {
      if (comp >= mCollectedRoots.size()) mCollectedRoots.resize(comp + 1, nullptr);
      return mCollectedRoots[comp];
    }
  if (comp >= mRoots.size()) mRoots.resize(comp + 1, nullptr);
  return mRoots[comp];
}

template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::new_mi_node(
    int v, int e, mi_node *d)
{
  // Only var, exp, tag and down are set. The caller must either link the node to itself as a
  // header or place it with insert_to_left, which fills in header.
  auto *p = static_cast<mi_node *>(mStash != nullptr ? mStash->new_elem() : mPool.take());
  p->var = v;
  p->exp = e;
  p->tag = 0;
  p->u.down = d;
  return p;
}

template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::new_mi_node(
    int v, int e, Key val)
{
  auto *p = static_cast<mi_node *>(mStash != nullptr ? mStash->new_elem() : mPool.take());
  p->var = v;
  p->exp = e;
  p->tag = 1;
  p->u.val = val;
  return p;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::delete_mi_node(mi_node *p)
{
  // Callers pass a header to delete a whole list: the loop frees the header first and then
  // compares its address only. Starting from an entry would leave the header and the entries to
  // its left in place.
  if (p == nullptr) return;
  mi_node *hdr = p->header;
  mi_node *q = p;
  do
    {
      // Read before the node is returned, since the pool reuses right for its free list.
      mi_node *nxt = q->right;
      // A header's down leads up to the entry above, so following it would delete the tree from
      // the inside; only the down of internal entries is a sublist.
      if (q != hdr && q->tag == 0) delete_mi_node(q->down());
      if (mStash != nullptr)
        mStash->delete_elem(q);
      else
        mPool.give(q);
      q = nxt;
    }
  while (q != hdr);
}

template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::root(long comp) const
{
  // Unlike rootSlot this adds no slot, so a lookup in an unknown component leaves the table as it
  // was.
  if (comp < 0 || static_cast<size_t>(comp) >= nRoots()) return nullptr;
  return rootAt(static_cast<size_t>(comp));
}

// Inserting walks the pairs of vp from the largest variable.  Each list
// either is about the current pair's variable (the pair's exponent is
// sought there and the pair is consumed) or about a larger one that vp
// lacks (exponent 0 is sought).  Once the pairs run out the walk goes on
// through the entries of exponent 0, so that a monomial lying on the path
// of stored multiples of it (y below x^2*y) still gets a leaf of its own.
template <typename Key>
void ResF4MonomialLookupTableT<Key>::insert1(mi_node *&top, const int *vp, Key val)
{
  const int n = vp[0];
  if (n == 0)
    {
      // The monomial 1 divides everything: it replaces the whole tree.
      if (top != nullptr)
        {
          // The leaves have to be counted while the tree still exists; each one took 2 in mCount.
          long leaves = 0;
          for (mi_node *p = next(top); p != nullptr; p = next(p)) leaves++;
          mCount -= 2 * leaves;
          delete_mi_node(top);
        }
      // The new tree is one list about variable 0 with a leaf of exponent 0, which passes the test
      // for any monomial, so every later lookup in this component ends here.
      top = new_mi_node(0, 0, static_cast<mi_node *>(nullptr));
      top->left = top->right = top->header = top;
      top->insert_to_left(new_mi_node(0, 0, val));
      mCount += 2;
      return;
    }
  const int *pair = vp + 1;
  int idx = 0;
  // slot is the pointer that leads to the current list, either the root or the down field of an
  // entry, so a new list can be hung in either place. up is the entry that holds it, null at the
  // top, and becomes the down of a new header.
  mi_node **slot = &top;
  mi_node *up = nullptr;
  for (;;)
    {
      // Once the pairs are used up, a is -1, below any variable, so existing lists are just walked
      // through with exponent 0. An empty slot is met only in a new tree or below an entry made
      // while pairs remained, so no header gets the variable -1.
      const int a = idx < n ? pair[2 * idx] : -1;
      if (*slot == nullptr)
        {
          mi_node *h = new_mi_node(a, 0, up);
          h->left = h->right = h->header = h;
          *slot = h;
        }
      else if ((*slot)->var < a)
        {
          // A list about a smaller variable moves below a new entry of
          // exponent 0 in a new list about a.
          mi_node *old = *slot;
          // Example with x larger than y: y^2 is stored and x^3 comes in. The new x list gets an
          // entry 0 leading to the old y list, and then the leaf 3 after it.
          mi_node *h = new_mi_node(a, 0, up);
          // The header must point to itself before insert_to_left, which copies its header field
          // and links.
          h->left = h->right = h->header = h;
          mi_node *q = new_mi_node(a, 0, old);
          h->insert_to_left(q);
          // Without this the old list would still climb to its former parent, and the walks would
          // pass over the rest of the new list.
          old->down() = q;
          *slot = h;
        }
      mi_node *hdr = *slot;
      int e = 0;
      if (hdr->var == a)
        {
          e = pair[2 * idx + 1];
          idx++;
        }
      const bool more = idx < n;
      // Stops at the first exponent not below e, or at the header. Inserting to the left of that
      // node keeps the list increasing, since left of the header is the end of the list.
      mi_node *q = hdr->right;
      while (q != hdr && q->exp < e) q = q->right;
      if (q != hdr && q->exp == e)
        {
          // A leaf here is a stored divisor of vp (or vp itself).
          if (q->tag == 1) return;
          up = q;
          slot = &q->down();
          continue;
        }
      // Inserting x^2 when x^2*y is stored follows entry 2 of the x list into the y list and adds
      // the leaf 0 before the leaf 1. The stored multiple stays, but find_one_divisor1 meets x^2
      // first.
      if (!more)
        {
          q->insert_to_left(new_mi_node(hdr->var, e, val));
          mCount += 2;
          return;
        }
      // Its down is null just until the next round: pairs remain, so that round hangs a new list
      // there.
      mi_node *r = new_mi_node(hdr->var, e, static_cast<mi_node *>(nullptr));
      q->insert_to_left(r);
      up = r;
      slot = &r->down();
    }
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::insert_minimal_vp(long comp, const int *vp, Key val)
{
  // A negative component is dropped without a message.
  if (comp < 0) return;
  insert1(rootSlot(static_cast<size_t>(comp)), vp, val);
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::insert_vp(long comp, const int *vp, Key &val)
{
  // val is written only when a divisor is found, so otherwise it still holds the caller's value
  // for the insertion.
  if (find_one_divisor_vp(comp, vp, val)) return false;
  insert_minimal_vp(comp, vp, val);
  return true;
}

// Depth first from the smallest exponent of each list; an entry whose
// exponent exceeds the monomial's ends its list, and the walk climbs back
// to the internal entry above and goes on to its right.
template <typename Key>
bool ResF4MonomialLookupTableT<Key>::find_one_divisor1(const mi_node *p, const int *exps,
                                                       Key &result) const
{
  for (;;)
    {
      // p begins as a header, so the first step lands on its first entry. The same step moves on
      // after a climb, from the entry just finished to its right neighbour.
      p = p->right;
      if (p == p->header)
        {
          if ((p = p->down()) == nullptr) return false;
          continue;
        }
      if (p->exp > exps[p->var])
        {
          // Example with x^2*y and y^3 stored, looking for x*y^2: entry 0 of the x list leads to
          // the leaf 3, which exceeds 2, so the walk climbs back. The next entry is 2, which
          // exceeds 1, and above the x list is null, so the answer is false. For x*y^4 the leaf 3
          // would have matched.
          if ((p = p->header->down()) == nullptr) return false;
          continue;
        }
      if (p->tag == 1)
        {
          result = p->key();
          return true;
        }
      p = p->down();
    }
}

// The same walk as find_one_divisor1, except that it goes on after a match. The values are
// appended in the order met, and what result held before stays.
template <typename Key>
void ResF4MonomialLookupTableT<Key>::find_all_divisors1(const mi_node *p, const int *exps,
                                                        std::vector<Key> &result) const
{
  for (;;)
    {
      p = p->right;
      if (p == p->header)
        {
          if ((p = p->down()) == nullptr) return;
          continue;
        }
      if (p->exp > exps[p->var])
        {
          if ((p = p->header->down()) == nullptr) return;
          continue;
        }
      if (p->tag == 1)
        {
          result.push_back(p->key());
          // A leaf has nothing below it, so the next step goes to its right neighbour.
          continue;
        }
      p = p->down();
    }
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::update_expvector(const mi_node *root, const int *vp) const
{
  // The root's variable is the largest in the tree and vp[1] the largest in vp, so these two bound
  // every index that is read or written. With size 10, root variable 12 and vp starting at
  // variable 14, 15 slots are needed and the vector grows to 20.
  int needed = root->var + 1;
  if (vp[0] > 0) needed = std::max(needed, vp[1] + 1);
  if (mExpSize < needed)
    {
      mExpSize = std::max(2 * mExpSize, needed);
      // Nothing is lost by refilling with zeros, as the vector is all zero between operations.
      mExp.assign(static_cast<size_t>(mExpSize), 0);
    }
  int *e = mExp.data();
  for (int i = 0; i < vp[0]; i++) e[vp[1 + 2 * i]] = vp[2 + 2 * i];
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::reset_expvector(const int *vp) const
{
  int *e = mExp.data();
  // Clears just the slots that vp wrote, so the cost depends on the length of vp and not on that
  // of the vector.
  for (int i = 0; i < vp[0]; i++) e[vp[1 + 2 * i]] = 0;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::load_packed(const ResMonoidDense *M, const int *m) const
{
  // The size follows the monoid alone and not the root, so the variables stored in the tree must
  // be below n_vars().
  if (mExpSize < M->n_vars())
    {
      mExpSize = M->n_vars();
      mExp.assign(static_cast<size_t>(mExpSize), 0);
    }
  M->to_expvector(m, mExp.data());
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::clear_packed(const ResMonoidDense *M) const
{
  // A packed monomial is spread over all n_vars() slots, so all of them are cleared, not just
  // those of its varpower.
  std::memset(mExp.data(), 0, sizeof(int) * static_cast<size_t>(M->n_vars()));
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::find_one_divisor_vp(long comp, const int *vp, Key &result) const
{
  const mi_node *r = root(comp);
  // Leaves before the scratch vector is loaded, so there is nothing to reset; result keeps its old
  // value.
  if (r == nullptr) return false;
  update_expvector(r, vp);
  bool found = find_one_divisor1(r, mExp.data(), result);
  reset_expvector(vp);
  return found;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::find_all_divisors_vp(long comp, const int *vp,
                                                          std::vector<Key> &result) const
{
  const mi_node *r = root(comp);
  if (r == nullptr) return;
  update_expvector(r, vp);
  find_all_divisors1(r, mExp.data(), result);
  reset_expvector(vp);
}

template <typename Key>
bool ResF4MonomialLookupTableT<Key>::find_one_divisor_packed(const ResMonoidDense *M, const int *m,
                                                             Key &result) const
{
  // A negative component from the monomial gives a null root as well, and the lookup finds
  // nothing.
  const mi_node *r = root(M->get_component(m));
  if (r == nullptr) return false;
  load_packed(M, m);
  bool found = find_one_divisor1(r, mExp.data(), result);
  clear_packed(M);
  return found;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::find_all_divisors_packed(const ResMonoidDense *M, const int *m,
                                                              std::vector<Key> &result) const
{
  const mi_node *r = root(M->get_component(m));
  if (r == nullptr) return;
  load_packed(M, m);
  find_all_divisors1(r, mExp.data(), result);
  clear_packed(M);
}

template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::next(mi_node *p)
{
  while (p != nullptr)
    {
      p = p->left;
      if (p->tag == 1) return p;
      // One step serves two cases: from an internal entry down leads to the header of its sublist,
      // from a header to the entry above. At the root's header it is null, which ends the loop.
      p = p->down();
    }
  return nullptr;
}

// The mirror image of next: it visits the smallest exponents first, the order in which the divisor
// searches meet the leaves.
template <typename Key>
typename ResF4MonomialLookupTableT<Key>::mi_node *ResF4MonomialLookupTableT<Key>::prev(mi_node *p)
{
  while (p != nullptr)
    {
      p = p->right;
      if (p->tag == 1) return p;
      p = p->down();
    }
  return nullptr;
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::text_out(buffer &o) const
{
  o << "ResF4MonomialLookupTableT (" << length() << " entries)\n";
  long k = 0;
  for (size_t c = 0; c < nRoots(); c++)
    {
      mi_node *r = rootAt(c);
      if (r == nullptr) continue;
      for (mi_node *p = next(r); p != nullptr; p = next(p))
        {
          // The break comes before the 15th, 30th and so on, so the first row has 14 values and
          // later full rows 15. The count runs on across components.
          if (++k % 15 == 0) o << newline;
          o << std::to_string(p->key()) << "  ";
        }
    }
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::do_node(const mi_node *p, int indent, int flag) const
{
  // Headers also carry tag 0, so they must be told apart first or they would count as internal
  // entries.
  const bool header = p == p->header;
  if (header)
    nlists++;
  else if (p->tag == 1)
    nleaves++;
  else
    nnodes++;
  buffer o;
  if (flag != 0)
    {
      for (int i = 0; i < indent; i++) o << ' ';
      o << p->var << " " << p->exp;
      if (!header && p->tag == 1) o << " " << std::to_string(p->key());
    }
  emit_line(o.str());
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::do_tree(const mi_node *p, int depth, int indent, int flag) const
{
  ndepth = std::max(ndepth, depth);
  do_node(p, indent, flag);
  // Starts right of the header and stops on returning to it, so the recursion goes only through
  // entries; the header's own down would lead back up.
  for (const mi_node *q = p->right; q != p; q = q->right)
    {
      do_node(q, indent, flag);
      if (q->tag == 0) do_tree(q->down(), depth + 1, indent + 2, flag);
    }
}

template <typename Key>
void ResF4MonomialLookupTableT<Key>::debug_out(int flag) const
{
  // The counts are shared by all tables, so what an earlier display left must be cleared first.
  nlists = nnodes = nleaves = ndepth = 0;
  for (size_t c = 0; c < nRoots(); c++)
    if (rootAt(c) != nullptr) do_tree(rootAt(c), 0, 0, flag);
  buffer o;
  o << "list nodes     = " << nlists << newline;
  o << "internal nodes = " << nnodes << newline;
  o << "monomials      = " << nleaves << newline;
  o << "max depth      = " << ndepth << newline;
  emit(o.str());
}

// Kept for debugging sessions: walks every tree, checks nothing.
template <typename Key>
void ResF4MonomialLookupTableT<Key>::debug_check() const
{
  for (size_t c = 0; c < nRoots(); c++)
    if (rootAt(c) != nullptr)
      for (mi_node *p = next(rootAt(c)); p != nullptr; p = next(p))
        {
        }
}

// Goes with the extern template in the header. The member definitions are in this source, so a
// table with another Key needs its own instantiation here.
template class ResF4MonomialLookupTableT<int>;

void minimalize_res_varpower_monomials(const std::vector<int *> &elems, std::vector<int> &result,
                                       stash *s)
{
  if (elems.empty()) return;
  // A proper divisor has a smaller degree than its multiple, and the map runs through the degrees
  // upwards, so each monomial meets its possible divisors already stored. For x^2*y, y, x the bins
  // are 1: {1, 2} and 3: {0}, and the result is 1, 2.
  std::map<int, std::vector<int>> bins;  // by degree, input order kept
  for (size_t i = 0; i < elems.size(); i++)
    {
      int deg = 0;
      for (int j = 0; j < elems[i][0]; j++) deg += elems[i][2 + 2 * j];
      bins[deg].push_back(static_cast<int>(i));
    }
  // The 10 is just a starting size; the scratch vector grows with the variables met.
  ResF4MonomialLookupTableT<int> T(10, s);
  for (const auto &b : bins)
    for (int i : b.second)
      {
        int found;
        // Only whether a divisor exists matters, so found is not read and the value stored below
        // is always 0. A repeated monomial finds its first copy here and is skipped.
        if (T.find_one_divisor_vp(0, elems[static_cast<size_t>(i)], found)) continue;
        T.insert_minimal_vp(0, elems[static_cast<size_t>(i)], 0);
        result.push_back(i);
      }
}
