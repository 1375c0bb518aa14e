// The monomial hash table of the newer F4 code: gives each distinct
// monomial a small index (from 1; 0 is a placeholder), keeping one copy of
// it in an arena.  Open addressing with linear probing, kept at most a
// quarter full; the caller supplies each monomial's hash (hashConstants()
// holds 64 pseudo-random words, one per variable index, for that).
#pragma once

#include <cstdint>
#include <vector>

#include "f4/memblock.hpp"
#include "gb-f4/MonomialView.hpp"

namespace newf4 {

struct HashTableStats
{
  uint64_t calls = 0;           // lookups
  uint64_t clashes = 0;         // occupied buckets passed over
  uint64_t max_run_length = 0;  // the longest probe run
  uint64_t monequal_calls = 0;  // full comparisons after equal hashes
  uint64_t monequal_false = 0;  // of those, the ones that differed

  // The five counters on standard output, one line each.
  void dump() const;
};

class MonomialHashTable
{
  MemoryBlock arena;
  std::vector<MonomialView> monomials;  // by index; entry 0 a placeholder
  std::vector<uint64_t> hash_values;    // by index; entry 0 is 0
  std::vector<uint64_t> hash_constants;
  int32_t log_size;
  uint64_t mask;
  uint64_t threshold;
  std::vector<int32_t> buckets;  // 0 or a monomial index
  HashTableStats stats;

 public:
  // 2^log_size buckets (1 <= log_size <= 32, else std::invalid_argument).
  explicit MonomialHashTable(int log_size);
  MonomialHashTable(const MonomialHashTable &) = delete;
  MonomialHashTable &operator=(const MonomialHashTable &) = delete;

  // The index of m, inserting a copy when it is new.  Grows the table
  // first (printing its progress) when it holds threshold entries.
  int32_t find(const MonomialView &m, uint64_t hash);

  void grow();
  void reInsert(int32_t index);
  // Empties the table; the bucket count stays.
  void reset();
  void dump() const;
  void dumpBuckets() const;

  // Stored monomials, the placeholder not counted.
  size_t size() const { return monomials.size() - 1; }
  MonomialView monomialAt(int32_t index) const { return monomials[static_cast<size_t>(index)]; }
  uint64_t hashValueAt(int32_t index) const { return hash_values[static_cast<size_t>(index)]; }
  const std::vector<uint64_t> &hashConstants() const { return hash_constants; }
  const HashTableStats &statistics() const { return stats; }
  size_t bucketCount() const { return buckets.size(); }
  uint64_t growThreshold() const { return threshold; }
};

}  // namespace newf4
