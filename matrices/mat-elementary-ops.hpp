// Elementary operations on dense matrices, MatElementaryOps<DMat<R>>, and
// MatrixOps::transpose.  None of them checks its indices: MutableMat has
// done that (and has excluded i == j where two lines are combined).
// Products are formed scalar first; rows are worked on as contiguous runs.
#pragma once

#include <flint/fmpz_vec.h>
#include <flint/nmod_vec.h>

#include <cstddef>
#include <type_traits>
#include <vector>

#include "interface/xq-types.hpp"
#include "matrices/dmat.hpp"

template <typename Mat>
class MatElementaryOps;

template <typename RT, bool Flint>
class MatElementaryOps<DMat<RT, Flint>>
{
 public:
  using Mat = DMat<RT, Flint>;
  using ElementType = typename RT::ElementType;

  static void interchange_rows(Mat &M, size_t i, size_t j)
  {
    size_t n = M.numColumns();
    if (n == 0) return;
    ElementType *a = M.rowStart(i);
    ElementType *b = M.rowStart(j);
    for (size_t c = 0; c < n; c++) MatArith<RT>::swap(M.ring(), a[c], b[c]);
  }

  static void interchange_columns(Mat &M, size_t i, size_t j)
  {
    size_t m = M.numRows();
    for (size_t k = 0; k < m; k++) MatArith<RT>::swap(M.ring(), M.entry(k, i), M.entry(k, j));
  }

  static void scale_row(Mat &M, size_t i, const ElementType &r)
  {
    size_t n = M.numColumns();
    if (n == 0) return;
    ElementType *a = M.rowStart(i);
    for (size_t c = 0; c < n; c++) M.ring().mult(a[c], r, a[c]);
  }

  static void scale_column(Mat &M, size_t i, const ElementType &r)
  {
    size_t m = M.numRows();
    for (size_t k = 0; k < m; k++) M.ring().mult(M.entry(k, i), r, M.entry(k, i));
  }

  // A zero r raises the ring's division error at the first entry, before
  // that entry is written.
  static void divide_row(Mat &M, size_t i, const ElementType &r)
  {
    size_t n = M.numColumns();
    if (n == 0) return;
    ElementType *a = M.rowStart(i);
    for (size_t c = 0; c < n; c++) MatArith<RT>::divide(M.ring(), a[c], a[c], r);
  }

  static void divide_column(Mat &M, size_t i, const ElementType &r)
  {
    size_t m = M.numRows();
    for (size_t k = 0; k < m; k++) MatArith<RT>::divide(M.ring(), M.entry(k, i), M.entry(k, i), r);
  }

  // row i := row i + r * row j
  static void row_op(Mat &M, size_t i, const ElementType &r, size_t j)
  {
    const RT &R = M.ring();
    size_t n = M.numColumns();
    if (n == 0 || R.is_zero(r)) return;
    ElementType *a = M.rowStart(i);
    const ElementType *b = M.rowStart(j);
    if constexpr (std::is_same<RT, Xq::ARingZZpFlint>::value)
      {
        _nmod_vec_scalar_addmul_nmod(a, b, static_cast<slong>(n), r, R.nmod_info());
      }
    else if constexpr (std::is_same<RT, Xq::ARingZZ>::value)
      {
        _fmpz_vec_scalar_addmul_fmpz(a, b, static_cast<slong>(n), &r);
      }
    else
      {
        MatTemp<RT> t(R);
        for (size_t c = 0; c < n; c++)
          {
            if (R.is_zero(b[c])) continue;
            R.mult(*t, r, b[c]);
            MatArith<RT>::add_to(R, a[c], *t);
          }
      }
  }

  // column i := column i + r * column j
  static void column_op(Mat &M, size_t i, const ElementType &r, size_t j)
  {
    const RT &R = M.ring();
    size_t m = M.numRows();
    if (m == 0 || R.is_zero(r)) return;
    MatTemp<RT> t(R);
    for (size_t k = 0; k < m; k++)
      {
        const ElementType &b = M.entry(k, j);
        if (R.is_zero(b)) continue;
        R.mult(*t, r, b);
        MatArith<RT>::add_to(R, M.entry(k, i), *t);
      }
  }

  // rows r1, r2 := a1*r1 + a2*r2, b1*r1 + b2*r2
  static void row2by2(Mat &M,
                      size_t r1,
                      size_t r2,
                      const ElementType &a1,
                      const ElementType &a2,
                      const ElementType &b1,
                      const ElementType &b2)
  {
    size_t n = M.numColumns();
    if (n == 0) return;
    ElementType *x = M.rowStart(r1);
    ElementType *y = M.rowStart(r2);
    Transform2 T(M.ring());
    for (size_t c = 0; c < n; c++) T.apply(x[c], y[c], a1, a2, b1, b2);
  }

