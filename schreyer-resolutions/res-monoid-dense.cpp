/*
 * Arithmetic on packed monomials and an open-addressing hash table that stores pointers to them.
 * Building a monomial sets its hash word to the sum of exponent times a per-variable random
 * number, modulo 2^32; mult and divide then carry that word along without looking at the variables
 * again. The table derives its hash from that word and the component, and can recompute it from a
 * stored pointer whenever it grows. It owns no monomials, so whatever is inserted must stay in
 * place and unchanged while the table refers to it.
 */
#include "schreyer-resolutions/res-monoid-dense.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ostream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The weight vector and the ordering type are ignored.
ResMonoidDense::ResMonoidDense(int nvars, const std::vector<int> &varDegrees,
                               const std::vector<int> &, MonomialOrderingType)
    : mVarCount(nvars),
      mSlotCount(nvars + 2),
      mVarHashValues(new int[static_cast<size_t>(nvars > 0 ? nvars : 1)]),
      mMask(0x10000000),
      mVarDegrees(varDegrees),
      mExponentOffset(2),
      mWeightCount(0)
{
  // Hash words depend on these draws, so monomials packed by different monoid objects must not be
  // mixed: is_equal compares the hash word too.
  for (int i = 0; i < nvars; i++) mVarHashValues[i] = std::rand();
  for (auto &c : mCounters) c.store(0);
}

ResMonoidDense::~ResMonoidDense() { delete[] mVarHashValues; }

void ResMonoidDense::to_expvector(const int *m, int *exps) const
{
  count(ToExp);
  // mWeightCount is 0 from the constructor, so this is the same place as mExponentOffset, where
  // the exponents are written.
  const int *e = m + 2 + mWeightCount;
  for (int i = 0; i < mVarCount; i++) exps[i] = e[i];
}

void ResMonoidDense::from_expvector(const int *exps, int component, int *m) const
{
  count(FromExp);
  // Unsigned, because the sum is meant to wrap; signed overflow would be undefined.
  uint32_t hash = 0;
  for (int i = 0; i < mVarCount; i++)
    if (exps[i] > 0)
      hash += static_cast<uint32_t>(exps[i]) * static_cast<uint32_t>(mVarHashValues[i]);
  m[0] = static_cast<int>(hash);
  m[1] = component;
  for (int i = 0; i < mVarCount; i++) m[mExponentOffset + i] = exps[i];
}

// vp holds a pair count, then (variable, exponent) pairs: [2, 3, 1, 0, 2] sets exponent 3 to 1 and
// exponent 0 to 2. A variable may appear once only: a repeat would overwrite the exponent but add
// to the hash twice.
void ResMonoidDense::from_varpower_monomial(const int *vp, int component, int *m) const
{
  count(FromVarpower);
  for (int i = 0; i < mSlotCount; i++) m[i] = 0;
  m[1] = component;
  uint32_t hash = 0;
  int npairs = vp[0];
  for (int j = 0; j < npairs; j++)
    {
      int v = vp[1 + 2 * j], e = vp[2 + 2 * j];
      m[mExponentOffset + v] = e;
      hash += static_cast<uint32_t>(e) * static_cast<uint32_t>(mVarHashValues[v]);
    }
  m[0] = static_cast<int>(hash);
}

// Components add as well, so a product keeps its component only when the other factor has
// component 0, as the quotients from divide do.
void ResMonoidDense::mult(const int *a, const int *b, int *result) const
{
  count(Mult);
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= mSlotCount; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(result + i),
                     _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i))));
#endif
  for (; i < mSlotCount; i++)
    result[i] = static_cast<int>(static_cast<uint32_t>(a[i]) + static_cast<uint32_t>(b[i]));
}

bool ResMonoidDense::divide(const int *m, const int *n, int *q) const
{
  count(Divide);
  if (m[1] != n[1]) return false;
  // All exponents are tested before q is touched, so q is unchanged when the answer is false.
  for (int i = mSlotCount - 1; i >= mExponentOffset; i--)
    if (n[i] > m[i]) return false;
  for (int i = mExponentOffset; i < mSlotCount; i++) q[i] = m[i] - n[i];
  q[0] = static_cast<int>(static_cast<uint32_t>(m[0]) - static_cast<uint32_t>(n[0]));
  q[1] = 0;
  return true;
}

