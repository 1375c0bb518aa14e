// Products of sparse polynomials over prime fields, ZZ and QQ, and exact
// quotients over prime fields, by slices.
//
// Monomials are packed into keys below 2^63: slot s holds its value less a
// base in a field of its own, fields from the most significant down in
// slot order, so the integer order of keys is the monomial order and the
// key of a product is the sum of the operands' keys.  The first slot that
// varies (the degree in graded orders) groups the terms: a group is a run
// of a sorted list.  The product is built one slice of that slot at a time,
// from the top: the pairs of groups whose values add up to the slice's are
// summed into a hash table holding that slice alone, which is then sorted
// by its keys (a radix sort) and laid out.  A slice of many pairs is cut
// the same way by the next varying slot into parts, one table each.  A
// table stays in cache, where a heap over all pairs compares keys of the
// whole product.  Over ZZ and QQ the operands' coefficients are words (over
// QQ the numerators over each operand's common denominator), and a table
// sums their products in three words, which no sum of fewer than 2^64
// products overflows; longer coefficients take FLINT's product.
//
// An exact quotient h / f runs the same slices from the end of f whose
// group is a single term c m: the slice of h there, less the products of
// f's other groups with the quotient's groups found so far, is c m times
// the next group of the quotient.  Every slice of h and of those products
// is matched, so a quotient found is exact; a term that c m does not
// divide, a quotient term outside the slot ranges the quotient must have
// (those of h less those of f), or a negative exponent makes the path
// decline, and the callers' divisions decide.
#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/nmod.h>
#include <flint/ulong_extras.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <queue>
#include <vector>

#include "platform/rings/polyring-arith-terms.hpp"
#include "platform/rings/polyring.hpp"

namespace {

using polyring_terms::TermSource;

constexpr uint64_t kEmpty = ~uint64_t{0};
// Products with fewer term pairs than this take the other paths.
constexpr double kMinSparsePairs = 65536;
// The least mean number of term pairs in a pair of groups.
constexpr double kMinGroupPairs = 16;
// and the most pairs of groups listed.
constexpr double kMaxGroupPairs = 1 << 24;
// Slices of at least this many term pairs, and as many per pair of parts,
// are summed part by part.
constexpr double kMinPartedSlice = 16384;
constexpr double kMinPartPairs = 4;

// Slot extremes and length of a list.
struct Span
{
  size_t length = 0;
  std::vector<int64_t> lo, hi;

  void read(const Nterm *f, int nslots)
  {
    lo.assign(static_cast<size_t>(nslots), INT64_MAX);
    hi.assign(static_cast<size_t>(nslots), INT64_MIN);
    for (const Nterm *t = f; t != nullptr; t = t->next)
      {
        length++;
        for (int s = 0; s < nslots; s++)
          {
            int64_t x = t->monom[s];
            lo[s] = std::min(lo[s], x);
            hi[s] = std::max(hi[s], x);
          }
      }
  }
};

// The fields of the keys: field s has width[s] bits at shift[s].
struct Layout
{
  int nslots = 0;
  std::vector<int> shift;
  std::vector<uint64_t> mask;
  int group = -1;  // the first slot of nonzero width
  int part = -1;   // the next one

  // Fields wide enough for the values 0..top[s]; false beyond 63 bits.
  bool make(const std::vector<uint64_t> &top)
  {
    nslots = static_cast<int>(top.size());
    shift.assign(top.size(), 0);
    mask.assign(top.size(), 0);
    int total = 0;
    for (int s = nslots - 1; s >= 0; s--)
      {
        int bits = top[s] == 0 ? 0 : 64 - __builtin_clzll(top[s]);
        shift[s] = total;
        mask[s] = bits == 0 ? 0 : (bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1);
        total += bits;
        if (total > 63) return false;
      }
    group = part = -1;
    for (int s = 0; s < nslots && part < 0; s++)
      if (mask[s] != 0) (group < 0 ? group : part) = s;
    return true;
  }

  uint64_t field(uint64_t k, int s) const { return (k >> shift[s]) & mask[s]; }
  uint64_t group_value(uint64_t k) const { return group < 0 ? 0 : field(k, group); }
  uint64_t part_value(uint64_t k) const { return part < 0 ? 0 : field(k, part); }
  uint64_t key(const int *row, const int64_t *base) const
  {
    uint64_t k = 0;
    for (int s = 0; s < nslots; s++)
      k += static_cast<uint64_t>(static_cast<int64_t>(row[s]) - base[s]) << shift[s];
    return k;
  }
  void row(uint64_t k, const int64_t *base, int *out) const
  {
    for (int s = 0; s < nslots; s++)
      out[s] = static_cast<int>(static_cast<int64_t>(field(k, s)) + base[s]);
  }
};

// Residues of a prime field's elements.
class Residues
{
 public:
  Residues(const PolyRing *R, long p)
      : mK(R->getCoefficients()), mTables(R->residue_tables()), mPrime(p)
  {
  }
  uint64_t of(ring_elem a) const
  {
    if (mTables != nullptr && mTables->residue_of_word != nullptr)
      {
        uint32_t w = static_cast<uint32_t>(a.get_word());
        if (w < static_cast<uint32_t>(mPrime)) return mTables->residue_of_word[w];
      }
    long r = mK->coerceToLongInteger(a).second % mPrime;
    return static_cast<uint64_t>(r < 0 ? r + mPrime : r);
  }
  ring_elem element(uint64_t r) const
  {
    return mTables != nullptr ? ring_elem::from_word(mTables->word_of_residue[r])
                              : mK->from_long(static_cast<long>(r));
  }

