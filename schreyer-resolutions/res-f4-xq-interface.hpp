// Conversions between the frame and the engine's vectors, modules and maps.
#pragma once

#include "platform/rings/ring.hpp"

class FreeModule;
class Matrix;
class MutableMatrix;
class PolynomialRing;
class ResPolyRing;
class ResPolynomial;
class SchreyerFrame;

class ResF4toXqInterface
{
 public:
  static void from_Xq_vec(const ResPolyRing &R, const FreeModule *F, vec v, ResPolynomial &result);
  static vec to_Xq_vec(const ResPolyRing &R, const ResPolynomial &f, const FreeModule *F);
  // The Schreyer free module of level lev (total monomials and tie-breakers
  // of its elements), with multidegrees from F0's degrees and the
  // variables'; rank 0 for a level out of range.
  static FreeModule *to_Xq_freemodule(const PolynomialRing *P, const FreeModule *F0,
                                      SchreyerFrame &C, int lev);
  // The same with one-integer degrees: each element's degree as the first
  // exponent of the degree monoid.
  static FreeModule *to_Xq_freemodule(const PolynomialRing *P, SchreyerFrame &C, int lev);
  static Matrix *to_Xq_matrix(SchreyerFrame &C, int lev, const FreeModule *F, const FreeModule *G);
  // The map at lev as a dense matrix of polynomials over R; null after an
  // ERROR when R is not the frame's polynomial ring.
  static MutableMatrix *to_Xq_MutableMatrix(SchreyerFrame &C, const Ring *R, int lev);
  // The scalar block of the map at lev in one degree, over K; null after an
  // ERROR when K is not the frame's coefficient ring.
  static MutableMatrix *to_Xq_MutableMatrix(SchreyerFrame &C, const Ring *K, int lev, int degree);
};