// Components play no part. vp needs room for 1 + 2 * nvars ints. With exponents a = (3, 1) and b =
// (1, 2) only variable 0 has a positive difference: vp = [1, 0, 2], and degree is twice that
// variable's degree.
void ResMonoidDense::quotient_as_vp(const int *a, const int *b, int *vp, int &degree) const
{
  count(QuotientVarpower);
  int npairs = 0;
  degree = 0;
  int *out = vp + 1;
  auto emit = [&](int v, int d) {
    *out++ = v;
    *out++ = d;
    npairs++;
    // Variables without a given degree count as degree 1.
    int vdeg = v < static_cast<int>(mVarDegrees.size()) ? mVarDegrees[static_cast<size_t>(v)] : 1;
    degree += d * vdeg;
  };
  int v = mVarCount - 1;
#if defined(__SSE2__)
  // Four variables at a time from the last, most of them without a
  // positive difference.
  const int *ea = a + mExponentOffset, *eb = b + mExponentOffset;
  // v is the highest variable not yet done. With 6 variables one group covers 5 down to 2, and the
  // scalar loop finishes 1 and 0.
  for (; v >= 3; v -= 4)
    {
      const __m128i d = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(ea + v - 3)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(eb + v - 3)));
      int positive = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(d, _mm_setzero_si128())));
      while (positive != 0)
        {
          // The highest lane goes first to keep the variables decreasing: a mask of 1010 in binary
          // emits lane 3, then lane 1.
          const int lane = 31 - __builtin_clz(static_cast<unsigned>(positive));
          positive &= ~(1 << lane);
          emit(v - 3 + lane, ea[v - 3 + lane] - eb[v - 3 + lane]);
        }
    }
#endif
  for (; v >= 0; v--)
    {
      int d = a[mExponentOffset + v] - b[mExponentOffset + v];
      if (d > 0) emit(v, d);
    }
  vp[0] = npairs;
}

bool ResMonoidDense::is_equal(const int *a, const int *b) const
{
  count(IsEqual);
  for (int i = 0; i < mSlotCount; i++)
    if (a[i] != b[i]) return false;
  count(IsEqualTrue);
  return true;
}

void ResMonoidDense::copy(const int *a, int *b) const
{
  for (int i = 0; i < mSlotCount; i++) b[i] = a[i];
}

void ResMonoidDense::show() const
{
  std::fprintf(stderr, "monomial info\n");
  std::fprintf(stderr, "  nvars  = %d\n", mVarCount);
  std::fprintf(stderr, "  nslots = %d\n", mSlotCount);
  std::fprintf(stderr, "  mask   = %d\n", mMask);
  std::fprintf(stderr, "  hash values for each variable\n");
  for (int i = 0; i < mVarCount; i++) std::fprintf(stderr, "    %d\n", mVarHashValues[i]);
  auto c = [this](Counter k) { return static_cast<unsigned long>(mCounters[k].load()); };
  std::fprintf(stderr, "  #calls hashval = %lu\n", c(HashValue));
  std::fprintf(stderr, "  #calls compare = %lu\n", c(Compare));
  std::fprintf(stderr, "  #calls mult    = %lu\n", c(Mult));
  std::fprintf(stderr, "  #calls get comp= %lu\n", c(GetComponent));
  std::fprintf(stderr, "  #calls fromexp = %lu\n", c(FromExp));
  std::fprintf(stderr, "  #calls toexp   = %lu\n", c(ToExp));
  std::fprintf(stderr, "  #calls fromvp  = %lu\n", c(FromVarpower));
  std::fprintf(stderr, "  #calls tovp    = %lu\n", c(ToVarpower));
  std::fprintf(stderr, "  #calls is equal= %lu\n", c(IsEqual));
  std::fprintf(stderr, "  #calls eq true = %lu\n", c(IsEqualTrue));
  std::fprintf(stderr, "  #calls divide  = %lu\n", c(Divide));
  std::fprintf(stderr, "  #calls weight  = %lu\n", c(Weight));
  std::fprintf(stderr, "  #calls unneeded= %lu\n", c(Unneeded));
  std::fprintf(stderr, "  #calls vp quot = %lu\n", c(QuotientVarpower));
}

void ResMonoidDense::show(const int *m) const
{
  std::fprintf(stderr, "[");
  for (int i = 1; i < mSlotCount; i++) std::fprintf(stderr, i > 1 ? " %d" : "%d", m[i]);
  std::fprintf(stderr, "]");
}

// Exponents (2, 0, 1) with component 3 print as a2c<3>.
void ResMonoidDense::showAlpha(const int *m) const
{
  for (int i = 0; i < mVarCount; i++)
    {
      long e = m[mExponentOffset + i];
      if (e == 0) continue;
      std::fputc(97 + i, stdout);
      if (e > 1) std::fprintf(stdout, "%ld", e);
    }
  std::fprintf(stdout, "<%d>", get_component(m));
}

void ResMonoidDense::dump(std::ostream &o, const int *m) const
{
  o << "[";
  for (int i = 0; i < mSlotCount; i++) o << (i > 0 ? " " : "") << m[i];
  o << "]";
}

