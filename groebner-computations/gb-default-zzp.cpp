// The prime-field reduction of gbA: packed copies of the elements and the
// sums that reduce S-pairs and generators on them.
//
// Over a classic prime field (Z_mod or a prime-field adapter) in a
// commutative ring without Schreyer or local order, an element is kept as
// packed copies of f and fsyz: rows of W = slots + 1 words (the monoid's
// slot row and a component word) and residues 0..p-1.  A sum is either a
// hash table of its distinct monomials with a max-heap over them
// (ZZpEngine) or a set of lazy streams over shared copies (ZZpStreams);
// both hand out the terms of the sum in decreasing order with equal
// monomials summed in 64 bits.  The reducers chosen, the counts and the
// results are those of the list reduction.
//
// gbA declares the engine (gb-default.hpp); the classes, their helpers and
// the gbA methods that drive them (set-up and release, element storage on
// the copies, the reduction itself) are all here, in one unit, so that the
// compiler sees the hot loops whole.
#include "groebner-computations/gb-default.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <alloca.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-default-qq.hpp"  // the rational reduction (invalidate_packed)
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbweight.hpp"
#include "imonorder.hpp"
#include "interface/xq-mem.hpp"
#include "interrupted.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"

// Packed polynomials and the summing engine of the prime-field reduction
// (their use is in the sections after them).

namespace {
// The allocator of the reduction's number buffers.  They hold no pointers,
// so they live outside the collected heap (the collector neither scans
// them nor grows its heap for them, and their memory goes back to the
// system when freed), and resize leaves new elements uninitialised: the
// buffers are always written before they are read, and zero-filling them
// cost as much as the copies.
template <typename T>
struct uninit_allocator
{
  using value_type = T;
  template <typename U>
  struct rebind
  {
    using other = uninit_allocator<U>;
  };
  uninit_allocator() = default;
  template <typename U>
  uninit_allocator(const uninit_allocator<U> &) noexcept
  {
  }
  T *allocate(size_t n)
  {
    void *q = std::malloc(n * sizeof(T));
    if (q == nullptr) throw std::bad_alloc();
    return static_cast<T *>(q);
  }
  void deallocate(T *q, size_t) noexcept { std::free(q); }
  template <typename U>
  bool operator==(const uninit_allocator<U> &) const noexcept
  {
    return true;
  }
  template <typename U>
  bool operator!=(const uninit_allocator<U> &) const noexcept
  {
    return false;
  }
  template <typename U>
  void construct(U *q) noexcept
  {
    ::new (static_cast<void *>(q)) U;
  }
  template <typename U, typename... Args>
  void construct(U *q, Args &&...args)
  {
    ::new (static_cast<void *>(q)) U(std::forward<Args>(args)...);
  }
};
template <typename T>
using raw_vector = std::vector<T, uninit_allocator<T>>;

// The or of the n bytes of in.
uint8_t or_bytes(const uint8_t *__restrict in, size_t n)
{
  size_t k = 0;
  uint32_t r = 0;
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (; k + 16 <= n; k += 16)
    acc = _mm_or_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + k)));
  alignas(16) uint8_t lanes[16];
  _mm_store_si128(reinterpret_cast<__m128i *>(lanes), acc);
  for (uint8_t b : lanes) r |= b;
#endif
  for (; k < n; k++) r |= in[k];
  return static_cast<uint8_t>(r);
}

// out[i] = in[2i] | in[2i+1] << 4 for the n bytes of out (every byte of in
// below 16).
void pack_nibbles(const uint8_t *__restrict in, uint8_t *__restrict out, size_t n)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lo = _mm_set1_epi16(0x000f), hi = _mm_set1_epi16(0x00f0);
  for (; i + 16 <= n; i += 16)
    {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i + 16));
      const __m128i pa = _mm_or_si128(_mm_and_si128(a, lo), _mm_and_si128(_mm_srli_epi16(a, 4), hi));
      const __m128i pb = _mm_or_si128(_mm_and_si128(b, lo), _mm_and_si128(_mm_srli_epi16(b, 4), hi));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(pa, pb));
    }
#endif
  for (; i < n; i++) out[i] = static_cast<uint8_t>(in[2 * i] | (in[2 * i + 1] << 4));
}

// out[2i] = in[i] & 15, out[2i+1] = in[i] >> 4 for the n bytes of in.
void unpack_nibbles(const uint8_t *__restrict in, int32_t *__restrict out, size_t n)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x0f), zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16)
    {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
      const __m128i l = _mm_and_si128(x, low);
      const __m128i h = _mm_and_si128(_mm_srli_epi16(x, 4), low);
      const __m128i w[2] = {_mm_unpacklo_epi8(l, h), _mm_unpackhi_epi8(l, h)};  // 32 bytes in order
      __m128i *o = reinterpret_cast<__m128i *>(out + 2 * i);
      for (int q = 0; q < 2; q++)
        {
          const __m128i s0 = _mm_unpacklo_epi8(w[q], zero), s1 = _mm_unpackhi_epi8(w[q], zero);
          _mm_storeu_si128(o + 4 * q, _mm_unpacklo_epi16(s0, zero));
          _mm_storeu_si128(o + 4 * q + 1, _mm_unpackhi_epi16(s0, zero));
          _mm_storeu_si128(o + 4 * q + 2, _mm_unpacklo_epi16(s1, zero));
          _mm_storeu_si128(o + 4 * q + 3, _mm_unpackhi_epi16(s1, zero));
        }
    }
#endif
  for (; i < n; i++)
    {
      out[2 * i] = in[i] & 15;
      out[2 * i + 1] = in[i] >> 4;
    }
}

// The same into bytes: out[2i] = in[i] & 15, out[2i+1] = in[i] >> 4.
void unpack_nibbles8(const uint8_t *__restrict in, uint8_t *__restrict out, size_t n)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x0f);
  for (; i + 16 <= n; i += 16)
    {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
      const __m128i l = _mm_and_si128(x, low);
      const __m128i h = _mm_and_si128(_mm_srli_epi16(x, 4), low);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i), _mm_unpacklo_epi8(l, h));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i + 16), _mm_unpackhi_epi8(l, h));
    }
#endif
  for (; i < n; i++)
    {
      out[2 * i] = in[i] & 15;
      out[2 * i + 1] = static_cast<uint8_t>(in[i] >> 4);
    }
}

// Rows of per bytes (per <= 8) coded against the row before (zero before
// the first): for each row a mask byte, bit j set when byte j differs,
// the n masks first, then for each row the bytes that differ, in order.
// (Masks apart, the place of a row's bytes does not wait for the row
// before.)  Rows of sorted monomials share most bytes with
// their neighbours, so the code takes a third to a half of the rows.
constexpr size_t delta_max_row = 8;

// The mask of the bytes of x that are not zero (bit j for byte j).
inline unsigned nonzero_bytes(uint64_t x)
{
  x |= (x >> 4) & 0x0f0f0f0f0f0f0f0full;
  x |= (x >> 2) & 0x3333333333333333ull;
  x |= (x >> 1) & 0x5555555555555555ull;
  x &= 0x0101010101010101ull;
  return static_cast<unsigned>((x * 0x0102040810204080ull) >> 56);
}

// Byte mask m spread to whole bytes (bit j to byte j).
struct ByteMasks
{
  uint64_t m[256];
  ByteMasks()
  {
    for (unsigned b = 0; b < 256; b++)
      {
        m[b] = 0;
        for (unsigned j = 0; j < 8; j++)
          if ((b >> j) & 1) m[b] |= uint64_t{0xff} << (8 * j);
      }
  }
};
const ByteMasks byte_masks;

// Row k of n rows of per bytes at in, as a word (rows but the last read 8
// bytes at once: the rest of the buffer follows them).
inline uint64_t row_word(const uint8_t *in, size_t k, size_t n, size_t per, uint64_t keep)
{
  uint64_t w = 0;
  if ((n - k) * per >= 8)
    std::memcpy(&w, in + k * per, 8);
  else
    std::memcpy(&w, in + k * per, per);
  return w & keep;
}

inline uint64_t row_keep(size_t per) { return per >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * per)) - 1; }

size_t delta_code_plain(const uint8_t *__restrict in, size_t n, size_t per, uint8_t *__restrict out)
{
  const uint64_t keep = row_keep(per);
  uint8_t *d = out + n;
  uint64_t prev = 0;
  for (size_t k = 0; k < n; k++)
    {
      const uint64_t cur = row_word(in, k, n, per, keep);
      const unsigned m = nonzero_bytes(cur ^ prev);
      out[k] = static_cast<uint8_t>(m);
      for (unsigned q = m; q != 0; q &= q - 1) *d++ = static_cast<uint8_t>(cur >> (8 * __builtin_ctz(q)));
      prev = cur;
    }
  return static_cast<size_t>(d - out);
}

void delta_decode_plain(const uint8_t *__restrict in, size_t n, size_t per, uint8_t *__restrict out,
                        uint32_t *__restrict off)
{
  const uint8_t *d = in + n;
  uint64_t cur = 0;
  for (size_t k = 0; k < n; k++, out += per)
    {
      if (off != nullptr) off[k] = static_cast<uint32_t>(d - (in + n));
      for (unsigned q = in[k]; q != 0; q &= q - 1)
        {
          const unsigned sh = 8 * static_cast<unsigned>(__builtin_ctz(q));
          cur = (cur & ~(uint64_t{0xff} << sh)) | (static_cast<uint64_t>(*d++) << sh);
        }
      std::memcpy(out, &cur, 8);
    }
  if (off != nullptr) off[n] = static_cast<uint32_t>(d - (in + n));
}

// The code of one row cur after the row prev: its mask into *mask, its
// bytes at d; returns their end.
inline uint8_t *code_row(uint64_t cur, uint64_t prev, uint8_t *mask, uint8_t *d)
{
  const unsigned m = nonzero_bytes(cur ^ prev);
  *mask = static_cast<uint8_t>(m);
  for (unsigned q = m; q != 0; q &= q - 1) *d++ = static_cast<uint8_t>(cur >> (8 * __builtin_ctz(q)));
  return d;
}

#if defined(__x86_64__)
// The same with the bit gathers of BMI2: no branch on the bytes of a row.
__attribute__((target("bmi2,popcnt"))) size_t delta_code_bmi2(const uint8_t *__restrict in, size_t n,
                                                                size_t per, uint8_t *__restrict out)
{
  const uint64_t keep = row_keep(per);
  const unsigned rowbits = (1u << per) - 1;
  uint8_t *d = out + n;
  uint64_t prev = 0;
  size_t k = 0;
  // (rows with 8 bytes after their start: the bytes that differ from the
  // row before found by one compare)
  for (; k < n && (n - k) * per >= 8; k++)
    {
      uint64_t cur;
      std::memcpy(&cur, in + k * per, 8);
      cur &= keep;
      const __m128i a = _mm_cvtsi64_si128(static_cast<long long>(cur));
      const __m128i b = _mm_cvtsi64_si128(static_cast<long long>(prev));
      const unsigned m = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & rowbits;
      out[k] = static_cast<uint8_t>(m);
      const uint64_t x = _pext_u64(cur, byte_masks.m[m]);
      std::memcpy(d, &x, 8);
      d += _mm_popcnt_u32(m);
      prev = cur;
    }
  for (; k < n; k++)
    {
      const uint64_t cur = row_word(in, k, n, per, keep);
      const unsigned m = nonzero_bytes(cur ^ prev);
      out[k] = static_cast<uint8_t>(m);
      const uint64_t x = _pext_u64(cur, byte_masks.m[m]);
      std::memcpy(d, &x, 8);
      d += _mm_popcnt_u32(m);
      prev = cur;
    }
  return static_cast<size_t>(d - out);
}

__attribute__((target("bmi2,popcnt"))) void delta_decode_bmi2(const uint8_t *__restrict in, size_t n,
                                                                size_t per, uint8_t *__restrict out,
                                                                uint32_t *__restrict off)
{
  const uint8_t *data = in + n;
  size_t pos = 0;
  uint64_t cur = 0;
  for (size_t k = 0; k < n; k++, out += per)
    {
      if (off != nullptr) off[k] = static_cast<uint32_t>(pos);
      const unsigned m = in[k];
      const uint64_t bm = byte_masks.m[m];
      uint64_t b;
      std::memcpy(&b, data + pos, 8);  // (the code ends in 8 bytes of slack)
      cur = (cur & ~bm) | _pdep_u64(b, bm);
      pos += _mm_popcnt_u32(m);
      std::memcpy(out, &cur, 8);
    }
  if (off != nullptr) off[n] = static_cast<uint32_t>(pos);
}
// (the processor's features read here, in a static initialiser of the
// library, so the table behind them is filled first)
const bool have_bmi2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}();
#endif

// The code of the n rows at in into out (room for n * (per + 1) + 8
// bytes); returns its length.
size_t delta_code(const uint8_t *in, size_t n, size_t per, uint8_t *out)
{
#if defined(__x86_64__)
  if (have_bmi2 && !gbA::delta_portable_code) return delta_code_bmi2(in, n, per, out);
#endif
  return delta_code_plain(in, n, per, out);
}

// The n rows of the code at in (8 bytes of slack after it) into out (room
// for n * per + 8 bytes), and when off is not null the place of each row's
// code in off[0..n-1] (off[n]: the length).
void delta_decode(const uint8_t *in, size_t n, size_t per, uint8_t *out, uint32_t *off)
{
#if defined(__x86_64__)
  if (have_bmi2 && !gbA::delta_portable_code) return delta_decode_bmi2(in, n, per, out, off);
#endif
  delta_decode_plain(in, n, per, out, off);
}

// out[k] = in[k] for n residues below 2^16; eight at a time where SSE2 is
// at hand (shifted by 2^15 into the range of the signed packing, and back).
void narrow_residues(const uint32_t *__restrict in, uint16_t *__restrict out, size_t n)
{
  size_t k = 0;
#if defined(__SSE2__)
  const __m128i shift = _mm_set1_epi32(32768);
  const __m128i back = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; k + 8 <= n; k += 8)
    {
      const __m128i a = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + k)), shift);
      const __m128i b = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in + k + 4)), shift);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + k), _mm_xor_si128(_mm_packs_epi32(a, b), back));
    }
#endif
  for (; k < n; k++) out[k] = static_cast<uint16_t>(in[k]);
}

// out[k] = in[k] for the n words of in (one byte each); sixteen at a time
// where SSE2 is at hand.
void widen_bytes(const int8_t *__restrict in, int32_t *__restrict out, size_t n)
{
  size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= n; k += 16)
    {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + k));
      const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(x, x), 8);
      const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(x, x), 8);
      __m128i *o = reinterpret_cast<__m128i *>(out + k);
      _mm_storeu_si128(o, _mm_srai_epi32(_mm_unpacklo_epi16(lo, lo), 16));
      _mm_storeu_si128(o + 1, _mm_srai_epi32(_mm_unpackhi_epi16(lo, lo), 16));
      _mm_storeu_si128(o + 2, _mm_srai_epi32(_mm_unpacklo_epi16(hi, hi), 16));
      _mm_storeu_si128(o + 3, _mm_srai_epi32(_mm_unpackhi_epi16(hi, hi), 16));
    }
#endif
  for (; k < n; k++) out[k] = in[k];
}

// The order of two rows of ns slots and a component word (at ns): the
// slots before the component (sbc of them), the component, the others.
// Rows are of words, or of one byte a word.
template <typename T>
inline int compare_rows(const T *a, const T *b, int sbc, int ns)
{
  for (int i = 0; i < sbc; i++)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  if (a[ns] != b[ns]) return a[ns] > b[ns] ? 1 : -1;
  for (int i = sbc; i < ns; i++)
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  return 0;
}

inline bool equal_rows(const int32_t *a, const int32_t *b, int W)
{
  for (int i = 0; i < W; i++)
    if (a[i] != b[i]) return false;
  return true;
}

// An entry of a sum's heap: the first four words of its row in the
// order's sequence, biased to unsigned, and the row's index (a node of the
// lazy sums).
struct SumHeapEntry
{
  uint64_t k1, k2;
  uint32_t idx;
};

// The entry of row m of W words; ord4: the first four places of the order.
inline SumHeapEntry sum_heap_entry(const int32_t *m, const int *ord4, int W, uint32_t idx)
{
  if (W >= 4)
    {
      const uint64_t w0 = static_cast<uint32_t>(m[ord4[0]]) ^ 0x80000000u;
      const uint64_t w1 = static_cast<uint32_t>(m[ord4[1]]) ^ 0x80000000u;
      const uint64_t w2 = static_cast<uint32_t>(m[ord4[2]]) ^ 0x80000000u;
      const uint64_t w3 = static_cast<uint32_t>(m[ord4[3]]) ^ 0x80000000u;
      return SumHeapEntry{(w0 << 32) | w1, (w2 << 32) | w3, idx};
    }
  uint32_t w[4] = {0, 0, 0, 0};
  for (int i = 0; i < W; i++) w[i] = static_cast<uint32_t>(m[ord4[i]]) ^ 0x80000000u;
  return SumHeapEntry{(static_cast<uint64_t>(w[0]) << 32) | w[1], (static_cast<uint64_t>(w[2]) << 32) | w[3],
                      idx};
}

// a > b by their keys, and for rows of more than four words by
// rows_greater(a, b) where the keys are equal.
template <typename RowsGreater>
inline bool sum_heap_greater(const SumHeapEntry &a, const SumHeapEntry &b, int W, RowsGreater rows_greater)
{
  if (a.k1 != b.k1) return a.k1 > b.k1;
  if (a.k2 != b.k2) return a.k2 > b.k2;
  if (W <= 4) return false;
  return rows_greater(a, b);
}

// Max-heap steps over entries ordered by greater(a, b) (the sums' heaps of
// monomials still to come).
template <typename Entry, typename Greater>
inline void heap_sift_up(Entry *__restrict hp, size_t k, Greater greater)
{
  const Entry x = hp[k];
  while (k > 0)
    {
      const size_t parent = (k - 1) / 2;
      if (!greater(x, hp[parent])) break;
      hp[k] = hp[parent];
      k = parent;
    }
  hp[k] = x;
}

// Removes the top: the hole it leaves goes down along the larger children
// to a leaf (one comparison a level), and the last entry rises from there
// (it is small: seldom far).
template <typename Vec, typename Greater>
inline void heap_pop_top(Vec &heap, Greater greater)
{
  const auto x = heap.back();
  heap.pop_back();
  const size_t n = heap.size();
  if (n == 0) return;
  auto *__restrict hp = heap.data();
  size_t k = 0;
  for (;;)
    {
      size_t c = 2 * k + 1;
      if (c + 1 < n)
        c += greater(hp[c + 1], hp[c]) ? 1 : 0;
      else if (c >= n)
        break;
      hp[k] = hp[c];
      k = c;
    }
  hp[k] = x;
  heap_sift_up(hp, k, greater);
}

}  // namespace

struct gbA::PackedPoly
{
  int n = 0;
  raw_vector<int32_t> mon;    // n * W words
  raw_vector<uint32_t> coef;  // residues
  raw_vector<uint64_t> hash;  // per term: the linear hash of its monomial
  // The narrow form of a sum whose words all lie in -128..127: one byte per
  // word in mon8, mon empty (hash empty in the tight form: the hashes are
  // then computed again when it is loaded).  Deferred pairs hold many such
  // sums.
  bool narrow = false;
  raw_vector<int8_t> mon8;
  // Tighter still (suspended sums only): with every slot word in 0..15 and
  // one component word for all terms, the slot words two a byte in mon8
  // (tiny, (slots + 1) / 2 bytes a term); with p below 2^16, the residues
  // in coef16 and coef empty.
  bool tiny = false;
  // The tiny rows in the code of delta_code (paused sums held while many
  // terms are paused; see delta_suspend_terms): mon8 holds the code.
  bool delta = false;
  // The largest absolute value of a word (an upper bound for suspended sums).
  int64_t maxabs = INT64_MAX;
  int32_t tiny_comp = 0;  // the component word of every term (tiny form)
  raw_vector<uint16_t> coef16;
  // A paused sum not in the tight form: its accumulators as they were
  // (below 2^63, reduced when read), coef empty, so that neither the pause
  // nor the resume reduces or widens them.
  raw_vector<uint64_t> acc64;
  // A paused sum written decreasing (ZZpEngine with sorted runs): 1, or 2
  // when its last term (the current one) is the largest; 0 otherwise.
  int run = 0;
  // Owners: the element slot holding it, and every stream of a lazy sum
  // reading it (gbA::drop_ref frees it with the last one).
  mutable int refs = 1;
  // The lazy sum (ZZpStreams): its streams c * m * src[..] and the nodes
  // they are at.  A paused lazy sum (lazy, n = 0) keeps the whole state,
  // handed over without copying; each live stream holds a reference to its
  // source.
  struct Stream
  {
    const uint8_t *rec;  // the record of the current term (see srec)
    const uint8_t *end;  // past the last record
    const PackedPoly *src;  // null: a free entry
    uint64_t c;      // the multiplier residue
    uint64_t mhash;  // the hash of the multiplier monomial
    uint32_t stride;
    int32_t next;  // the next stream at the same node, or -1
  };
  using HeapEntry = SumHeapEntry;  // idx: the node
  struct State
  {
    raw_vector<Stream> st;
    raw_vector<int32_t> smon;  // W words per stream: its multiplier
    raw_vector<int32_t> free_st;
    raw_vector<int32_t> nmon;  // W words per node: its monomial
    raw_vector<uint64_t> nhash;
    raw_vector<int32_t> nhead;  // the first stream of the node
    raw_vector<int32_t> free_nodes;
    size_t nnodes = 0;  // nodes in use or free
    raw_vector<HeapEntry> heap;  // the nodes in use, a max-heap
    bool wide = false;
    size_t capacity_bytes() const
    {
      return st.capacity() * sizeof(Stream) + 4 * (smon.capacity() + free_st.capacity() + nmon.capacity() +
                                                  nhead.capacity() + free_nodes.capacity()) +
             8 * nhash.capacity() + heap.capacity() * sizeof(HeapEntry);
    }
  };
  bool lazy = false;
  std::unique_ptr<State> state;
  // The terms as the lazy sum reads them (made on first use there; see
  // ZZpStreams::make_records), srec_stride bytes each.
  mutable raw_vector<uint8_t> srec;
  mutable uint32_t srec_stride = 0;

