// Commutative monoids of monomials, the exponent side of polynomial rings.
//
// A monomial is a row of monomial_size() 32-bit words: the slot row of the
// compiled monomial order (imonorder).  The encoding is additive (the
// product of two monomials is the word-by-word sum), comparison is
// word-lexicographic with the larger first differing word belonging to the
// larger monomial, and the monomial 1 is all zeros.  Module components are
// not stored in the monomial: compare(a, ca, b, cb) places the component
// after the first slots_before_component() words, ascending or descending as
// the ordering's Position part says.
//
// Every variable has a multidegree, a monomial of the degree monoid (the
// monoid of the degree ring, a Laurent polynomial ring over ZZ in the degree
// variables, so degrees may be negative).  The heft vector weighs a
// multidegree into an integer, the primary degree.
//
// Exponent overflow in products and powers is reported through safe::ov
// ("monomial exponent overflow: ..."), which throws exc::overflow_error: no
// wrapped value is ever stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/xq-types.hpp"
#include "newdelete.hpp"

struct MonomialOrdering;
struct MonomialOrder_rec;
class PolynomialRing;
class buffer;

typedef int *monomial;
typedef const int *const_monomial;
typedef int *exponents_t;
typedef const int *const_exponents;

class Monoid : public our_gc_cleanup
{
 public:
  // The monoid of the ordering mo (a MonomialOrdering with every part
  // already in place).  names: one per variable.  degree_ring: the ring of
  // degree vectors (its monoid is the degree monoid); null gives degree
  // vectors of length 0.  degrees: n_degrees entries per variable, variable
  // after variable.  heft: at most n_degrees entries (missing ones are 0).
  // Null after ERROR when the pieces do not fit together.
  static Monoid *create(const MonomialOrdering *mo, const std::vector<std::string> &names,
                        const PolynomialRing *degree_ring, const std::vector<int> &degrees,
                        const std::vector<int> &heft);
  // The monoid without variables (made once; draws no ordering hash).
  static Monoid *get_trivial_monoid();

  ~Monoid() override;

  // ---- structure ----------------------------------------------------------
  int n_vars() const { return mNumVars; }
  int monomial_size() const { return mNumSlots; }
  int n_invertible_vars() const { return mNumInvertible; }
  const MonomialOrdering *getMonomialOrdering() const { return mOrdering; }
  const MonomialOrder_rec *getCompiledOrder() const { return mCompiled; }
  const std::vector<std::string> &getVariableNames() const { return mVarNames; }
  const std::string &variable_name(int v) const { return mVarNames[v]; }

  // Degrees.  degree_of_var(v) is an encoded monomial of the degree monoid.
  const PolynomialRing *get_degree_ring() const { return mDegreeRing; }
  const Monoid *degree_monoid() const { return mDegreeMonoid; }
  int n_degrees() const { return mNumDegrees; }
  const std::vector<int> &getDegreeVector() const { return mDegrees; }  // flattened
  const std::vector<int> &getHeftVector() const { return mHeft; }
  const_monomial degree_of_var(int v) const { return mDegreeOfVar[v]; }
  int primary_degree_of_var(int v) const { return mPrimaryDegreeOfVar[v]; }
  const std::vector<int> &primary_degree_of_vars() const { return mPrimaryDegreeOfVar; }
  bool primary_degrees_of_vars_positive() const;

  // Variables of GroupLex / GroupRevLex blocks may have negative exponents.
  bool is_laurent_variable(int v) const { return mLaurent[v]; }
  const std::vector<bool> &laurentVariables() const { return mLaurent; }
  bool is_group() const { return mNumInvertible == mNumVars; }
  // The variables (ascending) that the ordering makes smaller than 1.
  const std::vector<int> &getNonTermOrderVariables() const { return mNonTermOrderVars; }

  // Slots of the first nparts blocks (clipped to the number of blocks).
  int n_slots(int nparts) const;
  int slots_before_component() const { return mSlotsBeforeComponent; }
  bool component_ascending() const { return mComponentUp; }

