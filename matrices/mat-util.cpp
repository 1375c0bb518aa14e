/*
 * Vets a permutation by marking the values met so far, and tests an element count for overflow by
 * division.
 */
#include "matrices/mat-util.hpp"

#include <limits>
#include <vector>

#include "interface/xq-mem.hpp"
#include "platform/text/error.hpp"

bool mat_check_permutation(Xq_arrayint_const perm)
{
  if (perm == nullptr || perm->len < 0)
    {
      ERROR("expected permutation");
      return false;
    }
  size_t len = static_cast<size_t>(perm->len);
  std::vector<unsigned char> seen(len, 0);
  for (size_t i = 0; i < len; i++)
    {
      int32_t v = perm->array[i];
      // The order of the tests matters: seen is indexed only once v is known to lie in 0 .. len-1.
      if (v < 0 || static_cast<size_t>(v) >= len || seen[static_cast<size_t>(v)])
        {
          ERROR("expected permutation");
          return false;
        }
      seen[static_cast<size_t>(v)] = 1;
    }
  return true;
}

void dmat_check_size(size_t nrows, size_t ncols, size_t elem_size)
{
  if (nrows == 0 || ncols == 0) return;
  size_t limit = std::numeric_limits<size_t>::max() / elem_size;
  // Multiplying could wrap around, dividing cannot.
  if (ncols > limit / nrows) outofmem2(std::numeric_limits<size_t>::max());
}
