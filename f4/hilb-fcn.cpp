/*
 * Tracks how many basis elements a degree still lacks by comparing Hilbert numerators. setDegree
 * refreshes the difference and loads the count, then each addMonomial lowers it, so a degree must
 * be opened before its monomials are recorded.
 */
#include "f4/hilb-fcn.hpp"

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/hilb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

HilbertController::HilbertController(const FreeModule *F, const RingElement *hf)
    : ring(F->get_ring()->cast_to_PolynomialRing()),
      freeModule(F),
      needsRecompute(true),
      remaining(0),
      hilbertFunction(hf),
      hilbertDifference(nullptr)
{
}

HilbertController::~HilbertController() {}

const Matrix *HilbertController::make_lead_term_matrix()
{
  MatrixConstructor mat(freeModule, static_cast<int>(leadTerms.size()));
  for (size_t i = 0; i < leadTerms.size(); i++) mat.set_column(static_cast<int>(i), leadTerms[i]);
  return mat.to_matrix();
}

bool HilbertController::recomputeHilbertFunction()
{
  if (!needsRecompute) return true;
  RingElement *N = hilb_comp::hilbertNumerator(make_lead_term_matrix());
  if (N == nullptr) return false;
  hilbertDifference = (*N) - (*hilbertFunction);
  needsRecompute = false;
  return true;
}

// The count is a snapshot of one coefficient; later additions adjust it without recomputing.
bool HilbertController::setDegree(int d)
{
  if (!recomputeHilbertFunction()) return false;
  remaining = hilb_comp::coeff_of(hilbertDifference, d);
  return !error();
}

// Only marks the difference stale, so many additions in one degree cost a single numerator
// computation at the next setDegree. If that degree expects 3 elements, the third call returns
// true.
bool HilbertController::addMonomial(int *exp, int comp)
{
  const Monoid *M = ring->getMonoid();
  monomial m = M->make_one();
  M->from_expvector(exp, m);
  ring_elem t = ring->cast_to_PolyRingFlat()->make_flat_term(ring->getCoefficients()->one(), m);
  leadTerms.push_back(ring->make_vec(comp - 1, t));
  remaining--;
  needsRecompute = true;
  return remaining == 0;
}
