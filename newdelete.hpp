// Base classes that put engine objects on the collected heap.
//
// our_new_delete: operator new takes scanned collected memory.
// our_gc_cleanup: registers a finaliser that runs the destructor when the
//   collector reclaims the object; needed by objects that own memory of
//   other libraries.  Destructors release only that memory.
// MutableEngineObject: a hash value drawn from one process-wide counter.
//
// Containers inside collected objects that hold pointers to collected memory
// must use gc_allocator (gc_vector below): memory from the standard
// allocator is not scanned by the collector.
#pragma once

#include <gc.h>
#include <gc/gc_allocator.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "interface/xq-mem.hpp"

template <typename T>
using gc_vector = std::vector<T, gc_allocator<T>>;

struct our_new_delete
{
  static void *operator new(size_t size) { return getmem(size); }
  static void *operator new[](size_t size) { return getmem(size); }
  static void *operator new(size_t, void *p) { return p; }
  static void operator delete(void *p) { freemem(p); }
  static void operator delete[](void *p) { freemem(p); }
  static void operator delete(void *, void *) {}
};

class our_gc_cleanup : public our_new_delete
{
 public:
  our_gc_cleanup();
  virtual ~our_gc_cleanup();
  our_gc_cleanup(const our_gc_cleanup &) : our_gc_cleanup() {}
  our_gc_cleanup &operator=(const our_gc_cleanup &) { return *this; }
};

class MutableEngineObject : public our_gc_cleanup
{
  int32_t mHashValue;

 public:
  static int32_t mNextMutableHashValue;
  MutableEngineObject() : mHashValue(mNextMutableHashValue++) {}
  MutableEngineObject(const MutableEngineObject &)
      : our_gc_cleanup(), mHashValue(mNextMutableHashValue++)
  {
  }
  MutableEngineObject &operator=(const MutableEngineObject &) { return *this; }
  virtual ~MutableEngineObject() {}
  int32_t hash() const { return mHashValue; }
};

// Immutable hashable objects: the hash is computed on first use; a computed
// 0 is stored and returned as 1.
class EngineObject : public our_new_delete
{
  mutable uint32_t mHashValue = 0;

 protected:
  virtual uint32_t computeHashValue() const = 0;

 public:
  virtual ~EngineObject() {}
  uint32_t hash() const
  {
    if (mHashValue == 0)
      {
        mHashValue = computeHashValue();
        if (mHashValue == 0) mHashValue = 1;
      }
    return mHashValue;
  }
};
