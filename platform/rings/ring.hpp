// The engine's abstract ring.  Every engine ring (coefficient-ring adapters,
// the classic prime field, the integers, polynomial rings and their variants,
// free algebras, Schur rings) answers these virtual operations; elements are
// ring_elem words whose meaning only the owning ring knows.
//
// The virtual operations are declared in a fixed slot order (two destructor
// slots, then 132 operations); code elsewhere relies on that order, so new
// operations are never inserted here.  Operations with an inline body below
// have that body as the interface's default; the others are either defaults
// of ring.cpp or must be defined by every concrete ring (pure virtual).
//
// Non-virtual services: initialize_ring / declare_field, the cached zero, one
// and minus one, in-place arithmetic helpers, and the vector operations over
// vecterm lists (defined with the term-list code).
#pragma once

#include <gmp.h>
#include <mpfi.h>
#include <mpfr.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"
#include "ring-elem.hpp"

class buffer;

class RingElement;
class MutableMatrix;
class FreeModule;
class SumCollector;
class RingMap;
class Matrix;
class Monoid;
class SchreyerOrder;
class CoefficientRingR;

class RingZZ;
class Z_mod;
class GF;
class Tower;
class PolynomialRing;
class PolyRing;
class PolyQQ;
class PolyRingFlat;
class FractionField;
class LocalRing;
class XqFreeAlgebra;
class XqFreeAlgebraQuotient;
class XqFreeAlgebraOrQuotient;
class SchurRing;
class SchurRing2;
class SchurSnRing;
class SkewPolynomialRing;
class SolvableAlgebra;
class WeylAlgebra;
class RRR;
class RRi;
class CCC;

struct gmp_CC_struct;
struct gmp_CCi_struct;
typedef gmp_CC_struct *gmp_CC;
typedef gmp_CCi_struct *gmp_CCi;

// A term of a module vector: components strictly decrease along the list and
// no coefficient is zero; the zero vector is the null list.
struct vecterm
{
  vecterm *next;
  int comp;
  ring_elem coeff;
};
typedef vecterm *vec;

class Ring : public MutableEngineObject
{
 protected:
  long mCharacteristic;
  const PolynomialRing *mDegreeRing;  // null for rings without degrees yet
  Xq_arrayint mHeftVector;            // null when empty
  bool mIsField;
  ring_elem mNonUnit;  // a non-unit found while computing; zero when none
  bool mHaveNonUnit;
  mutable const CoefficientRingR *mCoefficientRingR = nullptr;  // made on first use

  ring_elem zeroV;
  ring_elem oneV;
  ring_elem minus_oneV;

  Ring();

  // Opens every ring construction.  degree_ring may be null; heft may be
  // null (the empty heft vector).
  void initialize_ring(long characteristic,
                       const PolynomialRing *degree_ring = nullptr,
                       Xq_arrayint heft = nullptr);

 public:
  // ---- slots 0, 1: destructors ------------------------------------------
  virtual ~Ring();

  // ---- kind queries --------------------------------------------------------
  virtual int ringID() const { return 18; }
  virtual bool is_basic_ring() const { return true; }
  virtual bool isFinitePrimeField() const { return false; }
  virtual bool isGaloisField() const { return false; }
  virtual bool is_ZZ() const { return false; }
  virtual bool is_QQ() const { return false; }
  virtual bool is_RRR() const { return false; }
  virtual bool is_RRi() const { return false; }
  virtual bool is_CCC() const { return false; }
  virtual bool is_fraction_field() const { return false; }
  virtual bool is_fraction_poly_ring() const { return false; }
  virtual bool is_poly_ring() const { return false; }
  virtual bool is_commutative_ring() const { return true; }
  virtual bool is_quotient_ring() const { return false; }
  virtual bool is_weyl_algebra() const { return false; }
  virtual bool is_skew_commutative_ring() const { return false; }
  virtual bool is_solvable_algebra() const { return false; }
  virtual bool is_graded() const { return true; }
  // 0: the integers, 1: the rationals, 2: any other ring.
  virtual int coefficient_type() const { return 2; }
  virtual bool has_associate_divisors() const { return true; }

