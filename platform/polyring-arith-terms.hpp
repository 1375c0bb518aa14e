// Storage of result terms shared by the product and quotient paths of
// polynomial rings (polyring-flint.cpp, polyring-arith-sparse.cpp), and
// the residue tables of prime fields.
#pragma once

#include <gc.h>

#include <cstdint>

#include "interface/xq-mem.hpp"
#include "platform/polyring.hpp"

// Residue tables of a prime field whose elements are single words, in
// collected memory held by the ring.
struct PolyRing::ResidueTables
{
  const uint32_t *word_of_residue;
  const uint32_t *residue_of_word;  // null when some word is >= p
};

namespace polyring_terms {

// Terms of one size.  Long results are laid out one after another in
// collected chunks, so that walking them reads memory in order (a term
// keeps its chunk alive: the collector recognizes interior pointers);
// otherwise terms come from lists the collector makes in one call (linked
// through their first word, which is Nterm::next; the rest is zeroed).
class TermSource
{
 public:
  TermSource(size_t size, long expected)
      : mSize((size + sizeof(void *) - 1) & ~(sizeof(void *) - 1)),
        mChunked(expected >= kChunkedFrom && GC_get_all_interior_pointers() != 0)
  {
  }
  Nterm *next()
  {
    Nterm *t;
    if (mChunked)
      {
        if (mUsed + mSize > kChunkBytes)
          {
            mChunk = static_cast<char *>(getmem(kChunkBytes));
            mUsed = 0;
          }
        t = reinterpret_cast<Nterm *>(mChunk + mUsed);
        mUsed += mSize;
        return t;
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

 private:
  static constexpr long kChunkedFrom = 4096;
  static constexpr size_t kChunkBytes = 131072;
  size_t mSize;
  bool mChunked;
  void *mFree = nullptr;
  char *mChunk = nullptr;
  size_t mUsed = kChunkBytes;
};

}  // namespace polyring_terms
