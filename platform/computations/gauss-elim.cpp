/*
 * Runs Gaussian elimination on a matrix column by column: each column is reduced against the
 * pivots found so far, and what remains is made monic and becomes the pivot of its highest row.
 * Over a suitable prime field with no syzygies or change of basis wanted, this happens in
 * ResidueElimination on 32-bit residues; otherwise sparse columns of ring elements are used.
 * ringPivots moves the residue pivots into the ring list, which the methods that reduce or return
 * whole columns need first. mNextColumn records progress, so an interrupted run resumes where it
 * stopped.
 */
#include "platform/computations/gauss-elim.hpp"

#include <algorithm>
#include <utility>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "interrupted.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

// n_syz limits how many input columns have their multipliers tracked; a negative or too large
// value means all. With 5 columns, -1 and 9 both give 5, and 3 gives 3.
GaussElimComputation::GaussElimComputation(const Matrix *m, int collect_syz, int n_syz)
    : mRing(m->get_ring()), mInput(m), mCollectSyz(collect_syz != 0), mNextColumn(0)
{
  int ncols = m->n_cols();
  mNumSyzRows = (n_syz < 0 || n_syz > ncols) ? ncols : n_syz;
  mSyzFree = m->cols()->sub_space(mNumSyzRows);
  // The entry for a row is the index of the pivot whose lead lies there, or -1 for none.
  mPivotOfRow.assign(static_cast<size_t>(m->n_rows()), -1);
  set_status(StatusCreated);
}

GaussElimComputation::~GaussElimComputation() {}

GaussElimComputation::SparseColumn GaussElimComputation::from_vec(vec v) const
{
  SparseColumn f;
  for (vecterm *t = v; t != nullptr; t = t->next)
    if (!mRing->is_zero(t->coeff)) f.push_back({t->comp, t->coeff});
  return f;
}

vec GaussElimComputation::to_vec(const SparseColumn &f) const
{
  // Terms are in decreasing rows: build the list back to front.
  vec result = nullptr;
  for (size_t i = f.size(); i-- > 0;)
    {
      vec t = mRing->make_vec(f[i].comp, f[i].coeff);
      t->next = result;
      result = t;
    }
  return result;
}

// Replaces f by f - a*g, merging two lists sorted by decreasing row. With skip_lead both leads are
// dropped unread, as g is monic and a is the coefficient at f[start]. Modulo 7, f = 3 in row 5 and
// 2 in row 2, g = 1 and 4 in the same rows, and a = 3 leave 2 - 12 = 4 in row 2.
void GaussElimComputation::subtract_multiple(SparseColumn &f, size_t start, ring_elem a,
                                             const SparseColumn &g, bool skip_lead)
{
  SparseColumn &out = mScratch;
  out.clear();
  out.reserve(f.size() + g.size());
  out.insert(out.end(), f.begin(), f.begin() + static_cast<std::ptrdiff_t>(start));
  size_t i = start + (skip_lead ? 1 : 0), j = skip_lead ? 1 : 0;
  while (i < f.size() || j < g.size())
    {
      if (j == g.size() || (i < f.size() && f[i].comp > g[j].comp))
        out.push_back(f[i++]);
      else if (i == f.size() || g[j].comp > f[i].comp)
        {
          ring_elem c = mRing->negate(mRing->mult(a, g[j].coeff));
          if (!mRing->is_zero(c)) out.push_back({g[j].comp, c});
          j++;
        }
      else
        {
          ring_elem c = mRing->subtract(f[i].coeff, mRing->mult(a, g[j].coeff));
          if (!mRing->is_zero(c)) out.push_back({f[i].comp, c});
          i++;
          j++;
        }
    }
  // The swap leaves f's old storage in mScratch for the next call, sparing an allocation per step.
  f.swap(out);
}

