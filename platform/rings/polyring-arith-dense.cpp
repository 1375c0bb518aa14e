// Dense products of multivariate polynomials.
//
// Each term's exponent vector e is mapped to coordinates u = L e that the
// monomial order compares lexicographically (lex: e; deglex: the degree,
// then e_0 .. e_{n-2}; degrevlex: the degree, then -e_{n-1} .. -e_1), moved
// to start at 0 in each operand, so that the coordinates of a product
// term are the sums of its factors' and the order of the product is the
// order of its coordinates.  Coordinates that do not vary are dropped.
// The product's coordinate box is cut into blocks along all but the last
// two coordinates; a block is a small two-dimensional array (rows along
// the next-to-last coordinate, cells along the last, rows a little longer
// than needed so that runs may run over) that stays in the first or second
// level cache.  One operand (the "row operand") is stored as runs of
// coefficients along its rows, zero padded to whole vectors; the other as
// single terms.  Every pair of a slice of the one and a slice of the other
// whose outer coordinates sum to the block's adds term times run to the
// block, in 64-bit lanes that hold residues below 2^32:
// c[k .. k+n] += a * b[0 .. n].  A block is reduced only when its lanes
// could overflow (a cell takes at most one product per term: for primes
// below 2^20, 2^24 terms; larger primes split the terms' coefficients into
// 16-bit halves), and then read from its largest coordinates down, which
// is the order of the result; its cells come back as FLINT terms whose
// packed exponent words are linear in the coordinates.
//
// Integer products: the product of the operands' Euclidean norms bounds
// every coefficient and every partial sum of one.  Where twice the bound
// fits a signed word and the coefficients fit 32 bits, the kernel sums
// signed products exactly, one pass without reductions, and the cells are
// the coefficients.  Otherwise it runs modulo up to four primes below 2^28
// and recombines every coefficient from its residues, the bound deciding
// how many primes are needed; where that takes more than one prime and
// FLINT could accumulate in single words, FLINT multiplies.
//
// The kernel is chosen at run time: 256-bit integer vectors where the
// processor has them; elsewhere the path declines, as FLINT's array code is
// faster than the portable loop (which serves tests and comparisons).
#include "platform/rings/polyring-arith-dense.hpp"
#include "platform/rings/polyring-arith-terms.hpp"

#include <flint/flint.h>
#include <flint/fmpz.h>
#include <flint/fmpz_vec.h>
#include <flint/nmod_vec.h>
#include <flint/ulong_extras.h>
#if defined(__x86_64__)
#define XQ_DENSE_X86 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>


// FLINT's NMOD_RED shifts a literal int zero by the modulus's normalisation
// (undefined for shifts beyond 31): the same reduction with a word zero.
#define NMOD_RED2_ZERO(r, a, mod) NMOD_RED2(r, UWORD(0), a, mod)

namespace polyring_dense {
namespace {

using u64 = uint64_t;

// Products with fewer term pairs are left to FLINT.
constexpr double kMinPairs = 8192;
// The row operand's runs, padded to whole vectors, hold at most this many
// lanes per term.
constexpr double kMaxLanesPerTerm = 2.0;
// Largest block (cells of 8 bytes) and outer coordinate box.
constexpr long kMaxBlockCells = 1L << 17;
constexpr double kMaxOuterCells = 1e12;
// Vector width in lanes; runs are padded to it.
constexpr int kLanes = 4;

// ---- the kernels ----------------------------------------------------------------

// One run of the row operand: cells off .. off + 4 n4 of a block (relative
// to the term's cell) take the lanes from lane on.
struct Run
{
  int32_t off;
  int32_t n4;
  uint32_t lane;
};

// One vector of a run (4 lanes from lane on, for the cells from off on,
// relative to a term's cell), and a group of at most kGroup vectors that
// every term of a slice meets in turn: runs of rows at least three apart,
// so that the next terms of a column (one and two rows on) do not read
// the cells that the last stores wrote, and each term's overhead is spread
// over several vectors.
struct Vec
{
  int32_t off;
  uint32_t lane;
};
struct Group
{
  uint32_t first, n;
};
constexpr int kGroup = 6;

void add_groups_portable(u64 *__restrict c, const int32_t *aoff, const u64 *acoef, size_t na,
                         const Group *groups, size_t ng, const Vec *vecs, const u64 *__restrict lanes)
{
  for (size_t g = 0; g < ng; g++)
    for (size_t i = 0; i < na; i++)
      {
        const u64 a = acoef[i];
        u64 *base = c + aoff[i];
        for (uint32_t v = groups[g].first; v < groups[g].first + groups[g].n; v++)
          {
            u64 *__restrict d = base + vecs[v].off;
            const u64 *__restrict s = lanes + vecs[v].lane;
            for (int k = 0; k < kLanes; k++) d[k] += a * s[k];
          }
      }
}

// x[k] = hi(x[k]) (2^32 mod p) + lo(x[k]), twice: the same residue, below
// 2^57 for p < 2^28.
void fold_cells_portable(u64 *x, size_t n, u64 two32)
{
  for (size_t k = 0; k < n; k++)
    {
      u64 v = x[k];
      v = (v >> 32) * two32 + (v & 0xffffffffUL);
      x[k] = (v >> 32) * two32 + (v & 0xffffffffUL);
    }
}

#ifdef XQ_DENSE_X86
// The group's lanes and offsets stay in registers across the terms.
// Residues multiply as unsigned 32-bit halves; exact integers (Signed) as
// signed ones, their products sign-extended into the lanes.
template <bool Signed, int N>
__attribute__((target("avx2"), always_inline)) inline void group_avx2(
    u64 *c, const int32_t *aoff, const u64 *acoef, size_t na, const Vec *v, const u64 *lanes)
{
  __m256i b[N];
  long o[N];
#pragma GCC unroll 8
  for (int k = 0; k < N; k++)
    {
      b[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lanes + v[k].lane));
      o[k] = v[k].off;
    }
  for (size_t i = 0; i < na; i++)
    {
      const __m256i a = _mm256_set1_epi64x(static_cast<long long>(acoef[i]));
      u64 *base = c + aoff[i];
#pragma GCC unroll 8
      for (int k = 0; k < N; k++)
        {
          auto *d = reinterpret_cast<__m256i *>(base + o[k]);
          const __m256i ab = Signed ? _mm256_mul_epi32(a, b[k]) : _mm256_mul_epu32(a, b[k]);
          _mm256_storeu_si256(d, _mm256_add_epi64(_mm256_loadu_si256(d), ab));
        }
    }
}

template <bool Signed>
__attribute__((target("avx2"))) void add_groups_avx2(u64 *c, const int32_t *aoff, const u64 *acoef,
                                                     size_t na, const Group *groups, size_t ng,
                                                     const Vec *vecs, const u64 *lanes)
{
  for (size_t g = 0; g < ng; g++)
    {
      const Vec *v = vecs + groups[g].first;
      switch (groups[g].n)
        {
          case 1: group_avx2<Signed, 1>(c, aoff, acoef, na, v, lanes); break;
          case 2: group_avx2<Signed, 2>(c, aoff, acoef, na, v, lanes); break;
          case 3: group_avx2<Signed, 3>(c, aoff, acoef, na, v, lanes); break;
          case 4: group_avx2<Signed, 4>(c, aoff, acoef, na, v, lanes); break;
          case 5: group_avx2<Signed, 5>(c, aoff, acoef, na, v, lanes); break;
          default: group_avx2<Signed, 6>(c, aoff, acoef, na, v, lanes); break;
        }
    }
}

__attribute__((target("avx2"))) void fold_cells_avx2(u64 *x, size_t n, u64 two32)
{
  const __m256i c = _mm256_set1_epi64x(static_cast<long long>(two32));
  const __m256i lo = _mm256_set1_epi64x(0xffffffffLL);
  size_t k = 0;
  for (; k + kLanes <= n; k += kLanes)
    {
      auto *p = reinterpret_cast<__m256i *>(x + k);
      __m256i v = _mm256_loadu_si256(p);
      for (int r = 0; r < 2; r++)
        v = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), c), _mm256_and_si256(v, lo));
      _mm256_storeu_si256(p, v);
    }
  fold_cells_portable(x + k, n - k, two32);
}
#endif

