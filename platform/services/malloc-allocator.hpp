// An allocator from malloc, for arrays that hold no pointers into the
// collected heap: the collector neither scans them nor counts them towards
// its next collection, threads take no collector lock for them, and this
// holds whichever operator new the host brings (the collector's C++ library
// would make operator new's blocks scanned roots).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

template <typename T>
struct MallocAllocator
{
  using value_type = T;
  MallocAllocator() noexcept = default;
  template <typename U>
  MallocAllocator(const MallocAllocator<U> &) noexcept
  {
  }
  T *allocate(std::size_t n)
  {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void *p = std::malloc(n > 0 ? n * sizeof(T) : 1);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T *>(p);
  }
  void deallocate(T *p, std::size_t) noexcept { std::free(p); }
  template <typename U>
  bool operator==(const MallocAllocator<U> &) const noexcept
  {
    return true;
  }
  template <typename U>
  bool operator!=(const MallocAllocator<U> &) const noexcept
  {
    return false;
  }
};

template <typename T>
using malloc_vector = std::vector<T, MallocAllocator<T>>;
