// Sign rule of skew-commuting variables: for two skew variables x, y,
// x y = -y x and x^2 = 0; every other variable commutes with everything.
// Exponent vectors have n_vars entries; a monomial is read with its skew
// variables in increasing index order.
#pragma once

#include <vector>

class SkewMultiplication
{
 public:
  SkewMultiplication();  // no skew variables
  SkewMultiplication(int nvars, int nskew, const int *skew_vars);

  int n_vars() const { return mNumVars; }
  int n_skew_vars() const { return static_cast<int>(mSkewList.size()); }
  // The i-th skew variable, and whether v is one.
  int skew_variable(int i) const { return mSkewList[i]; }
  bool is_skew_var(int v) const { return v >= 0 && v < mNumVars && mSkewIndex[v] >= 0; }

  // The sign of the product of the monomials a (left) and b (right): 0 when
  // it vanishes (a skew variable in both), -1 when the sign flips, else 1.
  int mult_sign(const int *a, const int *b) const;
  // Sum of the exponents of the skew variables of e.
  int skew_degree(const int *e) const;
  // The skew variables of e with nonzero exponent, written into result;
  // returns their number.
  int skew_vars(const int *e, int *result) const;
  // True when no skew variable of e has a nonzero exponent.
  bool exp_is_zero(const int *e) const;

 private:
  int mNumVars;
  std::vector<int> mSkewList;   // ascending
  std::vector<int> mSkewIndex;  // per variable: position in mSkewList, or -1
};
