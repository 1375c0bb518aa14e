// The rational reduction of gbA (see gb-default-qq.hpp).
//
// GMP's limbs come from GMP's own allocation functions, which the engine
// leaves at their defaults (malloc): the multipliers and scratch integers
// here live in plain memory and hold no collected pointers.
#include "groebner-computations/gb-default-qq.hpp"

#include <alloca.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "interface/xq-types.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/error.hpp"

namespace {
mpz_srcptr coeff_mpz(const gbvector *t) { return RingZZ::get_mpz(t->coeff); }

using mpz_pool = gbA::QQReduction::vec<__mpz_struct>;

// Pools only grow here, and existing integers keep their values and limbs, so later uses can avoid
// fresh allocations.
void grow_pool(mpz_pool &pool, size_t n)
{
  // (GMP's records hold no pointer into themselves: moving them is safe)
  while (pool.size() < n)
    {
      pool.emplace_back();
      mpz_init(&pool.back());
    }
}

// The hash of a monomial: linear in its words (products hash to sums).
uint64_t word_hash(const int32_t *m, size_t W)
{
  // Arithmetic wraps modulo 2^64, and the words are sign-extended, so hash(x + y) = hash(x) +
  // hash(y) holds for negative words too, as long as no int32 sum overflows. The factor z | 1 is
  // odd, so changing a single word always changes the hash.
  uint64_t h = 0;
  for (size_t i = 0; i < W; i++)
    {
      uint64_t z = (i + 1) * 0x9e3779b97f4a7c15ull;  // a splitmix64 step of i
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      z ^= z >> 31;
      h += static_cast<uint64_t>(static_cast<int64_t>(m[i])) * (z | 1);
    }
  return h;
}

// r = x + y word by word; true when a word overflowed
inline bool add_words(const int32_t *__restrict x, const int32_t *__restrict y, int32_t *__restrict r,
                      size_t W)
{
#if defined(__SSE2__)
  if (W >= 4)
    {
      __m128i vbad = _mm_setzero_si128();
      auto step = [&](size_t i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i));
        const __m128i z = _mm_add_epi32(a, b);
        // A sum overflowed when its sign differs from the signs of both operands. For 0x7fffffff +
        // 1 = 0x80000000, both xors have the top bit set. The bits are gathered over the whole run
        // and tested once.
        vbad = _mm_or_si128(vbad, _mm_and_si128(_mm_xor_si128(a, z), _mm_xor_si128(b, z)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(r + i), z);
      };
      size_t i = 0;
      for (; i + 4 <= W; i += 4) step(i);
      // For W = 6 the blocks start at 0 and 2. Words 2 and 3 are computed twice, which is harmless
      // only because r does not overlap x or y.
      if (i < W) step(W - 4);  // (the last four words again: the same sums)
      return _mm_movemask_ps(_mm_castsi128_ps(vbad)) != 0;
    }
#endif
  uint32_t bad = 0;
  for (size_t i = 0; i < W; i++)
    {
      const uint32_t a = static_cast<uint32_t>(x[i]), b = static_cast<uint32_t>(y[i]);
      // Added as unsigned, since signed overflow would be undefined before it could be detected.
      const uint32_t z = a + b;
      bad |= (a ^ z) & (b ^ z);
      r[i] = static_cast<int32_t>(z);
    }
  return (bad & 0x80000000u) != 0;
}

// whether x and y have the same W words
inline bool equal_words(const int32_t *x, const int32_t *y, size_t W)
{
#if defined(__SSE2__)
  if (W >= 4)
    {
      auto same = [&](size_t i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xffff;
      };
      size_t i = 0;
      for (; i + 4 <= W; i += 4)
        if (!same(i)) return false;
      // A remainder is covered by the last four words, overlapping words already found equal.
      return i == W || same(W - 4);
    }
#endif
  uint32_t d = 0;
  for (size_t i = 0; i < W; i++) d |= static_cast<uint32_t>(x[i] ^ y[i]);
  return d == 0;
}

void clear_pool(mpz_pool &pool)
{
  for (__mpz_struct &z : pool) mpz_clear(&z);
  pool.clear();
}
}  // namespace

// ---- packed terms ------------------------------------------------------------------------------

void gbA::QQReduction::Packed::clear()
{
  n = 0;
  mon.clear();
  hash.clear();
  size.clear();
  off.clear();
  limbs.clear();
}

void gbA::QQReduction::Packed::push(const int32_t *m, size_t W, mpz_srcptr c)
{
  mon.insert(mon.end(), m, m + W);
  hash.push_back(word_hash(m, W));
  // The sign of the coefficient lives in the size, as in GMP: -5 is stored as size -1 with the
  // single limb 5.
  size.push_back(c->_mp_size);
  // Taken before the limbs are appended, so it marks this coefficient's first limb.
  off.push_back(static_cast<uint32_t>(limbs.size()));
  size_t nl = mpz_size(c);
  limbs.insert(limbs.end(), c->_mp_d, c->_mp_d + nl);
  n++;
}

// ---- the sum ------------------------------------------------------------------------------------

