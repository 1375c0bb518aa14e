// Test support: free algebras whose elements can be written as text with
// xqtest::poly ("2*x*y - y*x + 1"; products are taken left to right).
#pragma once

#include <string>
#include <vector>

class Ring;
class XqFreeAlgebra;

namespace xqtest {

// K{names}: every variable of degree 1 (one degree variable, heft 1), the
// given weight vectors (flattened, one entry per variable each).
const XqFreeAlgebra *make_free_algebra(const Ring *K, const std::vector<std::string> &names,
                                       const std::vector<int> &weights = {});
const XqFreeAlgebra *make_free_algebra(const std::string &coefficients,
                                       const std::vector<std::string> &names,
                                       const std::vector<int> &weights = {});

}  // namespace xqtest
