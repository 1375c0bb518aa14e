/*
 * Builds quotient rings and Galois fields from text, and finds the quotient ring behind a given
 * Galois field. Basis elements and the text given to qelem are parsed in the numerator ring and
 * only then carried to the quotient. galois_field combines both steps.
 */
#include "support/qrings.hpp"

#include <stdexcept>

#include "interface/aring.hpp"
#include "platform/rings/quotient-ring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"

namespace xqtest {

const PolyRingQuotient *quotient_ring(const PolynomialRing *R,
                                      const std::vector<std::string> &basis)
{
  const PolyRing *A = R->getNumeratorRing();
  gc_vector<ring_elem> gb;
  for (const std::string &t : basis) gb.push_back(poly(A, t));
  const PolyRingQuotient *S = QuotientRingFactory::create(R, gb);
  if (S == nullptr) throw std::runtime_error("quotient ring: " + std::string(error_message()));
  return S;
}

const PolyRingQuotient *quotient_ring(const std::string &coefficients,
                                      const std::vector<std::string> &names,
                                      const std::vector<std::string> &basis,
                                      const std::string &ordering)
{
  return quotient_ring(make_poly_ring(coefficients, names, ordering), basis);
}

// Parses in the numerator ring and lets promote carry the result into S: modulo a^2+a+1 over ZZ/2,
// "a^2" becomes a+1.
ring_elem qelem(const PolyRingQuotient *S, const std::string &text)
{
  const PolyRing *A = S->getNumeratorRing();
  ring_elem r;
  if (!S->promote(A, poly(A, text), r)) throw std::runtime_error("qelem: no promotion");
  return r;
}

const Ring *galois_field(int id, int p, const std::string &f, const std::string &primitive)
{
  // The variable is named a, so f and primitive must be written in a. The generator handed to the
  // makers below carries this quotient ring with it.
  const PolyRingQuotient *S = quotient_ring("ZZ/" + std::to_string(p), {"a"}, {f});
  const RingElement *g = RingElement::make_raw(S, qelem(S, primitive));
  switch (id)
    {
      case 8:
        return rawARingGaloisField1(g);
      case 9:
        return rawARingGaloisFieldFlintBig(g);
      case 10:
        return rawARingGaloisFieldFlintZech(g);
      default:
        throw std::invalid_argument("galois_field: identifier 8, 9 or 10");
    }
}

// Each identifier must be paired with the concrete type of that ring, because the cast result is
// used at once. Rings with other identifiers give null.
const PolyRingQuotient *defining_ring(const Ring *F)
{
  const PolynomialRing *S = nullptr;
  switch (F->ringID())
    {
      case 8:
        S = dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFXq> *>(F)->ring().originalRing();
        break;
      case 9:
        S = dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFFlintBig> *>(F)->ring().originalRing();
        break;
      case 10:
        S = dynamic_cast<const Xq::ConcreteRing<Xq::ARingGFFlint> *>(F)->ring().originalRing();
        break;
      default:
        return nullptr;
    }
  return S->cast_to_PolyRingFlat()->cast_to_PolyRingQuotient();
}

}  // namespace xqtest
