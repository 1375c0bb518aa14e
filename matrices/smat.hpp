// SMat<R>: sparse matrix storage over one coefficient ring R, one singly
// linked list per column.
//
// Invariants kept by every operation: along a column list the rows strictly
// decrease (the head holds the largest row); no node holds a zero
// coefficient; every row is below numRows(); a node belongs to one list.
// Nodes and the column array are collected memory (getmem); a node's
// coefficient is initialised and released by the ring.  Like DMat, an SMat
// lives on the stack or in collected memory.
//
// The vec_* operations work on one column list; they do not check rows
// against the matrix (their callers do).  The whole-matrix operations do
// not check their indices either: MutableMat does that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "interface/xq-mem.hpp"
#include "interface/xq-types.hpp"
#include "matrices/mat-arith.hpp"
#include "newdelete.hpp"

template <typename RT>
class SMat : public our_new_delete
{
 public:
  using CoeffRing = RT;
  using ElementType = typename RT::ElementType;
  static constexpr bool isDense = false;

  struct sparsevec
  {
    sparsevec *next;
    size_t row;
    ElementType coeff;
  };

  SMat(const RT &R, size_t nrows, size_t ncols) : mCoeffRing(&R)
  {
    initialize(nrows, ncols, nullptr);
  }
  SMat(const SMat &M) : mCoeffRing(M.mCoeffRing)
  {
    initialize(M.mNumRows, M.mNumColumns, M.mColumns);
  }
  SMat &operator=(const SMat &) = delete;
  virtual ~SMat() { release(); }

  // Builds the storage of a matrix whose ring is set and whose columns are
  // not built: every column empty, or a copy of columns[c] for each c.
  void initialize(size_t nrows, size_t ncols, sparsevec *const *columns)
  {
    mNumRows = nrows;
    mNumColumns = ncols;
    mColumns = new_column_array(ncols);
    if (columns != nullptr)
      for (size_t c = 0; c < ncols; c++) mColumns[c] = vec_copy(columns[c]);
  }

  const RT &ring() const { return *mCoeffRing; }
  size_t numRows() const { return mNumRows; }
  size_t numColumns() const { return mNumColumns; }

  sparsevec *&column(size_t c) { return mColumns[c]; }
  const sparsevec *column(size_t c) const { return mColumns[c]; }

  // Exchanges the whole storage with M.
  void swap(SMat &M)
  {
    std::swap(mCoeffRing, M.mCoeffRing);
    std::swap(mNumRows, M.mNumRows);
    std::swap(mNumColumns, M.mNumColumns);
    std::swap(mColumns, M.mColumns);
  }

  // ---- nodes ------------------------------------------------------------------
  // A new node of the given row whose coefficient is a copy of a.
  sparsevec *vec_new(size_t row, const ElementType &a) const
  {
    auto *n = static_cast<sparsevec *>(getmem(sizeof(sparsevec)));
    n->next = nullptr;
    n->row = row;
    mCoeffRing->init(n->coeff);
    mCoeffRing->copy(n->coeff, a);
    return n;
  }
  void vec_free_node(sparsevec *n) const
  {
    mCoeffRing->clear(n->coeff);
    freemem(n);
  }

  // ---- single column lists ------------------------------------------------------
  // Frees every node of v; v becomes empty.
  void vec_remove(sparsevec *&v) const
  {
    while (v != nullptr)
      {
        sparsevec *n = v;
        v = n->next;
        vec_free_node(n);
      }
  }

  // A new list equal to v.
  sparsevec *vec_copy(const sparsevec *v) const
  {
    sparsevec *head = nullptr;
    sparsevec **tail = &head;
    for (; v != nullptr; v = v->next)
      {
        *tail = vec_new(v->row, v->coeff);
        tail = &(*tail)->next;
      }
    return head;
  }

  // The node of row r, or null.
  const sparsevec *vec_find(const sparsevec *v, size_t r) const
  {
    for (; v != nullptr && v->row >= r; v = v->next)
      if (v->row == r) return v;
    return nullptr;
  }