// The sum of streams c * shift * g[k..].  The streams' current monomials
// are merged: each distinct one is a node, found through a hash table and
// holding the chain of streams now at it, and the nodes form a max-heap.
// A node reaching the top sums its streams' terms at once, then the streams
// move on to their next terms (and so to other nodes).  The hash is linear
// in the words, so a product's hash is the sum of its factors' hashes.
// Everything added later lies below the terms handed out.
class gbA::QQReduction::Sum
{
  static constexpr int kEmpty = -1;
  static constexpr int kGone = -2;  // a node taken out (probes go on past it)

  // Words per packed monomial, the component word included; it is also the stride of shift_ and
  // nmon_.
  size_t W;
  // streams
  vec<PackedRef> src_;
  // The term each stream stands at, which has not yet been added into a result.
  vec<int> pos_;
  vec<__mpz_struct> mult_;
  vec<int32_t> shift_;
  vec<uint64_t> shash_;
  vec<int> link_;  // the next stream of the same node, or -1
  vec<int> free_streams_;
  // nodes
  vec<int32_t> nmon_;
  vec<uint64_t> nhash_;
  vec<int> nhead_;
  // Each node's place in the table, so that removal needs no probing.
  vec<size_t> nslot_;
  vec<int> free_nodes_;
  // the hash table of the nodes
  vec<int> table_;
  size_t mask_ = 0;
  size_t used_ = 0;  // slots not empty
  // the heap of the nodes: the first four words of the monomial as two
  // keys comparing as the words do, then the node
  struct Node
  {
    uint64_t k0, k1;
    int n;
  };
  vec<Node> heap_;
  vec<int32_t> buf_;
  __mpz_struct view_;

  int32_t *nmon(int n) { return nmon_.data() + static_cast<size_t>(n) * W; }
  const int32_t *nmon(int n) const { return nmon_.data() + static_cast<size_t>(n) * W; }

  // Flipping the sign bit makes unsigned order agree with signed order: -1 becomes 0x7fffffff and
  // 0 becomes 0x80000000.
  static uint64_t word_key(int32_t x) { return static_cast<uint32_t>(x) ^ 0x80000000u; }
  Node heap_node(int n) const
  {
    const int32_t *m = nmon(n);
    // For W below 4 the unused keys stay 0 in every node and so never decide a comparison.
    uint64_t w[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < W; i++) w[i] = word_key(m[i]);
    return Node{(w[0] << 32) | w[1], (w[2] << 32) | w[3], n};
  }
  // The two keys settle most cases without touching nmon_; the words are read from index 4, since
  // the first four are already known to be equal.
  bool less(const Node &a, const Node &b) const
  {
    if (a.k0 != b.k0) return a.k0 < b.k0;
    if (a.k1 != b.k1) return a.k1 < b.k1;
    const int32_t *x = nmon(a.n), *y = nmon(b.n);
    for (size_t i = 4; i < W; i++)
      if (x[i] != y[i]) return x[i] < y[i];
    return false;
  }
  void sift_up(size_t i)
  {
    // The moving node is held aside while others shift into the gap, so each level costs one copy
    // instead of a swap.
    Node x = heap_[i];
    while (i > 0)
      {
        size_t parent = (i - 1) / 2;
        if (!less(heap_[parent], x)) break;
        heap_[i] = heap_[parent];
        i = parent;
      }
    heap_[i] = x;
  }
  void sift_down(size_t i)
  {
    size_t n = heap_.size();
    Node x = heap_[i];
    for (;;)
      {
        size_t c = 2 * i + 1;
        if (c >= n) break;
        if (c + 1 < n && less(heap_[c], heap_[c + 1])) c++;
        if (!less(x, heap_[c])) break;
        heap_[i] = heap_[c];
        i = c;
      }
    heap_[i] = x;
  }

  bool same_words(const int32_t *x, const int32_t *y) const { return equal_words(x, y, W); }
  size_t slot_of(uint64_t h) const { return static_cast<size_t>((h * 0x9e3779b97f4a7c15ull) >> 20) & mask_; }
  // The size must be a power of two, because mask_ is used as a bit mask. Rebuilding from the heap
  // drops the kGone marks, and no monomials are compared since the heap's nodes are distinct.
  void rehash(size_t size)
  {
    table_.assign(size, kEmpty);
    mask_ = size - 1;
    used_ = 0;
    for (const Node &x : heap_)
      {
        size_t i = slot_of(nhash_[static_cast<size_t>(x.n)]);
        while (table_[i] != kEmpty) i = (i + 1) & mask_;
        table_[i] = x.n;
        nslot_[static_cast<size_t>(x.n)] = i;
        used_++;
      }
  }

