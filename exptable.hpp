// Exponent tables: hash maps from exponent vectors of a fixed length to
// opaque pointers, for the host.  Keys are the caller's vectors (not
// copied): they must stay reachable and unchanged while stored.
//
// The hash and comparison functions read the vector length from one
// unit-wide variable, set by put and get: operations on two tables must not
// overlap.
#pragma once

#include "platform/services/table.hpp"

extern "C" {
struct exponent_table
{
  int nvars;
  Table_T table;
};

exponent_table *exponent_table_new(int hint, int nvars);
// The value previously stored under an equal vector, or null.
const void *exponent_table_put(exponent_table *E, const int *exponents, const void *value);
const void *exponent_table_get(exponent_table *E, const int *exponents);
int exponent_table_length(exponent_table *E);
// key, value, key, value, ..., null.
const void **exponent_table_to_array(exponent_table *E);
// Releases the table and nulls the caller's pointer.
void exponent_table_free(exponent_table **E);

// Sum of 8 * e[i] (wrapping) over the current vector length.
unsigned int exp_hash(const void *key);
// a[i] - b[i] at the first index where they differ, else 0.
int exp_cmp(const void *a, const void *b);
}
