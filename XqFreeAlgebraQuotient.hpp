// Quotients of free algebras by two-sided ideals given by a Groebner basis,
// as engine rings.  Elements are polynomials of the ambient algebra in
// normal form: everything built from scratch or by multiplication is
// reduced; sums, differences and negatives of normal forms need no
// reduction.
#pragma once

#include "XqFreeAlgebra.hpp"

class FreeAlgebraQuotient;
class Matrix;

class XqFreeAlgebraQuotient : public XqFreeAlgebraElements<FreeAlgebraQuotient>
{
  const XqFreeAlgebra *mXqFreeAlgebra;

  XqFreeAlgebraQuotient(const XqFreeAlgebra *A, const FreeAlgebraQuotient *F);

 public:
  // Releases the reduction's tables and heap.
  ~XqFreeAlgebraQuotient() override;

  // A by the ideal whose Groebner basis is row 0 of M (over A), taken as
  // given; reductions go to words of degree at most maxdeg.
  static XqFreeAlgebraQuotient *create(const XqFreeAlgebra *A, const Matrix *M, int maxdeg);

  // The free algebra this is a quotient of.
  const XqFreeAlgebra &ambientAlgebra() const { return *mXqFreeAlgebra; }
  const FreeAlgebraQuotient &freeAlgebraQuotient() const { return arithmetic(); }

  const XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() const override { return this; }
  XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() override { return this; }

  void text_out(buffer &o) const override;
  ring_elem var(int v) const override;
  bool promote(const Ring *S, const ring_elem f, ring_elem &result) const override;
  bool lift(const Ring *S, const ring_elem f, ring_elem &result) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  // Not settled for quotients: throws exc::internal_error as the free
  // algebra does.
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const override;
  int index_of_var(const ring_elem f) const override;

  const FreeAlgebra &freeAlgebra() const override { return mXqFreeAlgebra->freeAlgebra(); }
  int n_vars() const override { return mXqFreeAlgebra->n_vars(); }
  const Ring *coefficientRing() const override { return mXqFreeAlgebra->coefficientRing(); }
  ring_elem makeTerm(const ring_elem c, const int *m) const override;

  virtual engine_RawArrayPairOrNull list_form(const Ring *K, const ring_elem f) const;

  ring_elem lead_coefficient(const Ring *K, const ring_elem f) const;
  // Appends the term to p, then reduces the whole of p.
  void makeTerm(Poly &p, const ring_elem c, const int *m) const;
  void debug_display(const ring_elem f) const { mXqFreeAlgebra->debug_display(f); }
};