// 2 with 256-bit integer vectors; 0 without (the dense path then leaves
// products to FLINT, whose array code beats the portable loop); 1, the
// portable loop, only when asked for.
int detect_level()
{
#ifdef XQ_DENSE_X86
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? 2 : 0;
#else
  return 0;
#endif
}

std::atomic<int> gLevel{-1};

int level()
{
  int l = gLevel.load(std::memory_order_relaxed);
  if (l < 0)
    {
      l = detect_level();
      gLevel.store(l, std::memory_order_relaxed);
    }
  return l;
}

void fold_cells(int kernel, u64 *x, size_t n, u64 two32)
{
#ifdef XQ_DENSE_X86
  if (kernel >= 2)
    {
      fold_cells_avx2(x, n, two32);
      return;
    }
#endif
  (void)kernel;
  fold_cells_portable(x, n, two32);
}

// The kernel that adds a slice's products to a block's cells.  exact: the
// coefficients are 32-bit integers, sign-extended to words, and the cells
// sum their products exactly (the portable loop's wrapping products are
// the same words).
using AddProducts = void (*)(u64 *c, const int32_t *aoff, const u64 *acoef, size_t na,
                             const Group *groups, size_t ng, const Vec *vecs, const u64 *lanes);

AddProducts add_products(int kernel, bool exact)
{
#ifdef XQ_DENSE_X86
  if (kernel >= 2) return exact ? add_groups_avx2<true> : add_groups_avx2<false>;
#endif
  (void)kernel;
  (void)exact;
  return add_groups_portable;
}

// ---- coordinates -------------------------------------------------------------------

// The coordinates of FLINT's packed exponents in a context (n of them).
// The layout uses m >= 2 of them: those that vary in the product (pick[j]
// is the coordinate behind position j), after constant ones (pick -1) that
// make up at least two.
struct Coordinates
{
  int n = 0, m = 0;
  ordering_t ord = ORD_LEX;
  std::vector<int> pick;

  bool make(const mpoly_ctx_t mctx)
  {
    n = static_cast<int>(mctx->nvars);
    ord = mctx->ord;
    return n >= 1 && (ord == ORD_LEX || ord == ORD_DEGLEX || ord == ORD_DEGREVLEX);
  }

  void from_exponents(const long *e, long *u) const
  {
    if (ord == ORD_LEX || n == 1)
      {
        for (int v = 0; v < n; v++) u[v] = e[v];
        return;
      }
    long d = 0;
    for (int v = 0; v < n; v++) d += e[v];
    u[0] = d;
    if (ord == ORD_DEGLEX)
      for (int k = 1; k < n; k++) u[k] = e[k - 1];
    else
      for (int k = 1; k < n; k++) u[k] = -e[n - k];
  }

  // Exponent vector of the unit coordinate vector k (e = L^-1 u).
  void unit_exponents(int k, long *e) const
  {
    std::fill(e, e + n, 0L);
    if (ord == ORD_LEX || n == 1)
      e[k] = 1;
    else if (ord == ORD_DEGLEX)
      {
        if (k == 0)
          e[n - 1] = 1;
        else
          {
            e[k - 1] = 1;
            e[n - 1] = -1;
          }
      }
    else if (k == 0)
      e[0] = 1;
    else
      {
        e[0] = 1;
        e[n - k] = -1;
      }
  }
};

using Fields = polyring_terms::FlintFields;

// An operand's coordinates (m per term, from 0), their maxima, its slices
// (terms with the same outer coordinates, consecutive in the order) and
// rows (terms of a slice with the same next-to-last coordinate).
struct Operand
{
  slong len = 0;
  std::vector<long> u;
  std::vector<long> lo, hi;
  struct Slice
  {
    long key = 0;
    uint32_t first = 0, end = 0;  // terms
    uint32_t row_first = 0, row_end = 0;
    int zmin = 0, zmax = 0, ymin = 0, ymax = 0;
  };
  struct Row
  {
    uint32_t first, end;  // terms, by decreasing last coordinate
  };
  std::vector<Slice> slices;
  std::vector<Row> rows;
  double lanes = 0;  // padded lanes of all rows

