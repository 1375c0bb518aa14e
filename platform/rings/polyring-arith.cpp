// Arithmetic of polynomial rings: linear merges, the heap product, powers
// and division.
//
// The product of two polynomials with n <= m terms runs a heap of at most n
// entries over the pairs (i, j) (Monagan-Pearce: row i + 1 enters when row
// i's first pair leaves, equal monomials are chained on insertion), so only
// the terms of the result are allocated.  When the slot values of both
// operands fit, each monomial is packed into one 64-bit key whose integer
// order is the monomial order and whose sum is the product's key.
// Coefficients of prime fields are summed as residues with one reduction
// per result term; those of QQ and ZZ as FLINT integers over a common
// denominator.  Large products over ZZ/p, QQ and ZZ, and exact quotients,
// go to FLINT's multivariate polynomials when the order and exponents allow
// (polyring-flint.cpp); over ZZ/p the sparse ones among them are built
// slice by slice of the first varying slot (polyring-arith-sparse.cpp).
#include <flint/fmpz.h>
#include <gmp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "exceptions.hpp"
#include "platform/rings/geobucket.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

namespace {

// The first differing slot decides, so slot 0 weighs most: {2, 0} ranks above {1, 9}. The merges,
// the sort and the unpacked heap share this comparison, and term lists are kept in decreasing
// order under it. With n = 0 everything compares equal.
inline int cmp_words(const int *a, const int *b, int n)
{
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

// ---- heap product -----------------------------------------------------------

struct PairNode
{
  // Row index into fs and column index into gs. A row has at most one pair in the heap at a time,
  // so its node is reused for the next column.
  int i;
  int j;
  PairNode *next;  // chain of pairs with the same monomial
  int *mon;        // the pair's monomial, for unpacked keys
};

// Keys are plain sums, with no decoding back to a monomial. This orders pairs correctly only
// because pack_keys makes each field wide enough for the sum of both operands' offsets, so no
// carry runs into the next slot.
struct PackedKeys
{
  typedef uint64_t Key;
  std::vector<uint64_t> fk, gk;
  Key make(int i, int j, PairNode *) const { return fk[static_cast<size_t>(i)] + gk[static_cast<size_t>(j)]; }
  static int cmp(Key a, Key b) { return a == b ? 0 : (a > b ? 1 : -1); }
  // A key that stays valid while the pairs of its monomial move on.
  Key hold(Key k, std::vector<int> &) const { return k; }
};

// The fallback when the slots do not fit into 64 bits. A key is a pointer to the buffer of the
// node that made it, so it stays valid only until make is called again with that node; hold copies
// the monomial out for longer use.
struct MonomialKeys
{
  typedef const int *Key;
  const Monoid *M;
  int nslots;
  gc_vector<const int *> fm, gm;
  Key make(int i, int j, PairNode *node) const
  {
    M->mult(fm[static_cast<size_t>(i)], gm[static_cast<size_t>(j)], node->mon);
    return node->mon;
  }
  int cmp(Key a, Key b) const { return cmp_words(a, b, nslots); }
  Key hold(Key k, std::vector<int> &buf) const
  {
    M->copy(k, buf.data());
    return buf.data();
  }
};

// A binary max-heap whose entries carry chains of pairs. Insertion meets equal keys only on its
// path from the new leaf to the root, so two entries in different branches can hold the same
// monomial. Whoever drains a monomial must therefore keep popping while the top key stays equal,
// as heap_product does.
template <typename Keys>
class PairHeap
{
 public:
  typedef typename Keys::Key Key;
  struct Entry
  {
    Key key;
    PairNode *chain;
  };

  explicit PairHeap(const Keys &keys, size_t capacity) : mKeys(keys) { mHeap.reserve(capacity); }
  bool empty() const { return mHeap.empty(); }
  Key top_key() const { return mHeap[0].key; }

  void insert(Key key, PairNode *node)
  {
    node->next = nullptr;
    size_t i = mHeap.size();
    // Walk up to the place of the new key; an equal key on the way takes
    // the pair into its chain.
    size_t stop = i;
    // This pass only searches and moves nothing, so finding an equal key needs no undoing. The
    // entries between the new leaf and stop are shifted down afterwards, once it is known that a
    // new entry is needed.
    while (stop > 0)
      {
        size_t p = (stop - 1) / 2;
        int c = mKeys.cmp(mHeap[p].key, key);
        if (c == 0)
          {
            node->next = mHeap[p].chain;
            mHeap[p].chain = node;
            return;
          }
        if (c > 0) break;
        stop = p;
      }
    mHeap.push_back(Entry());
    size_t hole = i;
    while (hole != stop)
      {
        size_t p = (hole - 1) / 2;
        mHeap[hole] = mHeap[p];
        hole = p;
      }
    mHeap[stop].key = key;
    mHeap[stop].chain = node;
  }

  // Removes the top entry and returns its chain.
  PairNode *pop()
  {
    PairNode *result = mHeap[0].chain;
    // The last entry is taken out as a copy and sifted down from the root. Larger children move up
    // into the gap until neither child exceeds it, which takes one write per level instead of a
    // swap.
    Entry last = mHeap.back();
    mHeap.pop_back();
    size_t sz = mHeap.size();
    if (sz == 0) return result;
    size_t k = 0;
    for (;;)
      {
        size_t c = 2 * k + 1;
        if (c >= sz) break;
        if (c + 1 < sz && mKeys.cmp(mHeap[c + 1].key, mHeap[c].key) > 0) c++;
        if (mKeys.cmp(mHeap[c].key, last.key) <= 0) break;
        mHeap[k] = mHeap[c];
        k = c;
      }
    mHeap[k] = last;
    return result;
  }

  int cmp(Key a, Key b) const { return mKeys.cmp(a, b); }

 private:
  const Keys &mKeys;
  std::vector<Entry> mHeap;
};

// The heap of packed keys chains every pair of one monomial into one entry:
// a hash table from key to entry finds the entry of an inserted key, so
// each monomial of the product enters and leaves the heap once.
class HashedPairHeap
{
 public:
  typedef uint64_t Key;
  struct Entry
  {
    Key key;
    PairNode *chain;
  };

  // The table size is a power of two so that the mask can replace a modulo: a capacity of 10 needs
  // 22 slots and gets 32, with mask 31. At most capacity entries are live, so the table stays no
  // more than half full and each probe run ends at an empty slot. The keys argument is unused; it
  // gives both heap types the same constructor call.
  HashedPairHeap(const PackedKeys &, size_t capacity)
  {
    size_t cap = 16;
    while (cap < 2 * capacity + 2) cap <<= 1;
    mMask = cap - 1;
    mTable.assign(cap, nullptr);
    // Sized once and not resized afterwards, because mFree, mHeap and mTable hold pointers into
    // this vector.
    mPool.resize(capacity + 1);
    for (Entry &e : mPool) mFree.push_back(&e);
    mHeap.reserve(capacity + 1);
  }
  bool empty() const { return mHeap.empty(); }
  Key top_key() const { return mHeap[0]->key; }
  static int cmp(Key a, Key b) { return a == b ? 0 : (a > b ? 1 : -1); }

  void insert(Key key, PairNode *node)
  {
    // Probe until the key or an empty slot turns up. If the key is found, the pair joins that
    // entry's chain and the heap is left alone; otherwise h ends at the slot where the new entry
    // is recorded.
    size_t h = slot_of(key);
    for (;;)
      {
        Entry *e = mTable[h];
        if (e == nullptr) break;
        if (e->key == key)
          {
            node->next = e->chain;
            e->chain = node;
            return;
          }
        h = (h + 1) & mMask;
      }
    Entry *e = mFree.back();
    mFree.pop_back();
    e->key = key;
    node->next = nullptr;
    e->chain = node;
    mTable[h] = e;
    // Sift up.
    size_t i = mHeap.size();
    mHeap.push_back(e);
    while (i > 0)
      {
        size_t p = (i - 1) / 2;
        // Keys in the heap are distinct here, since an equal one was caught by the table above, so
        // this comparison never meets a tie.
        if (mHeap[p]->key >= key) break;
        mHeap[i] = mHeap[p];
        i = p;
      }
    mHeap[i] = e;
  }

  PairNode *pop()
  {
    Entry *top = mHeap[0];
    PairNode *result = top->chain;
    // The table slot must go before the entry is recycled: the lookup needs the entry's key, and
    // the next insert may overwrite it with another one.
    erase_from_table(top->key);
    mFree.push_back(top);
    Entry *last = mHeap.back();
    mHeap.pop_back();
    size_t sz = mHeap.size();
    if (sz == 0) return result;
    size_t k = 0;
    for (;;)
      {
        size_t c = 2 * k + 1;
        if (c >= sz) break;
        if (c + 1 < sz && mHeap[c + 1]->key > mHeap[c]->key) c++;
        if (mHeap[c]->key <= last->key) break;
        mHeap[k] = mHeap[c];
        k = c;
      }
    mHeap[k] = last;
    return result;
  }

 private:
  size_t slot_of(Key key) const
  {
    // The low 20 bits of the product depend only on the low 20 bits of the key, so they are
    // shifted out and the slot is taken from bits into which more of the key has been mixed.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mMask;
  }
  // Linear probing with backward-shift deletion.
  void erase_from_table(Key key)
  {
    // The key must be present, as the search has no other stop. Simply clearing its slot would cut
    // probe runs that pass over it, and later lookups would miss entries stored beyond it.
    size_t h = slot_of(key);
    while (mTable[h]->key != key) h = (h + 1) & mMask;
    size_t hole = h;
    size_t j = h;
    for (;;)
      {
        j = (j + 1) & mMask;
        Entry *e = mTable[j];
        if (e == nullptr) break;
        // With hole 5 and j 6, an entry whose home is 6 stays, while one whose home is 5 moves
        // back into the hole. Across the end of a 32-slot table, with hole 31 and j 0, home 0
        // stays and home 30 moves.
        size_t home = slot_of(e->key);
        // e may move into the hole unless its home lies cyclically in (hole, j].
        bool stays = (hole < j) ? (home > hole && home <= j) : (home > hole || home <= j);
        if (stays) continue;
        mTable[hole] = e;
        hole = j;
      }
    mTable[hole] = nullptr;
  }

  size_t mMask;
  std::vector<Entry *> mTable;
  std::vector<Entry> mPool;
  std::vector<Entry *> mFree;
  std::vector<Entry *> mHeap;
};

// Chooses the heap by key type: packed keys are integers and can be hashed, while monomial
// pointers can only be compared through their contents.
template <typename Keys>
struct HeapFor
{
  typedef PairHeap<Keys> type;
};
template <>
struct HeapFor<PackedKeys>
{
  typedef HashedPairHeap type;
};

// Coefficient policies: zero(acc), addmul(acc, i, j), finish(acc, result)
// (false when the sum is zero).

template <typename Acc>
struct ResidueCoeffs
{
  // Acc must hold a whole sum of products without wrapping, since the reduction modulo p happens
  // once, in finish. heap_mult picks its width from the bound (p - 1)^2 times the number of rows.
  const Ring *K;
  uint64_t p;
  std::vector<uint64_t> fc, gc;
  void zero(Acc &a) const { a = 0; }
  void addmul(Acc &a, int i, int j) const
  {
    a += static_cast<Acc>(fc[static_cast<size_t>(i)]) * gc[static_cast<size_t>(j)];
  }
  bool finish(Acc &a, ring_elem &result) const
  {
    uint64_t r = static_cast<uint64_t>(a % p);
    if (r == 0) return false;
    result = K->from_long(static_cast<long>(r));
    return true;
  }
};

// FLINT integers, freed with the policy.
struct FmpzArray
{
  std::vector<fmpz> v;
  explicit FmpzArray(size_t n) : v(n)
  {
    for (auto &x : v) fmpz_init(&x);
  }
  ~FmpzArray()
  {
    for (auto &x : v) fmpz_clear(&x);
  }
  fmpz *operator[](size_t i) { return &v[i]; }
  const fmpz *operator[](size_t i) const { return &v[i]; }
};

struct FmpzAcc
{
  fmpz_t v;
  FmpzAcc() { fmpz_init(v); }
  ~FmpzAcc() { fmpz_clear(v); }
};

struct IntegerCoeffs
{
  const Ring *K;
  bool rational;  // QQ: results are divided by denom
  // The product of both operands' common denominators, or 1 over ZZ. Sums are built from
  // numerators alone and meet this denominator only in finish.
  mpz_t denom;
  FmpzArray fc, gc;
  IntegerCoeffs(const Ring *K0, bool rat, size_t n, size_t m)
      : K(K0), rational(rat), fc(n), gc(m)
  {
    mpz_init_set_ui(denom, 1);
  }
  ~IntegerCoeffs() { mpz_clear(denom); }
  void zero(FmpzAcc &a) const { fmpz_zero(a.v); }
  void addmul(FmpzAcc &a, int i, int j) const
  {
    fmpz_addmul(a.v, fc[static_cast<size_t>(i)], gc[static_cast<size_t>(j)]);
  }
  bool finish(FmpzAcc &a, ring_elem &result) const
  {
    if (fmpz_is_zero(a.v)) return false;
    if (rational)
      {
        // The common denominator can share factors with the sum, so the fraction is reduced before
        // it is handed on: a sum of 6 over a denominator of 4 becomes 3/2.
        mpq_t q;
        mpq_init(q);
        fmpz_get_mpz(mpq_numref(q), a.v);
        mpz_set(mpq_denref(q), denom);
        mpq_canonicalize(q);
        K->from_rational(q, result);
        mpq_clear(q);
      }
    else
      {
        mpz_t z;
        mpz_init(z);
        fmpz_get_mpz(z, a.v);
        result = K->from_int(z);
        mpz_clear(z);
      }
    return true;
  }
};

// Integer coefficients small enough that every sum of products fits into
// 128 bits: the products are summed in machine arithmetic.
struct SmallIntegerCoeffs
{
  typedef __int128 Acc;
  const Ring *K;
  bool rational;
  // Borrowed from the IntegerCoeffs object in heap_mult, which has to outlive the product.
  mpz_srcptr denom;
  std::vector<int64_t> fc, gc;
  void zero(Acc &a) const { a = 0; }
  void addmul(Acc &a, int i, int j) const
  {
    a += static_cast<Acc>(fc[static_cast<size_t>(i)]) * gc[static_cast<size_t>(j)];
  }
  bool finish(Acc &a, ring_elem &result) const
  {
    if (a == 0) return false;
    // GMP takes the value in unsigned words, so the magnitude is loaded as its high 64 bits,
    // shifted up, and the low 64 bits are added; the sign is restored last. Negating a cannot
    // overflow, because small_integers keeps sums well inside the signed 128-bit range.
    bool neg = a < 0;
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-a) : static_cast<unsigned __int128>(a);
    mpz_t z;
    mpz_init_set_ui(z, static_cast<unsigned long>(u >> 64));
    mpz_mul_2exp(z, z, 64);
    mpz_add_ui(z, z, static_cast<unsigned long>(u));
    if (neg) mpz_neg(z, z);
    if (rational)
      {
        mpq_t q;
        mpq_init(q);
        // The swap hands the limbs to q without copying and leaves z with q's initial zero, so z
        // is still valid to clear below.
        mpz_swap(mpq_numref(q), z);
        mpz_set(mpq_denref(q), denom);
        mpq_canonicalize(q);
        K->from_rational(q, result);
        mpq_clear(q);
      }
    else
      result = K->from_int(z);
    mpz_clear(z);
    return true;
  }
};

// The FLINT integers as machine integers when every sum of at most n
// products of them fits into 128 bits.
bool small_integers(const FmpzArray &a, size_t na, const FmpzArray &b, size_t nb, size_t n,
                    std::vector<int64_t> &ra, std::vector<int64_t> &rb)
{
  // Only the largest bit length on each side matters: a sum of n products stays below 2^(bits_a +
  // bits_b + bits_n) in magnitude. The output vectors are written only after every test has
  // passed, so a false return leaves them untouched.
  long bits_a = 0, bits_b = 0;
  for (size_t i = 0; i < na; i++)
    {
      if (!fmpz_fits_si(a[i])) return false;
      bits_a = std::max<long>(bits_a, static_cast<long>(fmpz_bits(a[i])));
    }
  for (size_t j = 0; j < nb; j++)
    {
      if (!fmpz_fits_si(b[j])) return false;
      bits_b = std::max<long>(bits_b, static_cast<long>(fmpz_bits(b[j])));
    }
  // The bit length of n; the | 1 avoids counting leading zeros of 0, which is undefined. For n =
  // 1000 this is 10, so coefficients of 50 and 60 bits need 120 bits and pass, whereas 63 + 63 + 1
  // = 127 is refused.
  long bits_n = 64 - __builtin_clzll(static_cast<unsigned long long>(n) | 1);
  if (bits_a + bits_b + bits_n > 125) return false;
  ra.resize(na);
  rb.resize(nb);
  for (size_t i = 0; i < na; i++) ra[i] = fmpz_get_si(a[i]);
  for (size_t j = 0; j < nb; j++) rb[j] = fmpz_get_si(b[j]);
  return true;
}

struct GenericAcc
{
  ring_elem v;
  // False until the first product arrives, so v needs no initial zero and the first product is
  // stored rather than added.
  bool started;
};

// The policy for any other coefficient ring: each product and sum goes through K. Products may
// vanish or cancel there, hence the is_zero test in finish.
struct GenericCoeffs
{
  const Ring *K;
  gc_vector<ring_elem> fc, gc;
  void zero(GenericAcc &a) const { a.started = false; }
  void addmul(GenericAcc &a, int i, int j) const
  {
    ring_elem p = K->mult(fc[static_cast<size_t>(i)], gc[static_cast<size_t>(j)]);
    if (a.started)
      a.v = K->add(a.v, p);
    else
      {
        a.v = p;
        a.started = true;
      }
  }
  bool finish(GenericAcc &a, ring_elem &result) const
  {
    if (!a.started || K->is_zero(a.v)) return false;
    result = a.v;
    return true;
  }
};

// Both operands must be nonempty and sorted in decreasing order. For (x + 1)(x - 1), pair (0,0)
// gives x^2 and sends (1,0) and (0,1) into the heap. Both have monomial x, so they are summed
// together to 1 - 1 = 0 and no term is made; (1,1) then gives -1, and the list is x^2 - 1.
template <typename Keys, typename Coeffs, typename Acc>
Nterm *heap_product(const PolyRing *R, const Keys &keys, const Coeffs &coeffs,
                    const gc_vector<const Nterm *> &fs, const gc_vector<const Nterm *> &gs,
                    bool need_monomial_buffers)
{
  const Monoid *M = R->getMonoid();
  int n = static_cast<int>(fs.size());
  int m = static_cast<int>(gs.size());
  int nslots = M->monomial_size();
  // One node per row is enough: a row enters with column 0 and its node then moves on to the next
  // column. The vector must not be resized, because the heap keeps pointers into it.
  std::vector<PairNode> nodes(static_cast<size_t>(n));
  std::vector<int> monbuf;
  if (need_monomial_buffers)
    {
      // At least one word per node, so that each mon pointer is valid even for a monoid without
      // slots.
      monbuf.resize(static_cast<size_t>(n) * static_cast<size_t>(std::max(nslots, 1)));
      for (int i = 0; i < n; i++)
        nodes[static_cast<size_t>(i)].mon = monbuf.data() + static_cast<size_t>(i) * std::max(nslots, 1);
    }
  typename HeapFor<Keys>::type heap(keys, static_cast<size_t>(n));
  nodes[0].i = 0;
  nodes[0].j = 0;
  heap.insert(keys.make(0, 0, &nodes[0]), &nodes[0]);

  Nterm head;
  Nterm *tail = &head;
  Acc acc;
  std::vector<int> topmon(static_cast<size_t>(std::max(nslots, 1)));
  while (!heap.empty())
    {
      typename Keys::Key top = heap.top_key();
      int ti = -1, tj = -1;
      // An unpacked key points into a node buffer that the successors reuse.
      top = keys.hold(top, topmon);
      coeffs.zero(acc);
      // Successors are smaller than the top, so they go straight back into
      // the heap while the pairs of the top monomial are summed.
      do
        {
          // Popping repeats while the top key is equal, because PairHeap may hold one monomial in
          // several entries. With HashedPairHeap a single round takes them all.
          PairNode *c = heap.pop();
          while (c != nullptr)
            {
              PairNode *x = c;
              // Step along the chain before x is reused: reinserting x below overwrites its next
              // pointer.
              c = c->next;
              int i = x->i;
              int j = x->j;
              coeffs.addmul(acc, i, j);
              ti = i;
              tj = j;
              // Row i + 1 cannot hold a larger monomial than the pair (i, 0) just taken, so it
              // need not be in the heap earlier. A row passes column 0 once, so the node of row i
              // + 1 is started only once.
              if (j == 0 && i + 1 < n)
                {
                  PairNode *y = &nodes[static_cast<size_t>(i + 1)];
                  y->i = i + 1;
                  y->j = 0;
                  heap.insert(keys.make(i + 1, 0, y), y);
                }
              if (j + 1 < m)
                {
                  x->j = j + 1;
                  heap.insert(keys.make(i, j + 1, x), x);
                }
            }
        }
      while (!heap.empty() && heap.cmp(heap.top_key(), top) == 0);

      ring_elem c;
      // The term is allocated only after the sum is known to be nonzero, so cancelled monomials
      // cost no memory.
      if (coeffs.finish(acc, c))
        {
          Nterm *t = R->new_term();
          t->coeff = c;
          // A packed key is not unpacked; the monomial is formed again from the last pair summed,
          // which has the same product as the others. For unpacked keys the node buffers have been
          // overwritten by now, and the held copy is used.
          if (need_monomial_buffers)
            M->copy(topmon.data(), t->monom);
          else
            M->mult(fs[static_cast<size_t>(ti)]->monom, gs[static_cast<size_t>(tj)]->monom,
                    t->monom);
          tail->next = t;
          tail = t;
        }
    }
  tail->next = nullptr;
  return head.next;
}

// The 64-bit keys of both operands, or false when the slot ranges do not
// fit into 64 bits.
bool pack_keys(const Monoid *M, const gc_vector<const Nterm *> &fs,
               const gc_vector<const Nterm *> &gs, PackedKeys &keys)
{
  // Slots are stored as offsets from the smallest value in each operand, so negative exponents
  // pack too, and a slot that is constant in both operands takes no bits.
  int nslots = M->monomial_size();
  std::vector<int> fmin(static_cast<size_t>(nslots), INT_MAX), fmax(static_cast<size_t>(nslots), INT_MIN);
  std::vector<int> gmin = fmin, gmax = fmax;
  for (const Nterm *t : fs)
    for (int s = 0; s < nslots; s++)
      {
        fmin[s] = std::min(fmin[s], t->monom[s]);
        fmax[s] = std::max(fmax[s], t->monom[s]);
      }
  for (const Nterm *t : gs)
    for (int s = 0; s < nslots; s++)
      {
        gmin[s] = std::min(gmin[s], t->monom[s]);
        gmax[s] = std::max(gmax[s], t->monom[s]);
      }
  std::vector<int> shift(static_cast<size_t>(nslots));
  int total = 0;
  // From the last slot upwards, so slot 0 lands in the highest bits and integer order agrees with
  // cmp_words.
  for (int s = nslots - 1; s >= 0; s--)
    {
      // The largest offset a product can reach in this slot. Offsets up to 3 in one operand and 2
      // in the other give 5, hence 3 bits. The subtraction is done in 64 bits because the
      // difference of two ints may not fit into an int.
      uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(fmax[s]) - fmin[s]) +
                       static_cast<uint64_t>(static_cast<int64_t>(gmax[s]) - gmin[s]);
      int bits = range == 0 ? 0 : 64 - __builtin_clzll(range);
      shift[s] = total;
      total += bits;
      if (total > 64) return false;
    }
  keys.fk.resize(fs.size());
  keys.gk.resize(gs.size());
  for (size_t i = 0; i < fs.size(); i++)
    {
      uint64_t k = 0;
      for (int s = 0; s < nslots; s++)
        k += static_cast<uint64_t>(static_cast<int64_t>(fs[i]->monom[s]) - fmin[s]) << shift[s];
      keys.fk[i] = k;
    }
  for (size_t j = 0; j < gs.size(); j++)
    {
      uint64_t k = 0;
      for (int s = 0; s < nslots; s++)
        k += static_cast<uint64_t>(static_cast<int64_t>(gs[j]->monom[s]) - gmin[s]) << shift[s];
      keys.gk[j] = k;
    }
  return true;
}

