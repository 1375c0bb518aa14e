#include "schreyer-resolutions/res-monomial-sorter.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>
#include <tbb/spin_mutex.h>

#include "exceptions.hpp"
#include "imonorder.hpp"
#include "platform/rings/monoid.hpp"
#include "schreyer-resolutions/res-monoid-dense.hpp"
#include "schreyer-resolutions/res-poly-ring.hpp"

std::atomic<int64_t> MonomialSorterObject::mNumComparisons{0};

bool MonomialSorterObject::operator()(int a, int b) const
{
  ++*mCount;
  const int *ra = mRecords[static_cast<size_t>(a)];
  const int *rb = mRecords[static_cast<size_t>(b)];
  int c = mMonoid.compare(ra + 2, ra[1], rb + 2, rb[1]);
  if (c != 0) return c > 0;
  return ra[0] > rb[0];
}

ResMonomialSorter::ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM,
                                     const ResSchreyerOrder &order,
                                     const std::vector<const int *> &monoms, ResSortScratch *scratch)
    : ResMonomialSorter(M, RM, order, monoms.data(), monoms.size(), scratch)
{
}

ResMonomialSorter::ResMonomialSorter(const Monoid &M, const ResMonoidDense &RM,
                                     const ResSchreyerOrder &order, const int *const *monoms, size_t n,
                                     ResSortScratch *scratch)
    : mMonoid(M),
      mResMonoid(RM),
      mOrder(order),
      mMonomials(monoms),
      mCount(n),
      mScratch(scratch ? *scratch : mOwnScratch)
{
}

void ResMonomialSorter::buildRecords(bool parallel)
{
  const int nvars = mResMonoid.n_vars();
  const size_t rec = static_cast<size_t>(mMonoid.monomial_size()) + 2;
  mStorage.assign(rec * mCount, 0);
  mRecords.resize(mCount);
  auto build = [&](size_t begin, size_t end) {
    std::vector<int, ResMallocAllocator<int>> e1(static_cast<size_t>(nvars)), e2(static_cast<size_t>(nvars));
    for (size_t i = begin; i < end; i++)
      {
        const int *m = mMonomials[i];
        int k = mResMonoid.get_component(m);
        const int *T = mOrder.mTotalMonom[static_cast<size_t>(k)];
        mResMonoid.to_expvector(m, e1.data());
        mResMonoid.to_expvector(T, e2.data());
        for (int v = 0; v < nvars; v++)
          {
            int s;
            if (__builtin_add_overflow(e1[static_cast<size_t>(v)], e2[static_cast<size_t>(v)], &s))
              throw exc::engine_error("monomial exponent overflow: int32_t + int32_t");
            e1[static_cast<size_t>(v)] = s;
          }
        int *r = mStorage.data() + i * rec;
        r[0] = mOrder.mTieBreaker[static_cast<size_t>(k)];
        r[1] = mResMonoid.get_component(T);
        mMonoid.from_expvector(e1.data(), r + 2);
        mRecords[i] = r;
      }
  };
  if (parallel)
    tbb::parallel_for(tbb::blocked_range<size_t>(0, mCount, 1024),
                      [&](const tbb::blocked_range<size_t> &r) { build(r.begin(), r.end()); });
  else
    build(0, mCount);
}