  // All n coordinates of every term; false when the terms are not in
  // strictly decreasing order of them.
  bool read(const Coordinates &X, const ulong *exps, slong length, flint_bitcnt_t bits,
            const mpoly_ctx_t mctx)
  {
    const int n = X.n;
    Fields F;
    if (!F.make(n, bits, mctx)) return false;
    len = length;
    u.resize(static_cast<size_t>(len) * n);
    lo.assign(static_cast<size_t>(n), LONG_MAX);
    hi.assign(static_cast<size_t>(n), LONG_MIN);
    std::vector<long> e(static_cast<size_t>(n));
    for (slong i = 0; i < len; i++)
      {
        F.exponents(exps + i * F.N, n, e.data());
        long *ui = &u[static_cast<size_t>(i) * n];
        X.from_exponents(e.data(), ui);
        for (int k = 0; k < n; k++)
          {
            lo[k] = std::min(lo[k], ui[k]);
            hi[k] = std::max(hi[k], ui[k]);
          }
        if (i > 0)
          {
            const long *prev = ui - n;
            int k = 0;
            while (k < n && prev[k] == ui[k]) k++;
            if (k == n || prev[k] < ui[k]) return false;
          }
      }
    return true;
  }

  // The coordinates of the layout (X.pick), each from 0.
  void compact(const Coordinates &X)
  {
    const int n = X.n, m = X.m;
    std::vector<long> v(static_cast<size_t>(len) * m);
    for (slong i = 0; i < len; i++)
      for (int j = 0; j < m; j++)
        {
          int k = X.pick[j];
          v[static_cast<size_t>(i) * m + j] = k < 0 ? 0 : u[static_cast<size_t>(i) * n + k] - lo[k];
        }
    u.swap(v);
  }

  long coord(slong i, int k, int m) const { return u[static_cast<size_t>(i) * m + k]; }

  // Slices keyed by the mixed radix index of their outer coordinates in
  // the product's box (strides S), and their rows.
  void cut(int m, const std::vector<long> &S)
  {
    slices.clear();
    rows.clear();
    lanes = 0;
    const int z = m - 2, y = m - 1;
    for (slong i = 0; i < len;)
      {
        Slice s;
        for (int k = 0; k < z; k++) s.key += coord(i, k, m) * S[k];
        s.first = static_cast<uint32_t>(i);
        s.row_first = static_cast<uint32_t>(rows.size());
        s.zmax = static_cast<int>(coord(i, z, m));
        s.ymin = INT_MAX;
        s.ymax = INT_MIN;
        slong j = i;
        auto same_outer = [&](slong a, slong b) {
          for (int k = 0; k < z; k++)
            if (coord(a, k, m) != coord(b, k, m)) return false;
          return true;
        };
        while (j < len && same_outer(i, j))
          {
            slong r = j;
            while (r < len && coord(r, z, m) == coord(j, z, m) && same_outer(i, r)) r++;
            rows.push_back({static_cast<uint32_t>(j), static_cast<uint32_t>(r)});
            long top = coord(j, y, m), bottom = coord(r - 1, y, m);
            lanes += static_cast<double>((top - bottom + kLanes) / kLanes * kLanes);
            s.ymin = std::min(s.ymin, static_cast<int>(bottom));
            s.ymax = std::max(s.ymax, static_cast<int>(top));
            s.zmin = static_cast<int>(coord(j, z, m));
            j = r;
          }
        s.end = static_cast<uint32_t>(j);
        s.row_end = static_cast<uint32_t>(rows.size());
        slices.push_back(s);
        i = j;
      }
  }
};

// The plan of a product: the operands in their roles (terms of T times
// runs of R), the product's box, and the pairs of slices of every block,
// blocks in decreasing order of their outer coordinates.
struct Plan
{
  Coordinates X;
  Operand P, Q;           // the operands as given
  Operand *T = nullptr;   // single terms
  Operand *R = nullptr;   // runs
  std::vector<long> D;    // product box sides
  std::vector<long> S;    // strides of the outer coordinates
  long W = 0;             // cells per block row
  long cells = 0;         // cells per block
  struct Pair
  {
    uint32_t t, r;  // slices of T and R
  };
  std::vector<Pair> pairs;
  struct Block
  {
    long key;
    size_t first, end;  // pairs
    int zlo, zhi, ylo, yhi;
    double terms;  // terms of T over its pairs
  };
  std::vector<Block> blocks;
  double bound_terms = 0;  // cells of all blocks' boxes

  bool make(const mpoly_ctx_t mctx, const ulong *aexps, slong alen, flint_bitcnt_t abits,
            const ulong *bexps, slong blen, flint_bitcnt_t bbits)
  {
    if (static_cast<double>(alen) * static_cast<double>(blen) < kMinPairs) return false;
    if (alen >= INT32_MAX || blen >= INT32_MAX) return false;
    if (!X.make(mctx)) return false;
    if (!P.read(X, aexps, alen, abits, mctx) || !Q.read(X, bexps, blen, bbits, mctx)) return false;
    std::vector<int> varying;
    for (int k = 0; k < X.n; k++)
      if (P.hi[k] > P.lo[k] || Q.hi[k] > Q.lo[k]) varying.push_back(k);
    X.m = std::max(2, static_cast<int>(varying.size()));
    X.pick.assign(static_cast<size_t>(X.m) - varying.size(), -1);
    X.pick.insert(X.pick.end(), varying.begin(), varying.end());
    P.compact(X);
    Q.compact(X);
    const int m = X.m;
    D.resize(static_cast<size_t>(m));
    for (int j = 0; j < m; j++)
      {
        int k = X.pick[j];
        D[j] = k < 0 ? 1 : (P.hi[k] - P.lo[k]) + (Q.hi[k] - Q.lo[k]) + 1;
        if (D[j] > INT32_MAX / 4) return false;
      }
    S.assign(static_cast<size_t>(m), 0);
    double outer = 1;
    long stride = 1;
    for (int k = m - 3; k >= 0; k--)
      {
        S[k] = stride;
        outer *= static_cast<double>(D[k]);
        if (outer > kMaxOuterCells) return false;
        stride *= D[k];
      }
    W = (D[m - 1] + kLanes - 1 + kLanes - 1) / kLanes * kLanes;
    if (static_cast<double>(W) * static_cast<double>(D[m - 2]) > static_cast<double>(kMaxBlockCells))
      return false;
    cells = W * D[m - 2];
    P.cut(m, S);
    Q.cut(m, S);
    // The runs come from the operand whose padded lanes cost less work.
    const double pq = static_cast<double>(P.len) * Q.lanes, qp = static_cast<double>(Q.len) * P.lanes;
    T = pq <= qp ? &P : &Q;
    R = pq <= qp ? &Q : &P;
    if (R->lanes > kMaxLanesPerTerm * static_cast<double>(R->len)) return false;
    const double work = static_cast<double>(T->len) * R->lanes;
    const double npairs = static_cast<double>(T->slices.size()) * static_cast<double>(R->slices.size());
    // Each pair of slices costs a pass over the runs of the one; the pairs
    // are kept in memory.
    if (npairs * 16 > work || npairs > static_cast<double>(1 << 22)) return false;
    sort_pairs(stride);
    return make_blocks(work);
  }

