// The failure of a computation midway.
//
// An error thrown in the middle of a step (an exponent overflow, memory)
// leaves the step's elements and pairs half made: going on from there would
// finish with a basis (or a resolution) that lacks the failed step.  So a
// computation that failed stays failed, and every later start reports the
// same error.
#pragma once

#include <string>

#include "exceptions.hpp"
#include "platform/text/error.hpp"

class StepFailure
{
 public:
  // where names the computation in messages that need it ("out of memory
  // in ...").
  explicit StepFailure(const char *where = "the Groebner basis computation") : where_(where) {}

  // Runs compute unless an earlier run failed.  False (the error reported
  // through ERROR) when this or an earlier run failed.
  template <typename Compute>
  bool run(Compute &&compute)
  {
    if (message_.empty())
      try
        {
          compute();
          return true;
      } catch (...)
        {
          message_ = exc::current_message(where_);
      }
    ERROR("%s", message_.c_str());
    return false;
  }

  // The same for a compute that reports a failure through ERROR and sets
  // reported instead of throwing: the pending error becomes the record's.
  template <typename Compute>
  bool run(Compute &&compute, const bool &reported)
  {
    return run([&] {
      compute();
      if (!reported) return;
      std::string m = take_error_message();
      throw exc::engine_error(m.empty() ? std::string(where_) + " failed" : m);
    });
  }

 private:
  const char *where_;
  std::string message_;
};
