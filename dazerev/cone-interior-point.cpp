#include "dazerev/cone-interior-point.hpp"

#include <glpk.h>

#include <csetjmp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr double kThreshold = 1e-08;

struct GlpkEscape {
  std::jmp_buf env;
};

// GLPK ends the process after a fatal error unless its error hook leaves by
// a long jump; the environment must then be freed.
void glpk_fatal_error(void *info) { std::longjmp(static_cast<GlpkEscape *>(info)->env, 1); }

struct LpOutcome {
  int simplexCode;
  int status;
};

// Builds and solves the program with GLPK.  Only plain data lives in this
// frame, so the long jump out of a GLPK error skips no destructor.  Returns
// false when GLPK raised a fatal error.
bool solve_lp(int m, int n, int entries, const int *ia, const int *ja, const double *ar,
              LpOutcome *outcome, double *t, double *x, double *dual)
{
  GlpkEscape escape;
  if (setjmp(escape.env) != 0) {
    glp_error_hook(nullptr, nullptr);
    glp_free_env();
    return false;
  }
  glp_error_hook(glpk_fatal_error, &escape);
  const int previousOutput = glp_term_out(GLP_OFF);

  glp_prob *lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MAX);
  glp_add_rows(lp, m);
  for (int i = 1; i <= m; ++i) glp_set_row_bnds(lp, i, GLP_LO, 0.0, 0.0);
  glp_add_cols(lp, n + 1);
  for (int j = 1; j <= n; ++j) {
    glp_set_col_bnds(lp, j, GLP_DB, -1.0, 1.0);
    glp_set_obj_coef(lp, j, 0.0);
  }
  glp_set_col_bnds(lp, n + 1, GLP_LO, 0.0, 0.0);
  glp_set_obj_coef(lp, n + 1, 1.0);
  glp_load_matrix(lp, entries, ia, ja, ar);

  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  outcome->simplexCode = glp_simplex(lp, &parm);
  outcome->status = glp_get_status(lp);

  *t = glp_get_col_prim(lp, n + 1);
  if (*t > kThreshold) {
    for (int j = 1; j <= n; ++j) x[j - 1] = glp_get_col_prim(lp, j);
  } else {
    for (int i = 1; i <= m; ++i) dual[i - 1] = std::fabs(glp_get_row_dual(lp, i));
  }
  glp_delete_prob(lp);
  glp_term_out(previousOutput);
  glp_error_hook(nullptr, nullptr);
  return true;
}

}  // namespace

ConeInteriorPointResult coneInteriorPoint(int m, int n, const std::vector<int> &A)
{
  if (m < 0 || n < 0)
    throw std::invalid_argument("coneInteriorPoint: m and n must be non-negative");
  const std::int64_t cells = static_cast<std::int64_t>(m) * static_cast<std::int64_t>(n);
  if (static_cast<std::int64_t>(A.size()) < cells)
    throw std::invalid_argument("coneInteriorPoint: A must have at least m*n entries");
  // GLPK numbers rows, columns and matrix entries with ints.
  if (n == std::numeric_limits<int>::max() ||
      cells + m >= static_cast<std::int64_t>(std::numeric_limits<int>::max()))
    throw std::invalid_argument("coneInteriorPoint: the program is too large");

  ConeInteriorPointResult result{false, 0.0, {}, {}};
  if (m == 0) {
    // No inequality: every point is interior and t is unbounded.
    result.found = true;
    result.t = std::numeric_limits<double>::infinity();
    result.x.assign(n, 0.0);
    return result;
  }

  // 1-based triplets; position 0 is a placeholder GLPK does not read.
  std::vector<int> ia(1, 0), ja(1, 0);
  std::vector<double> ar(1, 0.0);
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) {
      const int a = A[static_cast<std::size_t>(i - 1) * n + (j - 1)];
      if (a == 0) continue;
      ia.push_back(i);
      ja.push_back(j);
      ar.push_back(static_cast<double>(a));
    }
    ia.push_back(i);
    ja.push_back(n + 1);
    ar.push_back(-1.0);
  }

  std::vector<double> x(n, 0.0), dual(m, 0.0);
  LpOutcome outcome{0, 0};
  double t = 0.0;
  if (!solve_lp(m, n, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data(), &outcome,
                &t, x.data(), dual.data()))
    throw std::runtime_error("coneInteriorPoint: GLPK stopped with a fatal error");
  if (outcome.simplexCode != 0)
    throw std::runtime_error("coneInteriorPoint: the simplex method failed (code " +
                             std::to_string(outcome.simplexCode) + ")");
  if (outcome.status != GLP_OPT)
    throw std::runtime_error("coneInteriorPoint: no optimal solution (status " +
                             std::to_string(outcome.status) + ")");

  result.t = t;
  if (t > kThreshold) {
    result.found = true;
    result.x = std::move(x);
  } else {
    result.certificate = std::move(dual);
  }
  return result;
}
