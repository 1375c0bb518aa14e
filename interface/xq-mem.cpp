#include "interface/xq-mem.hpp"

#include <dlfcn.h>
#include <gc.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/services/symbol-size.hpp"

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

// Work that the allocation functions do outside the collector's lock, when
// asked for: the collection stress (below) and returning malloc's free
// memory when the collected heap has grown.  One relaxed load per
// allocation while neither is wanted.
constexpr unsigned kStress = 1;
constexpr unsigned kTrim = 2;
std::atomic<unsigned> pending_work{0};

// Collection stress: with every > 0, a full collection runs before every
// every-th allocation of the getmem family (XQ_GC_STRESS=every at start).
std::atomic<long> stress_every{0};
std::atomic<long> stress_count{0};

// The collected heap and malloc's arenas share the process's memory.  The
// prime-field reduction's buffers and paused sums are malloc blocks that
// come and go in tens of megabytes; glibc keeps freed blocks resident
// unless they lie at the top of its heap.  So when the collected heap grows
// (it takes new pages only then), malloc's free pages go back to the system
// first (malloc_trim), and the peak is the sum of what each side uses, not
// of what each side ever used.  The growth is only noted in the collector's
// callback (it runs under the collector's lock, perhaps with the world
// stopped, where malloc's locks must not be taken); the next allocation of
// the getmem family trims.  A host that tunes glibc's trimming
// (MALLOC_TRIM_THRESHOLD_, MALLOC_TOP_PAD_ or GLIBC_TUNABLES) is left alone.
GC_on_heap_resize_proc host_on_heap_resize = nullptr;
GC_word heap_size_seen = 0;
bool trims_malloc = false;  // the host leaves glibc's trimming to the engine

void GC_CALLBACK note_heap_resize(GC_word new_size)
{
  if (new_size > heap_size_seen) pending_work.fetch_or(kTrim, std::memory_order_relaxed);
  heap_size_seen = new_size;
  if (host_on_heap_resize != nullptr) host_on_heap_resize(new_size);
}

bool host_tunes_malloc_trim()
{
  if (getenv("MALLOC_TRIM_THRESHOLD_") != nullptr || getenv("MALLOC_TOP_PAD_") != nullptr)
    return true;
  const char *t = getenv("GLIBC_TUNABLES");
  return t != nullptr &&
         (strstr(t, "malloc.trim_threshold") != nullptr || strstr(t, "malloc.top_pad") != nullptr);
}

void pending_work_slow(unsigned work)
{
  if ((work & kTrim) != 0)
    {
      pending_work.fetch_and(~kTrim, std::memory_order_relaxed);
      malloc_trim(0);
    }
  if ((work & kStress) != 0)
    {
      long every = stress_every.load(std::memory_order_relaxed);
      if (every > 0 && stress_count.fetch_add(1, std::memory_order_relaxed) % every == 0)
        GC_gcollect();
    }
}

inline void pending_work_tick()
{
  unsigned work = pending_work.load(std::memory_order_relaxed);
  if (work != 0) pending_work_slow(work);
}

// Every collection scans the writable data of every loaded library.  Some
// libraries keep large tables of numbers there, which hold no pointer into
// the collected heap; scanning them costs time at every collection (FLINT's
// is two thirds of all the data scanned, most of a small collection's time)
// and makes their pages resident.  Each table named here, when present, is
// left out of the scan.
void exclude_constant_tables()
{
  static const char *const tables[] = {
      "flint_conway_polynomials",  // FLINT: 1.2 MB of Conway polynomial coefficients
  };
  for (const char *name : tables)
    {
      void *addr = dlsym(RTLD_DEFAULT, name);
      if (addr == nullptr) continue;
      const size_t size = loaded_symbol_size(addr, name);
      if (size == 0) continue;
      char *start = static_cast<char *>(addr);
      GC_exclude_static_roots(start, start + size);
    }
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
    exclude_constant_tables();
    if (!host_tunes_malloc_trim())
      {
        trims_malloc = true;
        heap_size_seen = GC_get_heap_size();
        host_on_heap_resize = GC_get_on_heap_resize();
        GC_set_on_heap_resize(note_heap_resize);
      }
    if (const char *e = getenv("XQ_GC_STRESS")) engine_gc_stress(strtol(e, nullptr, 10));
  });
}

void engine_trim_malloc()
{
  engine_gc_init();
  if (trims_malloc) malloc_trim(0);
}

void engine_gc_stress(long every)
{
  stress_every = every > 0 ? every : 0;
  if (every > 0)
    pending_work.fetch_or(kStress, std::memory_order_relaxed);
  else
    pending_work.fetch_and(~kStress, std::memory_order_relaxed);
}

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
  pending_work_tick();
  void *p = GC_MALLOC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_clear(size_t size)
{
  pending_work_tick();
  void *p = GC_MALLOC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_atomic(size_t size)
{
  pending_work_tick();
  void *p = GC_MALLOC_ATOMIC(size);
  if (p == nullptr) outofmem2(size);
  return p;
}

void *getmem_atomic_clear(size_t size)
{
  pending_work_tick();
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