 private:
  const Ring *mK;
  const PolyRing::ResidueTables *mTables;
  long mPrime;
};

struct Group
{
  uint64_t value;
  size_t begin, end;
  size_t part_begin = 0, part_end = 0;  // its runs of one value of the next slot
  size_t size() const { return end - begin; }
};

// An operand as keys and coefficients (residues, or words) in list order,
// and its groups.
template <typename Coef>
struct Packed
{
  std::vector<uint64_t> key;
  std::vector<Coef> res;
  std::vector<Group> groups;  // in list order: decreasing values
  std::vector<Group> parts;   // the groups' runs, group after group

  // coef(t, i): the coefficient of term t, the i-th.
  template <typename CoefOf>
  void make(const Nterm *f, size_t length, const Layout &L, const int64_t *base, CoefOf coef)
  {
    key.resize(length);
    res.resize(length);
    size_t i = 0;
    for (const Nterm *t = f; t != nullptr; t = t->next, i++)
      {
        key[i] = L.key(t->monom, base);
        res[i] = coef(t, i);
      }
    find_groups(L);
  }

  void find_groups(const Layout &L)
  {
    groups.clear();
    parts.clear();
    for (size_t i = 0; i < key.size();)
      {
        uint64_t v = L.group_value(key[i]);
        size_t j = i + 1;
        while (j < key.size() && L.group_value(key[j]) == v) j++;
        Group g{v, i, j};
        g.part_begin = parts.size();
        for (size_t a = i; a < j;)
          {
            uint64_t w = L.part_value(key[a]);
            size_t b = a + 1;
            while (b < j && L.part_value(key[b]) == w) b++;
            parts.push_back({w, a, b});
            a = b;
          }
        g.part_end = parts.size();
        groups.push_back(g);
        i = j;
      }
  }
};

// A sum of products of residues, below 2^64 (the callers bound the pairs).
struct ResidueSum
{
  using Coef = uint64_t;
  using Product = uint64_t;
  uint64_t acc;

  static Product product(Coef a, Coef b) { return a * b; }
  void set(Product p) { acc = p; }
  void add(Product p) { acc += p; }
};

// Reduces a sum of residues; true when it is nonzero.
struct ReducedResidue
{
  nmod_t mod;
  bool operator()(ResidueSum &s) const
  {
    NMOD_RED2(s.acc, UWORD(0), s.acc, mod);
    return s.acc != 0;
  }
};

// A sum of products of words in three words, two's complement: a product
// is at most 2^126 in absolute value, so no sum of fewer than 2^64 of them
// overflows.
struct IntegerSum
{
  using Coef = int64_t;
  using Product = __int128;
  unsigned long long lo, mid, hi;  // the carry intrinsics' type

  static Product product(Coef a, Coef b) { return static_cast<__int128>(a) * b; }
  void set(Product p)
  {
    lo = static_cast<uint64_t>(p);
    mid = static_cast<uint64_t>(static_cast<unsigned __int128>(p) >> 64);
    hi = static_cast<uint64_t>(static_cast<int64_t>(mid) >> 63);
  }
  void add(Product p)
  {
    const uint64_t plo = static_cast<uint64_t>(p);
    const uint64_t phi = static_cast<uint64_t>(static_cast<unsigned __int128>(p) >> 64);
    const uint64_t sign = static_cast<uint64_t>(static_cast<int64_t>(phi) >> 63);
#if defined(__x86_64__)
    unsigned char c = _addcarry_u64(0, lo, plo, &lo);
    c = _addcarry_u64(c, mid, phi, &mid);
    _addcarry_u64(c, hi, sign, &hi);
#else
    const unsigned __int128 x = (static_cast<unsigned __int128>(mid) << 64) | lo;
    const unsigned __int128 sum = x + ((static_cast<unsigned __int128>(phi) << 64) | plo);
    hi += sign + (sum < x ? 1 : 0);
    lo = static_cast<uint64_t>(sum);
    mid = static_cast<uint64_t>(sum >> 64);
#endif
  }
  bool is_zero() const { return (lo | mid | hi) == 0; }
};

// A key and its sum.
template <typename Sum>
struct Entry
{
  uint64_t key;
  Sum sum;
};

// The terms of one slice: keys and their sums of products, by open
// addressing with linear probing.
template <typename Sum>
class SliceTable
{
  using Coef = typename Sum::Coef;
  using Cell = Entry<Sum>;

