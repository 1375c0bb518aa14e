// MPFR numbers handed out by the engine live in collected memory: the header
// in a scanned block, the limbs in a pointer-free block of
// ((precision - 1) div 64) + 1 words.  They are never resized or cleared.
#pragma once

#include <mpfr.h>

// A new collected number of precision prec, set to +0.
mpfr_ptr mpfr_collected_zero(mpfr_prec_t prec);
// A new collected number equal to x (same precision); x is left as it is.
mpfr_ptr mpfr_collected_copy(mpfr_srcptr x);
