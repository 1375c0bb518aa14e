#pragma once

// Tests of what a process holds right after the engine is loaded (hash
// counters, globals before IXq_initialize, libraries not yet opened, pool and
// settings defaults): their checks run in a child copy of the test program,
// so that they hold whatever ran before them in this one.

#include <gtest/gtest.h>

#include <string>

// Whether this process is such a child (XQ_FRESH_PROCESS_PROBE is set).
bool in_fresh_process();

// Runs the test TEST ("Suite.Name") alone in a child copy of this program
// with XQ_FRESH_PROCESS_PROBE set.  The calling test is skipped when the
// child skipped it, and fails with the child's output unless exactly that
// test ran and passed.
void run_in_fresh_process(const std::string &test);

// The first statement of a test that only such a child runs.
#define SKIP_OUTSIDE_FRESH_PROCESS() \
  if (!in_fresh_process()) GTEST_SKIP() << "run in a child process"

// FRESH_PROCESS_TEST(Suite, Name) { checks } defines Suite.Name, which runs
// Suite.ChildName in a child process, and Suite.ChildName holding the checks,
// skipped outside such a child.  With a fixture, write the two tests out:
// TEST_F(F, Name) { run_in_fresh_process("F.ChildName"); }
// and TEST_F(F, ChildName) { SKIP_OUTSIDE_FRESH_PROCESS(); checks }.
#define FRESH_PROCESS_TEST(suite, name)                                                  \
  static void suite##_##name##_in_fresh_process();                                       \
  TEST(suite, Child##name)                                                               \
  {                                                                                      \
    SKIP_OUTSIDE_FRESH_PROCESS();                                                        \
    suite##_##name##_in_fresh_process();                                                 \
  }                                                                                      \
  TEST(suite, name) { run_in_fresh_process(#suite ".Child" #name); }                     \
  static void suite##_##name##_in_fresh_process()
