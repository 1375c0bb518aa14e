// Single monomials as the host sees them (EngineMonomial: a varpower in an
// immutable hashable object), the subset enumeration of exterior powers, and
// the list form of polynomials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

class buffer;
class RingElement;

class EngineMonomial : public EngineObject
{
  gc_vector<int> mVarpower;

 protected:
  uint32_t computeHashValue() const override;

 public:
  // A copy of the varpower vp (word count first, then (variable, exponent)
  // pairs with decreasing variables).
  static EngineMonomial *make(const int *vp);
  // From a host list of (variable, exponent) pairs; null after ERROR.
  static EngineMonomial *make(Xq_arrayint_const pairs);
  static EngineMonomial *make(const gc_vector<int> &vp) { return make(vp.data()); }

  const int *ints() const { return mVarpower.data(); }
  Xq_arrayint to_arrayint() const;
  bool is_equal(const EngineMonomial &b) const;
  // "x0^2x3"-style text with variables numbered, "1" for the monomial 1.
  void text_out(buffer &o) const;
};

typedef Xq_array_of<const EngineMonomial> engine_RawMonomialArray_struct;
typedef engine_RawMonomialArray_struct *engine_RawMonomialArray;
typedef Xq_array_of<const RingElement> engine_RawRingElementArray_struct;
typedef engine_RawRingElementArray_struct *engine_RawRingElementArray;

// The list form of a polynomial: monomials and coefficients, one per term.
struct engine_RawArrayPair_struct
{
  engine_RawMonomialArray monoms;
  engine_RawRingElementArray coeffs;
};
typedef engine_RawArrayPair_struct *engine_RawArrayPair;
typedef engine_RawArrayPair engine_RawArrayPairOrNull;

// p-element subsets of {0, ..., n-1} as increasing index lists.
typedef std::vector<size_t> Subset;

class Subsets
{
 public:
  // Binomial table for subsets of at most p of n elements.
  Subsets(size_t n, size_t p);
  size_t binom(size_t n, size_t p) const;
  // The position of s in the enumeration of increment, and back.
  size_t encode(const Subset &s) const;
  void decode(size_t index, Subset &s) const;
  // Concatenation of a and b when disjoint, sorted; the sign of the
  // permutation that sorts it (0 when they meet).
  static int concatenateSubsets(const Subset &a, const Subset &b, Subset &result);

  // The next subset of {0..n-1} of the same size, starting from {0..p-1}:
  // the lowest index that can move up by one does, and the ones below it
  // return to 0, 1, ...  False after the last subset (s is then unchanged).
  static bool increment(size_t n, Subset &s);
  static void show(buffer &o, const Subset &s);

 private:
  size_t mN;
  size_t mP;
  std::vector<std::vector<size_t>> mTable;
};
