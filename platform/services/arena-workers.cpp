#include "platform/services/arena-workers.hpp"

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

namespace {
// Threads (the caller included) known to have joined some arena together.
std::atomic<int> started{1};
// The most that a start still under way may bring (at least started).
std::atomic<int> starting{1};
constexpr auto kJoinTime = std::chrono::milliseconds(100);

int wantedThreads(tbb::task_arena &arena)
{
  int n = arena.max_concurrency();
  size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  if (allowed < static_cast<size_t>(n)) n = static_cast<int>(allowed);
  return n;
}

void raise(std::atomic<int> &a, int n)
{
  int s = a.load();
  while (s < n && !a.compare_exchange_weak(s, n)) {}
}
}  // namespace

void engine_start_arena_workers(tbb::task_arena &arena)
{
  int n = wantedThreads(arena);
  if (n <= started.load()) return;
  std::atomic<int> joined{0};
  const auto until = std::chrono::steady_clock::now() + kJoinTime;
  GC_disable();
  arena.execute([&] {
    tbb::parallel_for(
        tbb::blocked_range<int>(0, n, 1),
        [&](const tbb::blocked_range<int> &) {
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
      raise(started, n);
      raise(starting, n);
    }
}

void engine_start_arena_workers_async(tbb::task_arena &arena)
{
  const int n = wantedThreads(arena);
  // One start at a time brings a thread count.
  int s = starting.load();
  do
    if (n <= s) return;
  while (!starting.compare_exchange_weak(s, n));
  // The n - 1 workers each take one task and wait there for the others (so
  // no thread takes two); the last one out lets collections run again.
  struct Start
  {
    int mWorkers;
    std::chrono::steady_clock::time_point mUntil;
    std::atomic<int> mJoined{0};
    std::atomic<int> mFinished{0};
  };
  auto *st = new Start{n - 1, std::chrono::steady_clock::now() + kJoinTime};
  GC_disable();
  for (int k = 0; k < n - 1; k++)
    arena.enqueue([st, n] {
      st->mJoined.fetch_add(1);
      while (st->mJoined.load() < st->mWorkers && std::chrono::steady_clock::now() < st->mUntil)
        std::this_thread::yield();
      bool all = st->mJoined.load() >= st->mWorkers && std::chrono::steady_clock::now() < st->mUntil;
      if (st->mFinished.fetch_add(1) + 1 < st->mWorkers)
        {
          if (all) return;
          // Some worker came late: this start counts for nothing.
          int t = n;
          starting.compare_exchange_strong(t, started.load());
          return;
        }
      if (all) raise(started, n);
      else
        {
          int t = n;
          starting.compare_exchange_strong(t, started.load());
        }
      delete st;
      GC_enable();
    });
}

namespace {
std::atomic<long> shared_arena_requests{0};
}

long engine_shared_arena_requests() { return shared_arena_requests.load(); }

tbb::task_arena &engine_shared_arena(int n, bool wait)
{
  struct Shared
  {
    tbb::task_arena mArena;
    ArenaGCObserver mObserver;
    explicit Shared(int k) : mArena(k, 1), mObserver((mArena.initialize(), mArena)) {}
  };
  if (n < 1) n = tbb::info::default_concurrency();
  if (n > 1) shared_arena_requests++;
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
  if (wait)
    engine_start_arena_workers(a->mArena);
  else
    engine_start_arena_workers_async(a->mArena);
  return a->mArena;
}