  // Room for exactly n terms of W words (copies that are kept, element
  // and pair polynomials, take no more memory than they hold).
  void fit(size_t n, size_t W)
  {
    run = 0;
    narrow = false;
    tiny = false;
    delta = false;
    raw_vector<int8_t>().swap(mon8);
    raw_vector<uint16_t>().swap(coef16);
    raw_vector<uint64_t>().swap(acc64);
    if (mon.capacity() > 2 * n * W + 64) raw_vector<int32_t>().swap(mon);
    if (coef.capacity() > 2 * n + 16) raw_vector<uint32_t>().swap(coef);
    if (hash.capacity() > 2 * n + 16) raw_vector<uint64_t>().swap(hash);
    mon.reserve(n * W);
    coef.reserve(n);
    hash.reserve(n);
  }
  void fit_narrow(size_t n, size_t W)
  {
    run = 0;
    narrow = true;
    tiny = false;
    delta = false;
    raw_vector<uint16_t>().swap(coef16);
    raw_vector<uint64_t>().swap(acc64);
    raw_vector<int32_t>().swap(mon);
    raw_vector<uint64_t>().swap(hash);
    if (coef.capacity() > 2 * n + 16) raw_vector<uint32_t>().swap(coef);
    mon8.reserve(n * W);
    coef.reserve(n);
  }
  // The monomial of term k (W words), in place or expanded into buf (not
  // for the tiny form).
  const int32_t *mon_at(size_t k, size_t W, int32_t *buf) const
  {
    if (!narrow) return mon.data() + k * W;
    const int8_t *in = mon8.data() + k * W;
    for (size_t i = 0; i < W; i++) buf[i] = in[i];
    return buf;
  }
  // Word i of term k.
  int32_t word(size_t k, size_t W, size_t i) const
  {
    return narrow ? mon8[k * W + i] : mon[k * W + i];
  }
  size_t capacity_words() const
  {
    return mon.capacity() + coef.capacity() + 2 * hash.capacity() + 2 * acc64.capacity() + mon8.capacity() / 4 +
           coef16.capacity() / 2 + srec.capacity() / 4 +
           (state != nullptr ? state->capacity_bytes() / 4 : 0);
  }
};

namespace {

// A packed element copy in its kept form: its largest word recorded, and
// one byte a word when every word fits (most copies: a quarter of the room).
void narrow_copy(gbA::PackedPoly *P)
{
  uint32_t bad = 0;
  int64_t big = 0;
  for (int32_t x : P->mon)
    {
      bad |= static_cast<uint32_t>(x) + 128u;
      big = std::max(big, std::abs(static_cast<int64_t>(x)));
    }
  P->maxabs = big;
  if (bad < 256u)
    {
      P->mon8.reserve(P->mon.size());
      P->mon8.assign(P->mon.begin(), P->mon.end());
      raw_vector<int32_t>().swap(P->mon);
      P->narrow = true;
    }
}

}  // namespace

// The rows of the copies and sums: every exponent field of the monoid's
// slot row in a word of its own (the fields of a packed slot high first,
// its unused low fields left out), then the component word.  Fields are
// nonnegative and below their packing's bound, so that comparing rows word
// by word orders monomials as comparing their slot rows does, and the sums,
// hashes and narrow forms work on rows alike for every order.  Without
// packed slots a row is the slot row.  Rows become slot rows only at the
// edges: terms made for the lists, exponent vectors, multipliers.
struct gbA::RowLayout
{
  int ns = 0;          // monoid slots
  int nw = 0;          // row words before the component word
  int sbc = 0;         // of them before the component
  bool packed = false;  // some slot holds several fields
  struct Slot
  {
    int first;    // its first row word
    int nfields;  // fields in use
    int width;    // bits a field takes in the slot (32: a plain slot)
  };
  std::vector<Slot> slots;
  // per row word: the largest value of a field and a mask selecting the
  // check against it (0 for plain words, which are checked for overflow)
  std::vector<uint32_t> limit, check;
  // Every row word a field of the same bound (0: not so): products and
  // quotients are then checked on all words at once.
  uint32_t uniform_limit = 0;
  // The blocks of a row read straight into exponents (lex and grevlex
  // kinds, packed or not), when the order has no other kind.
  struct Block
  {
    bool grevlex;
    int first;  // its first row word and variable
    int nvars;
    std::vector<int32_t> degrees;  // grevlex with degrees: one per variable, else empty
  };
  std::vector<Block> blocks;
  bool direct = false;

  explicit RowLayout(const Monoid *M)
  {
    const MonomialOrder_rec *mo = M->getCompiledOrder();
    ns = M->monomial_size();
    slots.assign(static_cast<size_t>(ns), Slot{0, 1, 32});
    for (int b = 0; mo != nullptr && b < mo->block_count; b++)
      {
        const mo_block &blk = mo->block_records[b];
        int width = 0;
        switch (blk.kind)
          {
            case MO_LEX_SMALL:
            case MO_GREVLEX_SMALL:
            case MO_GREVLEX_SMALL_WTS: width = 16; break;
            case MO_LEX_TINY:
            case MO_GREVLEX_TINY:
            case MO_GREVLEX_TINY_WTS: width = 8; break;
            default: continue;
          }
        const int per = 32 / width;
        for (int k = 0; k < blk.slot_count; k++)
          {
            const int left = blk.variable_count - per * k;
            slots[static_cast<size_t>(blk.first_slot + k)] = Slot{0, std::min(per, left), width};
          }
        packed = true;
      }
    for (int s = 0; s < ns; s++)
      {
        Slot &x = slots[static_cast<size_t>(s)];
        x.first = nw;
        if (s < M->slots_before_component()) sbc += x.nfields;
        for (int k = 0; k < x.nfields; k++)
          {
            limit.push_back(x.width == 32 ? 0u : (uint32_t{1} << (x.width - 1)) - 1);
            check.push_back(x.width == 32 ? 0u : 0x80000000u);
          }
        nw += x.nfields;
      }
    if (packed && nw > 0 && std::all_of(check.begin(), check.end(), [](uint32_t c) { return c != 0; }) &&
        std::all_of(limit.begin(), limit.end(), [&](uint32_t l) { return l == limit[0]; }))
      uniform_limit = limit[0];
    // (the fields of a block are its variables' words in the plain kind)
    direct = packed && mo != nullptr;
    int word = 0;
    for (int b = 0; direct && b < mo->block_count; b++)
      {
        const mo_block &blk = mo->block_records[b];
        Block x{false, word, blk.variable_count, {}};
        switch (blk.kind)
          {
            case MO_LEX:
            case MO_LEX_SMALL:
            case MO_LEX_TINY: break;
            case MO_GREVLEX_WTS:
            case MO_GREVLEX_SMALL_WTS:
            case MO_GREVLEX_TINY_WTS:
              x.degrees.assign(blk.weight_values, blk.weight_values + blk.variable_count);
              [[fallthrough]];
            case MO_GREVLEX:
            case MO_GREVLEX_SMALL:
            case MO_GREVLEX_TINY: x.grevlex = true; break;
            default: direct = false; continue;
          }
        if (blk.first_variable != word) direct = false;
        word += blk.variable_count;
        blocks.push_back(std::move(x));
      }
    if (word != nw) direct = false;
  }

  // The exponent vector of a row (direct layouts).
  void exponents(const int32_t *__restrict r, int32_t *__restrict e) const
  {
    for (const Block &b : blocks)
      {
        const int32_t *w = r + b.first;
        int32_t *x = e + b.first;
        const int n = b.nvars;
        if (!b.grevlex)
          {
            for (int k = 0; k < n; k++) x[k] = w[k];
            continue;
          }
        // w[n-1-k] = d_0 e_0 + ... + d_k e_k
        if (n == 0) continue;
        x[0] = w[n - 1];
        for (int k = 1; k < n; k++) x[k] = w[n - 1 - k] - w[n - k];
        if (!b.degrees.empty())
          for (int k = 0; k < n; k++) x[k] /= b.degrees[static_cast<size_t>(k)];
      }
  }

  // The row words of a slot row (nw words from ns).
  void to_row(const int32_t *__restrict m, int32_t *__restrict r) const
  {
    if (!packed)
      {
        std::memcpy(r, m, sizeof(int32_t) * static_cast<size_t>(ns));
        return;
      }
    for (int s = 0; s < ns; s++)
      {
        const Slot &x = slots[static_cast<size_t>(s)];
        const uint32_t w = static_cast<uint32_t>(m[s]);
        if (x.width == 32)
          r[x.first] = m[s];
        else
          for (int k = 0; k < x.nfields; k++)
            r[x.first + k] = static_cast<int32_t>((w >> (32 - x.width * (k + 1))) & ((1u << (x.width - 1)) - 1));
      }
  }
  // The slot row of row words (ns words from nw).
  void to_slots(const int32_t *__restrict r, int32_t *__restrict m) const
  {
    if (!packed)
      {
        std::memcpy(m, r, sizeof(int32_t) * static_cast<size_t>(ns));
        return;
      }
    for (int s = 0; s < ns; s++)
      {
        const Slot &x = slots[static_cast<size_t>(s)];
        if (x.width == 32)
          {
            m[s] = r[x.first];
            continue;
          }
        uint32_t w = 0;
        for (int k = 0; k < x.nfields; k++)
          w |= static_cast<uint32_t>(r[x.first + k]) << (32 - x.width * (k + 1));
        m[s] = static_cast<int32_t>(w);
      }
  }
  // r = a * b on the nw row words, reported as the monoid reports a
  // product of slot rows that leaves a field or a word.
  // (out of line: it runs once per monomial new to a sum, and inlined it
  // costs the hot loops around it more than the call)
  __attribute__((noinline)) void mult(const int32_t *__restrict a, const int32_t *__restrict b,
                                      int32_t *__restrict r) const
  {
    uint32_t bad = 0;
    if (!packed)
      for (int i = 0; i < nw; i++)
        {
          const uint32_t x = static_cast<uint32_t>(a[i]), y = static_cast<uint32_t>(b[i]);
          const uint32_t z = x + y;
          bad |= (x ^ z) & (y ^ z);
          r[i] = static_cast<int32_t>(z);
        }
    else if (uniform_limit != 0)
      {
        // (fields below 2^15: a sum is below 2^16, above the bound when bound - sum < 0)
        const uint32_t lim = uniform_limit;
        for (int i = 0; i < nw; i++)
          {
            const uint32_t z = static_cast<uint32_t>(a[i]) + static_cast<uint32_t>(b[i]);
            bad |= lim - z;
            r[i] = static_cast<int32_t>(z);
          }
      }
    else
      {
        const uint32_t *__restrict lim = limit.data();
        const uint32_t *__restrict chk = check.data();
        for (int i = 0; i < nw; i++)
          {
            const uint32_t x = static_cast<uint32_t>(a[i]), y = static_cast<uint32_t>(b[i]);
            const uint32_t z = x + y;
            bad |= ((x ^ z) & (y ^ z)) | ((lim[i] - z) & chk[i]);
            r[i] = static_cast<int32_t>(z);
          }
      }
    if ((bad & 0x80000000u) != 0) safe::ov("monomial exponent overflow: int32_t + int32_t");
  }
  // r = a / b on the nw row words (the monoid's report on a field below 0).
  void divide(const int32_t *__restrict a, const int32_t *__restrict b, int32_t *__restrict r) const
  {
    uint32_t bad = 0;
    if (uniform_limit != 0)
      for (int i = 0; i < nw; i++)
        {
          const uint32_t z = static_cast<uint32_t>(a[i]) - static_cast<uint32_t>(b[i]);
          bad |= z;
          r[i] = static_cast<int32_t>(z);
        }
    else
      for (int i = 0; i < nw; i++)
        {
          const uint32_t x = static_cast<uint32_t>(a[i]), y = static_cast<uint32_t>(b[i]);
          const uint32_t z = x - y;
          bad |= ((x ^ y) & (x ^ z)) | (z & check[static_cast<size_t>(i)]);
          r[i] = static_cast<int32_t>(z);
        }
    if ((bad & 0x80000000u) != 0) safe::ov("monomial exponent overflow: int32_t - int32_t");
  }
};

// The sum is kept as a hash table of its distinct monomials (each with a
// 64-bit accumulator of products, reduced mod p when the term is handed
// out) and a max-heap of those monomials.  The hash of a monomial is linear
// in its words, so the hash of a product is the sum of the factors' hashes
// and a product's monomial is computed only when it is new to the sum.
// Terms handed out are never met again: everything added later is smaller
// than the term just handed out (reducers cancel it and add lower terms).
class gbA::ZZpEngine
{
  const RowLayout *L;
  int ns;   // row words before the component word
  int W;    // ns + 1
  int sbc;  // row words before the component
  uint64_t p;
  uint64_t pinv;  // floor((2^64 - 1) / p), for reduce
  // The hash of a monomial is the number whose digits in base 2^bits are
  // its words: linear in the words, and one to one on the monomials whose
  // words all lie in -half .. half-1 (half = 2^(bits-1), bits = 64 / W), so
  // that for those equal hashes are equal monomials.  The engine stays
  // exact until a monomial that may lie outside enters it (wide_); from
  // then on until it is cleared, equal hashes are checked word by word.
  std::vector<uint64_t> hash_weights;  // 2^(bits * i)
  int hash_bits_ = 0;  // bits
  std::array<uint64_t, 256> pair_hash_{};  // a byte of two words w0 | w1 << 4: w0 + w1 2^bits
  // the same at each byte place j of a tiny row: 256 j + byte (bits * 2j below 64)
  std::vector<uint64_t> tiny_places_;
  int32_t half_ = 0;  // 0: never exact
  bool wide_ = false;

  struct Slot
  {
    uint64_t hash;
    uint32_t gen;
    uint32_t idx;
  };
  static_assert(offsetof(Slot, idx) == offsetof(Slot, gen) + 4 && sizeof(Slot) == 16,
                "a slot's generation and index words are one 64-bit word");
  std::vector<Slot> table;
  uint64_t mask = 0;
  int shift = 64;  // a slot is found from the high bits of the mixed hash
  uint32_t gen = 1;

  // The monomials in use are the first acc.size() rows of pool; the rows
  // after them are spare room (pool grows geometrically, so adding a
  // monomial neither zero-fills nor copies).
  raw_vector<int32_t> pool;   // W words per distinct monomial
  raw_vector<uint64_t> acc;   // per monomial
  raw_vector<uint64_t> phash; // per monomial

  const int32_t *mon(uint32_t i) const { return pool.data() + static_cast<size_t>(i) * W; }

