// Row reduction of the F4 engine.
//
// Phase 1: every row to reduce is spread into a dense row and reduced
// against the reducer rows, column by column from the left; what remains
// lies in columns without a reducer.  On the residue path with AVX2 the
// rows go in blocks of four or eight, interleaved, so that each reducer row
// is read once per block.  Phase 2: Gaussian elimination of
// those rows among themselves gives the new pivots, made monic.  Phase 3:
// each new pivot is reduced against the others, so the new basis elements
// are reduced.  On the residue path all three phases hand their rows out in
// order to the arena's threads, and phase 2 claims lead columns atomically;
// every result depends only on the row space, never on the threads.
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/queuing_mutex.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#define F4_ROW_BLOCKS 1
#endif

#include "interrupted.hpp"
#include "platform/computations/f4gb-internal.hpp"

namespace {

// Rows per block between two interrupt polls of the calling thread.
constexpr size_t kRowsPerPoll = 2048;

// The widest matrices reduced in blocks of eight and of four rows.
constexpr size_t kEightLanesCols = size_t{1} << 14;
constexpr size_t kFourLanesCols = size_t{1} << 17;
// Blocks of eight rows on all threads together take at most this many
// columns' room (a block's column is 64 bytes): four megabytes.
constexpr size_t kEightLanesThreadCols = size_t{1} << 16;

// New pivot rows spanning at least this many columns may be kept dense.
constexpr size_t kDenseSpan = 16;

uint64_t inverse_mod(uint64_t a, uint64_t p)
{
  int64_t t = 0, newt = 1;
  int64_t r = static_cast<int64_t>(p), newr = static_cast<int64_t>(a % p);
  while (newr != 0)
    {
      int64_t q = r / newr;
      int64_t tmp = t - q * newt;
      t = newt;
      newt = tmp;
      tmp = r - q * newr;
      r = newr;
      newr = tmp;
    }
  if (t < 0) t += static_cast<int64_t>(p);
  return static_cast<uint64_t>(t);
}

// Runs body(i) for i in [0, n) over the engine's arena, polling the
// caller's interrupt flag between blocks of rows.  False when interrupted.
template <typename Body>
bool parallel_rows(tbb::task_arena &arena, size_t n, const Body &body)
{
  for (size_t start = 0; start < n; start += kRowsPerPoll)
    {
      if (system_interrupted()) return false;
      size_t end = std::min(n, start + kRowsPerPoll);
      arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(start, end, 8),
                          [&](const tbb::blocked_range<size_t> &r) {
                            for (size_t i = r.begin(); i != r.end(); ++i) body(i);
                          });
      });
    }
  return !system_interrupted();
}

}  // namespace

// ---- residue path ----------------------------------------------------------------

namespace {

// Barrett reduction modulo p < 2^32 of any 64-bit value.
struct ModP
{
  uint64_t p;
  uint64_t m;  // floor(2^64 / p)
  explicit ModP(uint64_t p0) : p(p0), m(p0 > 1 ? ~uint64_t{0} / p0 : 0) {}
  uint64_t operator()(uint64_t a) const
  {
    uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * m) >> 64);
    uint64_t r = a - q * p;
    return r >= p ? r - p : r;
  }
};

// A sparse row as the kernels read it: no row when cols is null.  A new
// pivot row that fills most of its span is read in its dense form too:
// dense[k] the coefficient of column cols[0] + k, for k < span.
template <typename Col, typename Coeff>
struct SparseViewT
{
  const Col *cols;
  const Coeff *coeffs;
  int len;
  const uint32_t *dense = nullptr;
  int span = 0;
};
typedef SparseViewT<int, uint32_t> SparseView;
// A reducer row with at most 2^16 columns and residues below 2^16.
typedef SparseViewT<uint16_t, uint16_t> NarrowView;

// A new pivot row (F4GB::NewRow) in either form.
template <typename View, typename Row>
View view_of(const Row &r)
{
  const uint32_t *dense = r.dense.empty() ? nullptr : r.dense.data();
  int span = static_cast<int>(r.dense.size());
  if constexpr (std::is_same<View, NarrowView>::value)
    return View{r.cols16.data(), r.res16.data(), static_cast<int>(r.cols16.size()), dense, span};
  else
    return View{r.cols.data(), r.res.data(), static_cast<int>(r.cols.size()), dense, span};
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void add_dense_avx2(uint64_t *d, const uint32_t *v, size_t n, uint64_t a)
{
  __m256i va = _mm256_set1_epi64x(static_cast<long long>(a));
  size_t k = 0;
  for (; k + 8 <= n; k += 8)
    {
      __m256i x0 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(v + k)));
      __m256i x1 = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(v + k + 4)));
      __m256i *y0 = reinterpret_cast<__m256i *>(d + k);
      __m256i *y1 = reinterpret_cast<__m256i *>(d + k + 4);
      _mm256_storeu_si256(y0, _mm256_add_epi64(_mm256_loadu_si256(y0), _mm256_mul_epu32(x0, va)));
      _mm256_storeu_si256(y1, _mm256_add_epi64(_mm256_loadu_si256(y1), _mm256_mul_epu32(x1, va)));
    }
  for (; k < n; k++) d[k] += a * v[k];
}

