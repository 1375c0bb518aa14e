// MatrixConstructor: the builder of immutable matrices.
//
// It holds the target (row) module, the source (column) module, one vector
// per column and the matrix degree.  Fill entries or whole columns, fix the
// column degrees when the constructor made the source module itself, then
// call to_matrix once.  The vectors belong to the constructor until then.
#pragma once

#include "newdelete.hpp"
#include "platform/rings/ring.hpp"

class FreeModule;
class Matrix;

class MatrixConstructor
{
  const Ring *R;
  gc_vector<vec> columns;
  const FreeModule *rows;
  FreeModule *cols;
  bool cols_frozen;
  const int *deg;

  // Reports and answers false when the source module is not ours to change.
  bool check_mutable_source() const;

 public:
  MatrixConstructor();
  // ncols zero columns; a new source module of ncols components of degree 0.
  MatrixConstructor(const FreeModule *target, int ncols);
  // The given source module (not copied, never changed); deg null means 0.
  MatrixConstructor(const FreeModule *target, const FreeModule *source,
                    const int *deg = nullptr);

  void set_entry(int r, int c, ring_elem a);
  // Takes v over.
  void set_column(int c, vec v);
  // Appends v (taken over) with its multidegree as the column degree.
  void append(vec v);
  void append(vec v, const int *degree);

  void set_column_degree(int c, const int *degree);
  void compute_column_degree(int c);
  void compute_column_degrees();
  // Keeps the pointer; the caller keeps the monomial alive.
  void set_matrix_degree(const int *d) { deg = d; }

  const Ring *get_ring() const { return R; }
  const FreeModule *get_target() const { return rows; }
  const FreeModule *get_source() const { return cols; }
  int n_cols() const { return static_cast<int>(columns.size()); }
  vec column(int c) const { return columns[static_cast<size_t>(c)]; }

  Matrix *to_matrix();
  void debugDisplay() const;
};
