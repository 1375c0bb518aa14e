#include "computations/BRP-interface.hpp"

brMonomial exponentsToLong(int n, const int *exponents)
{
  brMonomial mask = 0;
  for (int v = 0; v < n; ++v)
    if (exponents[v] != 0) mask |= brMonomial(1) << (n - 1 - v);
  return mask;
}

void longToExponents(int n, brMonomial mask, int *exponents)
{
  for (int b = 0; b < n; ++b) exponents[n - 1 - b] = static_cast<int>((mask >> b) & 1);
}
