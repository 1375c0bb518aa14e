#include <gtest/gtest.h>

#include <string>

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
    return "not caught";
  };
  EXPECT_EQ(caught([] { throw exc::division_by_zero_error(); }), "division by zero");
  EXPECT_EQ(caught([] { throw exc::internal_error("no generator"); }), "no generator");
  EXPECT_EQ(caught([] { throw parsing_error("unexpected token"); }), "unexpected token");
  EXPECT_EQ(caught([] { throw exc::engine_error("plain"); }), "plain");
}