  template <typename V>
  static void reserve_for(V &v, size_t n)
  {
    if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
  }
  // Room for n more monomials.
  void make_room(size_t n)
  {
    const size_t need = (acc.size() + n) * static_cast<size_t>(W);
    if (pool.size() < need) pool.resize(std::max(need, 2 * pool.size()));
    reserve_for(acc, acc.size() + n);
    reserve_for(phash, phash.size() + n);
    reserve_for(heap, heap.size() + n);
  }
  // a mod p, for any 64-bit a (the estimated quotient is low by at most one).
  uint64_t reduce(uint64_t a) const
  {
    uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * pinv) >> 64);
    uint64_t r = a - q * p;
    return r >= p ? r - p : r;
  }

  // The words in the order the comparison reads them: the slots before the
  // component, the component word, the other slots.
  std::vector<int> order_;
  using HeapEntry = SumHeapEntry;
  int ord4_[4] = {0, 0, 0, 0};  // the first four of order_
  HeapEntry entry_of(const int32_t *m, uint32_t idx) const { return sum_heap_entry(m, ord4_, W, idx); }
  bool greater(const HeapEntry &a, const HeapEntry &b) const
  {
    return sum_heap_greater(a, b, W, [this](const HeapEntry &x, const HeapEntry &y) {
      return compare(mon(x.idx), mon(y.idx)) > 0;
    });
  }
  void sift_up(size_t k)
  {
    heap_sift_up(heap.data(), k, [this](const HeapEntry &a, const HeapEntry &b) { return greater(a, b); });
  }
  void pop_top()
  {
    heap_pop_top(heap, [this](const HeapEntry &a, const HeapEntry &b) { return greater(a, b); });
  }
  raw_vector<HeapEntry> heap;  // the monomials still to come, a max-heap
  // A resumed sum kept as it was paused (runs_): its terms, decreasing,
  // are the first nrun_ rows of pool (when rot_, the last row first); in
  // the table but not in the heap; those from rpos_ on still to come.
  // Terms are handed out from the larger of the run's head and the heap's
  // top, and a pause merges the (few) heap terms into the run.
  bool runs_ = false;
  bool rot_ = false;
  size_t nrun_ = 0;
  size_t rpos_ = 0;
  uint32_t run_idx(size_t k) const
  {
    return static_cast<uint32_t>(!rot_ ? k : (k == 0 ? nrun_ - 1 : k - 1));
  }
  // A run loaded from a form of one byte a word stays in bytes (brun_):
  // the rows 0 .. nb_-1 are in runb_, their pool rows unused, so that a
  // resume widens nothing and a pause copies those rows out as they are.
  // The pool rows are made (materialize_run) only when the sum leaves the
  // exact hashes or its paused form needs full words.
  raw_vector<int8_t> runb_;
  size_t nb_ = 0;
  bool brun_ = false;
  // A run loaded from the tightest form keeps those rows too (two slot
  // words a byte, the component word nibc_ for all), so that a tight pause
  // can copy them out as they were (suspend_nibbles).
  raw_vector<uint8_t> runnib_;
  bool nib_ = false;
  int32_t nibc_ = 0;
  const int8_t *brow(uint32_t i) const { return runb_.data() + static_cast<size_t>(i) * static_cast<size_t>(W); }
  // The row of monomial i (widened into buf when it is a row in bytes).
  const int32_t *row(uint32_t i, int32_t *buf) const
  {
    if (!brun_ || i >= nb_) return mon(i);
    const int8_t *b = brow(i);
    for (int j = 0; j < W; j++) buf[j] = b[j];
    return buf;
  }
  HeapEntry run_entry(size_t k) const
  {
    const uint32_t i = run_idx(k);
    if (!brun_) return entry_of(mon(i), i);
    if (W < 4)
      {
        int32_t buf[4];
        return entry_of(row(i, buf), i);
      }
    const int8_t *b = brow(i);
    const uint64_t w0 = static_cast<uint32_t>(static_cast<int32_t>(b[ord4_[0]])) ^ 0x80000000u;
    const uint64_t w1 = static_cast<uint32_t>(static_cast<int32_t>(b[ord4_[1]])) ^ 0x80000000u;
    const uint64_t w2 = static_cast<uint32_t>(static_cast<int32_t>(b[ord4_[2]])) ^ 0x80000000u;
    const uint64_t w3 = static_cast<uint32_t>(static_cast<int32_t>(b[ord4_[3]])) ^ 0x80000000u;
    return HeapEntry{(w0 << 32) | w1, (w2 << 32) | w3, i};
  }
  // The order of run entry r (its row ri) and heap entry e.
  int compare_run(const HeapEntry &r, const int32_t *ri, const HeapEntry &e) const
  {
    if (r.k1 != e.k1) return r.k1 > e.k1 ? 1 : -1;
    if (r.k2 != e.k2) return r.k2 > e.k2 ? 1 : -1;
    if (W <= 4) return 0;
    return compare(ri, mon(e.idx));
  }
  void materialize_run()
  {
    if (!brun_) return;
    widen_bytes(runb_.data(), pool.data(), nb_ * static_cast<size_t>(W));
    brun_ = false;
  }

  // The table in use is its first slots() slots (a new generation empties
  // them all, so that it shrinks and grows back within its room for free).
  size_t slots() const { return static_cast<size_t>(mask) + 1; }
  // nslots: a power of 2.
  void rehash(size_t nslots)
  {
    if (nslots > table.size() || gen == 0 || ++gen == 0)
      {
        table.assign(std::max(nslots, table.size()), Slot{0, 0, 0});
        gen = 1;
      }
    mask = nslots - 1;
    shift = 64;
    for (size_t t = nslots; t > 1; t >>= 1) shift--;
    for (const HeapEntry &e : heap) place(e.idx);
    for (size_t k = rpos_; k < nrun_; k++) place(run_idx(k));
  }
  void place(uint32_t i)
  {
    const uint64_t h = phash[i];
    size_t k = slot_of(h);
    while (table[k].gen == gen) k = (k + 1) & mask;
    table[k] = Slot{h, gen, i};
  }

 public:
  // hash_bits: the digits of the monomial hashes (0: the most that fit);
  // every engine of a computation takes the same.
  ZZpEngine(const RowLayout *L0, uint32_t p0, int hash_bits)
      : L(L0),
        ns(L0->nw),
        W(L0->nw + 1),
        sbc(L0->sbc),
        p(p0),
        pinv(~uint64_t{0} / p0)
  {
    const int bits = hash_bits > 0 && hash_bits < 64 / W ? hash_bits : 64 / W;
    for (int i = 0; i < W; i++)
      hash_weights.push_back(bits * i < 64 ? uint64_t{1} << (bits * i) : 0);
    half_ = bits >= 2 ? int32_t{1} << (bits - 1) : 0;
    hash_bits_ = bits;
    for (uint64_t b = 0; b < 256; b++) pair_hash_[b] = (b & 15) + ((b >> 4) << bits);
    for (int j = 0; j < (ns + 1) / 2 && 2 * bits * j < 64; j++)
      for (uint64_t b = 0; b < 256; b++) tiny_places_.push_back(pair_hash_[b] << (2 * bits * j));
    for (int i = 0; i < sbc; i++) order_.push_back(i);
    order_.push_back(ns);
    for (int i = sbc; i < ns; i++) order_.push_back(i);
    for (int i = 0; i < 4 && i < W; i++) ord4_[i] = order_[static_cast<size_t>(i)];
    tbuf_.assign(static_cast<size_t>(W), 0);
    // The smallest table fit_table gives a sum; larger sums grow it.
    rehash(1 << 10);
  }

  int width() const { return W; }
  // True: a paused sum is written as a sorted run and, resumed, stays out
  // of the heap (see run_zzp_sums).
  void set_runs(bool on) { runs_ = on; }
  // True: the next tight pauses write their rows in the delta code when
  // they are tiny.
  void set_delta(bool on) { delta_ = on; }
  bool delta_ = false;
  raw_vector<uint8_t> delta_buf_;  // scratch of the code and of its rows
  // A run loaded from the delta code keeps that code (runcode_: the mask
  // of pool row i at i, its bytes at runoff_[i] after the masks), so that a coded pause copies the code of
  // the run's rows that follow each other there as it was.
  raw_vector<uint8_t> runcode_;
  raw_vector<uint32_t> runoff_;  // (of the bytes after the code_n_ masks)
  size_t code_n_ = 0;
  bool code_run_ = false;
  raw_vector<uint8_t> delta_masks_;  // scratch of a coded pause
  // The tiny rows of g: in place, or decoded into delta_buf_ (with the
  // code kept as the run's when as_run).
  const uint8_t *tiny_rows(const PackedPoly *g, bool as_run)
  {
    const uint8_t *in = reinterpret_cast<const uint8_t *>(g->mon8.data());
    if (!g->delta) return in;
    const size_t per = static_cast<size_t>(ns + 1) / 2;
    const size_t n = static_cast<size_t>(g->n);
    delta_buf_.resize(n * per + 8);
    if (as_run)
      {
        runoff_.resize(n + 1);
        runcode_.resize(g->mon8.size());
        std::memcpy(runcode_.data(), in, g->mon8.size());
        code_run_ = true;
        code_n_ = n;
      }
    delta_decode(in, n, per, delta_buf_.data(), as_run ? runoff_.data() : nullptr);
    return delta_buf_.data();
  }
  // The tiny rows of P written in the delta code when delta_ asks for it.
  void code_tiny(PackedPoly *P)
  {
    const size_t per = static_cast<size_t>(ns + 1) / 2;
    if (!delta_ || !P->tiny || per > delta_max_row) return;
    const size_t n = static_cast<size_t>(P->n);
    delta_buf_.resize(n * (per + 1) + 8);
    const size_t len =
        delta_code(reinterpret_cast<const uint8_t *>(P->mon8.data()), n, per, delta_buf_.data());
    // (with 8 bytes of slack: the decoder reads a word at every row)
    raw_vector<int8_t> code;
    code.reserve(len + 8);
    code.resize(len + 8);
    std::memcpy(code.data(), delta_buf_.data(), len);
    std::memset(code.data() + len, 0, 8);
    code.swap(P->mon8);
    P->delta = true;
  }
  size_t slot_of(uint64_t h) const { return static_cast<size_t>((h * 0x9e3779b97f4a7c15ull) >> shift); }
  // scratch: one term of a narrow copy
  std::vector<int32_t> tbuf_;
  // scratch of add_terms_w: the stream positions of the monomials new to
  // the sum, and the home slots of the stream's terms
  raw_vector<uint32_t> misses_, homes_;

  uint64_t hash_of(const int32_t *m) const
  {
    uint64_t h = 0;
    for (int i = 0; i < W; i++) h += static_cast<uint64_t>(static_cast<int64_t>(m[i])) * hash_weights[static_cast<size_t>(i)];
    return h;
  }

  int compare(const int32_t *a, const int32_t *b) const { return compare_rows(a, b, sbc, ns); }
  bool equal(const int32_t *a, const int32_t *b) const { return equal_rows(a, b, W); }

  void clear()
  {
    wide_ = false;
    acc.clear();
    phash.clear();
    heap.clear();
    nrun_ = 0;
    rpos_ = 0;
    rot_ = false;
    brun_ = false;
    nb_ = 0;
    nib_ = false;
    code_run_ = false;
    if (++gen == 0) rehash(slots());
  }



  // Loads g into an empty engine.  g's monomials are distinct and in heap
  // order (decreasing, or the order suspend writes) except perhaps the last
  // term, which then rises to its place.
  void load(const PackedPoly *g)
  {
    const size_t n = static_cast<size_t>(g->n);
    const size_t base = acc.size();
    const bool try_run = runs_ && base == 0;
    if (acc.empty()) fit_table(n);
    grow_table_for(n);
    make_room(n);
    bool as_run = false;
    const uint8_t *tiny = g->tiny ? tiny_rows(g, g->narrow && try_run && g->run != 0) : nullptr;
    if (g->narrow && try_run && g->run != 0)
      {
        load_byte_run(g, tiny, n);
        as_run = take_run(n, g->run);
      }
    else if (g->narrow)
      {
        int32_t *__restrict r = pool.data() + base * static_cast<size_t>(W);
        const size_t w = static_cast<size_t>(W);
        const size_t words = n * w;
        if (g->tiny)
          {
            // a byte gives two words at once (a table of the 256 word pairs)
            static const auto pairs = [] {
              std::array<uint64_t, 256> t{};
              for (uint32_t b = 0; b < 256; b++)
                {
                  const uint32_t two[2] = {b & 15u, b >> 4};
                  std::memcpy(&t[b], two, 8);
                }
              return t;
            }();
            const size_t per = static_cast<size_t>(ns + 1) / 2;
            const uint8_t *__restrict in = tiny;
            int32_t *__restrict o = r;
            if (w % 2 == 0)
              {
                // rows of whole bytes: the stream at once, then the components
                unpack_nibbles(in, o, n * per);
                if (g->tiny_comp != 0)  // (the unpacked component words are 0)
                  for (size_t k = 0; k < n; k++) o[k * w + static_cast<size_t>(ns)] = g->tiny_comp;
              }
            else
              for (size_t k = 0; k < n; k++, in += per, o += w)
                {
                  size_t j = 0;
                  for (; j + 1 < static_cast<size_t>(ns); j += 2) std::memcpy(o + j, &pairs[in[j / 2]], 8);
                  if (j < static_cast<size_t>(ns)) o[j] = in[j / 2] & 15;
                  o[ns] = g->tiny_comp;
                }
          }
        else
          widen_bytes(g->mon8.data(), r, words);
        const size_t h0 = phash.size();
        phash.resize(h0 + n);
        as_run = try_run && take_run(n, g->run);
        if (g->hash.size() >= n)
          {
            if (n > 0) std::memcpy(phash.data() + h0, g->hash.data(), n * sizeof(uint64_t));
          }
        else if (g->tiny)
          hash_tiny(tiny, n, g->tiny_comp, phash.data() + h0);
        else
          {
            hash_rows_any(r, n, phash.data() + h0);
          }
      }
    else
      {
        std::copy(g->mon.begin(), g->mon.begin() + static_cast<std::ptrdiff_t>(n * W),
                  pool.begin() + static_cast<std::ptrdiff_t>(base * W));
        const size_t h0 = phash.size();
        phash.resize(h0 + n);
        if (n > 0) std::memcpy(phash.data() + h0, g->hash.data(), n * sizeof(uint64_t));
        as_run = try_run && take_run(n, g->run);
      }
    acc.resize(base + n);
    uint64_t *__restrict a = acc.data() + base;
    if (g->acc64.size() >= n)
      {
        if (n > 0) std::memcpy(a, g->acc64.data(), n * sizeof(uint64_t));
      }
    else if (g->coef.size() >= n)
      {
        const uint32_t *__restrict co = g->coef.data();
        size_t k = 0;
#if defined(__SSE2__)
        // four residues at a time, widened to the accumulators
        const __m128i zero = _mm_setzero_si128();
        for (; k + 4 <= n; k += 4)
          {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(co + k));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k), _mm_unpacklo_epi32(x, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k + 2), _mm_unpackhi_epi32(x, zero));
          }
#endif
        for (; k < n; k++) a[k] = co[k];
      }
    else
      {
        const uint16_t *__restrict co = g->coef16.data();
        size_t k = 0;
#if defined(__SSE2__)
        // eight residues at a time
        const __m128i zero = _mm_setzero_si128();
        for (; k + 8 <= n; k += 8)
          {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(co + k));
            const __m128i lo = _mm_unpacklo_epi16(x, zero), hi = _mm_unpackhi_epi16(x, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k), _mm_unpacklo_epi32(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k + 2), _mm_unpackhi_epi32(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k + 4), _mm_unpacklo_epi32(hi, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(a + k + 6), _mm_unpackhi_epi32(hi, zero));
          }
#endif
        for (; k < n; k++) a[k] = co[k];
      }
    if (as_run)
      insert_slots(base, n);
    else
      index_loaded(base, n);
    if (g->maxabs >= half_) wide_ = true;
  }
  // The rows and hashes of the narrow run g (n terms; tiny: its rows when
  // it is tiny) into an empty engine, the rows kept in bytes.
  void load_byte_run(const PackedPoly *g, const uint8_t *tiny, size_t n)
  {
    const size_t w = static_cast<size_t>(W);
    runb_.resize(n * w);
    int8_t *__restrict o = runb_.data();
    if (g->tiny)
      {
        const size_t per = static_cast<size_t>(ns + 1) / 2;
        const uint8_t *__restrict in = tiny;
        const int8_t comp = static_cast<int8_t>(g->tiny_comp);
        runnib_.resize(n * per);
        nib_ = true;
        nibc_ = g->tiny_comp;
        // (in blocks of rows, each copied, widened and hashed while in the caches)
        phash.resize(n);
        const bool hashes = g->hash.size() < n;
        constexpr size_t block = 512;
        for (size_t k0 = 0; k0 < n; k0 += block)
          {
            const size_t nk = std::min(block, n - k0);
            const uint8_t *__restrict bin = in + k0 * per;
            int8_t *__restrict bo = o + k0 * w;
            std::memcpy(runnib_.data() + k0 * per, bin, nk * per);
            if (w % 2 == 0)
              {
                unpack_nibbles8(bin, reinterpret_cast<uint8_t *>(bo), nk * per);
                if (comp != 0)
                  for (size_t k = 0; k < nk; k++) bo[k * w + static_cast<size_t>(ns)] = comp;
              }
            else
              for (size_t k = 0; k < nk; k++)
                {
                  const uint8_t *ri = bin + k * per;
                  int8_t *ro = bo + k * w;
                  size_t j = 0;
                  for (; j + 1 < static_cast<size_t>(ns); j += 2)
                    {
                      ro[j] = static_cast<int8_t>(ri[j / 2] & 15);
                      ro[j + 1] = static_cast<int8_t>(ri[j / 2] >> 4);
                    }
                  if (j < static_cast<size_t>(ns)) ro[j] = static_cast<int8_t>(ri[j / 2] & 15);
                  ro[ns] = comp;
                }
            if (hashes) hash_tiny(bin, nk, g->tiny_comp, phash.data() + k0);
          }
        nb_ = n;
        brun_ = true;
        if (!hashes && n > 0) std::memcpy(phash.data(), g->hash.data(), n * sizeof(uint64_t));
        return;
      }
    else if (n > 0)
      std::memcpy(o, g->mon8.data(), n * w);
    nb_ = n;
    brun_ = true;
    phash.resize(n);
    uint64_t *__restrict hs = phash.data();
    if (g->hash.size() >= n)
      {
        if (n > 0) std::memcpy(hs, g->hash.data(), n * sizeof(uint64_t));
      }
    else
      {
        hash_rows_any(runb_.data(), n, hs);
      }
  }
  void grow_table_for(size_t n)
  {
    if (2 * n > slots())
      {
        size_t sz = slots();
        while (sz < 4 * n) sz *= 2;
        rehash(sz);
      }
  }
  // The n rows from 0 on as the run, when the form was written as one
  // (run: PackedPoly::run); false (no run) otherwise.
  bool take_run(size_t n, int run)
  {
    rpos_ = 0;
    if (run == 0) return false;
    nrun_ = n;
    rot_ = run == 2 && n >= 2;
    return true;
  }
  // The hashes of the n rows of a tiny form (two slot words a byte, the
  // component word comp): the hash is linear in the words, so a row's is
  // the sum over its bytes of the hash of the byte's two words (a table)
  // at the byte's place, and comp's.
  void hash_tiny(const uint8_t *in, size_t n, int32_t comp, uint64_t *hs) const
  {
    // (the usual widths with the usual digits as constants: shifts by constants)
    if (hash_bits_ == 64 / W) switch (W)
        {
          case 8: return hash_tiny_w<8>(in, n, comp, hs);
          case 10: return hash_tiny_w<10>(in, n, comp, hs);
          case 11: return hash_tiny_w<11>(in, n, comp, hs);
          case 12: return hash_tiny_w<12>(in, n, comp, hs);
          case 14: return hash_tiny_w<14>(in, n, comp, hs);
          case 16: return hash_tiny_w<16>(in, n, comp, hs);
          default: break;
        }
    hash_tiny_w<0>(in, n, comp, hs);
  }
  template <int WC>
  void hash_tiny_w(const uint8_t *__restrict in, size_t n, int32_t comp, uint64_t *__restrict hs) const
  {
    const size_t per = static_cast<size_t>(WC != 0 ? WC : W) / 2;  // (ns + 1) / 2
    const uint64_t hc = static_cast<uint64_t>(static_cast<int64_t>(comp)) * hash_weights[static_cast<size_t>(ns)];
    const uint64_t *__restrict T = tiny_places_.data();
    const int step = 2 * (WC != 0 ? 64 / WC : hash_bits_);
    size_t places = 0;  // the bytes whose place lies within 64 bits
    while (places < per && places * static_cast<size_t>(step) < 64) places++;
    for (size_t k = 0; k < n; k++, in += per)
      {
        uint64_t h = hc;
#pragma GCC unroll 8
        for (size_t j = 0; j < places; j++) h += T[256 * j + in[j]];
        hs[k] = h;
      }
  }
  // hash_rows with the usual widths as constants.
  template <typename T>
  __attribute__((always_inline)) void hash_rows_any(const T *r, size_t n, uint64_t *hs) const
  {
    switch (W)
      {
        case 6: hash_rows<6>(r, n, hs); break;
        case 8: hash_rows<8>(r, n, hs); break;
        case 10: hash_rows<10>(r, n, hs); break;
        case 12: hash_rows<12>(r, n, hs); break;
        case 14: hash_rows<14>(r, n, hs); break;
        case 16: hash_rows<16>(r, n, hs); break;
        default: hash_rows<0>(r, n, hs); break;
      }
  }
  // The hashes of the n rows of r.  WC: W as a constant, or 0.
  template <int WC, typename T>
  void hash_rows(const T *__restrict r, size_t n, uint64_t *__restrict hs) const
  {
    const size_t w = static_cast<size_t>(WC != 0 ? WC : W);
    const uint64_t *__restrict hw = hash_weights.data();
    for (size_t k = 0; k < n; k++)
      {
        const T *__restrict m = r + k * w;
        uint64_t h = 0;
#pragma GCC unroll 16
        for (size_t i = 0; i < w; i++) h += static_cast<uint64_t>(static_cast<int64_t>(m[i])) * hw[i];
        hs[k] = h;
      }
  }

  // An empty engine takes a table sized for the n terms about to come (the
  // probes of a sum spread over the whole table: one larger than needed
  // misses the caches; a smaller one costs nothing, see slots()).
  void fit_table(size_t n)
  {
    size_t sz = 1024;
    while (sz < 4 * n) sz *= 2;
    if (slots() != sz) rehash(sz);
  }

  // Table slots and heap entries for the n monomials from base on (two
  // passes: the heap entries from the rows, then the slots from the hashes).
  void index_loaded(size_t base, size_t n)
  {
    const size_t h0 = heap.size();
    heap.resize(h0 + n);
    entries_of(base, n, heap.data() + h0);
    index_slots(base, n, h0);
  }
  // The heap entries of the n rows from base on, into hp.
  void entries_of(size_t base, size_t n, HeapEntry *__restrict hp) const
  {
    if (W >= 4)
      {
        // entry_of, with the order's words at hand
        const size_t w = static_cast<size_t>(W);
        const size_t o0 = static_cast<size_t>(ord4_[0]), o1 = static_cast<size_t>(ord4_[1]),
                     o2 = static_cast<size_t>(ord4_[2]), o3 = static_cast<size_t>(ord4_[3]);
        const int32_t *__restrict m = pool.data() + base * w;
        for (size_t k = 0; k < n; k++, m += w)
          {
            const uint64_t w0 = static_cast<uint32_t>(m[o0]) ^ 0x80000000u;
            const uint64_t w1 = static_cast<uint32_t>(m[o1]) ^ 0x80000000u;
            const uint64_t w2 = static_cast<uint32_t>(m[o2]) ^ 0x80000000u;
            const uint64_t w3 = static_cast<uint32_t>(m[o3]) ^ 0x80000000u;
            hp[k] = HeapEntry{(w0 << 32) | w1, (w2 << 32) | w3, static_cast<uint32_t>(base + k)};
          }
      }
    else
      for (size_t k = 0; k < n; k++)
        hp[k] = entry_of(mon(static_cast<uint32_t>(base + k)), static_cast<uint32_t>(base + k));
  }
  // The table slots of those rows, and the heap from h0 on made a heap.
  void index_slots(size_t base, size_t n, size_t h0)
  {
    insert_slots(base, n);
    if (h0 == 0 && n > 0)
      sift_up(n - 1);
    else
      for (size_t k = h0; k < h0 + n; k++) sift_up(k);
  }
  void insert_slots(size_t base, size_t n)
  {
    Slot *__restrict tab = table.data();
    const uint64_t *__restrict hs = phash.data() + base;
    const size_t msk = mask;
    const int sh = shift;
    const uint32_t gn = gen;
    auto slot_at = [sh](uint64_t h) { return static_cast<size_t>((h * 0x9e3779b97f4a7c15ull) >> sh); };
    // (the home slots first, each fetched early, in blocks that stay in
    // the caches)
    homes_.resize(std::min<size_t>(n, 1024));
    uint32_t *__restrict home = homes_.data();
    for (size_t k0 = 0; k0 < n; k0 += 1024)
      {
        const size_t k1 = std::min(n, k0 + 1024);
        for (size_t k = k0; k < k1; k++)
          {
            const size_t s = slot_at(hs[k]);
            home[k - k0] = static_cast<uint32_t>(s);
            __builtin_prefetch(&tab[s]);
          }
        // (the generation and index words of a slot as one)
        uint64_t gi = gn | (static_cast<uint64_t>(base + k0) << 32);
        for (size_t k = k0; k < k1; k++, gi += uint64_t{1} << 32)
          {
            size_t slot = home[k - k0];
            while (tab[slot].gen == gn) slot = (slot + 1) & msk;
            tab[slot].hash = hs[k];
            std::memcpy(reinterpret_cast<char *>(tab + slot) + offsetof(Slot, gen), &gi, 8);
          }
      }
  }

  // The monomials still to come in heap order (zero sums included), one
  // byte a word, into out, their residues into co and their hashes into hs
  // (unless null); the or of every word +
  // 128 (below 256 when they all fit).  WC: W as a constant, or 0.
  template <int WC>
  uint32_t narrow_rows(int8_t *__restrict out, uint32_t *__restrict co, uint64_t *__restrict hs,
                       const uint32_t *ids) const
  {
    const size_t w = static_cast<size_t>(WC != 0 ? WC : W);
    const size_t n = ids != nullptr ? ids_.size() : heap.size();
    uint32_t bad = 0;
#if defined(__SSE2__)
    // eight words of a row at a time
    __m128i bad4 = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(128);
    const __m128i zero = _mm_setzero_si128();
#endif
    const size_t nb = brun_ ? nb_ : 0;
    for (size_t k = 0; k < n; k++, out += w)
      {
        const uint32_t i = ids != nullptr ? ids[k] : heap[k].idx;
        if (i < nb)
          {
            // (a row in bytes: in range)
            std::memcpy(out, brow(i), w);
            co[k] = static_cast<uint32_t>(reduce(acc[i]));
            if (hs != nullptr) hs[k] = phash[i];
            continue;
          }
        const int32_t *__restrict m = mon(i);
        size_t j = 0;
#if defined(__SSE2__)
        for (; j + 8 <= w; j += 8)
          {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + j + 4));
            bad4 = _mm_or_si128(bad4, _mm_or_si128(_mm_add_epi32(a, bias), _mm_add_epi32(b, bias)));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + j),
                             _mm_packs_epi16(_mm_packs_epi32(a, b), zero));
          }
        if (j + 4 <= w)
          {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m + j));
            bad4 = _mm_or_si128(bad4, _mm_add_epi32(a, bias));
            const int32_t four = _mm_cvtsi128_si32(_mm_packs_epi16(_mm_packs_epi32(a, zero), zero));
            std::memcpy(out + j, &four, 4);
            j += 4;
          }
