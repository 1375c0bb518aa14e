// Named sources of equal-size blocks in collected memory.
#pragma once

#include <cstddef>

#include "platform/buffer.hpp"

class stash
{
  const char *name;
  size_t element_size;
  long n_allocs;
  long n_frees;

 public:
  stash(const char *name, size_t element_size);
  ~stash() {}
  void *new_elem();  // zeroed collected block of element_size bytes
  void delete_elem(void *p);
  size_t size() const { return element_size; }
  void stats(buffer &o) const;
};

// A family of stashes for blocks of sizes 2^k words.
class doubling_stash
{
  static const int n_sizes = 32;
  long n_allocs[n_sizes];

 public:
  doubling_stash();
  ~doubling_stash() {}
  void *new_elem(size_t size);
  void delete_elem(void *p);
};

extern doubling_stash *doubles;
