// Conventions shared by the coefficient-ring classes of namespace Xq.
//
// A coefficient ring R is a plain class (no virtual operations) offering, as
// const members with the result first and the operands after it (the result
// may be one of the operands):
//
//   static constexpr RingID ringID;  static constexpr bool isField;
//   ElementType;  Element (RAII);  ElementArray
//   characteristic(), text_out(o)
//   init(a), clear(a), set_zero(a), copy(r, a), swap(a, b)
//   set_from_long(r, n), set_from_mpz(r, n), set_from_mpq(r, q) -> bool,
//   set_from_BigReal / _Interval / _BigComplex / _ComplexInterval / _double /
//   _complex_double -> bool (false in the exact rings), set_var(r, v)
//   to_ring_elem(word, a), from_ring_elem(a, word), view_ring_elem(word)
//   is_zero(a), is_unit(a), is_equal(a, b), compare_elems(a, b)
//   negate, add, subtract, subtract_multiple (r -= a*b), mult, invert, divide,
//   power(r, a, int n), power_mpz(r, a, mpz n), syzygy(a, b, x, y), random(r)
//   elem_text_out(o, a, print_one, print_plus, print_parens)
//   computeHashValue(a), coerceToLongInteger(result, a) -> bool
//
// view_ring_elem gives a read-only element equal to the word that shares the
// word's storage (no limbs are copied); it must never be cleared or written.
#pragma once

#include <gmp.h>
#include <mpfr.h>
#include <mpfi.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "newdelete.hpp"
#include "ring-elem.hpp"

class buffer;
struct gmp_CC_struct;
struct gmp_CCi_struct;

namespace Xq {

// The value each engine ring answers from ringID().
enum RingID : int {
  ring_ZZ = 2,
  ring_QQ = 3,
  ring_QQFlint = 4,
  ring_ZZpTables = 5,
  ring_ZZpFfpack = 6,
  ring_ZZpFlint = 7,
  ring_GFXq = 8,
  ring_GFFlintBig = 9,
  ring_GFFlintZech = 10,
  ring_RR = 11,
  ring_CC = 12,
  ring_RRR = 13,
  ring_CCC = 14,
  ring_RRi = 15,
  ring_CCi = 16,
  ring_tower_ZZp = 17,
  ring_old = 18
};

// Coefficient-ring objects live on the collected heap; their owner (the
// adapter) destroys them.
class RingInterface : public our_new_delete
{
};

// An element variable that is initialised on construction and cleared on
// destruction, also when an operation throws.
template <typename RT>
class ARingElement
{
 public:
  using ElementType = typename RT::ElementType;

  explicit ARingElement(const RT &R) : mRing(&R) { R.init(mValue); }
  ARingElement(const RT &R, const ElementType &a) : mRing(&R)
  {
    R.init(mValue);
    R.copy(mValue, a);
  }
  ~ARingElement() { mRing->clear(mValue); }
  ARingElement(const ARingElement &) = delete;
  ARingElement &operator=(const ARingElement &) = delete;

  ElementType &operator*() { return mValue; }
  const ElementType &operator*() const { return mValue; }
  ElementType *operator->() { return &mValue; }
  const ElementType *operator->() const { return &mValue; }
  ElementType &value() { return mValue; }
  const ElementType &value() const { return mValue; }

 private:
  const RT *mRing;
  ElementType mValue;
};

// Base of the rings whose elements are single values (or FLINT numbers that
// are cleared without their ring).  RT provides ElementType, init(a) and,
// when its elements hold library memory, static clear_element(a).
template <typename RT>
class SimpleARing : public RingInterface
{
 public:
  using Element = ARingElement<RT>;

  // A fixed number of elements, each initialised by the ring; the destructor
  // clears every element before freeing the array.
  class ElementArray
  {
   public:
    using ElementType = typename RT::ElementType;

    ElementArray(const RT &R, size_t size)
        : mSize(size), mData(new ElementType[size])
    {
      for (size_t i = 0; i < mSize; i++) R.init(mData[i]);
    }
    ~ElementArray()
    {
      if (mData == nullptr) return;
      for (size_t i = 0; i < mSize; i++) RT::clear_element(mData[i]);
      delete[] mData;
    }
    ElementArray(const ElementArray &) = delete;
    ElementArray &operator=(const ElementArray &) = delete;
    ElementArray(ElementArray &&other) noexcept
        : mSize(other.mSize), mData(other.mData)
    {
      other.mSize = 0;
      other.mData = nullptr;
    }

    size_t size() const { return mSize; }
    ElementType *data() { return mData; }
    const ElementType *data() const { return mData; }
    ElementType &operator[](size_t i) { return mData[i]; }
    const ElementType &operator[](size_t i) const { return mData[i]; }

   private:
    size_t mSize;
    ElementType *mData;
  };

  // Plain values need no clearing; rings with library numbers hide this.
  template <typename T>
  static void clear_element(T &)
  {
  }

  // Exact rings have no image of real, complex or interval values.
  template <typename T>
  bool set_from_BigReal(T &, mpfr_srcptr) const
  {
    return false;
  }
  template <typename T>
  bool set_from_Interval(T &, mpfi_srcptr) const
  {
    return false;
  }
  template <typename T>
  bool set_from_BigComplex(T &, const gmp_CC_struct *) const
  {
    return false;
  }
  template <typename T>
  bool set_from_ComplexInterval(T &, const gmp_CCi_struct *) const
  {
    return false;
  }
  template <typename T>
  bool set_from_double(T &, double) const
  {
    return false;
  }
  template <typename T>
  bool set_from_complex_double(T &, double, double) const
  {
    return false;
  }
};

// Numbers handed out in ring elements: a fresh collected record whose limbs
// lie in atomic collected memory; the record is never changed afterwards.
// The source keeps its own storage.
mpz_srcptr collected_mpz(mpz_srcptr a);
// The same from a sign and magnitude: size limbs (size >= 0) and a sign.
mpz_srcptr collected_mpz(const mp_limb_t *limbs, mp_size_t size, bool negative);
mpq_srcptr collected_mpq(mpq_srcptr a);
// The same from a canonical numerator and denominator (both copied).
mpq_srcptr collected_mpq(mpz_srcptr num, mpz_srcptr den);

// Writes the decimal form of a GMP number without going through a string of
// the standard allocator: a stack buffer for short numbers, collected atomic
// memory for long ones.
void put_mpz(buffer &o, mpz_srcptr a);
void put_mpq(buffer &o, mpq_srcptr a);

}  // namespace Xq
