/*
 * Checks that an interrupt raised on one thread stays invisible to others, that a delayed
 * interrupt counts polls, and that the random service repeats its sequence after initialization
 * and respects its bounds.
 */
#include <gtest/gtest.h>

#include <thread>

#include "interrupted.hpp"
#include "platform/host/host.hpp"
#include "platform/services/random.hpp"

TEST(Interrupts, FlagIsPerThread)
{
  host::clear_interrupt();
  EXPECT_FALSE(system_interrupted());
  bool seen_in_other = true;
  std::thread t([&] {
    host::raise_interrupt();
    seen_in_other = system_interrupted();
  });
  t.join();
  EXPECT_TRUE(seen_in_other);
  EXPECT_FALSE(system_interrupted());

  host::raise_interrupt();
  EXPECT_TRUE(system_interrupted());
  // Starts as true so that the check below passes only if the thread really polled and saw false.
  bool other_sees = true;
  std::thread u([&] { other_sees = system_interrupted(); });
  u.join();
  EXPECT_FALSE(other_sees);
  host::clear_interrupt();
  EXPECT_FALSE(system_interrupted());
}

TEST(Interrupts, RaiseAfterPolls)
{
  host::clear_interrupt();
  // The third poll is the first to report the interrupt; it then stays raised until cleared.
  host::raise_interrupt_after(3);
  EXPECT_FALSE(system_interrupted());
  EXPECT_FALSE(system_interrupted());
  EXPECT_TRUE(system_interrupted());
  EXPECT_TRUE(system_interrupted());
  host::clear_interrupt();
  EXPECT_FALSE(system_interrupted());
}

TEST(RandomService, RangesAndReproducibility)
{
  rawRandomInitialize();
  int32_t first[20];
  for (int i = 0; i < 20; i++)
    {
      first[i] = rawRandomInt(10);
      EXPECT_GE(first[i], 0);
      EXPECT_LT(first[i], 10);
    }
  // Initializing again restarts the sequence, so the same 20 draws must come back.
  rawRandomInitialize();
  for (int i = 0; i < 20; i++) EXPECT_EQ(rawRandomInt(10), first[i]);
  EXPECT_EQ(rawRandomInt(0), 0);
  EXPECT_EQ(rawRandomULong(0), 0u);
  for (int i = 0; i < 100; i++) EXPECT_LT(rawRandomULong(32003), 32003u);

  mpq_t q;
  mpq_init(q);
  for (int i = 0; i < 50; i++)
    {
      rawSetRandomQQ(q, 5);
      // The numerator may be negative, so its absolute value is compared.
      EXPECT_LE(mpz_cmpabs_ui(mpq_numref(q), 5), 0);
      EXPECT_LE(mpz_cmp_ui(mpq_denref(q), 5), 0);
    }
  mpq_clear(q);
}