 public:
  // An empty table for about expected keys; the buffer is kept from slice
  // to slice.
  void reset(size_t expected)
  {
    size_t cap = 64;
    while (cap < 2 * expected) cap <<= 1;
    mBits = __builtin_ctzll(cap);
    if (mCells.size() < cap) mCells.resize(cap);
    mCap = cap;
    std::fill_n(mCells.data(), cap, Cell{kEmpty, {}});
    mUsed = 0;
  }

  // Sums the products ka kb[j] of a row with coefficient ca and the keys
  // and residues kb, cb of a group; the cells of later keys are fetched
  // ahead, as their places in the table are unrelated.
  void add_row(uint64_t ka, Coef ca, const uint64_t *kb, const Coef *cb, size_t n)
  {
    constexpr size_t kAhead = 8;
    Probe P = probe();
    size_t j = 0;
    for (; j + kAhead < n; j++)
      {
        __builtin_prefetch(&P.cells[P.slot(ka + kb[j + kAhead])], 1);
        add(P, ka + kb[j], Sum::product(ca, cb[j]));
      }
    for (; j < n; j++) add(P, ka + kb[j], Sum::product(ca, cb[j]));
    mUsed = P.used;
  }
  // Adds the residues c[j] at the keys k[j].
  void add_terms(const uint64_t *k, const uint64_t *c, size_t n)
  {
    constexpr size_t kAhead = 8;
    Probe P = probe();
    size_t j = 0;
    for (; j + kAhead < n; j++)
      {
        __builtin_prefetch(&P.cells[P.slot(k[j + kAhead])], 1);
        add(P, k[j], c[j]);
      }
    for (; j < n; j++) add(P, k[j], c[j]);
    mUsed = P.used;
  }

  size_t used() const { return mUsed; }

  // The entries whose sums keep(sum) leaves nonzero (it may reduce them),
  // in decreasing order of keys.
  template <typename Keep>
  void extract(Keep keep, std::vector<Cell> &out, std::vector<Cell> &tmp) const
  {
    out.clear();
    for (size_t i = 0; i < mCap; i++)
      if (Cell c = mCells[i]; c.key != kEmpty && keep(c.sum)) out.push_back(c);
    sort_decreasing(out, tmp);
  }

 private:
  static size_t slot(uint64_t key, int bits)
  {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  }
  size_t slot(uint64_t key) const { return slot(key, mBits); }

  // The table's fields in locals for the loops (a store into a cell could
  // otherwise change them, for all the compiler knows); the count of keys
  // is written back after each row.
  struct Probe
  {
    Cell *cells;
    size_t mask, used, limit;
    int bits;
    size_t slot(uint64_t key) const { return SliceTable::slot(key, bits); }
  };
  Probe probe() { return {mCells.data(), mCap - 1, mUsed, mCap / 2, mBits}; }

  __attribute__((always_inline)) void add(Probe &P, uint64_t key, typename Sum::Product v)
  {
    size_t h = P.slot(key);
    for (;;)
      {
        Cell &c = P.cells[h];
        if (c.key == key)
          {
            c.sum.add(v);
            return;
          }
        if (c.key == kEmpty)
          {
            c.key = key;
            c.sum.set(v);
            if (++P.used > P.limit)
              {
                mUsed = P.used;
                grow();
                P = probe();
              }
            return;
          }
        h = (h + 1) & P.mask;
      }
  }

  __attribute__((noinline)) void grow()
  {
    std::vector<Cell> old(mCells.begin(), mCells.begin() + static_cast<std::ptrdiff_t>(mCap));
    mBits++;
    mCap *= 2;
    if (mCells.size() < mCap) mCells.resize(mCap);
    std::fill_n(mCells.data(), mCap, Cell{kEmpty, {}});
    const size_t m = mCap - 1;
    for (const Cell &c : old)
      if (c.key != kEmpty)
        {
          size_t h = slot(c.key);
          while (mCells[h].key != kEmpty) h = (h + 1) & m;
          mCells[h] = c;
        }
  }

