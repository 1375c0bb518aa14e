// An allocator from malloc for the frame's pointer-free arrays (ints,
// pointers into its own pools): workers then never take the collector's
// allocation lock, and the collector has nothing to scan there.
#pragma once

#include <cstdlib>
#include <new>
#include <vector>

template <typename T>
struct ResMallocAllocator
{
  using value_type = T;
  ResMallocAllocator() = default;
  template <typename U>
  ResMallocAllocator(const ResMallocAllocator<U> &) {}
  T *allocate(std::size_t n)
  {
    void *p = std::malloc(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T *>(p);
  }
  void deallocate(T *p, std::size_t) { std::free(p); }
  template <typename U>
  bool operator==(const ResMallocAllocator<U> &) const { return true; }
  template <typename U>
  bool operator!=(const ResMallocAllocator<U> &) const { return false; }
};

template <typename T>
using res_vector = std::vector<T, ResMallocAllocator<T>>;
