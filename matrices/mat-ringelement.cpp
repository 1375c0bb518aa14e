#include "matrices/mat-ringelement.hpp"

#if __has_include("ring-elements/ring-element.hpp")
#include "ring-elements/ring-element.hpp"
#else
// Until the ring-element layer is part of the build, a minimal pair of ring
// and value with the same construction and accessors.
#include "newdelete.hpp"
class Ring;
class RingElement : public EngineObject
{
  const Ring *R;
  ring_elem val;
  RingElement(const Ring *R0, ring_elem f) : R(R0), val(f) {}

 protected:
  uint32_t computeHashValue() const override
  {
    return static_cast<uint32_t>(val.word_val) ^ static_cast<uint32_t>(val.word_val >> 32);
  }

 public:
  static RingElement *make_raw(const Ring *R, ring_elem f) { return new RingElement(R, f); }
  const Ring *get_ring() const { return R; }
  ring_elem get_value() const { return val; }
};
#endif

const RingElement *matrix_ring_element(const Ring *R, ring_elem a)
{
  return RingElement::make_raw(R, a);
}

const Ring *matrix_ring_element_ring(const RingElement *f) { return f->get_ring(); }

ring_elem matrix_ring_element_value(const RingElement *f) { return f->get_value(); }
