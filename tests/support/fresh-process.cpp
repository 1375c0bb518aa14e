/*
 * Reruns one test in a child marked by an environment variable and judges it by the GoogleTest
 * summary in its output.
 */
#include "support/fresh-process.hpp"

#include "support/process.hpp"

#include <cstdlib>

bool in_fresh_process() { return std::getenv("XQ_FRESH_PROCESS_PROBE") != nullptr; }

void run_in_fresh_process(const std::string &test)
{
  std::string out = run_this_program("XQ_FRESH_PROCESS_PROBE=1", test);
  // Checked first, because a skipped test is not counted as passed below.
  if (out.find("[  SKIPPED ] 1 test") != std::string::npos)
    GTEST_SKIP() << test << " skipped in the child process:\n" << out;
  EXPECT_TRUE(out.find("[  PASSED  ] 1 test.") != std::string::npos &&
              out.find("[  FAILED  ]") == std::string::npos)
      << test << " did not pass in a child process:\n" << out;
}
