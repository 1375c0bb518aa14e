// How the mutable-matrix code applies a coefficient ring's element
// operations.  Everything goes through the ring's own inline operations
// (init, clear, copy, swap, is_zero, is_equal, add, mult, ...); MatArith<R>
// holds the few places where the matrix conventions differ from the ring's
// plain operation, and MatScalar turns a ring_elem argument into an element.
#pragma once

#include <flint/fmpz.h>

#include "basic-rings/aring-tower.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring.hpp"
#include "ring-elem.hpp"

template <typename RT>
struct MatArith
{
  using ElementType = typename RT::ElementType;

  // c := a / b.  A zero b raises exc::division_by_zero_error from the ring
  // (before c is written).
  static void divide(const RT &R, ElementType &c, const ElementType &a, const ElementType &b)
  {
    R.divide(c, a, b);
  }

  // a := a + b
  static void add_to(const RT &R, ElementType &a, const ElementType &b) { R.add(a, a, b); }

  // Exchanges two stored values; the storage (limbs, polynomials) moves
  // with the value.
  static void swap(const RT &R, ElementType &a, ElementType &b) { R.swap(a, b); }
};

// Over ZZ a quotient is exact: c becomes a / b when b divides a, and keeps
// its value otherwise (also for b = 0); nothing is raised.
template <>
struct MatArith<Xq::ARingZZ>
{
  using ElementType = fmpz;
  static void divide(const Xq::ARingZZ &, fmpz &c, const fmpz &a, const fmpz &b)
  {
    if (fmpz_is_zero(&b) || !fmpz_divisible(&a, &b)) return;
    fmpz_divexact(&c, &a, &b);
  }
  static void add_to(const Xq::ARingZZ &, fmpz &a, const fmpz &b) { fmpz_add(&a, &a, &b); }
  static void swap(const Xq::ARingZZ &, fmpz &a, fmpz &b) { fmpz_swap(&a, &b); }
};

// Over a tower an entry owns its nodes.  Sums go through the in-place
// addition, which copies what it takes from b, so no two entries ever share
// a node; an exchange moves the two pointers and nothing else.  (The word
// sum of the adapter hands back an operand itself when the other is zero:
// matrix code never uses it.)
template <>
struct MatArith<Xq::ARingTower>
{
  using ElementType = Xq::ARingPolynomial;
  static void divide(const Xq::ARingTower &R, ElementType &c, const ElementType &a,
                     const ElementType &b)
  {
    R.divide(c, a, b);
  }
  static void add_to(const Xq::ARingTower &R, ElementType &a, const ElementType &b)
  {
    if (&a == &b)
      {
        ElementType t = R.copy(R.top_level(), b);
        R.add_in_place(R.top_level(), a, t);
        R.clear(t);
        return;
      }
    R.add_in_place(R.top_level(), a, b);
  }
  static void swap(const Xq::ARingTower &, ElementType &a, ElementType &b)
  {
    ElementType t = a;
    a = b;
    b = t;
  }
};

// A ring_elem argument read as an element of R.  The value is an owned,
// canonical copy: the zero and equality tests of the ring answer by value,
// and nothing of the caller's number is shared or changed.
template <typename RT>
class MatScalar
{
 public:
  using ElementType = typename RT::ElementType;

  MatScalar(const RT &R, const ring_elem &a) : mValue(R) { R.from_ring_elem(*mValue, a); }
  MatScalar(const MatScalar &) = delete;
  MatScalar &operator=(const MatScalar &) = delete;

  const ElementType &operator*() const { return *mValue; }
  const ElementType &value() const { return *mValue; }

 private:
  Xq::ARingElement<RT> mValue;
};

// An element variable of R, zero on construction, released on destruction.
template <typename RT>
using MatTemp = Xq::ARingElement<RT>;
