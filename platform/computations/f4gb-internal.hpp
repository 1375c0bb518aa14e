// Internal pieces of the F4 engine: the matrix builder and the reducers.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "f4/f4-mem.hpp"
#include "f4/f4-spairs.hpp"
#include "platform/computations/f4gb.hpp"

// A new pivot row of a reduced matrix: increasing columns, the first
// coefficient one.
struct F4GB::NewRow
{
  f4_vector<int> cols;
  f4_vector<uint32_t> res;  // residue path
  // The same row in 16 bits, made when a narrow row becomes a new pivot.
  f4_vector<uint16_t> cols16;
  f4_vector<uint16_t> res16;
  // Filling most of its span as a new pivot: its coefficients from the
  // lead column to the last, zeros included.
  f4_vector<uint32_t> dense;
  ElementArray coeffs;        // vector-arithmetic path
  bool has_coeffs = false;
};

// The columns of the matrix being built, by monomial: open addressing with
// linear probing, at most half full.  A slot holds a column's number, 32
// bits of the mixed hash and the column's key: in the compact form the
// exponents a byte each (variables 0..7 in k0, 8..15 in k1), so that a
// probe compares two words; otherwise the column's monomial (in k0), read
// only when the hash bits agree and fetched ahead for a lookup due soon.
// Lookups may run on several threads while one thread at a time inserts,
// as long as the table has room for every insertion (reserve): a slot's
// column number is published last.
class F4GB::ColumnTable
{
 public:
  struct Slot
  {
    uint64_t k0;
    uint64_t k1;
    uint32_t tag;
    int32_t col;  // -1: empty
    const monomial_word *monom() const { return reinterpret_cast<const monomial_word *>(k0); }
  };

 private:
  const MonomialInfo *M;
  f4_vector<Slot> slots;
  // Not ints, so that the row loops' column stores cannot change them.
  size_t logsize;
  size_t mask;  // slots.size() - 1
  size_t count = 0;
  bool compact = false;

  static uint64_t mix(monomial_word hash) { return static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ULL; }
  size_t index(uint64_t h) const { return static_cast<size_t>(h >> (64 - logsize)); }
  void grow(const f4_vector<column_elem> &cols);

 public:
  static constexpr int kMinLogSize = 10;
  ColumnTable(const MonomialInfo *M0, int logsize0);
  // Empties the table and sets the form of its keys; its size stays.
  void reset(bool compact_keys);
  bool is_compact() const { return compact; }
  // The compact key of m; false when an exponent exceeds a byte.
  bool key_of(const_packed_monomial m, uint64_t &k0, uint64_t &k1) const;
  // Fetches the slot where a monomial of hash word `hash` is looked for.
  void prefetch(monomial_word hash) const { __builtin_prefetch(&slots[index(mix(hash))]); }
  // Fetches the monomial of the first slot probed for `hash` (its slot
  // fetched before); nothing in the compact form.
  void prefetch_monomial(monomial_word hash) const
  {
    const Slot &s = slots[index(mix(hash))];
    if (__atomic_load_n(&s.col, __ATOMIC_ACQUIRE) >= 0) __builtin_prefetch(s.monom());
  }
  // The slot holding the column whose monomial has hash word `hash` and
  // satisfies equal(slot), or the empty slot where it belongs; col is the
  // column seen there (-1: empty).
  template <typename Equal>
  size_t probe(monomial_word hash, const Equal &equal, int32_t &col) const
  {
    uint64_t h = mix(hash);
    uint32_t tag = static_cast<uint32_t>(h);
    for (size_t i = index(h);; i = (i + 1) & mask)
      {
        const Slot &s = slots[i];
        col = __atomic_load_n(&s.col, __ATOMIC_ACQUIRE);
        if (col < 0 || (s.tag == tag && equal(s))) return i;
      }
  }
  // In the compact form: the column of key (k0, k1), or -1.
  int find_compact(monomial_word hash, uint64_t k0, uint64_t k1) const
  {
    const Slot *sl = slots.data();
    for (size_t i = index(mix(hash));; i = (i + 1) & mask)
      {
        const Slot &s = sl[i];
        int32_t col = __atomic_load_n(&s.col, __ATOMIC_ACQUIRE);
        if (col < 0 || (s.k0 == k0 && s.k1 == k1)) return col;
      }
  }
  // The column whose monomial has hash word `hash` and satisfies
  // equal(slot), or -1.
  template <typename Equal>
  int find(monomial_word hash, const Equal &equal) const
  {
    int32_t col;
    probe(hash, equal, col);
    return col;
  }
  // Puts column c, just appended to cols (its compact key k0, k1), into
  // the empty slot `at` that probe() found for its hash word.
  void insert_at(size_t at, monomial_word hash, const f4_vector<column_elem> &cols, int c, uint64_t k0,
                 uint64_t k1)
  {
    Slot &s = slots[at];
    s.k0 = compact ? k0 : reinterpret_cast<uint64_t>(cols[static_cast<size_t>(c)].monom);
    s.k1 = k1;
    s.tag = static_cast<uint32_t>(mix(hash));
    __atomic_store_n(&s.col, c, __ATOMIC_RELEASE);
    if (++count * 2 > slots.size()) grow(cols);
  }
  // Grows the table so that n more columns fit without growing.
  void reserve(size_t n, const f4_vector<column_elem> &cols)
  {
    while ((count + n + 1) * 2 > slots.size()) grow(cols);
  }
};

