// Interior points of polyhedral cones {x : A x >= 0}, by one linear program:
// maximise t subject to A x - t >= 0, -1 <= x_j <= 1, t >= 0.
#pragma once

#include <vector>

struct ConeInteriorPointResult {
  bool found;                        // t > 1e-08: x is an interior point
  double t;                          // optimal value of the linear program
  std::vector<double> x;             // n entries when found, empty otherwise
  std::vector<double> certificate;   // |dual value| of each row when not found
};

// m inequalities in n variables; A holds the m x n matrix row by row (entry
// (i, j) at i*n + j).  Negative sizes or an A shorter than m*n are refused
// with std::invalid_argument; a failure of the solver is a
// std::runtime_error.  Without inequalities (m = 0) the cone is the whole
// space: found, with x = 0 and t infinite.
ConeInteriorPointResult coneInteriorPoint(int m, int n, const std::vector<int> &A);
