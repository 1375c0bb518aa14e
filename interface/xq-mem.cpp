#include "interface/xq-mem.hpp"

#include <gc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <mutex>

extern "C" {
int trapcount = 0;
void *trapaddr = reinterpret_cast<void *>(1);
size_t trapsize = static_cast<size_t>(-1);
int trapset = 0;
void *pointers[10] = {};
}

extern "C" int xq_gc_markers_limited();

namespace {
std::once_flag gc_once;

// Collection stress: with every > 0, a full collection runs before every
// every-th allocation of the getmem family (XQ_GC_STRESS=every at start).
std::atomic<long> stress_every{0};
std::atomic<long> stress_count{0};

inline void stress_tick()
{
  long every = stress_every.load(std::memory_order_relaxed);
  if (every > 0 && stress_count.fetch_add(1, std::memory_order_relaxed) % every == 0)
    GC_gcollect();
}

// The collector must be running before the first engine allocation, which
// may happen in a static constructor of a host program.
__attribute__((constructor)) void start_collector() { engine_gc_init(); }
}  // namespace

void engine_gc_init()
{
  std::call_once(gc_once, [] {
    // No effect when another library started the collector first; the
    // engine's gc-markers library runs before those.
    if (xq_gc_markers_limited() != 0) GC_set_markers_count(1);
    GC_INIT();
    GC_allow_register_threads();
    if (const char *e = getenv("XQ_GC_STRESS")) stress_every = strtol(e, nullptr, 10);
  });
}

void engine_gc_stress(long every) { stress_every = every > 0 ? every : 0; }

void engine_gc_register_thread()
{
  engine_gc_init();
  if (GC_thread_is_registered()) return;
  struct GC_stack_base sb;
  if (GC_get_stack_base(&sb) == GC_SUCCESS) GC_register_my_thread(&sb);
}

void engine_gc_unregister_thread()
{
  if (GC_thread_is_registered()) GC_unregister_my_thread();
}

extern "C" {

void outofmem2(size_t size)
{
  // No allocation may take part in reporting.
  static char buf[108];
  int n = snprintf(buf, sizeof(buf),
                   "\n\n *** out of memory trying to allocate %ld bytes, exiting ***\n",
                   static_cast<long>(size));
  if (n < 0) n = 0;
  if (n > static_cast<int>(sizeof(buf)) - 1) n = sizeof(buf) - 1;
  ssize_t w = write(2, buf, static_cast<size_t>(n));
  (void)w;
  exit(1);
}

void *getmem(size_t size)
{
  stress_tick();
  void *p = GC_MALLOC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_clear(size_t size)
{
  stress_tick();
  void *p = GC_MALLOC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_atomic(size_t size)
{
  stress_tick();
  void *p = GC_MALLOC_ATOMIC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_atomic_clear(size_t size)
{
  stress_tick();
  void *p = GC_MALLOC_ATOMIC(size);
  if (p == nullptr) outofmem2(size);
  memset(p, 0, size);
  return p;
}

void freemem(void *) {}
void freememlen(void *, size_t) {}

}  // extern "C"

void outofmem()
{
  static const char msg[] = "\n\n *** out of memory, exiting ***\n";
  ssize_t w = write(2, msg, sizeof(msg) - 1);
  (void)w;
  exit(1);
}

void trap() {}
void trapchk(void *) { trapcount++; }
void trapchk_size(size_t) { trapcount++; }