template <typename Coeffs, typename Acc>
Nterm *product_with_keys(const PolyRing *R, const Coeffs &coeffs,
                         const gc_vector<const Nterm *> &fs,
                         const gc_vector<const Nterm *> &gs)
{
  // The key type is settled here, once per product. Packed keys need no monomial buffers;
  // otherwise the keys borrow the operands' monomials, which are only read.
  const Monoid *M = R->getMonoid();
  PackedKeys pk;
  if (pack_keys(M, fs, gs, pk))
    return heap_product<PackedKeys, Coeffs, Acc>(R, pk, coeffs, fs, gs, false);
  MonomialKeys mk;
  mk.M = M;
  mk.nslots = M->monomial_size();
  for (const Nterm *t : fs) mk.fm.push_back(t->monom);
  for (const Nterm *t : gs) mk.gm.push_back(t->monom);
  return heap_product<MonomialKeys, Coeffs, Acc>(R, mk, coeffs, fs, gs, true);
}

uint64_t residue_of(const Ring *K, ring_elem a, long p)
{
  // In C++ the remainder takes the sign of the dividend, so it is moved into 0..p-1: for p = 7, -3
  // becomes 4.
  long r = K->coerceToLongInteger(a).second % p;
  if (r < 0) r += p;
  return static_cast<uint64_t>(r);
}

