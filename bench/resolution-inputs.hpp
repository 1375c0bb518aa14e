// Benchmark inputs of the resolutions: the 2x2 minors of matrices of
// variables over ZZ/32003 in grevlex (rational normal curves, generic
// matrices), as collected matrices.
#pragma once

#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ZZp.hpp"

namespace bench_resolutions {

inline const PolyRing *make_ring(int n)
{
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  return PolyRing::create(Z_mod::create(32003), M);
}

// The 2x2 minors of a matrix of variables, given by variable indices.
inline const Matrix *minors(const PolyRing *R, const std::vector<std::vector<int>> &a)
{
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  size_t rows = a.size(), cols = a[0].size();
  for (size_t i = 0; i < rows; i++)
    for (size_t k = i + 1; k < rows; k++)
      for (size_t j = 0; j < cols; j++)
        for (size_t l = j + 1; l < cols; l++)
          {
            ring_elem f = R->subtract(R->mult(R->var(a[i][j]), R->var(a[k][l])),
                                      R->mult(R->var(a[i][l]), R->var(a[k][j])));
            mat.append(R->make_vec(0, f));
          }
  return mat.to_matrix();
}

// Benchmarks keep their cases in static storage, which the collector
// scans: the basis cached here stays alive with its case.
struct Case
{
  const PolyRing *R;
  const Matrix *m;
  mutable const Matrix *basis = nullptr;
};

inline Case normal_curve(int d)
{
  const PolyRing *R = make_ring(d + 1);
  std::vector<std::vector<int>> a(2);
  for (int i = 0; i < d; i++)
    {
      a[0].push_back(i);
      a[1].push_back(i + 1);
    }
  return {R, minors(R, a)};
}

inline Case generic(int rows, int cols)
{
  const PolyRing *R = make_ring(rows * cols);
  std::vector<std::vector<int>> a(static_cast<size_t>(rows));
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) a[static_cast<size_t>(i)].push_back(i * cols + j);
  return {R, minors(R, a)};
}

// The Groebner basis of a case's ideal in its own order, computed in full
// the first time.
inline const Matrix *grevlex_basis(const Case &c)
{
  if (c.basis != nullptr) return c.basis;
  Xq_arrayint w = Xq_makearrayint(c.R->n_vars());
  for (int i = 0; i < c.R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(c.m, false, 0, w, false, -1, 0, 0, 0, 10);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  c.basis = G->get_gb();
  return c.basis;
}

}  // namespace bench_resolutions
