// HilbertController: when the Hilbert series of the result is known, tells
// the F4 engine how many new basis elements a degree can still hold.
//
// It keeps the lead monomials found so far and compares the Hilbert-series
// numerator of their module with the given one: the coefficient of degree d
// of the difference is the number of elements still expected in degree d.
#pragma once

#include <gc/gc_allocator.h>

#include <vector>

#include "newdelete.hpp"
#include "platform/rings/ring.hpp"

class FreeModule;
class Matrix;
class PolynomialRing;
class RingElement;

class HilbertController : public our_new_delete
{
  const PolynomialRing *ring;
  const FreeModule *freeModule;
  bool needsRecompute;
  int remaining;
  const RingElement *hilbertFunction;
  const RingElement *hilbertDifference;
  std::vector<vec, gc_allocator<vec>> leadTerms;

 public:
  HilbertController(const FreeModule *F, const RingElement *hf);
  ~HilbertController();

  // Opens degree d; false when the numerator cannot be computed or an
  // error is pending afterwards.
  bool setDegree(int d);
  // Records a lead monomial (nvars exponents, 1-based component); true when
  // the current degree now holds all the elements it can.
  bool addMonomial(int *exp, int comp);
  bool recomputeHilbertFunction();
  const Matrix *make_lead_term_matrix();

  int nRemainingExpected() const { return remaining; }
  const RingElement *difference() const { return hilbertDifference; }
};
