/*
 * Both printers hand the value to NTL's own stream output operator.
 */
#include "computations/ntl-debugio.hpp"

#include <iostream>

void dntl_ZZ(const NTL::ZZ *a) { std::cout << *a << std::endl; }

void dntl_matZZ(const NTL::mat_ZZ *A) { std::cout << *A << std::endl; }
