// Base classes that put engine objects on the collected heap.
//
// our_new_delete: operator new takes scanned collected memory.
// our_gc_cleanup: registers a finaliser that runs the destructor when the
//   collector reclaims the object; needed by objects that own memory of
//   other libraries.  Destructors release only that memory.
// MutableEngineObject: a hash value drawn from one process-wide counter.
//
// The rule for collected pointers.  Every container that holds pointers into
// the collected heap (engine objects, ring_elem values that may be pointers,
// gbvector, pairs, terms, monomials) names the collector's allocator
// explicitly: gc_allocator<T> (gc_vector below) when the container lives on
// the stack, in static data or inside a collected object; traceable_allocator
// <T> when it lives in memory the collector does not scan.  Nothing may rely
// on which operator new the host binds: a host that loads the engine with
// dlopen binds it to libstdc++'s, whose blocks are never scanned, and the
// collector then frees whatever only such a block points to.  Objects that
// hold collected pointers live in collected memory themselves (derive from
// our_new_delete or one of the classes below).
//
// A finalisable object may be reclaimed as soon as the code no longer needs
// the pointer to it, even in the middle of its own member function (as in
// make_computation()->get_result()).  Member functions that hand out results
// built from the object's state start with KeepReachable keep(this).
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

// Keeps p reachable (and so its finaliser from running) until the end of the
// enclosing scope, the computation of a returned value included.
class KeepReachable
{
  const volatile void *mPointer;

 public:
  explicit KeepReachable(const void *p) : mPointer(p) {}
  ~KeepReachable() { GC_reachable_here(mPointer); }
  KeepReachable(const KeepReachable &) = delete;
  KeepReachable &operator=(const KeepReachable &) = delete;
};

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
