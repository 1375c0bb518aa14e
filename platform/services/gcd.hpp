// Greatest common divisors of polynomials, computed with FLINT.
//
// The rings served are the commutative polynomial rings without quotient
// elements and without invertible (Laurent) variables whose coefficients are
// the engine's integers, the engine's rationals or a prime field; the same
// services answer for those coefficient rings alone.  Results are
// normalised in the ring's own monomial order: over a field the lead
// coefficient is 1, over the integers it is positive.  The gcd of 0 and 0
// is 0.
//
// The boundary functions record an ERROR and give null on failure.
#pragma once

class PolynomialRing;
class RingElement;

// Whether the gcd services can compute with P.
bool factoryGoodRing(const PolynomialRing *P);

extern "C" {
// gcd(f, g) for f, g over one ring.  A minimal polynomial (gcds over an
// algebraic extension) is not supported: a non-null mipo or inExtension is
// refused.
const RingElement *rawGCDRingElement(const RingElement *f, const RingElement *g,
                                     const RingElement *mipo, bool inExtension);

// d = gcd(f, g) together with u, v such that u f + v g = d, in a polynomial
// ring in one variable over the rationals or a prime field (or in such a
// field itself).  u and v are set only when d is returned.
const RingElement *rawExtendedGCDRingElement(const RingElement *f, const RingElement *g,
                                             const RingElement **u, const RingElement **v);
}
