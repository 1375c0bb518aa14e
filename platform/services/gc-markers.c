/* The collector's marker threads are fixed when the collector starts, and
   libraries loaded before the engine can start it from their own static
   constructors (a host that links the collector's C++ library allocates
   through it from its first operator new).  This small library is the
   engine's last dependency, so the loader runs its constructor before
   theirs: it asks for one marker, unless the host chose a number with
   GC_MARKERS or GC_NPROCS.

   It also keeps the start of a process from collecting twice while there is
   nothing to collect: by default the collector runs a collection when it
   starts, and another as soon as its first 64 KB are used (before the first
   collection it never grows the heap without one); each scans the data of
   every loaded library, about 1 ms together, a tenth of a short run.  So,
   if the collector has not started yet, it skips the first and starts with
   a 256 KB heap, unless the host chose GC_INITIAL_HEAP_SIZE.  From then on
   the collector's own policy holds: a larger floor between collections
   saved a few scans but held up to 0.5 MB more at the peak of short runs. */
#include <gc.h>
#include <stdlib.h>

static int markers_limited = 0;

__attribute__((constructor)) static void limit_markers(void)
{
  if (getenv("GC_MARKERS") == NULL && getenv("GC_NPROCS") == NULL)
    {
      GC_set_markers_count(1);
      markers_limited = 1;
    }
  if (GC_is_init_called()) return;
  GC_set_dont_precollect(1);
  if (getenv("GC_INITIAL_HEAP_SIZE") == NULL) GC_expand_hp((size_t)256 << 10);
}

/* Whether the marker count was set here (referenced by the engine, which
   keeps this library among its dependencies). */
int xq_gc_markers_limited(void) { return markers_limited; }