#endif
        for (; j < w; j++)
          {
            bad |= static_cast<uint32_t>(m[j]) + 128u;
            out[j] = static_cast<int8_t>(m[j]);
          }
        co[k] = static_cast<uint32_t>(reduce(acc[i]));
        if (hs != nullptr) hs[k] = phash[i];
      }
#if defined(__SSE2__)
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), bad4);
    bad |= lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
    return bad;
  }

  // The rows still to come in decreasing order into ids_: the table's
  // sorted, merged with what is left of the run (a monomial in both added
  // into one).
  void sort_for_pause()
  {
    sort_table_terms();
    ids_.resize(heap.size() + nrun_ - rpos_);
    uint32_t *__restrict out = ids_.data();
    auto put_run = [&](size_t j0, size_t j1) {
      for (size_t k = j0; k < j1; k++) *out++ = run_idx(k);
    };
    merge_run(put_run, [&](const HeapEntry &e) { *out++ = e.idx; });
    ids_.resize(static_cast<size_t>(out - ids_.data()));
  }
  raw_vector<uint32_t> ids_;  // the rows a pause writes, in order (runs_)
  // The heap's entries sorted, decreasing.  Rows of at most sixteen words
  // that all lie in -128..127 are sorted by a key of their words' bytes in
  // the order's sequence (two words of 64 bits): no monomial is read while
  // sorting.
  struct SortKey
  {
    uint64_t hi, lo;
    uint32_t idx;
  };
  raw_vector<SortKey> keys_;
  // The keys of the n table rows into keys_; the or of their words + 128.
  // WC: W as a constant, or 0.
  template <int WC>
  uint32_t make_keys(size_t n)
  {
    uint32_t bad = 0;
    const size_t w = static_cast<size_t>(WC != 0 ? WC : W);
    const int *ord = order_.data();
    for (size_t k = 0; k < n; k++)
      {
        const uint32_t i = heap[k].idx;
        const int32_t *m = mon(i);
        uint64_t hi = 0, lo = 0;
#pragma GCC unroll 8
        for (size_t j = 0; j < 8; j++)
          {
            const uint32_t b = j < w ? static_cast<uint32_t>(m[ord[j]]) + 128u : 0u;
            bad |= b;
            hi = (hi << 8) | (b & 255u);
          }
#pragma GCC unroll 8
        for (size_t j = 8; j < 16; j++)
          {
            const uint32_t b = j < w ? static_cast<uint32_t>(m[ord[j]]) + 128u : 0u;
            bad |= b;
            lo = (lo << 8) | (b & 255u);
          }
        keys_[k] = SortKey{hi, lo, i};
      }
    return bad;
  }
  // True when every word of the table's rows lies in -128..127 (known for
  // rows of at most sixteen words only: false otherwise).
  bool sort_table_terms()
  {
    const size_t n = heap.size();
    if (n < 2)
      {
        if (W > 16) return false;
        uint32_t bad = 0;
        if (n == 1)
          for (int j = 0; j < W; j++) bad |= static_cast<uint32_t>(mon(heap[0].idx)[j]) + 128u;
        return bad < 256u;
      }
    if (W <= 16)
      {
        keys_.resize(n);
        uint32_t bad;
        switch (W)
          {
            case 8: bad = make_keys<8>(n); break;
            case 10: bad = make_keys<10>(n); break;
            case 12: bad = make_keys<12>(n); break;
            default: bad = make_keys<0>(n); break;
          }
        if (bad < 256u)
          {
            std::sort(keys_.begin(), keys_.end(), [](const SortKey &a, const SortKey &b) {
              return a.hi != b.hi ? a.hi > b.hi : a.lo > b.lo;
            });
            for (size_t k = 0; k < n; k++) heap[k] = entry_of(mon(keys_[k].idx), keys_[k].idx);
            return true;
          }
      }
    std::sort(heap.begin(), heap.end(), [this](const HeapEntry &a, const HeapEntry &b) { return greater(a, b); });
    return false;
  }

  // The run's rows still to come merged with the table's (sorted): the
  // run's rows between two table terms go to put_run(j0, j1) (positions),
  // each table row to put_table(entry); a monomial in both is added into
  // the run's row.  The run is then used up.
  template <class PutRun, class PutTable>
  void merge_run(PutRun &put_run, PutTable put_table)
  {
    int32_t *rb = tbuf_.data();
    auto run_cmp = [&](const HeapEntry &r, const HeapEntry &e) {
      if (r.k1 != e.k1 || r.k2 != e.k2 || W <= 4) return compare_run(r, nullptr, e);
      return compare_run(r, row(r.idx, rb), e);
    };
    const size_t nh = heap.size();
    size_t j = rpos_;
    for (size_t i = 0; i < nh; i++)
      {
        const HeapEntry &e = heap[i];
        size_t lo = j, hi = nrun_;
        while (lo < hi)
          {
            const size_t mid = lo + (hi - lo) / 2;
            if (run_cmp(run_entry(mid), e) > 0)
              lo = mid + 1;
            else
              hi = mid;
          }
        put_run(j, lo);
        j = lo;
        if (j < nrun_ && run_cmp(run_entry(j), e) == 0)
          {
            const uint32_t r = run_idx(j);
            acc[r] = reduce(acc[r] + acc[e.idx]);
            put_run(j, j + 1);
            j++;
          }
        else
          put_table(e);
      }
    put_run(j, nrun_);
    nrun_ = 0;
    rpos_ = 0;
    rot_ = false;
  }

  // The row of monomial m two slot words a byte ((ns + 1) / 2 bytes).
  void nibble_row(const int32_t *m, uint8_t *out) const
  {
    const size_t per = static_cast<size_t>(ns + 1) / 2;
    for (size_t j = 0; j < per; j++)
      {
        const uint32_t hi = 2 * j + 1 < static_cast<size_t>(ns) ? static_cast<uint32_t>(m[2 * j + 1]) : 0u;
        out[j] = static_cast<uint8_t>(static_cast<uint32_t>(m[2 * j]) | (hi << 4));
      }
  }

  // The merge of a tight pause: the run's rows (put_rows(i, len) for the
  // pool rows i .. i + len - 1, in order), the table rows and the current
  // term (put_row(monomial)) handed out decreasing, their residues into
  // co; returns the number of terms.
  template <class PutRows, class PutRow>
  size_t merge_tight(const int32_t *t, uint32_t c, uint16_t *co0, PutRows &put_rows, PutRow &put_row)
  {
    uint16_t *__restrict co = co0;
    auto put_run = [&](size_t j0, size_t j1) {
      while (j0 < j1)
        {
          const uint32_t i0 = run_idx(j0);
          const size_t len = rot_ && j0 == 0 ? 1 : j1 - j0;
          put_rows(i0, len);
          const uint64_t *__restrict a = acc.data() + i0;
          for (size_t q = 0; q < len; q++) co[q] = static_cast<uint16_t>(reduce(a[q]));
          co += len;
          j0 += len;
        }
    };
    merge_run(put_run, [&](const HeapEntry &e) {
      put_row(mon(e.idx));
      *co++ = static_cast<uint16_t>(reduce(acc[e.idx]));
    });
    if (c != 0)
      {
        put_row(t);
        *co++ = static_cast<uint16_t>(c);
      }
    return static_cast<size_t>(co - co0);
  }

  // The tight pause of a run loaded from the tightest form (nib_) whose
  // table rows and current term fit it too (slot words in 0..15, the
  // run's component word): written in that form at once, the run's rows
  // copied as they were.  False, with nothing written, otherwise.
  bool suspend_nibbles(const int32_t *t, uint32_t c, PackedPoly *P)
  {
    auto fits = [this](const int32_t *m) {
      uint32_t big = 0;
      for (int j = 0; j < ns; j++) big |= static_cast<uint32_t>(m[j]);
      return big < 16u && m[ns] == nibc_;
    };
    if (c != 0 && !fits(t)) return false;
    for (const HeapEntry &e : heap)
      if (!fits(mon(e.idx))) return false;
    const size_t per = static_cast<size_t>(ns + 1) / 2;
    const size_t most = heap.size() + (nrun_ - rpos_) + (c != 0 ? 1 : 0);
    if (delta_ && code_run_ && per <= delta_max_row) return suspend_coded(t, c, P, most);
    P->fit_narrow(0, static_cast<size_t>(W));
    raw_vector<uint32_t>().swap(P->coef);
    raw_vector<int8_t>().swap(P->mon8);
    P->mon8.resize(most * per);
    P->coef16.resize(most);
    uint8_t *__restrict out = reinterpret_cast<uint8_t *>(P->mon8.data());
    auto pack_row = [&](const int32_t *m) {
      nibble_row(m, out);
      out += per;
    };
    auto put_rows = [&](uint32_t i0, size_t len) {
      std::memcpy(out, runnib_.data() + i0 * per, len * per);
      out += len * per;
    };
    const size_t n = merge_tight(t, c, P->coef16.data(), put_rows, pack_row);
    P->mon8.resize(n * per);
    P->coef16.resize(n);
    P->n = static_cast<int>(n);
    P->maxabs = wide_ ? INT64_MAX : half_ - 1;
    P->tiny = true;
    P->tiny_comp = nibc_;
    P->run = c != 0 ? 2 : 1;
    code_tiny(P);
    return true;
  }

  // The same written in the delta code, for a run loaded from that code:
  // a stretch of the run's rows that followed each other there keeps its
  // code as it was (the first row's code made again when the row before it
  // is another), the table rows and the current term are coded one by one.
  // The code is the one code_tiny gives for the rows.
  bool suspend_coded(const int32_t *t, uint32_t c, PackedPoly *P, size_t most)
  {
    const size_t per = static_cast<size_t>(ns + 1) / 2;
    P->fit_narrow(0, static_cast<size_t>(W));
    raw_vector<uint32_t>().swap(P->coef);
    raw_vector<int8_t>().swap(P->mon8);
    P->coef16.resize(most);
    delta_buf_.resize(most * per + 8);
    delta_masks_.resize(most);
    uint8_t *__restrict out = delta_buf_.data();  // the rows' bytes
    uint8_t *__restrict mk = delta_masks_.data();
    uint64_t prev = 0;
    // the pool row whose code the next run row's code follows, or -1
    // before the first row, or -2 after a row from elsewhere
    int64_t last = -1;
    auto row_word = [&](const uint8_t *r) {
      uint64_t x = 0;
      std::memcpy(&x, r, per);
      return x;
    };
    auto code_one = [&](const int32_t *m) {
      uint8_t b[8] = {0, 0, 0, 0, 0, 0, 0, 0};
      nibble_row(m, b);
      const uint64_t cur = row_word(b);
      out = code_row(cur, prev, mk++, out);
      prev = cur;
      last = -2;
    };
    auto put_rows = [&](uint32_t i0, size_t len) {
      size_t first = i0;  // the rows from here on keep their code
      if (static_cast<int64_t>(i0) != last + 1)
        {
          const uint64_t cur = row_word(runnib_.data() + i0 * per);
          out = code_row(cur, prev, mk++, out);
          first = i0 + 1;
        }
      const size_t end = i0 + len;
      if (first < end)
        {
          std::memcpy(mk, runcode_.data() + first, end - first);
          mk += end - first;
          const size_t bytes = runoff_[end] - runoff_[first];
          std::memcpy(out, runcode_.data() + code_n_ + runoff_[first], bytes);
          out += bytes;
        }
      prev = row_word(runnib_.data() + (end - 1) * per);
      last = static_cast<int64_t>(end - 1);
    };
    const size_t n = merge_tight(t, c, P->coef16.data(), put_rows, code_one);
    const size_t len = static_cast<size_t>(out - delta_buf_.data());
    // (with 8 bytes of slack: the decoder reads a word at every row)
    P->mon8.reserve(n + len + 8);
    P->mon8.resize(n + len + 8);
    if (n != 0) std::memcpy(P->mon8.data(), delta_masks_.data(), n);  // (empty: no buffer yet)
    if (len != 0) std::memcpy(P->mon8.data() + n, delta_buf_.data(), len);
    std::memset(P->mon8.data() + n + len, 0, 8);
    P->coef16.resize(n);
    P->n = static_cast<int>(n);
    P->maxabs = wide_ ? INT64_MAX : half_ - 1;
    P->tiny = true;
    P->delta = true;
    P->tiny_comp = nibc_;
    P->run = c != 0 ? 2 : 1;
    return true;
  }

  // The pause of a run in bytes (brun_) whose table rows and current term
  // fit in bytes too: one merge writes the narrow form, the run's rows
  // between two table terms copied whole (bytes and hashes).  False, with
  // nothing written, otherwise.
  template <int WC>
  bool suspend_byte_run(const int32_t *t, uint32_t c, PackedPoly *P, bool tight)
  {
    const size_t w = static_cast<size_t>(WC != 0 ? WC : W);
    if (!sort_table_terms()) return false;
    if (tight && nib_ && p < 65536 && suspend_nibbles(t, c, P)) return true;
    if (c != 0)
      {
        uint32_t bad = 0;
        for (size_t j = 0; j < w; j++) bad |= static_cast<uint32_t>(t[j]) + 128u;
        if (bad >= 256u) return false;
      }
    const size_t nh = heap.size();
    const size_t most = nh + (nrun_ - rpos_) + (c != 0 ? 1 : 0);
    P->fit_narrow(most, w);
    P->mon8.resize(most * w);
    // (the tight form: residues; else the accumulators as they are)
    if (tight)
      P->coef.resize(most);
    else
      {
        raw_vector<uint32_t>().swap(P->coef);
        P->acc64.reserve(most);
        P->acc64.resize(most);
        P->hash.reserve(most);
        P->hash.resize(most);
      }
    int8_t *__restrict out = P->mon8.data();
    uint32_t *__restrict co = tight ? P->coef.data() : nullptr;
    uint64_t *__restrict ac = tight ? nullptr : P->acc64.data();
    uint64_t *__restrict hs = tight ? nullptr : P->hash.data();
    // the run's positions j0 .. j1-1 (consecutive rows, but for the first
    // position of a rotated run)
    auto put_run = [&](size_t j0, size_t j1) {
      while (j0 < j1)
        {
          const uint32_t i0 = run_idx(j0);
          const size_t len = rot_ && j0 == 0 ? 1 : j1 - j0;
          std::memcpy(out, brow(i0), len * w);
          out += len * w;
          if (hs != nullptr)
            {
              std::memcpy(hs, phash.data() + i0, len * sizeof(uint64_t));
              hs += len;
            }
          const uint64_t *__restrict a = acc.data() + i0;
          if (ac != nullptr)
            {
              std::memcpy(ac, a, len * sizeof(uint64_t));
              ac += len;
            }
          else
            {
              for (size_t q = 0; q < len; q++) co[q] = static_cast<uint32_t>(reduce(a[q]));
              co += len;
            }
          j0 += len;
        }
    };
    merge_run(put_run, [&](const HeapEntry &e) {
        const int32_t *__restrict m = mon(e.idx);
        for (size_t q = 0; q < w; q++) out[q] = static_cast<int8_t>(m[q]);
        out += w;
        if (ac != nullptr)
          *ac++ = acc[e.idx];
        else
          *co++ = static_cast<uint32_t>(reduce(acc[e.idx]));
        if (hs != nullptr) *hs++ = phash[e.idx];
    });
    if (c != 0)
      {
        for (size_t q = 0; q < w; q++) out[q] = static_cast<int8_t>(t[q]);
        out += w;
        if (ac != nullptr)
          *ac++ = c;
        else
          *co++ = c;
        if (hs != nullptr) hs++;  // (its hash comes with finish_narrow)
      }
    const size_t n = static_cast<size_t>(out - P->mon8.data()) / w;
    P->mon8.resize(n * w);
    if (tight)
      P->coef.resize(n);
    else
      {
        P->acc64.resize(n);
        P->hash.resize(n);
      }
    P->n = static_cast<int>(n);
    P->maxabs = wide_ ? INT64_MAX : half_ - 1;
    finish_narrow(t, c, P, n, tight);
    return true;
  }

  // The narrow paused form of n terms in P (the current term (t, c) last,
  // its hash still to come unless tight) made final: in the tight form two
  // words a byte when they all lie in 0..15, 16-bit residues when p allows.
  void finish_narrow(const int32_t *t, uint32_t c, PackedPoly *P, size_t n, bool tight)
  {
    const size_t w = static_cast<size_t>(W);
    // Two words a byte when they all lie in 0..15.
    uint32_t big = 0, comps = 0;
    const int8_t comp0 = n > 0 ? P->mon8[static_cast<size_t>(ns)] : 0;
    if (tight)
      {
        // The component words zero while they all equal the first
        // (so that one or of all the bytes bounds the slot words),
        // put back below unless the sum is written two words a byte.
        uint8_t *__restrict b = reinterpret_cast<uint8_t *>(P->mon8.data());
        for (size_t k = 0; k < n; k++)
          {
            const uint8_t d = static_cast<uint8_t>(b[k * w + static_cast<size_t>(ns)] ^ comp0);
            comps |= d;
            b[k * w + static_cast<size_t>(ns)] = d;
          }
        big = or_bytes(b, n * w);
      }
    const bool tiny = tight && big < 16u && comps == 0;
    if (tiny)
      {
        // The slot words two a byte, the component word once for all.
        const size_t per = static_cast<size_t>(ns + 1) / 2;
        raw_vector<int8_t> nib(n * per);
        const uint8_t *__restrict in = reinterpret_cast<const uint8_t *>(P->mon8.data());
        uint8_t *__restrict o = reinterpret_cast<uint8_t *>(nib.data());
        if (w % 2 == 0)
          pack_nibbles(in, o, n * per);  // (the zero component word fills the last byte)
        else
          for (size_t k = 0; k < n; k++, in += w, o += per)
            {
              size_t j = 0;
              for (; j + 1 < static_cast<size_t>(ns); j += 2)
                o[j / 2] = static_cast<uint8_t>(in[j] | (in[j + 1] << 4));
              if (j < static_cast<size_t>(ns)) o[j / 2] = in[j];
            }
        P->mon8.swap(nib);
        P->tiny_comp = comp0;
        P->tiny = true;
        code_tiny(P);
      }
    else if (tight)
      {
        int8_t *b = P->mon8.data();
        for (size_t k = 0; k < n; k++) b[k * w + static_cast<size_t>(ns)] ^= comp0;
      }
    if (!tight && c != 0) P->hash[n - 1] = hash_of(t);
    if (tight && p < 65536)
      {
        P->coef16.resize(n);
        narrow_residues(P->coef.data(), P->coef16.data(), n);
        raw_vector<uint32_t>().swap(P->coef);
      }
    P->run = runs_ ? (c != 0 ? 2 : 1) : 0;
  }

  // Writes the sum (the current term (t, c) last) into P.  With runs_ it
  // is written decreasing (the current term still last) and marked as a run.
  void suspend(const int32_t *t, uint32_t c, PackedPoly *P, bool tight)
  {
    if (runs_ && brun_ && W <= 16)
      {
        bool done;
        switch (W)
          {
            case 8: done = suspend_byte_run<8>(t, c, P, tight); break;
            case 10: done = suspend_byte_run<10>(t, c, P, tight); break;
            case 12: done = suspend_byte_run<12>(t, c, P, tight); break;
            default: done = suspend_byte_run<0>(t, c, P, tight); break;
          }
        if (done) return;
      }
    if (runs_) sort_for_pause();
    const uint32_t *ids = runs_ ? ids_.data() : nullptr;
    const size_t rows = runs_ ? ids_.size() : heap.size();
    const size_t n = rows + (c != 0 ? 1 : 0);
    P->n = static_cast<int>(n);
    // (the current term (t, c) has just left the sum: its words are in range too)
    P->maxabs = wide_ ? INT64_MAX : half_ - 1;
    {
      // Narrow first; a word out of range sends it to the full form.
      P->fit_narrow(n, static_cast<size_t>(W));
      P->mon8.resize(n * W);
      P->coef.resize(n);
      int8_t *__restrict out = P->mon8.data();
      uint32_t *__restrict co = P->coef.data();
      uint32_t bad = 0;
      const size_t w = static_cast<size_t>(W);
      // the hashes too (but not in the tight form), so that loading it
      // again computes none
      uint64_t *hs = nullptr;
      if (!tight)
        {
          P->hash.reserve(n);
          P->hash.resize(n);
          hs = P->hash.data();
        }
      switch (W)
        {
          case 5: bad = narrow_rows<5>(out, co, hs, ids); break;
          case 6: bad = narrow_rows<6>(out, co, hs, ids); break;
          case 7: bad = narrow_rows<7>(out, co, hs, ids); break;
          case 8: bad = narrow_rows<8>(out, co, hs, ids); break;
          case 9: bad = narrow_rows<9>(out, co, hs, ids); break;
          case 10: bad = narrow_rows<10>(out, co, hs, ids); break;
          case 11: bad = narrow_rows<11>(out, co, hs, ids); break;
          case 12: bad = narrow_rows<12>(out, co, hs, ids); break;
          default: bad = narrow_rows<0>(out, co, hs, ids); break;
        }
      out += rows * w;
      if (c != 0)
        {
          for (size_t j = 0; j < w; j++)
            {
              bad |= static_cast<uint32_t>(t[j]) + 128u;
              out[j] = static_cast<int8_t>(t[j]);
            }
          co[n - 1] = c;
        }
      if (bad < 256u)
        {
          finish_narrow(t, c, P, n, tight);
          return;
        }
    }
    materialize_run();
    P->fit(n, static_cast<size_t>(W));
    P->mon.resize(n * W);
    P->coef.resize(n);
    P->hash.resize(n);
    for (size_t k = 0; k < rows; k++)
      {
        const uint32_t i = ids != nullptr ? ids[k] : heap[k].idx;
        std::copy(mon(i), mon(i) + W, P->mon.begin() + static_cast<std::ptrdiff_t>(k * W));
        P->coef[k] = static_cast<uint32_t>(reduce(acc[i]));
        P->hash[k] = phash[i];
      }
    if (c != 0)
      {
        size_t k = n - 1;
        std::copy(t, t + W, P->mon.begin() + static_cast<std::ptrdiff_t>(k * W));
        P->coef[k] = c;
        P->hash[k] = hash_of(t);
      }
    P->run = runs_ ? (c != 0 ? 2 : 1) : 0;
  }

  // Adds c * m * g[start..]; m has W words.
  void add_stream(const PackedPoly *g, uint64_t c, const int32_t *m, int start)
  {
    if (start >= g->n || c == 0) return;
    if (acc.empty()) fit_table(static_cast<size_t>(g->n - start));
    if (g->narrow)
      add_terms(g, g->mon8.data(), c, m, start);
    else
      add_terms(g, g->mon.data(), c, m, start);
  }
  // g's words as T (int32_t, or int8_t for a narrow copy: its monomials are
  // widened only when they are new to the sum).
  template <typename T>
  void add_terms(const PackedPoly *g, const T *words, uint64_t c, const int32_t *m, int start)
  {
    // The usual widths as constants, so that the word loops are unrolled.
    switch (W)
      {
        case 5: return add_terms_w<T, 5>(g, words, c, m, start);
        case 6: return add_terms_w<T, 6>(g, words, c, m, start);
        case 7: return add_terms_w<T, 7>(g, words, c, m, start);
        case 8: return add_terms_w<T, 8>(g, words, c, m, start);
        case 9: return add_terms_w<T, 9>(g, words, c, m, start);
        case 10: return add_terms_w<T, 10>(g, words, c, m, start);
        case 11: return add_terms_w<T, 11>(g, words, c, m, start);
        case 12: return add_terms_w<T, 12>(g, words, c, m, start);
        case 13: return add_terms_w<T, 13>(g, words, c, m, start);
        case 14: return add_terms_w<T, 14>(g, words, c, m, start);
        case 15: return add_terms_w<T, 15>(g, words, c, m, start);
        case 16: return add_terms_w<T, 16>(g, words, c, m, start);
        default: return add_terms_w<T, 0>(g, words, c, m, start);
      }
  }
  // The probe loop of add_terms_w: adds the products of c * m * g[start..]
  // whose monomials are in the sum; claims a slot for each other one (with
  // the indices from acc.size() on) and notes its position in misses_.
  // Gives the next free index.  Exact: equal hashes are equal monomials.
  template <bool Exact, typename T, int WC>
  uint32_t probe_stream(const PackedPoly *g, const T *words, uint64_t c, const int32_t *m, uint64_t hm,
                        int start)
  {
    const int W = WC != 0 ? WC : this->W;
    const int n = g->n;
    const uint64_t *__restrict gh = g->hash.data();
    const uint32_t *__restrict gc = g->coef.data();
    Slot *__restrict tab = table.data();
    const size_t msk = mask;
    const int sh = shift;
    const uint32_t gn = gen;
    uint64_t *__restrict accs = acc.data();
    const uint32_t first_new = static_cast<uint32_t>(acc.size());
    uint32_t next_idx = first_new;
    uint32_t *__restrict miss = misses_.data();
    auto slot_at = [sh](uint64_t h) { return static_cast<size_t>((h * 0x9e3779b97f4a7c15ull) >> sh); };
    // The home slots of the whole stream first, each fetched early: the
    // probes are random accesses into a large table.
    uint32_t *__restrict home = homes_.data();
    for (int k = start; k < n; k++)
      {
        const size_t s = slot_at(hm + gh[k]);
        home[k - start] = static_cast<uint32_t>(s);
        __builtin_prefetch(&tab[s]);
      }
    for (int k = start; k < n; k++)
      {
        const uint64_t h = hm + gh[k];
        size_t slot = home[k - start];
        for (;;)
          {
            Slot &sl = tab[slot];
            if (sl.gen != gn)
              {
                sl = Slot{h, gn, next_idx};
                miss[next_idx - first_new] = static_cast<uint32_t>(k);
                next_idx++;
                break;
              }
            if (sl.hash == h)
              {
                bool same = true;
                if constexpr (!Exact)
                  {
                    // (a monomial claimed in this call is never met again)
                    uint32_t diff = sl.idx < first_new ? 0 : 1;
                    if (diff == 0)
                      {
                        const T *t = words + static_cast<size_t>(k) * static_cast<size_t>(W);
                        const int32_t *q = pool.data() + static_cast<size_t>(sl.idx) * static_cast<size_t>(W);
                        for (int i = 0; i < W; i++)
                          diff |= static_cast<uint32_t>(q[i]) ^
                                  static_cast<uint32_t>(m[i] + static_cast<int32_t>(t[i]));
                      }
                    same = diff == 0;
                  }
                if (same)
                  {
                    uint64_t a = accs[sl.idx] + c * gc[k];
                    if (a >= (uint64_t{1} << 63)) a = reduce(a);
                    accs[sl.idx] = a;
                    break;
                  }
              }
            slot = (slot + 1) & msk;
          }
      }
    return next_idx;
  }
  // WC: W as a constant, or 0.
  //
  // The products of one stream have distinct monomials, so a monomial new
  // to the sum is met once in a call: the probe loop only claims its slot
  // and notes it, and the monomials, accumulators and heap entries of the
  // new ones are made after the loop, in the order they were met (the heap
  // comes out as if each had been pushed when found).  The loop thus makes
  // no calls and keeps its state in registers.  The table is grown first
  // so that the whole stream fits.
  template <typename T, int WC>
  void add_terms_w(const PackedPoly *g, const T *words, uint64_t c, const int32_t *m, int start)
  {
    const int W = WC != 0 ? WC : this->W;
    int64_t mm = 0;
    for (int i = 0; i < W; i++) mm = std::max(mm, std::abs(static_cast<int64_t>(m[i])));
    const bool exact = !wide_ && g->maxabs + mm < half_;
    if (!exact)
      {
        wide_ = true;
        materialize_run();
      }
    const int n = g->n;
    {
      // (at most three quarters full while the stream goes in; the usual
      // half after it)
      size_t sz = slots();
      while (4 * (acc.size() + static_cast<size_t>(n - start)) > 3 * sz) sz *= 2;
      if (sz != slots()) rehash(sz);
    }
    const uint64_t hm = hash_of(m);
    const uint32_t first_new = static_cast<uint32_t>(acc.size());
    misses_.resize(static_cast<size_t>(n - start));
    homes_.resize(static_cast<size_t>(n - start));
    const uint32_t next_idx = exact ? probe_stream<true, T, WC>(g, words, c, m, hm, start)
                                    : probe_stream<false, T, WC>(g, words, c, m, hm, start);
    if (next_idx == first_new) return;
    const uint32_t *__restrict miss = misses_.data();
    const uint64_t *__restrict gh = g->hash.data();
    const uint32_t *__restrict gc = g->coef.data();
    // The new monomials.
    const size_t nnew = next_idx - first_new;
    const size_t end = static_cast<size_t>(next_idx) * static_cast<size_t>(W);
    if (pool.size() < end) pool.resize(std::max(end, 2 * pool.size()));
    reserve_for(acc, next_idx);
    reserve_for(phash, next_idx);
    reserve_for(heap, heap.size() + nnew);
    int32_t *tbuf = tbuf_.data();
    for (size_t j = 0; j < nnew; j++)
      {
        const int k = static_cast<int>(miss[j]);
        const uint32_t idx = first_new + static_cast<uint32_t>(j);
        const T *t = words + static_cast<size_t>(k) * static_cast<size_t>(W);
        int32_t *r = pool.data() + static_cast<size_t>(idx) * static_cast<size_t>(W);
        const int32_t *tw;
        if constexpr (std::is_same_v<T, int32_t>)
          tw = t;
        else
          {
            for (int i = 0; i < W; i++) tbuf[i] = t[i];
            tw = tbuf;
          }
        L->mult(m, tw, r);
        r[ns] = m[ns] + tw[ns];
        acc.push_back(c * gc[k]);
        phash.push_back(hm + gh[k]);
        heap.push_back(entry_of(r, idx));
        sift_up(heap.size() - 1);
      }
    if (2 * acc.size() > slots()) rehash(2 * slots());
  }

  // The next term of the sum (monomial into t, W words); false when the
  // sum has no term left.
  bool next_term(int32_t *t, uint32_t &coef)
  {
    // A run: the larger of its head and the heap's top (both added when
    // they are the same monomial).
    while (rpos_ < nrun_)
      {
        const uint32_t i = run_idx(rpos_);
        // (a row in bytes is widened into t at once)
        const int32_t *ri = row(i, t);
        const HeapEntry r = entry_of(ri, i);
        uint64_t a = acc[i];
        const int cmp = heap.empty() ? 1 : compare_run(r, ri, heap[0]);
        if (cmp > 0)
          rpos_++;
        else if (cmp < 0)
          {
            const uint32_t j = heap[0].idx;
            pop_top();
            coef = static_cast<uint32_t>(reduce(acc[j]));
            if (coef != 0)
              {
                std::copy(mon(j), mon(j) + W, t);
                return true;
              }
            continue;
          }
        else
          {
            a += acc[heap[0].idx];
            rpos_++;
            pop_top();
          }
        coef = static_cast<uint32_t>(reduce(a));
        if (coef != 0)
          {
            if (ri != t) std::copy(ri, ri + W, t);
            return true;
          }
      }
    while (!heap.empty())
      {
        const uint32_t i = heap[0].idx;
        pop_top();
        coef = static_cast<uint32_t>(reduce(acc[i]));
        if (coef != 0)
          {
            std::copy(mon(i), mon(i) + W, t);
            return true;
          }
      }
    return false;
  }

  // Every term still to come (distinct monomials, unsorted; zero sums left out).
  void remaining(std::vector<int32_t> &mons, std::vector<uint32_t> &coefs) const
  {
    std::vector<int32_t> buf(static_cast<size_t>(W));
    for (size_t k = rpos_; k < nrun_; k++)
      {
        const uint32_t i = run_idx(k);
        const uint32_t c = static_cast<uint32_t>(reduce(acc[i]));
        if (c == 0) continue;
        const int32_t *r = row(i, buf.data());
        mons.insert(mons.end(), r, r + W);
        coefs.push_back(c);
      }
    for (const HeapEntry &e : heap)
      {
        uint32_t i = e.idx;
        uint32_t c = static_cast<uint32_t>(reduce(acc[i]));
        if (c == 0) continue;
        mons.insert(mons.end(), mon(i), mon(i) + W);
        coefs.push_back(c);
      }
  }
};

