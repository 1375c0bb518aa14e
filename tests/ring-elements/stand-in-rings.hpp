// Stand-in rings for tests of code that dispatches on the kind of a ring
// (free algebras, fraction fields, local rings).  Every element operation of
// the ring interface has a trivial body; an element is a pointer into
// collected memory, null for zero.
#pragma once

#include <gmp.h>

#include <vector>

#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"

namespace standin {

template <typename Base>
class StandInRing : public Base
{
 public:
  void text_out(buffer &o) const override { o << "StandIn"; }
  unsigned int computeHashValue(const ring_elem a) const override
  {
    return is_zero(a) ? 0u : 1u;
  }
  ring_elem from_long(long) const override { return ring_elem::from_ptr(nullptr); }
  ring_elem from_int(mpz_srcptr) const override { return ring_elem::from_ptr(nullptr); }
  bool from_rational(mpq_srcptr, ring_elem &) const override { return false; }
  bool promote(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool lift(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool is_unit(const ring_elem) const override { return false; }
  bool is_zero(const ring_elem f) const override { return f.get_ptr<void>() == nullptr; }
  bool is_equal(const ring_elem f, const ring_elem g) const override
  {
    return f.get_ptr<void>() == g.get_ptr<void>();
  }
  int compare_elems(const ring_elem, const ring_elem) const override { return 0; }
  ring_elem copy(const ring_elem f) const override { return f; }
  void remove(ring_elem &) const override {}
  ring_elem negate(const ring_elem f) const override { return f; }
  ring_elem add(const ring_elem f, const ring_elem) const override { return f; }
  ring_elem subtract(const ring_elem f, const ring_elem) const override { return f; }
  ring_elem mult(const ring_elem f, const ring_elem) const override { return f; }
  ring_elem invert(const ring_elem f) const override { return f; }
  ring_elem divide(const ring_elem f, const ring_elem) const override { return f; }
  void syzygy(const ring_elem, const ring_elem, ring_elem &, ring_elem &) const override {}
  void elem_text_out(buffer &o, const ring_elem f, bool, bool, bool) const override
  {
    o << (is_zero(f) ? "0" : "element");
  }
  ring_elem eval(const RingMap *, const ring_elem f, int) const override { return f; }
};

}  // namespace standin
