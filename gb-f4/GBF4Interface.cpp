/*
 * Checks a matrix and its rings, then builds the arithmetic and a computation that borrows it, and
 * loads the input during construction. The interface owns both objects, and the computation must
 * be deleted first. Starting the computation only reports failure.
 */
#include "gb-f4/GBF4Interface.hpp"

#include "exceptions.hpp"
#include "f4/VectorArithmetic.hpp"
#include "free-modules/freemod.hpp"
#include "gb-f4/GBF4Computation.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

namespace newf4 {

GBF4Interface::GBF4Interface(const PolynomialRing *R, const Matrix *m,
                             const std::vector<int> &weights, Strategy strategy, int)
    : mOriginalRing(R),
      mFreeModule(m->rows()),
      mVectorArithmetic(new VectorArithmetic(R->getCoefficients())),
      mComputation(new GBF4Computation(*mVectorArithmetic, mFreeModule, weights, strategy))
{
  try
    {
      mComputation->initializeWithMatrix(m);
      mComputation->dumpBasisMonomials();
      mComputation->showInput();
    }
  catch (...)
    {
      // The destructor does not run when a constructor throws, so both objects are freed here. The
      // computation goes first because its polynomial lists release their coefficient arrays
      // through the arithmetic.
      delete mComputation;
      delete mVectorArithmetic;
      throw;
    }
}

// The ring checks in createGBF4Interface do not run on this path. The caller must pass a
// coefficient ring that the arithmetic handles, since loading calls ring()->characteristic().
GBF4Interface::GBF4Interface(const PolynomialRing *R, const FreeModule *F,
                             const std::vector<BasicPoly> &polys,
                             const std::vector<int> &weights, Strategy strategy, int)
    : mOriginalRing(R),
      mFreeModule(F),
      mVectorArithmetic(new VectorArithmetic(R->getCoefficients())),
      mComputation(new GBF4Computation(*mVectorArithmetic, mFreeModule, weights, strategy))
{
  try
    {
      mComputation->initializeWithBasicPolyList(polys);
    }
  catch (...)
    {
      delete mComputation;
      delete mVectorArithmetic;
      throw;
    }
}

GBF4Interface::~GBF4Interface()
{
  delete mComputation;
  delete mVectorArithmetic;
}

const Ring *GBF4Interface::get_ring() const { return mOriginalRing; }

void GBF4Interface::start_computation()
{
  // a host that drives this until the status says done must not spin
  ERROR("the newer F4 computation does not compute Groebner bases yet");
  set_status(StatusFailed);
}

GBComputation *createGBF4Interface(const Matrix *m, const std::vector<int> &weights,
                                   Strategy strategy, int numThreads)
{
  if (m == nullptr) throw exc::engine_error("expected a matrix");
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  // A polynomial ring that does not cast to PolyRing is refused with the same message as a ring
  // that is not polynomial at all.
  if (R == nullptr || R->cast_to_PolyRing() == nullptr)
    throw exc::engine_error("expected polynomial ring");
  {
    // A temporary arithmetic tests the coefficient ring before anything is loaded or printed. A
    // null ring() must stop here, because loading the input dereferences it.
    VectorArithmetic probe(R->getCoefficients());
    if (probe.ring() == nullptr)
      throw exc::engine_error("the newer F4 computation does not handle this coefficient ring");
  }
  return new GBF4Interface(R, m, weights, strategy, numThreads);
}

}  // namespace newf4

GBComputation *createGBF4Interface(const Matrix *m, const std::vector<int> &weights, int,
                                   int numThreads)
{
  return newf4::createGBF4Interface(m, weights, newf4::Strategy::Normal, numThreads);
}
