#include "support/fresh-process.hpp"

#include "support/process.hpp"

#include <cstdlib>

bool in_fresh_process() { return std::getenv("XQ_FRESH_PROCESS_PROBE") != nullptr; }

::testing::AssertionResult passes_in_fresh_process(const std::string &test)
{
  std::string out = run_this_program("XQ_FRESH_PROCESS_PROBE=1", test);
  if (out.find("[  PASSED  ] 1 test.") != std::string::npos &&
      out.find("[  FAILED  ]") == std::string::npos &&
      out.find("[  SKIPPED ]") == std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << test << " did not pass in a child process:\n" << out;
}