  static void column2by2(Mat &M,
                         size_t c1,
                         size_t c2,
                         const ElementType &a1,
                         const ElementType &a2,
                         const ElementType &b1,
                         const ElementType &b2)
  {
    size_t m = M.numRows();
    Transform2 T(M.ring());
    for (size_t k = 0; k < m; k++) T.apply(M.entry(k, c1), M.entry(k, c2), a1, a2, b1, b2);
  }

  // s := sum over the rows of entry(k, c1) * entry(k, c2)
  static void dot_product(const Mat &M, size_t c1, size_t c2, ElementType &s)
  {
    const RT &R = M.ring();
    R.set_zero(s);
    MatTemp<RT> t(R);
    size_t m = M.numRows();
    for (size_t k = 0; k < m; k++)
      {
        R.mult(*t, M.entry(k, c1), M.entry(k, c2));
        MatArith<RT>::add_to(R, s, *t);
      }
  }

  // New row start+i := old row start+perm[i]; perm is a checked
  // permutation and the block lies inside the matrix.  Entries move by
  // exchanges along the cycles of perm, through one scratch line.
  static void row_permute(Mat &M, size_t start, Xq_arrayint_const perm)
  {
    size_t n = M.numColumns();
    permute_cycles(M, perm, n, [&](size_t a, size_t b) {
      if (n > 0) interchange_rows(M, start + a, start + b);
    }, [&](size_t a, Scratch &s) {
      for (size_t c = 0; c < n; c++) MatArith<RT>::swap(M.ring(), M.entry(start + a, c), s[c]);
    });
  }

  static void column_permute(Mat &M, size_t start, Xq_arrayint_const perm)
  {
    size_t m = M.numRows();
    permute_cycles(M, perm, m, [&](size_t a, size_t b) {
      interchange_columns(M, start + a, start + b);
    }, [&](size_t a, Scratch &s) {
      for (size_t k = 0; k < m; k++) MatArith<RT>::swap(M.ring(), M.entry(k, start + a), s[k]);
    });
  }

  // count zero rows before row i
  static void insert_rows(Mat &M, size_t i, size_t count)
  {
    size_t m = M.numRows(), n = M.numColumns();
    Mat N(M.ring(), m + count, n);
    for (size_t c = 0; c < n; c++)
      {
        for (size_t r = 0; r < i; r++) move(M, r, c, N, r, c);
        for (size_t r = i; r < m; r++) move(M, r, c, N, r + count, c);
      }
    M.swap(N);
  }

  // count zero columns before column i
  static void insert_columns(Mat &M, size_t i, size_t count)
  {
    size_t m = M.numRows(), n = M.numColumns();
    Mat N(M.ring(), m, n + count);
    for (size_t r = 0; r < m; r++)
      {
        for (size_t c = 0; c < i; c++) move(M, r, c, N, r, c);
        for (size_t c = i; c < n; c++) move(M, r, c, N, r, c + count);
      }
    M.swap(N);
  }

  // removes rows first..last
  static void delete_rows(Mat &M, size_t first, size_t last)
  {
    size_t m = M.numRows(), n = M.numColumns(), k = last - first + 1;
    Mat N(M.ring(), m - k, n);
    for (size_t c = 0; c < n; c++)
      {
        for (size_t r = 0; r < first; r++) move(M, r, c, N, r, c);
        for (size_t r = last + 1; r < m; r++) move(M, r, c, N, r - k, c);
      }
    M.swap(N);
  }

  // removes columns first..last
  static void delete_columns(Mat &M, size_t first, size_t last)
  {
    size_t m = M.numRows(), n = M.numColumns(), k = last - first + 1;
    Mat N(M.ring(), m, n - k);
    for (size_t r = 0; r < m; r++)
      {
        for (size_t c = 0; c < first; c++) move(M, r, c, N, r, c);
        for (size_t c = last + 1; c < n; c++) move(M, r, c, N, r, c - k);
      }
    M.swap(N);
  }

  // Eliminates unit pivots by row and column operations, moving each to
  // the lower right corner of the active block: first pivots equal to 1 or
  // -1, then any unit.  The result is [[A, 0], [0, I_k]] with no unit left
  // in A.
  static void reduce_by_pivots(Mat &M)
  {
    size_t nrows = M.numRows(), ncols = M.numColumns();
    if (nrows == 0 || ncols == 0) return;
    const RT &R = M.ring();
    MatTemp<RT> one(R), minus_one(R);
    R.set_from_long(*one, 1);
    R.set_from_long(*minus_one, -1);
    size_t last_row = nrows - 1, last_col = ncols - 1;
    for (int pass = 0; pass < 2; pass++)
      {
        for (;;)
          {
            size_t pr = 0, pc = 0;
            int kind = 0;
            bool found = false;
            for (size_t c = 0; c <= last_col && !found; c++)
              for (size_t r = 0; r < nrows; r++)
                {
                  const ElementType &x = M.entry(r, c);
                  if (R.is_zero(x)) continue;
                  if (R.is_equal(x, *one))
                    kind = 1;
                  else if (R.is_equal(x, *minus_one))
                    kind = -1;
                  else if (pass == 1 && R.is_unit(x))
                    kind = 0;
                  else
                    continue;
                  pr = r;
                  pc = c;
                  found = true;
                  break;
                }
            if (!found) break;
            perform_reduction(M, pr, pc, last_row, last_col, kind);
            if (last_row == 0 || last_col == 0) return;
            last_row--;
            last_col--;
          }
      }
  }