namespace {
// Orders whose every block's slots are unpacked sums of multiples of the
// exponents: their slots are written here without the encoder's calls.
bool linearBlocks(const MonomialOrder_rec *mo)
{
  for (int i = 0; i < mo->block_count; i++)
    switch (mo->block_records[i].kind)
      {
        case MO_LEX:
        case MO_GROUP_LEX:
        case MO_GREVLEX:
        case MO_GREVLEX_WTS:
        case MO_REVLEX:
        case MO_GROUP_REVLEX:
        case MO_WEIGHTS:
        case 0:
          break;
        default:
          return false;
      }
  return true;
}

// The encoder's slots of exponents e for such an order (spare records write
// nothing); false when a sum, product or negation overflows, which the
// encoder itself then reports.
bool encodeLinear(const MonomialOrder_rec *mo, const int32_t *exponents, int32_t *slots)
{
  bool ok = true;
  const int32_t *e = exponents;
  int32_t *out = slots;
  for (int i = 0; i < mo->block_count; i++)
    {
      const mo_block &b = mo->block_records[i];
      const int n = b.variable_count;
      switch (b.kind)
        {
          case MO_LEX:
          case MO_GROUP_LEX:
            for (int k = 0; k < n; k++) out[k] = e[k];
            break;
            case MO_GREVLEX: {
              int32_t s = 0;
              for (int k = 0; k < n; k++)
                {
                  ok &= !__builtin_add_overflow(s, e[k], &s);
                  out[n - 1 - k] = s;
                }
              break;
            }
            case MO_GREVLEX_WTS: {
              int32_t s = 0;
              for (int k = 0; k < n; k++)
                {
                  int32_t p;
                  ok &= !__builtin_mul_overflow(b.weight_values[k], e[k], &p);
                  ok &= !__builtin_add_overflow(s, p, &s);
                  out[n - 1 - k] = s;
                }
              break;
            }
          case MO_REVLEX:
          case MO_GROUP_REVLEX:
            for (int k = 0; k < n; k++)
              {
                ok &= e[k] != INT32_MIN;
                out[k] = static_cast<int32_t>(0u - static_cast<uint32_t>(e[k]));
              }
            break;
            case MO_WEIGHTS: {
              int32_t s = 0;
              for (int j = 0; j < b.weight_count; j++)
                {
                  int32_t p;
                  ok &= !__builtin_mul_overflow(b.weight_values[j], exponents[j], &p);
                  ok &= !__builtin_add_overflow(s, p, &s);
                }
              out[0] = s;
              break;
            }
          default:
            break;
        }
      e += n;
      out += b.slot_count;
    }
  return ok;
}

// A stable LSD radix sort of items by their bits [low, low + bits), larger
// first; the sorted items end in items (other is scratch of n items).
template <typename Item, typename Bits>
void radixSortDescending(Item *&items, Item *&other, size_t n, int bits, Bits bitsOf)
{
  if (bits <= 0 || n < 2) return;
  const int passes = (bits + 11) / 12;
  const int digit = (bits + passes - 1) / passes;
  const size_t buckets = size_t{1} << digit;
  const uint64_t mask = buckets - 1;
  std::vector<size_t, ResMallocAllocator<size_t>> count(buckets * static_cast<size_t>(passes), 0);
  // Every pass's counts in one read.
  for (size_t i = 0; i < n; i++)
    {
      const uint64_t d = ~bitsOf(items[i]);
      for (int p = 0; p < passes; p++) count[static_cast<size_t>(p) * buckets + ((d >> (p * digit)) & mask)]++;
    }
  for (int p = 0; p < passes; p++)
    {
      size_t *c = count.data() + static_cast<size_t>(p) * buckets;
      // A digit all items share moves nothing.
      if (c[(~bitsOf(items[0]) >> (p * digit)) & mask] == n) continue;
      size_t sum = 0;
      for (size_t b = 0; b < buckets; b++)
        {
          const size_t t = c[b];
          c[b] = sum;
          sum += t;
        }
      const int shift = p * digit;
      for (size_t i = 0; i < n; i++) other[c[(~bitsOf(items[i]) >> shift) & mask]++] = items[i];
      std::swap(items, other);
    }
}

// A stable LSD radix sort of items, smaller first, by their bits
// [low, low + P digit); the sorted items end in items (other is scratch of
// n items).  Every pass's counts come from one read.
template <int P>
void radixPassesAscending(uint64_t *&items, uint64_t *&other, size_t n, int low, int digit)
{
  const size_t buckets = size_t{1} << digit;
  const uint64_t mask = buckets - 1;
  std::vector<uint32_t, ResMallocAllocator<uint32_t>> count(buckets * P, 0);
  uint32_t *c0 = count.data();
  for (size_t i = 0; i < n; i++)
    {
      const uint64_t d = items[i] >> low;
#pragma GCC unroll 6
      for (int p = 0; p < P; p++) c0[static_cast<size_t>(p) * buckets + ((d >> (p * digit)) & mask)]++;
    }
  for (int p = 0; p < P; p++)
    {
      uint32_t *c = c0 + static_cast<size_t>(p) * buckets;
      const int shift = low + p * digit;
      // A digit all items share moves nothing.
      if (c[(items[0] >> shift) & mask] == n) continue;
      uint32_t sum = 0;
      for (size_t b = 0; b < buckets; b++)
        {
          const uint32_t t = c[b];
          c[b] = sum;
          sum += t;
        }
      for (size_t i = 0; i < n; i++)
        {
          const uint64_t x = items[i];
          other[c[(x >> shift) & mask]++] = x;
        }
      std::swap(items, other);
    }
}

// The same by bits [low, low + bits), in digits of at most 12 bits.
void radixSortAscending(uint64_t *&items, uint64_t *&other, size_t n, int low, int bits)
{
  if (bits <= 0 || n < 2) return;
  // Each pass moves every item, and clears and sums its digit's counts:
  // the digits as wide as pays (narrower for fewer items).
  int passes = (bits + 11) / 12;
  auto work = [&](int p) {
    const int d = (bits + p - 1) / p;
    return static_cast<double>(p) * (8.0 * static_cast<double>(n) + 4.0 * static_cast<double>(size_t{1} << d));
  };
  for (int p = passes + 1; p <= 6 && p <= bits; p++)
    if (work(p) < work(passes)) passes = p;
  const int digit = (bits + passes - 1) / passes;
  switch (passes)
    {
      case 1:
        return radixPassesAscending<1>(items, other, n, low, digit);
      case 2:
        return radixPassesAscending<2>(items, other, n, low, digit);
      case 3:
        return radixPassesAscending<3>(items, other, n, low, digit);
      case 4:
        return radixPassesAscending<4>(items, other, n, low, digit);
      case 5:
        return radixPassesAscending<5>(items, other, n, low, digit);
      default:
        return radixPassesAscending<6>(items, other, n, low, digit);
    }
}

// A position with its key.
struct SortItem
{
  uint64_t mKey;
  int mIndex;
};
using SortItems = std::vector<SortItem, ResMallocAllocator<SortItem>>;

// Positions 0 .. n-1 with their keys of `used` bits, stably sorted larger
// keys first; store and other hold n items each, and the answer points
// into one of them.
template <typename KeyOf>
SortItem *sortItems(size_t n, int used, KeyOf keyOf, SortItems &store, SortItems &other)
{
  for (size_t i = 0; i < n; i++) store[i] = SortItem{keyOf(i), static_cast<int>(i)};
  SortItem *items = store.data();
  SortItem *scratch = other.data();
  radixSortDescending(items, scratch, n, used, [](const SortItem &x) { return x.mKey; });
  return items;
}

// A stable sort of positions 0 .. n-1, larger keys first, by keys of `used`
// bits that decide alone: with the position in the low bits of the key's
// word when both fit one.
template <typename KeyOf>
void sortByKeys(size_t n, int used, KeyOf keyOf, ResSortScratch &S, int *result)
{
  const int indexBits = n < 2 ? 1 : 64 - __builtin_clzll(static_cast<uint64_t>(n - 1));
  // Bits of the key sorted before the position joins it (at most one
  // digit).
  const int early = std::max(used + indexBits - 64, 0);
  if (used < 64 && early <= 12)
    {
      if (S.mItems.size() < n) S.mItems.resize(n);
      if (S.mOther.size() < n) S.mOther.resize(n);
      uint64_t *items = S.mItems.data();
      uint64_t *other = S.mOther.data();
      // Complemented keys in increasing order: larger keys first, equal
      // ones by position.
      const uint64_t keyMask = (uint64_t{1} << used) - 1;
      if (early == 0)
        for (size_t i = 0; i < n; i++) items[i] = ((~keyOf(i) & keyMask) << indexBits) | i;
      else
        {
          // The low bits first by counting, the positions in order within
          // each count; the rest of the key then beside the position.
          const uint64_t low = (uint64_t{1} << early) - 1;
          std::vector<uint32_t, ResMallocAllocator<uint32_t>> count(static_cast<size_t>(low) + 1, 0);
          for (size_t i = 0; i < n; i++)
            {
              const uint64_t k = ~keyOf(i) & keyMask;
              other[i] = k;
              count[k & low]++;
            }
          uint32_t sum = 0;
          for (uint32_t &c : count)
            {
              const uint32_t t = c;
              c = sum;
              sum += t;
            }
          for (size_t i = 0; i < n; i++)
            {
              const uint64_t k = other[i];
              items[count[k & low]++] = ((k >> early) << indexBits) | i;
            }
        }
      radixSortAscending(items, other, n, indexBits, used - early);
      const uint64_t mask = (uint64_t{1} << indexBits) - 1;
      for (size_t i = 0; i < n; i++) result[i] = static_cast<int>(items[i] & mask);
      return;
    }
  SortItems store(n), other(n);
  const SortItem *items = sortItems(n, used, keyOf, store, other);
  for (size_t i = 0; i < n; i++) result[i] = items[i].mIndex;
}
}  // namespace

