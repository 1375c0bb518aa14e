// Paths per second of the total-degree homotopy (1 - t) gamma g + t f for
// the katsura systems (g_i = x_i^d_i - 1, gamma = 0.6 + 0.8i), with the
// Runge-Kutta and the tangent predictor, beside a plain tracker: the same
// programs, Newton steps only, at the largest fixed step that ends as many
// paths regularly.  Counters: paths/s and the regular endpoints.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/path-tracker.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "NAG/NAG.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "tests/support/polys.hpp"

namespace {

using Program = SLP<ComplexField>;

// Katsura-n in x0..xn: its equations as text.
std::vector<std::string> katsura(int n)
{
  // Indices are folded by absolute value, so x(-2) and x(2) both give "x2". The sums below rely on
  // this, since they run over negative indices too.
  auto x = [](int i) { return "x" + std::to_string(std::abs(i)); };
  std::vector<std::string> f;
  std::string lin = "x0";
  for (int i = 1; i <= n; i++) lin += " + 2*" + x(i);
  f.push_back(lin + " - 1");
  // Equation m sums x_|i| * x_|m-i| over the i in -n..n for which m - i also lies in that range,
  // then subtracts x_m. For n = 2, m = 0 this is x2*x2 + x1*x1 + x0*x0 + x1*x1 + x2*x2 - x0; like
  // terms are left for the polynomial parser to add up. With the linear equation there are n + 1
  // equations in n + 1 unknowns.
  for (int m = 0; m < n; m++)
    {
      std::string s;
      for (int i = -n; i <= n; i++)
        if (std::abs(m - i) <= n) s += (s.empty() ? "" : " + ") + x(i) + "*" + x(m - i);
      f.push_back(s + " - " + x(m));
    }
  return f;
}

// H is one row of n homotopy polynomials in the ring R, whose last variable is t. The starts
// matrix has one row per path and one column per unknown, with entries in CC.
struct Problem
{
  const Ring *CC;
  const PolyRing *R;
  const Matrix *H;
  const Matrix *starts;
  int n;
  int paths;
};

Problem make_problem(int k)
{
  IXq_initialize();
  Problem p;
  p.CC = IXq_Ring_CC();
  p.n = k + 1;
  std::vector<std::string> names;
  for (int i = 0; i < p.n; i++) names.push_back("x" + std::to_string(i));
  // t goes last, at index n. The fixed-step tracker depends on that position when it writes t into
  // xt[N].
  names.push_back("t");
  p.R = xqtest::make_poly_ring(p.CC, names, "grevlex");
  std::vector<std::string> f = katsura(k);
  ring_elem gamma;
  p.R->from_complex_double(0.6, 0.8, gamma);
  ring_elem omt = xqtest::poly(p.R, "1 - t"), t = xqtest::poly(p.R, "t");
  MatrixConstructor H(p.R->make_FreeModule(1), p.n);
  for (int i = 0; i < p.n; i++)
    {
      // Each start equation has the degree of its target: f[0] is linear, the other k are
      // quadratic. The start system therefore has 1 * 2^k solutions, which is the number of paths
      // set below.
      std::string g = i == 0 ? "x0 - 1" : "x" + std::to_string(i) + "^2 - 1";
      ring_elem h = p.R->add(p.R->mult(p.R->mult(gamma, omt), xqtest::poly(p.R, g)),
                             p.R->mult(t, xqtest::poly(p.R, f[static_cast<size_t>(i)])));
      H.set_entry(0, i, h);
    }
  p.H = H.to_matrix();
  p.paths = 1 << k;
  MatrixConstructor S(p.CC->make_FreeModule(p.paths), p.n);
  for (int r = 0; r < p.paths; r++)
    for (int j = 0; j < p.n; j++)
      {
        ring_elem e;
        // Bit j - 1 of the path number r picks the sign of x_j, and x0 is 1 throughout. For r = 5
        // the signs give x1 = -1, x2 = 1, x3 = -1. Counting r up to 2^k meets each start solution
        // once.
        double v = j == 0 ? 1 : ((r >> (j - 1)) & 1 ? -1 : 1);
        p.CC->from_complex_double(v, 0, e);
        S.set_entry(r, j, e);
      }
  p.starts = S.to_matrix();
  return p;
}

// 53 bits hold a double exactly, so the rounding mode changes nothing. The number lives in memory
// from getmem and is not cleared here.
mpfr_ptr num(double v)
{
  auto *x = static_cast<mpfr_ptr>(getmem(sizeof(__mpfr_struct)));
  mpfr_init2(x, 53);
  mpfr_set_d(x, v, MPFR_RNDN);
  return x;
}

// Reads the status of the last launch, so rawLaunchPT must have run on T first.
int regular_paths(PathTracker *T, int paths)
{
  int regular = 0;
  for (int i = 0; i < paths; i++) regular += rawGetSolutionStatusPT(T, i) == REGULAR;
  return regular;
}

// One run outside any timed loop, whose result is the target for BM_FixedStepNewton. Its
// parameters repeat those of BM_Track; change both together, or the two benchmarks stop being
// comparable.
int tracked_regular(int k, int predictor)
{
  Problem p = make_problem(k);
  PathTracker *T = PathTracker::make(p.H);
  rawSetParametersPT(T, false, num(0.05), num(1e-7), num(2), num(0.5), 3, num(1e-8), 3,
                     num(0.05), num(1e7), predictor);
  rawLaunchPT(T, p.starts);
  return regular_paths(T, p.paths);
}

void BM_Track(benchmark::State &state)
{
  int k = static_cast<int>(state.range(0)), predictor = static_cast<int>(state.range(1));
  Problem p = make_problem(k);
  PathTracker *T = PathTracker::make(p.H);
  rawSetParametersPT(T, false, num(0.05), num(1e-7), num(2), num(0.5), 3, num(1e-8), 3,
                     num(0.05), num(1e7), predictor);
  int regular = 0;
  for (auto _ : state)
    {
      // The same tracker is launched again in each iteration, from the same start points.
      rawLaunchPT(T, p.starts);
      regular = regular_paths(T, p.paths);
    }
  state.SetLabel("katsura-" + std::to_string(k) + (predictor == 1 ? " RK4" : " tangent"));
  state.counters["paths/s"] = benchmark::Counter(static_cast<double>(p.paths) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["regular"] = regular;
}
BENCHMARK(BM_Track)->ArgsProduct({bench::sizes<int64_t>({6, 7, 8}, {4}), {1, 2}})->Unit(benchmark::kMillisecond);

// Newton steps only, K equal steps in t: the regular endpoints.
int fixed_step_run(const Problem &p, Program *HxH, int K, const std::vector<complex> &starts)
{
  const size_t N = static_cast<size_t>(p.n);
  // M takes the output of one evaluation: the first N * N entries are the Jacobian in the
  // unknowns, the last N the values of the homotopy. xt has one more place, for t.
  std::vector<complex> xt(N + 1), M(N * (N + 1)), rhs(N), dx(N);
  int regular = 0;
  for (int r = 0; r < p.paths; r++)
    {
      for (size_t j = 0; j < N; j++) xt[j] = starts[static_cast<size_t>(r) * N + j];
      bool ok = true;
      for (int s = 1; s <= K && ok; s++)
        {
          // There is no predictor: the point reached at the previous t is the first guess for this
          // one. The last step, s = K, lands exactly on t = 1.
          xt[N] = {static_cast<double>(s) / K, 0};
          bool converged = false;
          for (int it = 0; it < 3 && ok && !converged; it++)
            {
              ok = HxH->evaluate(p.n + 1, xt.data(), M.data());
              // Newton's equation is J dx = -H, so the values behind the Jacobian are negated into
              // the right-hand side.
              for (size_t j = 0; j < N; j++) rhs[j] = -M[N * N + j];
              ok = ok && solve_via_lapack_without_transposition(p.n, M.data(), 1, rhs.data(), dx.data());
              double d = 0, x = 0;
              for (size_t j = 0; j < N; j++)
                {
                  xt[j] = xt[j] + dx[j];
                  d += norm2(dx[j]);
                  x += norm2(xt[j]);
                }
              // The correction is measured against the size of the point, so the test does not
              // depend on scale. A NaN makes the comparison false, and the path then fails below.
              converged = d < 1e-16 * x;
            }
          if (!converged) ok = false;
        }
      // A path counts here when every one of its K steps converged within three corrections; after
      // the first failure its remaining steps are skipped.
      regular += ok;
    }
  return regular;
}

void BM_FixedStepNewton(benchmark::State &state)
{
  int k = static_cast<int>(state.range(0));
  Problem p = make_problem(k);
  Program *all = nullptr;
  // The entries of H are joined in column order into one program, so a single evaluation gives all
  // n values.
  for (int c = 0; c < p.n; c++)
    {
      Program *q = Program::make(p.R, p.H->elem(0, c));
      all = all == nullptr ? q : all->concatenate(q);
    }
  Program *V = nullptr, *E = nullptr;
  all->jacobian(true, V, false, E);
  std::vector<complex> starts;
  // Same signs and order as the starts matrix, laid out flat: path r begins at r * n.
  for (int r = 0; r < p.paths; r++)
    for (int j = 0; j < p.n; j++) starts.push_back({j == 0 ? 1.0 : ((r >> (j - 1)) & 1 ? -1.0 : 1.0), 0});
  int target = tracked_regular(k, 1);
  int K = 25, regular = 0;
  // K doubles through 25, 50, 100 up to 3200 until as many paths end as in the tracker's run. If
  // none of these is enough, the timed loop runs with K = 6400 and the "regular" counter shows
  // what was reached.
  for (; K < 6400; K *= 2)
    if ((regular = fixed_step_run(p, V, K, starts)) >= target) break;
  for (auto _ : state) regular = fixed_step_run(p, V, K, starts);
  state.SetLabel("katsura-" + std::to_string(k) + ", " + std::to_string(K) + " steps");
  state.counters["paths/s"] = benchmark::Counter(static_cast<double>(p.paths) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  state.counters["regular"] = regular;
}
BENCHMARK(BM_FixedStepNewton)
    ->ArgsProduct({bench::sizes<int64_t>({6, 7, 8}, {4})})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
