// Divisor queries over monomials in varpower form [n, v1, e1, ...], one
// table per component: which stored monomial divides a given one.
#pragma once

#include <vector>

class ResMonoidDense;

template <typename Key>
class ResF4MonomialLookupTableT
{
 public:
  explicit ResF4MonomialLookupTableT(int nvars) : mNumVars(nvars) {}

  // The caller guarantees that no stored monomial of comp divides vp.
  void insert_minimal_vp(long comp, const int *vp, Key val);
  // False with val = a divisor's value when one is stored, else stores vp.
  bool insert_vp(long comp, const int *vp, Key &val);
  bool find_one_divisor_vp(long comp, const int *vp, Key &result) const;
  bool find_one_divisor_packed(const ResMonoidDense *M, const int *m, Key &result) const;
  void find_all_divisors_vp(long comp, const int *vp, std::vector<Key> &result) const;
  long length() const { return mCount; }

 private:
  struct Entry
  {
    std::vector<int> vp;  // pairs (variable, exponent)
    Key value;
  };
  bool divides(const Entry &e, const std::vector<int> &exps) const;
  std::vector<int> expvector(const int *vp) const;
  int mNumVars;
  long mCount = 0;
  std::vector<std::vector<Entry>> mTables;
};

// The indices of the minimal elements of elems (in degree order).
void minimalize_res_varpower_monomials(const std::vector<int *> &elems, std::vector<int> &result);