  // Pairs of slices by decreasing key of their sum: counted into buckets
  // when the outer box is small, sorted otherwise.
  void sort_pairs(long outer)
  {
    const size_t nt = T->slices.size(), nr = R->slices.size();
    pairs.resize(nt * nr);
    if (static_cast<double>(outer) <= static_cast<double>(pairs.size()) + 65536)
      {
        std::vector<uint32_t> start(static_cast<size_t>(outer) + 1, 0);
        for (const auto &a : T->slices)
          for (const auto &b : R->slices) start[static_cast<size_t>(outer - 1 - (a.key + b.key))]++;
        uint32_t acc = 0;
        for (auto &s : start)
          {
            uint32_t c = s;
            s = acc;
            acc += c;
          }
        for (size_t i = 0; i < nt; i++)
          for (size_t j = 0; j < nr; j++)
            {
              long key = T->slices[i].key + R->slices[j].key;
              pairs[start[static_cast<size_t>(outer - 1 - key)]++] = {static_cast<uint32_t>(i),
                                                                      static_cast<uint32_t>(j)};
            }
        return;
      }
    size_t k = 0;
    for (size_t i = 0; i < nt; i++)
      for (size_t j = 0; j < nr; j++)
        pairs[k++] = {static_cast<uint32_t>(i), static_cast<uint32_t>(j)};
    std::sort(pairs.begin(), pairs.end(), [this](const Pair &x, const Pair &y) {
      return key_of(x) > key_of(y);
    });
  }

  long key_of(const Pair &p) const { return T->slices[p.t].key + R->slices[p.r].key; }

  bool make_blocks(double work)
  {
    blocks.clear();
    bound_terms = 0;
    for (size_t i = 0; i < pairs.size();)
      {
        Block b{key_of(pairs[i]), i, i, INT_MAX, INT_MIN, INT_MAX, INT_MIN, 0};
        size_t j = i;
        for (; j < pairs.size() && key_of(pairs[j]) == b.key; j++)
          {
            const auto &s = T->slices[pairs[j].t];
            const auto &r = R->slices[pairs[j].r];
            b.zlo = std::min(b.zlo, s.zmin + r.zmin);
            b.zhi = std::max(b.zhi, s.zmax + r.zmax);
            b.ylo = std::min(b.ylo, s.ymin + r.ymin);
            b.yhi = std::max(b.yhi, s.ymax + r.ymax);
            b.terms += static_cast<double>(s.end - s.first);
          }
        b.end = j;
        bound_terms += static_cast<double>(b.zhi - b.zlo + 1) * static_cast<double>(b.yhi - b.ylo + 1);
        blocks.push_back(b);
        i = j;
      }
    // Reading the blocks must cost little beside the products.
    return bound_terms * 8 <= work && bound_terms < static_cast<double>(INT32_MAX);
  }

  double work() const { return static_cast<double>(T->len) * R->lanes; }

  // The cells of T's terms (block coordinates) and R's runs with their
  // lanes' positions.
  // Within a slice the terms go column by column (tperm[k] is the term at
  // position k), so that consecutive terms write cells a row apart and a
  // store is not read back at once by the next term's overlapping load.
  void layout(std::vector<int32_t> &toff, std::vector<uint32_t> &tperm, std::vector<Run> &runs,
              std::vector<uint32_t> &lane_of) const
  {
    const int m = X.m, z = m - 2, y = m - 1;
    toff.resize(static_cast<size_t>(T->len));
    tperm.resize(static_cast<size_t>(T->len));
    for (const auto &s : T->slices)
      {
        for (uint32_t i = s.first; i < s.end; i++) tperm[i] = i;
        std::stable_sort(tperm.begin() + s.first, tperm.begin() + s.end, [&](uint32_t a, uint32_t b) {
          return T->coord(a, y, m) > T->coord(b, y, m);
        });
      }
    for (slong k = 0; k < T->len; k++)
      toff[k] = static_cast<int32_t>(T->coord(tperm[k], z, m) * W + T->coord(tperm[k], y, m));
    runs.resize(R->rows.size());
    lane_of.resize(static_cast<size_t>(R->len));
    uint32_t lane = 0;
    for (size_t r = 0; r < R->rows.size(); r++)
      {
        const auto &row = R->rows[r];
        long top = R->coord(row.first, y, m), bottom = R->coord(row.end - 1, y, m);
        int n4 = static_cast<int>((top - bottom + kLanes) / kLanes);
        runs[r] = {static_cast<int32_t>(R->coord(row.first, z, m) * W + bottom), n4, lane};
        for (uint32_t i = row.first; i < row.end; i++)
          lane_of[i] = lane + static_cast<uint32_t>(R->coord(i, y, m) - bottom);
        lane += static_cast<uint32_t>(n4 * kLanes);
      }
  }

