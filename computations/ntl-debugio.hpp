// Debug printers for NTL values: the value, a newline, a flush, on standard output.
#pragma once

#include <NTL/ZZ.h>
#include <NTL/mat_ZZ.h>

void dntl_ZZ(const NTL::ZZ *a);
void dntl_matZZ(const NTL::mat_ZZ *A);
