#pragma once

// Worker threads of the engine's oneTBB arenas and the collector.
//
// A worker touches collected memory (the process's operator new may be the
// collector's), so it must be registered before its first allocation.  The
// observer registers each worker as it joins an arena; a worker stays
// registered when it leaves, since workers move between arenas.

#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

class ArenaGCObserver : public tbb::task_scheduler_observer
{
 public:
  explicit ArenaGCObserver(tbb::task_arena &a);
  ~ArenaGCObserver() override;
  void on_scheduler_entry(bool is_worker) override;
};

// A new worker thread allocates as it starts, before any observer can
// register it, and a collection that such an allocation starts would stop
// the world from an unknown thread.  This starts the arena's workers all at
// once with collections held off, until every one has joined (and been
// registered by the arena's observer, which must exist) or a short time has
// passed.  Workers live as long as the process, so only a larger thread
// count than any before starts anything.
void engine_start_arena_workers(tbb::task_arena &arena);

// The same without waiting: the workers join while the caller goes on
// (collections stay held off until they have, or the short time is up).
// Work the caller puts into the arena meanwhile runs on the threads that
// are there.
void engine_start_arena_workers_async(tbb::task_arena &arena);

// The process's arena of n slots (one kept for the calling thread), made on
// first use with its observer, its workers started, and kept until the
// process ends: a computation that runs many short parallel steps neither
// builds an arena nor starts threads for each.  Idle workers sleep in the
// scheduler.  Callers on several threads may share it; n < 1 means all
// cores.  By default the workers join while the caller goes on; with wait
// the caller waits for them (a millisecond or two), which is better just
// before parallel work: collections are held off only while they join,
// not during the work the caller would do meanwhile (whose heap would grow
// instead of being collected).
tbb::task_arena &engine_shared_arena(int n, bool wait = false);

// How many times a shared arena of more than one slot has been asked for
// since the process started: a caller's own parallel steps show as a rise,
// whatever threads earlier work left running.
long engine_shared_arena_requests();
