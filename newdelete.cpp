#include "newdelete.hpp"

#include <cstdint>

namespace {
// The finaliser receives the start of the collected block; the client data
// holds the offset of the our_gc_cleanup subobject within it.
void cleanup(void *obj, void *offset)
{
  char *p = static_cast<char *>(obj) + reinterpret_cast<intptr_t>(offset);
  reinterpret_cast<our_gc_cleanup *>(p)->~our_gc_cleanup();
}
}  // namespace

our_gc_cleanup::our_gc_cleanup()
{
  void *base = GC_base(static_cast<void *>(this));
  if (base != nullptr)
    {
      intptr_t offset = reinterpret_cast<char *>(this) - static_cast<char *>(base);
      GC_register_finalizer_ignore_self(base, cleanup, reinterpret_cast<void *>(offset),
                                        nullptr, nullptr);
    }
}

our_gc_cleanup::~our_gc_cleanup()
{
  void *base = GC_base(static_cast<void *>(this));
  if (base != nullptr)
    GC_register_finalizer_ignore_self(base, nullptr, nullptr, nullptr, nullptr);
}
