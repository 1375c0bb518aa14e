// The two list shapes every engine ring computes with.
//
// Nterm: a term of a polynomial: next, coefficient (an element of the
//   coefficient ring), then the monomial in the encoding of the ring's
//   Monoid (Monoid::monomial_size() 32-bit words, stored inline).  A
//   polynomial is a singly linked list of terms in strictly decreasing
//   monomial order with no zero coefficient; the zero polynomial is null.
//   Terms are made by the polynomial ring (PolyRing::new_term).
//
// vecterm (platform/rings/ring.hpp): a term of a module vector: next, component,
//   coefficient; components strictly decrease along the list.
//
// Copies of lists share the coefficient words.  A list is walked from
// begin(f) by next until end(f).
#pragma once

#include <cstdint>

#include "platform/rings/ring.hpp"
#include "ring-elem.hpp"

struct Nterm
{
  Nterm *next;
  ring_elem coeff;
  int monom[1];  // really Monoid::monomial_size() words
};

Nterm *begin(Nterm *f);
Nterm *end(Nterm *f);
const Nterm *begin(const Nterm *f);
const Nterm *end(const Nterm *f);
vecterm *begin(vecterm *v);
vecterm *end(vecterm *v);
const vecterm *begin(const vecterm *v);
const vecterm *end(const vecterm *v);

// The zero polynomial (the empty list).
inline ring_elem ZERO_POLY() { return ring_elem(static_cast<Nterm *>(nullptr)); }
