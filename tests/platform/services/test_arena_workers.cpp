// The engine's shared task arenas: their workers start once, are
// registered with the collector, and a caller that waits finds them there.
#include <gtest/gtest.h>


#include <atomic>

#include <gc/gc.h>
#include <tbb/parallel_for.h>

#include "platform/services/arena-workers.hpp"
#include "support/process.hpp"

namespace {

TEST(ArenaWorkers, WaitingCallerFindsItsWorkersRegistered)
{
  const int before = thread_count();
  tbb::task_arena &a = engine_shared_arena(4, true);
  // Its three workers exist when the call returns.
  EXPECT_GE(thread_count(), before + 3);
  EXPECT_EQ(&engine_shared_arena(4, true), &a);
  EXPECT_EQ(&engine_shared_arena(4), &a);
  // No second start: the same threads.
  const int after = thread_count();
  std::atomic<int> unregistered{0};
  a.execute([&] {
    tbb::parallel_for(0, 64, [&](int) {
      if (!GC_thread_is_registered()) unregistered++;
    });
  });
  EXPECT_EQ(unregistered.load(), 0);
  EXPECT_EQ(thread_count(), after);
}

}  // namespace
