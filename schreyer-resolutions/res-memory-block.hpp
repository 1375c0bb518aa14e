// A pool of ints in a chain of fixed blocks: reserve, write, then advance by
// what was used.  Pieces stay valid until the pool is destroyed.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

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
