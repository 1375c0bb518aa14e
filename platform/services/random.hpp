// The engine core's random-number service (a seeded 64-bit generator).
#pragma once

#include <cstdint>
#include <gmp.h>

extern "C" {
void rawRandomInitialize();
// Seeds the generator; the same seed gives the same sequence.
void rawSetRandomSeed(int32_t seed);
// Uniform in 0 .. max-1; 0 when max <= 0.
int32_t rawRandomInt(int32_t max);
// Uniform in 0 .. max-1; 0 when max is 0.
unsigned long rawRandomULong(unsigned long max);
// A random rational of height at most the given bound (0: the service's default).
void rawSetRandomQQ(mpq_ptr result, int32_t height);
// The height used when rawSetRandomQQ is given 0.
void rawSetRandomMax(int32_t height);
}
