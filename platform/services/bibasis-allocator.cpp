/*
 * Grows and tears down the block pools, and holds the static state of the Boolean monomials.
 * Allocate calls ExpandMemory when the free list is empty; it mallocs a chunk, links it to the
 * earlier ones and threads its blocks onto the list. The destructor frees whole chunks, so blocks
 * still in use die with them.
 */
#include "platform/services/bibasis-allocator.hpp"

#include <cstdlib>
#include <new>

#include "bibasis/monom.hpp"

namespace BIBasis {

namespace {
int failing_expansions = 0;
int expansions_before_failing = 0;
// Rounded up to the strictest alignment, so the blocks behind the link stay aligned.
constexpr size_t kChunkHeader = alignof(std::max_align_t) > sizeof(void *)
                                    ? alignof(std::max_align_t)
                                    : sizeof(void *);
constexpr size_t kMaxChunkBlocks = size_t(1) << 16;
}  // namespace

void FastAllocator::FailNextExpansions(int count, int after)
{
  failing_expansions = count;
  expansions_before_failing = after;
}

FastAllocator::~FastAllocator()
{
  while (Chunks)
    {
      void *next = *static_cast<void **>(Chunks);
      std::free(Chunks);
      Chunks = next;
    }
  FreeBlock = nullptr;
}

void FastAllocator::ExpandMemory()
{
  if (failing_expansions > 0)
    {
      // FailNextExpansions(2, 1) lets one expansion pass, then two throw.
      if (expansions_before_failing > 0)
        --expansions_before_failing;
      else
        {
          --failing_expansions;
          throw std::bad_alloc();
        }
    }
  size_t count = NextChunkBlocks;
  char *chunk = static_cast<char *>(std::malloc(kChunkHeader + count * BlockSize));
  // Thrown before any member changes, so the pool stays usable.
  if (!chunk) throw std::bad_alloc();
  *reinterpret_cast<void **>(chunk) = Chunks;
  Chunks = chunk;
  // Thread the new blocks onto the free list, lowest address first.
  char *first = chunk + kChunkHeader;
  for (size_t k = count; k-- > 0;)
    {
      void *block = first + k * BlockSize;
      *static_cast<void **>(block) = FreeBlock;
      FreeBlock = block;
    }
  Capacity += count;
  // Chunks grow 256, 512 and so on up to 65536 blocks.
  if (NextChunkBlocks < kMaxChunkBlocks) NextChunkBlocks *= 2;
}

// Process-wide state of the Boolean monomials.
short Monom::DimIndepend = 0;
FastAllocator Monom::VarsListNode::Allocator(sizeof(Monom::VarsListNode));

void Monom::SetDimIndepend(short dimIndepend) { DimIndepend = dimIndepend; }

}  // namespace BIBasis
