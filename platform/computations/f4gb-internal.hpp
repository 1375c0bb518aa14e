// Internal pieces of the F4 engine: the matrix builder and the reducers.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "f4/f4-spairs.hpp"
#include "f4/f4-mem.hpp"
#include "f4/monhashtable.hpp"
#include "platform/computations/f4gb.hpp"

// A new pivot row of a reduced matrix: increasing columns, the first
// coefficient one.
struct F4GB::NewRow
{
  f4_vector<int> cols;
  f4_vector<uint32_t> res;  // residue path
  ElementArray coeffs;        // vector-arithmetic path
  bool has_coeffs = false;
};

// Builds the matrix of one degree: the rows of the pairs and generators,
// the reducer rows found by symbolic preprocessing, and the columns in
// decreasing monomial order.
class F4GB::MatrixBuilder
{
  F4GB &E;
  const MonomialInfo *M;
  int nslots;
  MonomialsUncounted columnMonomials;
  MonomialHashTable<MonomialsUncounted> H;
  F4Arena<monomial_word> monomials;  // column monomials: nslots words + the column number
  F4Arena<int> comps;                // column indices of the rows
  std::unordered_set<uint64_t, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     MallocAllocator<uint64_t>>
      seen;  // (lead column, element) of basis rows

  int intern(packed_monomial m);
  int add_row(bool from_gens, int elem, packed_monomial multiplier);

 public:
  coefficient_matrix *mat = nullptr;
  f4_vector<int> todo;          // rows to reduce, in the order made
  f4_vector<int> pivot_of;      // by column: the reducer row, or -1
  f4_vector<packed_monomial> colmonoms;  // by column, after sorting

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
  uint64_t p;
  uint64_t lazy_bound;  // cancellations a dense row takes before it is normalised

  const uint32_t *coeffs_of(const row_elem &r) const;

 public:
  PrimeReducer(const F4GB &E0, const coefficient_matrix &m, const f4_vector<int> &piv);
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