  // Packed words of the result: per unit coordinate k, the words P_k of
  // its exponent vector (linear, modulo 2^64), and those of the least
  // coordinates; checked on the lead term of the first operand.
  bool packing(flint_bitcnt_t bits, const mpoly_ctx_t mctx, std::vector<ulong> &Pk,
               std::vector<ulong> &base, const ulong *aexps, flint_bitcnt_t abits) const
  {
    const int n = X.n, m = X.m;
    const slong N = mpoly_words_per_exp(bits, mctx);
    std::vector<ulong> pv(static_cast<size_t>(n) * N), unit(static_cast<size_t>(n), 0);
    for (int v = 0; v < n; v++)
      {
        unit[v] = 1;
        mpoly_set_monomial_ui(&pv[static_cast<size_t>(v) * N], unit.data(), bits, mctx);
        unit[v] = 0;
      }
    // Words of every coordinate, then of the layout's.
    std::vector<ulong> full(static_cast<size_t>(n) * N, 0);
    std::vector<long> e(static_cast<size_t>(n));
    for (int k = 0; k < n; k++)
      {
        X.unit_exponents(k, e.data());
        for (int v = 0; v < n; v++)
          for (slong w = 0; w < N; w++)
            full[static_cast<size_t>(k) * N + w] += static_cast<ulong>(e[v]) * pv[static_cast<size_t>(v) * N + w];
      }
    Pk.assign(static_cast<size_t>(m) * N, 0);
    for (int j = 0; j < m; j++)
      if (X.pick[j] >= 0)
        for (slong w = 0; w < N; w++)
          Pk[static_cast<size_t>(j) * N + w] = full[static_cast<size_t>(X.pick[j]) * N + w];
    base.assign(static_cast<size_t>(N), 0);
    for (int k = 0; k < n; k++)
      for (slong w = 0; w < N; w++)
        base[w] += static_cast<ulong>(P.lo[k] + Q.lo[k]) * full[static_cast<size_t>(k) * N + w];
    // The lead term of the first operand times 1, packed both ways, in a
    // box where the second operand's least coordinates are zero.
    Fields F;
    if (!F.make(n, abits, mctx)) return false;
    std::vector<long> ea(static_cast<size_t>(n)), ua(static_cast<size_t>(n));
    F.exponents(aexps, n, ea.data());
    X.from_exponents(ea.data(), ua.data());
    std::vector<ulong> want(static_cast<size_t>(N)), got(static_cast<size_t>(N), 0);
    std::vector<ulong> eu(ea.begin(), ea.end());
    mpoly_set_monomial_ui(want.data(), eu.data(), bits, mctx);
    for (int k = 0; k < n; k++)
      for (slong w = 0; w < N; w++) got[w] += static_cast<ulong>(ua[k]) * full[static_cast<size_t>(k) * N + w];
    return want == got;
  }

  // Bits of the product's exponent fields, as FLINT's own product would
  // choose them: room for the largest field (the degree, for graded
  // orders) and a spare bit.
  flint_bitcnt_t result_bits(const mpoly_ctx_t mctx) const
  {
    flint_bitcnt_t b = FLINT_BIT_COUNT(static_cast<ulong>(max_field())) + 1;
    if (b < MPOLY_MIN_BITS) b = MPOLY_MIN_BITS;
    return mpoly_fix_bits(b, mctx);
  }

  long max_field() const
  {
    long x = 0;
    if (X.ord == ORD_LEX || X.n == 1)
      for (int k = 0; k < X.n; k++) x = std::max(x, P.hi[k] + Q.hi[k]);
    else
      x = P.hi[0] + Q.hi[0];  // the degree bounds every exponent
    return x;
  }

};

// The products of one coefficient channel: T's coefficients in layout
// order times R's lanes, into a block of cells, modulo mod.n; a block
// takes at most limit products in a cell before its cells are reduced.
struct Channel
{
  std::vector<u64> tcoef, lanes, cells;
  u64 limit = 0, count = 0;
  nmod_t mod;
  // Reductions fold the high half of a cell twice instead of dividing
  // (primes below 2^28: the cells come back below 2^57).
  bool fold = false;
  u64 two32 = 0;
  AddProducts add = nullptr;

  void init(int kernel, const Plan &plan, u64 p, u64 max_t, u64 max_r, size_t nlanes, bool folding)
  {
    add = add_products(kernel, false);
    nmod_init(&mod, p);
    fold = folding;
    two32 = (1UL << 32) % p;
    const u64 rest = fold ? (1UL << 57) : p;
    limit = (UINT64_MAX - rest) / std::max<u64>(1, max_t * max_r);
    allocate(plan, nlanes);
  }

  // Exact integers instead of residues: 32-bit coefficients sign-extended
  // to words, cells that hold every partial sum as a signed word (the
  // caller's bound sees to it) and are never reduced.
  void init_exact(int kernel, const Plan &plan, size_t nlanes)
  {
    add = add_products(kernel, true);
    nmod_init(&mod, 2);
    limit = UINT64_MAX;
    allocate(plan, nlanes);
  }

  void allocate(const Plan &plan, size_t nlanes)
  {
    tcoef.resize(static_cast<size_t>(plan.T->len));
    lanes.assign(nlanes, 0);
    cells.assign(static_cast<size_t>(plan.cells) + kLanes, 0);
  }

  void reduce(int kernel, const Plan &plan, const Plan::Block &b)
  {
    for (int z = b.zlo; z <= b.zhi; z++)
      {
        u64 *x = &cells[static_cast<size_t>(z * plan.W + b.ylo)];
        const size_t n = static_cast<size_t>(b.yhi - b.ylo + 1);
        if (fold)
          fold_cells(kernel, x, n, two32);
        else
          for (size_t k = 0; k < n; k++) NMOD_RED2_ZERO(x[k], x[k], mod);
      }
    count = 0;
  }
};

// Total reduction work of a plan's blocks for a channel limit, against
// the products.
bool reductions_cheap(const Plan &plan, u64 limit)
{
  const double k = static_cast<double>(limit);
  double cost = 0;
  for (const Plan::Block &b : plan.blocks)
    cost += std::floor(b.terms / k) * static_cast<double>(b.zhi - b.zlo + 1) *
            static_cast<double>(b.yhi - b.ylo + 1);
  return cost * 4 <= plan.work();
}