  // One pivot step: the pivot at (r, c) moves to (nr, nc) and row nr and
  // column nc are cleared but for a 1 there.  kind: 1 for a pivot 1, -1
  // for -1, 0 for another unit.
  static void perform_reduction(Mat &M, size_t r, size_t c, size_t nr, size_t nc, int kind)
  {
    const RT &R = M.ring();
    if (c != nc) interchange_columns(M, c, nc);
    if (r != nr) interchange_rows(M, r, nr);
    MatTemp<RT> p(R), e(R), one(R);
    R.set_from_long(*one, 1);
    long lr = lowest_nonzero(M, nc);
    if (lr >= 0) R.copy(*p, M.entry(static_cast<size_t>(lr), nc));
    if (kind == -1)
      scale_column(M, nc, *p);
    else if (kind == 0)
      divide_column(M, nc, *p);
    for (size_t k = 0; k < nc; k++)
      {
        long lk = lowest_nonzero(M, k);
        if (lk < 0 || static_cast<size_t>(lk) != nr) continue;
        R.negate(*e, M.entry(nr, k));
        column_op(M, k, *e, nc);
      }
    size_t m = M.numRows();
    for (size_t k = 0; k < m; k++) R.set_zero(M.entry(k, nc));
    R.copy(M.entry(nr, nc), *one);
  }

 private:
  // Four work elements for the two-by-two transforms, made once per call.
  class Transform2
  {
   public:
    explicit Transform2(const RT &R) : mR(R), t1(R), t2(R), t3(R), t4(R) {}
    void apply(ElementType &x1,
               ElementType &x2,
               const ElementType &a1,
               const ElementType &a2,
               const ElementType &b1,
               const ElementType &b2)
    {
      mR.mult(*t1, a1, x1);
      mR.mult(*t2, a2, x2);
      MatArith<RT>::add_to(mR, *t1, *t2);
      mR.mult(*t3, b1, x1);
      mR.mult(*t4, b2, x2);
      MatArith<RT>::add_to(mR, *t3, *t4);
      mR.copy(x1, *t1);
      mR.copy(x2, *t3);
    }

   private:
    const RT &mR;
    MatTemp<RT> t1, t2, t3, t4;
  };

  // A line of zero elements, released by the ring.
  class Scratch
  {
   public:
    Scratch(const RT &R, size_t n) : mR(R), mElems(n)
    {
      for (auto &e : mElems) R.init(e);
    }
    ~Scratch()
    {
      for (auto &e : mElems) mR.clear(e);
    }
    ElementType &operator[](size_t i) { return mElems[i]; }

   private:
    const RT &mR;
    gc_vector<ElementType> mElems;
  };

  // Moves the lines along the cycles of perm: exchange(a, b) trades lines
  // a and b of the block; with_scratch(a, s) trades line a and s.
  template <typename Exchange, typename WithScratch>
  static void permute_cycles(Mat &M,
                             Xq_arrayint_const perm,
                             size_t line_length,
                             Exchange exchange,
                             WithScratch with_scratch)
  {
    size_t len = static_cast<size_t>(perm->len);
    if (len == 0) return;
    const int32_t *p = perm->array;
    std::vector<unsigned char> placed(len, 0);
    Scratch s(M.ring(), line_length);
    for (size_t i = 0; i < len; i++)
      {
        if (placed[i] || static_cast<size_t>(p[i]) == i) continue;
        with_scratch(i, s);
        size_t pos = i;
        size_t a;
        for (;;)
          {
            a = static_cast<size_t>(p[pos]);
            exchange(pos, a);
            placed[pos] = 1;
            if (static_cast<size_t>(p[a]) == i) break;
            pos = a;
          }
        with_scratch(a, s);
        placed[a] = 1;
      }
  }

  static void move(Mat &M, size_t r, size_t c, Mat &N, size_t r2, size_t c2)
  {
    MatArith<RT>::swap(M.ring(), M.entry(r, c), N.entry(r2, c2));
  }

  // The largest row with a nonzero entry in column c, or -1.
  static long lowest_nonzero(const Mat &M, size_t c)
  {
    for (size_t r = M.numRows(); r-- > 0;)
      if (!M.ring().is_zero(M.entry(r, c))) return static_cast<long>(r);
    return -1;
  }
};

namespace MatrixOps {

// B := the transpose of A; B is a zero matrix of the exchanged shape.
template <typename RT, bool Flint>
void transpose(const DMat<RT, Flint> &A, DMat<RT, Flint> &B)
{
  const RT &R = A.ring();
  size_t m = A.numRows(), n = A.numColumns();
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++) R.copy(B.entry(j, i), A.entry(i, j));
}

}  // namespace MatrixOps
