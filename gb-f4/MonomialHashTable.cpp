/*
 * Maps a monomial and its hash to a stable index by probing buckets that hold indices into two
 * parallel vectors, monomials and hash_values. Bucket value 0 means empty, which is why index 0 is
 * never given out. Growing rebuilds only the buckets, so indices survive it; reset makes them all
 * invalid.
 */
#include "gb-f4/MonomialHashTable.hpp"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace newf4 {

namespace {

// 64 fixed words: the first four chosen, the rest from splitmix64.
std::vector<uint64_t> makeHashConstants()
{
  std::vector<uint64_t> result = {0xae2e0fb0d52024fcULL, 0x3648a2bdbf688026ULL,
                                  0xd16cd45bf6540ca4ULL, 0xe075fe693afa6aa0ULL};
  // The start state is fixed, so every table gets the same 64 words and a hash made with one
  // table's constants fits another.
  uint64_t state = 0x6a09e667f3bcc909ULL;
  while (result.size() < 64)
    {
      uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      result.push_back(z ^ (z >> 31));
    }
  return result;
}

}  // namespace

void HashTableStats::dump() const
{
  std::cout << "  number of calls   = " << calls << std::endl;
  std::cout << "  number of clashes = " << clashes << std::endl;
  std::cout << "  max run length    = " << max_run_length << std::endl;
  std::cout << "  monequal calls    = " << monequal_calls << std::endl;
  std::cout << "  monequal false    = " << monequal_false << std::endl;
}

MonomialHashTable::MonomialHashTable(int logSize)
    : monomials(1), hash_values(1, 0), hash_constants(makeHashConstants()), log_size(logSize)
{
  // Checked before the shifts below use it. For example, 4 gives 16 buckets, mask 15 and threshold
  // 4.
  if (logSize < 1 || logSize > 32)
    throw std::invalid_argument("hash table log size must lie in 1..32");
  mask = (uint64_t(1) << log_size) - 1;
  threshold = (uint64_t(1) << log_size) / 4;
  buckets.assign(size_t(1) << log_size, 0);
}

int32_t MonomialHashTable::find(const MonomialView &m, uint64_t hash)
{
  stats.calls++;
  // Must come before the first probe, since growing changes mask and buckets. The count includes
  // the placeholder: with threshold 4, a call that finds three monomials stored grows the table,
  // even if m is already one of them.
  if (monomials.size() >= threshold) grow();
  uint64_t i = hash & mask;
  uint64_t run = 0;
  for (;;)
    {
      int32_t n = buckets[i];
      // Single entries are never removed, so an empty bucket proves that m is absent.
      if (n == 0)
        {
          int32_t index = static_cast<int32_t>(monomials.size());
          int32_t len = m.size();
          int32_t *copy = arena.allocateArray<int32_t>(static_cast<size_t>(len)).first;
          std::memcpy(copy, m.data(), sizeof(int32_t) * static_cast<size_t>(len));
          buckets[i] = index;
          monomials.emplace_back(copy);
          hash_values.push_back(hash);
          stats.max_run_length = std::max(stats.max_run_length, run);
          return index;
        }
      // Comparing hashes first avoids most full comparisons. Equal monomials must come with equal
      // hashes, or the same monomial is stored twice under different indices.
      if (hash_values[static_cast<size_t>(n)] == hash)
        {
          stats.monequal_calls++;
          if (monomialsEqual(monomials[static_cast<size_t>(n)], m))
            {
              stats.max_run_length = std::max(stats.max_run_length, run);
              return n;
            }
          stats.monequal_false++;
        }
      stats.clashes++;
      run++;
      i = (i + 1) & mask;
    }
}

void MonomialHashTable::grow()
{
  std::cout << "Growing hash table..." << std::flush;
  dump();
  log_size++;
  threshold *= 2;
  mask = (uint64_t(1) << log_size) - 1;
  // A bucket depends on the mask, so all entries are placed again: hash 20 starts at bucket 4 of
  // 16 but at bucket 20 of 32.
  std::vector<int32_t>(size_t(1) << log_size, 0).swap(buckets);
  for (size_t i = 1; i < monomials.size(); ++i) reInsert(static_cast<int32_t>(i));
  std::cout << "...Done" << std::endl;
}

// Makes no equality test, so the index must not be in the buckets already. Clashes met here add to
// the same counter as those of find.
void MonomialHashTable::reInsert(int32_t index)
{
  uint64_t i = hash_values[static_cast<size_t>(index)] & mask;
  while (buckets[i] != 0)
    {
      stats.clashes++;
      i = (i + 1) & mask;
    }
  buckets[i] = index;
}

void MonomialHashTable::reset()
{
  std::fill(buckets.begin(), buckets.end(), 0);
  arena.releaseAll();
  // Drops the views into the released arena but keeps the placeholder, so numbering starts at 1
  // again.
  monomials.resize(1);
  hash_values.resize(1);
  stats = HashTableStats();
}

void MonomialHashTable::dump() const
{
  std::cout << "--hash table info--" << std::endl;
  std::cout << "  size of hashtable = " << buckets.size() << std::endl;
  std::cout << "  threshold         = " << threshold << std::endl;
  std::cout << "  number of monoms  = " << size() << std::endl;
  stats.dump();
}

void MonomialHashTable::dumpBuckets() const
{
  for (size_t n = 0; n < buckets.size(); ++n)
    {
      if (n % 100 == 0) std::cout << std::endl;
      std::cout << buckets[n] << " ";
    }
  std::cout << std::endl;
}

}  // namespace newf4
