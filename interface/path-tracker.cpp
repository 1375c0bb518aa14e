/*
 * Forwards the host's calls to a PathTracker: set the parameters, launch the tracking, read the
 * tracked solutions and refine points. Each entry point wraps its single tracker call in a lambda
 * and hands it to the local guarded, which tests the tracker before the lambda can dereference it
 * and passes the lambda on to the shared boundary guard. The tracker object holds the state
 * between calls, so the query functions report whatever it holds at that moment.
 */
#include "interface/path-tracker.hpp"

#include <exception>

#include "exceptions.hpp"
#include "interface/boundary-checks.hpp"
#include "NAG/NAG.hpp"
#include "platform/text/error.hpp"

namespace {

// Runs body, reporting a missing tracker or any exception with failure.
template <typename Result, typename Body>
Result guarded(PathTracker *pt, Result failure, Body body)
{
  // This test must come before body runs, because the lambdas below use pt without a check of
  // their own.
  if (pt == nullptr)
    {
      ERROR("expected a path tracker");
      return failure;
    }
  return boundary::guarded(failure, "the path tracker", body);
}

}  // namespace

extern "C" {

void rawSetParametersPT(PathTracker *pt, bool projective, mpfr_srcptr t_step, mpfr_srcptr dt_min,
                        mpfr_srcptr dt_increase_factor, mpfr_srcptr dt_decrease_factor,
                        int successes_before_increase, mpfr_srcptr epsilon,
                        int max_corrector_steps, mpfr_srcptr end_zone_factor,
                        mpfr_srcptr infinity_threshold, int predictor_type)
{
  // guarded needs a result type, so the lambda returns a dummy 0 that this void function drops. A
  // failure shows only in the pending message.
  guarded(pt, 0, [&] {
    pt->setParameters(projective, t_step, dt_min, dt_increase_factor, dt_decrease_factor,
                      successes_before_increase, epsilon, max_corrector_steps, end_zone_factor,
                      infinity_threshold, predictor_type);
    return 0;
  });
}

int rawLaunchPT(PathTracker *pt, const Matrix *start_solutions)
{
  return guarded(pt, -1, [&] {
    // Drops any older message, so that one found after the call belongs to this run.
    clear_error();
    return pt->track(start_solutions);
  });
}

const Matrix *rawGetSolutionPT(PathTracker *pt, int i)
{
  // The result type is spelled out because a bare nullptr would make the compiler deduce
  // std::nullptr_t.
  return guarded<const Matrix *>(pt, nullptr, [&] { return pt->getSolution(i); });
}

const Matrix *rawGetAllSolutionsPT(PathTracker *pt)
{
  return guarded<const Matrix *>(pt, nullptr, [&] { return pt->getAllSolutions(); });
}

int rawGetSolutionStatusPT(PathTracker *pt, int i)
{
  return guarded(pt, -1, [&] { return pt->getSolutionStatus(i); });
}

int rawGetSolutionStepsPT(PathTracker *pt, int i)
{
  return guarded(pt, -1, [&] { return pt->getSolutionSteps(i); });
}

mpfr_srcptr rawGetSolutionLastTvaluePT(PathTracker *pt, int i)
{
  return guarded<mpfr_srcptr>(pt, nullptr, [&] { return pt->getSolutionLastT(i); });
}

mpfr_srcptr rawGetSolutionRcondPT(PathTracker *pt, int i)
{
  return guarded<mpfr_srcptr>(pt, nullptr, [&] { return pt->getSolutionRcond(i); });
}

const Matrix *rawRefinePT(PathTracker *pt, const Matrix *points, mpfr_srcptr tolerance,
                          int max_corrector_steps)
{
  return guarded<const Matrix *>(pt, nullptr, [&] {
    clear_error();
    return pt->refine(points, tolerance, max_corrector_steps);
  });
}

}  // extern "C"
