// Towers of variables over a floating-point prime field: ring identifier 17.
//
// An element of level i is a dense polynomial in x_i whose coefficients are
// elements of level i - 1; level 0 has coefficients in ZZ/p (doubles, the
// residues 0..p-1, of Xq::ARingZZpFFPACK).  The zero polynomial of every
// level is the null pointer; a node in normal form has a nonzero top
// coefficient.  The class offers sums, differences, negation, scaling by a
// field element, comparison, variables and text; it has no product,
// quotient, inverse or power of two tower elements (those raise
// exc::engine_error naming the operation), and no evaluation under ring
// maps.  The extension polynomials a tower may be given are not kept:
// towers compute as polynomial rings.
//
// Memory: working nodes and their coefficient arrays come from the
// ordinary allocator and are owned by the element (or parent node) that
// holds them.  A polynomial handed out in a ring_elem word gets a top node
// in collected memory whose finaliser releases the nodes below it, so
// elements are freed once unreachable; such a word is never changed.
#pragma once

#include <gmp.h>

#include <string>
#include <vector>

#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring.hpp"
#include "exceptions.hpp"

class RingMap;
class Ring;

namespace Xq {

struct ARingPolynomialStruct
{
  int deg;  // the coefficient at deg is nonzero in normal form
  int len;  // coefficient slots, at least deg + 1
  union
  {
    double *coeffs;                  // level 0
    ARingPolynomialStruct **polys;   // levels above: null for a zero coefficient
  };
};
typedef ARingPolynomialStruct *ARingPolynomial;

class ARingTower : public RingInterface
{
 public:
  static constexpr RingID ringID = ring_tower_ZZp;
  static constexpr bool isField = false;
  using ElementType = ARingPolynomial;
  using elem = ElementType;
  using BaseRingType = ARingZZpFFPACK;
  using Element = ARingElement<ARingTower>;

  // A fixed number of zero elements, cleared with the array.
  class ElementArray
  {
   public:
    ElementArray(const ARingTower &R, size_t size) : mRing(&R), mData(size, nullptr) {}
    ~ElementArray()
    {
      for (auto &a : mData) mRing->clear(a);
    }
    ElementArray(const ElementArray &) = delete;
    ElementArray &operator=(const ElementArray &) = delete;
    size_t size() const { return mData.size(); }
    ElementType *data() { return mData.data(); }
    ElementType &operator[](size_t i) { return mData[i]; }
    const ElementType &operator[](size_t i) const { return mData[i]; }

   private:
    const ARingTower *mRing;
    gc_vector<ElementType> mData;
  };

  // Collected-memory factories.  base_ring is the engine ring that owns
  // base (kept so that the base field stays alive with the tower).
  static ARingTower *create(const Ring *base_ring, const ARingZZpFFPACK &base,
                            const std::vector<std::string> &names);
  // The tower's base field and names; one empty extension slot per given
  // polynomial (at most one per level).
  static ARingTower *create(const ARingTower &tower,
                            const gc_vector<ElementType> &extensions);
  // A tower over the same base with the tower's names followed by names.
  static ARingTower *create(const ARingTower &tower, const std::vector<std::string> &names);

  virtual ~ARingTower();
  ARingTower(const ARingTower &) = delete;
  ARingTower &operator=(const ARingTower &) = delete;

  unsigned long characteristic() const { return mBaseField->characteristic(); }
  const ARingZZpFFPACK &baseRing() const { return *mBaseField; }
  const Ring *baseEngineRing() const { return mBaseRing; }
  int n_vars() const { return mNumVars; }
  int top_level() const { return mStartLevel; }
  const std::vector<std::string> &varNames() const { return mVarNames; }

  void text_out(buffer &o) const;
  void extensions_text_out(buffer &o) const;

  // ---- node operations (level: the level of the polynomial)
  ARingPolynomial alloc_poly_n(int deg) const;
  ARingPolynomial alloc_poly_0(int deg) const;
  void dealloc_poly(ARingPolynomial &f) const;
  void clear(int level, ARingPolynomial &f) const;
  ARingPolynomial copy(int level, const ARingPolynomial f) const;
  void increase_capacity(int newdeg, ARingPolynomial &f) const;
  void reset_degree(ARingPolynomial &f) const;
  bool is_equal(int level, const ARingPolynomial f, const ARingPolynomial g) const;
  bool is_one(int level, const ARingPolynomial f) const;
  int compare(int level, const ARingPolynomial f, const ARingPolynomial g) const;
  void add_in_place(int level, ARingPolynomial &f, const ARingPolynomial g) const;
  void subtract_in_place(int level, ARingPolynomial &f, const ARingPolynomial g) const;
  void negate_in_place(int level, ARingPolynomial &f) const;
  void mult_by_coeff(int level, ARingPolynomial &f, double c) const;
  void mult_by_coeff(ARingPolynomial &f, double c) const;
  // x_v at the given level; null when v > level.
  ARingPolynomial var(int level, int v) const;
  void elem_text_out(buffer &o, int level, const ARingPolynomial f, bool print_one,
                     bool print_plus, bool print_parens) const;