  // Least significant digit first, on the keys less their least.
  static void sort_decreasing(std::vector<Cell> &v, std::vector<Cell> &tmp)
  {
    if (v.size() < 64)
      {
        std::sort(v.begin(), v.end(), [](const Cell &a, const Cell &b) { return a.key > b.key; });
        return;
      }
    uint64_t lo = kEmpty, hi = 0;
    for (const Cell &e : v)
      {
        lo = std::min(lo, e.key);
        hi = std::max(hi, e.key);
      }
    const int bits = 64 - __builtin_clzll((hi - lo) | 1);
    constexpr int kDigit = 11;
    tmp.resize(v.size());
    for (int sh = 0; sh < bits; sh += kDigit)
      {
        size_t count[(1 << kDigit) + 1] = {};
        constexpr uint64_t dm = (uint64_t{1} << kDigit) - 1;
        // Decreasing: the digits are counted from the top.
        for (const Cell &e : v) count[dm - (((e.key - lo) >> sh) & dm) + 1]++;
        for (size_t d = 0; d < (size_t{1} << kDigit); d++) count[d + 1] += count[d];
        for (const Cell &e : v) tmp[count[dm - (((e.key - lo) >> sh) & dm)]++] = e;
        v.swap(tmp);
      }
  }

  std::vector<Cell> mCells;
  size_t mCap = 0;
  int mBits = 6;
  size_t mUsed = 0;
};

// Slot rows of result terms from their keys, into collected terms.
class Layer
{
 public:
  Layer(const PolyRing *R, const Layout &L, const int64_t *base, long expected)
      : mL(L), mBase(base), mTerms(R->term_size(), expected), mTail(&mHead)
  {
    mHead.next = nullptr;
  }
  Nterm *add(uint64_t key, ring_elem c)
  {
    Nterm *t = mTerms.next();
    t->coeff = c;
    mL.row(key, mBase, t->monom);
    mTail->next = t;
    mTail = t;
    return t;
  }
  Nterm *list()
  {
    mTail->next = nullptr;
    return mHead.next;
  }

 private:
  const Layout &mL;
  const int64_t *mBase;
  TermSource mTerms;
  Nterm mHead;
  Nterm *mTail;
};

bool fits_int(int64_t x) { return x >= INT_MIN && x <= INT_MAX; }

// The keys of a product f g: the operands' extents, the fields of the
// product's keys, and the base of each slot (the product's least value);
// false when the operands are short or a slot of the product leaves 32 bits
// (the monoid's path reports that) or the keys 63 bits.
struct ProductKeys
{
  Span F, G;
  Layout L;
  std::vector<int64_t> base;

  bool make(const Nterm *f, const Nterm *g, int nslots)
  {
    F.read(f, nslots);
    G.read(g, nslots);
    if (pairs() < kMinSparsePairs) return false;
    std::vector<uint64_t> top(static_cast<size_t>(nslots));
    base.assign(static_cast<size_t>(nslots), 0);
    for (int s = 0; s < nslots; s++)
      {
        if (!fits_int(F.lo[s] + G.lo[s]) || !fits_int(F.hi[s] + G.hi[s])) return false;
        top[s] = static_cast<uint64_t>((F.hi[s] - F.lo[s]) + (G.hi[s] - G.lo[s]));
        base[s] = F.lo[s] + G.lo[s];
      }
    return L.make(top);
  }
  double pairs() const { return static_cast<double>(F.length) * static_cast<double>(G.length); }
  // At most this many terms in the product.
  long most_terms() const { return static_cast<long>(std::min(pairs(), 1e9)); }
};

// Slices need groups of many pairs (orders whose first varying slot takes a
// value per term leave the product to the heaps).
template <typename Coef>
bool sliceable(const Packed<Coef> &A, const Packed<Coef> &B)
{
  const double group_pairs =
      static_cast<double>(A.groups.size()) * static_cast<double>(B.groups.size());
  const double pairs = static_cast<double>(A.key.size()) * static_cast<double>(B.key.size());
  return group_pairs * kMinGroupPairs <= pairs && group_pairs <= kMaxGroupPairs;
}

// The product of A and B slice by slice from the top: emit(entries) takes
// each slice's entries with sums keep leaves nonzero, in decreasing order.
// A pair of runs (groups or parts) of two operands and the value of the
// slot of their products.
struct RunPair
{
  uint64_t value;
  uint32_t a, b;
};

template <typename Sum, typename Keep, typename Emit>
void multiply_by_slices(const Packed<typename Sum::Coef> &A, const Packed<typename Sum::Coef> &B,
                        Keep keep, Emit emit)
{
  // The pairs of groups by the value of their slice, from the top.
  std::vector<RunPair> pairs;
  pairs.reserve(A.groups.size() * B.groups.size());
  for (size_t a = 0; a < A.groups.size(); a++)
    for (size_t b = 0; b < B.groups.size(); b++)
      pairs.push_back({A.groups[a].value + B.groups[b].value, static_cast<uint32_t>(a),
                       static_cast<uint32_t>(b)});
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const RunPair &x, const RunPair &y) { return x.value > y.value; });

  SliceTable<Sum> T;
  std::vector<Entry<Sum>> entries, tmp;
  // Adds the products of the terms of a run of A and a run of B to T.
  auto sum_pairs = [&](const Group &a, const Group &b) {
    const uint64_t *bk = B.key.data() + b.begin;
    const auto *br = B.res.data() + b.begin;
    const size_t nb = b.size();
    for (size_t i = a.begin; i < a.end; i++) T.add_row(A.key[i], A.res[i], bk, br, nb);
  };
  // Hands on T's entries.
  auto finish = [&] {
    T.extract(keep, entries, tmp);
    emit(entries);
  };
  // Slices of many pairs in large tables are cut by the next slot into
  // parts, whose tables stay in the nearer caches.
  std::vector<RunPair> part_pairs;
  size_t last = 0, last_part = 0;
  for (size_t k = 0; k < pairs.size();)
    {
      size_t end = k;
      double n_pairs = 0, n_part_pairs = 0;
      while (end < pairs.size() && pairs[end].value == pairs[k].value)
        {
          const Group &ga = A.groups[pairs[end].a], &gb = B.groups[pairs[end].b];
          n_pairs += static_cast<double>(ga.size()) * static_cast<double>(gb.size());
          n_part_pairs += static_cast<double>(ga.part_end - ga.part_begin) *
                          static_cast<double>(gb.part_end - gb.part_begin);
          end++;
        }
      if (n_pairs < kMinPartedSlice || n_pairs < kMinPartPairs * n_part_pairs)
        {
          // The previous slice's size is the estimate; the table grows when short.
          T.reset(static_cast<size_t>(std::min(n_pairs, 2.0 * static_cast<double>(last) + 64)));
          for (; k < end; k++) sum_pairs(A.groups[pairs[k].a], B.groups[pairs[k].b]);
          last = T.used();
          finish();
          continue;
        }
      part_pairs.clear();
      for (; k < end; k++)
        {
          const Group &ga = A.groups[pairs[k].a], &gb = B.groups[pairs[k].b];
          for (size_t a = ga.part_begin; a < ga.part_end; a++)
            for (size_t b = gb.part_begin; b < gb.part_end; b++)
              part_pairs.push_back({A.parts[a].value + B.parts[b].value, static_cast<uint32_t>(a),
                                    static_cast<uint32_t>(b)});
        }
      std::sort(part_pairs.begin(), part_pairs.end(),
                [](const RunPair &x, const RunPair &y) { return x.value > y.value; });
      size_t used = 0;
      for (size_t m = 0; m < part_pairs.size();)
        {
          size_t stop = m;
          double n = 0;
          for (; stop < part_pairs.size() && part_pairs[stop].value == part_pairs[m].value; stop++)
            n += static_cast<double>(A.parts[part_pairs[stop].a].size()) *
                 static_cast<double>(B.parts[part_pairs[stop].b].size());
          T.reset(static_cast<size_t>(std::min(n, 2.0 * static_cast<double>(last_part) + 64)));
          for (; m < stop; m++) sum_pairs(A.parts[part_pairs[m].a], B.parts[part_pairs[m].b]);
          last_part = T.used();
          used += last_part;
          finish();
        }
      last = used;
    }
}