// The vectors of R's slices in groups: those of slice r are
// groups[slice_groups[r] .. slice_groups[r + 1]].
struct Groups
{
  std::vector<Vec> vecs;
  std::vector<Group> groups;
  std::vector<uint32_t> slice_groups;

  void make(const Plan &plan, const std::vector<Run> &runs)
  {
    const auto &slices = plan.R->slices;
    slice_groups.assign(slices.size() + 1, 0);
    for (size_t si = 0; si < slices.size(); si++)
      {
        slice_groups[si] = static_cast<uint32_t>(groups.size());
        const uint32_t r0 = slices[si].row_first, nrows = slices[si].row_end - r0;
        uint32_t nvec = 0;
        for (uint32_t r = r0; r < r0 + nrows; r++) nvec += static_cast<uint32_t>(runs[r].n4);
        uint32_t G = nrows <= 2 ? nrows : std::min(nrows, std::max(3U, (nvec + kGroup - 1) / kGroup));
        for (uint32_t g = 0; g < G; g++)
          {
            Group cur{static_cast<uint32_t>(vecs.size()), 0};
            for (uint32_t r = r0 + g; r < r0 + nrows; r += G)
              for (int k = 0; k < runs[r].n4; k++)
                {
                  if (cur.n == kGroup)
                    {
                      groups.push_back(cur);
                      cur = {static_cast<uint32_t>(vecs.size()), 0};
                    }
                  vecs.push_back({runs[r].off + kLanes * k, runs[r].lane + static_cast<uint32_t>(kLanes * k)});
                  cur.n++;
                }
            if (cur.n > 0) groups.push_back(cur);
          }
      }
    slice_groups[slices.size()] = static_cast<uint32_t>(groups.size());
  }
};

void run_block(int kernel, const Plan &plan, const std::vector<int32_t> &toff,
               const Groups &G, std::vector<Channel> &channels, const Plan::Block &b)
{
  for (Channel &ch : channels) ch.count = 0;
  for (size_t k = b.first; k < b.end; k++)
    {
      const auto &s = plan.T->slices[plan.pairs[k].t];
      for (Channel &ch : channels)
        for (size_t i = s.first; i < s.end;)
          {
            if (ch.count >= ch.limit) ch.reduce(kernel, plan, b);
            size_t take = std::min<u64>(s.end - i, ch.limit - ch.count);
            ch.add(ch.cells.data(), toff.data() + i, ch.tcoef.data() + i, take,
                   G.groups.data() + G.slice_groups[plan.pairs[k].r],
                   G.slice_groups[plan.pairs[k].r + 1] - G.slice_groups[plan.pairs[k].r], G.vecs.data(),
                   ch.lanes.data());
            ch.count += take;
            i += take;
          }
    }
}

// Runs every block and reads its cells from the largest coordinates down:
// take(cell) clears the channels' cell and returns whether it gives a term
// (its coefficient written at position len of the result), whose packed
// exponent words then go to exps + len N.
template <typename Take>
slong run_and_read(int kernel, const Plan &plan, const std::vector<int32_t> &toff, const Groups &G,
                   std::vector<Channel> &channels, const std::vector<ulong> &Pk,
                   const std::vector<ulong> &base, slong N, ulong *exps, Take &&take)
{
  const int m = plan.X.m;
  slong len = 0;
  std::vector<ulong> word(static_cast<size_t>(N)), row(static_cast<size_t>(N));
  std::vector<long> outer(static_cast<size_t>(m), 0);
  const ulong *Pz = &Pk[static_cast<size_t>(m - 2) * N];
  const ulong *Py = &Pk[static_cast<size_t>(m - 1) * N];
  for (const Plan::Block &b : plan.blocks)
    {
      run_block(kernel, plan, toff, G, channels, b);
      long key = b.key;
      for (int k = 0; k < m - 2; k++)
        {
          outer[k] = key / plan.S[k];
          key -= outer[k] * plan.S[k];
        }
      for (slong w = 0; w < N; w++)
        {
          ulong x = base[w];
          for (int k = 0; k < m - 2; k++) x += static_cast<ulong>(outer[k]) * Pk[static_cast<size_t>(k) * N + w];
          word[w] = x;
        }
      for (int z = b.zhi; z >= b.zlo; z--)
        {
          for (slong w = 0; w < N; w++)
            row[w] = word[w] + static_cast<ulong>(z) * Pz[w] + static_cast<ulong>(b.yhi) * Py[w];
          const size_t z0 = static_cast<size_t>(z * plan.W);
          for (int y = b.yhi; y >= b.ylo; y--)
            if (take(z0 + static_cast<size_t>(y), len))
              {
                ulong *x = exps + len * N;
                const ulong dy = static_cast<ulong>(b.yhi - y);
                for (slong w = 0; w < N; w++) x[w] = row[w] - dy * Py[w];
                len++;
              }
        }
    }
  return len;
}

// The parts of a plan shared by both coefficient rings: the layout, the
// result's bits and packing.
struct Prepared
{
  Plan plan;
  flint_bitcnt_t bits = 0;
  slong N = 0;
  std::vector<ulong> Pk, base;
  std::vector<int32_t> toff;
  std::vector<uint32_t> tperm, lane_of;
  std::vector<Run> runs;
  Groups groups;
  size_t nlanes = 0;
  bool t_is_a = true;

  bool make(const mpoly_ctx_t mctx, const ulong *aexps, slong alen, flint_bitcnt_t abits,
            const ulong *bexps, slong blen, flint_bitcnt_t bbits)
  {
    if (alen == 0 || blen == 0) return false;
    if (!plan.make(mctx, aexps, alen, abits, bexps, blen, bbits)) return false;
    bits = plan.result_bits(mctx);
    if (bits > FLINT_BITS) return false;
    N = mpoly_words_per_exp(bits, mctx);
    if (!plan.packing(bits, mctx, Pk, base, aexps, abits)) return false;
    plan.layout(toff, tperm, runs, lane_of);
    nlanes = runs.empty() ? 0 : runs.back().lane + static_cast<size_t>(runs.back().n4) * kLanes;
    groups.make(plan, runs);
    t_is_a = plan.T == &plan.P;
    return true;
  }
};

