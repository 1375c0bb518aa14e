// Making quotient rings R/I (rings/polyquotient.hpp).
//
// create takes a Groebner basis of I (in R's monomial order);
// create_from_generators takes any generators of I and computes that basis
// first (with the default Groebner basis computation, modulo R's ideal when
// R is itself a quotient ring).  The factory brings the basis into
// the form the normal forms need and picks the QRingInfo variant:
//   coefficients globalZZ          QRingInfo_ZZ, lead coefficients made positive
//   coefficients globalQQ          QRingInfo_field_QQ, basis made monic
//   other fields                   QRingInfo_field_basic, basis made monic
// Other coefficient rings are refused.  When R is itself a quotient ring the
// new ring is a quotient of R's ambient ring by R's ideal plus I (the given
// elements are reduced modulo R's ideal first).  Zero elements are dropped.
//
// Failures record an ERROR and give null.
#pragma once

#include <vector>

#include "newdelete.hpp"
#include "ring-elem.hpp"

class PolynomialRing;
class PolyRingQuotient;
class Matrix;

class QuotientRingFactory
{
 public:
  // gb: elements of R.
  static const PolyRingQuotient *create(const PolynomialRing *R,
                                        const gc_vector<ring_elem> &gb);
  // gb: the entries of a one-row matrix over R, in column order.
  static const PolyRingQuotient *create(const PolynomialRing *R, const Matrix *gb);
  // gens: any elements of R generating I.
  static const PolyRingQuotient *create_from_generators(const PolynomialRing *R,
                                                        const gc_vector<ring_elem> &gens);
  // gens: the entries of a one-row matrix over R.
  static const PolyRingQuotient *create_from_generators(const PolynomialRing *R,
                                                        const Matrix *gens);
};
