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
#include "platform/malloc-allocator.hpp"
#include "platform/comp-gb.hpp"
#include "platform/ring.hpp"

class FreeModule;
class Matrix;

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

  int rank() const { return static_cast<int>(mPivots.size() + mResiduePivots.size()); }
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

  // A pivot on residues: (row, residue) with rows strictly decreasing,
  // monic at its first term.
  struct ResiduePivot
  {
    malloc_vector<std::pair<int, uint32_t>> f;
    int column;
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
  // While the elimination runs on residues: its pivots (mPivots empty),
  // the scratch column (values below p) and a bitmap of its nonzero rows.
  bool mOnResidues = false;
  uint32_t mPrime = 0;
  malloc_vector<ResiduePivot> mResiduePivots;
  malloc_vector<uint64_t> mDense;
  malloc_vector<uint64_t> mTouched;
  std::vector<int> mPivotOfRow;  // by row: index into mPivots, or -1
  gc_vector<SparseColumn> mSyzygies;
  SparseColumn mScratch;
};