  // The entry of row r becomes a copy of a; a zero a removes it.
  void vec_set_entry(sparsevec *&v, size_t r, const ElementType &a) const
  {
    bool z = mCoeffRing->is_zero(a);
    sparsevec **p = &v;
    while (*p != nullptr && (*p)->row > r) p = &(*p)->next;
    if (*p != nullptr && (*p)->row == r)
      {
        if (z)
          {
            sparsevec *n = *p;
            *p = n->next;
            vec_free_node(n);
          }
        else
          mCoeffRing->copy((*p)->coeff, a);
        return;
      }
    if (z) return;
    sparsevec *n = vec_new(r, a);
    n->next = *p;
    *p = n;
  }

  // v := v + w, merging by row; w is consumed (its nodes are moved into v
  // or freed) and ends empty.  Allocates nothing.
  void vec_add_to(sparsevec *&v, sparsevec *&w) const
  {
    if (w == nullptr) return;
    if (v == nullptr)
      {
        v = w;
        w = nullptr;
        return;
      }
    sparsevec *a = v;
    sparsevec *b = w;
    sparsevec *head = nullptr;
    sparsevec **tail = &head;
    while (a != nullptr && b != nullptr)
      {
        if (a->row > b->row)
          {
            *tail = a;
            tail = &a->next;
            a = a->next;
          }
        else if (b->row > a->row)
          {
            *tail = b;
            tail = &b->next;
            b = b->next;
          }
        else
          {
            MatArith<RT>::add_to(*mCoeffRing, a->coeff, b->coeff);
            sparsevec *bn = b->next;
            vec_free_node(b);
            b = bn;
            sparsevec *an = a->next;
            if (mCoeffRing->is_zero(a->coeff))
              vec_free_node(a);
            else
              {
                *tail = a;
                tail = &a->next;
              }
            a = an;
          }
      }
    *tail = (a != nullptr) ? a : b;
    v = head;
    w = nullptr;
  }

  // Every coefficient c of v becomes r * c; nodes that become zero are
  // removed, and a zero r empties v.
  void vec_scale(sparsevec *&v, const ElementType &r) const
  {
    if (mCoeffRing->is_zero(r))
      {
        vec_remove(v);
        return;
      }
    sparsevec **p = &v;
    while (*p != nullptr)
      {
        mCoeffRing->mult((*p)->coeff, r, (*p)->coeff);
        drop_if_zero(p);
      }
  }

  // Every coefficient c of v becomes c / r (a zero r empties v).
  void vec_divide(sparsevec *&v, const ElementType &r) const
  {
    if (mCoeffRing->is_zero(r))
      {
        vec_remove(v);
        return;
      }
    sparsevec **p = &v;
    while (*p != nullptr)
      {
        MatArith<RT>::divide(*mCoeffRing, (*p)->coeff, (*p)->coeff, r);
        drop_if_zero(p);
      }
  }

  // In the list v: entry of row i += (entry of row j) * r.  t is a work
  // element.
  void vec_row_op(sparsevec *&v, size_t i, const ElementType &r, size_t j, ElementType &t) const
  {
    sparsevec *nj = nullptr;
    sparsevec **p = &v;
    while (*p != nullptr && (*p)->row > j) p = &(*p)->next;
    if (*p == nullptr || (*p)->row != j) return;
    nj = *p;
    mCoeffRing->mult(t, nj->coeff, r);
    if (mCoeffRing->is_zero(t)) return;
    // The place of row i: before row j's node when i > j, after it else.
    sparsevec **q = (i > j) ? &v : &nj->next;
    while (*q != nullptr && (*q)->row > i) q = &(*q)->next;
    if (*q != nullptr && (*q)->row == i)
      {
        MatArith<RT>::add_to(*mCoeffRing, (*q)->coeff, t);
        if (mCoeffRing->is_zero((*q)->coeff))
          {
            sparsevec *n = *q;
            *q = n->next;
            vec_free_node(n);
          }
      }
    else
      {
        sparsevec *n = vec_new(i, t);
        n->next = *q;
        *q = n;
      }
  }

