// Storage of result terms and their numbers shared by the product and
// quotient paths of polynomial rings (polyring-flint.cpp,
// polyring-arith-sparse.cpp), and the residue tables of prime fields.
#pragma once

#include <flint/fmpz.h>
#include <flint/mpoly.h>
#include <gc.h>
#include <gc/gc_mark.h>
#include <gmp.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "interface/xq-mem.hpp"
#include "platform/rings/polyring.hpp"

// Residue tables of a prime field whose elements are single words, in
// collected memory held by the ring.
struct PolyRing::ResidueTables
{
  const uint32_t *word_of_residue;
  const uint32_t *residue_of_word;  // null when some word is >= p
};

namespace polyring_terms {

// Where FLINT keeps each variable's exponent in packed words of the given
// bits (at most one word per field): field rev ? v : n-1-v, fields filled
// from the low end of each word.  Checked against FLINT's own packing.
struct FlintFields
{
  slong N = 0;
  ulong mask = 0;
  std::vector<slong> word;
  std::vector<int> shift;

  bool make(int n, flint_bitcnt_t bits, const mpoly_ctx_t mctx)
  {
    if (bits > FLINT_BITS || bits < 1) return false;
    N = mpoly_words_per_exp(bits, mctx);
    mask = bits == FLINT_BITS ? ~0UL : ((1UL << bits) - 1);
    slong per_word = static_cast<slong>(FLINT_BITS / bits);
    word.resize(static_cast<size_t>(n));
    shift.resize(static_cast<size_t>(n));
    std::vector<ulong> unit(static_cast<size_t>(n), 0), got(static_cast<size_t>(N));
    for (int v = 0; v < n; v++)
      {
        slong field = mctx->rev ? v : n - 1 - v;
        word[v] = field / per_word;
        shift[v] = static_cast<int>((field % per_word) * static_cast<slong>(bits));
        unit[v] = 1;
        mpoly_set_monomial_ui(got.data(), unit.data(), bits, mctx);
        unit[v] = 0;
        if (word[v] >= N || ((got[word[v]] >> shift[v]) & mask) != 1) return false;
      }
    return true;
  }

  void exponents(const ulong *x, int n, long *e) const
  {
    for (int v = 0; v < n; v++) e[v] = static_cast<long>((x[word[v]] >> shift[v]) & mask);
  }
};

// Long results are laid out one term after another in collected chunks of
// kChunkBytes, so that walking them reads memory in order (a term keeps its
// chunk alive: the collector recognizes interior pointers).  A chunk starts
// with a header (the terms' size and the end of those handed out) and is
// marked by mark_term_chunk: only the next and coefficient words of the
// terms handed out are looked at, a next inside the chunk and a coefficient
// inside the object of the one before are passed over (the collector would
// find each such pointer's large object page by page, once per term).  The
// chunks are not zeroed: every term is written whole by its taker, and the
// header is written before any term is handed out.
struct TermChunkHeader
{
  size_t term_bytes;
  size_t end;  // byte offset past the last term handed out
};

// (32 pages with the byte the collector adds to every object when it
// recognizes interior pointers: 131072 bytes would take a 33rd)
constexpr size_t kTermChunkBytes = 131072 - 16;

// The collector's kind of term chunks (made on first use).
unsigned term_chunk_kind();

// Terms of one size: from chunks when a long result is expected and the
// collector recognizes interior pointers; otherwise from lists the
// collector makes in one call (linked through their first word, which is
// Nterm::next; the rest is zeroed).
class TermSource
{
 public:
  TermSource(size_t size, long expected)
      : mSize((size + sizeof(void *) - 1) & ~(sizeof(void *) - 1)),
        mChunked(expected >= kChunkedFrom && GC_get_all_interior_pointers() != 0 &&
                 mSize <= (kTermChunkBytes - sizeof(TermChunkHeader)) / 4),
        mKind(mChunked ? term_chunk_kind() : 0)
  {
  }
  Nterm *next()
  {
    if (mChunked && mUsed + mSize <= kTermChunkBytes)
      {
        Nterm *t = reinterpret_cast<Nterm *>(mChunk + mUsed);
        mUsed += mSize;
        reinterpret_cast<TermChunkHeader *>(mChunk)->end = mUsed;
        return t;
      }
    return refill();
  }