// The words of an operand's coefficients over ZZ, or over QQ its
// numerators over the least common denominator (into den); false when one
// of them is not a word.
bool word_coefficients(const Nterm *f, size_t length, bool rational, std::vector<int64_t> &out,
                       mpz_t den)
{
  out.resize(length);
  mpz_set_ui(den, 1);
  size_t i = 0;
  if (!rational)
    {
      for (const Nterm *t = f; t != nullptr; t = t->next, i++)
        {
          mpz_srcptr c = t->coeff.get_ptr<const __mpz_struct>();
          if (!mpz_fits_slong_p(c)) return false;
          out[i] = mpz_get_si(c);
        }
      return true;
    }
  bool integral = true;
  for (const Nterm *t = f; t != nullptr; t = t->next)
    {
      mpz_srcptr d = mpq_denref(t->coeff.get_ptr<const __mpq_struct>());
      if (mpz_cmp_ui(d, 1) != 0)
        {
          integral = false;
          mpz_lcm(den, den, d);
        }
    }
  mpz_t c;
  mpz_init(c);
  bool ok = true;
  for (const Nterm *t = f; t != nullptr && ok; t = t->next, i++)
    {
      mpq_srcptr q = t->coeff.get_ptr<const __mpq_struct>();
      if (integral)
        mpz_set(c, mpq_numref(q));
      else
        {
          mpz_divexact(c, den, mpq_denref(q));
          mpz_mul(c, c, mpq_numref(q));
        }
      ok = mpz_fits_slong_p(c) != 0;
      out[i] = ok ? mpz_get_si(c) : 0;
    }
  mpz_clear(c);
  return ok;
}

// The limbs of a three-word sum: its absolute value, least limb first, and
// their count; negative when the sum is.
struct SumLimbs
{
  mp_limb_t d[3];
  int size;
  bool negative;

