// The one-thread load of a frame matrix (monomial work unrolled by the
// ring's number of variables, a reducer row's own column taken without a
// lookup) against the parallel load, which takes neither shortcut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/comp-gb.hpp"
#include "platform/error.hpp"
#include "platform/matrix.hpp"
#include "platform/polyring.hpp"
#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "support/polys.hpp"

namespace {
std::vector<int> values(Xq_arrayint b)
{
  if (b == nullptr) return {};
  return std::vector<int>(b->array, b->array + b->len);
}

const Matrix *gb(const Matrix *m)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, 0, 0, 0, 10);
  EXPECT_NE(G, nullptr);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G->get_gb();
}

F4ResComputation *resolve(const Matrix *m, int maxLevel, int threads)
{
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(m, maxLevel, 0, threads, false));
  EXPECT_NE(C, nullptr) << error_message();
  if (C == nullptr) return nullptr;
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  return C;
}

// The 2x2 minors of the 2 x c matrix with entries x(a[j]) over x(b[j]).
const Matrix *minors(const PolyRing *R, const std::vector<int> &a, const std::vector<int> &b)
{
  auto x = [](int i) { return "x" + std::to_string(i); };
  std::vector<std::string> gens;
  for (size_t j = 0; j < a.size(); j++)
    for (size_t l = j + 1; l < a.size(); l++)
      gens.push_back(x(a[j]) + "*" + x(b[l]) + "-" + x(a[l]) + "*" + x(b[j]));
  return xqtest::matrix(R, std::vector<std::vector<std::string>>{gens});
}

// Every matrix of more than one row loaded in parallel (beyond one thread)
// while it lives.
struct ParallelLoads
{
  size_t mSaved = F4Res::parallelLoadRows.exchange(2);
  ~ParallelLoads() { F4Res::parallelLoadRows = mSaved; }
};
}  // namespace

// Rings whose exponent words fill their last four wholly or in part, below
// four, beyond 32 variables, with the input's variables at both ends: one
// thread's matrices are those of the parallel load, entry for entry.
TEST(FrameLoad, OneThreadAgreesWithParallelLoad)
{
  ParallelLoads parallel;
  for (int n : {3, 4, 6, 8, 9, 10, 11, 12, 13, 30, 32, 33, 40})
    {
      std::vector<std::string> names;
      for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
      const PolyRing *R = xqtest::make_poly_ring("ZZ/32003", names, "grevlex");
      std::vector<int> a, b;
      if (n <= 11)
        // The normal curve of degree n-1: every variable.
        for (int i = 0; i + 1 < n; i++)
          {
            a.push_back(i);
            b.push_back(i + 1);
          }
      else
        // A generic 2 x 5 matrix spread over the variables, the first and
        // the last among them.
        for (int j = 0; j < 5; j++)
          {
            a.push_back(j * (n - 1) / 9);
            b.push_back((j + 5) * (n - 1) / 9);
          }
      const Matrix *m = gb(minors(R, a, b));
      F4ResComputation *S = resolve(m, n + 1, 1);
      F4ResComputation *C = resolve(m, n + 1, 4);
      ASSERT_NE(S, nullptr);
      ASSERT_NE(C, nullptr);
      std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
      EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal) << n << " variables";
      EXPECT_EQ(values(C->get_betti(0)), values(S->get_betti(0))) << n << " variables";
      int levels = 0;
      for (int l = 1; l <= n; l++)
        {
          const Matrix *s = S->get_matrix(l);
          if (s->n_cols() == 0) break;
          levels++;
          EXPECT_TRUE(C->get_matrix(l)->is_equal(*s)) << n << " variables, level " << l;
        }
      // Eagon-Northcott: as many levels as the matrix has columns, less one.
      EXPECT_EQ(levels, static_cast<int>(a.size()) - 1) << n << " variables";
    }
}
