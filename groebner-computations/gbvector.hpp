// gbvector: the term of a Groebner-basis vector.
//
// A vector is a singly linked list of terms, strictly decreasing in the order
// of its free module (the Schreyer order when the module has one).  The
// component counts from 1 for module vectors (0 for a ring element), and the
// monomial, stored inline after the term, already includes the Schreyer base
// monomial of its component.  The arithmetic on these lists is the GBRing's.
#pragma once

#include <cstdint>

#include "ring-elem.hpp"

struct gbvector
{
  gbvector *next;
  ring_elem coeff;
  int32_t comp;
  int32_t monom[1];  // the monoid's monomial size in words
};