  // ---- the coefficient-ring interface (top level)
  void init(ElementType &a) const { a = nullptr; }
  void clear(ElementType &a) const { clear(mStartLevel, a); }
  static void clear_element(ElementType &a);
  void set_zero(ElementType &a) const { clear(a); }
  void copy(ElementType &r, const ElementType &a) const;
  void swap(ElementType &a, ElementType &b) const
  {
    ElementType t = a;
    a = b;
    b = t;
  }

  // A new word: a copy of a with a collected, finalised top node.
  void to_ring_elem(ring_elem &result, const ElementType &a) const;
  void from_ring_elem(ElementType &result, const ring_elem &a) const;
  ElementType view_ring_elem(const ring_elem &a) const
  {
    return a.get_ptr<ARingPolynomialStruct>();
  }
  // Hands f out as a word (f itself is consumed); zero gives the null word.
  ring_elem hand_out(ElementType &f) const;

  void set_from_long(ElementType &r, long n) const;
  void set_from_mpz(ElementType &r, mpz_srcptr n) const;
  // False when the denominator is zero modulo p.
  bool set_from_mpq(ElementType &r, mpq_srcptr q) const;
  bool set_from_BigReal(ElementType &, mpfr_srcptr) const { return false; }
  bool set_from_Interval(ElementType &, mpfi_srcptr) const { return false; }
  bool set_from_BigComplex(ElementType &, const gmp_CC_struct *) const { return false; }
  bool set_from_ComplexInterval(ElementType &, const gmp_CCi_struct *) const { return false; }
  bool set_from_double(ElementType &, double) const { return false; }
  bool set_from_complex_double(ElementType &, double, double) const { return false; }
  void set_var(ElementType &r, int v) const;

  bool is_zero(const ElementType &a) const { return a == nullptr; }
  // The nonzero constants (the tower computes as a polynomial ring).
  bool is_unit(const ElementType &a) const;
  bool is_equal(const ElementType &a, const ElementType &b) const
  {
    return is_equal(mStartLevel, a, b);
  }
  int compare_elems(const ElementType &a, const ElementType &b) const
  {
    return compare(mStartLevel, a, b);
  }

  void negate(ElementType &r, const ElementType &a) const;
  void add(ElementType &r, const ElementType &a, const ElementType &b) const;
  void subtract(ElementType &r, const ElementType &a, const ElementType &b) const;
  // Words of the adapter: a sum with a zero operand is the other word.
  ring_elem add_words(ring_elem a, ring_elem b) const;
  ring_elem subtract_words(ring_elem a, ring_elem b) const;
  ring_elem negate_word(ring_elem a) const;

  // Not offered by towers: each throws exc::engine_error naming itself.
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const;
  void subtract_multiple(ElementType &r, const ElementType &a, const ElementType &b) const;
  void invert(ElementType &r, const ElementType &a) const;
  void divide(ElementType &r, const ElementType &a, const ElementType &b) const;
  void power(ElementType &r, const ElementType &a, int n) const;
  void power_mpz(ElementType &r, const ElementType &a, mpz_srcptr n) const;
  void syzygy(const ElementType &a, const ElementType &b, ElementType &x, ElementType &y) const;
  void eval(const RingMap *map, const ElementType &a, int first_var, ring_elem &result) const;

  // A polynomial of degree at most 2 in each variable, random coefficients.
  void random(ElementType &r) const;

  void elem_text_out(buffer &o,
                     const ElementType &a,
                     bool print_one = true,
                     bool print_plus = false,
                     bool print_parens = false) const
  {
    elem_text_out(o, mStartLevel, a, print_one, print_plus, print_parens);
  }
  // The degree of the top-level polynomial; 0 for zero.
  unsigned int computeHashValue(const ElementType &a) const
  {
    return a == nullptr ? 0 : static_cast<unsigned int>(a->deg);
  }
  bool coerceToLongInteger(long &, const ElementType &) const { return false; }

  // Live node count of the ordinary allocator (all towers), for tests.
  static long live_nodes();

 private:
  ARingTower(const Ring *base_ring, const ARingZZpFFPACK &base,
             const std::vector<std::string> &names, size_t n_extensions);

  ARingPolynomial constant(int level, double c) const;
  ARingPolynomial random_poly(int level) const;
  bool is_constant(int level, const ARingPolynomial f) const;

  const ARingZZpFFPACK *mBaseField;
  int mStartLevel;
  int mNumVars;
  std::vector<std::string> mVarNames;
  gc_vector<ARingPolynomial> mExtensions;
  const Ring *mBaseRing;
};

}  // namespace Xq
