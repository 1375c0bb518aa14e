// Helpers of the Groebner-basis tests: standard systems, running a
// computation to its end, and reading bases back as text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "support/polys.hpp"

namespace gbsupport {

// The entries as an engine integer array.
Xq_arrayint int_array(std::initializer_list<int> v);

// The variable names a, b, c, ... of an n-variable ring.
std::vector<std::string> vars(int n);
// The cyclic-n system in the variables a, b, c, ... (one row).
std::string cyclic(int n);
// The katsura-n system in the variables of the ring (n+1 of them).
std::string katsura(const std::vector<std::string> &vars);

// choose_gb with the callers' usual arguments (change rows given) and stop
// conditions cleared; not started (run_gb also starts it once).
GBComputation *make_gb(const Matrix *m, int change_rows = -1, int algorithm = 0,
                       bool collect_syz = false, int max_reduction_count = 10);
GBComputation *run_gb(const Matrix *m, int change_rows = -1, bool collect_syz = false);

// The lead terms of the columns of a one-row matrix, in column order (each
// term's monomial text, the coefficient included unless it is 1).
std::vector<std::string> lead_terms(const Matrix *m);
// The entries of a one-row matrix as text.
std::vector<std::string> columns(const Matrix *m);
// Every entry of m as text, column by column (null: no matrix).
std::vector<std::string> entries(const Matrix *m);

// What a classic computation gave, as text: its basis, minimal generators,
// change of basis and syzygies (the last two when asked for), and its
// reduction and pair counts; results only when it is done.
struct Outcome
{
  std::vector<std::string> gb, change, syz, mingens;
  int reductions = -1;
  int pairs = -1;
  ComputationStatusCode status = StatusFailed;
};
Outcome outcome_of(GBComputation *G, bool change, bool syz);

}  // namespace gbsupport
