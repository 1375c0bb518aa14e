/*
 * Chained hashing over an array of buckets with a prime count. The key's hash modulo that count
 * picks a chain, which Table_put and Table_get search with the table's cmp, so keys that compare
 * equal must also hash equal. When an insertion leaves more than two entries per bucket, grow
 * relinks the existing entries into a larger array. Table_toArray walks the buckets in order, so
 * its listing order can change after growth.
 */
#include "platform/services/table.hpp"

#include <cstdint>

#include "interface/xq-mem.hpp"

namespace {

struct binding
{
  binding *link;
  const void *key;
  void *value;
};

// Follows the cmp convention that zero means equal; no ordering is implied.
int pointer_cmp(const void *x, const void *y) { return x != y; }
unsigned pointer_hash(const void *key)
{
  // The two low bits are the same for pointers aligned to four bytes and would leave buckets
  // unused.
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(key) >> 2);
}

const int primes[] = {509,       1021,      2053,      4093,      8191,     16381,
                      32771,     65521,     131071,    262139,    524287,   1048573,
                      2097143,   4194301,   8388593,   16777213,  33554393, 67108859,
                      134217689, 268435399, 536870909, 1073741789};
const int n_primes = sizeof(primes) / sizeof(primes[0]);

}  // namespace

struct Table_rec
{
  int size;    // number of buckets
  int length;  // number of entries
  int (*cmp)(const void *x, const void *y);
  unsigned (*hash)(const void *key);
  binding **buckets;
};

namespace {

// The smallest listed prime of at least n (the largest for huge n).
int bucket_count_for(int n)
{
  // The loop stops at the last prime even if it is below n; n = 1019 gives 1021.
  int i = 0;
  while (i < n_primes - 1 && primes[i] < n) i++;
  return primes[i];
}

void grow(Table_T t)
{
  int newsize = bucket_count_for(2 * t->size + 1);
  // At the largest prime no bigger size exists, so the table keeps its array and the chains simply
  // get longer.
  if (newsize <= t->size) return;
  auto buckets = static_cast<binding **>(getmem(sizeof(binding *) * static_cast<size_t>(newsize)));
  for (int i = 0; i < t->size; i++)
    for (binding *p = t->buckets[i], *next; p != nullptr; p = next)
      {
        // Read the old link first, because relinking p into its new chain overwrites it.
        next = p->link;
        unsigned h = t->hash(p->key) % static_cast<unsigned>(newsize);
        p->link = buckets[h];
        buckets[h] = p;
      }
  t->buckets = buckets;
  t->size = newsize;
}

}  // namespace

extern "C" {

Table_T Table_new(int hint, int cmp(const void *x, const void *y), unsigned hash(const void *key))
{
  if (hint < 0) hint = 0;
  auto t = static_cast<Table_T>(getmem(sizeof(Table_rec)));
  t->size = bucket_count_for(hint);
  t->length = 0;
  t->cmp = cmp != nullptr ? cmp : pointer_cmp;
  t->hash = hash != nullptr ? hash : pointer_hash;
  t->buckets = static_cast<binding **>(getmem(sizeof(binding *) * static_cast<size_t>(t->size)));
  return t;
}

void Table_free(Table_T *table)
{
  if (table == nullptr || *table == nullptr) return;
  // Entries are not freed one by one; they are left to the collector.
  freemem((*table)->buckets);
  freemem(*table);
  *table = nullptr;
}

int Table_length(Table_T table) { return table == nullptr ? 0 : table->length; }

void *Table_put(Table_T table, const void *key, void *value)
{
  unsigned h = table->hash(key) % static_cast<unsigned>(table->size);
  for (binding *p = table->buckets[h]; p != nullptr; p = p->link)
    if (table->cmp(key, p->key) == 0)
      {
        void *prev = p->value;
        p->value = value;
        return prev;
      }
  auto p = static_cast<binding *>(getmem(sizeof(binding)));
  p->key = key;
  p->value = value;
  p->link = table->buckets[h];
  table->buckets[h] = p;
  table->length++;
  // With 509 buckets, the 1019th entry triggers growth to 1021 buckets.
  if (table->length > 2 * table->size) grow(table);
  return nullptr;
}

void *Table_get(Table_T table, const void *key)
{
  unsigned h = table->hash(key) % static_cast<unsigned>(table->size);
  for (binding *p = table->buckets[h]; p != nullptr; p = p->link)
    if (table->cmp(key, p->key) == 0) return p->value;
  return nullptr;
}

void **Table_toArray(Table_T table, void *end)
{
  // Two slots for each entry and one for the end marker, so an empty table gives just end.
  auto array =
      static_cast<void **>(getmem(sizeof(void *) * (2 * static_cast<size_t>(table->length) + 1)));
  int j = 0;
  for (int i = 0; i < table->size; i++)
    for (binding *p = table->buckets[i]; p != nullptr; p = p->link)
      {
        array[j++] = const_cast<void *>(p->key);
        array[j++] = p->value;
      }
  array[j] = end;
  return array;
}

}  // extern "C"
