/*
 * Exercises the pending error message, which a newer one replaces and which reading or clearing
 * removes. Internal errors and overflows are counted apart from it, each with its last text. The
 * pending message outlives a single call, so the tests leave none behind.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine.hpp"
#include "exceptions.hpp"
#include "platform/text/error.hpp"

static std::string text(Xq_string_const s) { return std::string(s->array, s->len); }

TEST(ErrorLayer, RoundTripThroughLastErrorMessage)
{
  EXPECT_EQ(error(), 0);
  ERROR("bad %d", 7);
  EXPECT_NE(error(), 0);
  EXPECT_STREQ(error_message(), "bad 7");
  EXPECT_EQ(text(IXq_last_error_message()), "bad 7");
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(text(IXq_last_error_message()), "");
}

TEST(ErrorLayer, NewerMessageReplacesOlder)
{
  ERROR("first");
  ERROR("second %s", "one");
  EXPECT_EQ(take_error_message(), "second one");
  EXPECT_EQ(error(), 0);
  ERROR("x");
  clear_error();
  EXPECT_EQ(error(), 0);
}

TEST(ErrorLayer, InternalErrorsAndOverflowReportsAreObservable)
{
  // Counts are compared with their earlier values, since other tests in the process may have
  // raised them.
  int before = internal_error_count();
  INTERNAL_ERROR("trying to append to an immutable free module.");
  EXPECT_EQ(internal_error_count(), before + 1);
  EXPECT_EQ(last_internal_error(), "trying to append to an immutable free module.");
  EXPECT_EQ(error(), 0);

  int ov_before = safe::ov_count();
  try
    {
      safe::ov("monomial exponent overflow: int32_t + int32_t");
      // Reached only if safe::ov fails to throw.
      ADD_FAILURE() << "safe::ov returned";
    }
  catch (const exc::overflow_error &e)
    {
      EXPECT_STREQ(e.what(), "monomial exponent overflow: int32_t + int32_t");
    }
  EXPECT_EQ(safe::ov_count(), ov_before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t + int32_t");
}