// The same sum, formed lazily: a set of streams c * m * g[pos..] over
// packed copies g shared with the computation (a stream holds a reference
// to its copy, so that replacing or auto-reducing an element cannot free
// what a stream still reads).  A stream's next term is formed only when
// the stream comes to the top.  The streams now at the same monomial are
// chained to one node; a small hash table over the nodes finds the node of
// a monomial, and a max-heap orders the nodes.  Both hold about as many
// entries as there are streams, so they stay in the caches.  A node at the
// top sums its streams' terms in 64 bits, reduces once, and its streams
// move on.  Pausing hands the streams, nodes and heap over to the pair
// whole (nothing is written out or copied); resuming takes them back and
// indexes the nodes again.
//
// A stream reads its copy's terms as records (hash, residue, then the
// words, one byte each when they fit), made once per copy, so that the
// next term of a stream is one short read.
class gbA::ZZpStreams
{
  using Stream = PackedPoly::Stream;
  using HeapEntry = PackedPoly::HeapEntry;
  using State = PackedPoly::State;

  const gbA *G;  // drops the references of finished streams
  const RowLayout *L;
  int ns;   // row words before the component word
  int W;    // ns + 1
  int sbc;  // row words before the component
  bool guarded_;  // packed slots: products are checked against the fields' bounds
  uint64_t p;
  uint64_t pinv;
  // The hash of a monomial is ZZpEngine's (the copies carry it): the
  // number whose digits in base 2^bits are its words, one to one on the
  // monomials whose words lie in -half .. half-1.  While every stream's
  // terms are sure to lie there, equal hashes are equal monomials and a
  // term joining a node forms no monomial; from the first stream that may
  // leave that range until the sum is emptied (State::wide), monomials are
  // formed and compared.
  std::vector<uint64_t> hash_weights;
  int32_t half_ = 0;  // 0: never exact

  State s_;  // the sum

  struct Slot
  {
    uint64_t hash;
    int32_t node;  // -1: empty
  };
  raw_vector<Slot> table_;  // the nodes of s_
  size_t mask_ = 0;
  int shift_ = 64;

  int ord4_[4] = {0, 0, 0, 0};
  std::vector<int> order_;
  std::vector<int32_t> buf_;

  // the width-specific placement (W as a constant for the usual widths)
  void (ZZpStreams::*place_list_)(int32_t, bool) = nullptr;

  int32_t *nmon(uint32_t n) { return s_.nmon.data() + static_cast<size_t>(n) * W; }
  const int32_t *nmon(uint32_t n) const { return s_.nmon.data() + static_cast<size_t>(n) * W; }

