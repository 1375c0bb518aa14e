// Storage of result terms shared by the product and quotient paths of
// polynomial rings (polyring-flint.cpp, polyring-arith-sparse.cpp), and
// the residue tables of prime fields.
#pragma once

#include <flint/mpoly.h>
#include <gc.h>
#include <gc/gc_mark.h>

#include <cstdint>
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

}  // namespace polyring_terms
