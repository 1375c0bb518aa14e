// The engine core's non-virtual MutableMatrix operations.
#include "matrices/mutable-matrix.hpp"

#include "platform/buffer.hpp"
#include "platform/error.hpp"
#include "platform/ring.hpp"

MutableMatrix *MutableMatrix::zero_matrix(const Ring *R, size_t nrows, size_t ncols, bool dense)
{
  if (R == nullptr) return nullptr;
  return R->makeMutableMatrix(nrows, ncols, dense);
}

MutableMatrix *MutableMatrix::identity(const Ring *R, size_t n, bool dense)
{
  MutableMatrix *M = zero_matrix(R, n, n, dense);
  // This test must precede R->one(), since zero_matrix turns a null ring into a null matrix.
  if (M == nullptr) return nullptr;
  ring_elem one = R->one();
  // Only the diagonal is written; the zeros elsewhere come from zero_matrix.
  for (size_t i = 0; i < n; i++) M->set_entry(i, i, one);
  return M;
}

void MutableMatrix::text_out(buffer &o) const
{
  const Ring *R = get_ring();
  size_t m = n_rows(), n = n_cols();
  // Each row ends its own line; with no rows nothing is written, and a row without columns prints
  // as two bars with two spaces between.
  for (size_t r = 0; r < m; r++)
    {
      o << "| ";
      for (size_t c = 0; c < n; c++)
        {
          ring_elem a;
          get_entry(r, c, a);
          if (c > 0) o << " ";
          R->elem_text_out(o, a);
        }
      o << " |" << newline;
    }
}
