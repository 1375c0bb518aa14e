// The rational reduction of gbA (see gb-default-qq.hpp).
//
// GMP's limbs come from GMP's own allocation functions, which the engine
// leaves at their defaults (malloc): the multipliers and scratch integers
// here live in plain memory and hold no collected pointers.
#include "groebner-computations/gb-default-qq.hpp"

#include <alloca.h>

#include <algorithm>
#include <cstring>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gbring.hpp"
#include "interface/xq-types.hpp"
#include "platform/ZZ.hpp"
#include "platform/error.hpp"
#include "platform/monoid.hpp"
#include "platform/polyring.hpp"

namespace {
mpz_srcptr coeff_mpz(const gbvector *t) { return RingZZ::get_mpz(t->coeff); }

void grow_pool(std::vector<__mpz_struct> &pool, size_t n)
{
  // (GMP's records hold no pointer into themselves: moving them is safe)
  while (pool.size() < n)
    {
      pool.emplace_back();
      mpz_init(&pool.back());
    }
}

void clear_pool(std::vector<__mpz_struct> &pool)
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
  size.clear();
  off.clear();
  limbs.clear();
}

void gbA::QQReduction::Packed::push(const int32_t *m, size_t W, mpz_srcptr c)
{
  mon.insert(mon.end(), m, m + W);
  size.push_back(c->_mp_size);
  off.push_back(static_cast<uint32_t>(limbs.size()));
  size_t nl = mpz_size(c);
  limbs.insert(limbs.end(), c->_mp_d, c->_mp_d + nl);
  n++;
}

// ---- the sum ------------------------------------------------------------------------------------

// A max-heap of streams c * shift * g[k..]: the stream's current monomial
// (shift + the monomial of term k) is kept beside it.  Equal monomials of
// several streams are summed when they reach the top; a zero sum is
// dropped.  Everything added later lies below the terms handed out.
class gbA::QQReduction::Sum
{
  size_t W;
  std::vector<PackedRef> src_;
  std::vector<int> pos_;
  std::vector<__mpz_struct> mult_;
  std::vector<int32_t> shift_, cur_;
  std::vector<int> heap_;
  std::vector<int> free_;
  __mpz_struct view_;

  int32_t *cur(int s) { return cur_.data() + static_cast<size_t>(s) * W; }
  const int32_t *cur(int s) const { return cur_.data() + static_cast<size_t>(s) * W; }

  bool less(int a, int b) const
  {
    const int32_t *x = cur(a), *y = cur(b);
    for (size_t i = 0; i < W; i++)
      if (x[i] != y[i]) return x[i] < y[i];
    return false;
  }
  bool equal(const int32_t *x, const int32_t *y) const
  {
    return std::memcmp(x, y, W * sizeof(int32_t)) == 0;
  }
  void sift_up(size_t i)
  {
    int s = heap_[i];
    while (i > 0)
      {
        size_t parent = (i - 1) / 2;
        if (!less(heap_[parent], s)) break;
        heap_[i] = heap_[parent];
        i = parent;
      }
    heap_[i] = s;
  }
  void sift_down(size_t i)
  {
    size_t n = heap_.size();
    int s = heap_[i];
    for (;;)
      {
        size_t c = 2 * i + 1;
        if (c >= n) break;
        if (c + 1 < n && less(heap_[c], heap_[c + 1])) c++;
        if (!less(s, heap_[c])) break;
        heap_[i] = heap_[c];
        i = c;
      }
    heap_[i] = s;
  }
  // The product monomial of stream s at term k (checked for overflow).
  void place(int s, int k)
  {
    const int32_t *a = shift_.data() + static_cast<size_t>(s) * W;
    const int32_t *b = src_[static_cast<size_t>(s)]->mon.data() + static_cast<size_t>(k) * W;
    int32_t *r = cur(s);
    uint32_t bad = 0;
    for (size_t i = 0; i < W; i++)
      {
        uint32_t x = static_cast<uint32_t>(a[i]), y = static_cast<uint32_t>(b[i]);
        uint32_t z = x + y;
        bad |= (x ^ z) & (y ^ z);
        r[i] = static_cast<int32_t>(z);
      }
    if ((bad & 0x80000000u) != 0) safe::ov("monomial exponent overflow: int32_t + int32_t");
  }
  void release(int s)
  {
    src_[static_cast<size_t>(s)].reset();
    free_.push_back(s);
  }

 public:
  explicit Sum(size_t W0) : W(W0) {}
  ~Sum() { clear_pool(mult_); }
  Sum(const Sum &) = delete;
  Sum &operator=(const Sum &) = delete;

