// Local rings R_P: the localization of a polynomial ring R at a prime ideal
// P, which is known through a Groebner basis computation of P (membership
// answers which elements are units).
//
// An element is a fraction numer/denom of elements of R, denom outside P.
// Results of the arithmetic are simplified: a unit denominator is moved into
// the numerator, the gcd of the two parts (platform/services/gcd.hpp, when R is a
// ring it serves) is cancelled and so is the common content.  from_long,
// from_int, var, promote, copy and negate build fractions without
// simplifying.
//
// A denominator that becomes zero (a zero divisor of R in a denominator) is
// recorded with set_non_unit and reported by exc::engine_error; so are the
// inverses and quotients by non-units ("attempt to invert a non-unit",
// "attempt to divide by a non-unit").
#pragma once

#include "platform/rings/ring.hpp"

class PolyRing;
class GBComputation;

struct local_elem
{
  ring_elem numer;
  ring_elem denom;
};

class LocalRing : public Ring
{
  const PolyRing *mRing;
  GBComputation *mPrime;

  LocalRing() : mRing(nullptr), mPrime(nullptr) {}

  const local_elem *parts(ring_elem f) const { return f.get_ptr<const local_elem>(); }
  ring_elem make_raw(ring_elem a, ring_elem b) const;
  // a/1, not simplified.
  ring_elem over_one(ring_elem a) const;
  // Reduces the fraction in place (see the class comment).
  void simplify(local_elem *f) const;
  // Records d/1 as a non-unit and reports the zero denominator.
  [[noreturn]] void zero_denominator(ring_elem d) const;
  ring_elem finish(ring_elem numer, ring_elem denom, ring_elem culprit) const;
  // gcd of two elements of R, or null when R is not a ring the gcd
  // services serve.
  ring_elem gcd(ring_elem a, ring_elem b, bool &ok) const;

 public:
  ~LocalRing() override {}

  // R_P for the prime P given by a Groebner basis computation of P in R.
  // Null after ERROR when R or P is missing or P is not over R.
  static LocalRing *create(const PolyRing *R, GBComputation *P);
  void initialize_local(const PolyRing *R, GBComputation *P);
  local_elem *new_local_elem() const;
  // The simplified fraction a/b (b nonzero).
  ring_elem make_elem(ring_elem a, ring_elem b) const;

  // The polynomial ring R of which this is a localization, and its prime.
  const PolyRing *get_ring() const { return mRing; }
  GBComputation *get_prime() const { return mPrime; }
  ring_elem numerator(ring_elem f) const { return parts(f)->numer; }
  ring_elem denominator(ring_elem f) const { return parts(f)->denom; }
  // The simplified fraction top / bottom of elements of R.
  ring_elem fraction(ring_elem top, ring_elem bottom) const { return make_elem(top, bottom); }
  // True when a (an element of R) lies in P.
  bool is_in_prime(ring_elem a) const;

  // ---- ring interface -------------------------------------------------------
  bool is_graded() const override;
  int coefficient_type() const override;
  const LocalRing *cast_to_LocalRing() const override { return this; }
  LocalRing *cast_to_LocalRing() override { return this; }

  void text_out(buffer &o) const override;
  unsigned int computeHashValue(const ring_elem a) const override;
  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
  ring_elem var(int v) const override;
  bool promote(const Ring *S, const ring_elem f, ring_elem &result) const override;
  bool lift(const Ring *S, const ring_elem f, ring_elem &result) const override;

  bool is_unit(const ring_elem f) const override;
  bool is_zero(const ring_elem f) const override;
  bool is_equal(const ring_elem f, const ring_elem g) const override;
  using Ring::is_equal;
  int compare_elems(const ring_elem f, const ring_elem g) const override;
  ring_elem copy(const ring_elem f) const override;
  void remove(ring_elem &f) const override;
  ring_elem negate(const ring_elem f) const override;
  ring_elem add(const ring_elem f, const ring_elem g) const override;
  ring_elem subtract(const ring_elem f, const ring_elem g) const override;
  ring_elem mult(const ring_elem f, const ring_elem g) const override;
  ring_elem power(const ring_elem f, mpz_srcptr n) const override;
  ring_elem power(const ring_elem f, int n) const override;
  ring_elem invert(const ring_elem f) const override;
  ring_elem divide(const ring_elem f, const ring_elem g) const override;
  // x = 1, y = -(a/b).
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  ring_elem random() const override;
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;

  int index_of_var(const ring_elem a) const override;
  Xq_arrayint support(const ring_elem a) const override;
  ring_elem homogenize(const ring_elem f, int v, int deg,
                       const std::vector<int> &wts) const override;
  ring_elem homogenize(const ring_elem f, int v, const std::vector<int> &wts) const override;
  bool is_homogeneous(const ring_elem f) const override;
  bool multi_degree(const ring_elem f, int *d) const override;
  void degree_weights(const ring_elem f, const std::vector<int> &wts, int &lo,
                      int &hi) const override;
  unsigned long get_precision() const override;
  void lower_content(ring_elem &c, ring_elem g) const override;

  // ---- local-ring slots --------------------------------------------------------
  virtual bool is_local_ring() const { return true; }
  // result: the matrix over R whose columns are those of M (over this ring)
  // times the lcm of their denominators.  False after ERROR.
  virtual bool lift_up(const Ring *R, const Matrix *M, const Matrix *&result) const;
  virtual int n_fraction_vars() const;
  virtual int n_terms(const ring_elem f) const;
  // Stubs kept for the polynomial-style queries.
  virtual ring_elem term(const ring_elem a, const int *m) const;
  virtual ring_elem lead_coeff(const ring_elem f) const;
  virtual ring_elem get_coeff(const ring_elem f, const int *m) const;
  virtual ring_elem get_terms(int nvars, const ring_elem f, int lo, int hi) const;
};

extern "C" {
// M (over a local ring whose base ring is R) lifted to R, column by column
// times the lcm of the denominators; null after ERROR.
const Matrix *rawLiftLocalMatrix(const Ring *R, const Matrix *M);
// Whether f is a unit of its local ring; false after ERROR.
bool rawIsLocalUnit(const RingElement *f);
}
