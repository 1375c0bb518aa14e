// Test support: a ring that answers every required operation of the ring
// interface by forwarding to another ring K (elements are K's words), so
// that a test can derive a stand-in of a ring kind (a tower, a ring whose
// text fails, ...) and override only what it examines.
//
//   class TestTower : public xqtest::ForwardingRing<Tower> { ... };
//   TestTower T(rawARingZZpFlint(7));
#pragma once

#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"

namespace xqtest {

template <typename Base>
class ForwardingRing : public Base
{
 protected:
  const Ring *K;

 public:
  explicit ForwardingRing(const Ring *K0) : K(K0)
  {
    this->initialize_ring(K0->characteristic());
  }

  void text_out(buffer &o) const override
  {
    o << "Forwarding(";
    K->text_out(o);
    o << ")";
  }
  unsigned int computeHashValue(const ring_elem a) const override
  {
    return K->computeHashValue(a);
  }
  ring_elem from_long(long n) const override { return K->from_long(n); }
  ring_elem from_int(mpz_srcptr n) const override { return K->from_int(n); }
  bool from_rational(mpq_srcptr q, ring_elem &r) const override { return K->from_rational(q, r); }
  bool promote(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool lift(const Ring *, const ring_elem, ring_elem &) const override { return false; }
  bool is_unit(const ring_elem f) const override { return K->is_unit(f); }
  bool is_zero(const ring_elem f) const override { return K->is_zero(f); }
  bool is_equal(const ring_elem f, const ring_elem g) const override { return K->is_equal(f, g); }
  using Base::is_equal;
  int compare_elems(const ring_elem f, const ring_elem g) const override
  {
    return K->compare_elems(f, g);
  }
  ring_elem copy(const ring_elem f) const override { return K->copy(f); }
  void remove(ring_elem &) const override {}
  ring_elem negate(const ring_elem f) const override { return K->negate(f); }
  ring_elem add(const ring_elem f, const ring_elem g) const override { return K->add(f, g); }
  ring_elem subtract(const ring_elem f, const ring_elem g) const override
  {
    return K->subtract(f, g);
  }
  ring_elem mult(const ring_elem f, const ring_elem g) const override { return K->mult(f, g); }
  ring_elem invert(const ring_elem f) const override { return K->invert(f); }
  ring_elem divide(const ring_elem f, const ring_elem g) const override
  {
    return K->divide(f, g);
  }
  void syzygy(const ring_elem a, const ring_elem b, ring_elem &x, ring_elem &y) const override
  {
    K->syzygy(a, b, x, y);
  }
  void elem_text_out(buffer &o, const ring_elem f, bool p_one = true, bool p_plus = false,
                     bool p_parens = false) const override
  {
    K->elem_text_out(o, f, p_one, p_plus, p_parens);
  }
  ring_elem eval(const RingMap *map, const ring_elem f, int first_var) const override
  {
    return K->eval(map, f, first_var);
  }
};

}  // namespace xqtest