// Cancels terms of f that lie in pivot rows. Without full it stops at the first row lacking a
// pivot, which is enough to find a new lead. Each step takes a times a pivot from f and the same
// from fsyz, so fsyz still describes f in input columns; quotient gains that multiple instead, so
// it records what was removed.
void GaussElimComputation::reduce(SparseColumn &f, SparseColumn *fsyz, bool full,
                                  SparseColumn *quotient)
{
  // Terms before pos are final (rows without a pivot, full reduction only).
  size_t pos = 0;
  while (pos < f.size())
    {
      int r = f[pos].comp;
      int k = r < static_cast<int>(mPivotOfRow.size()) ? mPivotOfRow[static_cast<size_t>(r)] : -1;
      if (k < 0)
        {
          if (!full) break;
          pos++;
          continue;
        }
      const Pivot &p = mPivots[static_cast<size_t>(k)];
      ring_elem a = f[pos].coeff;
      // The term at pos vanishes and the pivot's other terms lie in lower rows, so pos stays put
      // and the loop still ends.
      subtract_multiple(f, pos, a, p.f, true);
      if (fsyz != nullptr) subtract_multiple(*fsyz, 0, a, p.fsyz, false);
      if (quotient != nullptr) subtract_multiple(*quotient, 0, mRing->negate(a), p.fsyz, false);
    }
}

bool GaussElimComputation::residuesApply() const
{
  // The residue path records no multipliers, hence the first two conditions. The bound on the
  // characteristic lets residues and their products fit the integer types used.
  return !mCollectSyz && mNumSyzRows == 0 && mRing->isFinitePrimeField() && mRing->characteristic() >= 2 &&
         mRing->characteristic() < (1L << 31);
}

void ResidueElimination::reset(uint32_t p, int nrows)
{
  clear();
  mPrime = p;
  mNumRows = nrows;
  mPivotOfRow.assign(static_cast<size_t>(nrows), -1);
}

// Giving up the dense column is harmless between columns: addColumn sees the size mismatch and
// makes a zeroed one again.
void ResidueElimination::releaseScratch()
{
  mDense.clear();
  mDense.shrink_to_fit();
  mTouched.clear();
  mTouched.shrink_to_fit();
}

void ResidueElimination::clear()
{
  releaseScratch();
  mPivotOfRow.assign(mPivotOfRow.size(), -1);
  mRows.clear();
  mResidues.clear();
  // Pivot k occupies mStart[k] up to mStart[k + 1], so even an empty list needs the leading 0.
  mStart.assign(1, 0);
  mColumn.clear();
}

// Finds the highest row at or below r with a nonzero value, or -1. A set bit in touched only says
// that the row may be nonzero, but every nonzero row must have its bit set, or it would be missed.
int ResidueElimination::nextRow(int r)
{
  const uint64_t *val = mDense.data();
  uint64_t *touched = mTouched.data();
  for (; r >= 0; r--)
    {
      // The mask drops rows above r: for r = 70 it keeps bits 0 to 6 of word 1, rows 64 to 70. If
      // none is set, r becomes 64 and the loop's decrement moves on to row 63.
      uint64_t bits = touched[static_cast<size_t>(r) >> 6] & (~uint64_t{0} >> (63 - (r & 63)));
      if (bits == 0)
        {
          r &= ~63;
          continue;
        }
      int q = (r & ~63) + 63 - __builtin_clzll(bits);
      if (val[q] != 0) return q;
      // The value cancelled to zero, so its stale bit goes; r = q + 1 makes the decrement resume
      // at q.
      touched[static_cast<size_t>(q) >> 6] &= ~(uint64_t{1} << (q & 63));
      r = q + 1;
    }
  return -1;
}