 private:
  // The first term of a new chunk, or the next of a collector's list.
  __attribute__((noinline)) Nterm *refill()
  {
    Nterm *t;
    if (mChunked)
      {
        mChunk = static_cast<char *>(GC_generic_malloc(kTermChunkBytes, static_cast<int>(mKind)));
        if (mChunk == nullptr) outofmem2(kTermChunkBytes);
        auto *h = reinterpret_cast<TermChunkHeader *>(mChunk);
        h->term_bytes = mSize;
        mUsed = sizeof(TermChunkHeader) + mSize;
        h->end = mUsed;
        return reinterpret_cast<Nterm *>(mChunk + sizeof(TermChunkHeader));
      }
    if (mFree == nullptr)
      {
        mFree = GC_malloc_many(mSize);
        if (mFree == nullptr) outofmem2(mSize);
      }
    t = static_cast<Nterm *>(mFree);
    mFree = GC_NEXT(mFree);
    t->next = nullptr;
    return t;
  }

  static constexpr long kChunkedFrom = 4096;
  size_t mSize;
  bool mChunked;
  unsigned mKind;
  void *mFree = nullptr;
  char *mChunk = nullptr;
  size_t mUsed = kTermChunkBytes;
};

// GMP numbers of ring elements, each a record followed by its limbs in an
// atomic chunk: the record's limb pointers point into the same chunk, and a
// ring element pointing at a record keeps the chunk alive (the collector
// recognizes interior pointers; without that, each number has a block of
// its own).  Long results take larger chunks, which the collector hands out
// with fewer calls.  Ring elements are never written, so the denominators 1
// of a chunk share one limb at its start.
class NumberChunks
{
 public:
  explicit NumberChunks(slong expected)
      : mChunked(GC_get_all_interior_pointers() != 0),
        mChunkBytes(expected >= kLongFrom ? kLongChunk : kChunk),
        mUsed(mChunkBytes)
  {
  }

  mpz_srcptr integer(const mp_limb_t *limbs, mp_size_t size, bool negative)
  {
    mp_size_t n = size > 0 ? size : 1;
    char *p = take(sizeof(__mpz_struct) + static_cast<size_t>(n) * sizeof(mp_limb_t));
    auto *z = reinterpret_cast<__mpz_struct *>(p);
    fill(z, reinterpret_cast<mp_limb_t *>(p + sizeof(__mpz_struct)), limbs, size, negative);
    return z;
  }

  // num / den of one limb each (den > 0), written in place in the chunk;
  // a denominator 1 shares the chunk's limb.
  __attribute__((always_inline)) mpq_srcptr small_rational(mp_limb_t num, bool negative,
                                                            mp_limb_t den)
  {
    const bool one = den == 1;
    const size_t bytes = sizeof(__mpq_struct) + (one ? 1 : 2) * sizeof(mp_limb_t);
    if (!mChunked || mUsed + bytes > mChunkBytes)
      return rational(&num, num != 0 ? 1 : 0, negative, &den, 1);
    char *p = mChunk + mUsed;
    mUsed += bytes;
    auto *q = reinterpret_cast<__mpq_struct *>(p);
    auto *limbs = reinterpret_cast<mp_limb_t *>(p + sizeof(__mpq_struct));
    limbs[0] = num;
    __mpz_struct *z = mpq_numref(q);
    z->_mp_alloc = 1;
    z->_mp_size = num == 0 ? 0 : (negative ? -1 : 1);
    z->_mp_d = limbs;
    __mpz_struct *d = mpq_denref(q);
    d->_mp_alloc = 1;
    d->_mp_size = 1;
    if (one)
      d->_mp_d = reinterpret_cast<mp_limb_t *>(mChunk);
    else
      {
        limbs[1] = den;
        d->_mp_d = limbs + 1;
      }
    return q;
  }