  uint64_t reduce(uint64_t a) const
  {
    uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * pinv) >> 64);
    uint64_t r = a - q * p;
    return r >= p ? r - p : r;
  }
  size_t home(uint64_t h) const { return static_cast<size_t>((h * 0x9e3779b97f4a7c15ull) >> shift_); }

  HeapEntry entry_of(const int32_t *m, uint32_t idx) const { return sum_heap_entry(m, ord4_, W, idx); }
  bool greater(const HeapEntry &a, const HeapEntry &b) const
  {
    return sum_heap_greater(a, b, W, [this](const HeapEntry &x, const HeapEntry &y) {
      return compare(nmon(x.idx), nmon(y.idx)) > 0;
    });
  }
  void sift_up(size_t k)
  {
    heap_sift_up(s_.heap.data(), k, [this](const HeapEntry &a, const HeapEntry &b) { return greater(a, b); });
  }
  void pop_top()
  {
    heap_pop_top(s_.heap, [this](const HeapEntry &a, const HeapEntry &b) { return greater(a, b); });
  }

  // The table of s_'s nodes, of nslots (a power of 2, at least four times
  // the nodes).
  void rehash(size_t nslots)
  {
    if (table_.size() != nslots)
      {
        table_.resize(nslots);
        mask_ = nslots - 1;
        shift_ = 64;
        for (size_t t = nslots; t > 1; t >>= 1) shift_--;
      }
    for (Slot &x : table_) x.node = -1;
    index_nodes();
  }
  void index_nodes()
  {
    for (const HeapEntry &e : s_.heap)
      {
        const uint64_t h = s_.nhash[e.idx];
        size_t k = home(h);
        while (table_[k].node >= 0) k = (k + 1) & mask_;
        table_[k] = Slot{h, static_cast<int32_t>(e.idx)};
      }
  }
  // Takes node n out of the table (linear probing: the entries after it
  // that may not stay move back).
  void unlink(uint32_t n)
  {
    Slot *__restrict tab = table_.data();
    const size_t msk = mask_;
    size_t i = home(s_.nhash[n]);
    while (tab[i].node != static_cast<int32_t>(n)) i = (i + 1) & msk;
    size_t j = i;
    for (;;)
      {
        j = (j + 1) & msk;
        if (tab[j].node < 0) break;
        const size_t k = home(tab[j].hash);
        // the entry at j stays when its home lies cyclically in (i, j]
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (stays) continue;
        tab[i] = tab[j];
        i = j;
      }
    tab[i].node = -1;
  }
  // The table emptied of s_'s nodes (fewer than a sweep of the table).
  void unindex_nodes()
  {
    if (8 * s_.heap.size() > table_.size())
      {
        for (Slot &x : table_) x.node = -1;
        return;
      }
    for (const HeapEntry &e : s_.heap)
      {
        size_t i = home(s_.nhash[e.idx]);
        while (table_[i].node != static_cast<int32_t>(e.idx)) i = (i + 1) & mask_;
        table_[i].node = -1;
      }
  }

  uint32_t new_node()
  {
    if (!s_.free_nodes.empty())
      {
        const uint32_t n = static_cast<uint32_t>(s_.free_nodes.back());
        s_.free_nodes.pop_back();
        return n;
      }
    const uint32_t n = static_cast<uint32_t>(s_.nnodes++);
    if (s_.nhash.size() < s_.nnodes)
      {
        const size_t cap = std::max<size_t>(16, 2 * s_.nhash.size());
        s_.nhash.resize(cap);
        s_.nhead.resize(cap);
        s_.nmon.resize(cap * static_cast<size_t>(W));
      }
    return n;
  }

  // The records of g (made on first use): per term the hash (8 bytes),
  // the residue (4 bytes), then the W words (one byte each for a narrow
  // copy), padded to 8 bytes.
  static void make_records(const PackedPoly *g, size_t W)
  {
    const size_t ws = g->narrow ? 1 : 4;
    const size_t stride = (12 + W * ws + 7) & ~size_t{7};
    const size_t n = static_cast<size_t>(g->n);
    g->srec.resize(n * stride);
    uint8_t *out = g->srec.data();
    for (size_t k = 0; k < n; k++, out += stride)
      {
        std::memcpy(out, &g->hash[k], 8);
        std::memcpy(out + 8, &g->coef[k], 4);
        if (g->narrow)
          std::memcpy(out + 12, g->mon8.data() + k * W, W);
        else
          std::memcpy(out + 12, g->mon.data() + k * W, 4 * W);
      }
    g->srec_stride = static_cast<uint32_t>(stride);
  }

  // The product monomial of stream S at its current record into r.  T: the
  // type of the record's words; WC: W as a constant, or 0.
  template <typename T, int WC>
  __attribute__((always_inline)) void product(const Stream &S, const int32_t *__restrict m,
                                              int32_t *__restrict r) const
  {
    const int W = WC != 0 ? WC : this->W;
    const int ns = W - 1;
    const T *__restrict t = reinterpret_cast<const T *>(S.rec + 12);
    if (guarded_)
      {
        int32_t *tw = r + W;
        for (int i = 0; i < W; i++)
          {
            T ti;
            std::memcpy(&ti, t + i, sizeof(T));
            tw[i] = ti;
          }
        L->mult(m, tw, r);
        r[ns] = m[ns] + tw[ns];
        return;
      }
    uint32_t bad = 0;
#pragma GCC unroll 16
    for (int i = 0; i < ns; i++)
      {
        const uint32_t x = static_cast<uint32_t>(m[i]);
        T ti;
        std::memcpy(&ti, t + i, sizeof(T));
        const uint32_t y = static_cast<uint32_t>(static_cast<int32_t>(ti));
        const uint32_t z = x + y;
        bad |= (x ^ z) & (y ^ z);
        r[i] = static_cast<int32_t>(z);
      }
    T tc;
    std::memcpy(&tc, t + ns, sizeof(T));
    r[ns] = m[ns] + static_cast<int32_t>(tc);  // (the component word takes no check)
    if ((bad & 0x80000000u) != 0) safe::ov("monomial exponent overflow: int32_t + int32_t");
  }
  template <int WC>
  __attribute__((always_inline)) void product_any(const Stream &S, const int32_t *m, int32_t *r) const
  {
    if (S.src->narrow)
      product<int8_t, WC>(S, m, r);
    else
      product<int32_t, WC>(S, m, r);
  }

  // Stream s, at a monomial of hash h, onto its node.  Exact: equal
  // hashes are equal monomials, and the monomial is formed only for a new
  // node; else it is formed at once and compared.
  template <bool Exact, int WC>
  __attribute__((always_inline)) void insert(int32_t s, uint64_t h)
  {
    const int W = WC != 0 ? WC : this->W;
    Slot *__restrict tab = table_.data();
    const size_t msk = mask_;
    int32_t *__restrict r = buf_.data();
    Stream &S = s_.st[static_cast<size_t>(s)];
    const int32_t *m = s_.smon.data() + static_cast<size_t>(s) * static_cast<size_t>(W);
    if (!Exact) product_any<WC>(S, m, r);
    size_t i = home(h);
    for (;;)
      {
        const Slot sl = tab[i];
        if (sl.node < 0) break;
        if (sl.hash == h)
          {
            uint32_t diff = 0;
            if (!Exact)
              {
                const int32_t *q = nmon(static_cast<uint32_t>(sl.node));
#pragma GCC unroll 16
                for (int k = 0; k < W; k++) diff |= static_cast<uint32_t>(q[k] ^ r[k]);
              }
            if (diff == 0)
              {
                S.next = s_.nhead[static_cast<size_t>(sl.node)];
                s_.nhead[static_cast<size_t>(sl.node)] = s;
                return;
              }
          }
        i = (i + 1) & msk;
      }
    if (Exact) product_any<WC>(S, m, r);
    const uint32_t n = new_node();
    std::memcpy(nmon(n), r, sizeof(int32_t) * static_cast<size_t>(W));
    s_.nhash[n] = h;
    s_.nhead[n] = s;
    S.next = -1;
    tab[i] = Slot{h, static_cast<int32_t>(n)};
    s_.heap.push_back(entry_of(r, n));
    sift_up(s_.heap.size() - 1);
    if (4 * s_.heap.size() > table_.size()) rehash(2 * table_.size());
  }

  // The streams of the list from first on (linked by next) onto the nodes
  // of their current terms (advance: first moved to their next terms;
  // those at their end are released).
  template <int WC>
  void place_list_w(int32_t first, bool advance)
  {
    for (int32_t s = first; s >= 0;)
      {
        Stream &S = s_.st[static_cast<size_t>(s)];
        const int32_t after = S.next;
        if (advance)
          {
            S.rec += S.stride;
            if (S.rec == S.end)
              {
                release(s);
                s = after;
                continue;
              }
          }
        uint64_t gh;
        std::memcpy(&gh, S.rec, 8);
        // (the next record is wanted when this node comes to the top)
        __builtin_prefetch(S.rec + S.stride);
        __builtin_prefetch(S.rec + 2 * S.stride - 1);
        if (!s_.wide)
          insert<true, WC>(s, S.mhash + gh);
        else
          insert<false, WC>(s, S.mhash + gh);
        s = after;
      }
  }
  void place_list(int32_t first, bool advance) { (this->*place_list_)(first, advance); }

  int32_t new_stream(const PackedPoly *g, uint32_t pos, uint64_t c, const int32_t *m)
  {
    if (g->srec_stride == 0) make_records(g, static_cast<size_t>(W));
    int32_t s;
    if (!s_.free_st.empty())
      {
        s = s_.free_st.back();
        s_.free_st.pop_back();
      }
    else
      {
        s = static_cast<int32_t>(s_.st.size());
        if (s_.st.size() == s_.st.capacity())
          {
            s_.st.reserve(std::max<size_t>(16, 2 * s_.st.size()));
            s_.smon.reserve(s_.st.capacity() * static_cast<size_t>(W));
          }
        s_.st.push_back(Stream{});
        s_.smon.resize(s_.st.size() * static_cast<size_t>(W));
      }
    std::memcpy(s_.smon.data() + static_cast<size_t>(s) * W, m, sizeof(int32_t) * static_cast<size_t>(W));
    const uint8_t *base = g->srec.data();
    int64_t mm = 0;
    uint64_t mh = 0;
    for (int i = 0; i < W; i++)
      {
        mm = std::max(mm, std::abs(static_cast<int64_t>(m[i])));
        mh += static_cast<uint64_t>(static_cast<int64_t>(m[i])) * hash_weights[static_cast<size_t>(i)];
      }
    if (g->maxabs >= half_ - mm) s_.wide = true;
    s_.st[static_cast<size_t>(s)] = Stream{base + static_cast<size_t>(pos) * g->srec_stride,
                                           base + static_cast<size_t>(g->n) * g->srec_stride,
                                           g, c, mh, g->srec_stride, -1};
    return s;
  }
  void release(int32_t s)
  {
    Stream &S = s_.st[static_cast<size_t>(s)];
    G->drop_ref(S.src);
    S.src = nullptr;
    s_.free_st.push_back(s);
  }
  template <typename F>
  static void each_stream(const State &x, F f)
  {
    for (size_t s = 0; s < x.st.size(); s++)
      if (x.st[s].src != nullptr) f(s);
  }
  // Forgets every stream (their references are taken elsewhere or dropped).
  void reset()
  {
    unindex_nodes();
    reset_state(s_);
  }
  static void reset_state(State &x)
  {
    x.heap.clear();
    x.free_nodes.clear();
    x.nnodes = 0;
    x.free_st.clear();
    x.st.clear();
    x.smon.clear();
    x.wide = false;
  }

 public:
  // hash_bits: the digits of the monomial hashes (0: the most that fit);
  // every engine of a computation takes the same.
  ZZpStreams(const gbA *G0, const RowLayout *L0, uint32_t p0, int hash_bits)
      : G(G0),
        L(L0),
        ns(L0->nw),
        W(L0->nw + 1),
        sbc(L0->sbc),
        guarded_(L0->packed),
        p(p0),
        pinv(~uint64_t{0} / p0)
  {
    const int bits = hash_bits > 0 && hash_bits < 64 / W ? hash_bits : 64 / W;
    for (int i = 0; i < W; i++)
      hash_weights.push_back(bits * i < 64 ? uint64_t{1} << (bits * i) : 0);
    half_ = bits >= 2 ? int32_t{1} << (bits - 1) : 0;
    for (int i = 0; i < sbc; i++) order_.push_back(i);
    order_.push_back(ns);
    for (int i = sbc; i < ns; i++) order_.push_back(i);
    for (int i = 0; i < 4 && i < W; i++) ord4_[i] = order_[static_cast<size_t>(i)];
    buf_.assign(2 * static_cast<size_t>(W), 0);
    switch (W)
      {
        case 5: place_list_ = &ZZpStreams::place_list_w<5>; break;
        case 6: place_list_ = &ZZpStreams::place_list_w<6>; break;
        case 7: place_list_ = &ZZpStreams::place_list_w<7>; break;
        case 8: place_list_ = &ZZpStreams::place_list_w<8>; break;
        case 9: place_list_ = &ZZpStreams::place_list_w<9>; break;
        case 10: place_list_ = &ZZpStreams::place_list_w<10>; break;
        case 11: place_list_ = &ZZpStreams::place_list_w<11>; break;
        case 12: place_list_ = &ZZpStreams::place_list_w<12>; break;
        case 13: place_list_ = &ZZpStreams::place_list_w<13>; break;
        case 14: place_list_ = &ZZpStreams::place_list_w<14>; break;
        case 15: place_list_ = &ZZpStreams::place_list_w<15>; break;
        case 16: place_list_ = &ZZpStreams::place_list_w<16>; break;
        default: place_list_ = &ZZpStreams::place_list_w<0>; break;
      }
    rehash(256);
  }
  ~ZZpStreams() = default;
  ZZpStreams(const ZZpStreams &) = delete;
  ZZpStreams &operator=(const ZZpStreams &) = delete;

  int width() const { return W; }
  int compare(const int32_t *a, const int32_t *b) const { return compare_rows(a, b, sbc, ns); }
  bool equal(const int32_t *a, const int32_t *b) const { return equal_rows(a, b, W); }

  // Empties the sum, dropping its streams' references.
  void clear()
  {
    each_stream(s_, [&](size_t s) { G->drop_ref(s_.st[s].src); });
    reset();
  }
  // The references held by a paused sum's streams dropped (x left empty).
  static void drop_state(const gbA *G, State &x)
  {
    each_stream(x, [&](size_t s) { G->drop_ref(x.st[s].src); });
    reset_state(x);
  }

  // Adds c * m * g[start..] (m: W words); the stream takes a reference to g.
  void add_stream(const PackedPoly *g, uint64_t c, const int32_t *m, int start)
  {
    if (start >= g->n || c == 0) return;
    g->refs++;
    const int32_t s = new_stream(g, static_cast<uint32_t>(start), c, m);
    place_list(s, false);
  }
  // The paused sum P back (the engine is empty): its state taken over
  // whole, its nodes indexed again.  P keeps no reference.
  void load(PackedPoly *P)
  {
    std::swap(s_, *P->state);
    reset_state(*P->state);
    // The streams' records have long left the caches: fetched all at once
    // (the stream array in order) rather than one miss a term.
    for (const Stream &S : s_.st)
      if (S.src != nullptr) __builtin_prefetch(S.rec);
    auto touch = [](const auto &v) {
      const char *b = reinterpret_cast<const char *>(v.data());
      const size_t bytes = v.size() * sizeof(v[0]);
      for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(b + k);
    };
    touch(s_.smon);
    touch(s_.heap);
    touch(s_.nhead);
    touch(s_.nhash);
    touch(s_.nmon);
    while (4 * s_.heap.size() > table_.size())
      {
        const size_t sz = 2 * table_.size();
        table_.resize(sz);
        mask_ = sz - 1;
        shift_--;
        for (Slot &x : table_) x.node = -1;
      }
    index_nodes();
  }
  // Pauses the sum into P, the pending term (t, c) as one more stream, c
  // times t * one (one: the copy of the single term 1).  The sum is left
  // empty.
  void suspend(const int32_t *t, uint32_t c, PackedPoly *P, const PackedPoly *one)
  {
    if (c != 0) add_stream(one, c, t, 0);
    P->n = 0;
    P->lazy = true;
    P->narrow = false;
    P->tiny = false;
    if (P->state == nullptr) P->state.reset(new State);
    unindex_nodes();
    reset_state(*P->state);
    std::swap(s_, *P->state);
  }

  // The next term of the sum (monomial into t, W words); false when the
  // sum has no term left.
  bool next_term(int32_t *t, uint32_t &coef)
  {
    while (!s_.heap.empty())
      {
        const uint32_t n = s_.heap[0].idx;
        pop_top();
        unlink(n);
        const int32_t first = s_.nhead[n];
        uint64_t a = 0;
        for (int32_t s = first; s >= 0; s = s_.st[static_cast<size_t>(s)].next)
          {
            const Stream &S = s_.st[static_cast<size_t>(s)];
            uint32_t gc;
            std::memcpy(&gc, S.rec + 8, 4);
            a += S.c * gc;
            if (a >= (uint64_t{1} << 63)) a = reduce(a);
          }
        coef = static_cast<uint32_t>(reduce(a));
        if (coef != 0) std::memcpy(t, nmon(n), sizeof(int32_t) * static_cast<size_t>(W));
        s_.free_nodes.push_back(static_cast<int32_t>(n));
        place_list(first, true);
        if (coef != 0) return true;
      }
    return false;
  }

  // Every term still to come, one per stream term (monomials repeat;
  // unsorted): of this sum, or of the paused sum P.
  void remaining(std::vector<int32_t> &mons, std::vector<uint32_t> &coefs) const
  {
    remaining(s_, mons, coefs);
  }
  void remaining(const PackedPoly *P, std::vector<int32_t> &mons, std::vector<uint32_t> &coefs) const
  {
    if (P->state != nullptr) remaining(*P->state, mons, coefs);
  }
  void remaining(const State &x, std::vector<int32_t> &mons, std::vector<uint32_t> &coefs) const
  {
    std::vector<int32_t> t(static_cast<size_t>(W)), r(static_cast<size_t>(W));
    each_stream(x, [&](size_t s) {
      const Stream &S = x.st[s];
      const int32_t *m = x.smon.data() + s * static_cast<size_t>(W);
      const size_t pos = static_cast<size_t>(S.rec - S.src->srec.data()) / S.stride;
      for (size_t k = pos; k < static_cast<size_t>(S.src->n); k++)
        {
          const int32_t *gt = S.src->mon_at(k, static_cast<size_t>(W), t.data());
          L->mult(m, gt, r.data());
          r[static_cast<size_t>(ns)] = m[ns] + gt[ns];
          mons.insert(mons.end(), r.begin(), r.end());
          coefs.push_back(static_cast<uint32_t>(reduce(S.c * S.src->coef[k])));
        }
    });
  }
};

size_t gbA::tight_suspend_terms = 0;
size_t gbA::delta_suspend_terms = size_t{2} << 20;
size_t gbA::pause_bound_terms = size_t{1} << 18;
bool gbA::delta_portable_code = false;
int gbA::engine_hash_bits = 0;
bool gbA::lazy_zzp_sums = false;
bool gbA::run_zzp_sums = true;

// ---- set-up and release ---------------------------------------------------------------------

// Chooses this reduction when the computation is one it serves (a classic
// prime field, a commutative ring, no Schreyer or local order) and makes
// the engine that hashes the packed copies.
void gbA::setup_zzp()
{
  fast_zzp_ = false;
  lazy_zzp_ = lazy_zzp_sums;
  run_zzp_ = run_zzp_sums;
  hash_bits_ = engine_hash_bits;
  pause_bound_ = pause_bound_terms;
  paused_terms_ = 0;
  paused_peak_ = 0;
  hasher_ = nullptr;
  engines_in_use_ = 0;
  tail_done_ = false;
  zzp_exp_ = nullptr;
  zzp_log_ = nullptr;
  zzp_p_ = 0;
  zzp_ring_ = R->get_coefficients();
  const Z_mod *Kp = zzp_ring_->cast_to_Z_mod();
  long charac = zzp_ring_->characteristic();
  if ((Kp != nullptr || zzp_ring_->isFinitePrimeField()) && charac >= 2 &&
      charac < (1L << 31) && !R->is_skew_commutative() && !R->is_weyl_algebra() &&
      !R->is_solvable_algebra() && F->get_schreyer_order() == nullptr &&
      Fsyz->get_schreyer_order() == nullptr && !is_local_gb)
    {
      fast_zzp_ = true;
      zzp_p_ = static_cast<uint32_t>(charac);
      zzp_pinv_ = ~uint64_t{0} / zzp_p_;
      plain_slots_ = !R->get_monoid()->has_packed_slots();
      rows_ = new RowLayout(R->get_monoid());
      engines_.push_back(new ZZpEngine(rows_, zzp_p_, hash_bits_));
      hasher_ = engines_[0];
      if (Kp != nullptr)
        {
          zzp_exp_ = Kp->exp_table();
          zzp_log_ = Kp->log_table();
        }
    }
}

void gbA::release_zzp()
{
  for (PackedPoly *&q : packed_)
    {
      delete q;
      q = nullptr;
    }
  packed_.clear();
  for (PackedPoly *&q : packed_syz_)
    {
      delete q;
      q = nullptr;
    }
  packed_syz_.clear();
  handed_out_.clear();
  for (PackedPoly *q : retired_) delete q;
  retired_.clear();
  for (PackedPoly *q : pair_packed_) delete q;
  pair_packed_.clear();
  paused_terms_ = 0;
  for (PackedPoly *q : spare_packed_) delete q;
  spare_packed_.clear();
  for (ZZpEngine *&E : engines_)
    {
      delete E;
      E = nullptr;
    }
  engines_.clear();
  for (ZZpStreams *E : sums_) delete E;
  sums_.clear();
  for (PackedPoly *q : orphans_) delete q;
  orphans_.clear();
  delete one_;
  one_ = nullptr;
  hasher_ = nullptr;
  engines_in_use_ = 0;
  delete rows_;
  rows_ = nullptr;
}

void gbA::drop_zzp_buffers()
{
  auto drop_copies = [this](std::vector<PackedPoly *> &v) {
    for (size_t i = 0; i < v.size(); i++)
      if (i >= gb.size() || gb[i] == nullptr || !gb[i]->lead_only)
        {
          PackedPoly *q = v[i];
          if (q != nullptr && q->refs > 1)
            {
              // (still read by a paused sum)
              q->refs--;
              orphans_.insert(q);
            }
          else if (q != nullptr)
            {
              freed_unreturned_ += 4 * q->capacity_words();
              delete q;
            }
          v[i] = nullptr;
        }
      else if (v[i] != nullptr && v[i]->refs == 1)
        {
          // (the results unpack the copies, which needs no hashes)
          freed_unreturned_ += sizeof(uint64_t) * v[i]->hash.capacity();
          raw_vector<uint64_t>().swap(v[i]->hash);
          hashes_dropped_ = true;
        }
  };
  drop_copies(packed_);
  drop_copies(packed_syz_);
  for (PackedPoly *q : spare_packed_) delete q;
  spare_packed_.clear();
  for (ZZpEngine *E : engines_) delete E;
  engines_.clear();
  for (ZZpStreams *E : sums_) delete E;
  sums_.clear();
  // (a fresh engine serves as the hasher of later packed copies)
  hasher_ = nullptr;
  if (fast_zzp_)
    {
      engines_.push_back(new ZZpEngine(rows_, zzp_p_, hash_bits_));
      hasher_ = engines_[0];
    }
  // (the engines' buffers go with the copies: a small computation's are
  // left to malloc)
  if (freed_unreturned_ >= kReturnFreedBytes) return_freed();
}

void gbA::return_freed()
{
  engine_trim_malloc();
  freed_unreturned_ = 0;
}

long gbA::packed_terms(int i) const
{
  const size_t k = static_cast<size_t>(i);
  long n = 0;
  if (packed_[k] != nullptr)
    n = packed_[k]->n;
  else
    {
      gbvector *f = whole_terms(i, 0);
      n = R->gbvector_n_terms(f);
      R->gbvector_free(f);
    }
  if (gb[k]->g.fsyz != nullptr) n += packed_syz_[k]->n;
  return n;
}

void gbA::forget_packed(spair *p)
{
  for (PackedPoly **q : {&p->fast_f, &p->fast_fsyz})
    if (*q != nullptr)
      {
        pair_packed_.erase(*q);
        paused_terms_ -= static_cast<size_t>((*q)->n);
        recycle_packed(*q);
        *q = nullptr;
      }
}

// ---- element storage --------------------------------------------------------------------------
//
// Over a classic prime field the reduction reads the elements only through
// their packed copies.  So an element is settled once it is inserted: it
// gives up the tails of its lists, f and fsyz keep their lead terms (which
// the pair criteria, the lead-term matrix and the lookup read), and the
// packed copies hold the whole vectors, in a third of the room.
// Auto-reduction works on the copies; the minimal basis and the texts read
// whole copies made from them.  What still needs the lists (an
// auto-reduction that would cancel a lead term, the trace of level 10)
// restores them first; restored elements are settled again at the end of
// the degree.

void gbA::settle_elements()
{
  if (!fast_zzp_ || state == STATE_DONE) return;
  for (size_t i = static_cast<size_t>(first_gb_element); i < gb.size(); i++)
    settle_element(static_cast<int>(i));
}

void gbA::settle_element(int i)
{
  gbelem *g = gb[static_cast<size_t>(i)];
  if (g == nullptr || g->lead_only || i < first_gb_element) return;
  packed(i);
  if (g->g.fsyz != nullptr) packed_syz(i);
  // The tails belong to the element alone: the minimal basis shares
  // vectors only with a finished computation, and copies them before.
  R->gbvector_free(g->g.f->next);
  g->g.f->next = nullptr;
  if (g->g.fsyz != nullptr)
    {
      R->gbvector_free(g->g.fsyz->next);
      g->g.fsyz->next = nullptr;
    }
  g->lead_only = true;
}

namespace {
// a mod p for any 64-bit a, with pinv = floor((2^64 - 1) / p) (the estimated
// quotient is low by at most one)
inline uint64_t mod_by(uint64_t a, uint64_t p, uint64_t pinv)
{
  const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * pinv) >> 64);
  const uint64_t r = a - q * p;
  return r >= p ? r - p : r;
}

// The largest absolute value of n bytes (0 for none).
int max_abs_bytes(const int8_t *p, size_t n)
{
  int hi = 0, lo = 0;
  size_t k = 0;
#if defined(__SSE2__)
  if (n >= 16)
    {
      // (biased by 128, the bytes compare as unsigned ones)
      const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
      __m128i vhi = _mm_setzero_si128(), vlo = _mm_set1_epi8(static_cast<char>(0xff));
      for (; k + 16 <= n; k += 16)
        {
          const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k)), bias);
          vhi = _mm_max_epu8(vhi, v);
          vlo = _mm_min_epu8(vlo, v);
        }
      alignas(16) uint8_t h[16], l[16];
      _mm_store_si128(reinterpret_cast<__m128i *>(h), vhi);
      _mm_store_si128(reinterpret_cast<__m128i *>(l), vlo);
      for (int j = 0; j < 16; j++)
        {
          hi = std::max(hi, static_cast<int>(h[j]) - 128);
          lo = std::min(lo, static_cast<int>(l[j]) - 128);
        }
    }
