// Engine start-up and the process-wide values defined with it.
#pragma once

#include <cstdint>

#include "interface/xq-types.hpp"

extern "C" {
// One-time start-up; later calls return at once.
void IXq_initialize();
}

// Sets the BLAS to one thread and stops its idle workers, unless the host
// set OPENBLAS_NUM_THREADS.  `scope` is a dlopen handle, or nullptr for
// every library loaded so far (run at load time for a BLAS the host already
// has, and when the engine opens its own on first use; safe to call again).
void engine_limit_blas_threads(void *scope = nullptr);

// Whether the engine has opened the BLAS or LAPACK (they are opened the
// first time the engine calls one of their functions).
bool engine_blas_loaded();

// The pending error message as a new boundary string; reading clears it.
Xq_string IXq_last_error_message();

// Capacities of the geobucket levels: entry i is 4^(i+1).
extern const int32_t heap_size[15];