  // The nonzero integer of ssize limbs (negative when ssize is) over the
  // shared denominator 1, its limbs copied in place in the chunk.
  __attribute__((always_inline)) mpq_srcptr integral(const mp_limb_t *from, int ssize)
  {
    static const mp_limb_t one = 1;
    const int size = ssize < 0 ? -ssize : ssize;
    const size_t bytes = sizeof(__mpq_struct) + static_cast<size_t>(size) * sizeof(mp_limb_t);
    if (size == 0 || !in_chunk(bytes) || mUsed + bytes > mChunkBytes)
      return rational(from, size, ssize < 0, &one, 1);
    char *p = mChunk + mUsed;
    mUsed += bytes;
    auto *q = reinterpret_cast<__mpq_struct *>(p);
    auto *limbs = reinterpret_cast<mp_limb_t *>(p + sizeof(__mpq_struct));
    for (int i = 0; i < size; i++) limbs[i] = from[i];
    __mpz_struct *n = mpq_numref(q);
    n->_mp_alloc = size;
    n->_mp_size = ssize;
    n->_mp_d = limbs;
    __mpz_struct *d = mpq_denref(q);
    d->_mp_alloc = 1;
    d->_mp_size = 1;
    d->_mp_d = reinterpret_cast<mp_limb_t *>(mChunk);
    return q;
  }
  mpq_srcptr integral(mpz_srcptr z) { return integral(z->_mp_d, z->_mp_size); }

  mpq_srcptr rational(const mp_limb_t *num, mp_size_t nsize, bool negative, const mp_limb_t *den,
                      mp_size_t dsize);

 private:
  static constexpr size_t kChunk = 2000;  // below the collector's large-object size
  static constexpr size_t kLongChunk = 32768;
  static constexpr slong kLongFrom = 4096;
  static constexpr size_t kAlign = alignof(__mpq_struct);

  static size_t rounded(size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }
  bool in_chunk(size_t bytes) const { return mChunked && rounded(bytes) <= kChunk / 4; }

  char *take(size_t bytes)
  {
    if (!in_chunk(bytes)) return static_cast<char *>(getmem_atomic(rounded(bytes)));
    bytes = rounded(bytes);
    if (mUsed + bytes > mChunkBytes)
      {
        mChunk = static_cast<char *>(getmem_atomic(mChunkBytes));
        *reinterpret_cast<mp_limb_t *>(mChunk) = 1;
        mUsed = sizeof(mp_limb_t);
      }
    char *p = mChunk + mUsed;
    mUsed += bytes;
    return p;
  }

  static void fill(__mpz_struct *z, mp_limb_t *d, const mp_limb_t *limbs, mp_size_t size,
                   bool negative)
  {
    if (size == 1)
      d[0] = limbs[0];
    else if (size > 0)
      std::memcpy(d, limbs, static_cast<size_t>(size) * sizeof(mp_limb_t));
    else
      d[0] = 0;
    z->_mp_alloc = static_cast<int>(size > 0 ? size : 1);
    z->_mp_size = static_cast<int>(negative ? -size : size);
    z->_mp_d = d;
  }

  bool mChunked;
  size_t mChunkBytes;
  char *mChunk = nullptr;
  size_t mUsed;
};

// The limbs of an fmpz: a small value in one limb, or the GMP integer's.
struct Limbs
{
  mp_limb_t small;
  const mp_limb_t *d;
  mp_size_t size;
  bool negative;

  explicit Limbs(const fmpz_t c)
  {
    if (!COEFF_IS_MPZ(*c))
      {
        slong v = *c;
        negative = v < 0;
        small = static_cast<mp_limb_t>(negative ? -v : v);
        d = &small;
        size = v == 0 ? 0 : 1;
      }
    else
      {
        const __mpz_struct *z = COEFF_TO_PTR(*c);
        negative = z->_mp_size < 0;
        size = negative ? -z->_mp_size : z->_mp_size;
        d = z->_mp_d;
      }
  }
};

// Coefficients c * sn / sd of a result, sn/sd canonical with sd > 0, as
// canonical collected rationals.
class RationalScale
{
 public:
  RationalScale(const fmpz_t sn, const fmpz_t sd);
  ~RationalScale();
  RationalScale(const RationalScale &) = delete;
  RationalScale &operator=(const RationalScale &) = delete;

