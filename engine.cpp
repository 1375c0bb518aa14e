#include "engine.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "interface/xq-mem.hpp"
#include "newdelete.hpp"
#include "platform/services/random.hpp"
#include "platform/text/error.hpp"
#include "platform/text/stash.hpp"

int32_t MutableEngineObject::mNextMutableHashValue = 13;

const int32_t heap_size[15] = {4,        16,       64,        256,       1024,
                               4096,     16384,    65536,     262144,    1048576,
                               4194304,  16777216, 67108864,  268435456, 1073741824};

namespace {
bool initialized = false;
}

// The multithreaded BLAS under fflas-ffpack starts one worker per core when
// it is loaded, and those workers spin after every call.  The engine computes
// on one thread unless the host asks otherwise: without OPENBLAS_NUM_THREADS
// in the environment the BLAS is set to one thread and its idle workers are
// stopped.  The entry points are looked up at run time, so a BLAS without
// them (reference BLAS, another threading model) is left alone.  The engine
// opens the BLAS itself on first use (platform/services/lazy-blas.cpp) and calls this
// with its handle then.
void engine_limit_blas_threads(void *scope)
{
  if (std::getenv("OPENBLAS_NUM_THREADS") != nullptr) return;
  if (scope == nullptr) scope = RTLD_DEFAULT;
  using set_threads_fn = void (*)(int);
  using shutdown_fn = int (*)();
  auto set_threads = reinterpret_cast<set_threads_fn>(dlsym(scope, "openblas_set_num_threads"));
  auto shutdown = reinterpret_cast<shutdown_fn>(dlsym(scope, "blas_thread_shutdown_"));
  if (set_threads != nullptr) set_threads(1);
  // With one thread the BLAS never hands work to its pool, so the pool is not
  // started again; a host that later calls openblas_set_num_threads(n) gets
  // it back.
  if (shutdown != nullptr) shutdown();
}

namespace {
// At load time, for a threaded BLAS the host has already loaded, so that no
// host ever sees the idle workers spin.
__attribute__((constructor)) void limit_threads_at_load() { engine_limit_blas_threads(); }
}  // namespace

// Start-up steps that later parts of the engine provide.
void engine_startup_rings();

extern "C" void IXq_initialize()
{
  if (initialized) return;
  initialized = true;
  engine_gc_init();

  void *block = getmem(400);
  try
    {
      doubles = new (block) doubling_stash;
  } catch (...)
    {
      freemem(block);
      throw;
  }

  engine_startup_rings();
  rawRandomInitialize();
}

Xq_string IXq_last_error_message()
{
  Xq_string s = Xq_tostring(error_message());
  clear_error();
  return s;
}
