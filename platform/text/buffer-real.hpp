// Text of big reals and intervals into a buffer.
#pragma once

#include <mpfi.h>
#include <mpfr.h>

#include "platform/text/buffer.hpp"

// digits 0 means as many significant digits as the precision holds.
void put_mpfr(buffer &o, mpfr_srcptr a, int digits = 0);
void put_mpfi(buffer &o, mpfi_srcptr a, int digits = 0);
