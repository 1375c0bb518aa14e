// The C interfaces of the engine's private modules: libraries beside the
// engine library, each wrapping one rarely used dependency, opened on first
// use through LazyLibrary (platform/services/lazy-library.hpp).  Only plain data and
// callbacks cross: no object allocated on one side is freed on the other.
#pragma once

#include <gmp.h>

#include <cstddef>

extern "C" {

// libxqengine_frobby.so ------------------------------------------------------

// Receives one minimal generator of the dual: `width` exponents.
typedef void (*xq_frobby_consumer)(void *context, mpz_ptr *exponents);

// The Alexander dual of the monomial ideal whose `count` generators have the
// exponent vectors (each `width` entries) stored one after another in
// `exponents`, reflected in `top` (at least `width` entries), or in the
// least common multiple of the generators when `top` is null.  Returns false
// when Frobby refuses `top`.
#define XQ_FROBBY_ALEXANDER_DUAL "xq_frobby_alexander_dual"
typedef bool (*xq_frobby_alexander_dual_fn)(size_t width, size_t count, const int *exponents,
                                            const mpz_t *top, xq_frobby_consumer consume,
                                            void *context);

// libxqengine_normaliz.so ----------------------------------------------------

// Receives one lattice point: `dim` coordinates.
typedef void (*xq_normaliz_consumer)(void *context, const mpz_srcptr *point);

// The lattice points of {x in Z^dim : A x <= b}, A given by rows (`rows`
// times `dim` entries, row after row), passed to `consume` in libnormaliz's
// order.  Returns true on success; otherwise writes the reason (at most
// `errorSize` bytes with the terminating null) to `error`.
#define XQ_NORMALIZ_LATTICE_POINTS "xq_normaliz_lattice_points"
typedef bool (*xq_normaliz_lattice_points_fn)(int dim, size_t rows, const mpz_srcptr *A,
                                              const mpz_srcptr *b, xq_normaliz_consumer consume,
                                              void *context, char *error, size_t errorSize);
}
