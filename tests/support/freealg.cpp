/*
 * Builds free algebras for tests; the overload taking coefficient text turns it into a ring and
 * hands over to the one taking a ring.
 */
#include "support/freealg.hpp"

#include "platform/rings/polyring.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace xqtest {

const XqFreeAlgebra *make_free_algebra(const Ring *K, const std::vector<std::string> &names,
                                       const std::vector<int> &weights)
{
  std::vector<int> degrees(names.size(), 1);
  const XqFreeAlgebra *A =
      XqFreeAlgebra::create(K, names, PolyRing::get_degree_ring(1), degrees, weights, {1});
  // Names are registered only when an algebra was created; a null result goes back to the caller.
  if (A != nullptr) set_variable_names(A, names);
  return A;
}

const XqFreeAlgebra *make_free_algebra(const std::string &coefficients,
                                       const std::vector<std::string> &names,
                                       const std::vector<int> &weights)
{
  return make_free_algebra(coefficient_ring(coefficients), names, weights);
}

}  // namespace xqtest
