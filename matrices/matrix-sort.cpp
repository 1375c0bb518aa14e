/*
 * Sorts column indices rather than columns: the constructor fills the result array with 0, 1, 2
 * and so on, and value runs a quicksort that swaps its entries in place through sort_vals. The
 * vectors and degrees stay in column order, so compare looks them up by index.
 */
#include "matrices/matrix-sort.hpp"

#include <utility>

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"

MatrixSorter::MatrixSorter(const Matrix *m, int degorder, int monorder)
    : R(m->rows()->get_ring()),
      deg_ascending(degorder),
      mon_ascending(monorder),
      sort_vals(nullptr),
      result(Xq_makearrayint(m->n_cols()))
{
  const int k = m->n_cols();
  sort_vals = result->array;
  for (int i = 0; i < k; i++)
    {
      sort_vals[i] = i;
      sort_vecs.push_back(m->elem(i));
    }
  if (degorder != 0)
    for (int i = 0; i < k; i++) sort_degs.push_back(m->cols()->primary_degree(i));
}

// Positive means that a goes before b. The test for equal indices also stops both scans of
// sort_range at the pivot.
int MatrixSorter::compare(int a, int b) const
{
  if (a == b) return 0;
  vec v = sort_vecs[static_cast<size_t>(a)], w = sort_vecs[static_cast<size_t>(b)];
  if (v == nullptr) return 1;
  if (w == nullptr) return -1;
  if (deg_ascending != 0)
    {
      int da = sort_degs[static_cast<size_t>(a)], db = sort_degs[static_cast<size_t>(b)];
      if (da > db) return -deg_ascending;
      if (da < db) return deg_ascending;
    }
  int c = R->compare_vecs(v, w);
  if (c > 0) return -mon_ascending;
  if (c < 0) return mon_ascending;
  return 0;
}

void MatrixSorter::sort_range(int lo, int hi)
{
  while (lo < hi)
    {
      const int pivot = sort_vals[lo];
      int i = lo - 1, j = hi + 1;
      for (;;)
        {
          do
            j--;
          while (compare(sort_vals[j], pivot) < 0);
          do
            i++;
          while (compare(sort_vals[i], pivot) > 0);
          if (i < j)
            std::swap(sort_vals[i], sort_vals[j]);
          else
            break;
        }
      // j is below hi here, so both parts are smaller than the range; the left one is sorted
      // recursively, the right one by the loop.
      sort_range(lo, j);
      lo = j + 1;
    }
}

Xq_arrayint MatrixSorter::value()
{
  if (!sorted) sort_range(0, result->len - 1);
  sorted = true;
  return result;
}

Xq_arrayint Matrix::sort(int degorder, int monorder) const
{
  MatrixSorter S(this, degorder, monorder);
  return S.value();
}
