#include "schreyer-resolutions/res-monomial-sorter.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include "exceptions.hpp"
#include "imonorder.hpp"
#include "platform/monoid.hpp"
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
                                     const std::vector<const int *> &monoms)
    : mMonoid(M), mResMonoid(RM), mOrder(order), mMonomials(monoms)
{
}

void ResMonomialSorter::buildRecords(bool parallel)
{
  const int nvars = mResMonoid.n_vars();
  const size_t rec = static_cast<size_t>(mMonoid.monomial_size()) + 2;
  mStorage.assign(rec * mMonomials.size(), 0);
  mRecords.resize(mMonomials.size());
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
    tbb::parallel_for(tbb::blocked_range<size_t>(0, mMonomials.size(), 1024),
                      [&](const tbb::blocked_range<size_t> &r) { build(r.begin(), r.end()); });
  else
    build(0, mMonomials.size());
}

std::vector<int> ResMonomialSorter::sort(bool parallel)
{
  std::vector<int> result(mMonomials.size());
  if (result.empty()) return result;
  std::iota(result.begin(), result.end(), 0);
  mNumComparisons = 0;
  const MonomialOrder_rec *mo = mMonoid.getCompiledOrder();
  const int nslots = mMonoid.monomial_size();
  if (mo == nullptr || mo->slot_count != nslots || mResMonoid.n_vars() != mMonoid.n_vars())
    {
      buildRecords(parallel);
      std::stable_sort(result.begin(), result.end(), MonomialSorterObject(mMonoid, mRecords, &mNumComparisons));
      MonomialSorterObject::mNumComparisons += mNumComparisons;
      return result;
    }
  // Each monomial as one row of words compared lexicographically, larger
  // first: the slots before the component, the component (negated for a
  // descending position), the other slots, the tie-breaker.  This is the
  // order of MonomialSorterObject.  The exponents and the position of each
  // T(k) are read once.
  const size_t n = mMonomials.size();
  const size_t width = static_cast<size_t>(nslots) + 2;
  const int before = mo->slots_before_component;
  const size_t nvars = static_cast<size_t>(mResMonoid.n_vars());
  const size_t ncomps = mOrder.mTotalMonom.size();
  std::vector<int, ResMallocAllocator<int>> totalAt(ncomps, -1);
  std::vector<int, ResMallocAllocator<int>> totals;
  const size_t tw = nvars + 1;  // exponents, then the component
  for (const int *m : mMonomials)
    {
      const size_t k = static_cast<size_t>(mResMonoid.get_component(m));
      if (totalAt[k] >= 0) continue;
      totalAt[k] = static_cast<int>(totals.size());
      totals.resize(totals.size() + tw);
      const int *T = mOrder.mTotalMonom[k];
      int *t = totals.data() + totals.size() - tw;
      mResMonoid.to_expvector(T, t);
      t[nvars] = mResMonoid.get_component(T);
    }
  std::vector<int, ResMallocAllocator<int>> keys(width * n);
  auto fill = [&](size_t begin, size_t end) {
    std::vector<int, ResMallocAllocator<int>> exps(nvars + 1), e(static_cast<size_t>(nslots) + 1);
    for (size_t i = begin; i < end; i++)
      {
        const int *m = mMonomials[i];
        const size_t k = static_cast<size_t>(mResMonoid.get_component(m));
        const int *t = totals.data() + static_cast<size_t>(totalAt[k]);
        // m's exponents follow its hash and component words.
        uint32_t bad = 0;
        for (size_t v = 0; v < nvars; v++)
          {
            const uint32_t a = static_cast<uint32_t>(m[2 + v]), b = static_cast<uint32_t>(t[v]);
            const uint32_t r = a + b;
            bad |= (a ^ r) & (b ^ r);  // sign bit: a signed overflow
            exps[v] = static_cast<int>(r);
          }
        if ((bad & 0x80000000u) != 0) throw exc::engine_error("monomial exponent overflow: int32_t + int32_t");
        mMonoid.from_expvector(exps.data(), e.data());
        int *key = keys.data() + i * width;
        for (int j = 0; j < before; j++) key[j] = e[static_cast<size_t>(j)];
        key[before] = mo->component_ascending ? t[nvars] : -t[nvars];
        for (int j = before; j < nslots; j++) key[j + 1] = e[static_cast<size_t>(j)];
        key[nslots + 1] = mOrder.mTieBreaker[k];
      }
  };
  if (parallel)
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, 1024),
                      [&](const tbb::blocked_range<size_t> &r) { fill(r.begin(), r.end()); });
  else
    fill(0, n);
  // The sort key packs as many leading words as fit 64 bits, each as its
  // offset from the smallest value it takes, in as many bits as its range
  // needs (words on which all rows agree take none); that is the words'
  // order.  Rows with equal keys compare the words after them.
  std::vector<int, ResMallocAllocator<int>> lo(keys.begin(), keys.begin() + static_cast<long>(width));
  std::vector<int, ResMallocAllocator<int>> hi(lo);
  for (size_t i = 1; i < n; i++)
    {
      const int *k = keys.data() + i * width;
      for (size_t j = 0; j < width; j++)
        {
          lo[j] = std::min(lo[j], k[j]);
          hi[j] = std::max(hi[j], k[j]);
        }
    }
  std::vector<int, ResMallocAllocator<int>> bits;
  int used = 0;
  size_t packed = 0;  // the words before this one are in the key
  for (; packed < width; packed++)
    {
      uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi[packed]) - lo[packed]);
      int b = span == 0 ? 0 : 64 - __builtin_clzll(span);
      if (used + b > 64) break;
      bits.push_back(b);
      used += b;
    }
  struct Item
  {
    uint64_t mKey;
    int mIndex;
  };
  // The words that take bits, with their widths.
  std::vector<std::pair<size_t, int>, ResMallocAllocator<std::pair<size_t, int>>> varying;
  for (size_t j = 0; j < packed; j++)
    if (bits[j] > 0) varying.emplace_back(j, bits[j]);
  std::vector<Item, ResMallocAllocator<Item>> items(n);
  for (size_t i = 0; i < n; i++)
    {
      const int *k = keys.data() + i * width;
      uint64_t key = 0;
      for (const auto &w : varying)
        key = (key << w.second) | static_cast<uint64_t>(static_cast<int64_t>(k[w.first]) - lo[w.first]);
      items[i] = Item{key, static_cast<int>(i)};
    }
  // A stable radix sort, larger keys first, keeps equal keys in list order.
  {
    constexpr int kDigit = 11;
    std::vector<Item, ResMallocAllocator<Item>> other(n);
    std::vector<size_t, ResMallocAllocator<size_t>> count(size_t{1} << kDigit);
    const uint64_t mask = (uint64_t{1} << kDigit) - 1;
    for (int shift = 0; shift < used; shift += kDigit)
      {
        std::fill(count.begin(), count.end(), 0);
        for (const Item &it : items) count[(~it.mKey >> shift) & mask]++;
        size_t sum = 0;
        for (size_t &c : count)
          {
            size_t t = c;
            c = sum;
            sum += t;
          }
        for (const Item &it : items) other[count[(~it.mKey >> shift) & mask]++] = it;
        items.swap(other);
      }
  }
  if (packed < width)
    {
      // Rows with equal keys: ordered by the words after the key, equal
      // records by their list order.
      const size_t first = packed;
      auto comesFirst = [&](const Item &a, const Item &b) {
        const int *ka = keys.data() + static_cast<size_t>(a.mIndex) * width;
        const int *kb = keys.data() + static_cast<size_t>(b.mIndex) * width;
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
                tbb::parallel_sort(items.begin() + static_cast<long>(b), items.begin() + static_cast<long>(e),
                                   comesFirst);
              else
                std::sort(items.begin() + static_cast<long>(b), items.begin() + static_cast<long>(e),
                          [&](const Item &x, const Item &y) {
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
  return result;
}

bool ResMonomialSorter::ordered()
{
  if (mMonomials.size() < 2) return true;
  buildRecords(false);
  mNumComparisons = 0;
  MonomialSorterObject before(mMonoid, mRecords, &mNumComparisons);
  bool ok = true;
  for (size_t i = 1; i < mRecords.size() && ok; i++)
    ok = before(static_cast<int>(i - 1), static_cast<int>(i));
  MonomialSorterObject::mNumComparisons += mNumComparisons;
  return ok;
}
