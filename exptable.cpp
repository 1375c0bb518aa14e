/*
 * Adapts the generic table to int-vector keys: put and get first copy the table's vector length
 * into a shared variable, because the hash and comparison callbacks receive only key pointers.
 */
#include "exptable.hpp"

#include <cstdint>

#include "interface/xq-mem.hpp"

namespace {
int table_nvars = 0;
}

extern "C" {

unsigned int exp_hash(const void *key)
{
  const int *e = static_cast<const int *>(key);
  uint32_t h = 0;
  // Unsigned arithmetic keeps overflow defined. Order does not count: (1,2) and (2,1) both hash to
  // 24, and exp_cmp separates them.
  for (int i = 0; i < table_nvars; i++) h += 8u * static_cast<uint32_t>(e[i]);
  return h;
}

int exp_cmp(const void *a, const void *b)
{
  const int *x = static_cast<const int *>(a);
  const int *y = static_cast<const int *>(b);
  // Unequal entries never give zero, but wrapping can flip the sign: INT_MIN against 1 gives
  // INT_MAX.
  for (int i = 0; i < table_nvars; i++)
    if (x[i] != y[i])
      return static_cast<int>(static_cast<uint32_t>(x[i]) - static_cast<uint32_t>(y[i]));
  return 0;
}

exponent_table *exponent_table_new(int hint, int nvars)
{
  auto E = static_cast<exponent_table *>(getmem(sizeof(exponent_table)));
  E->nvars = nvars;
  E->table = Table_new(hint, exp_cmp, exp_hash);
  return E;
}

const void *exponent_table_put(exponent_table *E, const int *exponents, const void *value)
{
  table_nvars = E->nvars;
  return Table_put(E->table, exponents, const_cast<void *>(value));
}

const void *exponent_table_get(exponent_table *E, const int *exponents)
{
  table_nvars = E->nvars;
  return Table_get(E->table, exponents);
}

int exponent_table_length(exponent_table *E) { return Table_length(E->table); }

const void **exponent_table_to_array(exponent_table *E)
{
  return const_cast<const void **>(Table_toArray(E->table, nullptr));
}

void exponent_table_free(exponent_table **E)
{
  // Since the pointer is nulled below, a repeated call returns here.
  if (E == nullptr || *E == nullptr) return;
  Table_free(&(*E)->table);
  freemem(*E);
  *E = nullptr;
}

}  // extern "C"
