#include "engine.hpp"

#include <new>

#include "interface/xq-mem.hpp"
#include "newdelete.hpp"
#include "platform/error.hpp"
#include "platform/random.hpp"
#include "platform/stash.hpp"

int32_t MutableEngineObject::mNextMutableHashValue = 13;

const int32_t heap_size[15] = {4,        16,       64,        256,       1024,
                               4096,     16384,    65536,     262144,    1048576,
                               4194304,  16777216, 67108864,  268435456, 1073741824};

namespace {
bool initialized = false;
}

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