bool has_avx2()
{
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

// d[k] += a * v[k] for k < n (a and the v[k] below 2^32).
void add_dense(uint64_t *d, const uint32_t *v, size_t n, uint64_t a)
{
#if defined(__x86_64__)
  if (has_avx2())
    {
      add_dense_avx2(d, v, n, a);
      return;
    }
#endif
  for (size_t k = 0; k < n; k++) d[k] += a * v[k];
}

// Cancels, from the left, every column in [start, last] of the dense row d
// for which pivot(c) gives a monic row; last grows with the pivots' reach.
// Entries left are reduced below p.  lazy_bound cancellations may pile up
// in one entry before the row is normalised.
template <typename Pivot>
void eliminate(uint64_t *d, int start, int &last, const ModP &mod, uint64_t lazy_bound,
               const Pivot &pivot)
{
  const uint64_t p = mod.p;
  uint64_t ops = 0;
  for (int c = start; c <= last; c++)
    {
      if (d[c] == 0)
        {
          // Runs of zeros, four columns at a time.
          while (c + 3 <= last && (d[c] | d[c + 1] | d[c + 2] | d[c + 3]) == 0) c += 4;
          while (c <= last && d[c] == 0) c++;
          if (c > last) break;
        }
      uint64_t v = mod(d[c]);
      if (v == 0)
        {
          d[c] = 0;
          continue;
        }
      const auto pr = pivot(c);
      if (pr.cols == nullptr)
        {
          d[c] = v;
          continue;
        }
      uint64_t a = p - v;
      int end;
      if (pr.dense != nullptr)
        {
          add_dense(d + c + 1, pr.dense + 1, static_cast<size_t>(pr.span - 1), a);
          end = c + pr.span - 1;
        }
      else
        {
          const auto *pc = pr.cols;
          const auto *pv = pr.coeffs;
          int t = 1;
          for (; t + 4 <= pr.len; t += 4)
            {
              size_t c0 = pc[t], c1 = pc[t + 1], c2 = pc[t + 2], c3 = pc[t + 3];
              uint64_t x0 = a * pv[t], x1 = a * pv[t + 1], x2 = a * pv[t + 2], x3 = a * pv[t + 3];
              d[c0] += x0;
              d[c1] += x1;
              d[c2] += x2;
              d[c3] += x3;
            }
          for (; t < pr.len; t++) d[pc[t]] += a * pv[t];
          end = static_cast<int>(pc[pr.len - 1]);
        }
      d[c] = 0;
      if (end > last) last = end;
      if (++ops == lazy_bound)
        {
          for (int k = c + 1; k <= last; k++)
            if (d[k] >= p) d[k] = mod(d[k]);
          ops = 0;
        }
    }
}

// Moves the nonzero entries of d[first..last] into out, zeroing d.
void gather(uint64_t *d, int first, int last, const ModP &mod, f4_vector<int> &cols,
            f4_vector<uint32_t> &res)
{
  cols.clear();
  res.clear();
  for (int c = first; c <= last; c++)
    {
      if (d[c] == 0) continue;
      uint64_t v = mod(d[c]);
      d[c] = 0;
      if (v == 0) continue;
      cols.push_back(c);
      res.push_back(static_cast<uint32_t>(v));
    }
}

// After the reducer rows, the entries of d left lie in the columns without
// one, free_cols (increasing): moves those in [first, last] into out, their
// columns numbered by their places in free_cols, zeroing d.
void gather_free(uint64_t *d, int first, int last, const f4_vector<int> &free_cols, const ModP &mod,
                 f4_vector<int> &cols, f4_vector<uint32_t> &res)
{
  cols.clear();
  res.clear();
  auto k = std::lower_bound(free_cols.begin(), free_cols.end(), first);
  for (; k != free_cols.end() && *k <= last; ++k)
    {
      uint64_t &x = d[*k];
      if (x == 0) continue;
      uint64_t v = mod(x);
      x = 0;
      if (v == 0) continue;
      cols.push_back(static_cast<int>(k - free_cols.begin()));
      res.push_back(static_cast<uint32_t>(v));
    }
}

#if F4_ROW_BLOCKS
// Rows reduced a block at a time: L dense rows interleaved (L = 4 or 8),
// the entries of column c at d[Lc .. Lc+L-1] (32-byte aligned), so that
// each reducer row is read once for the block and added to its rows with
// one vector multiply-add per entry and four rows.  A row that does not
// need the reducer gets the multiplier zero.
template <size_t L>
using Lanes = __m256i[L / 4];

// y[k] += a[k] * b for k < V (the low 32 bits of each lane multiplied).
template <size_t V>
__attribute__((target("avx2"), always_inline)) inline void add_lanes(__m256i *y, const __m256i *a, __m256i b)
{
  for (size_t k = 0; k < V; k++)
    _mm256_store_si256(y + k, _mm256_add_epi64(_mm256_load_si256(y + k), _mm256_mul_epu32(a[k], b)));
}

// eliminate() on a block of L rows.
template <size_t L, typename Pivot>
__attribute__((target("avx2"))) void eliminate_block(uint64_t *d, int start, int &last, const ModP &mod,
                                                     uint64_t lazy_bound, const Pivot &pivot)
{
  constexpr size_t V = L / 4;  // vectors per column
  const uint64_t p = mod.p;
  uint64_t ops = 0;
  __m256i *y = reinterpret_cast<__m256i *>(d);
  for (int c = start; c <= last; c++)
    {
      uint64_t *dc = d + L * static_cast<size_t>(c);
      __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i *>(dc));
      for (size_t k = 1; k < V; k++) x = _mm256_or_si256(x, _mm256_load_si256(reinterpret_cast<const __m256i *>(dc) + k));
      if (_mm256_testz_si256(x, x)) continue;
      uint64_t v[L];
      uint64_t any = 0;
      for (size_t j = 0; j < L; j++)
        {
          v[j] = mod(dc[j]);
          any |= v[j];
        }
      const auto pr = pivot(c);
      if (pr.cols == nullptr || any == 0)
        {
          for (size_t j = 0; j < L; j++) dc[j] = v[j];
          continue;
        }
      Lanes<L> a;
      for (size_t k = 0; k < V; k++)
        a[k] = _mm256_set_epi64x(static_cast<long long>(v[4 * k + 3] != 0 ? p - v[4 * k + 3] : 0),
                                 static_cast<long long>(v[4 * k + 2] != 0 ? p - v[4 * k + 2] : 0),
                                 static_cast<long long>(v[4 * k + 1] != 0 ? p - v[4 * k + 1] : 0),
                                 static_cast<long long>(v[4 * k] != 0 ? p - v[4 * k] : 0));
      const auto *pc = pr.cols;
      const auto *pv = pr.coeffs;
      int t = 1;
      // Four entries a step: their coefficients loaded at once, each spread
      // over the lanes.  The columns of a row differ, so that the four
      // updates of a step never meet.
      for (; t + 4 <= pr.len; t += 4)
        {
          __m256i cf;
          if constexpr (sizeof(*pv) == 2)
            cf = _mm256_cvtepu16_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pv + t)));
          else
            cf = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pv + t)));
          add_lanes<V>(y + V * pc[t], a, _mm256_permute4x64_epi64(cf, 0x00));
          add_lanes<V>(y + V * pc[t + 1], a, _mm256_permute4x64_epi64(cf, 0x55));
          add_lanes<V>(y + V * pc[t + 2], a, _mm256_permute4x64_epi64(cf, 0xAA));
          add_lanes<V>(y + V * pc[t + 3], a, _mm256_permute4x64_epi64(cf, 0xFF));
        }
      for (; t < pr.len; t++) add_lanes<V>(y + V * pc[t], a, _mm256_set1_epi64x(static_cast<long long>(pv[t])));
      for (size_t k = 0; k < V; k++) _mm256_store_si256(reinterpret_cast<__m256i *>(dc) + k, _mm256_setzero_si256());
      if (static_cast<int>(pc[pr.len - 1]) > last) last = static_cast<int>(pc[pr.len - 1]);
      if (++ops == lazy_bound)
        {
          for (size_t k = L * static_cast<size_t>(c + 1); k < L * (static_cast<size_t>(last) + 1); k++)
            if (d[k] >= p) d[k] = mod(d[k]);
          ops = 0;
        }
    }
}