// Reduces one column and answers whether it gave a new pivot. A row should occur only once in the
// input, since values are assigned to the scratch and not added.
bool ResidueElimination::addColumn(const int *rows, const uint32_t *residues, size_t n, int column)
{
  const uint64_t p = mPrime;
  if (mDense.size() != static_cast<size_t>(mNumRows))
    {
      mDense.assign(static_cast<size_t>(mNumRows), 0);
      mTouched.assign((static_cast<size_t>(mNumRows) + 63) / 64, 0);
    }
  uint64_t *val = mDense.data();
  uint64_t *touched = mTouched.data();
  // The column into the scratch (which is zero between columns); its
  // largest row.
  int lead = -1;
  for (size_t i = 0; i < n; i++)
    {
      if (residues[i] == 0) continue;
      const int row = rows[i];
      val[row] = residues[i];
      touched[static_cast<size_t>(row) >> 6] |= uint64_t{1} << (row & 63);
      lead = std::max(lead, row);
    }
  int r = lead < 0 ? -1 : nextRow(lead);
  while (r >= 0)
    {
      const int k = mPivotOfRow[static_cast<size_t>(r)];
      if (k < 0) break;
      // Subtract a times the (monic) pivot: its lead cancels the entry.
      const uint64_t na = p - val[r];
      val[r] = 0;
      touched[static_cast<size_t>(r) >> 6] &= ~(uint64_t{1} << (r & 63));
      // The start is one past the pivot's first term, because its lead was already cancelled by
      // zeroing val[r].
      const size_t end = mStart[static_cast<size_t>(k) + 1];
      for (size_t j = mStart[static_cast<size_t>(k)] + 1; j < end; j++)
        {
          const int row = mRows[j];
          // All factors are below p, so the sum is at most p(p - 1) and fits 64 bits. For p = 7,
          // val[r] = 3 gives na = 4; an entry 2 with pivot residue 5 becomes 22 mod 7 = 1, which
          // equals 2 - 3*5.
          val[row] = (val[row] + na * mResidues[j]) % p;
          touched[static_cast<size_t>(row) >> 6] |= uint64_t{1} << (row & 63);
        }
      r = nextRow(r - 1);
    }
  if (r < 0) return false;  // reduced to zero
  // The rest of the column, from its lead down, is the new pivot.
  const size_t first = mRows.size();
  for (int q = r; q >= 0; q = nextRow(q - 1))
    {
      mRows.push_back(q);
      mResidues.push_back(static_cast<uint32_t>(val[q]));
      val[q] = 0;
    }
  // Whole words can be cleared, as every remaining nonzero value has just been moved out. This
  // restores the zero scratch that the next column expects.
  for (size_t j = first; j < mRows.size(); j++) touched[static_cast<size_t>(mRows[j]) >> 6] = 0;
  // The inverse of the lead, by the extended Euclidean algorithm (p is
  // prime, so the lead is a unit).
  int64_t a = static_cast<int64_t>(mResidues[first]), m = static_cast<int64_t>(p), x = 1, y = 0;
  // Throughout, a is x times the lead modulo p. For p = 7 and lead 3, one round gives a = 1 and x
  // = -2, so the inverse is 5, and 3*5 = 15 is 1 mod 7.
  while (a > 1)
    {
      const int64_t t = m / a;
      m -= t * a;
      std::swap(a, m);
      y -= t * x;
      std::swap(x, y);
    }
  const uint64_t inv = static_cast<uint64_t>(x < 0 ? x + static_cast<int64_t>(p) : x);
  for (size_t j = first; j < mResidues.size(); j++)
    mResidues[j] = static_cast<uint32_t>(mResidues[j] * inv % p);
  // The index must be read before the new pivot is appended below.
  mPivotOfRow[static_cast<size_t>(r)] = rank();
  mStart.push_back(mRows.size());
  mColumn.push_back(column);
  return true;
}

// Converts the whole column before touching the elimination, so on false the caller can redo the
// same column in the ring.
bool GaussElimComputation::reduceOnResidues(int c)
{
  const long p = static_cast<long>(mRing->characteristic());
  mColumnRows.clear();
  mColumnResidues.clear();
  for (vecterm *t = mInput->elem(c); t != nullptr; t = t->next)
    {
      std::pair<bool, long> a = mRing->coerceToLongInteger(t->coeff);
      if (!a.first) return false;
      long r = a.second % p;
      // The remainder takes the sign of the dividend: -3 % 7 is -3, which becomes 4.
      if (r < 0) r += p;
      mColumnRows.push_back(t->comp);
      mColumnResidues.push_back(static_cast<uint32_t>(r));
    }
  mResidues.addColumn(mColumnRows.data(), mColumnResidues.data(), mColumnRows.size(), c);
  return true;
}

void GaussElimComputation::ringPivots()
{
  // The elimination goes on in the ring from here (after an interrupt).
  mOnResidues = false;
  if (mResidues.rank() == 0) return;
  for (int k = 0; k < mResidues.rank(); k++)
    {
      SparseColumn f;
      const size_t n = mResidues.pivotLength(k);
      f.reserve(n);
      for (size_t j = 0; j < n; j++)
        f.push_back({mResidues.pivotRows(k)[j], mRing->from_long(static_cast<long>(mResidues.pivotResidues(k)[j]))});
      // Pivots keep their order and get their index in mPivots. Their fsyz is empty because the
      // residue path runs only when nothing is tracked.
      mPivotOfRow[static_cast<size_t>(f[0].comp)] = static_cast<int>(mPivots.size());
      mPivots.push_back(Pivot{std::move(f), SparseColumn(), mResidues.pivotColumn(k)});
    }
  // Each pivot must live in one list only, since get_initial walks both.
  mResidues.clear();
}