#endif
  for (; k < n; k++)
    {
      hi = std::max(hi, static_cast<int>(p[k]));
      lo = std::min(lo, static_cast<int>(p[k]));
    }
  return std::max(hi, -lo);
}
}  // namespace

// f = u f + v g, made monic, as gbvector_auto_reduce does on the lists,
// with f and its change part read and written as packed copies.
bool gbA::auto_reduce_settled(int i, int id)
{
  if (Xq_gbTrace == 10) return false;  // (the trace prints the lists)
  gbelem *gi = gb[static_cast<size_t>(i)];
  gbelem *gj = gb[static_cast<size_t>(id)];
  const PackedPoly *A = packed(i);
  const PackedPoly *B = packed(id);
  const int ns = rows_->nw;
  const int sbc = rows_->sbc;
  const size_t W = static_cast<size_t>(ns) + 1;
  const ZZpEngine *E = hasher_;
  std::vector<int32_t> bufa(W), bufb(W);
  const bool syz = gi->g.fsyz != nullptr || gj->g.fsyz != nullptr;
  const PackedPoly *As = gi->g.fsyz != nullptr ? packed_syz(i) : nullptr;
  const PackedPoly *Bs = gj->g.fsyz != nullptr ? packed_syz(id) : nullptr;
  // Copies of one byte a word, with their hashes (the usual form): merged
  // as bytes, the result is in that form too.
  auto bytes = [](const PackedPoly *x) {
    return x == nullptr || (x->narrow && !x->tiny && x->hash.size() == static_cast<size_t>(x->n));
  };
  const bool narrow = bytes(A) && bytes(B) && bytes(As) && bytes(Bs);
  int t = -1;
  if (narrow)
    {
      const int8_t *b0 = B->mon8.data();
      for (int k = 0; k < A->n; k++)
        {
          int cmp = compare_rows(A->mon8.data() + static_cast<size_t>(k) * W, b0, sbc, ns);
          if (cmp == 0) t = k;
          if (cmp <= 0) break;
        }
    }
  else
    {
      const int32_t *b0 = B->mon_at(0, W, bufb.data());
      for (int k = 0; k < A->n; k++)
        {
          int cmp = E->compare(A->mon_at(static_cast<size_t>(k), W, bufa.data()), b0);
          if (cmp == 0) t = k;
          if (cmp <= 0) break;
        }
    }
  if (t < 0) return true;  // nothing to cancel
  if (t == 0) return false;
  const Ring *K = R->get_coefficients();
  ring_elem u, v;
  K->syzygy(elem_of(A->coef[static_cast<size_t>(t)]), elem_of(B->coef[0]), u, v);
  const uint64_t uu = residue_of(u), vv = residue_of(v);
  const uint64_t p = zzp_p_, pinv = ~uint64_t{0} / p;
  // u a + v b, term by term (a and b sorted decreasingly), each monomial
  // read once; its hash goes along when both copies hold hashes.  Rows are
  // int32_t (read through mon_at) or, for two copies of bytes, int8_t.
  auto combine = [&](auto row0, const PackedPoly *a, const PackedPoly *b, auto &mons, auto &coefs,
                     auto &hashes) {
    using Row = decltype(row0);
    const int na = a == nullptr ? 0 : a->n, nb = b == nullptr ? 0 : b->n;
    const bool with_hash = (na == 0 || a->hash.size() == static_cast<size_t>(na)) &&
                           (nb == 0 || b->hash.size() == static_cast<size_t>(nb));
    auto row = [&](const PackedPoly *x, int k, std::vector<int32_t> &buf) -> Row {
      if constexpr (std::is_same_v<Row, const int8_t *>)
        return x->mon8.data() + static_cast<size_t>(k) * W;
      else
        return x->mon_at(static_cast<size_t>(k), W, buf.data());
    };
    auto cmp_rows = [&](Row x, Row y) {
      if constexpr (std::is_same_v<Row, const int8_t *>)
        return compare_rows(x, y, sbc, ns);
      else
        return E->compare(x, y);
    };
    const size_t most = static_cast<size_t>(na) + static_cast<size_t>(nb);
    mons.resize(most * W);
    coefs.resize(most);
    if (with_hash) hashes.resize(most);
    size_t n = 0;
    int ka = 0, kb = 0;
    Row ma = na > 0 ? row(a, 0, bufa) : nullptr;
    Row mb = nb > 0 ? row(b, 0, bufb) : nullptr;
    while (ma != nullptr || mb != nullptr)
      {
        const int cmp = ma == nullptr ? -1 : (mb == nullptr ? 1 : cmp_rows(ma, mb));
        uint64_t c = 0;
        const Row m = cmp >= 0 ? ma : mb;
        const uint64_t h =
            !with_hash ? 0 : (cmp >= 0 ? a->hash[static_cast<size_t>(ka)] : b->hash[static_cast<size_t>(kb)]);
        if (cmp >= 0) c += uu * a->coef[static_cast<size_t>(ka)];
        if (cmp <= 0) c += vv * b->coef[static_cast<size_t>(kb)];
        c = mod_by(c, p, pinv);
        if (c != 0)
          {
            std::memcpy(mons.data() + n * W, m, W * sizeof(*m));
            coefs[n] = static_cast<uint32_t>(c);
            if (with_hash) hashes[n] = h;
            n++;
          }
        if (cmp >= 0) ma = ++ka < na ? row(a, ka, bufa) : nullptr;
        if (cmp <= 0) mb = ++kb < nb ? row(b, kb, bufb) : nullptr;
      }
    mons.resize(n * W);
    coefs.resize(n);
    if (with_hash) hashes.resize(n);
  };
  if (narrow)
    {
      // (the results are made in the vectors of the new copies)
      PackedPoly *F8 = new_byte_copy();
      PackedPoly *S8 = syz ? new_byte_copy() : nullptr;
      combine(static_cast<const int8_t *>(nullptr), A, B, F8->mon8, F8->coef, F8->hash);
      if (syz) combine(static_cast<const int8_t *>(nullptr), As, Bs, S8->mon8, S8->coef, S8->hash);
      // (the lead term of f is not cancelled, so f is not zero)
      const uint64_t cinv = inverse(F8->coef[0]);
      for (PackedPoly *P : {F8, S8})
        if (P != nullptr)
          {
            for (uint32_t &c : P->coef) c = static_cast<uint32_t>(mod_by(c * cinv, p, pinv));
            finish_byte_copy(P);
          }
      invalidate_packed(i);
      packed_[static_cast<size_t>(i)] = F8;
      gi->g.f->coeff = elem_of(F8->coef[0]);
      if (syz)
        {
          if (S8->n == 0)
            {
              recycle_packed(S8);
              gi->g.fsyz = nullptr;
            }
          else
            {
              packed_syz_[static_cast<size_t>(i)] = S8;
              gi->g.fsyz = row_term(elem_of(S8->coef[0]), S8->mon_at(0, W, bufa.data()));
            }
        }
      return true;
    }
  std::vector<int32_t> fm, sm;
  std::vector<uint32_t> fc, sc;
  std::vector<uint64_t> fh, sh;
  combine(static_cast<const int32_t *>(nullptr), A, B, fm, fc, fh);
  if (syz) combine(static_cast<const int32_t *>(nullptr), As, Bs, sm, sc, sh);
  // (the lead term of f is not cancelled, so f is not zero)
  const uint64_t cinv = inverse(fc[0]);
  for (uint32_t &c : fc) c = static_cast<uint32_t>(mod_by(c * cinv, p, pinv));
  for (uint32_t &c : sc) c = static_cast<uint32_t>(mod_by(c * cinv, p, pinv));
  invalidate_packed(i);
  packed_[static_cast<size_t>(i)] = pack_words(fm, fc, fh);
  gi->g.f->coeff = elem_of(fc[0]);
  if (syz)
    {
      if (sc.empty())
        gi->g.fsyz = nullptr;
      else
        {
          packed_syz_[static_cast<size_t>(i)] = pack_words(sm, sc, sh);
          gi->g.fsyz = row_term(elem_of(sc[0]), sm.data());
        }
    }
  return true;
}

// An empty copy in the form pack_words gives words that all fit a byte
// (mon8, coef and hash to be filled, then finish_byte_copy).
gbA::PackedPoly *gbA::new_byte_copy() const
{
  const size_t W = static_cast<size_t>(rows_->nw) + 1;
  PackedPoly *P = new_packed();
  P->fit(0, W);
  raw_vector<int32_t>().swap(P->mon);
  P->narrow = true;
  return P;
}

// Its term count and largest word; room it does not need given back (the
// copy lives as long as its element, and a merge reserves for both sides).
void gbA::finish_byte_copy(PackedPoly *P) const
{
  P->n = static_cast<int>(P->coef.size());
  P->maxabs = max_abs_bytes(P->mon8.data(), P->mon8.size());
  auto fit = [](auto &v) {
    if (v.capacity() > v.size() + v.size() / 16 + 16) v.shrink_to_fit();
  };
  fit(P->mon8);
  fit(P->coef);
  fit(P->hash);
}

gbA::PackedPoly *gbA::pack_words(const std::vector<int32_t> &mons, const std::vector<uint32_t> &coefs,
                                 const std::vector<uint64_t> &hashes) const
{
  const size_t W = static_cast<size_t>(rows_->nw) + 1;
  PackedPoly *P = new_packed();
  P->fit(coefs.size(), W);
  P->mon.assign(mons.begin(), mons.end());
  P->coef.assign(coefs.begin(), coefs.end());
  if (hashes.size() == coefs.size())
    P->hash.assign(hashes.begin(), hashes.end());
  else
    for (size_t k = 0; k < coefs.size(); k++) P->hash.push_back(hasher_->hash_of(mons.data() + k * W));
  P->n = static_cast<int>(coefs.size());
  narrow_copy(P);  // the form pack gives
  return P;
}

void gbA::restore_element(int i)
{
  const size_t k = static_cast<size_t>(i);
  gbelem *g = gb[k];
  if (g == nullptr || !g->lead_only) return;
  g->g.f->next = whole_terms(i, 1);
  if (g->g.fsyz != nullptr) g->g.fsyz->next = unpack_copy(packed_syz_[k], 1);
  g->lead_only = false;
  if (k < handed_out_.size()) handed_out_[k] = nullptr;
  if (state == STATE_DONE && engines_in_use_ == 0)
    {
      // (a finished computation keeps the copies of settled elements only)
      if (packed_[k] != nullptr) give_up(packed_[k]);
      packed_[k] = nullptr;
      if (k < packed_syz_.size() && packed_syz_[k] != nullptr)
        {
          give_up(packed_syz_[k]);
          packed_syz_[k] = nullptr;
        }
    }
}

gbvector *gbA::unpack_copy(const PackedPoly *P, int first) const
{
  const size_t W = static_cast<size_t>(rows_->nw) + 1;
  int32_t *buf = static_cast<int32_t *>(alloca(sizeof(int32_t) * W));
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  for (int k = first; k < P->n; k++)
    {
      tail->next = row_term(elem_of(P->coef[static_cast<size_t>(k)]), P->mon_at(static_cast<size_t>(k), W, buf));
      tail = tail->next;
    }
  return head.next;
}

gbvector *gbA::row_term(ring_elem c, const int32_t *row) const
{
  const int nw = rows_->nw;
  const int comp = R->get_monoid()->component_ascending() ? row[nw] : -row[nw];
  if (!rows_->packed) return R->gbvector_raw_term(c, row, comp);
  int32_t *m = static_cast<int32_t *>(alloca(sizeof(int32_t) * (static_cast<size_t>(rows_->ns) + 1)));
  rows_->to_slots(row, m);
  return R->gbvector_raw_term(c, m, comp);
}

void gbA::row_exponents(const int32_t *row, exponents_t e) const
{
  if (!rows_->packed)
    {
      R->get_monoid()->to_expvector(row, e);
      return;
    }
  if (rows_->direct)
    {
      rows_->exponents(row, e);
      return;
    }
  int32_t *m = static_cast<int32_t *>(alloca(sizeof(int32_t) * (static_cast<size_t>(rows_->ns) + 1)));
  rows_->to_slots(row, m);
  R->get_monoid()->to_expvector(m, e);
}

const gbvector *gbA::whole_f(int i, gbvector *&tmp) const
{
  tmp = nullptr;
  const gbelem *g = gb[static_cast<size_t>(i)];
  if (!g->lead_only) return g->g.f;
  tmp = whole_terms(i, 0);
  return tmp;
}

gbvector *gbA::whole_terms(int i, int first) const
{
  const size_t k = static_cast<size_t>(i);
  if (k < packed_.size() && packed_[k] != nullptr) return unpack_copy(packed_[k], first);
  ring_elem denom;
  gbvector *f = flatR->translate_gbvector_from_vec(F, handed_out_[k], denom);
  for (int j = 0; j < first && f != nullptr; j++)
    {
      gbvector *t = f;
      f = f->next;
      t->next = nullptr;
      R->gbvector_free(t);
    }
  return f;
}

int gbA::n_handed_out() const
{
  int n = 0;
  for (vec v : handed_out_) n += v != nullptr ? 1 : 0;
  return n;
}

void gbA::hand_out(int i, vec v)
{
  const size_t k = static_cast<size_t>(i);
  if (state != STATE_DONE || engines_in_use_ != 0 || v == nullptr) return;
  if (gb[k] == nullptr || !gb[k]->lead_only) return;
  if (k >= packed_.size() || packed_[k] == nullptr || packed_[k]->refs != 1) return;
  if (handed_out_.size() < gb.size()) handed_out_.resize(gb.size(), nullptr);
  handed_out_[k] = v;
  // The basis grows on the collected heap while the copies go: their room
  // goes back to the system as it adds up, not only when the heap grows.
  freed_unreturned_ += 4 * packed_[k]->capacity_words();
  delete packed_[k];
  packed_[k] = nullptr;
  if (freed_unreturned_ >= kReturnFreedBytes) return_freed();
}

// ---- reduction over a classic prime field ---------------------------------------------------
//
// A term is an extended monomial of W = slots + 1 words: the monoid's slot
// row, then a component word (the component, negated when the order puts
// larger components lower).  Extended monomials compare as the module order
// does: the slots before the component, the component word, the rest.
// Coefficients are residues 0..p-1.  The engine sums a set of streams
// c * m * g[pos..] (g a packed polynomial) in a binary heap keyed by the
// current product, handing out the terms of the sum in decreasing order;
// equal monomials are summed in 64 bits and reduced once.

uint32_t gbA::residue_of(ring_elem c) const
{
  if (zzp_exp_ != nullptr) return static_cast<uint32_t>(zzp_exp_[c.get_word() & 0xffffffffu]);
  long v = zzp_ring_->coerceToLongInteger(c).second % static_cast<long>(zzp_p_);
  if (v < 0) v += zzp_p_;
  return static_cast<uint32_t>(v);
}

ring_elem gbA::elem_of(uint32_t r) const
{
  if (zzp_log_ != nullptr) return ring_elem::from_word(static_cast<uint32_t>(zzp_log_[r]));
  return zzp_ring_->from_long(static_cast<long>(r));
}

uint64_t gbA::cancel_factor(uint32_t c, uint32_t lc) const
{
  const uint64_t p = zzp_p_;
  const uint64_t a = p - c;  // (c is a residue 0..p-1)
  if (lc == 1) return a == p ? 0 : a;
  const uint64_t x = a * inverse(lc);
  const uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(x) * zzp_pinv_) >> 64);
  const uint64_t r = x - q * p;
  return r >= p ? r - p : r;
}

uint64_t gbA::inverse(uint32_t a) const
{
  int64_t t = 0, newt = 1;
  int64_t r = zzp_p_, newr = a;
  while (newr != 0)
    {
      int64_t q = r / newr;
      int64_t x = t - q * newt;
      t = newt;
      newt = x;
      x = r - q * newr;
      r = newr;
      newr = x;
    }
  if (t < 0) t += zzp_p_;
  return static_cast<uint64_t>(t);
}

void gbA::acquire(ZZpEngine *&E)
{
  if (engines_in_use_ == static_cast<int>(engines_.size()))
    engines_.push_back(new ZZpEngine(rows_, zzp_p_, hash_bits_));
  E = engines_[static_cast<size_t>(engines_in_use_++)];
  E->clear();
  E->set_runs(run_zzp_);
}

void gbA::acquire(ZZpStreams *&E)
{
  if (engines_in_use_ >= static_cast<int>(sums_.size()))
    sums_.push_back(new ZZpStreams(this, rows_, zzp_p_, hash_bits_));
  E = sums_[static_cast<size_t>(engines_in_use_++)];
  E->clear();
}

// A reference to P given back; the last one frees it.
void gbA::drop_ref(const PackedPoly *P) const
{
  if (--P->refs > 0) return;
  PackedPoly *Q = const_cast<PackedPoly *>(P);
  const_cast<gbA *>(this)->orphans_.erase(Q);
  recycle_packed(Q);
}

// The owner of P (an element slot, a pair) lets go of it: freed unless
// streams still read it.
void gbA::give_up(PackedPoly *P)
{
  if (P->refs > 1)
    {
      P->refs--;
      orphans_.insert(P);
    }
  else if (engines_in_use_ > 0)
    retired_.push_back(P);  // a reduction in progress may still read it
  else
    recycle_packed(P);
}

const gbA::PackedPoly *gbA::one_packed()
{
  if (one_ == nullptr)
    {
      const size_t W = static_cast<size_t>(rows_->nw) + 1;
      one_ = new PackedPoly;
      one_->n = 1;
      one_->narrow = true;
      one_->maxabs = 0;
      one_->mon8.assign(W, 0);
      one_->coef.assign(1, 1);
      one_->hash.assign(1, 0);
    }
  return one_;
}

void gbA::release_engine()
{
  if (--engines_in_use_ == 0)
    {
      for (PackedPoly *q : retired_) recycle_packed(q);
      retired_.clear();
    }
}

gbA::PackedPoly *gbA::new_packed() const
{
  if (spare_packed_.empty()) return new PackedPoly;
  PackedPoly *P = spare_packed_.back();
  spare_packed_.pop_back();
  P->n = 0;
  P->narrow = false;
  P->tiny = false;
  P->maxabs = INT64_MAX;
  P->refs = 1;
  P->lazy = false;
  P->delta = false;
  P->srec.clear();
  P->srec_stride = 0;
  P->coef16.clear();
  P->acc64.clear();
  P->mon.clear();
  P->mon8.clear();
  P->coef.clear();
  P->hash.clear();
  return P;
}

void gbA::recycle_packed(PackedPoly *P) const
{
  // (a paused lazy sum gives back its streams' references)
  if (P->state != nullptr) ZZpStreams::drop_state(this, *P->state);
  // Only small buffers are kept for reuse (large ones would be held idle).
  if (spare_packed_.size() < 64 && P->capacity_words() < 16384)
    spare_packed_.push_back(P);
  else
    delete P;
}

gbA::PackedPoly *gbA::pack(const gbvector *f) const
{
  const int ns = rows_->nw;
  const size_t W = static_cast<size_t>(ns) + 1;
  const bool up = R->get_monoid()->component_ascending();
  PackedPoly *P = new_packed();
  size_t n = 0;
  for (const gbvector *t = f; t != nullptr; t = t->next) n++;
  P->fit(n, W);
  for (const gbvector *t = f; t != nullptr; t = t->next)
    {
      P->mon.resize(P->mon.size() + static_cast<size_t>(ns));
      rows_->to_row(t->monom, P->mon.data() + static_cast<size_t>(P->n) * W);
      P->mon.push_back(up ? t->comp : -t->comp);
      P->coef.push_back(residue_of(t->coeff));
      P->hash.push_back(hasher_->hash_of(P->mon.data() + static_cast<size_t>(P->n) * W));
      P->n++;
    }
  narrow_copy(P);
  return P;
}

const gbA::PackedPoly *gbA::packed(int i)
{
  size_t k = static_cast<size_t>(i);
  if (packed_.size() <= k) packed_.resize(gb.size(), nullptr);
  if (packed_[k] == nullptr)
    {
      if (k < handed_out_.size() && handed_out_[k] != nullptr)
        {
          gbvector *f = whole_terms(i, 0);
          packed_[k] = pack(f);
          R->gbvector_free(f);
          handed_out_[k] = nullptr;
        }
      else
        packed_[k] = pack(gb[k]->g.f);
    }
  if (hashes_dropped_) rehash(packed_[k]);
  return packed_[k];
}

const gbA::PackedPoly *gbA::packed_syz(int i)
{
  size_t k = static_cast<size_t>(i);
  if (packed_syz_.size() <= k) packed_syz_.resize(gb.size(), nullptr);
  if (packed_syz_[k] == nullptr) packed_syz_[k] = pack(gb[k]->g.fsyz);
  if (hashes_dropped_) rehash(packed_syz_[k]);
  return packed_syz_[k];
}

void gbA::rehash(PackedPoly *P) const
{
  if (P->tiny || P->hash.size() == static_cast<size_t>(P->n)) return;
  const size_t W = static_cast<size_t>(rows_->nw) + 1;
  int32_t *buf = static_cast<int32_t *>(alloca(sizeof(int32_t) * W));
  P->hash.resize(static_cast<size_t>(P->n));
  for (size_t k = 0; k < static_cast<size_t>(P->n); k++)
    P->hash[k] = hasher_->hash_of(P->mon_at(k, W, buf));
}