  // Stream s at its current term: into the node of its monomial.
  void place(int s)
  {
    size_t k = static_cast<size_t>(s);
    const Packed &g = *src_[k];
    size_t p = static_cast<size_t>(pos_[k]);
    const int32_t *a = shift_.data() + k * W;
    const int32_t *b = g.mon.data() + p * W;
    int32_t *r = buf_.data();
    // The test comes before the table, heap or chains are touched, so a throw leaves them as they
    // were and add only has to release the stream.
    if (add_words(a, b, r, W)) safe::ov("monomial exponent overflow: int32_t + int32_t");
    uint64_t h = shash_[k] + g.hash[p];
    size_t i = slot_of(h);
    for (;;)
      {
        int e = table_[i];
        if (e == kEmpty) break;
        // The hash rules out nearly all other nodes cheaply; the word comparison makes the match
        // exact. A kGone slot is negative, so it is passed over and the probe continues.
        if (e >= 0 && nhash_[static_cast<size_t>(e)] == h && same_words(nmon(e), r))
          {
            // The stream joins the front of the chain and the heap is left alone: equal monomials
            // cost one heap entry however many streams meet there.
            link_[k] = nhead_[static_cast<size_t>(e)];
            nhead_[static_cast<size_t>(e)] = s;
            return;
          }
        i = (i + 1) & mask_;
      }
    int n;
    if (!free_nodes_.empty())
      {
        n = free_nodes_.back();
        free_nodes_.pop_back();
      }
    else
      {
        n = static_cast<int>(nhash_.size());
        nhash_.push_back(0);
        nhead_.push_back(-1);
        nslot_.push_back(0);
        // Growing may move nmon_, so node pointers must be taken after this, as the copy below
        // does.
        nmon_.resize(nhash_.size() * W);
      }
    size_t nn = static_cast<size_t>(n);
    std::memcpy(nmon(n), r, W * sizeof(int32_t));
    nhash_[nn] = h;
    nhead_[nn] = s;
    link_[k] = -1;
    table_[i] = n;
    nslot_[nn] = i;
    used_++;
    heap_.push_back(heap_node(n));
    sift_up(heap_.size() - 1);
    // At most half the slots stay used, which guarantees that a probe meets an empty one. With 256
    // slots and 129 used, 65 live nodes double the table, while 64 rebuild it at the same size
    // just to clear kGone marks. It runs after the push because rehash reads the heap.
    if (2 * used_ > table_.size()) rehash(4 * heap_.size() > table_.size() ? 2 * table_.size() : table_.size());
  }
  void release(int s)
  {
    // Dropping the reference may free the packed element. The multiplier keeps its limbs for the
    // next stream that takes this number.
    src_[static_cast<size_t>(s)].reset();
    free_streams_.push_back(s);
  }
  // Visits only streams hanging on a node in the heap; f must not move streams or change the heap
  // meanwhile.
  template <typename F>
  void each_stream(F f) const
  {
    for (const Node &x : heap_)
      for (int s = nhead_[static_cast<size_t>(x.n)]; s >= 0; s = link_[static_cast<size_t>(s)]) f(s);
  }

 public:
  explicit Sum(size_t W0) : W(W0)
  {
    buf_.resize(W);
    rehash(256);
  }
  ~Sum() { clear_pool(mult_); }
  Sum(const Sum &) = delete;
  Sum &operator=(const Sum &) = delete;

  bool empty() const { return heap_.empty(); }

  void clear()
  {
    // An empty heap is not enough to return early: kGone marks still count in used_ and have to be
    // wiped.
    if (heap_.empty() && used_ == 0) return;
    // (every stream in use, also those an overflow left outside the nodes)
    for (size_t k = 0; k < src_.size(); k++)
      if (src_[k] != nullptr) release(static_cast<int>(k));
    for (const Node &x : heap_) free_nodes_.push_back(x.n);
    heap_.clear();
    std::fill(table_.begin(), table_.end(), kEmpty);
    used_ = 0;
  }

  // Adds c * shift * g[start..] (c nonzero).
  void add(const PackedRef &g, int start, mpz_srcptr c, const int32_t *shift)
  {
    // Nothing is left to add, as when the tail of a one-term element is requested from index 1.
    if (start >= g->n) return;
    int s;
    if (!free_streams_.empty())
      {
        s = free_streams_.back();
        free_streams_.pop_back();
      }
    else
      {
        s = static_cast<int>(src_.size());
        src_.emplace_back();
        pos_.push_back(0);
        link_.push_back(-1);
        shash_.push_back(0);
        grow_pool(mult_, src_.size());
        shift_.resize(src_.size() * W);
      }
    size_t k = static_cast<size_t>(s);
    src_[k] = g;
    pos_[k] = start;
    // The multiplier is copied, so callers may pass scratch integers such as u_ and overwrite them
    // afterwards.
    mpz_set(&mult_[k], c);
    std::memcpy(shift_.data() + k * W, shift, W * sizeof(int32_t));
    shash_[k] = word_hash(shift, W);
    try
      {
        place(s);
    } catch (...)
      {
        release(s);
        throw;
    }
  }

  // Moves the streams into F (the sum is left empty).
  void suspend(Frozen &F)
  {
    each_stream([&](int s) {
      size_t k = static_cast<size_t>(s);
      // Appends after whatever F already holds; pause relies on this to keep its lead term as
      // stream 0.
      size_t n = F.src.size();
      F.src.push_back(src_[k]);
      F.pos.push_back(pos_[k]);
      grow_pool(F.mult, n + 1);
      // The swap hands the limbs over without copying. The old multiplier is then meaningless,
      // which is harmless as clear releases the stream.
      mpz_swap(&F.mult[n], &mult_[k]);
      F.shift.insert(F.shift.end(), shift_.begin() + static_cast<ptrdiff_t>(k * W),
                     shift_.begin() + static_cast<ptrdiff_t>((k + 1) * W));
    });
    clear();
  }
  // Adds the streams of F (left as they are).
  void resume(const Frozen &F)
  {
    for (size_t n = 0; n < F.src.size(); n++)
      add(F.src[n], F.pos[n], &F.mult[n], F.shift.data() + n * W);
  }