// The rational coefficients of fs as integers over their least common
// denominator, which is multiplied into denom.
void rational_to_integers(const gc_vector<const Nterm *> &fs, FmpzArray &out, mpz_t denom)
{
  mpz_t d, t;
  mpz_init_set_ui(d, 1);
  mpz_init(t);
  // For the coefficients 1/2 and 2/3 the common denominator d is 6 and the integers written out
  // are 3 and 4. The division below is exact because d is a multiple of each denominator.
  for (const Nterm *x : fs) mpz_lcm(d, d, mpq_denref(x->coeff.get_ptr<__mpq_struct>()));
  for (size_t i = 0; i < fs.size(); i++)
    {
      mpq_srcptr q = fs[i]->coeff.get_ptr<__mpq_struct>();
      mpz_divexact(t, d, mpq_denref(q));
      mpz_mul(t, t, mpq_numref(q));
      fmpz_set_mpz(out[i], t);
    }
  // Multiplied in rather than assigned: called once per operand, this leaves the product of both
  // common denominators, which is what a product of the scaled coefficients lies over.
  mpz_mul(denom, denom, d);
  mpz_clear(d);
  mpz_clear(t);
}

}  // namespace

Nterm *PolyRing::heap_mult(const Nterm *f, const Nterm *g) const
{
  gc_vector<const Nterm *> fs, gs;
  for (const Nterm *t = f; t != nullptr; t = t->next) fs.push_back(t);
  for (const Nterm *t = g; t != nullptr; t = t->next) gs.push_back(t);
  // The swap relies on a commutative product, which mult has checked. Fewer rows mean a smaller
  // heap, and also fewer pairs per result monomial: at most one from each row, the count on which
  // the overflow bounds below rest.
  if (fs.size() > gs.size()) std::swap(fs, gs);  // the shorter one gives the heap rows

  switch (mFastCoefficients)
    {
      case 1:
        {
          uint64_t p = static_cast<uint64_t>(mPrime);
          // The largest possible sum for one result term. With p = 2147483647, four rows still fit
          // into 64 bits and five need the 128-bit accumulator.
          unsigned __int128 bound = static_cast<unsigned __int128>(p - 1) * (p - 1) * fs.size();
          if (bound < (static_cast<unsigned __int128>(1) << 64))
            {
              ResidueCoeffs<uint64_t> rc;
              rc.K = K_;
              rc.p = p;
              for (const Nterm *t : fs) rc.fc.push_back(residue_of(K_, t->coeff, mPrime));
              for (const Nterm *t : gs) rc.gc.push_back(residue_of(K_, t->coeff, mPrime));
              return product_with_keys<ResidueCoeffs<uint64_t>, uint64_t>(this, rc, fs, gs);
            }
          ResidueCoeffs<unsigned __int128> rc;
          rc.K = K_;
          rc.p = p;
          for (const Nterm *t : fs) rc.fc.push_back(residue_of(K_, t->coeff, mPrime));
          for (const Nterm *t : gs) rc.gc.push_back(residue_of(K_, t->coeff, mPrime));
          return product_with_keys<ResidueCoeffs<unsigned __int128>, unsigned __int128>(this, rc, fs,
                                                                                        gs);
        }
      case 2:
      case 3:
        {
          IntegerCoeffs ic(K_, mFastCoefficients == 2, fs.size(), gs.size());
          if (mFastCoefficients == 2)
            {
              rational_to_integers(fs, ic.fc, ic.denom);
              rational_to_integers(gs, ic.gc, ic.denom);
            }
          else
            {
              for (size_t i = 0; i < fs.size(); i++)
                fmpz_set_mpz(ic.fc[i], fs[i]->coeff.get_ptr<__mpz_struct>());
              for (size_t j = 0; j < gs.size(); j++)
                fmpz_set_mpz(ic.gc[j], gs[j]->coeff.get_ptr<__mpz_struct>());
            }
          // The integers are always prepared in ic first. If they are small, sc takes machine
          // copies of them and borrows ic's denominator; if not, sc is dropped and ic does the
          // work itself.
          SmallIntegerCoeffs sc;
          if (small_integers(ic.fc, fs.size(), ic.gc, gs.size(), fs.size(), sc.fc, sc.gc))
            {
              sc.K = K_;
              sc.rational = ic.rational;
              sc.denom = ic.denom;
              return product_with_keys<SmallIntegerCoeffs, __int128>(this, sc, fs, gs);
            }
          return product_with_keys<IntegerCoeffs, FmpzAcc>(this, ic, fs, gs);
        }
      default:
        {
          GenericCoeffs gcf;
          gcf.K = K_;
          for (const Nterm *t : fs) gcf.fc.push_back(t->coeff);
          for (const Nterm *t : gs) gcf.gc.push_back(t->coeff);
          return product_with_keys<GenericCoeffs, GenericAcc>(this, gcf, fs, gs);
        }
    }
}

