// LeadMaskTable: the lead exponent vectors of a basis, per component, for
// divisor searches.  The entries of a component lie in flat arrays in
// increasing element index: a 16-bit support signature each (scanned eight at
// a time), a 64-bit divisibility mask, the element index and the exponent
// vector.  A search keeps the entries whose signature and mask are subsets of
// the query's, confirms them on the exponents and reports them in increasing
// index order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class LeadMaskTable
{
 public:
  explicit LeadMaskTable(int nvars);

  int n_vars() const { return nvars_; }

  // bit b stands for "the exponent of variable v is at least t" for a few
  // thresholds t per variable: a divisor's bits are a subset of the
  // multiple's
  uint64_t mask(const int *e) const;

  // lead e of element idx in component comp (comp >= 0); indices normally
  // increase from one insertion to the next
  void insert(int comp, const int *e, int idx);
  // takes element idx of component comp out; false when absent
  bool remove(int comp, int idx);

  // appends to out the indices of the elements of component comp whose
  // leads divide e, in increasing order
  void find_divisors(int comp, const int *e, std::vector<int> &out) const;

  std::size_t size() const { return n_; }

 private:
  struct Component
  {
    std::vector<uint16_t> sigs;
    std::vector<uint64_t> masks;
    std::vector<int> idx;
    std::vector<int> exps;  // nvars per entry
  };

  // the mask of e, and its support signature: bit v (mod 16) for "e[v] > 0";
  // with n < 16 variables the bits n + v left over stand for "e[v] > 1"
  uint64_t mask_and_signature(const int *e, uint16_t &sig) const;

  int nvars_;
  int per_;  // mask bits per variable (0: one bit per variable, wrapped)
  // bits_[v * 17 + k], sig_bits_[v * 17 + k]: the mask and signature bits
  // of variable v with k thresholds reached
  std::vector<uint64_t> bits_;
  std::vector<uint16_t> sig_bits_;
  std::vector<Component> comps_;
  std::size_t n_ = 0;
};