// gather_free() of each row of a block of L (out[j] null: no row j): the
// entries reduced in place and counted first, then moved out.
template <size_t L, typename Row>
void gather_free_block(uint64_t *d, int first, int last, const f4_vector<int> &free_cols, const ModP &mod,
                       Row *const *out)
{
  auto lo = std::lower_bound(free_cols.begin(), free_cols.end(), first);
  auto hi = std::upper_bound(lo, free_cols.end(), last);
  auto zero = [](const uint64_t *x) {
    uint64_t any = 0;
    for (size_t j = 0; j < L; j++) any |= x[j];
    return any == 0;
  };
  size_t count[L] = {};
  for (auto k = lo; k != hi; ++k)
    {
      uint64_t *x = d + L * static_cast<size_t>(*k);
      if (zero(x)) continue;
      for (size_t j = 0; j < L; j++)
        {
          x[j] = mod(x[j]);
          count[j] += x[j] != 0;
        }
    }
  int *cols[L];
  uint32_t *res[L];
  for (size_t j = 0; j < L; j++)
    {
      if (out[j] == nullptr) continue;
      out[j]->cols.resize(count[j]);
      out[j]->res.resize(count[j]);
      cols[j] = out[j]->cols.data();
      res[j] = out[j]->res.data();
    }
  for (auto k = lo; k != hi; ++k)
    {
      uint64_t *x = d + L * static_cast<size_t>(*k);
      if (zero(x)) continue;
      int col = static_cast<int>(k - free_cols.begin());
      for (size_t j = 0; j < L; j++)
        {
          if (x[j] == 0) continue;
          *cols[j]++ = col;
          *res[j]++ = static_cast<uint32_t>(x[j]);
          x[j] = 0;
        }
    }
}

