// Test support: quotient rings and Galois fields from short text.
//
//   const PolyRingQuotient *S = xqtest::quotient_ring("ZZ/2", {"a"}, {"a^2+a+1"});
//   ring_elem x = xqtest::qelem(S, "a+1");            // brought to normal form
//   const Ring *F = xqtest::galois_field(8, 2, "a^2+a+1");   // ring id 8, 9 or 10
//
// The basis is handed to QuotientRingFactory as given (it must be a
// Groebner basis); a failure of the factory fails the calling test.
#pragma once

#include <string>
#include <vector>

#include "platform/rings/ring.hpp"
#include "ring-elem.hpp"

class PolynomialRing;
class PolyRingQuotient;

namespace xqtest {

const PolyRingQuotient *quotient_ring(const std::string &coefficients,
                                      const std::vector<std::string> &names,
                                      const std::vector<std::string> &basis,
                                      const std::string &ordering = "grevlex");
const PolyRingQuotient *quotient_ring(const PolynomialRing *R,
                                      const std::vector<std::string> &basis);
// An element of the quotient ring from the text of an ambient element.
ring_elem qelem(const PolyRingQuotient *S, const std::string &text);

// The Galois field of the given ring identifier (8 tables, 9 FLINT
// polynomials, 10 FLINT Zech logarithms) defined by f over ZZ/p, with the
// primitive element given as text ("a" by default); null after ERROR.
const Ring *galois_field(int id, int p, const std::string &f,
                         const std::string &primitive = "a");
// The defining ring of a Galois field of identifier 8, 9 or 10.
const PolyRingQuotient *defining_ring(const Ring *F);

}  // namespace xqtest