// ---- merges ---------------------------------------------------------------------------

long PolyRing::add_lists_to(Nterm *&f, Nterm *&g) const
{
  // Merges in place: terms of both lists are relinked and coefficients of f overwritten, so the
  // caller must own both. Both have to be sorted in decreasing order. On return f holds the sum, g
  // is null, and the result is the number of terms.
  Nterm *a = f;
  Nterm *b = g;
  g = nullptr;
  if (b == nullptr)
    {
      long n = 0;
      for (Nterm *t = a; t != nullptr; t = t->next) n++;
      return n;
    }
  Nterm head;
  Nterm *tail = &head;
  long n = 0;
  while (a != nullptr && b != nullptr)
    {
      int c = cmp_words(a->monom, b->monom, mNumSlots);
      if (c > 0)
        {
          tail->next = a;
          tail = a;
          a = a->next;
          n++;
        }
      else if (c < 0)
        {
          tail->next = b;
          tail = b;
          b = b->next;
          n++;
        }
      else
        {
          // The sum goes into the term of a, and the term of b is left out of the result. If the
          // sum is zero, the term of a is skipped as well, and tail stays where it was.
          a->coeff = K_->add(a->coeff, b->coeff);
          b = b->next;
          if (K_->is_zero(a->coeff))
            a = a->next;
          else
            {
              tail->next = a;
              tail = a;
              a = a->next;
              n++;
            }
        }
    }
  // At most one list has terms left, all smaller than those already linked, so it is attached
  // whole and walked only to be counted.
  Nterm *rest = a != nullptr ? a : b;
  tail->next = rest;
  for (; rest != nullptr; rest = rest->next) n++;
  f = head.next;
  return n;
}

