// Memory of the F4 engine's matrices and rows: plain malloc, outside the
// collected heap.  These buffers hold no pointers into the collected heap,
// so the collector need not scan them, and big dense rows or column tables
// should not count towards its collections.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/services/malloc-allocator.hpp"

template <typename T>
using f4_vector = std::vector<T, MallocAllocator<T>>;

// Bump allocation from malloc'd chunks; everything goes at once with
// reset(), which keeps the chunks for the next use.
template <typename T>
class F4Arena
{
  static constexpr size_t kChunk = size_t{1} << 16;  // elements
  struct Chunk
  {
    T *data;
    size_t size;
  };
  std::vector<Chunk, MallocAllocator<Chunk>> chunks;
  size_t current = 0;  // chunk in use
  size_t used = 0;     // elements used in it

 public:
  F4Arena() = default;
  F4Arena(const F4Arena &) = delete;
  F4Arena &operator=(const F4Arena &) = delete;
  ~F4Arena()
  {
    for (Chunk &c : chunks) std::free(c.data);
  }
  T *alloc(size_t n)
  {
    while (current < chunks.size() && used + n > chunks[current].size)
      {
        current++;
        used = 0;
      }
    if (current == chunks.size())
      {
        size_t size = n > kChunk ? n : kChunk;
        T *data = static_cast<T *>(std::malloc(size * sizeof(T)));
        if (data == nullptr) throw std::bad_alloc();
        chunks.push_back(Chunk{data, size});
        used = 0;
      }
    T *p = chunks[current].data + used;
    used += n;
    return p;
  }
  void reset()
  {
    current = 0;
    used = 0;
  }
};
