// Allocation on the collected heap.  None of the getmem family returns null:
// when the collector has no memory left the process ends through outofmem2.
#pragma once

#include <cstddef>

extern "C" {
void *getmem(size_t size);               // scanned for pointers, zeroed
void *getmem_clear(size_t size);         // scanned for pointers, zeroed
void *getmem_atomic(size_t size);        // pointer-free, not zeroed
void *getmem_atomic_clear(size_t size);  // pointer-free, zeroed
void freemem(void *p);                   // no-op: the collector reclaims
void freememlen(void *p, size_t size);   // no-op
[[noreturn]] void outofmem2(size_t size);

extern int trapcount;
extern void *trapaddr;
extern size_t trapsize;
extern int trapset;
extern void *pointers[10];
}

[[noreturn]] void outofmem();
void trap();
void trapchk(void *p);
void trapchk_size(size_t n);

// Starts the collector; safe to call more than once and from any thread.
void engine_gc_init();

// Registers the calling (non-main) thread with the collector; a thread that
// touches collected memory must do this before its first allocation.
void engine_gc_register_thread();
void engine_gc_unregister_thread();

// Gives malloc's free pages back to the system, unless the host tunes
// glibc's trimming: for code that has freed much malloc memory while
// collected memory grows (which trims only when the collected heap grows).
void engine_trim_malloc();

// Collection stress for tests: a full collection before every every-th
// allocation of the getmem family (0: off).  The environment variable
// XQ_GC_STRESS sets it at start-up.
void engine_gc_stress(long every);

template <typename T>
inline T *newarray(size_t n)
{
  return static_cast<T *>(getmem(n * sizeof(T)));
}
template <typename T>
inline T *newarray_atomic(size_t n)
{
  return static_cast<T *>(getmem_atomic(n * sizeof(T)));
}
template <typename T>
inline T *newarray_atomic_clear(size_t n)
{
  return static_cast<T *>(getmem_atomic_clear(n * sizeof(T)));
}
