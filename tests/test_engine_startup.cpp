#include <gtest/gtest.h>

#include <cblas.h>
#include <gc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/xq-types.hpp"
#include "memory-status.hpp"
#include "newdelete.hpp"
#include "platform/text/stash.hpp"
#include "support/fresh-process.hpp"
#include "support/process.hpp"

namespace {
struct Probe : public MutableEngineObject
{
};
}  // namespace

// The values at load time, checked in a child copy of this program.
FRESH_PROCESS_TEST(EngineStartup, GlobalsAtLoad)
{
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, 13);
  EXPECT_EQ(Xq_gbTrace, 0);
  EXPECT_EQ(Xq_numericalAlgebraicGeometryTrace, 0);
  EXPECT_EQ(Xq_numTBBThreads, 0);
  EXPECT_EQ(thread_prepare_list, nullptr);
  EXPECT_STREQ(newline, "\n");
  EXPECT_EQ(heap_size[0], 4);
  EXPECT_EQ(heap_size[14], 1073741824);
  for (int i = 1; i < 15; i++) EXPECT_EQ(heap_size[i], 4 * heap_size[i - 1]);
}

FRESH_PROCESS_TEST(EngineStartup, FirstObjectsTakeConsecutiveHashes)
{
  Probe *a = new Probe;
  Probe *b = new Probe;
  EXPECT_EQ(a->hash(), 13);
  EXPECT_EQ(b->hash(), 14);
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, 15);
}

FRESH_PROCESS_TEST(EngineStartup, InitializeRunsOnce)
{
  EXPECT_EQ(doubles, nullptr);
  IXq_initialize();
  ASSERT_NE(doubles, nullptr);
  doubling_stash *first = doubles;
  int32_t hash = MutableEngineObject::mNextMutableHashValue;
  IXq_initialize();
  EXPECT_EQ(doubles, first);
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, hash);
}

TEST(EngineStartup, MemoryStatusPlaceholders)
{
  EXPECT_EQ(memorystat1(), 123);
  EXPECT_EQ(memorystat2(), 1234);
  EXPECT_EQ(memorystat3(), 12345);
}

namespace {

// A product large enough that a threaded BLAS would hand it to its pool.
void large_product()
{
  const int n = 400;
  std::vector<double> a(n * n, 1.0), b(n * n, 2.0), c(n * n, 0.0);
  cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, n, n, n, 1.0, a.data(), n, b.data(),
              n, 0.0, c.data(), n);
  ASSERT_EQ(c[0], 2.0 * n);
}
}  // namespace

// Work on one thread uses one thread: neither the BLAS nor the collector keep
// workers of their own, before or after linear algebra.
TEST(EngineThreads, OneThreadAfterStartAndLinearAlgebra)
{
  if (std::getenv("OPENBLAS_NUM_THREADS") != nullptr || std::getenv("GC_MARKERS") != nullptr)
    GTEST_SKIP() << "the environment asks for threads";
  IXq_initialize();
  EXPECT_EQ(thread_count(), 1);
  large_product();
  EXPECT_EQ(thread_count(), 1);
}

// Run by the test below in a child process with OPENBLAS_NUM_THREADS set:
// prints the number of threads after start-up.
TEST(EngineThreads, ChildReportsThreads)
{
  if (std::getenv("XQ_THREAD_PROBE") == nullptr) GTEST_SKIP() << "run by HostChoosesBlasThreads";
  IXq_initialize();
  large_product();
  std::printf("threads=%d\n", thread_count());
}

// A host that sets OPENBLAS_NUM_THREADS keeps its choice: three BLAS threads
// (the caller and two workers) beside the main thread's single marker.
TEST(EngineThreads, HostChoosesBlasThreads)
{
  std::string out = run_this_program("OPENBLAS_NUM_THREADS=3 XQ_THREAD_PROBE=1",
                                     "EngineThreads.ChildReportsThreads");
  EXPECT_NE(out.find("threads=3"), std::string::npos) << out;
}

// Run by the test below in child processes: the collector settings after
// start-up.
TEST(CollectorSettings, ChildReportsSettings)
{
  if (std::getenv("XQ_GC_SETTINGS_PROBE") == nullptr) GTEST_SKIP() << "run by HostEnvironmentWins";
  size_t heap = GC_get_heap_size();
  IXq_initialize();
  std::printf("divisor=%lu min_allocd=%zu heap_mb=%zu trims=%d\n",
              static_cast<unsigned long>(GC_get_free_space_divisor()), GC_get_min_bytes_allocd(),
              heap >> 20, GC_get_on_heap_resize() != nullptr ? 1 : 0);
}

// The engine's collector settings give way to the host's environment: each
// variable keeps the collector's (or glibc's) own behaviour for what it names.
TEST(CollectorSettings, HostEnvironmentWins)
{
  for (const char *v : {"GC_FREE_SPACE_DIVISOR", "GC_INITIAL_HEAP_SIZE", "MALLOC_TRIM_THRESHOLD_",
                        "MALLOC_TOP_PAD_", "GLIBC_TUNABLES"})
    if (std::getenv(v) != nullptr) GTEST_SKIP() << v << " is set for the whole run";
  struct Case
  {
    const char *env;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"", {"divisor=3 ", "min_allocd=1 ", "heap_mb=0 ", "trims=1"}},
      {"GC_FREE_SPACE_DIVISOR=7", {"divisor=7 ", "min_allocd=1 "}},
      {"GC_INITIAL_HEAP_SIZE=33554432", {"heap_mb=32 "}},
      {"MALLOC_TRIM_THRESHOLD_=1048576", {"trims=0"}},
      {"GLIBC_TUNABLES=glibc.malloc.trim_threshold=1048576", {"trims=0"}},
  };
  for (const Case &c : cases)
    {
      std::string out = run_this_program(std::string("XQ_GC_SETTINGS_PROBE=1 ") + c.env,
                                         "CollectorSettings.ChildReportsSettings");
      for (const std::string &e : c.expected)
        EXPECT_NE(out.find(e), std::string::npos) << c.env << ": " << e << "\n" << out;
    }
}