bool row_blocks_supported() { return has_avx2(); }
#endif

void make_monic(f4_vector<uint32_t> &res, const ModP &mod)
{
  uint64_t inv = inverse_mod(res[0], mod.p);
  if (inv == 1) return;
  for (uint32_t &x : res) x = static_cast<uint32_t>(mod(x * inv));
}

}  // namespace

F4GB::PrimeReducer::PrimeReducer(const F4GB &E0, const coefficient_matrix &m,
                                 const f4_vector<int> &piv,
                                 const f4_vector<const uint16_t *> &narrow)
    : E(E0), mat(m), pivot_of(piv), narrow_of(narrow), p(E0.mP)
{
  uint64_t sq = (p - 1) * (p - 1);
  lazy_bound = sq == 0 ? UINT64_MAX : (UINT64_MAX - p) / sq;
  if (lazy_bound == 0) lazy_bound = 1;
}

const uint32_t *F4GB::PrimeReducer::coeffs_of(const row_elem &r) const
{
  if (r.monom == nullptr) return E.mGensResidues[static_cast<size_t>(r.elem)].data();
  return E.mGBResidues[static_cast<size_t>(r.elem)].data();
}

uint64_t *F4GB::PrimeReducer::dense_row_of_thread(size_t rows) const
{
  // Room for `rows` interleaved rows, 32-byte aligned.
  f4_vector<uint64_t> &d = E.mDense->local();
  size_t need = rows * pivot_of.size() + 4;
  if (d.size() < need) d.resize(need, 0);
  uintptr_t at = reinterpret_cast<uintptr_t>(d.data());
  return d.data() + ((32 - at % 32) % 32) / sizeof(uint64_t);
}

const uint16_t *F4GB::PrimeReducer::narrow_coeffs_of(const row_elem &r) const
{
  if (r.monom == nullptr) return E.mGensResidues16[static_cast<size_t>(r.elem)].data();
  return E.mGBResidues16[static_cast<size_t>(r.elem)].data();
}

namespace {

// Runs body(i) for every i in [0, n), the rows handed out in increasing
// order to whichever thread of the arena is free (one thread: in order on
// the calling thread).  The calling thread polls its interrupt flag every
// few rows (alone, every per_poll of them) and then stops the others; false
// when interrupted.
template <typename Body>
bool rows_in_order(tbb::task_arena &arena, size_t n, const Body &body, size_t per_poll = kRowsPerPoll)
{
  if (n == 0) return !system_interrupted();
  int workers = arena.max_concurrency();
  if (workers <= 1 || n == 1)
    {
      for (size_t i = 0; i < n; i++)
        {
          if (i % per_poll == 0 && system_interrupted()) return false;
          body(i);
        }
      return !system_interrupted();
    }
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  const std::thread::id caller = std::this_thread::get_id();
  size_t tasks = std::min(n, static_cast<size_t>(workers));
  arena.execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, tasks, 1),
        [&](const tbb::blocked_range<size_t> &) {
          bool polls = std::this_thread::get_id() == caller;
          size_t done = 0;
          for (;;)
            {
              if (stop.load(std::memory_order_relaxed)) return;
              if (polls && ++done % 64 == 0 && system_interrupted())
                {
                  stop.store(true, std::memory_order_relaxed);
                  return;
                }
              size_t i = next.fetch_add(1, std::memory_order_relaxed);
              if (i >= n) return;
              body(i);
            }
        },
        tbb::simple_partitioner());
  });
  return !stop.load() && !system_interrupted();
}

}  // namespace