  // In the list v: rows r1, r2 become a1*x1 + a2*x2 and b1*x1 + b2*x2.
  // t[0..3] point to work elements.
  void vec_row_op2(sparsevec *&v,
                   size_t r1,
                   size_t r2,
                   const ElementType &a1,
                   const ElementType &a2,
                   const ElementType &b1,
                   const ElementType &b2,
                   ElementType *const *t) const
  {
    if (v == nullptr) return;
    const sparsevec *n1 = vec_find(v, r1);
    const sparsevec *n2 = vec_find(v, r2);
    if (n1 == nullptr && n2 == nullptr) return;
    const RT &R = *mCoeffRing;
    for (int k = 0; k < 4; k++) R.set_zero(*t[k]);
    if (n1 != nullptr)
      {
        R.mult(*t[0], a1, n1->coeff);
        R.mult(*t[2], b1, n1->coeff);
      }
    if (n2 != nullptr)
      {
        R.mult(*t[1], a2, n2->coeff);
        R.mult(*t[3], b2, n2->coeff);
      }
    MatArith<RT>::add_to(R, *t[0], *t[1]);
    MatArith<RT>::add_to(R, *t[2], *t[3]);
    vec_set_entry(v, r1, *t[0]);
    vec_set_entry(v, r2, *t[2]);
  }

  // s := sum over the rows present in both lists of v's times w's entry.
  void vec_dot_product(const sparsevec *v, const sparsevec *w, ElementType &s) const
  {
    const RT &R = *mCoeffRing;
    R.set_zero(s);
    MatTemp<RT> t(R);
    while (v != nullptr && w != nullptr)
      {
        if (w->row < v->row)
          v = v->next;
        else if (v->row < w->row)
          w = w->next;
        else
          {
            R.mult(*t, v->coeff, w->coeff);
            MatArith<RT>::add_to(R, s, *t);
            v = v->next;
            w = w->next;
          }
      }
  }

  // Sorts v into strictly decreasing rows, combining nodes of equal row.
  void vec_sort(sparsevec *&v) const
  {
    if (v == nullptr || v->next == nullptr) return;
    sparsevec *a = nullptr;
    sparsevec *b = nullptr;
    bool to_a = true;
    while (v != nullptr)
      {
        sparsevec *n = v;
        v = n->next;
        sparsevec *&dest = to_a ? a : b;
        n->next = dest;
        dest = n;
        to_a = !to_a;
      }
    vec_sort(a);
    vec_sort(b);
    vec_add_to(a, b);
    v = a;
  }

  // ---- whole matrix -------------------------------------------------------------
  bool is_zero() const
  {
    for (size_t c = 0; c < mNumColumns; c++)
      if (mColumns[c] != nullptr) return false;
    return true;
  }

  // Same shape and, column by column, the same rows with equal entries.
  bool is_equal(const SMat &B) const
  {
    if (mNumRows != B.mNumRows || mNumColumns != B.mNumColumns) return false;
    for (size_t c = 0; c < mNumColumns; c++)
      {
        const sparsevec *v = mColumns[c];
        const sparsevec *w = B.mColumns[c];
        for (; v != nullptr && w != nullptr; v = v->next, w = w->next)
          if (v->row != w->row || !mCoeffRing->is_equal(v->coeff, w->coeff)) return false;
        if (v != nullptr || w != nullptr) return false;
      }
    return true;
  }

  void interchange_columns(size_t i, size_t j) { std::swap(mColumns[i], mColumns[j]); }

  // Nodes move between the two rows; no node is made or freed.
  void interchange_rows(size_t i, size_t j)
  {
    size_t hi = (i > j) ? i : j;
    size_t lo = (i > j) ? j : i;
    for (size_t c = 0; c < mNumColumns; c++)
      {
        sparsevec **phi = &mColumns[c];
        while (*phi != nullptr && (*phi)->row > hi) phi = &(*phi)->next;
        if (*phi == nullptr) continue;
        bool has_hi = (*phi)->row == hi;
        sparsevec **plo = has_hi ? &(*phi)->next : phi;
        while (*plo != nullptr && (*plo)->row > lo) plo = &(*plo)->next;
        bool has_lo = *plo != nullptr && (*plo)->row == lo;
        if (has_hi && has_lo)
          MatArith<RT>::swap(*mCoeffRing, (*phi)->coeff, (*plo)->coeff);
        else if (has_hi)
          {
            sparsevec *n = *phi;
            *phi = n->next;
            sparsevec **q = phi;
            while (*q != nullptr && (*q)->row > lo) q = &(*q)->next;
            n->row = lo;
            n->next = *q;
            *q = n;
          }
        else if (has_lo)
          {
            sparsevec *n = *plo;
            *plo = n->next;
            n->row = hi;
            n->next = *phi;
            *phi = n;
          }
      }
  }