// Primes below 2^28 for the integer products, largest first.
constexpr int kMaxPrimes = 4;

const u64 *integer_primes()
{
  static const std::vector<u64> primes = [] {
    std::vector<u64> v;
    for (u64 q = (1UL << 28) - 1; v.size() < kMaxPrimes; q -= 2)
      if (n_is_prime(q)) v.push_back(q);
    return v;
  }();
  return primes.data();
}

// Bits of twice the bound on the product's coefficients that the exact
// cells take: signed words, with a bit to spare.
constexpr double kExactBits = 63;

bool fit_int32(const fmpz *c, slong len)
{
  for (slong i = 0; i < len; i++)
    {
      if (!fmpz_fits_si(c + i)) return false;
      const slong v = fmpz_get_si(c + i);
      if (v < INT32_MIN || v > INT32_MAX) return false;
    }
  return true;
}

// log2 of the Euclidean norm of a coefficient vector, rounded up a little.
double log2_norm(const fmpz *c, slong len)
{
  long double sum = 0;
  for (slong i = 0; i < len; i++)
    {
      slong e;
      double d = fmpz_get_d_2exp(&e, c + i);  // |d| in [0.5, 1)
      long double x = static_cast<long double>(d) * static_cast<long double>(d);
      sum += std::ldexp(x, static_cast<int>(2 * e));
    }
  if (sum <= 0) return 0;
  return 0.5 * static_cast<double>(std::log2(sum)) + 1e-6;
}

}  // namespace

int kernel_level() { return level(); }

int set_kernel_level(int l)
{
  int old = level();
  gLevel.store(l >= 2 ? std::max(std::min(l, detect_level()), 1) : std::max(l, 0),
               std::memory_order_relaxed);
  return old;
}

static std::atomic<long> gProducts{0}, gExactProducts{0};

long products() { return gProducts.load(std::memory_order_relaxed); }

long exact_products() { return gExactProducts.load(std::memory_order_relaxed); }

bool mul_nmod(nmod_mpoly_t C, const nmod_mpoly_t A, const nmod_mpoly_t B, const nmod_mpoly_ctx_t ctx)
{
  const u64 p = ctx->mod.n;
  const int kernel = level();
  if (kernel < 1 || p < 2 || p >= (1UL << 31)) return false;
  Prepared X;
  if (!X.make(ctx->minfo, A->exps, A->length, A->bits, B->exps, B->length, B->bits)) return false;
  const Plan &plan = X.plan;
  const nmod_mpoly_struct *T = X.t_is_a ? A : B;
  const nmod_mpoly_struct *R = X.t_is_a ? B : A;
  // Large primes split the terms' coefficients into 16-bit halves, so that
  // a block's cells take many products between reductions.
  const bool split = (p - 1) * (p - 1) > (1UL << 40);
  std::vector<Channel> channels(split ? 2 : 1);
  for (Channel &ch : channels) ch.init(kernel, plan, p, split ? 0xffff : p - 1, p - 1, X.nlanes, false);
  if (!reductions_cheap(plan, channels[0].limit)) return false;
  for (slong k = 0; k < T->length; k++)
    {
      u64 a = T->coeffs[X.tperm[k]];
      if (split)
        {
          channels[0].tcoef[k] = a >> 16;
          channels[1].tcoef[k] = a & 0xffff;
        }
      else
        channels[0].tcoef[k] = a;
    }
  for (Channel &ch : channels)
    for (slong i = 0; i < R->length; i++) ch.lanes[X.lane_of[i]] = R->coeffs[i];

  nmod_mpoly_fit_length_reset_bits(C, static_cast<slong>(plan.bound_terms), X.bits, ctx);
  mp_limb_t *cc = C->coeffs;
  const nmod_t mod = ctx->mod;
  const u64 shift = (UWORD(1) << 16) % mod.n;
  u64 *c0 = channels[0].cells.data();
  u64 *c1 = split ? channels[1].cells.data() : nullptr;
  slong len = run_and_read(kernel, plan, X.toff, X.groups, channels, X.Pk, X.base, X.N, C->exps,
                           [&](size_t cell, slong at) {
                             u64 v = c0[cell], r;
                             if (!split)
                               {
                                 if (v == 0) return false;
                                 c0[cell] = 0;
                                 NMOD_RED2_ZERO(r, v, mod);
                               }
                             else
                               {
                                 u64 w = c1[cell];
                                 if ((v | w) == 0) return false;
                                 c0[cell] = 0;
                                 c1[cell] = 0;
                                 u64 hi, lo;
                                 NMOD_RED2_ZERO(hi, v, mod);
                                 NMOD_RED2_ZERO(lo, w, mod);
                                 r = nmod_add(nmod_mul(hi, shift, mod), lo, mod);
                               }
                             if (r == 0) return false;
                             cc[at] = r;
                             return true;
                           });
  _nmod_mpoly_set_length(C, len, ctx);
  gProducts.fetch_add(1, std::memory_order_relaxed);
  return true;
}

