// Boundary functions of the path tracker: parameters, tracking, the
// tracked solutions and refinement.  A null tracker or matrix is refused
// with a message and the function's failure value.
#pragma once

#include <mpfr.h>

class Matrix;
class PathTracker;

extern "C" {
void rawSetParametersPT(PathTracker *pt, bool projective, mpfr_srcptr t_step, mpfr_srcptr dt_min,
                        mpfr_srcptr dt_increase_factor, mpfr_srcptr dt_decrease_factor,
                        int successes_before_increase, mpfr_srcptr epsilon,
                        int max_corrector_steps, mpfr_srcptr end_zone_factor,
                        mpfr_srcptr infinity_threshold, int predictor_type);
// The number of paths tracked, or -1.
int rawLaunchPT(PathTracker *pt, const Matrix *start_solutions);
const Matrix *rawGetSolutionPT(PathTracker *pt, int i);
const Matrix *rawGetAllSolutionsPT(PathTracker *pt);
int rawGetSolutionStatusPT(PathTracker *pt, int i);
int rawGetSolutionStepsPT(PathTracker *pt, int i);
mpfr_srcptr rawGetSolutionLastTvaluePT(PathTracker *pt, int i);
mpfr_srcptr rawGetSolutionRcondPT(PathTracker *pt, int i);
const Matrix *rawRefinePT(PathTracker *pt, const Matrix *points, mpfr_srcptr tolerance,
                          int max_corrector_steps);
}