  // ---- casts ---------------------------------------------------------------
  virtual const RingZZ *cast_to_RingZZ() const { return nullptr; }
  virtual RingZZ *cast_to_RingZZ() { return nullptr; }
  virtual const Z_mod *cast_to_Z_mod() const { return nullptr; }
  virtual Z_mod *cast_to_Z_mod() { return nullptr; }
  virtual const GF *cast_to_GF() const { return nullptr; }
  virtual GF *cast_to_GF() { return nullptr; }
  virtual const Tower *cast_to_Tower() const { return nullptr; }
  virtual Tower *cast_to_Tower() { return nullptr; }
  virtual const PolynomialRing *cast_to_PolynomialRing() const { return nullptr; }
  virtual PolynomialRing *cast_to_PolynomialRing() { return nullptr; }
  virtual const PolyRing *cast_to_PolyRing() const { return nullptr; }
  virtual PolyRing *cast_to_PolyRing() { return nullptr; }
  virtual const PolyQQ *cast_to_PolyQQ() const { return nullptr; }
  virtual PolyQQ *cast_to_PolyQQ() { return nullptr; }
  virtual const PolyRingFlat *cast_to_PolyRingFlat() const { return nullptr; }
  virtual PolyRingFlat *cast_to_PolyRingFlat() { return nullptr; }
  virtual const FractionField *cast_to_FractionField() const { return nullptr; }
  virtual FractionField *cast_to_FractionField() { return nullptr; }
  virtual const LocalRing *cast_to_LocalRing() const { return nullptr; }
  virtual LocalRing *cast_to_LocalRing() { return nullptr; }
  virtual const XqFreeAlgebra *cast_to_XqFreeAlgebra() const { return nullptr; }
  virtual XqFreeAlgebra *cast_to_XqFreeAlgebra() { return nullptr; }
  virtual const XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() const { return nullptr; }
  virtual XqFreeAlgebraQuotient *cast_to_XqFreeAlgebraQuotient() { return nullptr; }
  virtual const XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() const
  {
    return nullptr;
  }
  virtual XqFreeAlgebraOrQuotient *cast_to_XqFreeAlgebraOrQuotient() { return nullptr; }
  virtual const SchurRing *cast_to_SchurRing() const { return nullptr; }
  virtual SchurRing *cast_to_SchurRing() { return nullptr; }
  virtual const SchurRing2 *cast_to_SchurRing2() const { return nullptr; }
  virtual SchurRing2 *cast_to_SchurRing2() { return nullptr; }
  virtual const SchurSnRing *cast_to_SchurSnRing() const { return nullptr; }
  virtual SchurSnRing *cast_to_SchurSnRing() { return nullptr; }
  virtual const SkewPolynomialRing *cast_to_SkewPolynomialRing() const { return nullptr; }
  virtual SkewPolynomialRing *cast_to_SkewPolynomialRing() { return nullptr; }
  virtual const SolvableAlgebra *cast_to_SolvableAlgebra() const { return nullptr; }
  virtual SolvableAlgebra *cast_to_SolvableAlgebra() { return nullptr; }
  virtual const WeylAlgebra *cast_to_WeylAlgebra() const { return nullptr; }
  virtual RRR *cast_to_RRR() { return nullptr; }
  virtual const RRR *cast_to_RRR() const { return nullptr; }
  virtual RRi *cast_to_RRi() { return nullptr; }
  virtual const RRi *cast_to_RRi() const { return nullptr; }
  virtual CCC *cast_to_CCC() { return nullptr; }
  virtual const CCC *cast_to_CCC() const { return nullptr; }

  // ---- field structure and matrices ---------------------------------------
  // The defining polynomial of a Galois field; null elsewhere.
  virtual const RingElement *getMinimalPolynomial() const { return nullptr; }
  // The generator of a finite field's multiplicative group; records
  // "not implemented for this ring" and gives null where there is none.
  virtual const RingElement *getGenerator() const;
  // The exponent of a with respect to the generator; throws
  // exc::engine_error where the ring cannot compute it.
  virtual long discreteLog(const ring_elem &a) const;
  // A Galois-field element as a polynomial of the defining ring; null elsewhere.
  virtual const RingElement *getRepresentation(const ring_elem &) const { return nullptr; }
  // A new zero mutable matrix over this ring; null when the ring offers none.
  virtual MutableMatrix *makeMutableMatrix(size_t, size_t, bool) const { return nullptr; }
  virtual FreeModule *make_FreeModule() const;
  virtual FreeModule *make_Schreyer_FreeModule() const;
  virtual FreeModule *make_FreeModule(int rank) const;
  virtual SumCollector *make_SumCollector() const;

  // ---- text, hash and conversions -----------------------------------------
  virtual void text_out(buffer &o) const = 0;
  virtual unsigned int computeHashValue(const ring_elem a) const = 0;
  // The element as a machine integer; ok false when it has none.
  virtual std::pair<bool, long> coerceToLongInteger(ring_elem a) const;
  virtual ring_elem from_long(long n) const = 0;
  virtual ring_elem from_int(mpz_srcptr n) const = 0;
  // False when the rational has no image; result is set only on true.
  virtual bool from_rational(mpq_srcptr q, ring_elem &result) const = 0;
  virtual bool from_BigReal(mpfr_srcptr a, ring_elem &result) const;
  virtual bool from_Interval(mpfi_srcptr a, ring_elem &result) const;
  virtual bool from_BigComplex(gmp_CC z, ring_elem &result) const;
  virtual bool from_ComplexInterval(gmp_CCi z, ring_elem &result) const;
  virtual bool from_double(double a, ring_elem &result) const;
  virtual bool from_complex_double(double re, double im, ring_elem &result) const;
  virtual ring_elem var(int v) const;
  // The unit by which f is multiplied to become the preferred member of its
  // class of associates.
  virtual ring_elem preferred_associate(ring_elem f) const;
  // Folds g into the running divisor f (a common divisor of the elements
  // folded so far, up to a unit).
  virtual void lower_associate_divisor(ring_elem &f, ring_elem g) const;
  // Maps f from the ring S into this ring.
  virtual bool promote(const Ring *S, const ring_elem f, ring_elem &result) const = 0;
  // Maps f from this ring back into the ring S.
  virtual bool lift(const Ring *S, const ring_elem f, ring_elem &result) const = 0;