  // ---- monomials ------------------------------------------------------------
  monomial make_one() const;
  monomial make_new(const_monomial m) const;
  void remove(monomial m) const;
  void one(monomial m) const;
  bool is_one(const_monomial m) const;
  void copy(const_monomial src, monomial dst) const;
  bool is_equal(const_monomial a, const_monomial b) const;

  // result may be a or b.
  void mult(const_monomial a, const_monomial b, monomial result) const;
  // a / b word by word: the quotient when b divides a.
  void divide(const_monomial a, const_monomial b, monomial result) const;
  // True when a divides b (exponents of Laurent variables never block).
  bool divides(const_monomial a, const_monomial b) const;
  void lcm(const_monomial a, const_monomial b, monomial result) const;
  void gcd(const_monomial a, const_monomial b, monomial result) const;
  // m^n; n may be negative (inverses, as in the degree monoid).
  void power(const_monomial m, int n, monomial result) const;

  // -1, 0, 1.  The second form compares (monomial, component) pairs.
  int compare(const_monomial a, const_monomial b) const;
  int compare(const_monomial a, int ca, const_monomial b, int cb) const;

  // Exponent vectors have n_vars() entries.
  void to_expvector(const_monomial m, exponents_t e) const;
  void from_expvector(const_exponents e, monomial m) const;
  // Varpower form (word count, then (variable, exponent) pairs, variables
  // decreasing).
  void to_varpower(const_monomial m, gc_vector<int> &vp) const;
  void from_varpower(const int *vp, monomial m) const;

  // d (a monomial of the degree monoid) = the multidegree of m.
  void multi_degree(const_monomial m, monomial d) const;
  // heft-weighted degree.
  int primary_degree(const_monomial m) const;
  // sum of wts[i] * exponent i over the entries of wts (extra entries and
  // variables beyond wts are ignored).
  int degree_weights(const_monomial m, const std::vector<int> &wts) const;
  // sum of the exponents.
  int simple_degree(const_monomial m) const;
  // True when the first n words of m are zero (m lies in the subring of the
  // variables after the first n slots; used with n = n_slots(parts)).
  bool in_subring(int n, const_monomial m) const;

  unsigned int hash_monomial(const_monomial m) const;

  // Text: "x2y" for single-letter names, "x_1^2*x_2" otherwise; exponents
  // of invertible variables always with a caret ("T^2"), negative ones as
  // "^(-1)".  The monomial 1 writes "1" only when print_one.
  void elem_text_out(buffer &o, const_monomial m, bool print_one = true) const;
  // "[x,y,z,Degrees=>{1, 1, 1}, Heft=>{1}, MonomialOrder => {GRevLex => {1,1,1}}]".
  void text_out(buffer &o) const;

  // True when some slot holds several packed exponents.
  bool has_packed_slots() const
  {
    for (uint32_t g : mGuardMask)
      if (g != 0) return true;
    return false;
  }
  // Exponents of a fits within [lo, hi] for every variable.
  void exponent_bounds(const_monomial m, int &lo, int &hi) const;

 private:
  friend class PolyRing;  // completes the trivial monoid with its degree ring
  Monoid();
  void set_degrees();

  int mNumVars;
  int mNumSlots;
  int mNumInvertible;
  int mNumDegrees;
  int mSlotsBeforeComponent;
  bool mComponentUp;
  bool mOverflowChecksNeeded;
  const MonomialOrdering *mOrdering;
  const MonomialOrder_rec *mCompiled;
  const PolynomialRing *mDegreeRing;
  const Monoid *mDegreeMonoid;
  std::vector<std::string> mVarNames;
  std::vector<int> mDegrees;
  std::vector<int> mHeft;
  std::vector<int> mPrimaryDegreeOfVar;
  std::vector<bool> mLaurent;
  std::vector<int> mNonTermOrderVars;
  std::vector<int> mSlotsOfParts;    // slots of the first i+1 blocks
  std::vector<uint32_t> mGuardMask;  // per slot: bits that flag packed overflow
  gc_vector<int *> mDegreeOfVar;     // encoded degree monomials
};

// A multidegree (a degree-monoid monomial) as a boundary integer array.
Xq_arrayint to_degree_vector(const Monoid *degree_monoid, const_monomial m);
