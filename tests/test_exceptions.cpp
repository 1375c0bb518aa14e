/*
 * Checks the text that the engine's exception types carry and the text that a catch-all handler
 * reports. The first tests read what() directly or through a handler for the common base,
 * exc::engine_error. The last throws engine errors, standard exceptions and a plain int, and asks
 * exc::current_message to describe whichever is in flight, so that call has to be made inside the
 * handler.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "exceptions.hpp"

TEST(EngineErrors, DivisionByZeroText)
{
  EXPECT_STREQ(exc::division_by_zero_error().what(), "division by zero");
}

TEST(EngineErrors, BaseHandlerCatchesEverySubclass)
{
  auto caught = [](auto thrower) -> std::string {
    try
      {
        thrower();
    } catch (const exc::engine_error &e)
      {
        return e.what();
    }
    // Reached only when thrower returns; an exception outside the engine's family leaves the
    // lambda.
    return "not caught";
  };
  EXPECT_EQ(caught([] { throw exc::division_by_zero_error(); }), "division by zero");
  EXPECT_EQ(caught([] { throw exc::internal_error("no generator"); }), "no generator");
  EXPECT_EQ(caught([] { throw parsing_error("unexpected token"); }), "unexpected token");
  EXPECT_EQ(caught([] { throw exc::engine_error("plain"); }), "plain");
}

// What a catch-all reports: the engine's own text, out of memory by the
// operation's name, and never the name of a C++ type.
TEST(EngineErrors, MessageOfTheCurrentException)
{
  struct Case
  {
    const char *what;
    std::function<void()> thrower;
    const char *message;
  };
  // reserve past max_size throws std::length_error, which counts as out of memory here. The text
  // of the runtime_error is appended after a colon, but an empty text or a bare type name is left
  // out.
  const std::vector<Case> cases = {
      {"engine error", [] { throw exc::division_by_zero_error(); }, "division by zero"},
      {"allocation", [] { throw std::bad_alloc(); }, "out of memory in the F4 computation"},
      {"array size", [] { throw std::bad_array_new_length(); },
       "out of memory in the F4 computation"},
      {"container size", [] { std::vector<int> v; v.reserve(v.max_size() + 1); },
       "out of memory in the F4 computation"},
      {"library text", [] { throw std::runtime_error("inverse undefined"); },
       "unexpected failure in the F4 computation: inverse undefined"},
      {"type name only", [] { throw std::bad_cast(); }, "unexpected failure in the F4 computation"},
      {"no text", [] { throw std::runtime_error(""); }, "unexpected failure in the F4 computation"},
      {"not an exception", [] { throw 42; }, "unexpected failure in the F4 computation"},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.what);
      // Stays in place if the thrower returns, and then matches no row.
      std::string got = "nothing thrown";
      try
        {
          c.thrower();
        }
      catch (...)
        {
          got = exc::current_message("the F4 computation");
        }
      EXPECT_EQ(got, c.message);
      EXPECT_EQ(got.find("std::"), std::string::npos);
    }
}
