/*
 * Hands out cleared blocks and counts them both in the stash and in a record shared by stashes of
 * the same name and element size. The constructor finds or creates that record under a lock;
 * new_elem and delete_elem then update it through atomics without locking. Since records are never
 * removed, the pointer held by a stash stays valid.
 */
#include "platform/text/stash.hpp"

#include <atomic>
#include <mutex>
#include <string>

#include "interface/xq-mem.hpp"

doubling_stash *doubles = nullptr;

// Process-wide counts of one kind of stash.  Records live in plain memory
// for the whole process and are never removed; the list only grows by one
// record per distinct (name, element size).
struct stash_totals
{
  std::string name;
  size_t element_size;
  std::atomic<long> n_stashes{0};
  std::atomic<long> n_allocs{0};
  std::atomic<long> n_frees{0};
  stash_totals *next = nullptr;
};

namespace {
std::mutex totals_lock;
stash_totals *all_totals = nullptr;

stash_totals *totals_for(const char *name, size_t size)
{
  const char *nm = name ? name : "";
  // Covers search and append together; otherwise two threads could each add a record for the same
  // kind.
  std::lock_guard<std::mutex> guard(totals_lock);
  // p addresses the link itself, so after a failed search *p is the null end of the list, even
  // when the list is empty.
  stash_totals **p = &all_totals;
  for (; *p != nullptr; p = &(*p)->next)
    if ((*p)->element_size == size && (*p)->name == nm) return *p;
  stash_totals *t = new stash_totals;
  t->name = nm;
  t->element_size = size;
  *p = t;
  return t;
}
}  // namespace

stash::stash(const char *nm, size_t esize)
    : name(nm), element_size(esize), n_allocs(0), n_frees(0), totals(totals_for(nm, esize))
{
  totals->n_stashes.fetch_add(1, std::memory_order_relaxed);
}

void *stash::new_elem()
{
  n_allocs++;
  // Relaxed order suffices because the count guards no other data.
  totals->n_allocs.fetch_add(1, std::memory_order_relaxed);
  return getmem_clear(element_size);
}

void stash::delete_elem(void *p)
{
  if (p == nullptr) return;
  n_frees++;
  totals->n_frees.fetch_add(1, std::memory_order_relaxed);
  freemem(p);
}

void stash::stats(buffer &o) const
{
  o << "stash " << (name ? name : "") << ": size " << static_cast<unsigned long>(element_size)
    << ", allocated " << n_allocs << ", returned " << n_frees << newline;
}

void stash::stats_all(buffer &o)
{
  // The lock holds the list still, but counters may move while a line is written.
  std::lock_guard<std::mutex> guard(totals_lock);
  for (stash_totals *t = all_totals; t != nullptr; t = t->next)
    o << "stash " << t->name << ": size " << static_cast<unsigned long>(t->element_size)
      << ", stashes " << t->n_stashes.load() << ", allocated " << t->n_allocs.load()
      << ", returned " << t->n_frees.load() << newline;
}

doubling_stash::doubling_stash()
{
  for (int i = 0; i < n_sizes; i++) n_allocs[i] = 0;
}

void *doubling_stash::new_elem(size_t size)
{
  int k = 0;
  while (k < n_sizes - 1 && (static_cast<size_t>(1) << k) < size) k++;
  n_allocs[k]++;
  return getmem_clear(size);
}

void doubling_stash::delete_elem(void *p) { freemem(p); }