void ResSortScratch::trim(size_t bytes)
{
  const size_t held = (mKeys.capacity() + mTotals.capacity() + mTotalAt.capacity()) * sizeof(int) +
                      (mItems.capacity() + mOther.capacity() + mParts.capacity()) * sizeof(uint64_t);
  if (held <= bytes) return;
  res_vector<int>().swap(mKeys);
  res_vector<int>().swap(mTotals);
  res_vector<int>().swap(mTotalAt);
  res_vector<uint64_t>().swap(mItems);
  res_vector<uint64_t>().swap(mOther);
  res_vector<uint64_t>().swap(mParts);
}

bool ResMonomialSorter::sortGRevLex(int *result, bool parallel)
{
#if !defined(__SSE2__)
  (void)result;
  (void)parallel;
  return false;
#else
  // Four exponents at a time, the last four ending at the last variable;
  // a fixed number of fours for the usual rings, any number up to
  // kMaxGRevLexGroups otherwise.
  const size_t nvars = static_cast<size_t>(mResMonoid.n_vars());
  const size_t groups = (nvars + 3) / 4;
  if (nvars < 4 || groups > kMaxGRevLexGroups) return false;
  return withExponentFours<6>(static_cast<int>(groups), [&](auto fours) {
    return sortGRevLexGroups<decltype(fours)::value>(result, parallel);
  });
#endif
}

#if defined(__SSE2__)

