/*
 * Keeps the set of anticommuting variables and answers questions about exponent vectors relative
 * to it, chiefly the sign of a product. The constructor's sorted list is what the other methods
 * walk.
 */
#include "platform/rings/skew.hpp"

#include <algorithm>

SkewMultiplication::SkewMultiplication() : mNumVars(0) {}

SkewMultiplication::SkewMultiplication(int nvars, int nskew, const int *skew_vars)
    : mNumVars(nvars), mSkewIndex(static_cast<size_t>(std::max(nvars, 0)), -1)
{
  for (int i = 0; i < nskew; i++)
    {
      int v = skew_vars[i];
      // Out-of-range and repeated entries are dropped: with 4 variables, the input 3, 1, 3, 7
      // gives the list 1, 3 and the index -1, 0, -1, 1.
      if (v < 0 || v >= nvars) continue;
      if (std::find(mSkewList.begin(), mSkewList.end(), v) == mSkewList.end())
        mSkewList.push_back(v);
    }
  std::sort(mSkewList.begin(), mSkewList.end());
  for (size_t i = 0; i < mSkewList.size(); i++)
    mSkewIndex[static_cast<size_t>(mSkewList[i])] = static_cast<int>(i);
}

int SkewMultiplication::mult_sign(const int *a, const int *b) const
{
  // Moving each skew variable of b left past the larger skew variables of a
  // flips the sign once per variable passed.
  long flips = 0;
  long larger_in_a = 0;
  for (size_t k = mSkewList.size(); k-- > 0;)
    {
      int v = mSkewList[k];
      if (b[v] > 0)
        {
          // A skew variable present in both factors makes the product zero. For variables 0 and 1,
          // a = x1 and b = x0 give one flip, so -1.
          if (a[v] > 0) return 0;
          flips += larger_in_a * b[v];
        }
      larger_in_a += a[v];
    }
  return (flips % 2 == 0) ? 1 : -1;
}

int SkewMultiplication::skew_degree(const int *e) const
{
  int d = 0;
  for (int v : mSkewList) d += e[v];
  return d;
}

int SkewMultiplication::skew_vars(const int *e, int *result) const
{
  int n = 0;
  for (int v : mSkewList)
    if (e[v] > 0) result[n++] = v;
  return n;
}

bool SkewMultiplication::exp_is_zero(const int *e) const
{
  for (int v : mSkewList)
    if (e[v] > 0) return false;
  return true;
}