  explicit SumLimbs(const IntegerSum &s)
  {
    negative = static_cast<int64_t>(s.hi) < 0;
    uint64_t lo = s.lo, mid = s.mid, hi = s.hi;
    if (negative)
      {
        // Two's complement negation: complement, then add one.
        lo = ~lo;
        mid = ~mid;
        hi = ~hi;
        if (++lo == 0 && ++mid == 0) ++hi;
      }
    d[0] = lo;
    d[1] = mid;
    d[2] = hi;
    size = hi != 0 ? 3 : (mid != 0 ? 2 : (lo != 0 ? 1 : 0));
  }
};

}  // namespace

bool PolyRing::sparse_product_zzp(const Nterm *f, const Nterm *g, Nterm *&result) const
{
  if (mFastCoefficients != 1 || M_->has_packed_slots()) return false;
  const int nslots = M_->monomial_size();
  if (nslots == 0) return false;
  ProductKeys P;
  if (!P.make(f, g, nslots)) return false;
  // Every sum of products in a table stays below 2^64.
  const uint64_t p = static_cast<uint64_t>(mPrime);
  if (static_cast<unsigned __int128>(p - 1) * (p - 1) * std::min(P.F.length, P.G.length) >=
      (static_cast<unsigned __int128>(1) << 64))
    return false;
  Residues R(this, mPrime);
  auto residue = [&R](const Nterm *t, size_t) { return R.of(t->coeff); };
  Packed<uint64_t> A, B;
  A.make(f, P.F.length, P.L, P.F.lo.data(), residue);
  B.make(g, P.G.length, P.L, P.G.lo.data(), residue);
  if (!sliceable(A, B)) return false;
  nmod_t mod;
  nmod_init(&mod, p);
  Layer out(this, P.L, P.base.data(), P.most_terms());
  multiply_by_slices<ResidueSum>(
      A, B, ReducedResidue{mod},
      [&](const std::vector<Entry<ResidueSum>> &entries) {
        for (const Entry<ResidueSum> &e : entries) out.add(e.key, R.element(e.sum.acc));
      });
  result = out.list();
  return true;
}

bool PolyRing::sparse_product_zz(const Nterm *f, const Nterm *g, Nterm *&result) const
{
  if ((mFastCoefficients != 2 && mFastCoefficients != 3) || M_->has_packed_slots()) return false;
  const bool rational = mFastCoefficients == 2;
  const int nslots = M_->monomial_size();
  if (nslots == 0) return false;
  ProductKeys P;
  if (!P.make(f, g, nslots)) return false;
  std::vector<int64_t> fc, gc;
  mpz_t df, dg;
  mpz_init(df);
  mpz_init(dg);
  const bool words = word_coefficients(f, P.F.length, rational, fc, df) &&
                     word_coefficients(g, P.G.length, rational, gc, dg);
  mpz_mul(df, df, dg);
  fmpz_t sn, sd;
  fmpz_init_set_ui(sn, 1);
  fmpz_init(sd);
  fmpz_set_mpz(sd, df);
  mpz_clear(df);
  mpz_clear(dg);
  Packed<int64_t> A, B;
  bool ok = words;
  if (ok)
    {
      A.make(f, P.F.length, P.L, P.F.lo.data(), [&fc](const Nterm *, size_t i) { return fc[i]; });
      B.make(g, P.G.length, P.L, P.G.lo.data(), [&gc](const Nterm *, size_t i) { return gc[i]; });
      ok = sliceable(A, B);
    }
  if (!ok)
    {
      fmpz_clear(sn);
      fmpz_clear(sd);
      return false;
    }
  // The coefficients of f g are the sums over df dg, made canonical.
  const long most = P.most_terms();
  polyring_terms::NumberChunks chunks(most);
  polyring_terms::RationalScale scale(sn, sd);
  scale.tabulate(most);
  fmpz_t big;
  fmpz_init(big);
  auto coefficient = [&](const IntegerSum &s) -> ring_elem {
    const SumLimbs a(s);
    if (!rational) return ring_elem::from_ptr(chunks.integer(a.d, a.size, a.negative));
    if (a.size == 1 && a.d[0] <= static_cast<mp_limb_t>(COEFF_MAX))
      {
        const fmpz c = a.negative ? -static_cast<slong>(a.d[0]) : static_cast<slong>(a.d[0]);
        return scale.make(chunks, &c);
      }
    if (fmpz_is_one(sd))
      return ring_elem::from_ptr(chunks.integral(a.d, a.negative ? -a.size : a.size));
    fmpz_set_signed_uiuiui(big, s.hi, s.mid, s.lo);
    return scale.make(chunks, big);
  };
  {
    polyring_terms::CollectionPause pause(
        most >= polyring_terms::kPauseCollectionFrom,
        static_cast<double>(most) *
            static_cast<double>(term_size() + sizeof(__mpq_struct) + sizeof(mp_limb_t)));
    Layer out(this, P.L, P.base.data(), most);
    multiply_by_slices<IntegerSum>(
        A, B, [](const IntegerSum &s) { return !s.is_zero(); },
        [&](const std::vector<Entry<IntegerSum>> &entries) {
          for (const Entry<IntegerSum> &e : entries) out.add(e.key, coefficient(e.sum));
        });
    result = out.list();
  }
  fmpz_clear(big);
  fmpz_clear(sn);
  fmpz_clear(sd);
  return true;
}