  // row i := r * row i
  void scale_row(size_t i, const ElementType &r)
  {
    const RT &R = *mCoeffRing;
    bool rz = R.is_zero(r);
    for (size_t c = 0; c < mNumColumns; c++)
      {
        sparsevec **p = find_link(mColumns[c], i);
        if (p == nullptr) continue;
        if (rz)
          remove_at(p);
        else
          {
            R.mult((*p)->coeff, r, (*p)->coeff);
            drop_if_zero(p);
          }
      }
  }

  // row i := row i / r.  A zero r raises the ring's division error at the
  // first stored entry of row i, before anything changes.
  void divide_row(size_t i, const ElementType &r)
  {
    for (size_t c = 0; c < mNumColumns; c++)
      {
        sparsevec **p = find_link(mColumns[c], i);
        if (p == nullptr) continue;
        MatArith<RT>::divide(*mCoeffRing, (*p)->coeff, (*p)->coeff, r);
        drop_if_zero(p);
      }
  }

  // row i := row i + r * row j, every column in order.
  void row_op(size_t i, const ElementType &r, size_t j)
  {
    if (mCoeffRing->is_zero(r)) return;
    MatTemp<RT> t(*mCoeffRing);
    for (size_t c = 0; c < mNumColumns; c++) vec_row_op(mColumns[c], i, r, j, *t);
  }

  // column i := column i + r * column j
  void column_op(size_t i, const ElementType &r, size_t j)
  {
    sparsevec *u = vec_copy(mColumns[j]);
    vec_scale(u, r);
    vec_add_to(mColumns[i], u);
  }

  void row2by2(size_t r1,
               size_t r2,
               const ElementType &a1,
               const ElementType &a2,
               const ElementType &b1,
               const ElementType &b2)
  {
    const RT &R = *mCoeffRing;
    MatTemp<RT> t0(R), t1(R), t2(R), t3(R);
    ElementType *t[4] = {&*t0, &*t1, &*t2, &*t3};
    for (size_t c = 0; c < mNumColumns; c++) vec_row_op2(mColumns[c], r1, r2, a1, a2, b1, b2, t);
  }

  void column2by2(size_t c1,
                  size_t c2,
                  const ElementType &a1,
                  const ElementType &a2,
                  const ElementType &b1,
                  const ElementType &b2)
  {
    sparsevec *u1 = vec_copy(mColumns[c1]);
    sparsevec *u2 = vec_copy(mColumns[c2]);
    vec_scale(u1, a1);
    vec_scale(u2, a2);
    vec_add_to(u1, u2);
    sparsevec *w1 = mColumns[c1];
    sparsevec *w2 = mColumns[c2];
    vec_scale(w1, b1);
    vec_scale(w2, b2);
    vec_add_to(w1, w2);
    mColumns[c1] = u1;
    mColumns[c2] = w1;
  }

  // count zero rows before row i
  void insert_rows(size_t i, size_t count)
  {
    for (size_t c = 0; c < mNumColumns; c++)
      for (sparsevec *p = mColumns[c]; p != nullptr && p->row >= i; p = p->next) p->row += count;
    mNumRows += count;
  }

  // count empty columns before column i
  void insert_columns(size_t i, size_t count)
  {
    sparsevec **old = mColumns;
    size_t oldn = mNumColumns;
    mNumColumns = oldn + count;
    mColumns = new_column_array(mNumColumns);
    for (size_t c = 0; c < i; c++) mColumns[c] = old[c];
    for (size_t c = i; c < oldn; c++) mColumns[c + count] = old[c];
    freemem(old);
  }

  // removes rows first..last (first <= last < numRows())
  void delete_rows(size_t first, size_t last)
  {
    size_t k = last - first + 1;
    for (size_t c = 0; c < mNumColumns; c++)
      {
        sparsevec **p = &mColumns[c];
        while (*p != nullptr && (*p)->row >= first)
          {
            if ((*p)->row > last)
              {
                (*p)->row -= k;
                p = &(*p)->next;
              }
            else
              remove_at(p);
          }
      }
    mNumRows -= k;
  }