void GaussElimComputation::start_computation()
{
  if (status() == StatusDone) return;
  clear_error();
  set_status(StatusComputing);
  const int ncols = mInput->n_cols();
  // Residues are chosen only on a fresh start; a resumed run keeps the path it was on.
  if (mNextColumn == 0 && mPivots.empty() && residuesApply())
    {
      mOnResidues = true;
      mResidues.reset(static_cast<uint32_t>(mRing->characteristic()), static_cast<int>(mPivotOfRow.size()));
    }
  for (; mNextColumn < ncols; mNextColumn++)
    {
      // The poll comes once in 64 columns and before the column is read, so the next call begins
      // with this same column and loses nothing.
      if (mPollInterrupt && (mNextColumn & 63) == 0 && system_interrupted())
        {
          set_status(StatusInterrupted);
          return;
        }
      const int c = mNextColumn;
      if (mOnResidues)
        {
          if (reduceOnResidues(c)) continue;
          // An entry without a residue: the rest in the ring.
          ringPivots();
        }
      SparseColumn f = from_vec(mInput->elem(c));
      SparseColumn fsyz;
      // Tracked columns start with the unit vector of their own index. Later columns carry no
      // multipliers and give no syzygy.
      const bool track = c < mNumSyzRows;
      if (track) fsyz.push_back({c, mRing->one()});
      reduce(f, track ? &fsyz : nullptr, false, nullptr);
      if (f.empty())
        {
          if (mCollectSyz && !fsyz.empty()) mSyzygies.push_back(std::move(fsyz));
          continue;
        }
      // The lead sits in a row without a pivot, or reduce would have gone on. It has to be
      // inverted, which a ring that is not a field may not allow.
      if (!mRing->is_unit(f[0].coeff))
        {
          ERROR("Gaussian elimination needs a field: a pivot is not a unit");
          set_status(StatusFailed);
          return;
        }
      ring_elem inv = mRing->invert(f[0].coeff);
      for (Term &t : f) t.coeff = mRing->mult(inv, t.coeff);
      // Scaling the multipliers by the same inverse keeps them matched to the monic column.
      for (Term &t : fsyz) t.coeff = mRing->mult(inv, t.coeff);
      mPivotOfRow[static_cast<size_t>(f[0].comp)] = static_cast<int>(mPivots.size());
      mPivots.push_back(Pivot{std::move(f), std::move(fsyz), c});
    }
  mResidues.releaseScratch();
  mColumnRows.clear();
  mColumnRows.shrink_to_fit();
  mColumnResidues.clear();
  mColumnResidues.shrink_to_fit();
  set_status(StatusDone);
}

// Asking for no syzygies and no multipliers lets the residue path apply. With interrupts off, -1
// means that the elimination failed on a lead that is not a unit.
int GaussElimComputation::rank_of(const Matrix *m)
{
  auto *G = new GaussElimComputation(m, 0, 0);
  G->set_interruptible(false);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  int r = G->status() == StatusDone ? G->rank() : -1;
  KeepReachable keep(G);
  return r;
}

void GaussElimComputation::remove_gb()
{
  mPivots.clear();
  mResidues.clear();
  mOnResidues = false;
  mSyzygies.clear();
  // Keeps the table's length, one entry per row, while forgetting its pivots. Column 0 and an
  // empty pivot list let the next start choose its path afresh.
  mPivotOfRow.assign(mPivotOfRow.size(), -1);
  mNextColumn = 0;
  set_status(StatusCreated);
}

const Matrix *GaussElimComputation::get_gb()
{
  KeepReachable keep(this);
  ringPivots();
  MatrixConstructor mat(mInput->rows(), 0);
  for (const Pivot &p : mPivots) mat.append(to_vec(p.f));
  return mat.to_matrix();
}

const Matrix *GaussElimComputation::get_mingens()
{
  KeepReachable keep(this);
  ringPivots();
  MatrixConstructor mat(mInput->rows(), 0);
  // These are the original input columns that produced pivots, copied unreduced.
  for (const Pivot &p : mPivots) mat.append(mRing->copy_vec(mInput->elem(p.column)));
  return mat.to_matrix();
}