  // Multiplies the whole sum by u.
  void scale(mpz_srcptr u)
  {
    // Only the multipliers change, one product per stream, however many terms the stream still has
    // to deliver.
    each_stream([&](int s) {
      mpz_ptr z = &mult_[static_cast<size_t>(s)];
      mpz_mul(z, z, u);
    });
  }

  // The next nonzero term (removed from the sum): its monomial in m, its
  // coefficient in c.  False when the sum is zero.
  bool next(int32_t *m, mpz_ptr c)
  {
    while (!heap_.empty())
      {
        int n = heap_[0].n;
        size_t nn = static_cast<size_t>(n);
        heap_[0] = heap_.back();
        heap_.pop_back();
        if (!heap_.empty()) sift_down(0);
        // Marking the slot empty would cut off nodes that had probed past it.
        table_[nslot_[nn]] = kGone;
        // Monomial and chain head are saved before the node is freed, because place below may
        // reuse this node and overwrite both.
        std::memcpy(m, nmon(n), W * sizeof(int32_t));
        mpz_set_ui(c, 0);
        int first = nhead_[nn];
        free_nodes_.push_back(n);
        for (int s = first; s >= 0; s = link_[static_cast<size_t>(s)])
          {
            size_t k = static_cast<size_t>(s);
            const Packed &g = *src_[k];
            size_t p = static_cast<size_t>(pos_[k]);
            int32_t sz = g.size[p];
            const mp_limb_t *d = g.limbs.data() + g.off[p];
            // One-limb coefficients skip the view: size -1 with limb 7 subtracts 7 times the
            // multiplier from c.
            if (sz == 1)
              mpz_addmul_ui(c, &mult_[k], d[0]);
            else if (sz == -1)
              mpz_submul_ui(c, &mult_[k], d[0]);
            else
              {
                // (a read-only view of the limbs, as mpz_roinit_n makes it)
                view_._mp_alloc = 0;
                view_._mp_size = sz;
                view_._mp_d = const_cast<mp_limb_t *>(d);
                mpz_addmul(c, &mult_[k], &view_);
              }
          }
        // Advancing is a second pass because place rewrites link_; the successor is therefore read
        // before the stream moves.
        for (int s = first; s >= 0;)
          {
            size_t k = static_cast<size_t>(s);
            int after = link_[k];
            if (++pos_[k] < src_[k]->n)
              place(s);
            else
              release(s);
            s = after;
          }
        // Terms may cancel, as 3 * 2 - 6 does; the loop then goes on to the next monomial, so a
        // caller never receives a zero coefficient.
        if (mpz_sgn(c) != 0) return true;
      }
    return false;
  }
};

void gbA::QQReduction::Frozen::clear()
{
  src.clear();
  pos.clear();
  clear_pool(mult);
  shift.clear();
}

// ---- set-up -------------------------------------------------------------------------------------

bool gbA::QQReduction::enabled = true;
int64_t gbA::QQReduction::pairs_reduced = 0;

// Null tells the caller that this reduction does not apply. The code below multiplies monomials by
// adding int32 words and compares them word by word. Skew, Weyl and solvable products are not such
// plain sums, and Schreyer orders need more than the words themselves.
gbA::QQReduction *gbA::QQReduction::make(const gbA &G)
{
  if (!enabled) return nullptr;
  const GBRing *R = G.R;
  if (G.over_ZZ_ || !R->is_ZZ() || G.is_local_gb) return nullptr;
  if (R->is_skew_commutative() || R->is_weyl_algebra() || R->is_solvable_algebra()) return nullptr;
  if (G.F->get_schreyer_order() != nullptr || G.Fsyz->get_schreyer_order() != nullptr)
    return nullptr;
  if (R->get_monoid()->has_packed_slots()) return nullptr;
  return new QQReduction(G);
}

// W is the monomial's words plus one for the component. sum_ holds the polynomial and syz_ its
// change part; spoly_ is separate so that lead_spoly leaves the other two alone.
gbA::QQReduction::QQReduction(const gbA &G)
    : R(G.R),
      M(G.R->get_monoid()),
      ns(M->monomial_size()),
      sbc(M->slots_before_component()),
      W(static_cast<size_t>(M->monomial_size()) + 1),
      up(M->component_ascending()),
      sum_(new Sum(W)),
      syz_(new Sum(W)),
      spoly_(new Sum(W))
{
  mpz_init(lead_);
  mpz_init(u_);
  mpz_init(v_);
  mpz_init(g_);
}

gbA::QQReduction::~QQReduction()
{
  sum_.reset();
  syz_.reset();
  spoly_.reset();
  mpz_clear(lead_);
  mpz_clear(u_);
  mpz_clear(v_);
  mpz_clear(g_);
  clear_pool(out_c_);
  clear_pool(scales_);
}

