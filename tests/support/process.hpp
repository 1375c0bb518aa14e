#pragma once

// The test process itself: its threads, and a child copy running one test.

#include <string>

// Threads of this process (/proc/self/task); -1 if unreadable.
int thread_count();

// Runs this test program again with ENV (assignments "A=1 B=2") added to its
// environment and only the tests FILTER selects; answers what it printed on
// standard output and standard error.
std::string run_this_program(const std::string &env, const std::string &filter);
