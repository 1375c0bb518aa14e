// The matrix code's access to RingElement, the boundary form of one ring
// element: determinants leave as one, scalars arrive as one.  Kept behind
// these three functions so that the matrix headers need only the class name.
#pragma once

#include "ring-elem.hpp"

class Ring;
class RingElement;

// A new RingElement holding (R, a); a must live in memory the collector
// keeps (RingElement::make_raw).
const RingElement *matrix_ring_element(const Ring *R, ring_elem a);
const Ring *matrix_ring_element_ring(const RingElement *f);
ring_elem matrix_ring_element_value(const RingElement *f);
