// MonomialHashTable<T>: interns monomials, so that equal monomials become one
// stored pointer.  The table stores pointers only; the monomials live in the
// caller's memory and must outlive their use here.
//
// T supplies value (a pointer to const monomial words), hash_value(m),
// is_equal(a, b) and show(m).  Open addressing with linear probing; the
// table doubles as soon as it holds more than size/16 monomials.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "f4/moninfo.hpp"

// Hash word 0 + word 1: monomials of different components hash apart.
class MonomialsWithComponent
{
  const MonomialInfo *M;

 public:
  typedef const monomial_word *value;
  explicit MonomialsWithComponent(const MonomialInfo *M0) : M(M0) {}
  monomial_word hash_value(value m) const { return m[0] + m[1]; }
  bool is_equal(value a, value b) const { return M->is_equal(a, b); }
  void show(value m) const { M->show(m); }
};

// Hash word 0; equality skips the component word.
class MonomialsIgnoringComponent
{
  const MonomialInfo *M;

 public:
  typedef const monomial_word *value;
  explicit MonomialsIgnoringComponent(const MonomialInfo *M0) : M(M0) {}
  monomial_word hash_value(value m) const { return m[0]; }
  bool is_equal(value a, value b) const
  {
    M->ncalls_is_equal.fetch_add(1, std::memory_order_relaxed);
    if (a[0] != b[0]) return false;
    for (int i = 2; i < M->nslots; i++)
      if (a[i] != b[i]) return false;
    M->ncalls_is_equal_true.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  void show(value m) const { M->show(m); }
};

template <typename T>
class MonomialHashTable
{
 public:
  typedef const monomial_word *value;

 private:
  const T *M;
  value *hashtab;
  int64_t size;
  int logsize;
  int64_t hashmask;
  int64_t threshold;
  int64_t nmonoms;
  int64_t ncalls;
  int64_t nclashes;
  int64_t max_run_length;
  int64_t monequal_count;
  int64_t monequal_fails;

  // Zeroed slots from malloc: the table holds no collected pointers.
  static value *new_slots(int64_t n)
  {
    void *p = std::calloc(static_cast<size_t>(n), sizeof(value));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<value *>(p);
  }

  void store(int64_t slot, value m)
  {
    hashtab[slot] = m;
    nmonoms++;
    if (nmonoms > threshold) grow();
  }

 public:
  MonomialHashTable(const T *M0, int logsize0)
      : M(M0),
        hashtab(nullptr),
        size(0),
        logsize(0),
        hashmask(0),
        threshold(0),
        nmonoms(0),
        ncalls(0),
        nclashes(0),
        max_run_length(0),
        monequal_count(0),
        monequal_fails(0)
  {
    initialize(logsize0);
  }
  ~MonomialHashTable() { std::free(hashtab); }
  MonomialHashTable(const MonomialHashTable &) = delete;
  MonomialHashTable &operator=(const MonomialHashTable &) = delete;

  int64_t get_size() const { return size; }
  int get_logsize() const { return logsize; }
  int64_t get_threshold() const { return threshold; }
  int64_t n_monomials() const { return nmonoms; }
  int64_t n_clashes() const { return nclashes; }

  // Sizes the table to 2^logsize empty slots.  The new slot array is made
  // before any field changes, so a failed allocation leaves the table as
  // it was.
  void initialize(int logsize0)
  {
    if (logsize0 < 0 || logsize0 > 30) throw std::bad_array_new_length();
    int64_t newsize = int64_t{1} << logsize0;
    value *newtab = new_slots(newsize);
    std::free(hashtab);
    hashtab = newtab;
    logsize = logsize0;
    size = newsize;
    threshold = size >> 4;
    hashmask = size - 1;
    nmonoms = 0;
    ncalls = 0;
    nclashes = 0;
    max_run_length = 0;
    monequal_count = 0;
    monequal_fails = 0;
  }

  // Empties every slot; the size stays.
  void reset()
  {
    for (int64_t i = 0; i < size; i++) hashtab[i] = nullptr;
    nmonoms = 0;
    ncalls = 0;
    nclashes = 0;
    max_run_length = 0;
    monequal_count = 0;
    monequal_fails = 0;
  }

  void grow()
  {
    if (logsize + 1 > 30) throw std::bad_array_new_length();
    int64_t newsize = int64_t{1} << (logsize + 1);
    value *newtab = new_slots(newsize);
    value *old = hashtab;
    int64_t oldsize = size;
    hashtab = newtab;
    logsize++;
    size = newsize;
    threshold = size >> 4;
    hashmask = size - 1;
    nmonoms = 0;
    for (int64_t i = 0; i < oldsize; i++)
      if (old[i] != nullptr) insert(old[i]);
    std::free(old);
  }

  // Stores m without looking for an equal monomial.
  void insert(value m)
  {
    int64_t slot = static_cast<int64_t>(M->hash_value(m)) & hashmask;
    while (hashtab[slot] != nullptr)
      {
        nclashes++;
        slot = (slot + 1) & hashmask;
      }
    store(slot, m);
  }

  // True, with result the stored monomial, when one equal to m is present;
  // otherwise m is stored, result = m, and the answer is false.
  bool find_or_insert(value m, value &result)
  {
    int64_t slot = static_cast<int64_t>(M->hash_value(m)) & hashmask;
    while (hashtab[slot] != nullptr)
      {
        if (M->is_equal(hashtab[slot], m))
          {
            result = hashtab[slot];
            return true;
          }
        slot = (slot + 1) & hashmask;
      }
    result = m;
    store(slot, m);
    return false;
  }

  void dump() const
  {
    fprintf(stdout, "--hash table info--\n");
    fprintf(stdout, "  size of hashtable = %ld\n", static_cast<long>(size));
    fprintf(stdout, "  number of monoms  = %ld\n", static_cast<long>(nmonoms));
    fprintf(stdout, "  number of calls   = %ld\n", static_cast<long>(ncalls));
    fprintf(stdout, "  number of clashes = %ld\n", static_cast<long>(nclashes));
    fprintf(stdout, "  max run length    = %ld\n", static_cast<long>(max_run_length));
    fprintf(stdout, "  monequal calls    = %ld\n", static_cast<long>(monequal_count));
    fprintf(stdout, "  monequal false    = %ld\n", static_cast<long>(monequal_fails));
  }

  void show() const
  {
    int64_t run = 0;
    for (int64_t i = 0; i < size; i++)
      {
        if (hashtab[i] == nullptr)
          {
            run++;
            continue;
          }
        if (run > 0) fprintf(stderr, "-- %ld zero elements --\n", static_cast<long>(run));
        run = 0;
        fprintf(stderr, "hash %ld monomial ", static_cast<long>(M->hash_value(hashtab[i])));
        M->show(hashtab[i]);
        fprintf(stderr, "\n");
      }
    if (run > 0) fprintf(stderr, "-- %ld zero elements --\n", static_cast<long>(run));
  }
};

extern template class MonomialHashTable<MonomialInfo>;
extern template class MonomialHashTable<MonomialsWithComponent>;
extern template class MonomialHashTable<MonomialsIgnoringComponent>;
