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

// libxqengine_ntl.so ---------------------------------------------------------

// Receives entry (row, column) of a result matrix.
typedef void (*xq_ntl_entry_consumer)(void *context, size_t row, size_t column,
                                      mpz_srcptr value);

// LLL reduction through NTL of the `columns` columns of the `rows` x
// `columns` integer matrix whose entries are given row after row in
// `entries`.  Strategy 2 is NTL's exact LLL with threshold a/b, 3 LLL_FP,
// 5 LLL_QP, 6 LLL_XD, 7 LLL_RR, each with delta = a/b.  On success every
// entry of the reduced matrix goes to `reduced` and, when `transform` is not
// null, every entry of the `columns` x `columns` transform U (reduced =
// original * U) to `transform`; nothing is passed on failure, which writes
// the reason (at most `errorSize` bytes with the terminating null) to
// `error`.
#define XQ_NTL_LLL "xq_ntl_lll"
typedef bool (*xq_ntl_lll_fn)(size_t rows, size_t columns, const mpz_srcptr *entries,
                              int strategy, long a, long b, xq_ntl_entry_consumer reduced,
                              xq_ntl_entry_consumer transform, void *context, char *error,
                              size_t errorSize);
}
