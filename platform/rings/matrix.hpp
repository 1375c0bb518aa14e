// Immutable matrices: a target (row) free module, a source (column) free
// module, a degree shift (a monomial of the degree monoid) and one vector
// (vecterm list) per column.  Built once (MatrixConstructor assembles them)
// and never changed afterwards.
#pragma once

#include <cstdint>

#include "newdelete.hpp"
#include "platform/rings/ring.hpp"

class FreeModule;
class MonomialIdeal;
class buffer;

class Matrix : public EngineObject
{
  const FreeModule *mTarget;
  const FreeModule *mSource;
  const int *mDegreeShift;
  gc_vector<vec> mEntries;

 protected:
  uint32_t computeHashValue() const override;

 public:
  // Takes the column vectors over (entries is left empty); one per
  // component of source.  degree_shift: a degree-monoid monomial, kept by
  // pointer (the caller gives a copy it does not change).
  Matrix(const FreeModule *target, const FreeModule *source, const int *degree_shift,
         gc_vector<vec> &entries);

  // The zero matrix F <- G.
  static Matrix *zero(const FreeModule *F, const FreeModule *G);
  // The identity F <- F.
  static Matrix *identity(const FreeModule *F);
  // The one-row matrix of the generators of a monomial ideal, and the
  // monomial ideal of the lead terms of the columns in component n.  Their
  // bodies join with the monomial-ideal class.
  static Matrix *make(const MonomialIdeal *mi);
  MonomialIdeal *make_monideal(int n, bool use_only_monomials_with_unit_coeffs = false) const;

  const Ring *get_ring() const;
  const FreeModule *rows() const { return mTarget; }
  const FreeModule *cols() const { return mSource; }
  int n_rows() const;
  int n_cols() const { return static_cast<int>(mEntries.size()); }
  const int *degree_shift() const { return mDegreeShift; }

  // Column c (shared, not copied), and entry (r, c) (the ring's zero when
  // absent).
  vec elem(int c) const { return mEntries[c]; }
  vec operator[](int c) const { return mEntries[c]; }
  ring_elem elem(int r, int c) const;

  bool is_zero() const;
  // Same ring, equal modules, equal columns (degree shifts are not compared).
  bool is_equal(const Matrix &m) const;
  bool is_homogeneous() const;

  // Column by column: the lead term (nparts < 0: the lead term of each
  // column; else, every term agreeing with the lead in the first
  // n_slots(nparts) monomial words).
  Matrix *lead_term(int nparts = -1) const;
  Matrix *transpose() const;
  Matrix *concat(const Matrix &m) const;
  Matrix *sub_matrix(Xq_arrayint_const r, Xq_arrayint_const c) const;
  Matrix *sub_matrix(Xq_arrayint_const c) const;
  Matrix *operator+(const Matrix &m) const;
  Matrix *operator-(const Matrix &m) const;
  Matrix *operator*(const Matrix &m) const;
  Matrix *scalar_mult(const ring_elem a, bool opposite_mult) const;

  // Over the real and complex rings: a copy with every entry of magnitude
  // below epsilon set to zero (the ring's zeroize_tiny).
  Matrix *clean(mpfr_srcptr epsilon) const;
  // The largest magnitude of an entry, as a collected MPFR number of p's
  // precision; only p = infinity is offered.  Null after a message.
  mpfr_srcptr norm(mpfr_srcptr p) const;

  // One line per row: entries separated by blanks, each padded to the
  // width of its column.
  void text_out(buffer &o) const;

  // ---- matrix utilities (matrices/matrix-kbasis, matrix-symm, matrix-sort,
  // computations/pfaff) -----------------------------------------------------
  // The standard monomials (times basis vectors) outside the lead-term
  // submodule: all of them, or those of degree lo..hi (absent when empty)
  // for the given heft; null after an error or an interrupt.
  Matrix *basis(Xq_arrayint_const lo_degree, Xq_arrayint_const hi_degree,
                Xq_arrayint_const heft, Xq_arrayint_const vars, bool do_truncation,
                int limit) const;
  // The n-th symmetric power of a one-row matrix; null after "expected one row".
  Matrix *symm(int n) const;
  // The column permutation by degree (sign of degorder) and the ring's order
  // on vectors (sign of monorder); zero columns first.
  Xq_arrayint sort(int degorder, int monorder) const;
  // The nonzero Pfaffians of size p, one per column of a one-row matrix.
  Matrix *pfaffians(int p) const;
  // The Pfaffian of the whole (skew-symmetric) matrix.
  ring_elem pfaffian() const;
};