void PolyRing::internal_add_to(ring_elem &f, ring_elem &g) const
{
  Nterm *a = f.get_poly();
  Nterm *b = g.get_poly();
  add_lists_to(a, b);
  f = ring_elem(a);
  g = ZERO_POLY();
}

void PolyRing::internal_negate_to(ring_elem &f) const
{
  for (Nterm *t = f.get_poly(); t != nullptr; t = t->next) t->coeff = K_->negate(t->coeff);
}

void PolyRing::internal_subtract_to(ring_elem &f, ring_elem &g) const
{
  // Destroys g: its terms are negated in place and then merged into f, and g ends up as zero.
  internal_negate_to(g);
  internal_add_to(f, g);
}

ring_elem PolyRing::negate(const ring_elem f) const
{
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      Nterm *u = copy_term(t);
      u->coeff = K_->negate(t->coeff);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

// f + sign * g as a new list.
static Nterm *merge_copy(const PolyRing *R, const Ring *K, int nslots, const Nterm *a,
                         const Nterm *b, bool subtract)
{
  Nterm head;
  Nterm *tail = &head;
  while (a != nullptr || b != nullptr)
    {
      int c;
      // An exhausted list counts as the smaller side, so the rest of the other one is copied by
      // the same code as in the merge, including the sign change for b.
      if (a == nullptr)
        c = -1;
      else if (b == nullptr)
        c = 1;
      else
        c = cmp_words(a->monom, b->monom, nslots);
      Nterm *u;
      if (c > 0)
        {
          u = R->copy_term(a);
          a = a->next;
        }
      else if (c < 0)
        {
          u = R->copy_term(b);
          if (subtract) u->coeff = K->negate(b->coeff);
          b = b->next;
        }
      else
        {
          ring_elem s = subtract ? K->subtract(a->coeff, b->coeff) : K->add(a->coeff, b->coeff);
          const Nterm *src = a;
          // Both lists advance before the zero test, since the continue would otherwise meet the
          // same two terms again without end.
          a = a->next;
          b = b->next;
          if (K->is_zero(s)) continue;
          u = R->copy_term(src);
          u->coeff = s;
        }
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return head.next;
}

ring_elem PolyRing::add(const ring_elem f, const ring_elem g) const
{
  return ring_elem(merge_copy(this, K_, mNumSlots, f.get_poly(), g.get_poly(), false));
}

ring_elem PolyRing::subtract(const ring_elem f, const ring_elem g) const
{
  return ring_elem(merge_copy(this, K_, mNumSlots, f.get_poly(), g.get_poly(), true));
}

void PolyRing::sort(Nterm *&f) const
{
  // A merge sort: terms are dealt alternately onto two lists, so five terms split into three and
  // two, and each half is sorted and merged. Because add_lists_to does the merging, terms with
  // equal monomials are added together and zero sums disappear.
  if (f == nullptr || f->next == nullptr) return;
  Nterm *a = nullptr;
  Nterm *b = nullptr;
  bool to_a = true;
  for (Nterm *t = f; t != nullptr;)
    {
      Nterm *next = t->next;
      if (to_a)
        {
          t->next = a;
          a = t;
        }
      else
        {
          t->next = b;
          b = t;
        }
      to_a = !to_a;
      t = next;
    }
  sort(a);
  sort(b);
  add_lists_to(a, b);
  f = a;
}

// ---- products ------------------------------------------------------------------------------

ring_elem PolyRing::mult_by_term(const ring_elem f, const ring_elem c, const_monomial m) const
{
  Nterm head;
  Nterm *tail = &head;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      ring_elem a = K_->mult(c, t->coeff);
      // Coefficient rings with zero divisors can give zero here, and term lists hold no zero
      // coefficients.
      if (K_->is_zero(a)) continue;
      Nterm *u = new_term();
      u->coeff = a;
      M_->mult(m, t->monom, u->monom);
      tail->next = u;
      tail = u;
    }
  tail->next = nullptr;
  return ring_elem(head.next);
}

ring_elem PolyRing::mult_by_terms(const Nterm *f, const Nterm *g) const
{
  // Used when the product is not commutative: each term of f multiplies all of g from the left,
  // and the geobucket adds up the partial results.
  poly_geobucket H(this);
  for (const Nterm *s = f; s != nullptr; s = s->next)
    H.add(mult_by_term(ring_elem(const_cast<Nterm *>(g)), s->coeff, s->monom).get_poly());
  return ring_elem(H.value());
}

ring_elem PolyRing::mult(const ring_elem f, const ring_elem g) const
{
  const Nterm *a = f.get_poly();
  const Nterm *b = g.get_poly();
  if (a == nullptr || b == nullptr) return ZERO_POLY();
  // This must come before the single-term shortcuts, because the second of them multiplies f by
  // the term of g from the left, which exchanges the factors.
  if (!is_commutative_ring()) return mult_by_terms(a, b);
  if (a->next == nullptr) return mult_by_term(g, a->coeff, a->monom);
  if (b->next == nullptr) return mult_by_term(f, b->coeff, b->monom);
  Nterm *h;
  // A false return means that no product was made this way, and the heap computes it instead.
  if (flint_product(a, b, h)) return ring_elem(h);
  return ring_elem(heap_mult(a, b));
}

ring_elem PolyRing::power(const ring_elem f, int n) const
{
  if (n == 0) return from_long(1);
  const Nterm *t = f.get_poly();
  if (t == nullptr)
    {
      if (n < 0) throw exc::division_by_zero_error();
      return ZERO_POLY();
    }
  ring_elem base = f;
  // Held as a long because the negated exponent may not fit into an int: n = -2147483648 gives e =
  // 2147483648.
  long e = n;
  if (n < 0)
    {
      if (!is_unit(f))
        {
          ERROR("polynomial power: negative power of an element that is not a unit");
          return ZERO_POLY();
        }
      base = invert(f);
      e = -static_cast<long>(n);
    }
  const Nterm *b = base.get_poly();
  // The power of a single term is the power of its coefficient times the power of its monomial, so
  // no products of polynomials are needed. This holds only when the two commute.
  if (b->next == nullptr && is_commutative_ring())
    {
      if (e > INT_MAX) throw exc::engine_error("exponent too large");
      ring_elem c = K_->power(b->coeff, static_cast<int>(e));
      if (K_->is_zero(c)) return ZERO_POLY();
      Nterm *u = new_term();
      u->coeff = c;
      M_->power(b->monom, static_cast<int>(e), u->monom);
      return ring_elem(u);
    }
  // Binary powering, lowest bit first. For e = 13, binary 1101, the result picks up base, base^4
  // and base^8. The loop leaves before squaring again, which would be the largest product and go
  // unused.
  ring_elem result = from_long(1);
  for (;;)
    {
      if (e & 1) result = mult(result, base);
      e >>= 1;
      if (e == 0) break;
      base = mult(base, base);
    }
  return result;
}

ring_elem PolyRing::power(const ring_elem f, mpz_srcptr n) const
{
  if (mpz_fits_sint_p(n)) return power(f, static_cast<int>(mpz_get_si(n)));
  const Nterm *t = f.get_poly();
  if (t == nullptr)
    {
      if (mpz_sgn(n) < 0) throw exc::division_by_zero_error();
      return ZERO_POLY();
    }
  // A constant keeps its monomial under any power, so only the coefficient has to cope with the
  // large exponent. Other polynomials would need exponents beyond an int and are refused below.
  if (t->next == nullptr && M_->is_one(t->monom))
    {
      ring_elem c = K_->power(t->coeff, n);
      if (K_->is_zero(c)) return ZERO_POLY();
      return make_flat_term(c, t->monom);
    }
  throw exc::engine_error("exponent too large");
}

ring_elem PolyRing::invert(const ring_elem f) const
{
  const Nterm *t = f.get_poly();
  if (t == nullptr) throw exc::division_by_zero_error();
  // Zero is the answer for elements that are not inverted here, while the inverse of zero itself
  // throws.
  if (t->next != nullptr) return ZERO_POLY();
  if (M_->is_one(t->monom))
    {
      ring_elem c = K_->invert(t->coeff);
      return make_flat_term(c, t->monom);
    }
  if (!is_unit(f)) return ZERO_POLY();
  Nterm *u = new_term();
  u->coeff = K_->invert(t->coeff);
  M_->power(t->monom, -1, u->monom);
  return ring_elem(u);
}

// ---- division --------------------------------------------------------------------------

Nterm *PolyRing::division_algorithm(const Nterm *f, const Nterm *g, Nterm *&q) const
{
  // Splits f into q g plus the returned remainder; g must be nonzero. Throughout the loop, f
  // equals q g plus the remainder so far plus what is left in the bucket. The operands are not
  // changed, as the bucket works on a copy of f.
  q = nullptr;
  if (f == nullptr) return nullptr;
  const Nterm *glead = g;
  const Nterm *grest = g->next;
  const Nterm *gtrail = g;
  while (gtrail->next != nullptr) gtrail = gtrail->next;
  const Nterm *ftrail = f;
  while (ftrail->next != nullptr) ftrail = ftrail->next;
  // Orders that are not well-orders stop at quotient terms that an exact
  // quotient cannot have.
  bool bounded = M_->n_invertible_vars() > 0 || !M_->getNonTermOrderVariables().empty();
  bool exact_coeffs = K_->coefficient_type() == 0 || !K_->is_field();
  bool commutative = is_commutative_ring();

  poly_geobucket B(this);
  B.add(copy(ring_elem(const_cast<Nterm *>(f))).get_poly());
  Nterm qhead, rhead;
  Nterm *qtail = &qhead;
  Nterm *rtail = &rhead;
  int *m = M_->make_one();
  int *mt = M_->make_one();
  for (;;)
    {
      Nterm *t = B.remove_lead_term();
      if (t == nullptr) break;
      bool reducible = M_->divides(glead->monom, t->monom);
      // Over the integers, 3x is not reduced by 2x: the coefficient division leaves a remainder,
      // so the whole term goes to the remainder.
      ring_elem c;
      if (reducible && exact_coeffs && !K_->is_zero(K_->remainder(t->coeff, glead->coeff)))
        reducible = false;
      if (reducible)
        {
          M_->divide(t->monom, glead->monom, m);
          if (bounded)
            {
              // In an exact quotient the last term times the last term of g is the last term of f,
              // so no quotient term times gtrail may fall below ftrail. With x invertible,
              // dividing x by x + 1 would give 1, then -x^-1, and so on without end; here 1 times
              // 1 is already below x, and the division stops with remainder x.
              M_->mult(m, gtrail->monom, mt);
              if (M_->compare(mt, ftrail->monom) < 0)
                {
                  // Not exact: everything left is remainder.
                  rtail->next = t;
                  rtail = t;
                  rtail->next = B.value();
                  while (rtail->next != nullptr) rtail = rtail->next;
                  break;
                }
            }
          c = K_->divide(t->coeff, glead->coeff);
          if (K_->is_zero(c)) reducible = false;
        }
      if (!reducible)
        {
          rtail->next = t;
          rtail = t;
          t->next = nullptr;
          continue;
        }
      Nterm *qt = new_term();
      qt->coeff = c;
      M_->copy(m, qt->monom);
      ring_elem negc = K_->negate(c);
      if (commutative)
        {
          qtail->next = qt;
          qtail = qt;
          // Only the tail of g is multiplied, since the lead product cancels t by construction and
          // t has already left the bucket.
          B.add(mult_by_term(ring_elem(const_cast<Nterm *>(grest)), negc, m).get_poly());
        }
      else
        {
          // Without commutativity the lead of the product may differ from c times the lead of g,
          // so the full product is formed and checked to cancel t. If it does not, t goes to the
          // remainder, and qt is not linked into the quotient.
          Nterm *prod = mult_by_term(ring_elem(const_cast<Nterm *>(g)), negc, m).get_poly();
          if (prod == nullptr || !M_->is_equal(prod->monom, t->monom) ||
              !K_->is_zero(K_->add(prod->coeff, t->coeff)))
            {
              rtail->next = t;
              rtail = t;
              t->next = nullptr;
              continue;
            }
          qtail->next = qt;
          qtail = qt;
          B.add(prod->next);
        }
    }
  qtail->next = nullptr;
  rtail->next = nullptr;
  q = qhead.next;
  // The merges and comparisons elsewhere expect decreasing order, which the loop is not relied on
  // to deliver for a noncommutative quotient.
  if (!commutative) sort(q);
  return rhead.next;
}

ring_elem PolyRing::remainderAndQuotient(const ring_elem f, const ring_elem g,
                                         ring_elem &quot) const
{
  // Division by zero is not an error here: the quotient is zero and f comes back as the remainder,
  // which still satisfies f = q g + r. In contrast, divide throws.
  if (g.get_poly() == nullptr)
    {
      quot = ZERO_POLY();
      return copy(f);
    }
  Nterm *q;
  Nterm *r = division_algorithm(f.get_poly(), g.get_poly(), q);
  quot = ring_elem(q);
  return ring_elem(r);
}

ring_elem PolyRing::remainder(const ring_elem f, const ring_elem g) const
{
  ring_elem q;
  return remainderAndQuotient(f, g, q);
}

ring_elem PolyRing::quotient(const ring_elem f, const ring_elem g) const
{
  ring_elem q;
  remainderAndQuotient(f, g, q);
  return q;
}

ring_elem PolyRing::divide(const ring_elem f, const ring_elem g) const
{
  const Nterm *b = g.get_poly();
  if (b == nullptr) throw exc::division_by_zero_error();
  if (f.get_poly() == nullptr) return ZERO_POLY();
  Nterm *q;
  if (is_commutative_ring() && flint_product(f.get_poly(), b, q, true)) return ring_elem(q);
  Nterm *r = division_algorithm(f.get_poly(), b, q);
  // The error is reported, but the partial quotient is still returned.
  if (r != nullptr) ERROR("polynomial division: the quotient is not exact");
  return ring_elem(q);
}

void PolyRing::syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const
{
  // x a + y b = 0, with x = 1 whenever b divides a.
  if (b.get_poly() == nullptr)
    {
      x = ZERO_POLY();
      y = from_long(1);
      return;
    }
  if (a.get_poly() == nullptr)
    {
      x = from_long(1);
      y = ZERO_POLY();
      return;
    }
  Nterm *q;
  Nterm *r = division_algorithm(a.get_poly(), b.get_poly(), q);
  if (r == nullptr)
    {
      // Here a = q b, so a - q b = 0 gives the pair (1, -q).
      x = from_long(1);
      y = negate(ring_elem(q));
      return;
    }
  // The general answer b a - a b = 0, which needs a and b to commute. Common factors are not
  // divided out, so the pair need not be the smallest one.
  x = copy(b);
  y = negate(a);
}