// ---- conversions --------------------------------------------------------------------------------

void gbA::QQReduction::to_packed(const int32_t *monom, int comp, int32_t *out) const
{
  // The component goes in after the first sbc words, so a plain word comparison meets it at its
  // place in the order. With sbc = 1, words (5,2,3) and component 4 in descending mode pack to
  // (5,-4,2,3). Since the sign is linear, differences and sums of packed monomials stay valid.
  const size_t b = static_cast<size_t>(sbc);
  std::copy(monom, monom + b, out);
  out[b] = up ? comp : -comp;
  std::copy(monom + b, monom + ns, out + b + 1);
}

int gbA::QQReduction::from_packed(const int32_t *in, int32_t *monom) const
{
  const size_t b = static_cast<size_t>(sbc);
  std::copy(in, in + b, monom);
  std::copy(in + b + 1, in + W, monom + b);
  return up ? in[b] : -in[b];
}

gbA::QQReduction::PackedRef gbA::QQReduction::pack(const gbvector *f) const
{
  auto P = std::allocate_shared<Packed>(Plain<Packed>());
  size_t n = 0;
  size_t nl = 0;
  // A counting pass first, so the arrays are reserved once at their full size.
  for (const gbvector *t = f; t != nullptr; t = t->next)
    {
      n++;
      nl += mpz_size(coeff_mpz(t));
    }
  P->mon.reserve(n * W);
  P->hash.reserve(n);
  P->size.reserve(n);
  P->off.reserve(n);
  P->limbs.reserve(nl);
  int32_t *m = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  for (const gbvector *t = f; t != nullptr; t = t->next)
    {
      to_packed(t->monom, t->comp, m);
      P->push(m, W, coeff_mpz(t));
    }
  return P;
}

gbvector *gbA::QQReduction::to_gbvector(const Packed &P) const
{
  // A head on the stack spares the first term a special case; a packed value without terms gives
  // null.
  gbvector head;
  gbvector *tail = &head;
  __mpz_struct view;
  for (int k = 0; k < P.n; k++)
    {
      size_t kk = static_cast<size_t>(k);
      gbvector *t = R->new_raw_term();
      t->comp = from_packed(P.mon.data() + kk * W, t->monom);
      t->coeff = GBRing::zz_coefficient(mpz_roinit_n(&view, P.limbs.data() + P.off[kk], P.size[kk]));
      tail->next = t;
      tail = t;
    }
  tail->next = nullptr;
  return head.next;
}

// The packed copies of element i, made on first use; the computation
// drops them whenever it changes the element.
const gbA::QQReduction::Entry &gbA::QQReduction::element(gbA &G, int i)
{
  size_t k = static_cast<size_t>(i);
  // The basis may have grown since the last call. Resizing can move the entries, so a returned
  // reference must not be held across another call for a different element.
  if (entries_.size() <= k) entries_.resize(G.gb.size());
  Entry &e = entries_[k];
  const gbelem *g = G.gb[k];
  // The head pointer exposes a replaced polynomial. A change that keeps the same head term is not
  // seen here and needs invalidate.
  if (e.p == nullptr || e.head != g->g.f)
    {
      e.p = pack(g->g.f);
      e.syz = pack(g->g.fsyz);
      e.head = g->g.f;
    }
  return e;
}

void gbA::QQReduction::invalidate(int i)
{
  size_t k = static_cast<size_t>(i);
  if (k < entries_.size()) entries_[k] = Entry();
}

// Sets u_ > 0 and v_ with u_ * a + v_ * b = 0, in lowest terms. For a = 6 and b = 4 the gcd is 2,
// giving u_ = 2 and v_ = -3. For b = -4 both signs are adjusted, giving 2 and 3. b must be
// nonzero.
void gbA::QQReduction::cofactors(mpz_srcptr a, mpz_srcptr b)
{
  // A divisor coefficient of 1 or -1 needs no gcd and gives u_ = 1, so the running sum needs no
  // scaling.
  if (mpz_cmp_ui(b, 1) == 0)
    {
      mpz_set_ui(u_, 1);
      mpz_neg(v_, a);
      return;
    }
  if (mpz_cmp_si(b, -1) == 0)
    {
      mpz_set_ui(u_, 1);
      mpz_set(v_, a);
      return;
    }
  mpz_gcd(g_, a, b);
  mpz_divexact(u_, b, g_);
  mpz_divexact(v_, a, g_);
  if (mpz_sgn(u_) > 0)
    mpz_neg(v_, v_);
  else
    mpz_neg(u_, u_);
}

// ---- reduction ----------------------------------------------------------------------------------

