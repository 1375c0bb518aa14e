/* The collector's marker threads are fixed when the collector starts, and
   libraries loaded before the engine (givaro through gccpp) start it from
   their own static constructors.  This small library is the engine's last
   dependency, so the loader runs its constructor before theirs: it asks for
   one marker, unless the host chose a number with GC_MARKERS or GC_NPROCS. */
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
}

/* Whether the marker count was set here (referenced by the engine, which
   keeps this library among its dependencies). */
int xq_gc_markers_limited(void) { return markers_limited; }