  bool empty() const { return heap_.empty(); }

  void clear()
  {
    for (int s : heap_) release(s);
    heap_.clear();
  }

  // Adds c * shift * g[start..] (c nonzero).
  void add(const PackedRef &g, int start, mpz_srcptr c, const int32_t *shift)
  {
    if (start >= g->n) return;
    int s;
    if (!free_.empty())
      {
        s = free_.back();
        free_.pop_back();
      }
    else
      {
        s = static_cast<int>(src_.size());
        src_.emplace_back();
        pos_.push_back(0);
        grow_pool(mult_, src_.size());
        shift_.resize(src_.size() * W);
        cur_.resize(src_.size() * W);
      }
    size_t k = static_cast<size_t>(s);
    src_[k] = g;
    pos_[k] = start;
    mpz_set(&mult_[k], c);
    std::memcpy(shift_.data() + k * W, shift, W * sizeof(int32_t));
    try
      {
        place(s, start);
    } catch (...)
      {
        release(s);
        throw;
    }
    heap_.push_back(s);
    sift_up(heap_.size() - 1);
  }

  // Multiplies the whole sum by u.
  void scale(mpz_srcptr u)
  {
    for (int s : heap_) mpz_mul(&mult_[static_cast<size_t>(s)], &mult_[static_cast<size_t>(s)], u);
  }

  // The next nonzero term (removed from the sum): its monomial in m, its
  // coefficient in c.  False when the sum is zero.
  bool next(int32_t *m, mpz_ptr c)
  {
    while (!heap_.empty())
      {
        int s = heap_[0];
        std::memcpy(m, cur(s), W * sizeof(int32_t));
        mpz_set_ui(c, 0);
        for (;;)
          {
            size_t k = static_cast<size_t>(s);
            const Packed &g = *src_[k];
            int p = pos_[k];
            int32_t sz = g.size[static_cast<size_t>(p)];
            const mp_limb_t *d = g.limbs.data() + g.off[static_cast<size_t>(p)];
            if (sz == 1)
              mpz_addmul_ui(c, &mult_[k], d[0]);
            else if (sz == -1)
              mpz_submul_ui(c, &mult_[k], d[0]);
            else
              mpz_addmul(c, &mult_[k], mpz_roinit_n(&view_, d, sz));
            if (++pos_[k] < g.n)
              {
                place(s, pos_[k]);
                sift_down(0);
              }
            else
              {
                release(s);
                heap_[0] = heap_.back();
                heap_.pop_back();
                if (!heap_.empty()) sift_down(0);
              }
            if (heap_.empty()) break;
            s = heap_[0];
            if (!equal(cur(s), m)) break;
          }
        if (mpz_sgn(c) != 0) return true;
      }
    return false;
  }
};

// ---- set-up -------------------------------------------------------------------------------------

bool gbA::QQReduction::enabled = true;
int64_t gbA::QQReduction::pairs_reduced = 0;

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

gbA::QQReduction::QQReduction(const gbA &G)
    : R(G.R),
      M(G.R->get_monoid()),
      ns(M->monomial_size()),
      sbc(M->slots_before_component()),
      W(static_cast<size_t>(M->monomial_size()) + 1),
      up(M->component_ascending()),
      sum_(new Sum(W)),
      syz_(new Sum(W))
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
  auto P = std::make_shared<Packed>();
  size_t n = 0;
  size_t nl = 0;
  for (const gbvector *t = f; t != nullptr; t = t->next)
    {
      n++;
      nl += mpz_size(coeff_mpz(t));
    }
  P->mon.reserve(n * W);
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
  if (entries_.size() <= k) entries_.resize(G.gb.size());
  Entry &e = entries_[k];
  const gbelem *g = G.gb[k];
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

