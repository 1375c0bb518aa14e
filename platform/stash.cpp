/*
 * A counting layer over the collected allocator: each request allocates a new block, and a
 * returned block is freed at once, not kept for reuse.
 */
#include "platform/stash.hpp"

#include "interface/xq-mem.hpp"

doubling_stash *doubles = nullptr;

stash::stash(const char *nm, size_t esize)
    : name(nm), element_size(esize), n_allocs(0), n_frees(0)
{
}

void *stash::new_elem()
{
  n_allocs++;
  return getmem_clear(element_size);
}

void stash::delete_elem(void *p)
{
  if (p == nullptr) return;
  n_frees++;
  freemem(p);
}

void stash::stats(buffer &o) const
{
  o << "stash " << (name ? name : "") << ": size " << static_cast<unsigned long>(element_size)
    << ", allocated " << n_allocs << ", returned " << n_frees << newline;
}

doubling_stash::doubling_stash()
{
  for (int i = 0; i < n_sizes; i++) n_allocs[i] = 0;
}

void *doubling_stash::new_elem(size_t size)
{
  // Only the counter is rounded up: size 100 counts under k = 7 (128), but the block has the
  // requested size.
  int k = 0;
  while (k < n_sizes - 1 && (static_cast<size_t>(1) << k) < size) k++;
  n_allocs[k]++;
  return getmem_clear(size);
}

void doubling_stash::delete_elem(void *p) { freemem(p); }
