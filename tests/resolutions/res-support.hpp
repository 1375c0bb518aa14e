// Test support for the free resolutions: rings and inputs of the standard
// examples, running a resolution to the end, and the checks every
// resolution must pass.
#pragma once

#include <string>
#include <vector>

#include "interface/xq-types.hpp"

class Matrix;
class PolyRing;
class ResolutionComputation;

namespace restest {

// ZZ/32003 (or the given coefficients) with variables of degree 1.
const PolyRing *ring(const std::vector<std::string> &vars, const std::string &coeffs = "ZZ/32003");

// The 2x2 minors of a matrix given row by row (entries as text).
const Matrix *minors2(const PolyRing *R, const std::vector<std::vector<std::string>> &rows);
// The ideal of the twisted cubic in a, b, c, d (a 1x3 matrix).
const Matrix *twisted_cubic(const PolyRing *R);
// The 2x2 minors of the generic 4x4 matrix in x0..x15.
const PolyRing *generic4x4_ring();
const Matrix *generic4x4_minors(const PolyRing *R);

// choose_res, then start_computation with no stop conditions; fails the
// test when the result is null.
ResolutionComputation *resolve(const Matrix *m, int algorithm, int strategy = 0,
                               int max_level = 10);
// Sets the stop conditions: pair and syzygy bounds, degree and level limits
// (-1 for none).
void set_limits(ResolutionComputation *C, int pair_limit, int syzygy_limit = 0,
                int degree_limit = -1, int level_limit = -1);

// The display of a packed Betti array.
std::string betti_text(Xq_arrayint b);
std::vector<int> values(Xq_arrayint b);

// The number of levels l >= 1 where get_matrix(l) * get_matrix(l + 1) is
// not zero, over levels 1..max_level; also checks that every product is
// defined (the target of l+1 is the source of l).
int nonzero_products(ResolutionComputation *C, int max_level);

}  // namespace restest