namespace {

// C = T R summed exactly in single words: the caller has checked that the
// coefficients fit 32 bits and that the bound leaves the words room.
void mul_words(int kernel, fmpz_mpoly_t C, const Prepared &X, const fmpz_mpoly_struct *T,
               const fmpz_mpoly_struct *R, const fmpz_mpoly_ctx_t ctx)
{
  const Plan &plan = X.plan;
  std::vector<Channel> channels(1);
  Channel &ch = channels[0];
  ch.init_exact(kernel, plan, X.nlanes);
  for (slong k = 0; k < T->length; k++) ch.tcoef[k] = static_cast<u64>(fmpz_get_si(T->coeffs + X.tperm[k]));
  for (slong i = 0; i < R->length; i++) ch.lanes[X.lane_of[i]] = static_cast<u64>(fmpz_get_si(R->coeffs + i));
  fmpz_mpoly_fit_length_reset_bits(C, static_cast<slong>(plan.bound_terms), X.bits, ctx);
  fmpz *cc = C->coeffs;
  u64 *cells = ch.cells.data();
  slong len = run_and_read(kernel, plan, X.toff, X.groups, channels, X.Pk, X.base, X.N, C->exps,
                           [&](size_t cell, slong at) {
                             const slong v = static_cast<slong>(cells[cell]);
                             if (v == 0) return false;
                             cells[cell] = 0;
                             fmpz_set_si(cc + at, v);
                             return true;
                           });
  _fmpz_mpoly_set_length(C, len, ctx);
}

// C = T R modulo the first L primes, recombined; false when the block
// reductions would cost too much.
bool mul_residues(int kernel, int L, fmpz_mpoly_t C, const Prepared &X, const fmpz_mpoly_struct *T,
                  const fmpz_mpoly_struct *R, const fmpz_mpoly_ctx_t ctx)
{
  const Plan &plan = X.plan;
  const u64 *primes = integer_primes();
  std::vector<Channel> channels(static_cast<size_t>(L));
  for (int l = 0; l < L; l++) channels[l].init(kernel, plan, primes[l], primes[l] - 1, primes[l] - 1, X.nlanes, true);
  if (!reductions_cheap(plan, channels[0].limit)) return false;
  for (int l = 0; l < L; l++)
    {
      Channel &ch = channels[l];
      for (slong k = 0; k < T->length; k++) ch.tcoef[k] = fmpz_fdiv_ui(T->coeffs + X.tperm[k], primes[l]);
      for (slong i = 0; i < R->length; i++) ch.lanes[X.lane_of[i]] = fmpz_fdiv_ui(R->coeffs + i, primes[l]);
    }
  // Garner's mixed radix: x = v0 + p0 (v1 + p1 (v2 + p2 v3)), with
  // inv[l][j] = 1 / p_j modulo p_l.
  u64 inv[kMaxPrimes][kMaxPrimes] = {};
  for (int l = 0; l < L; l++)
    for (int j = 0; j < l; j++) inv[l][j] = n_invmod(primes[j] % primes[l], primes[l]);
  unsigned __int128 M = 1;
  for (int l = 0; l < L; l++) M *= primes[l];
  const unsigned __int128 half = M / 2;

  fmpz_mpoly_fit_length_reset_bits(C, static_cast<slong>(plan.bound_terms), X.bits, ctx);
  fmpz *cc = C->coeffs;
  u64 *cells[kMaxPrimes];
  for (int l = 0; l < L; l++) cells[l] = channels[l].cells.data();
  slong len = run_and_read(kernel, plan, X.toff, X.groups, channels, X.Pk, X.base, X.N, C->exps,
                           [&](size_t cell, slong at) {
                             u64 r[kMaxPrimes];
                             u64 any = 0;
                             for (int l = 0; l < L; l++)
                               {
                                 u64 v = cells[l][cell];
                                 any |= v;
                                 cells[l][cell] = 0;
                                 NMOD_RED2_ZERO(r[l], v, channels[l].mod);
                               }
                             if (any == 0) return false;
                             u64 v[kMaxPrimes];
                             bool zero = true;
                             for (int l = 0; l < L; l++)
                               {
                                 const nmod_t &md = channels[l].mod;
                                 u64 x = r[l];
                                 for (int j = 0; j < l; j++)
                                   x = nmod_mul(nmod_sub(x, v[j] % md.n, md), inv[l][j], md);
                                 v[l] = x;
                                 zero = zero && x == 0;
                               }
                             if (zero) return false;
                             unsigned __int128 x = v[L - 1];
                             for (int l = L - 2; l >= 0; l--) x = x * primes[l] + v[l];
                             if (x > half)
                               {
                                 x = M - x;
                                 fmpz_neg_uiui(cc + at, static_cast<ulong>(x >> 64), static_cast<ulong>(x));
                               }
                             else
                               fmpz_set_uiui(cc + at, static_cast<ulong>(x >> 64), static_cast<ulong>(x));
                             return true;
                           });
  _fmpz_mpoly_set_length(C, len, ctx);
  return true;
}

}  // namespace

bool mul_fmpz(fmpz_mpoly_t C, const fmpz_mpoly_t A, const fmpz_mpoly_t B, const fmpz_mpoly_ctx_t ctx)
{
  const int kernel = level();
  if (kernel < 1) return false;
  // Every coefficient of the product, and every partial sum of one, is at
  // most |A|_2 |B|_2 (Cauchy-Schwarz on each sum of products); the primes'
  // product must exceed twice that.
  const double need = log2_norm(A->coeffs, A->length) + log2_norm(B->coeffs, B->length) + 1;
  // Where twice the bound fits a signed word and the coefficients fit 32
  // bits, the cells sum the products exactly: one pass, no primes.
  const bool exact = need <= kExactBits && fit_int32(A->coeffs, A->length) &&
                     fit_int32(B->coeffs, B->length);
  const u64 *primes = integer_primes();
  int L = 0;
  if (!exact)
    {
      double have = 0;
      while (L < kMaxPrimes && have < need) have += std::log2(static_cast<double>(primes[L++]));
      if (have < need) return false;
      // Where FLINT's own bound lets it accumulate in single words, its
      // array product costs about as much as two passes of the kernel
      // with their reductions: more primes do not pay.
      const slong na = A->length, nb = B->length;
      if (L > 1 && na > 0 && nb > 0)
        {
          const ulong bits = FLINT_ABS(_fmpz_vec_max_bits(A->coeffs, na)) +
                             FLINT_ABS(_fmpz_vec_max_bits(B->coeffs, nb)) +
                             FLINT_BIT_COUNT(static_cast<ulong>(std::min(na, nb))) + 1;
          if (bits < FLINT_BITS) return false;
        }
    }
  Prepared X;
  if (!X.make(ctx->minfo, A->exps, A->length, A->bits, B->exps, B->length, B->bits)) return false;
  const fmpz_mpoly_struct *T = X.t_is_a ? A : B;
  const fmpz_mpoly_struct *R = X.t_is_a ? B : A;
  if (exact)
    mul_words(kernel, C, X, T, R, ctx);
  else if (!mul_residues(kernel, L, C, X, T, R, ctx))
    return false;
  gProducts.fetch_add(1, std::memory_order_relaxed);
  if (exact) gExactProducts.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace polyring_dense
