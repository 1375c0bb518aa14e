// The collector's kind of term chunks and its mark procedure.
#include "platform/rings/polyring-arith-terms.hpp"

#include <gc.h>
#include <gc/gc_mark.h>

namespace polyring_terms {

namespace {

static_assert(sizeof(ring_elem) == sizeof(void *), "a coefficient is one word");

inline bool plausible(const char *p)
{
  return p >= static_cast<const char *>(GC_least_plausible_heap_addr) &&
         p <= static_cast<const char *>(GC_greatest_plausible_heap_addr);
}

// Marks what the terms of the chunk at addr point to.  Pointers are looked
// for in a subset of the words the conservative marker scans, so skipping
// one can only be wrong if its object were not marked: a next inside the
// chunk points into the chunk being marked, and a coefficient inside the
// object that the last coefficient pushed lies in was marked by that push.
// A chunk whose header is not (yet) one of terms, such as one just taken
// from the collector, is scanned word by word as the collector would.
GC_ms_entry *mark_term_chunk(GC_word *addr, GC_ms_entry *msp, GC_ms_entry *lim, GC_word)
{
  char *const lo = reinterpret_cast<char *>(addr);
  char *const hi = lo + kTermChunkBytes;
  const auto *h = reinterpret_cast<const TermChunkHeader *>(addr);
  const size_t size = h->term_bytes, end = h->end;
  if (size < sizeof(Nterm) || size % sizeof(void *) != 0 || size > kTermChunkBytes ||
      end > kTermChunkBytes || end < sizeof(TermChunkHeader))
    {
      for (auto **p = reinterpret_cast<void **>(lo); p < reinterpret_cast<void **>(hi); p++)
        msp = GC_MARK_AND_PUSH(*p, msp, lim, p);
      return msp;
    }
  const char *clo = nullptr, *chi = nullptr;  // the object of the last coefficient pushed
  for (size_t off = sizeof(TermChunkHeader); off + size <= end; off += size)
    {
      auto *t = reinterpret_cast<Nterm *>(lo + off);
      char *next = reinterpret_cast<char *>(t->next);
      if ((next < lo || next >= hi) && plausible(next))
        msp = GC_mark_and_push(next, msp, lim, reinterpret_cast<void **>(&t->next));
      void **cw = reinterpret_cast<void **>(&t->coeff);
      char *c = static_cast<char *>(*cw);
      if ((c < clo || c >= chi) && plausible(c))
        {
          msp = GC_mark_and_push(c, msp, lim, cw);
          if (void *base = GC_base(c))
            {
              clo = static_cast<const char *>(base);
              chi = clo + GC_size(base);
            }
        }
    }
  return msp;
}

}  // namespace

unsigned term_chunk_kind()
{
  static const unsigned kind =
      GC_new_kind(GC_new_free_list(), GC_MAKE_PROC(GC_new_proc(mark_term_chunk), 0), 0, 0);
  return kind;
}

}  // namespace polyring_terms
