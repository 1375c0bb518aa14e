/*
 * Starts the collector before GoogleTest, then runs the selected tests.
 */
#include <gtest/gtest.h>

#include "interface/xq-mem.hpp"

int main(int argc, char **argv)
{
  engine_gc_init();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
  return RUN_ALL_TESTS();
}