  // For n_terms values under a word-sized scale whose denominator is small
  // against their number: the gcd g of a value and sd, by the value's
  // residue modulo sd, from a table that also divides g out exactly (a
  // shift and a multiplication by the inverse of g's odd part modulo 2^64),
  // the residue itself by a multiplication with floor((2^64 - 1) / sd).
  void tabulate(slong n_terms);

  // Inline for the common cases: an integral product (unit scale), and
  // word-sized values under a word-sized scale.
  __attribute__((always_inline)) ring_elem make(NumberChunks &chunks, const fmpz_t c)
  {
    if (!COEFF_IS_MPZ(*c))
      {
        const slong v = *c;
        const bool negative = v < 0;
        const mp_limb_t a = static_cast<mp_limb_t>(negative ? -v : v);
        if (mUnit) return ring_elem::from_ptr(chunks.small_rational(a, negative, 1));
        // c sn / sd is (c / g) sn / (sd / g) for g = gcd(c, sd), canonical
        // as sn / sd is.
        if (mWords && a != 0)
          {
            mp_limb_t num;
            if (!mDivisors.empty())
              {
                const auto q = static_cast<mp_limb_t>(
                    (static_cast<unsigned __int128>(a) * mDenInverse) >> 64);
                mp_limb_t r = a - q * mDenWord;
                if (r >= mDenWord) r -= mDenWord;
                const Divisor &d = mDivisors[r];
                if (!__builtin_mul_overflow((a >> d.shift) * d.odd_inverse, mNumWord, &num))
                  return ring_elem::from_ptr(
                      chunks.small_rational(num, negative != mNumNegative, d.cofactor));
              }
            else
              {
                const mp_limb_t r = a % mDenWord;
                const mp_limb_t g = r == 0 ? mDenWord : std::gcd(mDenWord, r);
                if (!__builtin_mul_overflow(a / g, mNumWord, &num))
                  return ring_elem::from_ptr(
                      chunks.small_rational(num, negative != mNumNegative, mDenWord / g));
              }
          }
      }
    else if (mUnit)
      return ring_elem::from_ptr(chunks.integral(COEFF_TO_PTR(*c)));
    return scaled(chunks, c);
  }

 private:
  // c sn / sd by FLINT's integers.
  ring_elem scaled(NumberChunks &chunks, const fmpz_t c);

  static constexpr mp_limb_t kMaxTabulated = 1 << 16;
  struct Divisor
  {
    mp_limb_t odd_inverse;
    mp_limb_t cofactor;  // sd / g
    int shift;
  };

  fmpz_t mNum, mDen, mG, mA, mB;
  std::vector<Divisor> mDivisors;  // by residue modulo sd, or empty
  mp_limb_t mDenInverse = 0;
  bool mUnit;
  bool mWords;  // sn and sd are words: |sn| = mNumWord, sd = mDenWord
  bool mNumNegative = false;
  mp_limb_t mNumWord = 0, mDenWord = 1;
};

// Holds the collector off while a long result is laid out: a collection in
// between would mark the whole heap (operands, and the result so far) to
// find little garbage, and the heap grows geometrically with the result
// anyway.  Short results leave the collector alone.  A collection that is
// due when the pause starts, or would fall due while the result of the
// expected bytes is laid out, runs first: while the collector is held off
// every allocation that finds no free block grows the heap (and once a
// collection is due the collector would rather grow it than split a free
// block), so results made one after another would otherwise grow it by
// each of their sizes, their garbage reclaimed late and the fresh pages
// faulted in each time.
constexpr slong kPauseCollectionFrom = 1 << 16;

class CollectionPause
{
 public:
  CollectionPause(bool on, double expected_bytes) : mOn(on)
  {
    if (!mOn) return;
    const double since = static_cast<double>(GC_get_bytes_since_gc()) + expected_bytes;
    const double heap = static_cast<double>(GC_get_heap_size());
    if (since * static_cast<double>(GC_get_free_space_divisor()) >= heap) GC_gcollect();
    GC_disable();
  }
  ~CollectionPause()
  {
    if (mOn) GC_enable();
  }
  CollectionPause(const CollectionPause &) = delete;
  CollectionPause &operator=(const CollectionPause &) = delete;

 private:
  bool mOn;
};

}  // namespace polyring_terms
