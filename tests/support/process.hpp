#pragma once

// The test process itself: its threads, and a child copy running one test.

#include <string>

// Threads of this process (/proc/self/task); -1 if unreadable.
int thread_count();

// Whether a file whose name contains `name` is mapped into this process.
bool mapped(const std::string &name);

// Runs this test program again with ENV (assignments "A=1 B=2") added to its
// environment and only the tests FILTER selects; answers what it printed on
// standard output and standard error.
std::string run_this_program(const std::string &env, const std::string &filter);

// The bytes of a file ("" when it cannot be read).
std::string read_file(const std::string &path);

// A shell command run to its end.
struct CommandRun
{
  bool exited = false;  // false: ended by a signal
  int status = -1;      // the exit status when exited
  std::string out, err;
};
// Runs the shell command in a fresh directory that holds `input` as
// in.txt, its standard output and error captured.
CommandRun run_command(const std::string &command, const std::string &input = "");