  // ---- predicates and arithmetic (every result a new element) -------------
  virtual bool is_unit(const ring_elem f) const = 0;
  virtual bool is_zero(const ring_elem f) const = 0;
  virtual bool is_equal(const ring_elem f, const ring_elem g) const = 0;
  // -1, 0 or 1 in a total order of the ring's choosing.
  virtual int compare_elems(const ring_elem f, const ring_elem g) const = 0;
  virtual ring_elem copy(const ring_elem f) const = 0;
  virtual void remove(ring_elem &f) const = 0;
  virtual ring_elem negate(const ring_elem f) const = 0;
  virtual ring_elem add(const ring_elem f, const ring_elem g) const = 0;
  virtual ring_elem subtract(const ring_elem f, const ring_elem g) const = 0;
  virtual ring_elem mult(const ring_elem f, const ring_elem g) const = 0;
  virtual ring_elem power(const ring_elem f, mpz_srcptr n) const;
  virtual ring_elem power(const ring_elem f, int n) const;
  virtual ring_elem invert(const ring_elem f) const = 0;
  virtual ring_elem divide(const ring_elem f, const ring_elem g) const = 0;
  virtual ring_elem remainder(const ring_elem f, const ring_elem g) const;
  virtual ring_elem quotient(const ring_elem f, const ring_elem g) const;
  virtual ring_elem remainderAndQuotient(const ring_elem f, const ring_elem g,
                                         ring_elem &quot) const;
  // x and y with f x + g y = 0.
  virtual void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
                      ring_elem &y) const = 0;
  virtual ring_elem random() const;
  virtual void elem_text_out(buffer &o, const ring_elem f, bool p_one = true,
                             bool p_plus = false, bool p_parens = false) const = 0;
  virtual ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const = 0;

  // ---- polynomial structure ------------------------------------------------
  virtual int index_of_var(const ring_elem a) const;
  virtual Xq_arrayint support(const ring_elem a) const;
  virtual void monomial_divisor(const ring_elem a, int *exp) const;
  virtual ring_elem diff(ring_elem a, ring_elem b, int use_coeff) const;
  virtual bool in_subring(int nslots, const ring_elem a) const;
  virtual void degree_of_var(int n, const ring_elem a, int &lo, int &hi) const;
  virtual ring_elem divide_by_var(int n, int d, const ring_elem a) const;
  virtual ring_elem divide_by_expvector(const int *exp, const ring_elem a) const;
  virtual ring_elem homogenize(const ring_elem f, int v, int deg,
                               const std::vector<int> &wts) const;
  virtual ring_elem homogenize(const ring_elem f, int v, const std::vector<int> &wts) const;
  virtual bool is_homogeneous(const ring_elem f) const;
  virtual bool multi_degree(const ring_elem f, int *d) const;
  virtual void degree_weights(const ring_elem f, const std::vector<int> &wts, int &lo,
                              int &hi) const;

  // ---- last group ----------------------------------------------------------
  virtual ring_elem antipode(ring_elem f) const { return f; }
  // Bits of precision; 0 for an exact ring.
  virtual unsigned long get_precision() const;
  virtual ring_elem zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const;
  virtual void increase_maxnorm(mpfr_ptr norm, const ring_elem f) const;
  virtual vec vec_lead_term(int nparts, const FreeModule *F, vec v) const;
  virtual void lower_content(ring_elem &c, ring_elem g) const;
  virtual ring_elem content(ring_elem f) const;
  virtual ring_elem content(ring_elem f, ring_elem g) const;
  virtual ring_elem divide_by_given_content(ring_elem f, ring_elem c) const;

  // ---- non-virtual services ------------------------------------------------
  long characteristic() const { return mCharacteristic; }
  bool is_field() const { return mIsField; }
  void declare_field() { mIsField = true; }

  const PolynomialRing *get_degree_ring() const { return mDegreeRing; }
  // The monoid of degree vectors: that of the degree ring, null while the
  // ring has none.
  const Monoid *degree_monoid() const;
  Xq_arrayint_const get_heft_vector() const { return mHeftVector; }

  ring_elem zero() const { return zeroV; }
  ring_elem one() const { return oneV; }
  ring_elem minus_one() const { return minus_oneV; }

  // A non-unit met while computing (say a zero divisor in a ring declared a
  // field); callers may ask for it afterwards.
  void set_non_unit(ring_elem a) const;
  bool has_non_unit() const { return mHaveNonUnit; }

  // This ring as the coefficient ring of row arithmetic (each operation
  // forwards to the ring); made on first use and kept with the ring.
  const CoefficientRingR *getCoefficientRingR() const;
  ring_elem get_non_unit() const { return mNonUnit; }

  // In-place forms: the first argument is replaced; the second operand of
  // add_to and subtract_to is given back.
  void add_to(ring_elem &f, ring_elem &g) const;
  void subtract_to(ring_elem &f, ring_elem &g) const;
  void mult_to(ring_elem &f, const ring_elem g) const;
  void negate_to(ring_elem &f) const;
  ring_elem divide_by_content(ring_elem f) const;

  // ---- vectors (non-virtual; defined with the term-list code) -------------
  vec new_vec() const;
  void remove_vec_node(vec n) const;
  void remove_vec(vec v) const;
  vec make_vec(int r, ring_elem a) const;
  vec make_vec_from_array(int len, Nterm **ptr) const;
  vec e_sub_i(int r) const;
  vec copy_vec(const vecterm *v) const;
  bool get_entry(const vecterm *v, int r, ring_elem &result) const;
  ring_elem get_entry(vec v, int r) const;
  void set_entry(vec &v, int i, ring_elem r) const;
  int n_nonzero_terms(const vecterm *v) const;
  bool is_equal(const vecterm *a, const vecterm *b) const;
  int compare_vecs(vec v, vec w) const;
  void vec_text_out(buffer &o, const vecterm *v, bool p_one = true, bool p_plus = false,
                    bool p_parens = false) const;
  vec negate_vec(vec v) const;
  vec mult_vec(const ring_elem f, const vec w) const;
  vec mult_vec(int n, vec v) const;
  vec rightmult_vec(const vec w, const ring_elem f) const;
  vec add_vec(vec v, vec w) const;
  vec subtract_vec(vec v, vec w) const;
  vec component_shift(int n, vec v) const;
  vec tensor_shift(int n, int m, vec v) const;
  ring_elem dot_product(const vecterm *v, const vecterm *w) const;
  vec mult_vec_matrix(const Matrix *m, vec v, bool opposite_mult) const;
  vec tensor(const FreeModule *F, vec v, const FreeModule *G, vec w) const;
  vec sub_vector(const vecterm *v, Xq_arrayint_const r) const;
  vec vec_eval(const RingMap *map, const FreeModule *F, const vec v) const;
  vec vec_zeroize_tiny(mpfr_srcptr epsilon, const vec v) const;
  void vec_increase_maxnorm(mpfr_ptr norm, const vec v) const;
  vec vec_diff(vec v, int rankFw, vec w, int use_coeff) const;
  vec vec_divide_by_var(int n, int d, const vec v) const;
  vec vec_divide_by_expvector(const int *exp, const vec v) const;
  vec vec_homogenize(const FreeModule *F, const vec f, int v, int deg,
                     const std::vector<int> &wts) const;
  vec vec_homogenize(const FreeModule *F, const vec f, int v,
                     const std::vector<int> &wts) const;
  vec vec_remove_monomial_factors(vec f, bool make_squarefree_only) const;
  ring_elem vec_content(vec f) const;
  vec vec_divide_by_given_content(vec f, ring_elem c) const;
  vec vec_divide_by_content(vec f) const;
  ring_elem vec_split_off_content(vec f, vec &result) const;
  void mult_vec_to(vec &v, const ring_elem r, bool opposite_mult) const;
  void mult_row(vec &v, const ring_elem r, int i, bool opposite_mult) const;
  void divide_vec_to(vec &v, const ring_elem a) const;
  void divide_row(vec &v, int r, const ring_elem a) const;
  void negate_vec_to(vec &v) const;
  void add_vec_to(vec &v, vec &w) const;
  void subtract_vec_to(vec &v, vec &w) const;
  void vec_sort(vecterm *&f) const;
  bool vec_in_subring(int n, const vec v) const;
  void vec_degree_of_var(int n, const vec v, int &lo, int &hi) const;
  bool vec_multi_degree(const FreeModule *F, const vec f, int *degf) const;
  bool vec_is_homogeneous(const FreeModule *F, const vec f) const;
  void vec_degree_weights(const FreeModule *F, const vec f, const std::vector<int> &wts,
                          int &lo, int &hi) const;
  bool vec_is_scalar_multiple(vec f, vec g) const;
};
