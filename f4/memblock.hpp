// Arena from which the F4-type code takes many small arrays that die together:
// allocation is a pointer bump, nothing is freed one by one.
#pragma once

#include <memtailor/Arena.h>

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <utility>

class MemoryBlock
{
 public:
  MemoryBlock() : mArena(new memt::Arena) {}
  ~MemoryBlock() { delete mArena; }
  MemoryBlock(const MemoryBlock&) = delete;
  MemoryBlock& operator=(const MemoryBlock&) = delete;

  // n uninitialised elements, valid until releaseAll() or destruction.
  template <typename T>
  std::pair<T*, T*> allocateArray(size_t n)
  {
    auto result = mArena->allocArrayNoCon<T>(n);
    mTopBegin = result.first;
    mTopEnd = result.second;
    return result;
  }

  // The same, holding a scoped lock of `lock` only for the bump itself.
  template <typename T, typename Mutex>
  std::pair<T*, T*> safeAllocateArray(size_t n, Mutex& lock)
  {
    typename Mutex::scoped_lock guard(lock);
    return allocateArray<T>(n);
  }

  // Gives back the tail [newEnd, end) of the most recently handed out array,
  // which starts at begin.  The kept prefix never moves: when begin is not the
  // top array, newEnd lies outside it, or the arena could not hand the shorter
  // array out at begin again, nothing is given back.
  template <typename T>
  void trimTopArray(T* begin, T* newEnd)
  {
    void* top = begin;
    if (top != mTopBegin || newEnd < begin ||
        static_cast<void*>(newEnd) > mTopEnd)
      return;
    // The arena puts the next allocation right after the top array exactly when
    // that array lies in its current block; a probe tells which is the case.
    char* end = static_cast<char*>(mTopEnd);
    char* probe = static_cast<char*>(mArena->alloc(0));
    mArena->freeTop(probe);
    if (probe < end || probe >= end + memt::MemoryAlignment) return;
    const size_t n = static_cast<size_t>(newEnd - begin);
    mArena->freeTop(begin);
    auto again = mArena->allocArrayNoCon<T>(n);
    mTopEnd = again.second;
    if (again.first != begin)
      {
        // Not reached with memtailor's stack discipline; kept as a witness.
        std::cout << "ooops: location changed" << std::endl;
        mTopBegin = again.first;
      }
  }

  // Frees every allocation at once; the block stays usable.
  void releaseAll()
  {
    mArena->freeAllAllocs();
    mTopBegin = nullptr;
    mTopEnd = nullptr;
  }

  const memt::Arena& arena() const { return *mArena; }

 private:
  memt::Arena* mArena;
  void* mTopBegin = nullptr;  // the most recent array handed out
  void* mTopEnd = nullptr;
};