template <int G>
bool ResMonomialSorter::sortGRevLexGroups(int *result, bool parallel)
{
  // Grevlex compares the running sums of the exponents from the last (the
  // degree) down.  Two monomials of one degree whose sums agree down to the
  // sum of the first v+1 exponents differ there exactly where exponent v+1
  // does, the larger sum with the smaller exponent.  So the key is the
  // degree, then exponents n-1 .. 1 negated (exponent 0 follows from the
  // others): fields as wide as the exponents vary, not the sums.
  const size_t n = mCount;
  const MonomialOrder_rec *mo = mMonoid.getCompiledOrder();
  const int before = mo->slots_before_component;
  if (before != 0 && before != mo->slot_count) return false;
  const size_t nvars = static_cast<size_t>(mResMonoid.n_vars());
  const size_t groups = G > 0 ? static_cast<size_t>(G) : (nvars + 3) / 4;
  const size_t tw = nvars + 1;
  const int *totals = mScratch.mTotals.data();
  const int *totalAt = mScratch.mTotalAt.data();
  const size_t ncomps = mOrder.mTotalMonom.size();
  // No exponent of a T(k) at 2^31 or above (as a 32-bit sign), or the
  // general path decides.
  {
    const size_t ntotals = static_cast<size_t>(*std::max_element(totalAt, totalAt + ncomps)) + 1;
    const size_t words = ntotals * tw;
    __m128i bits = _mm_setzero_si128();
    size_t j = 0;
    for (; j + 4 <= words; j += 4)
      bits = _mm_or_si128(bits, _mm_loadu_si128(reinterpret_cast<const __m128i *>(totals + j)));
    uint32_t sign = _mm_movemask_ps(_mm_castsi128_ps(bits)) != 0 ? 0x80000000u : 0u;
    for (; j < words; j++) sign |= static_cast<uint32_t>(totals[j]);
    // (The component words count too: they are never negative.)
    if ((sign >> 31) != 0) return false;
  }
  // T(k)'s exponents by component.
  std::vector<const int *, ResMallocAllocator<const int *>> rows(ncomps, nullptr);
  for (size_t k = 0; k < ncomps; k++)
    if (totalAt[k] >= 0) rows[k] = totals + static_cast<size_t>(totalAt[k]) * tw;
  // The last four lanes start at exponent nvars-4: those before
  // `lastFrom` repeat the group before and count only there.
  const size_t lastAt = nvars - 4;
  const size_t lastFrom = 4 * (groups - 1) - lastAt;
  alignas(16) uint32_t lastLanes[4];
  for (size_t l = 0; l < 4; l++) lastLanes[l] = l < lastFrom ? 0 : ~0u;
  const __m128i lastMask = _mm_load_si128(reinterpret_cast<const __m128i *>(lastLanes));
  // The exponents of m T(k) into x[0 .. groups), its degree into degree.
  // With no exponent, exponent sum or degree at 2^31 or above no sum
  // overflows and none is negative; otherwise (false) the general path
  // decides.  (Every partial sum is at most the degree, so adding in any
  // order and testing each sign is enough.)
  auto exponents = [&](size_t i, __m128i *x, uint32_t &degree) {
    const int *m = mMonomials[i];
    const int *e = m + 2;
    const int *t = rows[static_cast<size_t>(m[1])];
    __m128i bad = _mm_setzero_si128(), acc = _mm_setzero_si128();
    #pragma GCC unroll 8
    for (size_t g = 0; g < groups; g++)
      {
        const size_t at = g + 1 < groups ? 4 * g : lastAt;
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(e + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at));
        const __m128i s = _mm_add_epi32(a, b);
        x[g] = s;
        acc = _mm_add_epi32(acc, g + 1 < groups ? s : _mm_and_si128(s, lastMask));
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(a, s), acc));
      }
    // The four lane sums folded: lanes 0+2, 1+3, then both.
    __m128i s = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0x4e));
    bad = _mm_or_si128(bad, s);
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    bad = _mm_or_si128(bad, s);
    degree = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
    return _mm_movemask_ps(_mm_castsi128_ps(bad)) == 0;
  };
  // Per lane, and for the degree, the bits in which some monomial differs
  // from the first one.  All are at least 0, so all agree above a field's
  // highest differing bit and its bits up to there order it.
  __m128i first[kMaxGRevLexGroups], differ[kMaxGRevLexGroups];
  uint32_t firstDegree = 0, differDegree = 0;
  if (!exponents(0, first, firstDegree)) return false;
  for (size_t g = 0; g < groups; g++) differ[g] = _mm_setzero_si128();
  auto scan = [&](size_t begin, size_t end, __m128i *d, uint32_t &dd) {
    __m128i x[kMaxGRevLexGroups];
    bool ok = true;
    uint32_t degrees = 0;
    for (size_t i = begin; i < end; i++)
      {
        uint32_t deg;
        ok &= exponents(i, x, deg);
        degrees |= deg ^ firstDegree;
        #pragma GCC unroll 8
        for (size_t g = 0; g < groups; g++) d[g] = _mm_or_si128(d[g], _mm_xor_si128(x[g], first[g]));
      }
    dd |= degrees;
    return ok;
  };
  bool ok = true;
  if (parallel)
    {
      tbb::spin_mutex lock;
      tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1024), [&](const tbb::blocked_range<size_t> &r) {
        __m128i d[kMaxGRevLexGroups];
        for (size_t g = 0; g < groups; g++) d[g] = _mm_setzero_si128();
        uint32_t dd = 0;
        const bool good = scan(r.begin(), r.end(), d, dd);
        tbb::spin_mutex::scoped_lock guard(lock);
        ok &= good;
        for (size_t g = 0; g < groups; g++) differ[g] = _mm_or_si128(differ[g], d[g]);
        differDegree |= dd;
      });
    }
  else
    ok = scan(0, n, differ, differDegree);
  if (!ok) return false;
  // Lane l of group g holds exponent varAt(g, l) (-1: a repeat).
  auto varAt = [&](size_t g, size_t l) -> std::ptrdiff_t {
    if (g + 1 < groups) return static_cast<std::ptrdiff_t>(4 * g + l);
    return l < lastFrom ? -1 : static_cast<std::ptrdiff_t>(lastAt + l);
  };
  std::vector<uint32_t, ResMallocAllocator<uint32_t>> differs(nvars, 0);
  for (size_t g = 0; g < groups; g++)
    {
      alignas(16) uint32_t lanes[4];
      _mm_store_si128(reinterpret_cast<__m128i *>(lanes), differ[g]);
      for (size_t l = 0; l < 4; l++)
        if (varAt(g, l) >= 0) differs[static_cast<size_t>(varAt(g, l))] |= lanes[l];
    }
  // The component word (T(k)'s position, negated when descending) and the
  // tie-breaker, as offsets from their least values over the components
  // that occur.
  int64_t clo = INT64_MAX, chi = INT64_MIN, tlo = INT64_MAX, thi = INT64_MIN;
  for (size_t k = 0; k < ncomps; k++)
    if (totalAt[k] >= 0)
      {
        const int64_t c = totals[static_cast<size_t>(totalAt[k]) * tw + nvars];
        const int64_t w = mo->component_ascending ? c : -c;
        clo = std::min(clo, w);
        chi = std::max(chi, w);
        const int64_t tb = mOrder.mTieBreaker[k];
        tlo = std::min(tlo, tb);
        thi = std::max(thi, tb);
      }
  auto bitsOf = [](uint64_t span) { return span == 0 ? 0 : 64 - __builtin_clzll(span); };
  const int cbits = bitsOf(static_cast<uint64_t>(chi - clo));
  const int tbits = bitsOf(static_cast<uint64_t>(thi - tlo));
  const int dbits = bitsOf(differDegree);
  int used = cbits + tbits + dbits;
  // Exponent 0 takes no field.
  std::vector<int, ResMallocAllocator<int>> width(nvars, 0);
  for (size_t v = 1; v < nvars; v++)
    {
      width[v] = bitsOf(differs[v]);
      used += width[v];
    }
  if (used > 64) return false;
  // The key's fields from the top: the component word where the order
  // places it, the degree, exponents n-1 .. 1, then the tie-breaker.
  std::vector<int, ResMallocAllocator<int>> shift(nvars, 0);
  std::vector<uint32_t, ResMallocAllocator<uint32_t>> mask(nvars, 0);
  int top = used;
  const bool componentFirst = before == 0;
  // (A field of no bits gets shift 0: a shift by 64 is not defined.)
  int cshift = 0;
  auto placeComponent = [&] {
    top -= cbits;
    cshift = cbits > 0 ? top : 0;
  };
  if (componentFirst) placeComponent();
  top -= dbits;
  const int dshift = dbits > 0 ? top : 0;
  const uint32_t dmask = static_cast<uint32_t>((uint64_t{1} << dbits) - 1);
  for (size_t v = nvars; v-- > 1;)
    {
      top -= width[v];
      shift[v] = width[v] > 0 ? top : 0;
      mask[v] = static_cast<uint32_t>((uint64_t{1} << width[v]) - 1);
    }
  if (!componentFirst) placeComponent();
  // The component and tie-breaker fields of each component that occurs.
  auto &parts = mScratch.mParts;
  if (parts.size() < ncomps) parts.resize(ncomps);
  for (size_t k = 0; k < ncomps; k++)
    if (totalAt[k] >= 0)
      {
        const int64_t c = totals[static_cast<size_t>(totalAt[k]) * tw + nvars];
        const int64_t w = mo->component_ascending ? c : -c;
        parts[k] = (static_cast<uint64_t>(w - clo) << cshift) | static_cast<uint64_t>(mOrder.mTieBreaker[k] - tlo);
      }
  const uint64_t *part = parts.data();
  // A field is placed by a multiplication: below bit 32 by 2^shift into a
  // 64-bit product, from bit 32 on by 2^(shift-32) into the high half
  // (shift + width <= 64: the product fits).  Per four lanes: their masks,
  // and the multipliers of lanes 0, 2 and of lanes 1, 3 for both halves.
  // A field holds the complement of its exponent's low bits.
  __m128i place[5 * kMaxGRevLexGroups];
  for (size_t g = 0; g < groups; g++)
    {
      alignas(16) uint32_t mk[4] = {0, 0, 0, 0};
      uint64_t lo[4] = {0, 0, 0, 0}, hi[4] = {0, 0, 0, 0};
      for (size_t l = 0; l < 4; l++)
        {
          const std::ptrdiff_t at = varAt(g, l);
          if (at < 0) continue;
          const size_t v = static_cast<size_t>(at);
          if (width[v] == 0) continue;
          mk[l] = mask[v];
          if (shift[v] < 32)
            lo[l] = uint64_t{1} << shift[v];
          else
            hi[l] = uint64_t{1} << (shift[v] - 32);
        }
      __m128i *P = place + 5 * g;
      P[0] = _mm_load_si128(reinterpret_cast<const __m128i *>(mk));
      P[1] = _mm_set_epi64x(static_cast<int64_t>(lo[2]), static_cast<int64_t>(lo[0]));
      P[2] = _mm_set_epi64x(static_cast<int64_t>(lo[3]), static_cast<int64_t>(lo[1]));
      P[3] = _mm_set_epi64x(static_cast<int64_t>(hi[2]), static_cast<int64_t>(hi[0]));
      P[4] = _mm_set_epi64x(static_cast<int64_t>(hi[3]), static_cast<int64_t>(hi[1]));
    }
  // The exponents again, now known to be sound; the degree only where it
  // varies.
  // (Values captured and the call inlined: the loop keeps them in registers.)
  const int *const *monoms = mMonomials;
  const int *const *rowOf = rows.data();
  const __m128i *placed = place;
  auto keyOf = [monoms, rowOf, groups, lastAt, lastMask, dbits, dmask, dshift, placed, part](size_t i)
                   __attribute__((always_inline)) {
    const int *m = monoms[i];
    const int *e = m + 2;
    const int *t = rowOf[m[1]];
    __m128i x[kMaxGRevLexGroups];
    #pragma GCC unroll 8
    for (size_t g = 0; g < groups; g++)
      {
        const size_t at = g + 1 < groups ? 4 * g : lastAt;
        x[g] = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(e + at)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + at)));
      }
    uint64_t degreeField = 0;
    if (dbits > 0)
      {
        __m128i acc = _mm_and_si128(x[groups - 1], lastMask);
        #pragma GCC unroll 8
        for (size_t g = 0; g + 1 < groups; g++) acc = _mm_add_epi32(acc, x[g]);
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0x4e));
        acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, 0xb1));
        degreeField = static_cast<uint64_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(acc)) & dmask) << dshift;
      }
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    #pragma GCC unroll 8
    for (size_t g = 0; g < groups; g++)
      {
        const __m128i *P = placed + 5 * g;
        const __m128i y = _mm_andnot_si128(x[g], P[0]);
        const __m128i odd = _mm_srli_epi64(y, 32);
        low = _mm_or_si128(low, _mm_or_si128(_mm_mul_epu32(y, P[1]), _mm_mul_epu32(odd, P[2])));
        high = _mm_or_si128(high, _mm_or_si128(_mm_mul_epu32(y, P[3]), _mm_mul_epu32(odd, P[4])));
      }
    const __m128i both = _mm_or_si128(low, _mm_slli_epi64(high, 32));
    const __m128i folded = _mm_or_si128(both, _mm_unpackhi_epi64(both, both));
    return part[m[1]] | degreeField | static_cast<uint64_t>(_mm_cvtsi128_si64(folded));
  };
  sortByKeys(n, used, keyOf, mScratch, result);
  return true;
}
#endif

