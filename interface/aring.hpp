// Coefficient rings as engine rings.
//
// Xq::ConcreteRing<R> owns one coefficient-ring object R (Xq::ARingZZp and
// its siblings) and answers the ring interface through it: each operation
// reads its ring_elem words as R's elements (R's view_ring_elem, which shares
// the word's storage), lets R compute, and turns R's result into a new word.
// Code that needs R itself reads ringID(), casts the ring to the instance of
// that identifier and calls ring():
//
//   if (S->ringID() == Xq::ring_ZZpTables)
//     { auto *A = dynamic_cast<const Xq::ConcreteRing<Xq::ARingZZp> *>(S);
//       const Xq::ARingZZp &R = A->ring(); ... }
//
// The member bodies live in interface/aring-impl.hpp; the instances are
// compiled once, in interface/aring.cpp.
//
// Xq::RingQQ is the engine's rational field (globalQQ), the instance over
// Xq::ARingQQGMP with the associate and content rules of QQ.
#pragma once

#include <memory>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-tower.hpp"
#include "basic-rings/aring-xq-GF.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "basic-rings/aring.hpp"
#include "platform/rings/ring.hpp"

typedef Xq_array_of<const RingElement> engine_RawRingElementArray_struct;

namespace Xq {

template <typename RingType>
class ConcreteRing : public Ring
{
 public:
  using ring_type = RingType;
  using ElementType = typename RingType::ElementType;

 protected:
  std::unique_ptr<RingType> R;

  explicit ConcreteRing(std::unique_ptr<RingType> r) : R(std::move(r)) {}
  // Characteristic, field flag and the cached constants.
  void initialize_concrete_ring();

  ElementType view(const ring_elem &a) const { return R->view_ring_elem(a); }

 public:
  // Takes ownership of r (not null); the new ring takes the next hash value.
  static ConcreteRing *create(std::unique_ptr<RingType> r);
  // Builds R with its constructor without arguments (ZZ and QQ through FLINT).
  template <typename T = RingType>
  static ConcreteRing *create()
  {
    return create(std::unique_ptr<RingType>(new T));
  }

  ~ConcreteRing() override;

  const RingType &ring() const { return *R; }

  // ---- ring interface, in slot order ---------------------------------------------
  int ringID() const override { return RingType::ringID; }
  bool isFinitePrimeField() const override;
  bool isGaloisField() const override;

  const RingElement *getMinimalPolynomial() const override;
  const RingElement *getGenerator() const override;
  long discreteLog(const ring_elem &a) const override;
  const RingElement *getRepresentation(const ring_elem &a) const override;
  MutableMatrix *makeMutableMatrix(size_t nrows, size_t ncols, bool dense) const override;

  void text_out(buffer &o) const override;
  unsigned int computeHashValue(const ring_elem a) const override;
  std::pair<bool, long> coerceToLongInteger(ring_elem a) const override;

  ring_elem from_long(long n) const override;
  ring_elem from_int(mpz_srcptr n) const override;
  bool from_rational(mpq_srcptr q, ring_elem &result) const override;
  bool from_BigReal(mpfr_srcptr a, ring_elem &result) const override;
  bool from_Interval(mpfi_srcptr a, ring_elem &result) const override;
  bool from_BigComplex(gmp_CC z, ring_elem &result) const override;
  bool from_ComplexInterval(gmp_CCi z, ring_elem &result) const override;
  bool from_double(double a, ring_elem &result) const override;
  bool from_complex_double(double re, double im, ring_elem &result) const override;
  ring_elem var(int v) const override;
  // The field rules of the interface, except over the integers: the sign,
  // and gcds with the sign of the first nonzero element.
  ring_elem preferred_associate(ring_elem f) const override;
  void lower_associate_divisor(ring_elem &f, ring_elem g) const override;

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

  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
              ring_elem &y) const override;
  ring_elem random() const override;
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override;
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override;

  // 0 for the exact rings; the precision in bits of the real, complex and
  // interval rings.
  unsigned long get_precision() const override;
  ring_elem zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const override;
  void increase_maxnorm(mpfr_ptr norm, const ring_elem f) const override;
  void lower_content(ring_elem &c, ring_elem g) const override;
};

extern template class ConcreteRing<ARingZZp>;
extern template class ConcreteRing<ARingZZpFlint>;
extern template class ConcreteRing<ARingZZpFFPACK>;
extern template class ConcreteRing<ARingZZ>;
extern template class ConcreteRing<ARingQQGMP>;
extern template class ConcreteRing<ARingQQFlint>;
extern template class ConcreteRing<ARingGFXq>;
extern template class ConcreteRing<ARingGFFlintBig>;
extern template class ConcreteRing<ARingGFFlint>;
extern template class ConcreteRing<ARingTower>;

// The engine's field of rational numbers.  Exactly one exists: globalQQ.
class RingQQ : public ConcreteRing<ARingQQGMP>
{
  explicit RingQQ(std::unique_ptr<ARingQQGMP> r) : ConcreteRing<ARingQQGMP>(std::move(r)) {}

 public:
  static RingQQ *create();
  ~RingQQ() override {}

  bool is_QQ() const override { return true; }
  int coefficient_type() const override { return 1; }
  // 1 for a nonnegative numerator (zero included), else -1.
  ring_elem preferred_associate(ring_elem f) const override;
  // f becomes gcd(numerators) / lcm(denominators), with the sign of f when
  // f is nonzero, else that of g.
  void lower_associate_divisor(ring_elem &f, ring_elem g) const override;
  // A zero c becomes g; otherwise c becomes sign(c) gcd(numerators) /
  // lcm(denominators).
  void lower_content(ring_elem &c, ring_elem g) const override;
};

}  // namespace Xq

// The engine's rational field; null until the engine start-up makes it.
extern Xq::RingQQ *globalQQ;

// Makes the rational field and stores it in globalQQ (engine start-up).
Xq::RingQQ *initializeRationalRing();

// A new boundary int array holding v's entries, each cut to 32 bits.
Xq_arrayint stdvector_to_Xq_arrayint(const std::vector<size_t> &v);

// The entries of a boundary array of strings, in order.
std::vector<std::string> Xq_ArrayString_to_stdvector(Xq_ArrayString names);

extern "C" {
const Ring *rawARingZZp(unsigned long p);
const Ring *rawARingZZpFlint(unsigned long p);
const Ring *rawARingGaloisField(int p, int n);
const Ring *rawARingZZFlint();
const Ring *rawARingQQFlint();

// Galois fields from a primitive element of a quotient ring ZZ/p[a]/(f):
// by Zech tables, through FLINT polynomials, through FLINT Zech logarithms.
const Ring *rawARingGaloisField1(const RingElement *prim);
const Ring *rawARingGaloisFieldFlintBig(const RingElement *prim);
const Ring *rawARingGaloisFieldFlintZech(const RingElement *prim);
// Towers: over the floating-point prime field R with the given names; over
// R's tower with its names followed by the new ones; R's tower with
// extension polynomials (elements of R).
const Ring *rawARingTower1(const Ring *R, Xq_ArrayString names);
const Ring *rawARingTower2(const Ring *R, Xq_ArrayString new_names);
const Ring *rawARingTower3(const Ring *R, engine_RawRingElementArray_struct *extensions);
}
// Exported under its C++ name.
const Ring *rawARingQQ();
