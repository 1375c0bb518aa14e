#include "matrices/matrix-symm.hpp"

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/error.hpp"

namespace {

// The n-th power of the matrix degree; null when the ring has no degrees.
const int *power_of_degree(const Matrix *m, int n)
{
  const Monoid *D = m->get_ring()->degree_monoid();
  if (D == nullptr) return nullptr;
  int *deg = D->make_one();
  if (m->degree_shift() != nullptr) D->power(m->degree_shift(), n, deg);
  return deg;
}

}  // namespace

SymmMatrix::SymmMatrix(const Matrix *m0, int n)
    : next(0),
      R(m0->get_ring()),
      ncols(m0->n_cols()),
      m(m0),
      result(m0->rows()->symm(n), m0->cols()->symm(n), power_of_degree(m0, n))
{
}

void SymmMatrix::symm1(vec v, int lo, int n)
{
  // Products of n more entries from column lo on, in increasing order of
  // their columns, depth first: a stack of partial products instead of a
  // recursion as deep as the power.
  struct Frame
  {
    vec v;
    int next;  // the column to multiply by next
    int left;  // factors still to take
  };
  gc_vector<Frame> stack;  // the vectors are collected
  stack.push_back({v, lo, n});
  while (!stack.empty())
    {
      Frame &f = stack.back();
      if (f.left == 0)
        {
          result.set_column(next++, f.v);
          stack.pop_back();
          continue;
        }
      if (f.next >= ncols)
        {
          R->remove_vec(f.v);
          stack.pop_back();
          continue;
        }
      int i = f.next++;
      int left = f.left - 1;
      vec w = R->copy_vec(f.v);
      R->mult_vec_to(w, m->elem(0, i), false);
      if (f.next >= ncols)  // its last product: the frame is done
        {
          R->remove_vec(f.v);
          stack.pop_back();
        }
      stack.push_back({w, i, left});
    }
}

Matrix *SymmMatrix::symm(const Matrix *m, int n)
{
  if (m->n_rows() != 1)
    {
      ERROR("expected one row");
      return nullptr;
    }
  SymmMatrix S(m, n);
  if (n == 0)
    S.result.set_column(0, S.R->e_sub_i(0));
  else if (n > 0)
    {
      vec e = S.R->e_sub_i(0);
      for (int i = 0; i < S.ncols; i++)
        {
          vec v = S.R->copy_vec(e);
          S.R->mult_vec_to(v, m->elem(0, i), false);
          S.symm1(v, i, n - 1);
        }
      S.R->remove_vec(e);
    }
  return S.result.to_matrix();
}

Matrix *Matrix::symm(int n) const { return SymmMatrix::symm(this, n); }
