// Conversions between F4 polynomials (packed monomials, coefficients in an
// ElementArray) and the engine's vectors over a polynomial ring.
#pragma once

#include <vector>

#include "f4/f4-types.hpp"
#include "platform/rings/ring.hpp"

class FreeModule;
class Matrix;
class MutableMatrix;

class F4toXqInterface
{
 public:
  static void from_Xq_vec(const VectorArithmetic *va, const MonomialInfo *M, const FreeModule *F,
                          vec v, GBF4Polynomial &result);
  // One new element per column of m, in order; only poly is filled.
  static void from_Xq_matrix(const VectorArithmetic *va, const MonomialInfo *M, const Matrix *m,
                             gb_array &gens);
  // Null for a polynomial with no terms.
  static vec to_Xq_vec(const VectorArithmetic *va, const MonomialInfo *M,
                       const GBF4Polynomial &f, const FreeModule *F);
  static const Matrix *to_Xq_matrix(const VectorArithmetic *va, const MonomialInfo *M,
                                    gb_array &elems, const FreeModule *F);
  static MutableMatrix *to_Xq_MutableMatrix(const VectorArithmetic *va, coefficient_matrix *mat,
                                            gb_array &gens, gb_array &gb);
};
