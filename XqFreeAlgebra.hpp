// Free algebras as engine rings.  An element is a pointer to a
// noncommutative polynomial (Poly) on the collected heap, never changed once
// handed out; the arithmetic is FreeAlgebra's.
//
// XqFreeAlgebraOrQuotient is the common base of the free algebra and its
// quotients; the ring-element code and the resolution chooser find these
// rings by cast.
#pragma once

#include <string>
#include <vector>

#include "NCAlgebras/Polynomial.hpp"
#include "platform/computations/FreeAlgebra.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/ring.hpp"

class ModuleMonom;

class XqFreeAlgebraOrQuotient : public Ring
{
 public:
  ~XqFreeAlgebraOrQuotient() override {}

  bool is_commutative_ring() const override { return false; }
  const XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() const override
  {
    return this;
  }
  XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() override { return this; }

  // The arithmetic of the elements.
  virtual const FreeAlgebra &freeAlgebra() const = 0;
  virtual int n_vars() const = 0;
  virtual const Ring *coefficientRing() const = 0;
  // The constant c (reduced to normal form in a quotient).
  virtual ring_elem from_coefficient(const ring_elem c) const = 0;
  // c times the word read from the varpower monomial m: a one-term element.
  virtual ring_elem makeTerm(const ring_elem c, const int *m) const = 0;

  // Constants are coefficients.
  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
  // Elements are never changed once made: a copy is the element itself and
  // removing one does nothing.
  ring_elem copy(const ring_elem f) const override;
  void remove(ring_elem &f) const override;
  bool is_zero(const ring_elem f) const override;
  unsigned int computeHashValue(const ring_elem a) const override;  // 0

  // One term: coefficient 1 and the word of the module monomial.
  Poly *fromModuleMonom(const ModuleMonom &mm) const;
  // Appends that term to f, without ordering or merging.
  void appendFromModuleMonom(Poly &f, const ModuleMonom &mm) const;

  static const Poly *poly(ring_elem f);
  static ring_elem elem(const Poly *f) { return ring_elem::from_ptr(f); }
};

// The ring operations of the free algebra and of its quotients that differ
// only by the arithmetic behind them: FreeAlgebra, or FreeAlgebraQuotient
// (which reduces what it makes to normal form).  The arithmetic belongs to
// the ring.  Instantiated for those two in XqFreeAlgebra.cpp.
template <typename Arithmetic>
class XqFreeAlgebraElements : public XqFreeAlgebraOrQuotient
{
  const Arithmetic *mArithmetic;

 protected:
  explicit XqFreeAlgebraElements(const Arithmetic *A) : mArithmetic(A) {}
  const Arithmetic &arithmetic() const { return *mArithmetic; }

 public:
  SumCollector *make_SumCollector() const override;
  ring_elem from_coefficient(const ring_elem c) const override;
  bool is_unit(const ring_elem f) const override;
  bool is_equal(const ring_elem f, const ring_elem g) const override;
  int compare_elems(const ring_elem f, const ring_elem g) const override;
  ring_elem negate(const ring_elem f) const override;
  ring_elem add(const ring_elem f, const ring_elem g) const override;
  ring_elem subtract(const ring_elem f, const ring_elem g) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;
  bool is_homogeneous(const ring_elem f) const override;
  bool multi_degree(const ring_elem f, int *d) const override;

  // A null f is zero.
  bool is_homogeneous(const Poly *f) const;
  virtual bool multi_degree(const Poly *f, int *d) const;
};

class FreeAlgebraQuotient;
extern template class XqFreeAlgebraElements<FreeAlgebra>;
extern template class XqFreeAlgebraElements<FreeAlgebraQuotient>;

// New copies of the polynomials (by R's arithmetic) on the collected heap.
ConstPolyList copyPolyVector(const XqFreeAlgebraOrQuotient *R, const ConstPolyList &v);

class XqFreeAlgebra : public XqFreeAlgebraElements<FreeAlgebra>
{
 public:
  // Takes over an already made FreeAlgebra.
  explicit XqFreeAlgebra(const FreeAlgebra *F);
  ~XqFreeAlgebra() override {}

  // Null after ERROR when the degrees or weights do not fit the variables.
  static XqFreeAlgebra *create(const Ring *K, const std::vector<std::string> &names,
                               const PolynomialRing *degreeRing,
                               const std::vector<int> &degrees,
                               const std::vector<int> &weights,
                               const std::vector<int> &heftVector);

  const XqFreeAlgebra *cast_to_XqFreeAlgebra() const override { return this; }
  XqFreeAlgebra *cast_to_XqFreeAlgebra() override { return this; }

  void text_out(buffer &o) const override;
  ring_elem var(int v) const override;
  bool promote(const Ring *S, const ring_elem f, ring_elem &result) const override;
  bool lift(const Ring *S, const ring_elem f, ring_elem &result) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const override;
  int index_of_var(const ring_elem f) const override;
  Xq_arrayint support(const ring_elem f) const override;

  const FreeAlgebra &freeAlgebra() const override { return arithmetic(); }
  int n_vars() const override { return arithmetic().numVars(); }
  const Ring *coefficientRing() const override { return arithmetic().coefficientRing(); }
  ring_elem makeTerm(const ring_elem c, const int *m) const override;

  // Null after ERROR "expected coefficient ring" when K is not the
  // coefficient ring; monomials first, as for every polynomial ring.
  virtual engine_RawArrayPairOrNull list_form(const Ring *K, const ring_elem f) const;

  int n_terms(const ring_elem f) const { return poly(f)->numTerms(); }
  // The first coefficient of f as stored, K's zero for zero f; throws
  // exc::engine_error "unexpected coefficient ring" when K is not the
  // coefficient ring.
  ring_elem lead_coefficient(const Ring *K, const ring_elem f) const;
  // The terms of f at positions lo..hi (0 is the leading term); zero when f
  // is zero or hi < 0.
  ring_elem get_terms(const ring_elem f, int lo, int hi) const;
  // Appends c times the word of the varpower m to p, without ordering.
  void makeTerm(Poly &p, const ring_elem c, const int *m) const;
  void debug_display(const Poly *f) const;
  void debug_display(const ring_elem f) const;
};
