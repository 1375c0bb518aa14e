// Free algebras and their quotients, as far as the ring-element layer sees
// them.  The ring-element code finds these rings by dynamic cast and reaches
// their elements only through the operations below; the algebras themselves
// (words, arithmetic, text) derive from these classes.
#pragma once

#include "platform/ring.hpp"

// The common base of free algebras and their quotients.
class XqFreeAlgebraOrQuotient : public Ring
{
 public:
  ~XqFreeAlgebraOrQuotient() override {}

  virtual const Ring *coefficientRing() const = 0;
  // c times the word read from the varpower monomial m: a one-term element.
  virtual ring_elem makeTerm(const ring_elem c, const int *m) const = 0;

  const XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() const override
  {
    return this;
  }
  XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() override { return this; }
};

class XqFreeAlgebra : public XqFreeAlgebraOrQuotient
{
 public:
  ~XqFreeAlgebra() override {}

  // The number of terms of f; 0 for zero.
  virtual int n_terms(const ring_elem f) const = 0;
  // The terms of f at positions lo..hi (0 is the first term); zero when f is
  // zero or hi < 0.
  virtual ring_elem get_terms(const ring_elem f, int lo, int hi) const = 0;
  // The first coefficient of f, K's zero for zero f; throws exc::engine_error
  // "unexpected coefficient ring" when K is not the coefficient ring.
  virtual ring_elem lead_coefficient(const Ring *K, const ring_elem f) const = 0;

  const XqFreeAlgebra *cast_to_XqFreeAlgebra() const override { return this; }
  XqFreeAlgebra *cast_to_XqFreeAlgebra() override { return this; }
};

class XqFreeAlgebraQuotient : public XqFreeAlgebraOrQuotient
{
 public:
  ~XqFreeAlgebraQuotient() override {}

  // The free algebra this is a quotient of; elements of the quotient are
  // elements of that algebra in normal form.
  virtual const XqFreeAlgebra &freeAlgebra() const = 0;

  const XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() const override
  {
    return this;
  }
  XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() override { return this; }
};