bool F4GB::PrimeReducer::reduce(const f4_vector<int> &todo, f4_vector<NewRow> &result,
                                F4GB::Stats &stats)
{
  size_t ncols = pivot_of.size();
  ModP mod(p);
  auto dense_row = [&] { return dense_row_of_thread(1); };

  // What phase 1 leaves lies in the columns without a reducer; phases 2
  // and 3 number those columns 0, 1, ... in the same order, so that their
  // dense rows span only them.
  f4_vector<int> free_cols;
  for (size_t c = 0; c < ncols; c++)
    if (pivot_of[c] < 0) free_cols.push_back(static_cast<int>(c));

  // Phase 1, the reducer rows read by column in the narrow form when
  // there is one.
  f4_vector<NewRow> reduced(todo.size());
  auto single_rows = [&](const auto &old_pivot) {
    return rows_in_order(*E.mArena, todo.size(), [&](size_t i) {
      const row_elem &r = mat.rows[static_cast<size_t>(todo[i])];
      if (r.len == 0) return;
      uint64_t *d = dense_row();
      const uint32_t *cf = coeffs_of(r);
      for (int t = 0; t < r.len; t++) d[r.comps[t]] = cf[t];
      int first = r.comps[0];
      int last = r.comps[r.len - 1];
      eliminate(d, first, last, mod, lazy_bound, old_pivot);
      NewRow &out = reduced[i];
      gather_free(d, first, last, free_cols, mod, out.cols, out.res);
    });
  };
#if F4_ROW_BLOCKS
  auto row_blocks = [&](auto lanes, const auto &old_pivot) {
    constexpr size_t L = decltype(lanes)::value;
    size_t nblocks = (todo.size() + L - 1) / L;
    return rows_in_order(*E.mArena, nblocks, [&](size_t b) {
      uint64_t *d = dense_row_of_thread(L);
      NewRow *out[L] = {};
      int first = INT32_MAX, last = -1;
      for (size_t j = 0; j < L; j++)
        {
          size_t i = b * L + j;
          if (i >= todo.size()) break;
          const row_elem &r = mat.rows[static_cast<size_t>(todo[i])];
          if (r.len == 0) continue;
          out[j] = &reduced[i];
          const uint32_t *cf = coeffs_of(r);
          for (int t = 0; t < r.len; t++) d[L * static_cast<size_t>(r.comps[t]) + j] = cf[t];
          first = std::min(first, r.comps[0]);
          last = std::max(last, r.comps[r.len - 1]);
        }
      if (last < 0) return;
      eliminate_block<L>(d, first, last, mod, lazy_bound, old_pivot);
      gather_free_block<L>(d, first, last, free_cols, mod, out);
    }, kRowsPerPoll / L);
  };
  // Blocks of eight rows up to 2^14 columns (a megabyte a thread), of four
  // up to 2^17; beyond, the rows one at a time.
  int lanes = 1;
  size_t threads = static_cast<size_t>(std::max(1, E.mArena->max_concurrency()));
  if (row_blocks_supported() && todo.size() > 1)
    {
      if (E.mRowLanes != 0)
        lanes = E.mRowLanes;
      else if (ncols <= kEightLanesCols && ncols * threads <= kEightLanesThreadCols)
        lanes = 8;
      else if (ncols <= kFourLanesCols)
        lanes = 4;
    }
  auto phase1 = [&](const auto &old_pivot) {
    if (lanes == 8) return row_blocks(std::integral_constant<size_t, 8>(), old_pivot);
    if (lanes == 4) return row_blocks(std::integral_constant<size_t, 4>(), old_pivot);
    return single_rows(old_pivot);
  };
#else
  auto phase1 = single_rows;
#endif
  bool ok;
  if (!narrow_of.empty())
    {
      f4_vector<NarrowView> reducers(ncols, NarrowView{nullptr, nullptr, 0});
      for (size_t c = 0; c < ncols; c++)
        {
          int piv = pivot_of[c];
          if (piv < 0) continue;
          const row_elem &r = mat.rows[static_cast<size_t>(piv)];
          reducers[c] = NarrowView{narrow_of[c], narrow_coeffs_of(r), r.len};
        }
      ok = phase1([&](int c) { return reducers[static_cast<size_t>(c)]; });
    }
  else
    {
      f4_vector<SparseView> reducers(ncols, SparseView{nullptr, nullptr, 0});
      for (size_t c = 0; c < ncols; c++)
        {
          int piv = pivot_of[c];
          if (piv < 0) continue;
          const row_elem &r = mat.rows[static_cast<size_t>(piv)];
          reducers[c] = SparseView{r.comps, coeffs_of(r), r.len};
        }
      ok = phase1([&](int c) { return reducers[static_cast<size_t>(c)]; });
    }
  if (!ok) return false;
  stats.n_rows_reduced += static_cast<long>(todo.size());

  // Phase 2: Gaussian elimination of the rows left, shortest first among
  // those that share a lead column.  A row is reduced against the new
  // pivots found so far and then claims its lead column; with several
  // threads another row may have claimed it meanwhile, and the row goes on
  // against that one.  The reduced echelon form that phase 3 makes is
  // unique, so neither the order nor the thread count shows in the result.
  f4_vector<size_t> live;
  for (size_t i = 0; i < reduced.size(); i++)
    if (!reduced[i].cols.empty()) live.push_back(i);
  std::stable_sort(live.begin(), live.end(), [&](size_t a, size_t b) {
    if (reduced[a].cols[0] != reduced[b].cols[0]) return reduced[a].cols[0] < reduced[b].cols[0];
    return reduced[a].cols.size() < reduced[b].cols.size();
  });
  // With narrow reducers the new pivots are read in 16 bits too (their
  // compact columns number fewer than the matrix's).
  if (!narrow_of.empty()) return new_pivots(reduced, live, free_cols, NarrowView{}, result, stats);
  return new_pivots(reduced, live, free_cols, SparseView{}, result, stats);
}