void gbA::invalidate_packed(int i)
{
  if (qq_ != nullptr) qq_->invalidate(i);  // the rational reduction
  size_t k = static_cast<size_t>(i);
  if (k < handed_out_.size()) handed_out_[k] = nullptr;
  if (k < packed_syz_.size() && packed_syz_[k] != nullptr)
    {
      give_up(packed_syz_[k]);
      packed_syz_[k] = nullptr;
    }
  if (k < packed_.size() && packed_[k] != nullptr)
    {
      give_up(packed_[k]);
      packed_[k] = nullptr;
    }
}

gbvector *gbA::unpack_terms(const std::vector<int32_t> &mons, const std::vector<uint32_t> &coefs,
                            size_t first) const
{
  const size_t W = static_cast<size_t>(rows_->nw) + 1;
  gbvector head;
  head.next = nullptr;
  gbvector *tail = &head;
  for (size_t k = first; k < coefs.size(); k++)
    {
      tail->next = row_term(elem_of(coefs[k]), mons.data() + k * W);
      tail = tail->next;
    }
  return head.next;
}

// The current sum as a gbvector: the term (t, c) (when c is nonzero) and
// everything still in the engine.  The engine is not changed.
template <class Sum>
gbvector *gbA::engine_value(Sum *E, const int32_t *t, uint32_t c) const
{
  std::vector<int32_t> mons;
  std::vector<uint32_t> coefs;
  E->remaining(mons, coefs);
  return terms_value(mons, coefs, t, c);
}

// The polynomial of the term (t, c) (when c is nonzero) and the terms
// (mons, coefs) (unsorted, monomials may repeat).
gbvector *gbA::terms_value(std::vector<int32_t> &mons, std::vector<uint32_t> &coefs, const int32_t *t,
                           uint32_t c) const
{
  const ZZpEngine *E = hasher_;
  const size_t W = static_cast<size_t>(E->width());
  std::vector<size_t> order(coefs.size());
  for (size_t k = 0; k < order.size(); k++) order[k] = k;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return E->compare(mons.data() + a * W, mons.data() + b * W) > 0;
  });
  std::vector<int32_t> outm;
  std::vector<uint32_t> outc;
  if (c != 0)
    {
      outm.insert(outm.end(), t, t + W);
      outc.push_back(c);
    }
  size_t k = 0;
  while (k < order.size())
    {
      const int32_t *m = mons.data() + order[k] * W;
      uint64_t sum = 0;
      size_t e = k;
      while (e < order.size() && E->equal(mons.data() + order[e] * W, m))
        {
          sum += coefs[order[e]];
          e++;
        }
      uint32_t s = static_cast<uint32_t>(sum % zzp_p_);
      if (s != 0)
        {
          outm.insert(outm.end(), m, m + W);
          outc.push_back(s);
        }
      k = e;
    }
  return unpack_terms(outm, outc, 0);
}

// The same, emptying the engine (a merge instead of a sort).
template <class Sum>
gbvector *gbA::engine_drain(Sum *E, const int32_t *t, uint32_t c) const
{
  const size_t W = static_cast<size_t>(E->width());
  std::vector<int32_t> outm;
  std::vector<uint32_t> outc;
  if (c != 0)
    {
      outm.insert(outm.end(), t, t + W);
      outc.push_back(c);
    }
  std::vector<int32_t> m(W);
  uint32_t d;
  while (E->next_term(m.data(), d))
    {
      outm.insert(outm.end(), m.begin(), m.end());
      outc.push_back(d);
    }
  return unpack_terms(outm, outc, 0);
}

gbvector *gbA::fast_f_value(const spair *p) const
{
  if (p->fast_f->lazy)
    {
      ZZpStreams E(this, rows_, zzp_p_, hash_bits_);
      std::vector<int32_t> mons;
      std::vector<uint32_t> coefs;
      E.remaining(p->fast_f, mons, coefs);
      return terms_value(mons, coefs, nullptr, 0);
    }
  ZZpEngine E(rows_, zzp_p_, hash_bits_);
  E.set_runs(run_zzp_);
  E.load(p->fast_f);
  return engine_value(&E, nullptr, 0);
}

// Adds v * m * (change part of element w) into Es (m's component word is
// not used: the change part keeps its own components).
template <class Sum>
void gbA::syz_add(Sum *Es, int w, uint64_t v, const int32_t *m, int start)
{
  if (gb[static_cast<size_t>(w)]->g.fsyz == nullptr) return;
  const int ns = rows_->nw;
  int32_t *ms = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(ns + 1)));
  std::copy(m, m + ns, ms);
  ms[ns] = 0;
  Es->add_stream(packed_syz(w), v, ms, start);
}

// Loads a vector into an empty engine: its packed form when it has one
// (which is then given back), else the gbvector (consumed).
void gbA::engine_load(ZZpEngine *E, gbvector *&f, PackedPoly *&fast)
{
  PackedPoly *pf = fast;
  if (pf != nullptr)
    {
      paused_terms_ -= static_cast<size_t>(pf->n);
      pair_packed_.erase(pf);
      fast = nullptr;
    }
  else
    pf = pack(f);
  E->load(pf);
  recycle_packed(pf);
  R->gbvector_remove(f);
  f = nullptr;
}

// The same for the lazy sum: a paused sum's streams, or the vector as one
// stream (its copy then lives as long as the stream).
void gbA::engine_load(ZZpStreams *E, gbvector *&f, PackedPoly *&fast)
{
  PackedPoly *pf = fast;
  if (pf != nullptr)
    {
      pair_packed_.erase(pf);
      fast = nullptr;
      if (pf->lazy)
        E->load(pf);
      else
        {
          // (written out by the other engine: the computation was made with it)
          if (!pf->acc64.empty())
            {
              pf->coef.resize(pf->acc64.size());
              for (size_t k = 0; k < pf->acc64.size(); k++)
                pf->coef[k] = static_cast<uint32_t>(pf->acc64[k] % zzp_p_);
              raw_vector<uint64_t>().swap(pf->acc64);
            }
          orphans_.insert(pf);
          const std::vector<int32_t> one(static_cast<size_t>(E->width()), 0);
          E->add_stream(pf, 1, one.data(), 0);
          paused_terms_ -= static_cast<size_t>(pf->n);
          drop_ref(pf);
          pf = nullptr;
        }
      if (pf != nullptr) recycle_packed(pf);
    }
  else if (f != nullptr)
    {
      pf = pack(f);
      orphans_.insert(pf);
      const std::vector<int32_t> one(static_cast<size_t>(E->width()), 0);
      E->add_stream(pf, 1, one.data(), 0);
      drop_ref(pf);
    }
  R->gbvector_remove(f);
  f = nullptr;
}

namespace {
// r = x - y word by word; true when a word overflowed
inline bool subtract_words(const int32_t *__restrict x, const int32_t *__restrict y, int32_t *__restrict r,
                           size_t n)
{
  size_t i = 0;
  uint32_t bad = 0;
#if defined(__SSE2__)
  __m128i vbad = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4)
    {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i));
      const __m128i z = _mm_sub_epi32(a, b);
      vbad = _mm_or_si128(vbad, _mm_and_si128(_mm_xor_si128(a, b), _mm_xor_si128(a, z)));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(r + i), z);
    }
  bad = _mm_movemask_ps(_mm_castsi128_ps(vbad)) != 0 ? 0x80000000u : 0u;
#endif
  for (; i < n; i++)
    {
      const uint32_t a = static_cast<uint32_t>(x[i]), b = static_cast<uint32_t>(y[i]);
      const uint32_t z = a - b;
      bad |= (a ^ b) & (a ^ z);
      r[i] = static_cast<int32_t>(z);
    }
  return (bad & 0x80000000u) != 0;
}
}  // namespace

// Cancels the term (t, c) of the engine's sum by element w: adds the stream
// -c/lc(w) * (t / lead(w)) * w[1..], and the same multiple of w's change
// part into Es.
template <class Sum>
void gbA::engine_reduce_by(Sum *E, Sum *Es, const int32_t *t, uint32_t c, int w)
{
  const PackedPoly *g = packed(w);
  const int ns = rows_->nw;
  const int W = ns + 1;
  int32_t *m = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  int32_t *lead = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  const int32_t *g0 = g->mon_at(0, static_cast<size_t>(W), lead);
  if (plain_slots_)
    {
      // (Monoid::divide without packed slots)
      if (subtract_words(t, g0, m, static_cast<size_t>(ns)))
        safe::ov("monomial exponent overflow: int32_t - int32_t");
    }
  else
    rows_->divide(t, g0, m);
  m[ns] = t[ns] - g0[ns];
  uint64_t v = cancel_factor(c, g->coef[0]);
  E->add_stream(g, v, m, 1);
  syz_add(Es, w, v, m, 0);
}

// The multipliers lcm/lead of the two elements of pair p (packed a and b) as
// slot rows with their sugar words: xa's 0, xb's the difference of the
// elements' sugars.
void gbA::pair_multipliers(const spair *p, const PackedPoly *a, const PackedPoly *b, int32_t *xa,
                           int32_t *xb) const
{
  const Monoid *M = R->get_monoid();
  const int ns = rows_->nw;
  const size_t W = static_cast<size_t>(ns) + 1;
  const int i = p->x.pair.i;
  const int j = p->x.pair.j;
  exponents_t ea = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  exponents_t eb = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  for (int v = 0; v < nvars; v++)
    {
      ea[v] = p->lcm[v] - gb[static_cast<size_t>(i)]->lead[v];
      eb[v] = p->lcm[v] - gb[static_cast<size_t>(j)]->lead[v];
    }
  if (!rows_->packed)
    {
      M->from_expvector(ea, xa);
      M->from_expvector(eb, xb);
    }
  else
    {
      int32_t *m = static_cast<int32_t *>(alloca(sizeof(int32_t) * (static_cast<size_t>(rows_->ns) + 1)));
      M->from_expvector(ea, m);
      rows_->to_row(m, xa);
      M->from_expvector(eb, m);
      rows_->to_row(m, xb);
    }
  xa[ns] = 0;
  xb[ns] = a->word(0, W, static_cast<size_t>(ns)) - b->word(0, W, static_cast<size_t>(ns));
}

// Sets up the S-polynomial of p (or its polynomial, for generators and
// computed pairs) in E and its change part in Es.  False when the pair is
// of a kind the fast reduction does not take.
template <class Sum>
bool gbA::start_s_pair_fast(spair *p, Sum *E, Sum *Es)
{
  const int ns = rows_->nw;
  const int W = ns + 1;
  if (p->type == SPAIR_GEN || p->type == SPAIR_ELEM)
    {
      engine_load(E, p->f(), p->fast_f);
      engine_load(Es, p->fsyz(), p->fast_fsyz);
      return true;
    }
  if (p->type != SPAIR_SPAIR && p->type != SPAIR_RING) return false;
  int i = p->x.pair.i;
  int j = p->x.pair.j;
  const PackedPoly *a = packed(i);
  const PackedPoly *b = packed(j);
  int32_t *xa = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  int32_t *xb = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  pair_multipliers(p, a, b, xa, xb);
  uint64_t v = cancel_factor(a->coef[0], b->coef[0]);
  E->add_stream(a, 1, xa, 1);
  E->add_stream(b, v, xb, 1);
  syz_add(Es, i, 1, xa, 0);
  syz_add(Es, j, v, xb, 0);
  return true;
}

// The lead term of the S-polynomial of p: a merge of the two multiples that
// stops at the first term that does not cancel.
void gbA::lead_spoly_fast(spair *p)
{
  const int ns = rows_->nw;
  const int W = ns + 1;
  int i = p->x.pair.i;
  int j = p->x.pair.j;
  const PackedPoly *a = packed(i);
  const PackedPoly *b = packed(j);
  int32_t *xa = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  int32_t *xb = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  int32_t *ta = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  int32_t *tb = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  pair_multipliers(p, a, b, xa, xb);
  uint64_t v = cancel_factor(a->coef[0], b->coef[0]);
  auto product = [&](const int32_t *x, const PackedPoly *g, int k, int32_t *r) {
    const int32_t *t = g->mon_at(static_cast<size_t>(k), static_cast<size_t>(W), r);
    rows_->mult(x, t, r);
    r[ns] = x[ns] + t[ns];
  };
  ZZpEngine *E = engines_[0];
  int ia = 1, ib = 1;
  const int32_t *lead = nullptr;
  uint32_t c = 0;
  while (ia < a->n || ib < b->n)
    {
      if (ia < a->n) product(xa, a, ia, ta);
      if (ib < b->n) product(xb, b, ib, tb);
      int cmp = ia >= a->n ? -1 : (ib >= b->n ? 1 : E->compare(ta, tb));
      if (cmp > 0)
        {
          lead = ta;
          c = a->coef[static_cast<size_t>(ia)];
          break;
        }
      if (cmp < 0)
        {
          lead = tb;
          c = static_cast<uint32_t>((v * b->coef[static_cast<size_t>(ib)]) % zzp_p_);
          break;
        }
      c = static_cast<uint32_t>((a->coef[static_cast<size_t>(ia)] + v * b->coef[static_cast<size_t>(ib)]) %
                                zzp_p_);
      if (c != 0)
        {
          lead = ta;
          break;
        }
      ia++;
      ib++;
    }
  if (lead != nullptr)
    {
      std::vector<int32_t> mons(lead, lead + W);
      std::vector<uint32_t> coefs(1, c);
      p->lead_of_spoly = unpack_terms(mons, coefs, 0);
    }
}

template <class Sum>
void gbA::tail_reduce_fast(Sum *E, Sum *Es, const int32_t *first, uint32_t c0, int degf,
                           POLY &result)
{
  const int W = E->width();
  const int ns = W - 1;
  const bool up = R->get_monoid()->component_ascending();
  std::vector<int32_t> outm;
  std::vector<uint32_t> outc;
  if (first != nullptr)
    {
      outm.insert(outm.end(), first, first + W);
      outc.push_back(c0);
    }
  exponents_t exp = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  int32_t *t = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  uint32_t c;
  int count = 0;
  while (E->next_term(t, c))
    {
      row_exponents(t, exp);
      int x = up ? t[ns] : -t[ns];
      int gap;
      int w = find_good_divisor(exp, x, degf, gap);
      if (w < 0 || gap > 0)
        {
          outm.insert(outm.end(), t, t + W);
          outc.push_back(c);
          continue;
        }
      engine_reduce_by(E, Es, t, c, w);
      count++;
      if (Xq_gbTrace > 9)
        {
          buffer o;
          o << "  tail reducing by ";
          gbvector *tmp;
          R->gbvector_text_out(o, F, whole_f(w, tmp), 2);
          R->gbvector_free(tmp);
          o << "\n    giving ";
          gbvector *cur = engine_value(E, t, 0);
          R->gbvector_text_out(o, F, cur, 3);
          R->gbvector_remove(cur);
          emit_line(o.str());
        }
    }
  result.f = unpack_terms(outm, outc, 0);
  result.fsyz = engine_drain(Es, nullptr, 0);
  R->gbvector_remove_content(result.f, result.fsyz);
  trace_tail_count(count);
}

void gbA::remainder_fast(POLY &f, int degf)
{
  auto run = [&](auto *E, auto *Es) {
    acquire(E);
    acquire(Es);
    PackedPoly *none = nullptr;
    engine_load(E, f.f, none);
    engine_load(Es, f.fsyz, none);
    tail_reduce_fast(E, Es, nullptr, 0, degf, f);
    release_engine();
    release_engine();
  };
  if (lazy_zzp_)
    run(static_cast<ZZpStreams *>(nullptr), static_cast<ZZpStreams *>(nullptr));
  else
    run(static_cast<ZZpEngine *>(nullptr), static_cast<ZZpEngine *>(nullptr));
}

bool gbA::reduce_kk_fast(spair *p)
{
  return lazy_zzp_ ? reduce_kk_fast_by<ZZpStreams>(p) : reduce_kk_fast_by<ZZpEngine>(p);
}

template <class Sum>
bool gbA::reduce_kk_fast_by(spair *p)
{
  if (Xq_gbTrace == 15)
    {
      buffer o;
      o << "considering ";
      spair_text_out(o, p);
      o << " : ";
      emit_line(o.str());
    }
  if (Xq_gbTrace > 4 && Xq_gbTrace != 15) debug_spair(p);
  R->gbvector_remove(p->lead_of_spoly);
  p->lead_of_spoly = nullptr;

  Sum *E = nullptr;
  Sum *Es = nullptr;
  acquire(E);
  acquire(Es);
  const bool was_pair = (p->type != SPAIR_GEN && p->type != SPAIR_ELEM);
  start_s_pair_fast(p, E, Es);
  p->type = (p->type == SPAIR_GEN ? SPAIR_GEN : SPAIR_ELEM);

  const int W = E->width();
  const int ns = W - 1;
  const bool up = R->get_monoid()->component_ascending();
  int32_t *t = static_cast<int32_t *>(alloca(sizeof(int32_t) * static_cast<size_t>(W)));
  exponents_t exp = static_cast<exponents_t>(alloca(R->exponent_vector_size()));
  uint32_t c = 0;
  const bool limited = max_reduction_count > -2;

  bool have = E->next_term(t, c);
  if (was_pair && Xq_gbTrace > 4 && Xq_gbTrace != 15)
    {
      buffer o;
      o << "    ";
      gbvector *cur = have ? engine_value(E, t, c) : nullptr;
      R->gbvector_text_out(o, F, cur, -1);
      R->gbvector_remove(cur);
      emit_line(o.str());
    }
  int nsteps = have ? 0 : -1;
  while (have)
    {
      // (past the bound on paused terms the pair is reduced on instead)
      if (limited && nsteps - 1 > max_reduction_count && paused_terms_ < pause_bound_)
        {
          // (fresh records: a suspended sum takes no more room than it holds)
          p->f() = nullptr;
          p->fast_f = new PackedPoly;
          // Many terms held in suspended sums: the tightest form.
          const bool tight = paused_terms_ >= tight_suspend_terms;
          if constexpr (std::is_same_v<Sum, ZZpEngine>)
            {
              const bool coded = tight && paused_terms_ >= delta_suspend_terms;
              E->set_delta(coded);
              Es->set_delta(coded);
            }
          if constexpr (std::is_same_v<Sum, ZZpStreams>)
            E->suspend(t, c, p->fast_f, one_packed());
          else
            E->suspend(t, c, p->fast_f, tight);
          paused_terms_ += static_cast<size_t>(p->fast_f->n);
          pair_packed_.insert(p->fast_f);
          p->fsyz() = nullptr;
          p->fast_fsyz = new PackedPoly;
          if constexpr (std::is_same_v<Sum, ZZpStreams>)
            Es->suspend(nullptr, 0, p->fast_fsyz, one_packed());
          else
            Es->suspend(nullptr, 0, p->fast_fsyz, tight);
          paused_terms_ += static_cast<size_t>(p->fast_fsyz->n);
          paused_peak_ = std::max(paused_peak_, paused_terms_);
          pair_packed_.insert(p->fast_fsyz);
          release_engine();
          release_engine();
          spair_set_defer(p);
          return false;
        }
      if (Xq_gbTrace > 4)
        {
          gbvector *cur = engine_value(E, t, c);
          check_degree(weightInfo_, cur, this_degree);
          R->gbvector_remove(cur);
        }
      row_exponents(t, exp);
      int x = up ? t[ns] : -t[ns];
      int gap;
      int w = find_good_divisor(exp, x, this_degree, gap);
      if (w < 0) break;
      if (gap > 0)
        {
          POLY h;
          h.f = engine_value(E, t, c);
          h.fsyz = engine_value(Es, nullptr, 0);
          insert_gb(h, (p->type == SPAIR_GEN ? ELEM_POSSIBLE_MINGEN : 0));
        }
      engine_reduce_by(E, Es, t, c, w);
      stats_nreductions++;
      have = E->next_term(t, c);
      if (Xq_gbTrace == 15)
        {
          gbvector *cur = have ? engine_value(E, t, c) : nullptr;
          buffer o;
          o << "    reducing by g" << w << ", yielding ";
          R->gbvector_text_out(o, F, cur, 3);
          emit_line(o.str());
          R->gbvector_remove(cur);
        }
      if (!have) break;
      nsteps++;
      if (gap > 0)
        {
          p->deg += gap;
          if (Xq_gbTrace == 15)
            {
              buffer o;
              o << "    deferring to degree " << p->deg;
              emit_line(o.str());
            }
          p->f() = engine_drain(E, t, c);
          p->fsyz() = engine_drain(Es, nullptr, 0);
          release_engine();
          release_engine();
          spair_set_insert(p);
          return false;
        }
    }
  if (Xq_gbTrace > 3 && Xq_gbTrace != 15)
    {
      buffer o;
      o << "." << nsteps;
      emit_wrapped(o.str());
    }
  if (have)
    {
      // The lead term has no reducer: go on with the tail, as insertion would.
      tail_reduce_fast(E, Es, t, c, this_degree, p->x.poly);
      tail_done_ = true;
    }
  else
    {
      p->f() = nullptr;
      p->fsyz() = engine_drain(Es, nullptr, 0);
    }
  release_engine();
  release_engine();
  return true;
}
