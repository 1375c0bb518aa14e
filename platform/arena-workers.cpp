/*
 * Keeps one task arena per concurrency level and gets its worker threads running before the arena
 * is handed out. engine_shared_arena finds or builds the arena, whose observer registers each
 * joining worker with the collector, and engine_start_arena_workers then makes the threads meet
 * once, with collection held off meanwhile.
 */
#include "platform/arena-workers.hpp"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include <gc/gc.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include "interface/xq-mem.hpp"

ArenaGCObserver::ArenaGCObserver(tbb::task_arena &a) : tbb::task_scheduler_observer(a)
{
  observe(true);
}
ArenaGCObserver::~ArenaGCObserver() { observe(false); }
void ArenaGCObserver::on_scheduler_entry(bool is_worker)
{
  if (is_worker) engine_gc_register_thread();
}

void engine_start_arena_workers(tbb::task_arena &arena)
{
  // Threads (the caller included) known to have joined some arena together.
  static std::atomic<int> started{1};
  int n = arena.max_concurrency();
  size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  // Waiting for more threads than the global limit allows would just run to the deadline: an arena
  // of 8 under a limit of 4 waits for 4.
  if (allowed < static_cast<size_t>(n)) n = static_cast<int>(allowed);
  if (n <= started.load()) return;
  std::atomic<int> joined{0};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  GC_disable();
  arena.execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, n, 1),
        [&](const tbb::blocked_range<int> &) {
          // A thread that arrives stays in its slot until n have come, so before the deadline no
          // thread can take a second slot.
          joined.fetch_add(1);
          while (joined.load() < n && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        },
        tbb::simple_partitioner());
  });
  GC_enable();
  // Past the deadline one thread may have taken two slots: count nothing.
  if (joined.load() >= n && std::chrono::steady_clock::now() < until)
    {
      int s = started.load();
      while (s < n && !started.compare_exchange_weak(s, n)) {}
    }
}

tbb::task_arena &engine_shared_arena(int n)
{
  struct Shared
  {
    tbb::task_arena mArena;
    ArenaGCObserver mObserver;
    // The comma expression initializes the arena before the observer attaches to it.
    explicit Shared(int k) : mArena(k, 1), mObserver((mArena.initialize(), mArena)) {}
  };
  if (n < 1) n = tbb::info::default_concurrency();
  // Never destroyed: workers may still be leaving an arena while the
  // process's static objects go.
  static auto *arenas = new std::map<int, Shared *>;
  static std::mutex lock;
  Shared *a;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = arenas->find(n);
    if (it == arenas->end()) it = arenas->emplace(n, new Shared(n)).first;
    a = it->second;
  }
  // Runs outside the lock because the meeting can take up to 100 ms.
  engine_start_arena_workers(a->mArena);
  return a->mArena;
}
