// Fixed-size block pools of the Boolean involutive code.  A pool hands out
// blocks of one size from a free list threaded through the blocks' first
// word; given-back blocks become the new head and are reused.  Memory is
// returned to the system only when the pool is destroyed.  Pools are
// process-wide and unlocked: one computation at a time.
#pragma once

#include <cstddef>

namespace BIBasis {

class FastAllocator
{
 public:
  // Constant-initialised, so static pools are usable during the static
  // initialisation of any unit.
  constexpr explicit FastAllocator(size_t blockSize)
      : BlockSize(RoundedSize(blockSize))
  {
  }
  ~FastAllocator();
  FastAllocator(const FastAllocator &) = delete;
  FastAllocator &operator=(const FastAllocator &) = delete;

  // A block of the pool's size; throws std::bad_alloc when the system has
  // no memory left.
  void *Allocate()
  {
    if (!FreeBlock) ExpandMemory();
    void *block = FreeBlock;
    FreeBlock = *static_cast<void **>(block);
    return block;
  }

  void Free(void *block)
  {
    if (!block) return;
    *static_cast<void **>(block) = FreeBlock;
    FreeBlock = block;
  }

  size_t GetBlockSize() const { return BlockSize; }
  // Number of blocks carved so far (free or in use).
  size_t CapacityInBlocks() const { return Capacity; }

  // Test hook: after `after` more successful expansions (of any pool), the
  // next `count` expansions fail with std::bad_alloc, as if the system had
  // run out of memory.
  static void FailNextExpansions(int count, int after = 0);

 private:
  static constexpr size_t RoundedSize(size_t n)
  {
    return n < sizeof(void *)
               ? sizeof(void *)
               : (n + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                     alignof(std::max_align_t);
  }
  // Adds a chunk of free blocks (at least one); growth is geometric.
  void ExpandMemory();

  size_t BlockSize;
  void *FreeBlock = nullptr;
  void *Chunks = nullptr;  // malloc'd chunks, each starting with the next chunk's address
  size_t Capacity = 0;
  size_t NextChunkBlocks = 256;
};

}  // namespace BIBasis
