#!/usr/bin/env bash
# Installs what is missing, builds the engine with its tests and benchmarks,
# and runs the test suite through CTest and every test program whole (its
# tests in one process, shuffled), then every benchmark program once
# at small sizes (also under collection stress); then builds it again with
# AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan, without
# benchmarks) and runs the suite there once more with a collection forced
# every XQ_GC_STRESS collected allocations.  XQ_SKIP_SANITIZERS=1 skips the
# second stage.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# Every test program whole, all its tests in one process in a shuffled order
# (CTest runs each test in a process of its own): a test that passes only in
# a fresh process, or only after another test, fails here.  Tests of the
# state right after start-up check it in a child copy of their program.
whole_one() {
  local t=$1 out
  out=$(mktemp)
  if ! (cd build/tests && "./$t" --gtest_shuffle --gtest_random_seed=1 >"$out" 2>&1); then
    grep -v '^\[       OK \]\|^\[ RUN      \]' "$out" | tail -n 200 >&2
    echo "whole-program run failed: build/tests/$t --gtest_shuffle --gtest_random_seed=1" >&2
    rm -f "$out"
    return 1
  fi
  rm -f "$out"
}
export -f whole_one
find build/tests -maxdepth 1 -name 'test_*' -type f -executable -printf '%f\0' |
  xargs -0 -r -n 1 -P "$jobs" bash -c 'whole_one "$0"'

# Every benchmark program whole, all its cases in one process, at its small
# sizes (XQ_BENCH_SMALL) with the least repetition: what only a whole run
# reaches (static state, collected memory held across cases) fails here.
# Then the same with collections forced (XQ_GC_STRESS).
bench_one() {
  local b=$1 err
  err=$(mktemp)
  if ! XQ_BENCH_SMALL=1 "$b" --benchmark_min_time=0.001 >/dev/null 2>"$err"; then
    cat "$err" >&2
    echo "benchmark smoke run failed: $b${XQ_GC_STRESS:+ (XQ_GC_STRESS=$XQ_GC_STRESS)}" >&2
    rm -f "$err"
    return 1
  fi
  rm -f "$err"
}
export -f bench_one
# The programs side by side, one core each.
bench_smoke() {
  find build/bench -maxdepth 1 -name 'bench_*' -type f -executable -print0 |
    xargs -0 -r -n 1 -P "$jobs" bash -c 'bench_one "$0"'
}
if [ -d build/bench ]; then
  bench_smoke
  XQ_GC_STRESS=${XQ_BENCH_GC_STRESS:-20000} bench_smoke
fi

if [ "${XQ_SKIP_SANITIZERS:-0}" = 1 ]; then exit 0; fi
# No vptr check: oneTBB's flow-graph headers downcast task objects that its
# uninstrumented library made, which the check cannot follow.
san="-fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# -O1 -g1: a quicker build that still gives function names and lines.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Sanitize -DXQ_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS_SANITIZE="-O1 -g1" -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" \
  -DCMAKE_MODULE_LINKER_FLAGS="$san"
cmake --build build-asan -j "$jobs"
# Leak detection is off: finalisers, not the program's end, release memory.
# The collector scans stacks, so no fake stacks for use-after-return.
export ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export XQ_GC_STRESS=${XQ_GC_STRESS:-2000}
(cd build-asan && ctest --output-on-failure -j "$jobs")