const Matrix *GaussElimComputation::get_change()
{
  KeepReachable keep(this);
  ringPivots();
  MatrixConstructor mat(mSyzFree, 0);
  for (const Pivot &p : mPivots) mat.append(to_vec(p.fsyz));
  return mat.to_matrix();
}

const Matrix *GaussElimComputation::get_syzygies()
{
  KeepReachable keep(this);
  MatrixConstructor mat(mSyzFree, 0);
  for (const SparseColumn &z : mSyzygies) mat.append(to_vec(z));
  return mat.to_matrix();
}

const Matrix *GaussElimComputation::get_initial(int)
{
  KeepReachable keep(this);
  MatrixConstructor mat(mInput->rows(), 0);
  for (const Pivot &p : mPivots) mat.append(mRing->make_vec(p.f[0].comp, p.f[0].coeff));
  // Leads can be read from the residue form without moving it to the ring; those pivots are monic,
  // so the coefficient is one.
  for (int k = 0; k < mResidues.rank(); k++) mat.append(mRing->make_vec(mResidues.pivotRows(k)[0], mRing->one()));
  return mat.to_matrix();
}

// Reduces each column of m fully, so remainders have no term in a pivot row. Both output vectors
// are appended to, and an error leaves them as they were.
bool GaussElimComputation::reduce_matrix(const Matrix *m, gc_vector<vec> &remainders,
                                         gc_vector<vec> *quotients)
{
  ringPivots();
  if (m->get_ring() != mRing || m->n_rows() != mInput->n_rows())
    {
      ERROR("expected matrices with the same ring and number of rows");
      return false;
    }
  for (int c = 0; c < m->n_cols(); c++)
    {
      SparseColumn f = from_vec(m->elem(c));
      SparseColumn q;
      reduce(f, nullptr, true, quotients != nullptr ? &q : nullptr);
      remainders.push_back(to_vec(f));
      if (quotients != nullptr) quotients->push_back(to_vec(q));
    }
  return true;
}

const Matrix *GaussElimComputation::matrix_remainder(const Matrix *m)
{
  KeepReachable keep(this);
  gc_vector<vec> rem;
  if (!reduce_matrix(m, rem, nullptr)) return nullptr;
  MatrixConstructor mat(m->rows(), m->cols());
  for (int c = 0; c < m->n_cols(); c++) mat.set_column(c, rem[static_cast<size_t>(c)]);
  return mat.to_matrix();
}

bool GaussElimComputation::matrix_lift(const Matrix *m, const Matrix **result_remainder,
                                       const Matrix **result_quotient)
{
  KeepReachable keep(this);
  *result_remainder = nullptr;
  *result_quotient = nullptr;
  // A quotient is put together from the pivots' multipliers, so every input column must have been
  // tracked.
  if (mNumSyzRows < mInput->n_cols())
    {
      ERROR("the change of basis was not kept: cannot lift");
      return false;
    }
  gc_vector<vec> rem, quot;
  if (!reduce_matrix(m, rem, &quot)) return false;
  MatrixConstructor R(m->rows(), m->cols()), Q(mSyzFree, m->cols());
  bool all_zero = true;
  for (int c = 0; c < m->n_cols(); c++)
    {
      if (rem[static_cast<size_t>(c)] != nullptr) all_zero = false;
      R.set_column(c, rem[static_cast<size_t>(c)]);
      Q.set_column(c, quot[static_cast<size_t>(c)]);
    }
  *result_remainder = R.to_matrix();
  *result_quotient = Q.to_matrix();
  // True means that each column of m is a combination of the input columns; otherwise the
  // remainder shows what is left over.
  return all_zero;
}

// Answers the index of the first column outside the span of the pivots, -1 if there is none, or -2
// if the ring or row count differs.
int GaussElimComputation::contains(const Matrix *m)
{
  KeepReachable keep(this);
  gc_vector<vec> rem;
  if (!reduce_matrix(m, rem, nullptr)) return -2;
  for (size_t c = 0; c < rem.size(); c++)
    if (rem[c] != nullptr) return static_cast<int>(c);
  return -1;
}

void GaussElimComputation::text_out(buffer &o) const
{
  o << "Gaussian elimination: " << rank() << " pivots, " << static_cast<int>(mSyzygies.size())
    << " syzygies" << newline;
}
