// The list form of polynomials: engine arrays of monomials and coefficients.
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

// Splits a polynomial into two parallel engine arrays, one of monomials and one of coefficients,
// in the order of its term list. The terms are counted first so that both arrays can be sized,
// then a single walk fills entry i of each from the same term. Any ring other than K_ gives an
// error and null.
engine_RawArrayPairOrNull PolyRing::list_form(const Ring *coeffR, const ring_elem f) const
{
  if (coeffR != K_)
    {
      ERROR("expected coefficient ring");
      return nullptr;
    }
  int n = n_flat_terms(f);
  size_t bytes = 8 + sizeof(void *) * static_cast<size_t>(n);
  engine_RawMonomialArray monoms = static_cast<engine_RawMonomialArray>(getmem(bytes));
  engine_RawRingElementArray coeffs = static_cast<engine_RawRingElementArray>(getmem(bytes));
  monoms->len = n;
  coeffs->len = n;
  gc_vector<int> vp;
  int i = 0;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next, i++)
    {
      M_->to_varpower(t->monom, vp);
      monoms->array[i] = EngineMonomial::make(vp.data());
      coeffs->array[i] = RingElement::make_raw(K_, t->coeff);
    }
  engine_RawArrayPair result =
      static_cast<engine_RawArrayPair>(getmem(sizeof(engine_RawArrayPair_struct)));
  result->monoms = monoms;
  result->coeffs = coeffs;
  return result;
}
