// The size of a symbol of a loaded library, from the library's hash table.
#pragma once

#include <cstddef>

// The size recorded for the dynamic symbol `name` of the loaded object that
// contains `address` (the symbol's address, as dlsym gives it); 0 when no
// such object or symbol is found.  One hash lookup in that object, where
// dladdr1(..., RTLD_DL_SYMENT) walks every symbol of it.
size_t loaded_symbol_size(const void *address, const char *name);
