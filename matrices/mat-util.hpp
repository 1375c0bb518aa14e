// Argument checks shared by the dense and sparse mutable-matrix code.
#pragma once

#include <cstddef>

#include "interface/xq-types.hpp"

// True when perm (length len) holds every value of 0 .. len-1 exactly once.
// Otherwise records "expected permutation" and returns false; an entry that
// repeats, is negative or is at least len never reaches the matrix.
bool mat_check_permutation(Xq_arrayint_const perm);

// True when the block start .. start+len-1 lies inside 0 .. count-1.
inline bool mat_block_in_range(size_t start, size_t len, size_t count)
{
  return start <= count && len <= count - start;
}

// The largest row or column count a matrix may reach through insertion:
// indices and counts cross the boundary as 32-bit signed integers.
constexpr size_t mat_max_dimension = 0x7fffffff;

// Ends the process as the allocator does when rows x columns elements of
// the given size cannot even be counted in a machine word.
void dmat_check_size(size_t nrows, size_t ncols, size_t elem_size);