bool PolyRing::sparse_quotient_zzp(const Nterm *h, const Nterm *f, Nterm *&q) const
{
  if (mFastCoefficients != 1 || M_->has_packed_slots() || M_->n_invertible_vars() != 0)
    return false;
  const int nslots = M_->monomial_size();
  if (nslots == 0 || f == nullptr || f->next == nullptr) return false;
  Span F;
  F.read(f, nslots);
  // The divisor's groups by its own first varying slot, read from its ends:
  // one end must be a single term (the dividend groups by that slot too,
  // or by an earlier one, which the check below catches).
  int fgroup = -1;
  for (int s = 0; s < nslots && fgroup < 0; s++)
    if (F.lo[s] != F.hi[s]) fgroup = s;
  if (fgroup < 0) return false;
  const Nterm *last = f;
  while (last->next != nullptr) last = last->next;
  const bool top_single = f->next->monom[fgroup] != f->monom[fgroup];
  bool bottom_single = false;
  {
    int lastv = last->monom[fgroup], count = 0;
    for (const Nterm *t = f; t != nullptr; t = t->next)
      if (t->monom[fgroup] == lastv) count++;
    bottom_single = count == 1;
  }
  if (!top_single && !bottom_single) return false;

  Span H;
  H.read(h, nslots);
  if (static_cast<double>(H.length) < kMinSparsePairs / 16) return false;
  const uint64_t p = static_cast<uint64_t>(mPrime);
  if (static_cast<unsigned __int128>(p - 1) * (p - 1) * F.length + p >=
      (static_cast<unsigned __int128>(1) << 64))
    return false;
  // The quotient's slot ranges: those of h less those of f (the extremes of
  // a linear form add under products in a domain).
  std::vector<uint64_t> top(static_cast<size_t>(nslots));
  std::vector<int64_t> qlo(static_cast<size_t>(nslots)), qrange(static_cast<size_t>(nslots));
  for (int s = 0; s < nslots; s++)
    {
      int64_t lo = H.lo[s] - F.lo[s], hi = H.hi[s] - F.hi[s];
      if (lo > hi || !fits_int(lo) || !fits_int(hi)) return false;
      qlo[s] = lo;
      qrange[s] = hi - lo;
      top[s] = static_cast<uint64_t>(H.hi[s] - H.lo[s]);
    }
  Layout L;
  if (!L.make(top) || L.group != fgroup) return false;
  Residues R(this, mPrime);
  Packed<uint64_t> FP;
  FP.make(f, F.length, L, F.lo.data(), [&R](const Nterm *t, size_t) { return R.of(t->coeff); });
  // The dividend's groups as runs of its list, whose keys are made as the
  // slices take them.
  struct Run
  {
    uint64_t value;
    const Nterm *first;
    size_t size;
  };
  std::vector<Run> hgroups;
  for (const Nterm *t = h; t != nullptr;)
    {
      const int v = t->monom[fgroup];
      Run r{static_cast<uint64_t>(static_cast<int64_t>(v) - H.lo[fgroup]), t, 0};
      for (; t != nullptr && t->monom[fgroup] == v; t = t->next) r.size++;
      hgroups.push_back(r);
    }

  // The lead: the single-term group at one end; the slices run away from it.
  const bool down = top_single;
  const Group &lead = down ? FP.groups.front() : FP.groups.back();
  const uint64_t lead_key = FP.key[lead.begin];
  const uint64_t lead_res = FP.res[lead.begin];
  if (n_gcd(lead_res, p) != 1) return false;
  const uint64_t lead_inv = n_invmod(lead_res, p);
  const int64_t u = static_cast<int64_t>(lead.value);
  std::vector<int> lead_field(static_cast<size_t>(nslots));
  for (int s = 0; s < nslots; s++) lead_field[s] = static_cast<int>(L.field(lead_key, s));
  // The other groups with negated residues, so that a table sums h - f q.
  std::vector<Group> rest;
  for (const Group &g : FP.groups)
    if (&g != &lead) rest.push_back(g);
  for (const Group &g : rest)
    for (size_t i = g.begin; i < g.end; i++) FP.res[i] = FP.res[i] == 0 ? 0 : p - FP.res[i];

  // The quotient's groups as they are found, in slice order.
  std::vector<uint64_t> qkey, qres;
  std::vector<Group> qgroups;
  auto q_group = [&](int64_t value) -> const Group * {
    // Values are found monotonically: decreasing going down, increasing up.
    auto it = std::lower_bound(qgroups.begin(), qgroups.end(), value,
                               [down](const Group &g, int64_t v) {
                                 return down ? static_cast<int64_t>(g.value) > v
                                             : static_cast<int64_t>(g.value) < v;
                               });
    return it != qgroups.end() && static_cast<int64_t>(it->value) == value ? &*it : nullptr;
  };

  // Slices to visit: those of h and of the products found so far.
  std::priority_queue<int64_t> down_queue;
  std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> up_queue;
  auto push = [&](int64_t v) {
    if (down)
      down_queue.push(v);
    else
      up_queue.push(v);
  };
  auto pending = [&] { return down ? !down_queue.empty() : !up_queue.empty(); };
  auto pop = [&] {
    int64_t v;
    if (down)
      {
        v = down_queue.top();
        while (!down_queue.empty() && down_queue.top() == v) down_queue.pop();
      }
    else
      {
        v = up_queue.top();
        while (!up_queue.empty() && up_queue.top() == v) up_queue.pop();
      }
    return v;
  };
  for (const Run &r : hgroups) push(static_cast<int64_t>(r.value));
  // In slice order.
  if (!down) std::reverse(hgroups.begin(), hgroups.end());
  size_t next_h = 0;

  nmod_t mod;
  nmod_init(&mod, p);
  SliceTable<ResidueSum> T;
  std::vector<Entry<ResidueSum>> entries, tmp;
  std::vector<uint64_t> hkey, hres;
  std::vector<int> row(static_cast<size_t>(nslots)), ex(static_cast<size_t>(n_vars()));
  size_t prev = 0;
  const uint64_t qgroup_range = static_cast<uint64_t>(qrange[fgroup]);
  while (pending())
    {
      const int64_t V = pop();
      const Run *hg = nullptr;
      if (next_h < hgroups.size() && static_cast<int64_t>(hgroups[next_h].value) == V)
        hg = &hgroups[next_h++];
      double n_pairs = hg != nullptr ? static_cast<double>(hg->size) : 0;
      for (const Group &a : rest)
        if (const Group *b = q_group(V - static_cast<int64_t>(a.value)))
          n_pairs += static_cast<double>(a.size()) * static_cast<double>(b->size());
      T.reset(static_cast<size_t>(std::min(n_pairs, 2.0 * static_cast<double>(prev) + 64)));
      if (hg != nullptr)
        {
          hkey.resize(hg->size);
          hres.resize(hg->size);
          const Nterm *t = hg->first;
          for (size_t i = 0; i < hg->size; i++, t = t->next)
            {
              hkey[i] = L.key(t->monom, H.lo.data());
              hres[i] = R.of(t->coeff);
            }
          T.add_terms(hkey.data(), hres.data(), hg->size);
        }
      for (const Group &a : rest)
        if (const Group *b = q_group(V - static_cast<int64_t>(a.value)))
          {
            const uint64_t *bk = qkey.data() + b->begin;
            const uint64_t *br = qres.data() + b->begin;
            const size_t nb = b->size();
            for (size_t i = a.begin; i < a.end; i++)
              {
                const uint64_t ka = FP.key[i], ca = FP.res[i];
                T.add_row(ka, ca, bk, br, nb);
              }
          }
      prev = T.used();
      T.extract(ReducedResidue{mod}, entries, tmp);
      if (entries.empty()) continue;
      // What is left is lead times the quotient's group of value V - u.
      const int64_t qv = V - u;
      if (qv < 0 || static_cast<uint64_t>(qv) > qgroup_range) return false;
      const size_t begin = qkey.size();
      for (const Entry<ResidueSum> &e : entries)
        {
          uint64_t k = 0;
          for (int s = 0; s < nslots; s++)
            {
              int64_t d = static_cast<int64_t>(L.field(e.key, s)) - lead_field[s];
              if (d < 0 || d > qrange[s]) return false;
              k += static_cast<uint64_t>(d) << L.shift[s];
            }
          // The quotient's exponents must be nonnegative.
          L.row(k, qlo.data(), row.data());
          M_->to_expvector(row.data(), ex.data());
          for (int x : ex)
            if (x < 0) return false;
          qkey.push_back(k);
          qres.push_back(n_mulmod2_preinv(e.sum.acc, lead_inv, mod.n, mod.ninv));
        }
      qgroups.push_back({static_cast<uint64_t>(qv), begin, qkey.size()});
      for (const Group &a : rest) push(static_cast<int64_t>(a.value) + qv);
    }
  if (next_h != hgroups.size()) return false;

  // The quotient in decreasing order.
  Layer out(this, L, qlo.data(), static_cast<long>(qkey.size()));
  auto emit = [&](const Group &g) {
    for (size_t i = g.begin; i < g.end; i++) out.add(qkey[i], R.element(qres[i]));
  };
  if (down)
    for (const Group &g : qgroups) emit(g);
  else
    for (size_t k = qgroups.size(); k-- > 0;) emit(qgroups[k]);
  q = out.list();
  return true;
}
