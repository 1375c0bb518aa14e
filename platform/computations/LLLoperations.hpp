// The engine's exact integral LLL on the columns of a mutable matrix over ZZ.
#pragma once

#include <gmp.h>

class MutableMatrix;

class LLLoperations
{
 public:
  // Reduces the columns of M with the rational threshold (in (1/4, 1], its
  // numerator and denominator within 64 bits); U (may be null) becomes the
  // transform, new M = old M * U.  False with an error, nothing changed, on
  // bad input.
  static bool LLL(MutableMatrix *M, MutableMatrix *U, mpq_srcptr threshold);
};
