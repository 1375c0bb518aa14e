// The frame's pointer-free arrays (ints, pointers into its own pools) are
// malloc memory: workers then never take the collector's allocation lock,
// and the collector has nothing to scan there.
#pragma once

#include "platform/services/malloc-allocator.hpp"

template <typename T>
using ResMallocAllocator = MallocAllocator<T>;

template <typename T>
using res_vector = malloc_vector<T>;