void gbA::QQReduction::cofactors(mpz_srcptr a, mpz_srcptr b)
{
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
      int i = G.get_resolved_gb_index(p->x.pair.i);
      int j = G.get_resolved_gb_index(p->x.pair.j);
      const gbvector *a = G.gb[static_cast<size_t>(i)]->g.f;
      const gbvector *b = G.gb[static_cast<size_t>(j)]->g.f;
      const size_t esz = R->exponent_vector_size();
      exponents_t ea = static_cast<exponents_t>(alloca(esz));
      exponents_t eb = static_cast<exponents_t>(alloca(esz));
      exponents_t xa = static_cast<exponents_t>(alloca(esz));
      exponents_t xb = static_cast<exponents_t>(alloca(esz));
      R->gbvector_get_lead_exponents(G.F, a, ea);
      R->gbvector_get_lead_exponents(G.F, b, eb);
      R->exponent_syzygy(ea, eb, xa, xb);
      monomial ma = static_cast<monomial>(alloca(R->monomial_size() + sizeof(int)));
      monomial mb = static_cast<monomial>(alloca(R->monomial_size() + sizeof(int)));
      M->from_expvector(xa, ma);
      M->from_expvector(xb, mb);
      int32_t *sa = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
      int32_t *sb = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
      to_packed(ma, 0, sa);
      to_packed(mb, b->comp == 0 ? a->comp : 0, sb);
      PackedRef A = element(G, i).p, As = element(G, i).syz;
      PackedRef B = element(G, j).p, Bs = element(G, j).syz;
      cofactors(coeff_mpz(a), coeff_mpz(b));
      sum_->add(A, 1, u_, sa);
      sum_->add(B, 1, v_, sb);
      syz_->add(As, 0, u_, sa);
      syz_->add(Bs, 0, v_, sb);
      p->x.poly.f = nullptr;
      p->x.poly.fsyz = nullptr;
      p->type = SPAIR_ELEM;
    }
  else
    {
      gbvector *f = p->f();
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
  return !sum_->empty();
}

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
          grow_pool(scales_, n_scales_ + 1);
          mpz_set(&scales_[n_scales_++], u_);
        }
    }
  int32_t *shift = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  for (size_t i = 0; i < W; i++) shift[i] = t[i] - g.mon[i];
  sum_->add(E.p, 1, v_, shift);
  syz_->add(E.syz, 0, v_, shift);
}

gbvector *gbA::QQReduction::drain(Sum &S, const int32_t *t, PackedRef *kept)
{
  auto P = std::make_shared<Packed>();
  if (t != nullptr) P->push(t, W, lead_);
  int32_t *m = static_cast<int32_t *>(alloca(W * sizeof(int32_t)));
  while (S.next(m, g_)) P->push(m, W, g_);
  gbvector *f = to_gbvector(*P);
  if (kept != nullptr) *kept = P;
  return f;
}

bool gbA::QQReduction::reduce(gbA &G, spair *p)
{
  pairs_reduced++;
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
      if (limited && nsteps - 1 > G.max_reduction_count)
        {
          p->f() = drain(*sum_, t, nullptr);
          p->fsyz() = drain(*syz_, nullptr, nullptr);
          G.spair_set_defer(p);
          return false;
        }
      int x = from_packed(t, m);
      M->to_expvector(m, exp);
      int gap;
      int w = G.find_good_divisor(exp, x, G.this_degree, gap);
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
          p->deg += gap;
          p->f() = drain(*sum_, t, nullptr);
          p->fsyz() = drain(*syz_, nullptr, nullptr);
          G.spair_set_insert(p);
          return false;
        }
    }
  if (have)
    {
      tail_reduce(G, t, p->x.poly);
      G.tail_done_ = true;
    }
  else
    {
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
      if (w < 0 || gap > 0)
        {
          grow_pool(out_c_, n_out_ + 1);
          mpz_swap(&out_c_[n_out_++], lead_);
          out_mon_.insert(out_mon_.end(), t, t + W);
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
      out_mon_.resize((n_out_ + 1) * W);
      if (!syz_->next(out_mon_.data() + n_out_ * W, &out_c_[n_out_])) break;
      out_epoch_.push_back(n_scales_);
      n_out_++;
    }
  out_mon_.resize(n_out_ * W);
  // Each term takes the scalings made after it was written.
  mpz_set_ui(u_, 1);
  size_t k = n_scales_;
  for (size_t i = n_out_; i-- > 0;)
    {
      while (k > out_epoch_[i]) mpz_mul(u_, u_, &scales_[--k]);
      if (k != n_scales_) mpz_mul(&out_c_[i], &out_c_[i], u_);
    }
  // content: the gcd, with the sign of the lead coefficient
  mpz_abs(g_, &out_c_[0]);
  for (size_t i = 1; i < n_out_ && mpz_cmp_ui(g_, 1) != 0; i++) mpz_gcd(g_, g_, &out_c_[i]);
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
      if (i + 1 == nf)
        {
          tail->next = nullptr;
          result.f = head.next;
          tail = &head;
        }
    }
  tail->next = nullptr;
  result.fsyz = (n_out_ > nf ? head.next : nullptr);
}
