// Engine start-up and the process-wide values defined with it.
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"

extern "C" {
// One-time start-up; later calls return at once.
void IXq_initialize();
}

// Sets the linked BLAS to one thread and stops its idle workers, unless the
// host set OPENBLAS_NUM_THREADS (run at load time; safe to call again).
void engine_limit_blas_threads();

// The pending error message as a new boundary string; reading clears it.
Xq_string IXq_last_error_message();

// Capacities of the geobucket levels: entry i is 4^(i+1).
extern const int32_t heap_size[15];
