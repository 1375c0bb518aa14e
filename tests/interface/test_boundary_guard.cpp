// The guard of the boundary functions: whatever escapes the body becomes the
// pending message and the failure value.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "exceptions.hpp"
#include "interface/boundary-checks.hpp"
#include "platform/text/error.hpp"

TEST(BoundaryGuard, EveryExceptionBecomesTheMessage)
{
  clear_error();
  EXPECT_EQ(boundary::guarded(7, "a ring-element operation", [] { return 1; }), 1);
  EXPECT_FALSE(error());
  EXPECT_EQ(boundary::guarded(-1, "a ring-element operation",
                              []() -> int { throw std::bad_alloc(); }),
            -1);
  EXPECT_EQ(take_error_message(), "out of memory in a ring-element operation");
  EXPECT_EQ(boundary::guarded(-2, "a ring map",
                              []() -> int { throw exc::engine_error("expected same ring"); }),
            -2);
  EXPECT_EQ(take_error_message(), "expected same ring");
  // An engine message with a percent sign is data, not a format.
  EXPECT_EQ(boundary::guarded(false, "a ring map",
                              []() -> bool { throw exc::engine_error("100% full"); }),
            false);
  EXPECT_EQ(take_error_message(), "100% full");
  EXPECT_EQ(boundary::guarded(static_cast<const char *>(nullptr), "the path tracker",
                              []() -> const char * { throw 3; }),
            nullptr);
  EXPECT_EQ(take_error_message(), "unexpected failure in the path tracker");
}