bool ResMonomialsIgnoringComponent::is_equal(const int *a, const int *b) const
{
  mMonoid.count(ResMonoidDense::IsEqual);
  if (a[0] != b[0]) return false;
  // Starts past the component word; the hash word leaves the component out, so the test above is
  // valid across components.
  for (int i = 2; i < mMonoid.max_monomial_size(); i++)
    if (a[i] != b[i]) return false;
  mMonoid.count(ResMonoidDense::IsEqualTrue);
  return true;
}

// index() keeps the top logsize bits of a 64-bit product: logsize 10 gives 1024 slots, mask 1023
// and shift 54. logsize must be at least 1, since a shift by 64 is undefined.
ResMonomialHashTable::ResMonomialHashTable(const ResMonomialsWithComponent &conf, int logsize)
    : mConf(conf),
      mLogSize(logsize),
      mSlots(size_t{1} << logsize, 0),
      mMask((size_t{1} << logsize) - 1),
      mShift(64 - logsize)
{
}

ResMonomialHashTable::~ResMonomialHashTable() = default;

// On false the table keeps m itself, so the caller must not reuse its memory; on true m was not
// stored.
bool ResMonomialHashTable::find_or_insert(const int *m, const int *&result)
{
  uint32_t h = static_cast<uint32_t>(mConf.hash_value(m));
  const int *found = find(h, [&](const int *q) { return mConf.is_equal(q, m); });
  if (found != nullptr)
    {
      result = found;
      return true;
    }
  insert(h, m);
  result = m;
  return false;
}

uint32_t ResMonomialHashTable::hashOf(uint64_t s) const
{
  // mConf's hash, without its counters (a lookup did not ask for it).
  const int *m = reinterpret_cast<const int *>(mWide ? s : s & kAddressMask);
  // Must stay the same formula as ResMonomialsWithComponent::hash_value: otherwise grow would
  // place entries where find does not start probing.
  return static_cast<uint32_t>(m[0]) + 34141u * static_cast<uint32_t>(m[1]);
}

void ResMonomialHashTable::setSize(int log)
{
  // Must run before mMask changes, since it clears the first capacity() slots; slots left filled
  // beyond a smaller size would reappear when the table is enlarged.
  reset();
  const size_t size = size_t{1} << log;
  // The old slots are empty: new storage, nothing copied.
  if (mSlots.size() < size) std::vector<uint64_t, ResMallocAllocator<uint64_t>>(size, 0).swap(mSlots);
  mMask = size - 1;
  mShift = 64 - log;
}

void ResMonomialHashTable::grow()
{
  // The stored slots, moved aside while the table doubles.
  std::vector<uint64_t, ResMallocAllocator<uint64_t>> old;
  old.reserve(mCount);
  for (size_t i = 0; i < capacity(); i++)
    if (mSlots[i] != 0) old.push_back(mSlots[i]);
  // The current log is 64 - mShift, so this is one more: shift 54 (1024 slots) gives 11 (2048
  // slots).
  setSize(65 - mShift);
  for (const uint64_t s : old)
    {
      // Only the position depends on the table's size; the slot word, with its hash bits, moves
      // unchanged.
      size_t i = index(hashOf(s));
      while (mSlots[i] != 0) i = (i + 1) & mMask;
      mSlots[i] = s;
    }
  // setSize has zeroed the count through reset.
  mCount = old.size();
}

void ResMonomialHashTable::widen()
{
  // Entries stay where they are, because a position comes from the hash and not from the slot
  // word. mWide remains set through reset and release.
  for (size_t i = 0; i < capacity(); i++)
    if (mSlots[i] != 0) mSlots[i] &= kAddressMask;
  mWide = true;
}

void ResMonomialHashTable::reserve(size_t n)
{
  if (mCount > 0)
    {
      while (2 * n >= capacity()) grow();
      return;
    }
  // The search starts at the first size, so the table never goes below it. From log 10, n = 512
  // already takes 2048 slots, since the test is strict.
  int log = mLogSize;
  while (2 * n >= (size_t{1} << log)) log++;
  setSize(log);
}

void ResMonomialHashTable::reset()
{
  // Only insert fills a slot.
  if (mCount > 0) std::memset(mSlots.data(), 0, capacity() * sizeof(uint64_t));
  mCount = 0;
}

void ResMonomialHashTable::release()
{
  // Clears the slots in use first, so storage that is kept holds only empty slots.
  setSize(mLogSize);
  // Storage up to half a megabyte stays for the next matrix; more goes, so
  // a large table does not add to what the reductions after it hold.
  constexpr size_t kKeptSlots = size_t{1} << 16;
  if (mSlots.size() > kKeptSlots) std::vector<uint64_t, ResMallocAllocator<uint64_t>>(size_t{1} << mLogSize, 0).swap(mSlots);
}
