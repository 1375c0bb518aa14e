// Helpers of the linear-algebra tests: the dense kinds and the fields among
// them, matrices built from rows of integers over a given ring, products
// and random matrices of chosen rank.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "mutablemat-cases.hpp"
#include "ring-elements/ring-element.hpp"

namespace mattest {

// The kinds over the rings of the linear algebra: every ring but the
// towers, which refuse it all (test_linalg_galois.cpp).
inline std::vector<Kind> dense_kinds()
{
  std::vector<Kind> k;
  for (size_t i = 0; i < ring_cases().size(); i++)
    if (ring_cases()[i].with_linalg) k.emplace_back(i, true);
  return k;
}
inline std::vector<Kind> sparse_kinds()
{
  std::vector<Kind> k;
  for (size_t i = 0; i < ring_cases().size(); i++)
    if (ring_cases()[i].with_linalg) k.emplace_back(i, false);
  return k;
}
// The dense kinds over a field (every such ring but ZZ).
inline std::vector<Kind> dense_field_kinds()
{
  std::vector<Kind> k;
  for (size_t i = 0; i < ring_cases().size(); i++)
    if (ring_cases()[i].with_linalg && !ring_cases()[i].is_ZZ) k.emplace_back(i, true);
  return k;
}

using Rows = std::initializer_list<std::initializer_list<long>>;

// A matrix over K with the given rows of integers.
inline MutableMatrix *matrix_over(const Ring *K, bool dense, size_t nrows, size_t ncols,
                                  const std::vector<long> &values)
{
  MutableMatrix *M = MutableMatrix::zero_matrix(K, nrows, ncols, dense);
  for (size_t r = 0; r < nrows; r++)
    for (size_t c = 0; c < ncols; c++) M->set_entry(r, c, K->from_long(values[r * ncols + c]));
  return M;
}
inline MutableMatrix *matrix_over(const Ring *K, bool dense, Rows rows)
{
  size_t m = rows.size(), n = m == 0 ? 0 : rows.begin()->size();
  std::vector<long> v;
  for (auto &row : rows)
    for (long x : row) v.push_back(x);
  return matrix_over(K, dense, m, n, v);
}

// The message of the engine error that f throws ("" when it throws none).
template <typename F>
std::string thrown(F f)
{
  try
    {
      f();
    }
  catch (const exc::engine_error &e)
    {
      return e.what();
    }
  return "";
}

inline std::vector<int> array_values(Xq_arrayint a)
{
  return std::vector<int>(a->array, a->array + a->len);
}

class LinAlgTest : public MatrixTest
{
 protected:
  std::mt19937 gen{20240601};

  // The product A B, or null.
  MutableMatrix *times(const MutableMatrix *A, const MutableMatrix *B) const { return A->mult(B); }
  // A B equals C entry by entry.
  bool product_is(const MutableMatrix *A, const MutableMatrix *B, const MutableMatrix *C) const
  {
    MutableMatrix *P = A->mult(B);
    return P != nullptr && same_entries(P, C);
  }
  bool is_zero_matrix(const MutableMatrix *M) const
  {
    for (size_t r = 0; r < M->n_rows(); r++)
      for (size_t c = 0; c < M->n_cols(); c++)
        if (!R->is_zero(at(M, r, c))) return false;
    return true;
  }
  bool is_identity(const MutableMatrix *M) const
  {
    if (M->n_rows() != M->n_cols()) return false;
    for (size_t r = 0; r < M->n_rows(); r++)
      for (size_t c = 0; c < M->n_cols(); c++)
        if (!entry_is(M, r, c, r == c ? 1 : 0)) return false;
    return true;
  }
  long small(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(gen); }
  // A random m x n matrix of small entries, roughly half of them zero.
  // Over a Galois field some entries also have a term in the generator.
  MutableMatrix *random_matrix(size_t m, size_t n)
  {
    std::vector<long> v(m * n);
    for (auto &x : v) x = small(0, 1) == 0 ? 0 : small(-4, 4);
    MutableMatrix *M = matrix_over(R, dense, m, n, v);
    int id = R->ringID();
    if (id == Xq::ring_GFXq || id == Xq::ring_GFFlintBig || id == Xq::ring_GFFlintZech)
      for (size_t i = 0; i < m; i++)
        for (size_t j = 0; j < n; j++)
          if (small(0, 2) == 0) M->set_entry(i, j, R->add(at(M, i, j), R->mult(e(small(1, 4)), R->var(0))));
    return M;
  }
  // A random m x n matrix of rank at most r (a product m x r times r x n).
  MutableMatrix *random_of_rank(size_t m, size_t n, size_t r)
  {
    MutableMatrix *A = random_matrix(m, r);
    MutableMatrix *B = random_matrix(r, n);
    return A->mult(B);
  }
  // Row i of P A equals row perm[i] of A.
  MutableMatrix *permuted_rows(const MutableMatrix *A, const std::vector<int> &perm) const
  {
    MutableMatrix *B = make(A->n_rows(), A->n_cols());
    for (size_t i = 0; i < A->n_rows(); i++)
      for (size_t c = 0; c < A->n_cols(); c++) B->set_entry(i, c, at(A, static_cast<size_t>(perm[i]), c));
    return B;
  }
  long rank_of(const MutableMatrix *M) const { return static_cast<long>(M->rank()); }
};

}  // namespace mattest
