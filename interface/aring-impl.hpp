// Member bodies of Xq::ConcreteRing<R>.  Included by the unit that compiles
// the instances (interface/aring.cpp) and by code that instantiates further
// ones.
//
// Every element operation: read each operand word as a view of R's element
// (never cleared), compute into an Element (R's init on construction, clear
// on every exit, also when R throws), convert that result into a new word.
// So an operation that throws writes nothing.
#pragma once

#include <type_traits>
#include <utility>

#include "exceptions.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/aring-promote.hpp"
#include "interface/aring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/qring.hpp"

namespace Xq {

namespace detail {
// Whether R has eval(map, a, first_var, result).
template <typename RT, typename = void>
struct has_eval : std::false_type
{
};
// void_t makes this specialisation viable only if the call is well formed; otherwise substitution
// fails quietly and the false case above is used. The literal 0 stands in for first_var.
template <typename RT>
struct has_eval<RT,
                std::void_t<decltype(std::declval<const RT &>().eval(
                    std::declval<const RingMap *>(),
                    std::declval<const typename RT::ElementType &>(), 0,
                    std::declval<ring_elem &>()))>> : std::true_type
{
};

// Whether R has get_precision() (the real, complex and interval rings).
template <typename RT, typename = void>
struct has_precision : std::false_type
{
};
// Chosen by the same detection; get_precision() then returns R's own value instead of 0.
template <typename RT>
struct has_precision<RT, std::void_t<decltype(std::declval<const RT &>().get_precision())>>
    : std::true_type
{
};

// Whether R has zeroize_tiny(r, epsilon, a) and increase_norm(norm, a).
template <typename RT, typename = void>
struct has_norms : std::false_type
{
};
// Only increase_norm is probed. A ring type that has it must also have zeroize_tiny, or the member
// zeroize_tiny below will not compile for it.
template <typename RT>
struct has_norms<RT,
                 std::void_t<decltype(std::declval<const RT &>().increase_norm(
                     std::declval<mpfr_ptr>(),
                     std::declval<const typename RT::ElementType &>()))>> : std::true_type
{
};

// Being constexpr, this can steer if constexpr, so the calls to Galois-field members are not
// instantiated for ring types that lack them.
template <typename RT>
constexpr bool is_galois_field_id()
{
  return RT::ringID == ring_GFXq || RT::ringID == ring_GFFlintBig ||
         RT::ringID == ring_GFFlintZech;
}

// The counterpart for ZZ/p; lift uses it to choose the rule for residues.
template <typename RT>
constexpr bool is_prime_field_id()
{
  return RT::ringID == ring_ZZpTables || RT::ringID == ring_ZZpFfpack ||
         RT::ringID == ring_ZZpFlint;
}
}  // namespace detail

// Takes ownership of r. The ring is usable only after initialize_concrete_ring has run, since that
// step sets the characteristic and the constants, so code that makes an instance should come
// through here. A null r is reported and gives null.
template <typename RingType>
ConcreteRing<RingType> *ConcreteRing<RingType>::create(std::unique_ptr<RingType> r)
{
  if (r == nullptr)
    {
      INTERNAL_ERROR("ConcreteRing::create: no coefficient ring given");
      return nullptr;
    }
  ConcreteRing *result = new ConcreteRing(std::move(r));
  result->initialize_concrete_ring();
  return result;
}

template <typename RingType>
void ConcreteRing<RingType>::initialize_concrete_ring()
{
  initialize_ring(static_cast<long>(R->characteristic()));
  // The integers are not a field: the Groebner and linear-algebra code
  // would otherwise divide where only exact quotients exist.
  if constexpr (RingType::ringID != ring_ZZ) declare_field();
  // The constants come from from_long, which therefore must not rely on them itself.
  zeroV = from_long(0);
  oneV = from_long(1);
  minus_oneV = from_long(-1);
}

template <typename RingType>
ConcreteRing<RingType>::~ConcreteRing()
{
}

// Tests the same three identifiers as detail::is_prime_field_id, but as an ordinary member
// callable at run time. A new prime-field type has to be added to both lists.
template <typename RingType>
bool ConcreteRing<RingType>::isFinitePrimeField() const
{
  int id = ringID();
  return id == ring_ZZpTables || id == ring_ZZpFfpack || id == ring_ZZpFlint;
}

// Must stay in step with detail::is_galois_field_id in the same way.
template <typename RingType>
bool ConcreteRing<RingType>::isGaloisField() const
{
  int id = ringID();
  return id == ring_GFXq || id == ring_GFFlintBig || id == ring_GFFlintZech;
}

// ---- field structure --------------------------------------------------------

// The Galois fields: the defining polynomial f of ZZ/p[a]/(f), as an
// element of ZZ/p[a].
template <typename RingType>
const RingElement *ConcreteRing<RingType>::getMinimalPolynomial() const
{
  if constexpr (detail::is_galois_field_id<RingType>())
    {
      const PolynomialRing *S = R->originalRing();
      const QRingInfo *Q = S->get_quotient_info();
      const PolyRing *A = S->getNumeratorRing();
      // The polynomial is taken from the quotient ring's own data, so it is copied in A before
      // being wrapped. The const_cast is there only because ring_elem takes a non-const pointer;
      // nothing is written through it. The result belongs to A, not to this ring.
      ring_elem f = A->copy(ring_elem(const_cast<Nterm *>(Q->quotient_element(0))));
      return RingElement::make_raw(A, f);
    }
  else
    return nullptr;
}

// The generator of the multiplicative group: the Galois fields and ZZ/p
// through FLINT; null elsewhere.
template <typename RingType>
const RingElement *ConcreteRing<RingType>::getGenerator() const
{
  if constexpr (detail::is_galois_field_id<RingType>() || RingType::ringID == ring_ZZpFlint)
    {
      // The generator is computed into a temporary element and then converted, so the result is a
      // new element of this ring, unlike the minimal polynomial, which lives in the polynomial
      // ring.
      typename RingType::Element g(*R);
      R->getGenerator(*g);
      ring_elem result;
      R->to_ring_elem(result, *g);
      return RingElement::make_raw(this, result);
    }
  else
    return nullptr;
}

// Only the FLINT prime field supports this. All other instances, the Galois fields included,
// throw, because a long result has no spare value to signal failure as the null pointers of the
// neighbouring methods do.
template <typename RingType>
long ConcreteRing<RingType>::discreteLog(const ring_elem &a) const
{
  if constexpr (RingType::ringID == ring_ZZpFlint)
    return R->discreteLog(view(a));
  else
    {
      (void)a;
      throw exc::engine_error("cannot compute discrete logarithm in this ring");
    }
}

// A Galois-field element as a polynomial of the defining ring.
template <typename RingType>
const RingElement *ConcreteRing<RingType>::getRepresentation(const ring_elem &a) const
{
  if constexpr (detail::is_galois_field_id<RingType>())
    {
      ring_elem f;
      // The lift writes an element of the original ring, so the result must be wrapped with that
      // ring; wrapping it with this would make the word be read as the wrong kind of element.
      R->lift_to_original_ring(f, view(a));
      return RingElement::make_raw(R->originalRing(), f);
    }
  else
    {
      (void)a;
      return nullptr;
    }
}

template <typename RingType>
MutableMatrix *ConcreteRing<RingType>::makeMutableMatrix(size_t nrows, size_t ncols,
                                                         bool dense) const
{
  // The matrix receives both this ring and a plain pointer to R. Ownership of R stays with this
  // ring, so the matrix depends on the ring staying alive.
  if (dense) return new MutableMat<DMat<RingType>>(this, R.get(), nrows, ncols);
  return new MutableMat<SMat<RingType>>(this, R.get(), nrows, ncols);
}

// ---- text, hash, conversions --------------------------------------------------

template <typename RingType>
void ConcreteRing<RingType>::text_out(buffer &o) const
{
  // The chain is resolved at compile time, so R->dimension() is needed only from the FFPACK type
  // and R->text_out only from the types that reach the last branch.
  if constexpr (RingType::ringID == ring_ZZ)
    o << "ZZFlint";
  else if constexpr (RingType::ringID == ring_QQ)
    o << "QQGMP";
  else if constexpr (RingType::ringID == ring_QQFlint)
    o << "QQFlint";
  else if constexpr (RingType::ringID == ring_ZZpFfpack)
    o << "ZZpFPACK(" << static_cast<unsigned long>(R->characteristic()) << ","
      << R->dimension() << ")";
  else
    R->text_out(o);
}

template <typename RingType>
unsigned int ConcreteRing<RingType>::computeHashValue(const ring_elem a) const
{
  return R->computeHashValue(view(a));
}

template <typename RingType>
std::pair<bool, long> ConcreteRing<RingType>::coerceToLongInteger(ring_elem a) const
{
  // On failure the pair holds 0 whatever R may have left in v, so callers must test the flag to
  // tell it from a real 0.
  long v = 0;
  if (!R->coerceToLongInteger(v, view(a))) return std::pair<bool, long>(false, 0);
  return std::pair<bool, long>(true, v);
}

// This is the pattern of most operations below: the Element a is cleared when it goes out of
// scope, and only the converted word leaves the method.
template <typename RingType>
ring_elem ConcreteRing<RingType>::from_long(long n) const
{
  typename RingType::Element a(*R);
  R->set_from_long(*a, n);
  ring_elem result;
  R->to_ring_elem(result, *a);
  return result;
}

// Takes an integer of any size; use this rather than from_long when the value may not fit a long.
template <typename RingType>
ring_elem ConcreteRing<RingType>::from_int(mpz_srcptr n) const
{
  typename RingType::Element a(*R);
  R->set_from_mpz(*a, n);
  ring_elem result;
  R->to_ring_elem(result, *a);
  return result;
}

// False means that R does not accept q, and result is then left as it was. The conversion to a
// word happens only after R has succeeded.
template <typename RingType>
bool ConcreteRing<RingType>::from_rational(mpq_srcptr q, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_mpq(*a, q)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

// This and the following conversions from intervals, complex numbers and doubles keep the contract
// of from_rational: R decides whether the value is acceptable, and result is assigned only on
// success.
template <typename RingType>
bool ConcreteRing<RingType>::from_BigReal(mpfr_srcptr x, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_BigReal(*a, x)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

template <typename RingType>
bool ConcreteRing<RingType>::from_Interval(mpfi_srcptr x, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_Interval(*a, x)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

template <typename RingType>
bool ConcreteRing<RingType>::from_BigComplex(gmp_CC z, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_BigComplex(*a, z)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

template <typename RingType>
bool ConcreteRing<RingType>::from_ComplexInterval(gmp_CCi z, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_ComplexInterval(*a, z)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

template <typename RingType>
bool ConcreteRing<RingType>::from_double(double x, ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_double(*a, x)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

template <typename RingType>
bool ConcreteRing<RingType>::from_complex_double(double re, double im,
                                                 ring_elem &result) const
{
  typename RingType::Element a(*R);
  if (!R->set_from_complex_double(*a, re, im)) return false;
  R->to_ring_elem(result, *a);
  return true;
}

// The index v goes to R without a range check here, so its meaning and limits are those of R's
// set_var.
template <typename RingType>
ring_elem ConcreteRing<RingType>::var(int v) const
{
  typename RingType::Element a(*R);
  R->set_var(*a, v);
  ring_elem result;
  R->to_ring_elem(result, *a);
  return result;
}

namespace detail {
// sign * gcd(a, b) as a new integer word.
inline ring_elem signed_gcd(mpz_srcptr a, mpz_srcptr b, int sign)
{
  // mpz_gcd gives a nonnegative value, so the sign is applied afterwards: 12 and -18 with sign -1
  // give 6, then -6. With both operands zero the result is 0 for either sign. The temporary is
  // cleared only after its value has been put into the new word.
  mpz_t g;
  mpz_init(g);
  mpz_gcd(g, a, b);
  if (sign < 0) mpz_neg(g, g);
  ring_elem result = ring_elem::from_ptr(collected_mpz(g));
  mpz_clear(g);
  return result;
}
}  // namespace detail

// Over the integers the associate is a unit that carries the sign: -6 gives -1, and zero counts as
// positive and gives 1.
template <typename RingType>
ring_elem ConcreteRing<RingType>::preferred_associate(ring_elem f) const
{
  if constexpr (RingType::ringID == ring_ZZ)
    return from_long(mpz_sgn(f.get_ptr<const __mpz_struct>()) >= 0 ? 1 : -1);
  else
    return Ring::preferred_associate(f);
}

template <typename RingType>
void ConcreteRing<RingType>::lower_associate_divisor(ring_elem &f, ring_elem g) const
{
  if constexpr (RingType::ringID == ring_ZZ)
    {
      mpz_srcptr a = f.get_ptr<const __mpz_struct>();
      mpz_srcptr b = g.get_ptr<const __mpz_struct>();
      // The sign follows f unless f is zero, then it follows g: f = -6 and g = 4 give -2, while f
      // = 0 and g = -4 give -4. If both are zero the sign is 0 and the gcd is 0 as well.
      f = detail::signed_gcd(a, b, mpz_sgn(a) != 0 ? mpz_sgn(a) : mpz_sgn(b));
    }
  else
    Ring::lower_associate_divisor(f, g);
}

template <typename RingType>
void ConcreteRing<RingType>::lower_content(ring_elem &c, ring_elem g) const
{
  if constexpr (RingType::ringID == ring_ZZ)
    {
      mpz_srcptr a = c.get_ptr<const __mpz_struct>();
      // A zero content means that nothing has been collected yet, so c takes over the word g
      // itself, sign included. Afterwards the sign of c is kept: c = -6 and g = 4 give -2, and c =
      // 12 and g = -18 give 6.
      if (mpz_sgn(a) == 0)
        c = g;
      else
        c = detail::signed_gcd(a, g.get_ptr<const __mpz_struct>(), mpz_sgn(a));
    }
  else
    Ring::lower_content(c, g);
}

// Promotion into a coefficient ring: from the engine's integers, from the
// ring itself, and otherwise by the pair of ring identifiers (only pairs
// that end in a real, complex or interval ring convert).
template <typename RingType>
bool ConcreteRing<RingType>::promote(const Ring *S, const ring_elem f,
                                     ring_elem &result) const
{
  if (S == nullptr) return false;
  // A Galois field promotes only from its defining ring.
  if constexpr (detail::is_galois_field_id<RingType>())
    {
      // This branch returns in every case, so the general rules below never apply to a Galois
      // field. The word is written whether or not R accepts f, so the returned flag alone tells
      // whether result is meaningful.
      typename RingType::Element a(*R);
      bool ok = R->promote(S, f, *a);
      R->to_ring_elem(result, *a);
      return ok;
    }
  // The engine's integers are handled before the lookup by identifiers, so every instance that
  // gets this far accepts them through from_int.
  if (S == globalZZ)
    {
      result = from_int(RingZZ::get_mpz(f));
      return true;
    }
  if (S == this)
    {
      // Promotion to the same ring makes a new word, whereas lift hands back the same one.
      result = copy(f);
      return true;
    }
  // Source and target differ here, and neither the engine's integers nor a Galois target is
  // involved, so only the table of ring pairs can answer.
  return RingPromoter::promote(S, this, f, result);
}

// Lifting: a residue modulo p (symmetric) and an integral rational go to the
// engine's integers; every other instance lifts to itself, never to the
// engine's integers, and otherwise by the pair of ring identifiers (only
// pairs that start in a real, complex or interval ring convert).
template <typename RingType>
bool ConcreteRing<RingType>::lift(const Ring *S, const ring_elem f, ring_elem &result) const
{
  if (S == nullptr) return false;
  // A Galois field lifts only to its defining ring.
  if constexpr (detail::is_galois_field_id<RingType>())
    return R->lift(S, view(f), result);
  if constexpr (detail::is_prime_field_id<RingType>())
    {
      // For a prime field the engine's integers are the only target; even a lift to the ring
      // itself is refused.
      if (S != globalZZ) return false;
      long v = 0;
      R->coerceToLongInteger(v, view(f));
      result = S->from_long(v);
      return true;
    }
  else if constexpr (RingType::ringID == ring_QQ)
    {
      if (S != globalZZ) return false;
      mpq_srcptr q = f.get_ptr<const __mpq_struct>();
      // A rational in lowest terms with positive denominator, the canonical GMP form, is an
      // integer exactly when the denominator is 1: 6/3 is held as 2/1 and lifts to 2, while 1/2 is
      // refused.
      if (mpz_cmp_ui(mpq_denref(q), 1) != 0) return false;
      result = S->from_int(mpq_numref(q));
      return true;
    }
  else
    {
      // The identity lift is tested first and shares the word f instead of copying it.
      if (S == this)
        {
          result = f;
          return true;
        }
      if (S == globalZZ) return false;
      return RingPromoter::lift(S, this, result, f);
    }
}

// ---- predicates ------------------------------------------------------------------

template <typename RingType>
bool ConcreteRing<RingType>::is_unit(const ring_elem f) const
{
  // This predicate and those after it only view the operand words. No Element is built, so there
  // is nothing to convert or clear.
  return R->is_unit(view(f));
}

template <typename RingType>
bool ConcreteRing<RingType>::is_zero(const ring_elem f) const
{
  return R->is_zero(view(f));
}

template <typename RingType>
bool ConcreteRing<RingType>::is_equal(const ring_elem f, const ring_elem g) const
{
  return R->is_equal(view(f), view(g));
}

template <typename RingType>
int ConcreteRing<RingType>::compare_elems(const ring_elem f, const ring_elem g) const
{
  return R->compare_elems(view(f), view(g));
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::copy(const ring_elem f) const
{
  // The value passes through a temporary element, so the word returned is a fresh conversion
  // rather than f itself.
  typename RingType::Element a(*R);
  R->copy(*a, view(f));
  ring_elem result;
  R->to_ring_elem(result, *a);
  return result;
}

// Element data is collected memory, reclaimed by the collector.
template <typename RingType>
void ConcreteRing<RingType>::remove(ring_elem &) const
{
}

// ---- arithmetic ------------------------------------------------------------------

template <typename RingType>
ring_elem ConcreteRing<RingType>::negate(const ring_elem f) const
{
  // Towers work on the word directly and skip the temporary element. There is no else, so the
  // general code below must still compile for towers although they never reach it.
  if constexpr (RingType::ringID == ring_tower_ZZp) return R->negate_word(f);
  typename RingType::Element c(*R);
  R->negate(*c, view(f));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::add(const ring_elem f, const ring_elem g) const
{
  // Towers: a zero operand gives the other word itself.
  if constexpr (RingType::ringID == ring_tower_ZZp) return R->add_words(f, g);
  // The sum is built in c, apart from both operands, so f and g may be the same word.
  typename RingType::Element c(*R);
  R->add(*c, view(f), view(g));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::subtract(const ring_elem f, const ring_elem g) const
{
  // Towers take the word-level route here too, as in negate and add.
  if constexpr (RingType::ringID == ring_tower_ZZp) return R->subtract_words(f, g);
  typename RingType::Element c(*R);
  R->subtract(*c, view(f), view(g));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::mult(const ring_elem f, const ring_elem g) const
{
  // Products have no word-level route: towers also go through a temporary element here.
  typename RingType::Element c(*R);
  R->mult(*c, view(f), view(g));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::power(const ring_elem f, mpz_srcptr n) const
{
  typename RingType::Element c(*R);
  // The exponent may have any size, and R alone decides how zero and negative exponents are
  // treated.
  R->power_mpz(*c, view(f), n);
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

// The overload for machine-size exponents calls R's own int version and does not convert n to a
// big integer.
template <typename RingType>
ring_elem ConcreteRing<RingType>::power(const ring_elem f, int n) const
{
  typename RingType::Element c(*R);
  R->power(*c, view(f), n);
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::invert(const ring_elem f) const
{
  typename RingType::Element c(*R);
  // Whether f can be inverted is not tested here. If R throws, c is cleared on the way out and no
  // word is produced.
  R->invert(*c, view(f));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::divide(const ring_elem f, const ring_elem g) const
{
  typename RingType::Element c(*R);
  // Over the integers this is whatever quotient R defines, since that ring is not declared a
  // field. As in invert, a zero divisor is left to R.
  R->divide(*c, view(f), view(g));
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
void ConcreteRing<RingType>::syzygy(const ring_elem a, const ring_elem b, ring_elem &x,
                                    ring_elem &y) const
{
  typename RingType::Element xx(*R);
  typename RingType::Element yy(*R);
  R->syzygy(view(a), view(b), *xx, *yy);
  // Both coefficients are converted into local words before x and y are assigned, so a throw
  // during either conversion leaves the caller's pair as it was instead of half updated.
  ring_elem rx, ry;
  R->to_ring_elem(rx, *xx);
  R->to_ring_elem(ry, *yy);
  x = rx;
  y = ry;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::random() const
{
  // The element is drawn by R, so its distribution and the source of randomness are R's.
  typename RingType::Element c(*R);
  R->random(*c);
  ring_elem result;
  R->to_ring_elem(result, *c);
  return result;
}

template <typename RingType>
void ConcreteRing<RingType>::elem_text_out(buffer &o, const ring_elem f, bool p_one,
                                           bool p_plus, bool p_parens) const
{
  R->elem_text_out(o, view(f), p_one, p_plus, p_parens);
}

// The image under a ring map: R's own evaluation where it has one; otherwise
// the integer, the rational or the (symmetric) residue the element stands
// for, in the map's target ring.
template <typename RingType>
ring_elem ConcreteRing<RingType>::eval(const RingMap *map, const ring_elem f,
                                       int first_var) const
{
  // A type with its own eval is the only case that uses first_var; the plain number rings have no
  // variables to map.
  if constexpr (detail::has_eval<RingType>::value)
    {
      ring_elem result;
      R->eval(map, view(f), first_var, result);
      return result;
    }
  else
    {
      (void)first_var;
      const Ring *target = map->get_ring();
      if constexpr (RingType::ringID == ring_ZZ)
        {
          // A word of this ring is read as a GMP integer, so the target gets the full value with
          // no detour through a long.
          return target->from_int(f.get_ptr<const __mpz_struct>());
        }
      else if constexpr (RingType::ringID == ring_QQ || RingType::ringID == ring_QQFlint)
        {
          // Both rational types keep their words as GMP rationals, so one branch serves them. eval
          // has no flag to return, so a target that refuses the rational leads to an exception.
          ring_elem result;
          if (!target->from_rational(f.get_ptr<const __mpq_struct>(), result))
            throw exc::engine_error("cannot map rational to this ring");
          return result;
        }
      else if constexpr (RingType::ringID == ring_ZZpFfpack)
        {
          // An FFPACK element is a plain number that a cast turns into a long, so this branch does
          // not call coerceToLongInteger.
          ElementType a = view(f);
          return target->from_long(static_cast<long>(a));
        }
      else
        {
          // The remaining types pass through a long, and the target then reduces or embeds that
          // integer by its own rule.
          long v = 0;
          R->coerceToLongInteger(v, view(f));
          return target->from_long(v);
        }
    }
}

// A result of 0 stands for a ring without a precision, so callers can ask any instance.
template <typename RingType>
unsigned long ConcreteRing<RingType>::get_precision() const
{
  if constexpr (detail::has_precision<RingType>::value)
    return R->get_precision();
  else
    return 0;
}

template <typename RingType>
ring_elem ConcreteRing<RingType>::zeroize_tiny(mpfr_srcptr epsilon, const ring_elem f) const
{
  // Rings without norms have no notion of a tiny element, so they give back the word f itself; the
  // others return a new word and leave f alone.
  if constexpr (detail::has_norms<RingType>::value)
    {
      typename RingType::Element c(*R);
      R->zeroize_tiny(*c, epsilon, view(f));
      ring_elem result;
      R->to_ring_elem(result, *c);
      return result;
    }
  else
    {
      (void)epsilon;
      return f;
    }
}

// The norm is updated in place, so a caller can run it over many elements with one variable. For
// rings without norms it stays as it was.
template <typename RingType>
void ConcreteRing<RingType>::increase_maxnorm(mpfr_ptr norm, const ring_elem f) const
{
  if constexpr (detail::has_norms<RingType>::value)
    R->increase_norm(norm, view(f));
  else
    {
      (void)norm;
      (void)f;
    }
}

}  // namespace Xq