  // removes columns first..last (first <= last < numColumns())
  void delete_columns(size_t first, size_t last)
  {
    for (size_t c = first; c <= last; c++) vec_remove(mColumns[c]);
    size_t k = last - first + 1;
    sparsevec **old = mColumns;
    size_t oldn = mNumColumns;
    mNumColumns = oldn - k;
    mColumns = new_column_array(mNumColumns);
    for (size_t c = 0; c < first; c++) mColumns[c] = old[c];
    for (size_t c = last + 1; c < oldn; c++) mColumns[c - k] = old[c];
    freemem(old);
  }

  // New row start+i := old row start+perm[i].  perm is a checked
  // permutation and the block lies inside the matrix.
  void row_permute(size_t start, Xq_arrayint_const perm)
  {
    size_t len = static_cast<size_t>(perm->len);
    if (len == 0) return;
    auto *inv = static_cast<size_t *>(getmem_atomic(len * sizeof(size_t)));
    for (size_t k = 0; k < len; k++) inv[perm->array[k]] = k;
    for (size_t c = 0; c < mNumColumns; c++)
      {
        for (sparsevec *p = mColumns[c]; p != nullptr; p = p->next)
          if (p->row >= start && p->row - start < len) p->row = start + inv[p->row - start];
        vec_sort(mColumns[c]);
      }
    freemem(inv);
  }

  // New column start+i := old column start+perm[i] (whole lists move).
  void column_permute(size_t start, Xq_arrayint_const perm)
  {
    size_t len = static_cast<size_t>(perm->len);
    if (len == 0) return;
    auto **tmp = static_cast<sparsevec **>(getmem(len * sizeof(sparsevec *)));
    for (size_t k = 0; k < len; k++) tmp[k] = mColumns[start + static_cast<size_t>(perm->array[k])];
    for (size_t k = 0; k < len; k++) mColumns[start + k] = tmp[k];
    freemem(tmp);
  }

  // This (empty) matrix becomes source(rows[i], cols[j]); with rows null,
  // all rows of the source.  Indices have been checked.
  void setFromSubmatrix(const SMat &source, Xq_arrayint_const rows, Xq_arrayint_const cols)
  {
    release();
    mCoeffRing = source.mCoeffRing;
    size_t nr = (rows == nullptr) ? source.mNumRows : static_cast<size_t>(rows->len);
    size_t nc = static_cast<size_t>(cols->len);
    initialize(nr, nc, nullptr);
    for (size_t j = 0; j < nc; j++)
      {
        const sparsevec *src = source.mColumns[cols->array[j]];
        if (rows == nullptr)
          {
            mColumns[j] = vec_copy(src);
            continue;
          }
        for (size_t i = 0; i < nr; i++)
          {
            const sparsevec *n = vec_find(src, static_cast<size_t>(rows->array[i]));
            if (n != nullptr) vec_set_entry(mColumns[j], i, n->coeff);
          }
      }
  }
  void setFromSubmatrix(const SMat &source, Xq_arrayint_const cols)
  {
    setFromSubmatrix(source, nullptr, cols);
  }

 private:
  static sparsevec **new_column_array(size_t ncols)
  {
    if (ncols == 0) return nullptr;
    return static_cast<sparsevec **>(getmem(ncols * sizeof(sparsevec *)));
  }

  void release()
  {
    if (mColumns == nullptr) return;
    for (size_t c = 0; c < mNumColumns; c++) vec_remove(mColumns[c]);
    freemem(mColumns);
    mColumns = nullptr;
  }

  // The link to the node of row i in the list v, or null.
  static sparsevec **find_link(sparsevec *&v, size_t i)
  {
    sparsevec **p = &v;
    while (*p != nullptr && (*p)->row > i) p = &(*p)->next;
    return (*p != nullptr && (*p)->row == i) ? p : nullptr;
  }
  // Unlinks and frees the node *p.
  void remove_at(sparsevec **p) const
  {
    sparsevec *n = *p;
    *p = n->next;
    vec_free_node(n);
  }
  // Removes the node *p when its coefficient is zero, else steps past it.
  void drop_if_zero(sparsevec **&p) const
  {
    if (mCoeffRing->is_zero((*p)->coeff))
      remove_at(p);
    else
      p = &(*p)->next;
  }

  const RT *mCoeffRing;
  size_t mNumRows = 0;
  size_t mNumColumns = 0;
  sparsevec **mColumns = nullptr;
};
