// The placeholder coefficient ring of the vector arithmetic, for engine rings
// it does not handle.  Elements are 64-bit integers that nothing computes
// with: every zero and equality test answers true, the arithmetic leaves its
// operands, conversions to ring elements give 0 and the text is empty.
#pragma once

#include <cstdint>

#include "ring-elem.hpp"

class buffer;

namespace Xq {

class DummyRing
{
 public:
  using ElementType = int64_t;
  using elem = ElementType;

  void init(ElementType &a) const { a = 0; }
  void clear(ElementType &a) const { a = 0; }
  void set_zero(ElementType &a) const { a = 0; }
  void copy(ElementType &r, const ElementType &a) const { r = a; }
  void swap(ElementType &a, ElementType &b) const
  {
    ElementType t = a;
    a = b;
    b = t;
  }

  void set_from_long(ElementType &r, long n) const { r = n; }
  void from_ring_elem(ElementType &r, const ring_elem &) const { r = 0; }
  void to_ring_elem(ring_elem &result, const ElementType &) const { result = ring_elem(); }

  bool is_zero(const ElementType &) const { return true; }
  bool is_equal(const ElementType &, const ElementType &) const { return true; }

  void negate(ElementType &, const ElementType &) const {}
  void subtract_multiple(ElementType &, const ElementType &, const ElementType &) const {}
  void invert(ElementType &, const ElementType &) const {}
  void mult(ElementType &, const ElementType &, const ElementType &) const {}

  void elem_text_out(buffer &, const ElementType &, bool = true, bool = false,
                     bool = false) const
  {
  }
};

}  // namespace Xq