void ResMonomialSorter::fillKeys(size_t begin, size_t end, OrderShape shape, int *first, uint32_t *differ)
{
  if (begin == end) return;
  const MonomialOrder_rec *mo = mMonoid.getCompiledOrder();
  const int nslots = mo->slot_count;
  const size_t width = static_cast<size_t>(nslots) + 2;
  const int before = mo->slots_before_component;
  const size_t nvars = static_cast<size_t>(mResMonoid.n_vars());
  const size_t tw = nvars + 1;
  const int *totals = mScratch.mTotals.data();
  const int *totalAt = mScratch.mTotalAt.data();
  int *keys = mScratch.mKeys.data();
  // Where slot j goes in a key.
  std::vector<int, ResMallocAllocator<int>> at(static_cast<size_t>(nslots));
  for (int j = 0; j < nslots; j++) at[static_cast<size_t>(j)] = j < before ? j : j + 1;
  std::vector<int, ResMallocAllocator<int>> exps(nvars + 1), e(static_cast<size_t>(nslots) + 1);
  const int *row0 = keys + begin * width;
  const size_t pairs = width / 2;
  std::vector<uint64_t, ResMallocAllocator<uint64_t>> acc(pairs, 0);
  uint32_t tail = 0;
  for (size_t i = begin; i < end; i++)
    {
      const int *m = mMonomials[i];
      const size_t k = static_cast<size_t>(mResMonoid.get_component(m));
      const int *t = totals + static_cast<size_t>(totalAt[k]) * tw;
      int *key = keys + i * width;
      // m's exponents follow its hash and component words.
      bool done = false;
      if (shape == OrderShape::GRevLex)
        {
          // Slot n-1-v is the sum of the first v+1 exponents, the slots
          // side by side.  With no exponent negative and a total below
          // 2^31 no sum overflows; otherwise the checked path below
          // reports what does.
          int *slots = key + (before == 0 ? 1 : 0) + nvars - 1;
          int64_t sum = 0;
          uint32_t sign = 0;
          for (size_t v = 0; v < nvars; v++)
            {
              const int a = m[2 + v], b = t[v];
              sign |= static_cast<uint32_t>(a | b);
              sum += static_cast<int64_t>(a) + b;
              slots[-static_cast<std::ptrdiff_t>(v)] = static_cast<int>(sum);
            }
          done = (sign >> 31) == 0 && sum <= INT_MAX;
        }
      if (!done)
        {
          uint32_t bad = 0;
          for (size_t v = 0; v < nvars; v++)
            {
              const uint32_t a = static_cast<uint32_t>(m[2 + v]), b = static_cast<uint32_t>(t[v]);
              const uint32_t r = a + b;
              bad |= (a ^ r) & (b ^ r);  // sign bit: a signed overflow
              exps[v] = static_cast<int>(r);
            }
          if ((bad & 0x80000000u) != 0) throw exc::engine_error("monomial exponent overflow: int32_t + int32_t");
          // The encoder reports what encodeLinear finds overflowing.
          if (shape == OrderShape::General || !encodeLinear(mo, exps.data(), e.data()))
            mMonoid.from_expvector(exps.data(), e.data());
          for (int j = 0; j < nslots; j++) key[at[static_cast<size_t>(j)]] = e[static_cast<size_t>(j)];
        }
      key[before] = mo->component_ascending ? t[nvars] : -t[nvars];
      key[nslots + 1] = mOrder.mTieBreaker[k];
      // Two words at a time.
      for (size_t j = 0; j < pairs; j++)
        {
          uint64_t x, y;
          std::memcpy(&x, key + 2 * j, sizeof x);
          std::memcpy(&y, row0 + 2 * j, sizeof y);
          acc[j] |= x ^ y;
        }
      if ((width & 1) != 0) tail |= static_cast<uint32_t>(key[width - 1] ^ row0[width - 1]);
    }
  std::vector<uint32_t, ResMallocAllocator<uint32_t>> words(2 * pairs);
  std::memcpy(words.data(), acc.data(), pairs * sizeof(uint64_t));
  for (size_t j = 0; j < 2 * pairs; j++) differ[j] |= words[j];
  if ((width & 1) != 0) differ[width - 1] |= tail;
  std::copy(row0, row0 + width, first);
}