void gbA::QQReduction::load_spair(gbA &G, int i, int j, Sum &S, Sum *Ssyz)
{
  const gbvector *a = G.gb[static_cast<size_t>(i)]->g.f;
  const gbvector *b = G.gb[static_cast<size_t>(j)]->g.f;
  const size_t esz = R->exponent_vector_size();
  exponents_t ea = static_cast<exponents_t>(alloca(esz));
  exponents_t eb = static_cast<exponents_t>(alloca(esz));
  exponents_t xa = static_cast<exponents_t>(alloca(esz));
  exponents_t xb = static_cast<exponents_t>(alloca(esz));
  R->gbvector_get_lead_exponents(G.F, a, ea);
  R->gbvector_get_lead_exponents(G.F, b, eb);
  // xa and xb lift the two leads to their common multiple: exponents (2,0) and (1,1) give (0,1)
  // and (1,0).
  R->exponent_syzygy(ea, eb, xa, xb);
  monomial ma = static_cast<monomial>(alloca(R->monomial_size() + sizeof(int)));
  monomial mb = static_cast<monomial>(alloca(R->monomial_size() + sizeof(int)));
  M->from_expvector(xa, ma);
  M->from_expvector(xb, mb);
  int32_t *sa = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  int32_t *sb = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  to_packed(ma, 0, sa);
  // An element with component 0 is moved into a's component, so that its terms can meet and cancel
  // those of a.
  to_packed(mb, b->comp == 0 ? a->comp : 0, sb);
  // Copied references, not references into entries_: loading element j may resize that array, and
  // the streams share ownership anyway.
  PackedRef A = element(G, i).p, As = element(G, i).syz;
  PackedRef B = element(G, j).p, Bs = element(G, j).syz;
  cofactors(coeff_mpz(a), coeff_mpz(b));
  // The polynomials start at term 1, since the multipliers make the leads cancel. The change parts
  // below start at 0 because nothing is known to cancel there.
  S.add(A, 1, u_, sa);
  S.add(B, 1, v_, sb);
  if (Ssyz != nullptr)
    {
      Ssyz->add(As, 0, u_, sa);
      Ssyz->add(Bs, 0, v_, sb);
    }
}

bool gbA::QQReduction::lead_spoly(gbA &G, spair *p)
{
  // False means the pair is of another kind and its record was left untouched.
  if (p->type != SPAIR_SPAIR && p->type != SPAIR_RING) return false;
  spoly_->clear();
  load_spair(G, p->x.pair.i, p->x.pair.j, *spoly_, nullptr);
  int32_t *t = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  gbvector *lead = nullptr;
  // Asking for one term merges only as far as the first nonzero coefficient; the rest of the
  // S-polynomial is never formed. If it is zero, lead stays null.
  if (spoly_->next(t, g_))
    {
      lead = R->new_raw_term();
      lead->next = nullptr;
      lead->comp = from_packed(t, lead->monom);
      lead->coeff = GBRing::zz_coefficient(g_);
    }
  spoly_->clear();
  R->gbvector_remove(p->lead_of_spoly);
  p->lead_of_spoly = lead;
  return true;
}

// Loads the pair's polynomial (the S-polynomial without its cancelled lead
// terms, or the generator); answers whether it is nonzero.
bool gbA::QQReduction::start(gbA &G, spair *p)
{
  sum_->clear();
  syz_->clear();
  R->gbvector_remove(p->lead_of_spoly);
  p->lead_of_spoly = nullptr;
  int32_t *zero = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  std::fill(zero, zero + W, 0);
  if (p->type == SPAIR_SPAIR || p->type == SPAIR_RING)
    {
      // The pair's indices are read before its polynomial fields are written. From then on the
      // pair is an SPAIR_ELEM that carries a polynomial instead of two indices.
      load_spair(G, G.get_resolved_gb_index(p->x.pair.i), G.get_resolved_gb_index(p->x.pair.j),
                 *sum_, syz_.get());
      p->x.poly.f = nullptr;
      p->x.poly.fsyz = nullptr;
      p->type = SPAIR_ELEM;
    }
  else if (!resume(G, p))
    {
      gbvector *f = p->f();
      // Detached from the pair before the terms are removed, so the pair never points at released
      // terms.
      p->f() = nullptr;
      if (f != nullptr)
        {
          PackedRef P = pack(f);
          R->gbvector_remove(f);
          mpz_set_ui(u_, 1);
          sum_->add(P, 0, u_, zero);
        }
      gbvector *fsyz = p->fsyz();
      p->fsyz() = nullptr;
      if (fsyz != nullptr)
        {
          PackedRef P = pack(fsyz);
          R->gbvector_remove(fsyz);
          mpz_set_ui(u_, 1);
          syz_->add(P, 0, u_, zero);
        }
    }
  // This tests only for remaining streams. They may still cancel completely, which reduce finds
  // out from next.
  return !sum_->empty();
}

// Cancels the pending term t, whose coefficient lead_ has already left sum_. With lead_ = 6 and a
// divisor lead of 4, the sum is doubled and -3 times the shifted divisor is added. The change part
// gets the same two steps, so it keeps describing the polynomial.
void gbA::QQReduction::reduce_by(gbA &G, const int32_t *t, int w, bool tail)
{
  const Entry &E = element(G, w);
  const Packed &g = *E.p;
  __mpz_struct view;
  cofactors(lead_, mpz_roinit_n(&view, g.limbs.data() + g.off[0], g.size[0]));
  if (mpz_cmp_ui(u_, 1) != 0)
    {
      sum_->scale(u_);
      syz_->scale(u_);
      if (tail)
        {
          // Tail terms already written out are no longer in sum_, so the factor is logged for
          // tail_reduce to apply to them later.
          grow_pool(scales_, n_scales_ + 1);
          mpz_set(&scales_[n_scales_++], u_);
        }
    }
  int32_t *shift = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  // The component word is subtracted along with the rest, so the shifted divisor lands in t's
  // component.
  for (size_t i = 0; i < W; i++) shift[i] = t[i] - g.mon[i];
  sum_->add(E.p, 1, v_, shift);
  syz_->add(E.syz, 0, v_, shift);
}

