/*
 * Gathers the columns of a matrix and hands them, with target, source and degree, to a new Matrix.
 * The constructor used decides whether the source may change: one made here grows and takes new
 * degrees, while one passed in is frozen and changes to it are refused with an error. Entries and
 * columns can be set in both cases, but this leaves the column degrees as they were, so these need
 * setting or computing before to_matrix.
 */
#include "matrices/matrix-con.hpp"

#include <cstdio>
#include <iostream>

#include "free-modules/freemod.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/error.hpp"

MatrixConstructor::MatrixConstructor()
    : R(nullptr), rows(nullptr), cols(nullptr), cols_frozen(false), deg(nullptr)
{
}

MatrixConstructor::MatrixConstructor(const FreeModule *target, int ncols)
    : R(target->get_ring()),
      columns(static_cast<size_t>(ncols > 0 ? ncols : 0), nullptr),
      rows(target),
      cols(R->make_FreeModule(ncols)),
      cols_frozen(false),
      deg(target->degree_monoid()->make_one())
{
}

// The const is cast away only to fit the field; cols_frozen keeps append and the degree setters
// from writing to the caller's module. A null d gives the identity degree.
MatrixConstructor::MatrixConstructor(const FreeModule *target, const FreeModule *source,
                                     const int *d)
    : R(target->get_ring()),
      columns(static_cast<size_t>(source->rank()), nullptr),
      rows(target),
      cols(const_cast<FreeModule *>(source)),
      cols_frozen(true),
      deg(d != nullptr ? target->degree_monoid()->make_new(d) : target->degree_monoid()->make_one())
{
}

bool MatrixConstructor::check_mutable_source() const
{
  if (!cols_frozen) return true;
  INTERNAL_ERROR("trying to append to an immutable free module.");
  return false;
}

void MatrixConstructor::set_entry(int r, int c, ring_elem a)
{
  R->set_entry(columns[static_cast<size_t>(c)], r, a);
}

void MatrixConstructor::set_column(int c, vec v) { columns[static_cast<size_t>(c)] = v; }

// A null v has no entry to take a degree from, so its column gets the monoid's identity.
void MatrixConstructor::append(vec v)
{
  const Monoid *D = rows->degree_monoid();
  int *d = D->make_one();
  if (v != nullptr) R->vec_multi_degree(rows, v, d);
  append(v, d);
  D->remove(d);
}

// The check precedes push_back, so a refused append leaves the column list and the source at equal
// length.
void MatrixConstructor::append(vec v, const int *degree)
{
  if (!check_mutable_source()) return;
  columns.push_back(v);
  cols->append(degree);
}

void MatrixConstructor::set_column_degree(int c, const int *degree)
{
  if (!check_mutable_source()) return;
  cols->change_degree(c, degree);
}

// Replaces a degree set earlier, also for a null column, which goes back to the identity.
void MatrixConstructor::compute_column_degree(int c)
{
  if (!check_mutable_source()) return;
  const Monoid *D = rows->degree_monoid();
  int *d = D->make_one();
  vec v = columns[static_cast<size_t>(c)];
  if (v != nullptr) R->vec_multi_degree(rows, v, d);
  cols->change_degree(c, d);
  D->remove(d);
}

void MatrixConstructor::compute_column_degrees()
{
  check_mutable_source();
  for (int c = 0; c < n_cols(); c++) compute_column_degree(c);
}

Matrix *MatrixConstructor::to_matrix()
{
  return new Matrix(rows, cols, deg, columns);
}

void MatrixConstructor::debugDisplay() const
{
  std::cout << "MatrixConstructor: ring = " << static_cast<const void *>(R) << std::endl;
  std::cout << "MatrixConstructor: rows = " << static_cast<const void *>(rows) << std::endl;
  std::cout << "MatrixConstructor: cols = " << static_cast<const void *>(cols) << std::endl;
  std::cout << "Matrixconstructor: #entries = " << columns.size() << std::endl;
}