// Builds the matrix of one degree: the rows of the pairs and generators,
// the reducer rows found by symbolic preprocessing, and the columns in
// decreasing monomial order.
class F4GB::MatrixBuilder
{
  F4GB &E;
  const MonomialInfo *M;
  int nslots;
  ColumnTable H;
  F4Arena<monomial_word> monomials;  // column monomials: nslots words + the column number
  F4Arena<int> comps;                // column indices of the rows
  F4Arena<uint16_t> narrow;          // the reducer rows' columns in 16 bits
  std::unordered_set<uint64_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     MallocAllocator<uint64_t>>
      seen;  // (lead column, element) of basis rows
  std::vector<int> divisors;  // scratch of the reducer search

  // A column monomial looked for: a * mult (mult null: a), its hash word
  // and, in the compact form, its key.
  struct Term
  {
    monomial_word hash;
    uint64_t k0, k1;
    const_packed_monomial a, mult;
  };
  bool compact_failed = false;  // a key of this build does not fit the compact form
  bool compact_fits = true;     // no build has failed in the compact form
  f4_vector<uint64_t> newkeys;  // compact keys (two words) by column, in the order made

  // s = a * b (b null: s = a).
  bool is_product(const_packed_monomial s, const_packed_monomial a, const_packed_monomial b) const;
  bool matches(const ColumnTable::Slot &s, const Term &x) const
  {
    if (H.is_compact()) return s.k0 == x.k0 && s.k1 == x.k1;
    return is_product(s.monom(), x.a, x.mult);
  }
  int find(const Term &x) const;
  // The column of x, the product written only for a new column.
  int intern(const Term &x);
  // A new column for x, put into the table's empty slot `at`.
  int add_column(size_t at, const Term &x);
  int intern(const_packed_monomial m);
  packed_monomial new_column();
  // One pass of build in the table's form; false when a key does not fit it.
  bool build_pass(const std::vector<spair> &pairs, bool compact);
  // A new row of the element times the multiplier (null: the generator
  // itself); fill_rows gives it its columns.
  int add_row(bool from_gens, int elem, packed_monomial multiplier);
  // The columns of the rows from `first` on, new columns made as needed.
  // With several threads the rows look their columns up in parallel, a
  // slice of rows at a time, and a monomial not found is interned under a
  // lock.  The numbering of the columns then depends on the threads; their
  // sorting afterwards does not.
  void fill_rows(size_t first);
  // Sets r's columns to lookup(term, multiplier); true when one is -1.
  template <typename Lookup>
  bool fill_row(row_elem &r, const Lookup &lookup) const;

 public:
  coefficient_matrix *mat = nullptr;
  f4_vector<int> todo;          // rows to reduce, in the order made
  f4_vector<int> pivot_of;      // by column: the reducer row, or -1
  f4_vector<packed_monomial> colmonoms;  // by column, after sorting
  // By column, after sorting, when the build used compact keys: the
  // column's hash word and key (three words), and its largest exponent.
  f4_vector<uint64_t> colkeys;
  f4_vector<uint8_t> colmax;
  // By column: its reducer row's columns in 16 bits, when the residues
  // are narrow and every column number fits; otherwise empty.
  f4_vector<const uint16_t *> narrow_of;

  MatrixBuilder(F4GB &E0);
  // Builds the matrix of the pending pairs into mat (replacing its rows).
  void build(const std::vector<spair> &pairs, coefficient_matrix *m);
};

// Residue path: ZZ/p with p < 2^32.
class F4GB::PrimeReducer
{
  const F4GB &E;
  const coefficient_matrix &mat;
  const f4_vector<int> &pivot_of;
  const f4_vector<const uint16_t *> &narrow_of;
  uint64_t p;
  uint64_t lazy_bound;  // cancellations a dense row takes before it is normalised

  const uint32_t *coeffs_of(const row_elem &r) const;
  const uint16_t *narrow_coeffs_of(const row_elem &r) const;
  // The calling thread's dense rows, zero: `rows` entries per column,
  // interleaved, 32-byte aligned.
  uint64_t *dense_row_of_thread(size_t rows) const;
  // Phases 2 and 3 on the rows phase 1 left (live: the nonzero ones in
  // their order), the new pivots read in View's form.
  template <typename View>
  bool new_pivots(f4_vector<NewRow> &reduced, const f4_vector<size_t> &live,
                  const f4_vector<int> &free_cols, View, f4_vector<NewRow> &result, F4GB::Stats &stats);

 public:
  PrimeReducer(const F4GB &E0, const coefficient_matrix &m, const f4_vector<int> &piv,
               const f4_vector<const uint16_t *> &narrow);
  // New pivot rows; false when interrupted.
  bool reduce(const f4_vector<int> &todo, f4_vector<NewRow> &result, F4GB::Stats &stats);
};

// Any field of the vector arithmetic, through its row operations.
class F4GB::GenericReducer
{
  const F4GB &E;
  const coefficient_matrix &mat;
  const f4_vector<int> &pivot_of;

  const ElementArray &coeffs_of(const row_elem &r) const;

 public:
  GenericReducer(const F4GB &E0, const coefficient_matrix &m, const f4_vector<int> &piv);
  bool reduce(const f4_vector<int> &todo, f4_vector<NewRow> &result, F4GB::Stats &stats);
};