// Empties S into a list. A pending lead t was already taken out of S and lies above what remains,
// so it is pushed first. kept receives the same terms in packed form, which saves packing them
// again.
gbvector *gbA::QQReduction::drain(Sum &S, const int32_t *t, PackedRef *kept)
{
  auto P = std::allocate_shared<Packed>(Plain<Packed>());
  if (t != nullptr) P->push(t, W, lead_);
  int32_t *m = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  while (S.next(m, g_)) P->push(m, W, g_);
  gbvector *f = to_gbvector(*P);
  if (kept != nullptr) *kept = P;
  return f;
}

void gbA::QQReduction::pause(gbA &, spair *p, const int32_t *t)
{
  // Records are keyed by the pair's address; an older one under the same address is emptied and
  // reused.
  Paused &P = paused_[p];
  P.f.clear();
  P.fsyz.clear();
  // the lead term, as a stream of its own, and in the pair
  auto L = std::allocate_shared<Packed>(Plain<Packed>());
  L->push(t, W, lead_);
  P.f.src.push_back(L);
  P.f.pos.push_back(0);
  grow_pool(P.f.mult, 1);
  // The lead term returns with multiplier 1 and a zero shift, so resuming yields it unchanged as
  // the first term.
  mpz_set_ui(&P.f.mult[0], 1);
  P.f.shift.assign(W, 0);
  sum_->suspend(P.f);
  syz_->suspend(P.fsyz);
  p->f() = to_gbvector(*L);
  p->fsyz() = nullptr;
  // Remembered so that resume can tell whether the pair still holds this very list.
  P.head = p->f();
}

bool gbA::QQReduction::resume(gbA &, spair *p)
{
  if (p->type != SPAIR_GEN && p->type != SPAIR_ELEM) return false;
  auto it = paused_.find(p);
  if (it == paused_.end()) return false;
  if (it->second.head != p->f() || p->f() == nullptr)
    {
      // (the pair's polynomial was replaced since: the record is stale)
      paused_.erase(it);
      return false;
    }
  sum_->clear();
  syz_->clear();
  sum_->resume(it->second.f);
  syz_->resume(it->second.fsyz);
  // The streams now hold their own references and multiplier copies, so the record can go.
  paused_.erase(it);
  R->gbvector_remove(p->f());
  R->gbvector_remove(p->fsyz());
  p->f() = nullptr;
  p->fsyz() = nullptr;
  return true;
}

bool gbA::QQReduction::reduce(gbA &G, spair *p)
{
  // At this trace level the work goes to reduce_kk, which takes the pair itself; a paused value is
  // therefore first written back in full.
  if (Xq_gbTrace >= 4)
    {
      if (resume(G, p))
        {
          p->f() = drain(*sum_, nullptr, nullptr);
          p->fsyz() = drain(*syz_, nullptr, nullptr);
        }
      return G.reduce_kk(p);
    }
  pairs_reduced++;
  // Read before start, which may rewrite the pair's type.
  const bool was_gen = (p->type == SPAIR_GEN);
  bool have = start(G, p);
  int32_t *t = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  int32_t *m = static_cast<int32_t *>(alloca(static_cast<size_t>(ns) * sizeof(int32_t) + sizeof(int)));
  exponents_t exp = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  int32_t *zero = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  std::fill(zero, zero + W, 0);
  const bool limited = G.max_reduction_count > -2;
  if (have) have = sum_->next(t, lead_);
  int nsteps = 0;
  while (have)
    {
      // With max_reduction_count = 3 the pair is set aside when nsteps reaches 5. A count of -2 or
      // lower means no limit.
      if (limited && nsteps - 1 > G.max_reduction_count)
        {
          pause(G, p, t);
          G.spair_set_defer(p);
          return false;
        }
      int x = from_packed(t, m);
      M->to_expvector(m, exp);
      int gap;
      int w = G.find_good_divisor(exp, x, G.this_degree, gap);
      // No divisor: t is the irreducible lead, still pending together with lead_ for tail_reduce.
      if (w < 0) break;
      if (gap > 0)
        {
          // The insertion may change elements: the value goes in whole and
          // comes back as one stream.
          PackedRef cur, cursyz;
          POLY h;
          h.f = drain(*sum_, t, &cur);
          h.fsyz = drain(*syz_, nullptr, &cursyz);
          G.insert_gb(h, was_gen ? ELEM_POSSIBLE_MINGEN : 0);
          mpz_set_ui(u_, 1);
          sum_->clear();
          syz_->clear();
          // From term 1, because term 0 of cur is the lead that is still pending in t and lead_.
          sum_->add(cur, 1, u_, zero);
          syz_->add(cursyz, 0, u_, zero);
        }
      reduce_by(G, t, w, false);
      G.stats_nreductions++;
      have = sum_->next(t, lead_);
      if (!have) break;
      nsteps++;
      if (gap > 0)
        {
          // After a step with positive gap the pair goes back into the queue at its raised degree,
          // carrying the value as ordinary lists.
          p->deg += gap;
          p->f() = drain(*sum_, t, nullptr);
          p->fsyz() = drain(*syz_, nullptr, nullptr);
          G.spair_set_insert(p);
          return false;
        }
    }
  if (have)
    {
      // tail_reduce writes both parts into the pair, and the flag records that the tail is already
      // done.
      tail_reduce(G, t, p->x.poly);
      G.tail_done_ = true;
    }
  else
    {
      // The polynomial reduced to zero, so what remains in syz_ is a relation; it is written out
      // without removing a content.
      p->f() = nullptr;
      p->fsyz() = drain(*syz_, nullptr, nullptr);
    }
  sum_->clear();
  syz_->clear();
  return true;
}

