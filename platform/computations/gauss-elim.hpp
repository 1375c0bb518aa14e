// GaussElimComputation: the column space of a matrix over a field, by
// sparse Gaussian elimination in the field's own arithmetic.
//
// Columns are reduced in order, each against the pivots found so far: a
// pivot is a column made monic at its lead term (its largest row), and a
// column whose lead row has a pivot loses that term.  A column that
// reduces to zero is a syzygy.  The result is a Groebner basis of the
// column space: get_gb the pivots (in the order found), get_initial their
// lead terms (as many columns as the rank), get_mingens the input columns
// that gave pivots.
//
// Matrices handed to it are typically large and very sparse, so
// everything stays sparse: a column is a list of (row, coefficient) in
// decreasing row order, and a reduction step is one merge.  With
// collect_syz the change of basis is kept for the first n_syz input
// columns (all of them when n_syz < 0 or beyond the column count), as the
// other Groebner-basis computations do; syzygies are collected only then.
//
// Without a change of basis over a prime field ZZ/p (p < 2^31) the columns
// are eliminated on residues in a dense scratch column, the same steps with
// the same pivots; the pivots become ring elements when a query needs them
// (a rank needs only their number and lead terms).
//
// start_computation polls the host's interrupt between columns (status 3,
// the next call goes on from there); done is status 6.  An entry that is
// not a unit where a pivot is needed (a ring that is no field) is an ERROR
// with status 2.
#pragma once

#include <cstdint>
#include <vector>

#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/malloc-allocator.hpp"

class FreeModule;
class Matrix;

// Sparse elimination of columns over ZZ/p (p prime, p < 2^31) on residues:
// each column is reduced against the pivots found so far in a dense
// scratch column, and what is left (monic at its largest row) becomes a
// pivot.  Holds no collected memory; callers that have their columns as
// residues (the scalar maps of a resolution) rank them without making ring
// elements.
class ResidueElimination
{
 public:
  ResidueElimination() = default;
  ResidueElimination(uint32_t p, int nrows) { reset(p, nrows); }
  // No pivots, columns of nrows rows over ZZ/p.
  void reset(uint32_t p, int nrows);
  // Reduces a column, given as n (row, residue) pairs with distinct rows
  // and residues below p in any order, against the pivots; true when a
  // nonzero remainder became a new pivot (recorded as from `column`).
  bool addColumn(const int *rows, const uint32_t *residues, size_t n, int column);
  int rank() const { return static_cast<int>(mColumn.size()); }
  // Pivot k: its terms in decreasing rows, 1 at the first.
  size_t pivotLength(int k) const { return mStart[static_cast<size_t>(k) + 1] - mStart[static_cast<size_t>(k)]; }
  const int *pivotRows(int k) const { return mRows.data() + mStart[static_cast<size_t>(k)]; }
  const uint32_t *pivotResidues(int k) const { return mResidues.data() + mStart[static_cast<size_t>(k)]; }
  int pivotColumn(int k) const { return mColumn[static_cast<size_t>(k)]; }
  // The scratch column goes back (it comes again with the next column).
  void releaseScratch();
  // Pivots and scratch go back.
  void clear();

 private:
  // The next nonzero scratch row at or below r, or -1.
  int nextRow(int r);

  uint64_t mPrime = 0;
  int mNumRows = 0;
  malloc_vector<uint64_t> mDense;    // scratch values, below p
  malloc_vector<uint64_t> mTouched;  // bitmap of possibly nonzero scratch rows
  malloc_vector<int> mPivotOfRow;    // by row: pivot index, or -1
  // The pivots, one after the other: pivot k is [mStart[k], mStart[k+1]).
  malloc_vector<int> mRows;
  malloc_vector<uint32_t> mResidues;
  malloc_vector<size_t> mStart{0};
  malloc_vector<int> mColumn;
};

class GaussElimComputation : public GBComputation
{
 public:
  struct Term
  {
    int comp;
    ring_elem coeff;
  };
  using SparseColumn = gc_vector<Term>;  // rows strictly decreasing

  GaussElimComputation(const Matrix *m, int collect_syz, int n_syz);
  ~GaussElimComputation() override;

  bool stop_conditions_ok() override { return true; }
  int complete_thru_degree() const override { return 0; }
  void start_computation() override;

  void remove_gb() override;
  const Ring *get_ring() const override { return mRing; }

  const Matrix *get_gb() override;
  const Matrix *get_mingens() override;
  const Matrix *get_change() override;
  const Matrix *get_syzygies() override;
  const Matrix *get_initial(int nparts) override;

  // Columns reduced by the pivots: no term left in a pivot's lead row.
  const Matrix *matrix_remainder(const Matrix *m) override;
  bool matrix_lift(const Matrix *m, const Matrix **result_remainder,
                   const Matrix **result_quotient) override;
  int contains(const Matrix *m) override;

  // "Gaussian elimination: " rank " pivots, " syzygies " syzygies".
  void text_out(buffer &o) const override;

  int rank() const { return static_cast<int>(mPivots.size()) + mResidues.rank(); }
  // A caller that needs the whole result at once (a rank) turns the
  // interrupt polling off.
  void set_interruptible(bool b) { mPollInterrupt = b; }
  // Rank of the columns of m (no change of basis kept, not interruptible);
  // -1 after an ERROR.
  static int rank_of(const Matrix *m);

 private:
  struct Pivot
  {
    SparseColumn f;     // monic at f[0]
    SparseColumn fsyz;  // the change of basis (empty unless kept)
    int column;         // the input column it came from
  };

  SparseColumn from_vec(vec v) const;
  // Whether the columns can be eliminated on residues (decided once).
  bool residuesApply() const;
  // Column c reduced on residues into a new pivot (or to zero); false when
  // an entry has no residue (the caller goes on in the ring).
  bool reduceOnResidues(int c);
  // The residue pivots as ring pivots, for the queries that read those.
  void ringPivots();
  vec to_vec(const SparseColumn &f) const;
  // f -= a * g on the terms of f from position start on (those before stay);
  // with skip_lead, f[start] and g's lead cancel and both are skipped.
  void subtract_multiple(SparseColumn &f, size_t start, ring_elem a, const SparseColumn &g,
                         bool skip_lead);
  // Reduces f (and fsyz along) until its lead row has no pivot or f is
  // zero; with full, every term is reduced.  Raises a non-unit error.
  void reduce(SparseColumn &f, SparseColumn *fsyz, bool full, SparseColumn *quotient);
  bool reduce_matrix(const Matrix *m, gc_vector<vec> &remainders, gc_vector<vec> *quotients);

  const Ring *mRing;
  const Matrix *mInput;
  const FreeModule *mSyzFree;  // the first n_syz components of the source
  bool mCollectSyz;
  int mNumSyzRows;
  int mNextColumn;
  bool mPollInterrupt = true;
  gc_vector<Pivot> mPivots;
  // While the elimination runs on residues: its pivots (mPivots empty)
  // and a column's residues.
  bool mOnResidues = false;
  ResidueElimination mResidues;
  malloc_vector<int> mColumnRows;
  malloc_vector<uint32_t> mColumnResidues;
  std::vector<int> mPivotOfRow;  // by row: index into mPivots, or -1
  gc_vector<SparseColumn> mSyzygies;
  SparseColumn mScratch;
};