std::vector<int> ResMonomialSorter::sort(bool parallel)
{
  std::vector<int> result(mCount);
  sort(result.data(), parallel);
  return result;
}

void ResMonomialSorter::sort(int *result, bool parallel)
{
  const size_t n = mCount;
  if (n == 0) return;
  mNumComparisons = 0;
  const MonomialOrder_rec *mo = mMonoid.getCompiledOrder();
  const int nslots = mMonoid.monomial_size();
  if (mo == nullptr || mo->slot_count != nslots || mResMonoid.n_vars() != mMonoid.n_vars())
    {
      std::iota(result, result + n, 0);
      buildRecords(parallel);
      std::stable_sort(result, result + n, MonomialSorterObject(mMonoid, mRecords, &mNumComparisons));
      MonomialSorterObject::mNumComparisons += mNumComparisons;
      return;
    }
  // Each monomial as one row of words compared lexicographically, larger
  // first: the slots before the component, the component (negated for a
  // descending position), the other slots, the tie-breaker.  This is the
  // order of MonomialSorterObject.  The exponents and the position of each
  // T(k) are read once.
  const size_t width = static_cast<size_t>(nslots) + 2;
  const size_t nvars = static_cast<size_t>(mResMonoid.n_vars());
  const size_t ncomps = mOrder.mTotalMonom.size();
  // T(k)'s exponents and component, for the components that occur.
  auto &totalAt = mScratch.mTotalAt;
  auto &totals = mScratch.mTotals;
  totalAt.assign(ncomps, -1);
  const size_t tw = nvars + 1;  // exponents, then the component
  size_t ntotals = 0;
  for (size_t i = 0; i < n; i++)
    {
      const size_t k = static_cast<size_t>(mResMonoid.get_component(mMonomials[i]));
      if (totalAt[k] < 0) totalAt[k] = static_cast<int>(ntotals++);
    }
  if (totals.size() < ntotals * tw) totals.resize(ntotals * tw);
  for (size_t k = 0; k < ncomps; k++)
    if (totalAt[k] >= 0)
      {
        const int *T = mOrder.mTotalMonom[k];
        int *t = totals.data() + static_cast<size_t>(totalAt[k]) * tw;
        mResMonoid.to_expvector(T, t);
        t[nvars] = mResMonoid.get_component(T);
      }
  OrderShape shape = OrderShape::General;
  if (linearBlocks(mo))
    shape = mo->block_count == 1 && mo->block_records[0].kind == MO_GREVLEX &&
                    mo->block_records[0].variable_count == static_cast<int>(nvars)
                ? OrderShape::GRevLex
                : OrderShape::Linear;
  // Grevlex keys made and packed in two passes, none stored.
  if (shape == OrderShape::GRevLex && sortGRevLex(result, parallel)) return;
  if (mScratch.mKeys.size() < width * n) mScratch.mKeys.resize(width * n);
  // Per word, the bits in which some row differs from the first.
  std::vector<uint32_t, ResMallocAllocator<uint32_t>> differ(width, 0);
  std::vector<int, ResMallocAllocator<int>> first(width);
  if (parallel)
    {
      tbb::spin_mutex lock;
      bool seen = false;
      tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1024), [&](const tbb::blocked_range<size_t> &r) {
        std::vector<uint32_t, ResMallocAllocator<uint32_t>> d(width, 0);
        std::vector<int, ResMallocAllocator<int>> f(width);
        fillKeys(r.begin(), r.end(), shape, f.data(), d.data());
        tbb::spin_mutex::scoped_lock guard(lock);
        if (!seen) first = f;
        seen = true;
        for (size_t j = 0; j < width; j++) differ[j] |= d[j] | static_cast<uint32_t>(f[j] ^ first[j]);
      });
    }
  else
    fillKeys(0, n, shape, first.data(), differ.data());
  const int *keys = mScratch.mKeys.data();
  // The sort key packs as many leading words as fit 64 bits, each word as
  // an offset from a base in as many bits as it needs; words on which all
  // rows agree take none.  Rows with equal keys compare the words after
  // them.  When all rows agree on a word's sign bit they agree on every bit
  // above its highest differing one, and its low bits up to there order it
  // (base 0); otherwise the base is its least value and the bits those of
  // its range.
  struct Word
  {
    size_t mIndex;
    int mBits;
    uint32_t mBase;
    uint32_t mMask;
  };
  std::vector<Word, ResMallocAllocator<Word>> varying;
  int used = 0;
  size_t packed = 0;  // the words before this one are in the key
  for (; packed < width; packed++)
    {
      const uint32_t d = differ[packed];
      if (d == 0) continue;
      Word w{packed, 32 - __builtin_clz(d), 0, 0};
      if ((d >> 31) != 0)
        {
          int lo = INT_MAX, hi = INT_MIN;
          for (size_t i = 0; i < n; i++)
            {
              const int x = keys[i * width + packed];
              lo = std::min(lo, x);
              hi = std::max(hi, x);
            }
          const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
          w.mBits = 64 - __builtin_clzll(span);
          w.mBase = static_cast<uint32_t>(lo);
        }
      if (used + w.mBits > 64) break;
      w.mMask = static_cast<uint32_t>((uint64_t{1} << w.mBits) - 1);
      varying.push_back(w);
      used += w.mBits;
    }
  auto keyOf = [&](size_t i) {
    const int *k = keys + i * width;
    uint64_t key = 0;
    for (const Word &w : varying)
      key = (key << w.mBits) | ((static_cast<uint32_t>(k[w.mIndex]) - w.mBase) & w.mMask);
    return key;
  };
  if (packed == width)
    {
      sortByKeys(n, used, keyOf, mScratch, result);
      return;
    }
  // A stable radix sort, larger keys first, keeps equal keys in list order.
  SortItems store(n), otherStore(n);
  SortItem *items = sortItems(n, used, keyOf, store, otherStore);
  if (packed < width)
    {
      // Rows with equal keys: ordered by the words after the key, equal
      // records by their list order.
      const size_t first = packed;
      auto comesFirst = [&](const SortItem &a, const SortItem &b) {
        const int *ka = keys + static_cast<size_t>(a.mIndex) * width;
        const int *kb = keys + static_cast<size_t>(b.mIndex) * width;
        for (size_t j = first; j < width; j++)
          if (ka[j] != kb[j]) return ka[j] > kb[j];
        return a.mIndex < b.mIndex;
      };
      int64_t count = 0;
      for (size_t b = 0; b < n;)
        {
          size_t e = b + 1;
          while (e < n && items[e].mKey == items[b].mKey) e++;
          if (e - b > 1)
            {
              if (parallel && e - b >= 4096)
                // Comparisons are not counted: the threads would share the count.
                tbb::parallel_sort(items + b, items + e, comesFirst);
              else
                std::sort(items + b, items + e, [&](const SortItem &x, const SortItem &y) {
                  ++count;
                  return comesFirst(x, y);
                });
            }
          b = e;
        }
      mNumComparisons = count;
      MonomialSorterObject::mNumComparisons += count;
    }
  for (size_t i = 0; i < n; i++) result[i] = items[i].mIndex;
}

bool ResMonomialSorter::ordered()
{
  if (mCount < 2) return true;
  buildRecords(false);
  mNumComparisons = 0;
  MonomialSorterObject before(mMonoid, mRecords, &mNumComparisons);
  bool ok = true;
  for (size_t i = 1; i < mRecords.size() && ok; i++)
    ok = before(static_cast<int>(i - 1), static_cast<int>(i));
  MonomialSorterObject::mNumComparisons += mNumComparisons;
  return ok;
}
