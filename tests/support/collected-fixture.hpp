#pragma once

// A test fixture whose members hold collected pointers.  GoogleTest makes
// each fixture with operator new, whose blocks the collector never scans
// (the host's case too); this fixture lives in uncollectable collected
// memory instead, which every collection scans, so what its members point
// to stays alive for the test.

#include <gc.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace xqtest {

template <class Base>
class Collected : public Base
{
 public:
  static void *operator new(std::size_t size)
  {
    void *p = GC_MALLOC_UNCOLLECTABLE(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  static void operator delete(void *p) { GC_FREE(p); }
};

using CollectedTest = Collected<::testing::Test>;

}  // namespace xqtest