template <typename View>
bool F4GB::PrimeReducer::new_pivots(f4_vector<NewRow> &reduced, const f4_vector<size_t> &live,
                                    const f4_vector<int> &free_cols, View, f4_vector<NewRow> &result,
                                    F4GB::Stats &stats)
{
  constexpr bool narrow = std::is_same<View, NarrowView>::value;
  ModP mod(p);
  auto dense_row = [&] { return dense_row_of_thread(1); };
  size_t nfree = free_cols.size();
  // By compact column: the row of reduced that is its new pivot, or -1.
  std::unique_ptr<std::atomic<int>[]> owner(new std::atomic<int>[nfree > 0 ? nfree : 1]);
  for (size_t c = 0; c < nfree; c++) owner[c].store(-1, std::memory_order_relaxed);
  auto new_pivot = [&](int c) {
    int k = owner[static_cast<size_t>(c)].load(std::memory_order_acquire);
    if (k < 0) return View{nullptr, nullptr, 0};
    return view_of<View>(reduced[static_cast<size_t>(k)]);
  };
  std::atomic<long> zeros{static_cast<long>(reduced.size() - live.size())};
  bool ok = rows_in_order(*E.mArena, live.size(), [&](size_t i) {
    int idx = static_cast<int>(live[i]);
    NewRow &row = reduced[static_cast<size_t>(idx)];
    uint64_t *d = dense_row();
    for (;;)
      {
        int first = row.cols[0];
        if (owner[static_cast<size_t>(first)].load(std::memory_order_acquire) >= 0)
          {
            for (size_t t = 0; t < row.cols.size(); t++) d[row.cols[t]] = row.res[t];
            int last = row.cols.back();
            eliminate(d, first, last, mod, lazy_bound, new_pivot);
            gather(d, first, last, mod, row.cols, row.res);
            if (row.cols.empty())
              {
                zeros.fetch_add(1, std::memory_order_relaxed);
                return;
              }
          }
        make_monic(row.res, mod);
        if (narrow)
          {
            row.cols16.assign(row.cols.begin(), row.cols.end());
            row.res16.assign(row.res.begin(), row.res.end());
          }
        // Filling at least half its span, the row is added densely.
        size_t span = static_cast<size_t>(row.cols.back() - row.cols[0]) + 1;
        if (2 * row.cols.size() >= span && span >= kDenseSpan)
          {
            row.dense.assign(span, 0);
            for (size_t t = 0; t < row.cols.size(); t++)
              row.dense[static_cast<size_t>(row.cols[t] - row.cols[0])] = row.res[t];
          }
        else
          row.dense.clear();
        int expected = -1;
        if (owner[static_cast<size_t>(row.cols[0])].compare_exchange_strong(
                expected, idx, std::memory_order_acq_rel, std::memory_order_acquire))
          return;
      }
  });
  if (!ok) return false;
  stats.n_reductions_to_zero += zeros.load();

  // The new pivots by lead column.
  f4_vector<int> newpivot_of(nfree, -1);
  f4_vector<int> pivot_rows;
  for (size_t c = 0; c < nfree; c++)
    {
      int k = owner[c].load(std::memory_order_relaxed);
      if (k < 0) continue;
      newpivot_of[c] = static_cast<int>(pivot_rows.size());
      pivot_rows.push_back(k);
    }
  auto final_pivot = [&](int c) {
    int k = newpivot_of[static_cast<size_t>(c)];
    if (k < 0) return View{nullptr, nullptr, 0};
    return view_of<View>(reduced[static_cast<size_t>(pivot_rows[static_cast<size_t>(k)])]);
  };

  // Phase 3: each new pivot's tail against the other new pivots; the
  // columns back to the matrix's.
  result.assign(pivot_rows.size(), NewRow());
  ok = rows_in_order(*E.mArena, pivot_rows.size(), [&](size_t i) {
    const NewRow &row = reduced[static_cast<size_t>(pivot_rows[i])];
    NewRow &out = result[i];
    bool touched = false;
    for (size_t t = 1; t < row.cols.size() && !touched; t++)
      touched = newpivot_of[static_cast<size_t>(row.cols[t])] >= 0;
    if (!touched)
      {
        out.cols = row.cols;
        out.res = row.res;
      }
    else
      {
        uint64_t *dd = dense_row();
        for (size_t t = 0; t < row.cols.size(); t++) dd[row.cols[t]] = row.res[t];
        int first = row.cols[0];
        int last = row.cols.back();
        eliminate(dd, first + 1, last, mod, lazy_bound, final_pivot);
        gather(dd, first, last, mod, out.cols, out.res);
      }
    for (int &c : out.cols) c = free_cols[static_cast<size_t>(c)];
  });
  return ok;
}

