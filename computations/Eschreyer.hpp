// GBMatrix: a free module together with a list of columns in Groebner-vector
// form.  Groebner computations hand their results around in one and turn it
// into an immutable matrix at the end; FreeModule::make_schreyer reads it to
// build the module whose basis vectors are the columns.
//
// The free module's ring is a polynomial ring; the columns live in its GBRing
// (components counted from 1, monomials including the Schreyer base
// monomials of the module's order, if it has one).  A null column is a zero
// column.  The container owns its vectors.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"

class FreeModule;
class Matrix;

class GBMatrix : public our_new_delete
{
 public:
  const FreeModule *F;
  gc_vector<gbvector *> column_list;

  // An empty list over F.
  explicit GBMatrix(const FreeModule *F0) : F(F0) {}
  // The columns of m in Groebner form (F is m's target); denominators that
  // the translation clears are not kept.
  explicit GBMatrix(const Matrix *m);

  // Takes f over.
  void append(gbvector *f) { column_list.push_back(f); }
  int n_cols() const { return static_cast<int>(column_list.size()); }

  // Target F, source FreeModule::make_schreyer(this), no degree shift; the
  // columns are translated, not consumed.
  Matrix *to_matrix() const;
};
