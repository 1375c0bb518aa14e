// Arithmetic of a quotient of a free algebra: the free algebra's arithmetic
// followed, where a result may leave the normal form, by two-sided
// reduction by the given Groebner basis.
#pragma once

#include <gmp.h>

#include <vector>

#include "NCAlgebras/NCGroebner.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "platform/computations/FreeAlgebra.hpp"

class FreeAlgebraQuotient : public our_new_delete
{
  const FreeAlgebra &mFreeAlgebra;
  mutable NCGroebner mGroebner;  // reduction only; its heap is scratch
  int mMaxdeg;

 public:
  // The basis is taken as given: not checked, completed or made monic.
  FreeAlgebraQuotient(const FreeAlgebra &A, const ConstPolyList &GB, int maxdeg);

  const FreeAlgebra &freeAlgebra() const { return mFreeAlgebra; }
  const Ring *coefficientRing() const { return mFreeAlgebra.coefficientRing(); }
  const FreeMonoid &monoid() const { return mFreeAlgebra.monoid(); }
  int maxdeg() const { return mMaxdeg; }
  const ConstPolyList &basis() const { return mGroebner.currentValue(); }

  // f = its two-sided normal form.
  void normalizeInPlace(Poly &f) const;

  // ---- normalised results ------------------------------------------------------
  void from_coefficient(Poly &result, const ring_elem c) const;
  void from_long(Poly &result, long n) const;
  void from_int(Poly &result, mpz_srcptr n) const;
  bool from_rational(Poly &result, mpq_srcptr q) const;
  void var(Poly &result, int v) const;
  void from_word(Poly &result, ring_elem c, const std::vector<int> &letters) const;
  void from_word(Poly &result, const std::vector<int> &letters) const;
  void mult(Poly &result, const Poly &f, const Poly &g) const;
  void power(Poly &result, const Poly &f, int n) const;
  void power(Poly &result, const Poly &f, mpz_srcptr n) const;

  // ---- the free algebra's operations (normal forms stay normal forms) ------------
  void copy(Poly &result, const Poly &f) const { mFreeAlgebra.copy(result, f); }
  void swap(Poly &f, Poly &g) const { mFreeAlgebra.swap(f, g); }
  void negate(Poly &result, const Poly &f) const { mFreeAlgebra.negate(result, f); }
  void add(Poly &result, const Poly &f, const Poly &g) const { mFreeAlgebra.add(result, f, g); }
  void subtract(Poly &result, const Poly &f, const Poly &g) const
  {
    mFreeAlgebra.subtract(result, f, g);
  }
  void setZero(Poly &f) const { mFreeAlgebra.setZero(f); }
  void clear(Poly &f) const { mFreeAlgebra.clear(f); }
  bool is_unit(const Poly &f) const { return mFreeAlgebra.is_unit(f); }
  bool is_equal(const Poly &f, const Poly &g) const { return mFreeAlgebra.is_equal(f, g); }
  int compare_elems(const Poly &f, const Poly &g) const
  {
    return mFreeAlgebra.compare_elems(f, g);
  }
  bool is_homogeneous(const Poly &f) const { return mFreeAlgebra.is_homogeneous(f); }
  bool multi_degree(const Poly &f, int *d) const { return mFreeAlgebra.multi_degree(f, d); }
  ring_elem eval(const RingMap *map, const Poly &f, int first_var) const
  {
    return mFreeAlgebra.eval(map, f, first_var);
  }
  void elem_text_out(buffer &o, const Poly &f, bool p_one, bool p_plus, bool p_parens) const
  {
    mFreeAlgebra.elem_text_out(o, f, p_one, p_plus, p_parens);
  }
  SumCollector *make_SumCollector() const { return mFreeAlgebra.make_SumCollector(); }
};