// ---- vector-arithmetic path ------------------------------------------------------

namespace {

// A dense row of one thread, released with the thread's storage.
struct DenseRow
{
  const VectorArithmetic *va = nullptr;
  ElementArray a;
  DenseRow(const VectorArithmetic *v, int n) : va(v), a(v->allocateElementArray(n)) {}
  ~DenseRow()
  {
    if (!a.isNull()) va->deallocateElementArray(a);
  }
  DenseRow(const DenseRow &) = delete;
  DenseRow &operator=(const DenseRow &) = delete;
};

}  // namespace

F4GB::GenericReducer::GenericReducer(const F4GB &E0, const coefficient_matrix &m,
                                     const f4_vector<int> &piv)
    : E(E0), mat(m), pivot_of(piv)
{
}

const ElementArray &F4GB::GenericReducer::coeffs_of(const row_elem &r) const
{
  if (r.monom == nullptr) return E.gens[static_cast<size_t>(r.elem)]->poly.coeffs;
  return E.gb[static_cast<size_t>(r.elem)]->poly.coeffs;
}

bool F4GB::GenericReducer::reduce(const f4_vector<int> &todo, f4_vector<NewRow> &result,
                                  F4GB::Stats &stats)
{
  const VectorArithmetic *va = E.mVA;
  int ncols = static_cast<int>(pivot_of.size());
  tbb::enumerable_thread_specific<std::unique_ptr<DenseRow>> denses;
  auto dense_row = [&]() -> ElementArray & {
    std::unique_ptr<DenseRow> &d = denses.local();
    if (!d) d.reset(new DenseRow(va, ncols));
    return d->a;
  };
  MemoryBlock block;
  tbb::queuing_mutex lock;

  // Gathers dense[first..last] into out and zeroes it.
  auto gather = [&](ElementArray &dense, NewRow &out, int first, int last) {
    ElementArray sparse = va->allocateElementArray();
    Range<int> cols;
    va->safeDenseToSparse(dense, sparse, cols, first, last, block, lock);
    out.cols.assign(cols.begin(), cols.end());
    if (out.cols.empty())
      {
        va->deallocateElementArray(sparse);
        out.has_coeffs = false;
      }
    else
      {
        out.coeffs = sparse;
        out.has_coeffs = true;
      }
  };

  // Phase 1.
  f4_vector<NewRow> reduced(todo.size());
  bool ok = parallel_rows(*E.mArena, todo.size(), [&](size_t i) {
    const row_elem &r = mat.rows[static_cast<size_t>(todo[i])];
    if (r.len == 0) return;
    ElementArray &dense = dense_row();
    va->fillDenseArray(dense, coeffs_of(r), Range<int const>(r.comps, r.comps + r.len));
    int first = r.comps[0];
    int last = r.comps[r.len - 1];
    for (int c = va->denseNextNonzero(dense, first, last); c <= last;
         c = va->denseNextNonzero(dense, c + 1, last))
      {
        int piv = pivot_of[static_cast<size_t>(c)];
        if (piv < 0) continue;
        const row_elem &pr = mat.rows[static_cast<size_t>(piv)];
        va->denseCancelFromSparse(dense, coeffs_of(pr), Range<int const>(pr.comps, pr.comps + pr.len));
        if (pr.comps[pr.len - 1] > last) last = pr.comps[pr.len - 1];
      }
    gather(dense, reduced[i], first, last);
  });
  auto release = [&](f4_vector<NewRow> &rows) {
    for (NewRow &r : rows)
      if (r.has_coeffs)
        {
          va->deallocateElementArray(r.coeffs);
          r.has_coeffs = false;
        }
  };
  if (!ok)
    {
      release(reduced);
      return false;
    }
  stats.n_rows_reduced += static_cast<long>(todo.size());

  // Phase 2.
  f4_vector<size_t> order;
  for (size_t i = 0; i < reduced.size(); i++)
    if (!reduced[i].cols.empty()) order.push_back(i);
  stats.n_reductions_to_zero += static_cast<long>(todo.size() - order.size());
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (reduced[a].cols[0] != reduced[b].cols[0]) return reduced[a].cols[0] < reduced[b].cols[0];
    return reduced[a].cols.size() < reduced[b].cols.size();
  });
  f4_vector<int> newpivot_of(static_cast<size_t>(ncols), -1);
  f4_vector<NewRow> pivots;
  ElementArray &dense = dense_row();
  for (size_t idx : order)
    {
      if (system_interrupted())
        {
          release(reduced);
          release(pivots);
          return false;
        }
      NewRow &row = reduced[idx];
      int first = row.cols[0];
      int last = row.cols.back();
      va->fillDenseArray(dense, row.coeffs, Range<int const>(row.cols.data(), row.cols.data() + row.cols.size()));
      for (int c = va->denseNextNonzero(dense, first, last); c <= last;
           c = va->denseNextNonzero(dense, c + 1, last))
        {
          int piv = newpivot_of[static_cast<size_t>(c)];
          if (piv < 0) continue;
          const NewRow &pr = pivots[static_cast<size_t>(piv)];
          va->denseCancelFromSparse(dense, pr.coeffs,
                                    Range<int const>(pr.cols.data(), pr.cols.data() + pr.cols.size()));
          if (pr.cols.back() > last) last = pr.cols.back();
        }
      va->deallocateElementArray(row.coeffs);
      row.has_coeffs = false;
      NewRow out;
      gather(dense, out, first, last);
      if (out.cols.empty())
        {
          stats.n_reductions_to_zero++;
          continue;
        }
      va->makeMonic(out.coeffs);
      newpivot_of[static_cast<size_t>(out.cols[0])] = static_cast<int>(pivots.size());
      pivots.push_back(std::move(out));
    }

  // Phase 3.
  result.assign(pivots.size(), NewRow());
  ok = parallel_rows(*E.mArena, pivots.size(), [&](size_t i) {
    const NewRow &row = pivots[i];
    ElementArray &dd = dense_row();
    int first = row.cols[0];
    int last = row.cols.back();
    va->fillDenseArray(dd, row.coeffs, Range<int const>(row.cols.data(), row.cols.data() + row.cols.size()));
    for (int c = va->denseNextNonzero(dd, first + 1, last); c <= last;
         c = va->denseNextNonzero(dd, c + 1, last))
      {
        int piv = newpivot_of[static_cast<size_t>(c)];
        if (piv < 0) continue;
        const NewRow &pr = pivots[static_cast<size_t>(piv)];
        va->denseCancelFromSparse(dd, pr.coeffs,
                                  Range<int const>(pr.cols.data(), pr.cols.data() + pr.cols.size()));
        if (pr.cols.back() > last) last = pr.cols.back();
      }
    gather(dd, result[i], first, last);
  });
  release(pivots);
  if (!ok)
    {
      release(result);
      return false;
    }
  return true;
}
