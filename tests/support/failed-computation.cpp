/*
 * Restarts one computation three times and compares status and message, the first message serving
 * as the reference for the two later starts.
 */
#include "support/failed-computation.hpp"

#include <gtest/gtest.h>

#include "platform/computations/comp.hpp"
#include "platform/text/error.hpp"

namespace xqtest {

void expect_stays_failed(Computation *c, const std::string &prefix, const std::string &what)
{
  std::string first;
  for (int start = 0; start < 3; start++)
    {
      // Without this, a message left by the previous start could pass for a new one.
      clear_error();
      EXPECT_NO_THROW(c->start_computation()) << what << ", start " << start;
      EXPECT_EQ(c->status(), StatusFailed) << what << ", start " << start;
      const std::string message = error_message();
      if (start == 0)
        {
          first = message;
          // rfind with position 0 can match only at the very start.
          EXPECT_EQ(first.rfind(prefix, 0), 0u) << what << ": " << first;
        }
      else
        EXPECT_EQ(message, first) << what << ", start " << start;
    }
  clear_error();
}

}  // namespace xqtest
