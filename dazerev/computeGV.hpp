// Genus-zero Gopakumar-Vafa invariants of Calabi-Yau complete intersections
// in toric varieties, by the period method.
//
// Failures are standard exceptions: std::invalid_argument for bad input,
// std::runtime_error when free memory falls below the caller's minimum,
// std::logic_error for an invariant that is not an integer.  An exception
// raised on a worker thread is carried to the caller once every thread of
// its stage has been joined.
#pragma once

#include <gmpxx.h>

#include <utility>
#include <vector>

#include "dazerev/gv-input.hpp"

// When true, progress lines go to standard error and the invariants to
// standard output.  False at load; the host sets it.
extern bool computeGVverboseMode;

// Upper bound on the worker threads of a stage; 0 (the default) uses every
// hardware thread.  The completion and light-cone fill stages use at most 4
// threads either way; the light-cone half and trim stages one per curve.
extern unsigned computeGVthreadLimit;

// curves: curve classes (h11 = length of the first); lightConeCurves: may be
// empty; grading: length h11; glsm: h11 rows, one column per toric divisor;
// nefPartition: lists of divisor columns, empty for a hypersurface;
// intersections: rows [i, j, k, value]; settings: [maximum degree (negative:
// target count), decimal digits (17..2000), mode (bits 0-1: 0, 1 or 2; bit 2:
// skip the multiple-cover dilogarithm), minimum free memory in bytes].
// Invariants are appended to result (existing entries stay); returns 0.
// The caller thread's MPFR default precision is restored on return.
int gvcompute(std::vector<std::vector<int>> curves,
              std::vector<std::vector<int>> lightConeCurves, std::vector<int> grading,
              std::vector<std::vector<int>> glsm, std::vector<std::vector<int>> nefPartition,
              std::vector<std::vector<int>> intersections, std::vector<int> settings,
              std::vector<std::pair<std::vector<int>, mpz_class>> &result);
