// A pool of ints in a chain of fixed blocks: reserve, write, then advance by
// what was used.  Pieces stay valid until the pool is destroyed.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

#include <tbb/spin_mutex.h>

#include "schreyer-resolutions/res-malloc-allocator.hpp"

template <typename T, int NumElements>
class ResMemoryBlock
{
  struct Block
  {
    Block *mNext;
    T mData[NumElements];
  };

 public:
  ResMemoryBlock() : mFirst(newBlock()), mCurrent(mFirst), mLast(mFirst), mNext(mFirst->mData) {}
  ~ResMemoryBlock()
  {
    while (mFirst != nullptr)
      {
        Block *b = mFirst->mNext;
        std::free(mFirst);
        mFirst = b;
      }
  }
  ResMemoryBlock(const ResMemoryBlock &) = delete;
  ResMemoryBlock &operator=(const ResMemoryBlock &) = delete;

  // Room for n <= NumElements elements; the caller advances by what it keeps.
  T *reserve(int n)
  {
    if (n > NumElements) throw std::bad_alloc();
    if (mNext + n <= mCurrent->mData + NumElements) return mNext;
    if (mCurrent->mNext == nullptr)
      {
        Block *b = newBlock();
        mLast->mNext = b;
        mLast = b;
      }
    mCurrent = mCurrent->mNext;
    mNext = mCurrent->mData;
    return mNext;
  }
  void intern(int n) { mNext += n; }
  // Everything handed out is given back at once and all blocks but the
  // first are freed.
  void release()
  {
    Block *b = mFirst->mNext;
    while (b != nullptr)
      {
        Block *n = b->mNext;
        std::free(b);
        b = n;
      }
    mFirst->mNext = nullptr;
    mLast = mFirst;
    reset();
  }
  // Everything handed out is given back at once; the blocks are kept.
  void reset()
  {
    mCurrent = mFirst;
    mNext = mFirst->mData;
  }
  T *allocate(int n)
  {
    T *p = reserve(n);
    intern(n);
    return p;
  }
  long numBlocks() const
  {
    long n = 0;
    for (Block *b = mFirst; b != nullptr; b = b->mNext) n++;
    return n;
  }
  long memoryUsage() const { return 32 + static_cast<long>(sizeof(Block)) * numBlocks(); }

 private:
  // Blocks from malloc: they hold ints only.
  static Block *newBlock()
  {
    auto *b = static_cast<Block *>(std::malloc(sizeof(Block)));
    if (b == nullptr) throw std::bad_alloc();
    b->mNext = nullptr;
    return b;
  }
  Block *mFirst;
  Block *mCurrent;
  Block *mLast;
  T *mNext;
};

// The frame's monomial pool: a monomial of nvars + 2 ints must fit one block.
constexpr int kResBlockInts = 4092;
using ResIntPool = ResMemoryBlock<int, kResBlockInts>;

// Room for the syzygies of one frame: pieces of ints cut from large blocks,
// all given back at once when the arena goes (no free per syzygy).  A fill
// takes one piece per matrix; fills of the schedule by degree may take
// theirs at the same time.  Each reduced syzygy takes its piece as it is
// made: the blocks hold them back to back.
//
// Whole blocks given back are kept (up to kKeptBlocks, process-wide) for
// the next arenas: a computation repeated on a warm process then writes its
// syzygies to memory already mapped.  A frame is a collected object, so its
// arena goes only when the collector finalises it, and the collector does
// not see the arenas' malloc memory: a host that makes frame after frame
// would hold hundreds of megabytes of dead frames before its next
// collection.  reclaimUnreachable() collects once the arenas alive hold
// kCollectBytes (or the collected heap's size, when larger) more than after
// the last such collection.
class ResSyzygyArena
{
 public:
  // The ints of a standard block (malloc gives blocks of this size from
  // its heap, not mappings of their own), the most blocks kept
  // process-wide (32 MB), and the growth of the arenas' memory that makes
  // a new frame collect first.
  static constexpr size_t kBlockInts = (size_t{1} << 14) - 64;
  static constexpr size_t kKeptBlocks = 512;
  static constexpr size_t kCollectBytes = size_t{32} << 20;

  ResSyzygyArena() = default;
  ~ResSyzygyArena();
  ResSyzygyArena(const ResSyzygyArena &) = delete;
  ResSyzygyArena &operator=(const ResSyzygyArena &) = delete;

  // n ints, valid while the arena lives.
  int *allocate(size_t n);
  long memoryUsage() const;
  size_t numBlocks() const;
  // The blocks kept for the next arenas (for tests).
  static size_t keptBlocks();
  // Gives the kept blocks back to malloc.
  static void releaseKeptBlocks();
  // The bytes in the blocks of all arenas alive.
  static size_t liveBytes();
  // The growth of the arenas alive that makes a new frame collect first:
  // kCollectBytes, or the collected heap's size when larger.
  static size_t collectionStep();
  // A full collection when the arenas alive have grown by collectionStep()
  // since the last one (or since the least they held after it): the frames
  // no longer reachable give their blocks back (to the kept blocks) before
  // a new frame takes fresh memory.  On the host's thread, before a frame
  // is made.
  static void reclaimUnreachable();

 private:
  struct Block
  {
    int *mData;
    size_t mSize;
  };
  mutable tbb::spin_mutex mLock;
  res_vector<Block> mBlocks;
  int *mNext = nullptr;
  int *mEnd = nullptr;
};
