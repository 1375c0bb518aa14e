// A hash table from keys to values, both opaque pointers, compared and
// hashed by the functions given at creation (pointer identity when null).
// Its storage is collected memory that the collector scans, so stored keys
// and values stay reachable while the table holds them.
#pragma once

extern "C" {
typedef struct Table_rec *Table_T;

// hint: the expected number of entries.
Table_T Table_new(int hint, int cmp(const void *x, const void *y), unsigned hash(const void *key));
// Releases the table and nulls the caller's pointer.
void Table_free(Table_T *table);
int Table_length(Table_T table);
// Stores value under key; returns the value previously stored under an
// equal key (which keeps its first key), or null.
void *Table_put(Table_T table, const void *key, void *value);
// The value stored under an equal key, or null.
void *Table_get(Table_T table, const void *key);
// A new array key, value, key, value, ... of every entry, ended by end.
void **Table_toArray(Table_T table, void *end);
}
