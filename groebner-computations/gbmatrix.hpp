// GBMatrix: a free module together with a list of columns in Groebner-vector
// form.  Groebner computations collect their results in one and turn it into
// an immutable matrix at the end.  A null column is a zero column.
//
// The free module's ring is a polynomial ring; the columns live in its GBRing
// and their monomials include the Schreyer base monomials of the module's
// order, if it has one.
#pragma once

#include "groebner-computations/gbvector.hpp"
#include "newdelete.hpp"

class FreeModule;
class Matrix;

class GBMatrix : public our_new_delete
{
 public:
  const FreeModule *F;
  gc_vector<gbvector *> elems;

  explicit GBMatrix(const FreeModule *F0) : F(F0) {}
  // Converts m column by column into Groebner-vector form (m's target is F).
  explicit GBMatrix(const Matrix *m);

  void append(gbvector *v) { elems.push_back(v); }
  int n_cols() const { return static_cast<int>(elems.size()); }

  // The matrix of the columns, target F, source module
  // FreeModule::make_schreyer(this).
  Matrix *to_matrix() const;
};
