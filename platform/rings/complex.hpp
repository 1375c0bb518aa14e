// Multiprecision complex numbers and complex intervals as the engine core
// passes them: a pair of pointers, real part first.  The parts belong to
// whoever made the pair; numbers handed out by the engine are collected.
#pragma once

#include <mpfi.h>
#include <mpfr.h>

struct gmp_CC_struct
{
  __mpfr_struct *re;
  __mpfr_struct *im;
};

struct gmp_CCi_struct
{
  __mpfi_struct *re;
  __mpfi_struct *im;
};

typedef gmp_CC_struct *gmp_CC;
typedef gmp_CCi_struct *gmp_CCi;
typedef const __mpfr_struct *gmp_RR;
typedef const __mpfi_struct *gmp_RRi;
