// Packed monomials of the F4 code.
//
// A monomial is nslots signed 64-bit words:
//   word 0             hash value: sum of exponent * hashfcn[v] (wrapping)
//   word 1             module component, 0-based
//   words 2..firstvar-1  the values of the order's weight rows
//   words firstvar..   the exponents of variables 0..nvars-1
// Hash and weights are linear in the exponents, so the product of two
// monomials is their word-by-word sum.
//
// A varpower monomial is: n, then n (variable, exponent) pairs with positive
// exponents, variables in decreasing order.
//
// The counters are statistics bumped by the counted operations; they are
// atomic because the pair filter runs on several threads.  Hot loops of the
// engine use the *_uncounted forms.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "newdelete.hpp"

class MonomialOrdering;

typedef int64_t monomial_word;
typedef monomial_word *packed_monomial;
typedef const monomial_word *const_packed_monomial;
typedef const monomial_word *const_varpower_monomial;
typedef monomial_word *varpower_monomial;

class MonomialInfo : public our_new_delete
{
  typedef std::atomic<uint64_t> counter;
  static void bump(counter &c, uint64_t n = 1) { c.fetch_add(n, std::memory_order_relaxed); }

 public:
  int nvars;
  int nslots;
  monomial_word *hashfcn;  // nvars entries
  monomial_word mask;
  int firstvar;
  int nweights;
  std::vector<int> weight_vectors;
  std::vector<int> heft_vector;
  std::vector<int> module_heft_vector;
  bool tiebreaker;
  int component_direction;
  int component_position;
  // False when the ordering has blocks that weight rows cannot express.
  bool order_is_expressible;

  mutable counter ncalls_compare;
  mutable counter ncalls_mult;
  mutable counter ncalls_get_component;
  mutable counter ncalls_from_exponent_vector;
  mutable counter ncalls_to_exponent_vector;
  mutable counter ncalls_to_varpower;
  mutable counter ncalls_from_varpower;
  mutable counter ncalls_is_equal;
  mutable counter ncalls_is_equal_true;
  mutable counter ncalls_divide;
  mutable counter ncalls_weight;
  mutable counter ncalls_unneeded;
  mutable counter ncalls_quotient_as_vp;

  MonomialInfo(int nvars, const MonomialOrdering *mo, const std::vector<int> &heft,
               const std::vector<int> &module_heft);
  virtual ~MonomialInfo();
  MonomialInfo(const MonomialInfo &) = delete;
  MonomialInfo &operator=(const MonomialInfo &) = delete;

  int n_vars() const { return nvars; }
  int n_slots() const { return nslots; }

  monomial_word hash_value(const_packed_monomial m) const { return m[0]; }
  monomial_word get_component(const_packed_monomial m) const
  {
    bump(ncalls_get_component);
    return m[1];
  }

  // Heft degree: module heft of the component plus the heft-weighted
  // exponents.
  int monomial_heft(const_packed_monomial m) const;

  void from_exponent_vector(const int64_t *e, monomial_word comp, packed_monomial result) const;
  void from_exponent_vector(const int *e, monomial_word comp, packed_monomial result) const;
  monomial_word to_exponent_vector(const_packed_monomial m, int64_t *e) const;
  monomial_word to_exponent_vector(const_packed_monomial m, int *e) const;
  void from_varpower(const_varpower_monomial vp, packed_monomial result) const;

  void mult(const_packed_monomial a, const_packed_monomial b, packed_monomial result) const
  {
    bump(ncalls_mult);
    mult_uncounted(a, b, result);
  }
  void mult_uncounted(const_packed_monomial a, const_packed_monomial b,
                      packed_monomial result) const
  {
    for (int i = 0; i < nslots; i++) result[i] = a[i] + b[i];
  }
  bool is_equal(const_packed_monomial a, const_packed_monomial b) const
  {
    bump(ncalls_is_equal);
    bool eq = is_equal_uncounted(a, b);
    if (eq) bump(ncalls_is_equal_true);
    return eq;
  }
  bool is_equal_uncounted(const_packed_monomial a, const_packed_monomial b) const
  {
    for (int i = 0; i < nslots; i++)
      if (a[i] != b[i]) return false;
    return true;
  }
  // -1, 0, 1 in the monomial order (components compared last).
  int compare(const_packed_monomial a, const_packed_monomial b) const
  {
    bump(ncalls_compare);
    return compare_uncounted(a, b);
  }
  int compare_uncounted(const_packed_monomial a, const_packed_monomial b) const
  {
    for (int i = 2; i < firstvar; i++)
      if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    if (tiebreaker)
      {
        for (int i = nslots - 1; i >= firstvar; i--)
          if (a[i] != b[i]) return a[i] < b[i] ? 1 : -1;
      }
    else
      {
        for (int i = firstvar; i < nslots; i++)
          if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
      }
    if (a[1] != b[1]) return a[1] > b[1] ? 1 : -1;
    return 0;
  }
  // a divides b (same component, every exponent at most b's).
  bool divides_uncounted(const_packed_monomial a, const_packed_monomial b) const
  {
    if (a[1] != b[1]) return false;
    for (int i = firstvar; i < nslots; i++)
      if (a[i] > b[i]) return false;
    return true;
  }
  // result = b / a (a divides b); the component is b's minus a's.
  void quotient_uncounted(const_packed_monomial b, const_packed_monomial a,
                          packed_monomial result) const
  {
    for (int i = 0; i < nslots; i++) result[i] = b[i] - a[i];
  }

  // Statistics counters (bumped by the pair set and lookup tables).
  void count_get_component(uint64_t n = 1) const { bump(ncalls_get_component, n); }
  void count_to_exponent_vector() const { bump(ncalls_to_exponent_vector); }
  void count_unneeded(uint64_t n = 1) const { bump(ncalls_unneeded, n); }
  void count_quotient_as_vp(uint64_t n = 1) const { bump(ncalls_quotient_as_vp, n); }
  void count_weight() const { bump(ncalls_weight); }
  void count_from_varpower() const { bump(ncalls_from_varpower); }

  // [words 1..nslots-1] on standard error.
  void show(const_packed_monomial m) const;
  // a2b<0> on standard output.
  void showAlpha(const_packed_monomial m) const;
  // The description and the counters on standard error.
  void show() const;
};
