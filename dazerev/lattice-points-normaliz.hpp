// Lattice points of a bounded polyhedron {x in Z^dim : A x <= b}, computed
// exactly by libnormaliz.
#pragma once

#include <gmpxx.h>

#include <vector>

namespace Xq {
namespace cytools {

// Returns the lattice points (each of dim coordinates) in libnormaliz's
// order.  Every failure is a std::runtime_error whose text starts with
// "latticePointsNormaliz: ": mismatched sizes, an unbounded polyhedron, or an
// error of libnormaliz.
std::vector<std::vector<mpz_class>> latticePointsNormaliz(
    int dim, const std::vector<std::vector<mpz_class>> &A, const std::vector<mpz_class> &b);

}  // namespace cytools
}  // namespace Xq
