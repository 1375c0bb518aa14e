/*
 * Three functions without arguments, each returning a constant that no program state affects.
 */
#include "memory-status.hpp"

int memorystat1() { return 123; }
int memorystat2() { return 1234; }
int memorystat3() { return 12345; }
