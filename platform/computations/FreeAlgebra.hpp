// Arithmetic on noncommutative polynomials over a coefficient ring and a
// free monoid.  Every result goes into the polynomial passed first, which
// the caller passes empty (operations that must, clear it first); the other
// arguments are left as they are.  Results keep the polynomial invariants.
//
// Coefficients are handled only through the coefficient ring's interface,
// so every engine coefficient ring works.  A term product is concatenation;
// products of polynomials merge the rows f_i * g through a heap.
#pragma once

#include <gmp.h>

#include <string>
#include <utility>
#include <vector>

#include "interface/xq-types.hpp"
#include "NCAlgebras/FreeMonoid.hpp"
#include "NCAlgebras/Polynomial.hpp"
#include "newdelete.hpp"

class Ring;
class RingMap;
class SumCollector;
class PolynomialRing;
class buffer;

class FreeAlgebra : public our_new_delete
{
  const Ring *mCoefficientRing;
  const FreeMonoid *mMonoid;

  FreeAlgebra(const Ring *K, const FreeMonoid *M);

 public:
  typedef Poly::const_iterator const_iterator;

  // Null after ERROR when the degrees or weights do not fit the variables.
  static FreeAlgebra *create(const Ring *K, const std::vector<std::string> &names,
                             const PolynomialRing *degreeRing, const std::vector<int> &degrees,
                             const std::vector<int> &weights, const std::vector<int> &heftVector);

  const Ring *coefficientRing() const { return mCoefficientRing; }
  const FreeMonoid &monoid() const { return *mMonoid; }
  int numVars() const { return mMonoid->numVars(); }

  // ---- construction ----------------------------------------------------------
  void from_coefficient(Poly &result, const ring_elem c) const;
  void from_long(Poly &result, long n) const;
  void from_int(Poly &result, mpz_srcptr n) const;
  bool from_rational(Poly &result, mpq_srcptr q) const;
  void var(Poly &result, int v) const;
  void from_word(Poly &result, ring_elem c, const std::vector<int> &letters) const;
  void from_word(Poly &result, const std::vector<int> &letters) const;
  void from_word(Poly &result, const Word &w) const;
  void copy(Poly &result, const Poly &f) const;
  void copy(Poly &result, const_iterator first, const_iterator last) const;
  void swap(Poly &f, Poly &g) const { f.swap(g); }
  void setZero(Poly &f) const { f.clear(); }
  void clear(Poly &f) const { f.clear(); }

  // ---- arithmetic --------------------------------------------------------------
  void negate(Poly &result, const Poly &f) const;
  void add(Poly &result, const Poly &f, const Poly &g) const;
  void subtract(Poly &result, const Poly &f, const Poly &g) const;
  void add(Poly &result, const_iterator f1, const_iterator f2, const_iterator g1,
           const_iterator g2) const;
  void mult(Poly &result, const Poly &f, const Poly &g) const;
  // Negative exponents only for units; throws exc::engine_error.
  void power(Poly &result, const Poly &f, int n) const;
  // Exponents beyond int only for constants ("exponent too large").
  void power(Poly &result, const Poly &f, mpz_srcptr n) const;

  // Appends c*m; c nonzero, m smaller than every word of f.
  void add_to_end(Poly &f, ring_elem c, const Monom &m) const;
  void add_to_end(Poly &f, const Poly &g) const;
  void mult_by_term_left(Poly &result, const Poly &f, ring_elem c, const Word &w) const;
  void mult_by_term_right(Poly &result, const Poly &f, ring_elem c, const Word &w) const;
  void mult_by_term_left_and_right(Poly &result, const Poly &f, ring_elem c, const Word &left,
                                   const Word &right) const;
  void mult_by_coeff(Poly &result, const Poly &f, ring_elem c) const;
  // result = f - c * g.
  void subtractScalarMultipleOf(Poly &result, const Poly &f, const Poly &g, ring_elem c) const;
  void makeMonicInPlace(Poly &f) const;

  // ---- leading terms -------------------------------------------------------------
  Word lead_word(const Poly &f) const;
  Word lead_word_prefix(const Poly &f, int p) const;
  Word lead_word_suffix(const Poly &f, int p) const;
  void lead_term_as_poly(Poly &result, const Poly &f) const;

  // ---- queries -------------------------------------------------------------------
  bool is_unit(const Poly &f) const;
  bool is_equal(const Poly &f, const Poly &g) const;
  int compare_elems(const Poly &f, const Poly &g) const;
  bool is_homogeneous(const Poly &f) const;
  // (heft degree of the leading word, true when every word has that heft).
  std::pair<int, bool> heft_degree(const Poly &f) const;
  // d = the componentwise maximum of the terms' multidegrees; true when f is
  // homogeneous.
  bool multi_degree(const Poly &f, int *d) const;
  Xq_arrayint support(const Poly &f) const;
  ring_elem eval(const RingMap *map, const Poly &f, int first_var) const;
  void elem_text_out(buffer &o, const Poly &f, bool p_one, bool p_plus, bool p_parens) const;

  // Sums of polynomials of this algebra (elements are Poly pointers), merged
  // through a heap when the value is asked for.
  SumCollector *make_SumCollector() const;

  // Merges the polynomials into one sum (result passed empty).
  void addMany(Poly &result, const ConstPolyList &summands) const;

 private:
  bool is_zero_coeff(ring_elem c) const;
  void mult_by_term(Poly &result, const Poly &f, ring_elem c, const Word &left,
                    const Word &right) const;
  void mult_rows(Poly &result, const Poly &f, const Poly &g) const;
};