// The insertion's tail reduction of the value whose irreducible lead is
// pending (t, lead_), then its content removed (positive lead coefficient).
void gbA::QQReduction::tail_reduce(gbA &G, int32_t *t, POLY &result)
{
  // Only the counters are reset; the integers in the pools keep their limbs for reuse.
  n_out_ = 0;
  n_scales_ = 0;
  out_mon_.clear();
  out_epoch_.clear();
  int32_t *m = static_cast<int32_t *>(alloca(static_cast<size_t>(ns) * sizeof(int32_t) + sizeof(int)));
  exponents_t exp = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  bool have = true;
  while (have)
    {
      int x = from_packed(t, m);
      M->to_expvector(m, exp);
      int gap;
      int w = G.find_good_divisor(exp, x, G.this_degree, gap);
      // A divisor with positive gap is not used on the tail; its term is kept as it stands. The
      // pending lead is kept in the first round, so out_c_[0] is the lead coefficient.
      if (w < 0 || gap > 0)
        {
          grow_pool(out_c_, n_out_ + 1);
          // Swapped rather than copied, as next overwrites lead_ anyway.
          mpz_swap(&out_c_[n_out_++], lead_);
          out_mon_.insert(out_mon_.end(), t, t + W);
          // The number of scalings so far: this term already contains those and lacks the later
          // ones.
          out_epoch_.push_back(n_scales_);
        }
      else
        reduce_by(G, t, w, true);
      have = sum_->next(t, lead_);
    }
  // the change part after the terms, taking no more scalings
  const size_t nf = n_out_;
  for (;;)
    {
      grow_pool(out_c_, n_out_ + 1);
      // Room for one more term, so that next can write in place; the unused last slot is cut off
      // after the loop.
      out_mon_.resize((n_out_ + 1) * W);
      if (!syz_->next(out_mon_.data() + n_out_ * W, &out_c_[n_out_])) break;
      out_epoch_.push_back(n_scales_);
      n_out_++;
    }
  out_mon_.resize(n_out_ * W);
  // Each term takes the scalings made after it was written.
  mpz_set_ui(u_, 1);
  size_t k = n_scales_;
  // Going backwards lets one running product serve the whole list. With scalings 2 and 3 and terms
  // written at epochs 0, 1 and 2, the factors are 6, 3 and 1.
  for (size_t i = n_out_; i-- > 0;)
    {
      while (k > out_epoch_[i]) mpz_mul(u_, u_, &scales_[--k]);
      if (k != n_scales_) mpz_mul(&out_c_[i], &out_c_[i], u_);
    }
  // content: the gcd, with the sign of the lead coefficient
  mpz_abs(g_, &out_c_[0]);
  // The gcd runs over polynomial and change part together, since dividing only one would break
  // their relation. It stops early at 1.
  for (size_t i = 1; i < n_out_ && mpz_cmp_ui(g_, 1) != 0; i++) mpz_gcd(g_, g_, &out_c_[i]);
  // Dividing by a negative gcd is what turns the lead coefficient positive, so a gcd of -1 still
  // needs the division.
  if (mpz_sgn(&out_c_[0]) < 0) mpz_neg(g_, g_);
  const bool divide = mpz_cmp_ui(g_, 1) != 0;
  gbvector head;
  gbvector *tail = &head;
  for (size_t i = 0; i < n_out_; i++)
    {
      if (divide) mpz_divexact(&out_c_[i], &out_c_[i], g_);
      gbvector *s = R->new_raw_term();
      s->comp = from_packed(out_mon_.data() + i * W, s->monom);
      s->coeff = GBRing::zz_coefficient(&out_c_[i]);
      tail->next = s;
      tail = s;
      // Last polynomial term: its list is closed and handed over, and the same stack head then
      // starts the change part.
      if (i + 1 == nf)
        {
          tail->next = nullptr;
          result.f = head.next;
          tail = &head;
        }
    }
  tail->next = nullptr;
  // Without change terms head.next still points at the polynomial's first term, so the count
  // decides, not the pointer.
  result.fsyz = (n_out_ > nf ? head.next : nullptr);
}
