// Named sources of equal-size blocks in collected memory.
//
// Besides its own counts, every stash adds its allocations and returns to a
// process-wide record of its kind (its name and element size), so that
// stats_all can report on all stashes, living or gone.
#pragma once

#include <cstddef>

#include "platform/text/buffer.hpp"

struct stash_totals;

class stash
{
  const char *name;
  size_t element_size;
  long n_allocs;
  long n_frees;
  stash_totals *totals;

 public:
  stash(const char *name, size_t element_size);
  ~stash() {}
  void *new_elem();  // zeroed collected block of element_size bytes
  void delete_elem(void *p);
  size_t size() const { return element_size; }
  long allocated() const { return n_allocs; }
  long returned() const { return n_frees; }
  void stats(buffer &o) const;
  // One line per kind of stash made so far in this process: how many were
  // made, and the blocks they handed out and took back.
  static void stats_all(buffer &o);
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
