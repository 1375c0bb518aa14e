// The engine core's non-virtual MutableMatrix operations.
#include "matrices/mutable-matrix.hpp"

#include "platform/rings/matrix.hpp"
#include "platform/rings/mutable-matrix-ring.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

MutableMatrix *MutableMatrix::zero_matrix(const Ring *R, size_t nrows, size_t ncols, bool dense)
{
  // A null ring gives a null matrix, which identity and from_matrix pass on to their callers.
  if (R == nullptr) return nullptr;
  // The coefficient rings make their own kinds; every other ring computes
  // through its ring_elem arithmetic.
  MutableMatrix *M = R->makeMutableMatrix(nrows, ncols, dense);
  if (M != nullptr) return M;
  return makeRingMutableMatrix(R, nrows, ncols, dense);
}

MutableMatrix *MutableMatrix::identity(const Ring *R, size_t n, bool dense)
{
  MutableMatrix *M = zero_matrix(R, n, n, dense);
  if (M == nullptr) return nullptr;
  ring_elem one = R->one();
  // The matrix starts out zero, so only the diagonal needs writing; n = 0 writes nothing.
  for (size_t i = 0; i < n; i++) M->set_entry(i, i, one);
  return M;
}

MutableMatrix *MutableMatrix::from_matrix(const Matrix *m, bool prefer_dense)
{
  MutableMatrix *M = zero_matrix(m->get_ring(), static_cast<size_t>(m->n_rows()),
                                 static_cast<size_t>(m->n_cols()), prefer_dense);
  if (M == nullptr) return nullptr;
  // Each column is a linked list of terms, with comp as the row; positions without a term keep the
  // zero they started with.
  for (int c = 0; c < m->n_cols(); c++)
    for (const vecterm *t = m->elem(c); t != nullptr; t = t->next)
      M->set_entry(static_cast<size_t>(t->comp), static_cast<size_t>(c), t->coeff);
  return M;
}

// Works in two passes: the first checks every triple, the second writes. A bad ring or index
// anywhere in the lists therefore returns false with the matrix unchanged.
bool MutableMatrix::set_values(Xq_arrayint_const rows,
                               Xq_arrayint_const columns,
                               const Xq_array_of<const RingElement> *values)
{
  if (rows->len != columns->len || rows->len != values->len)
    {
      ERROR("expected the same number of row indices, column indices and values");
      return false;
    }
  // Signed on purpose: with no rows top_row is -1, so even index 0 is rejected, where an unsigned
  // 0 - 1 would wrap to a huge bound.
  int top_row = static_cast<int>(n_rows()) - 1;
  int top_col = static_cast<int>(n_cols()) - 1;
  for (int i = 0; i < rows->len; i++)
    {
      // Rings are compared by pointer, so a value from a separately built but identical ring is
      // refused.
      if (values->array[i]->get_ring() != get_ring())
        {
          ERROR("expected same ring");
          return false;
        }
      if (rows->array[i] < 0 || rows->array[i] > top_row)
        {
          ERROR("row index %d out of range 0..%d", rows->array[i], top_row);
          return false;
        }
      if (columns->array[i] < 0 || columns->array[i] > top_col)
        {
          ERROR("column index %d out of range 0..%d", columns->array[i], top_col);
          return false;
        }
    }
  // Writes follow list order, so a later value for a repeated position replaces the earlier one.
  for (int i = 0; i < rows->len; i++)
    set_entry(static_cast<size_t>(rows->array[i]), static_cast<size_t>(columns->array[i]),
              values->array[i]->get_value());
  return true;
}

// Writes one line per row, such as "| 1 0 |" for the first row of a 2 x 2 identity over the
// integers. Without rows nothing is written.
void MutableMatrix::text_out(buffer &o) const
{
  const Ring *R = get_ring();
  size_t m = n_rows(), n = n_cols();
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
