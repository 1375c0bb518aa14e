#include "mutablecomplex.hpp"

#include <utility>

#include "matrices/mutable-matrix.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/mutable-matrix-ring.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ring.hpp"
#include "platform/text/buffer.hpp"
#include "rings/localring.hpp"

MutableComplex::MutableComplex(const gc_vector<MutableMatrix *> &maps)
    : mRing(maps.front()->get_ring()), mLocalRing(mRing->cast_to_LocalRing()),
      mPolynomialRing(mLocalRing != nullptr ? mLocalRing->get_ring()
                                            : mRing->cast_to_PolynomialRing()),
      mMaps(maps.begin(), maps.end()),
      mZero(mRing->zero())
{
  for (MutableMatrix *M : mMaps)
    {
      mRanks.push_back(M->n_rows());
      mDense.push_back(M->coerce_const<DMat<CoefficientRingR>>());
    }
  mRanks.push_back(mMaps.back()->n_cols());
}

MutableComplex::~MutableComplex()
{
  mMaps.clear();
  mDense.clear();
  mMorphisms.clear();
  mRanks.clear();
}

bool MutableComplex::entry(uint64_t map, uint64_t r, uint64_t c, ring_elem &e) const
{
  const DMat<CoefficientRingR> *D = mDense[map];
  if (D == nullptr) return mMaps[map]->get_entry(r, c, e);
  e = D->entry(r, c);
  return !e.same_word(mZero) && !mRing->is_zero(e);
}

int MutableComplex::n_terms(const ring_elem &f) const
{
  if (mLocalRing != nullptr) return mLocalRing->n_terms(f);
  if (mPolynomialRing != nullptr)
    {
      const PolyRingFlat *P = mPolynomialRing->cast_to_PolyRingFlat();
      if (P != nullptr) return P->n_flat_terms(f);
    }
  // No term structure: a nonzero entry is one term.
  return mRing->is_zero(f) ? 0 : 1;
}

bool MutableComplex::next_unit(iterator &it, uint64_t) const
{
  const uint64_t nrows = mRanks[it.map];
  const uint64_t ncols = mRanks[it.map + 1];
  ring_elem e;
  while (it.row < nrows)
    {
      while (it.col < ncols)
        {
          if (entry(it.map, it.row, it.col, e) && mRing->is_unit(e)) return true;
          it.col++;
        }
      it.col = 0;
      it.row++;
    }
  return false;
}

int MutableComplex::complexity(const iterator &it, uint64_t) const
{
  const uint64_t nrows = mRanks[it.map];
  const uint64_t ncols = mRanks[it.map + 1];
  ring_elem e;
  entry(it.map, it.row, it.col, e);
  int result = n_terms(e);
  for (uint64_t r = 0; r < nrows; r++)
    if (r != it.row && entry(it.map, r, it.col, e)) result += n_terms(e);
  for (uint64_t c = 0; c < ncols; c++)
    if (c != it.col && entry(it.map, it.row, c, e)) result += n_terms(e);
  return result;
}

bool MutableComplex::find_unit(iterator &it, uint64_t flags) const
{
  if ((flags & 0x400) == 0) return next_unit(it, flags);
  // One pass over the live block: the terms of every row and column, so
  // that the complexity of (i, j) is row[i] + col[j] - terms(i, j).
  const uint64_t nrows = mRanks[it.map];
  const uint64_t ncols = mRanks[it.map + 1];
  std::vector<long> row(nrows, 0), col(ncols, 0);
  struct Unit
  {
    uint64_t r, c;
    long terms;
  };
  std::vector<Unit> units;
  ring_elem e;
  for (uint64_t r = 0; r < nrows; r++)
    for (uint64_t c = 0; c < ncols; c++)
      if (entry(it.map, r, c, e))
        {
          long t = n_terms(e);
          row[r] += t;
          col[c] += t;
          if (mRing->is_unit(e)) units.push_back({r, c, t});
        }
  if (units.empty()) return false;
  long best = 0;
  bool found = false;
  for (const Unit &u : units)
    {
      long c = static_cast<int>(row[u.r] + col[u.c] - u.terms);
      if (!found || c < best)
        {
          found = true;
          best = c;
          it.row = u.r;
          it.col = u.c;
        }
    }
  return true;
}

void MutableComplex::prune_unit(const iterator &it, uint64_t flags)
{
  const uint64_t n = it.map;
  const uint64_t i = it.row;
  const uint64_t j = it.col;
  const uint64_t r = mRanks[n];
  const uint64_t c = mRanks[n + 1];
  const bool keep = (flags & 1) != 0 && !mMorphisms.empty();
  MutableMatrix *M = mMaps[n];
  MutableMatrix *before = n > 0 ? mMaps[n - 1] : nullptr;
  MutableMatrix *after = n + 1 < mMaps.size() ? mMaps[n + 1] : nullptr;

  // The unit goes to (r - 1, c - 1).
  M->interchange_rows(i, r - 1);
  if (before != nullptr) before->interchange_columns(i, r - 1);
  if (keep) mMorphisms[n]->interchange_columns(i, r - 1);
  M->interchange_columns(j, c - 1);
  if (after != nullptr) after->interchange_rows(j, c - 1);
  if (keep) mMorphisms[n + 1]->interchange_columns(j, c - 1);

  ring_elem u;
  entry(n, r - 1, c - 1, u);
  ring_elem v = mRing->invert(u);
  ring_elem w = mRing->negate(v);

  ring_elem e;
  for (uint64_t k = 0; k + 1 < r; k++)
    {
      if (!entry(n, k, c - 1, e)) continue;
      M->row_op(k, mRing->mult(e, w), r - 1);
      ring_elem ev = mRing->mult(e, v);
      if (before != nullptr) before->column_op(r - 1, ev, k);
      if (keep) mMorphisms[n]->column_op(r - 1, ev, k);
    }
  // After the rows are cleared the unit's column is zero in the other live
  // rows, so column k += e*w * column c-1 on this map turns entry (r-1, k)
  // into e + e*w*u = 0 and changes, below the live block, only the rows
  // with an entry in that column (none when the maps form a complex): those
  // rows get the operation, entry (r-1, k) is set to zero.
  const ring_elem zero = mRing->zero();
  gc_vector<std::pair<uint64_t, ring_elem>> below;
  for (uint64_t q = r; q < M->n_rows(); q++)
    if (entry(n, q, c - 1, e)) below.push_back({q, e});
  for (uint64_t k = 0; k + 1 < c; k++)
    {
      if (!entry(n, r - 1, k, e)) continue;
      ring_elem ew = mRing->mult(e, w);
      M->set_entry(r - 1, k, zero);
      for (const auto &b : below)
        {
          ring_elem x;
          entry(n, b.first, k, x);
          M->set_entry(b.first, k, mRing->add(x, mRing->mult(ew, b.second)));
        }
      if (after != nullptr) after->row_op(c - 1, mRing->mult(e, v), k);
      if (keep) mMorphisms[n + 1]->column_op(k, ew, c - 1);
    }
  mRanks[n]--;
  mRanks[n + 1]--;
}

void MutableComplex::prune_matrix(uint64_t n, uint64_t flags)
{
  iterator it{this, n, 0, 0};
  if ((flags & 0x400) != 0)
    {
      while (find_unit(it, flags))
        {
          prune_unit(it, flags);
          it.row = 0;
          it.col = 0;
        }
      return;
    }
  // The first unit in row-major order, as a scan from (0, 0) finds it,
  // without rescanning rows known to hold none: a pruning step only moves
  // a row (the last live one into the unit's row), adds multiples of the
  // pivot row to the rows with an entry in the pivot column, and drops one
  // column, which keeps a unit-free row unit-free.
  std::vector<bool> unit_free(mRanks[n], false);
  ring_elem e;
  for (;;)
    {
      bool found = false;
      for (it.row = 0; it.row < mRanks[n] && !found; it.row++)
        {
          if (unit_free[it.row]) continue;
          it.col = 0;
          if (next_unit_in_row(it))
            {
              found = true;
              break;
            }
          unit_free[it.row] = true;
        }
      if (!found) return;
      const uint64_t r = mRanks[n];
      // The rows the step changes: those with an entry in the unit's column
      // (it becomes column c - 1), and the unit's row, which receives the
      // last live row.
      std::vector<uint64_t> changed;
      for (uint64_t k = 0; k < r; k++)
        if (k != it.row && entry(n, k, it.col, e)) changed.push_back(k == r - 1 ? it.row : k);
      bool last_free = unit_free[r - 1];
      prune_unit(it, flags);
      unit_free[it.row] = last_free;
      for (uint64_t k : changed) unit_free[k] = false;
    }
}

bool MutableComplex::next_unit_in_row(iterator &it) const
{
  const uint64_t ncols = mRanks[it.map + 1];
  const DMat<CoefficientRingR> *D = mDense[it.map];
  if (D != nullptr && it.col < ncols)
    {
      // One pass along the stored row; a zero known by its word costs no call.
      const ring_elem *row = D->rowStart(it.row);
      for (; it.col < ncols; it.col++)
        if (!row[it.col].same_word(mZero) && mRing->is_unit(row[it.col])) return true;
      return false;
    }
  ring_elem e;
  for (; it.col < ncols; it.col++)
    if (entry(it.map, it.row, it.col, e) && mRing->is_unit(e)) return true;
  return false;
}

void MutableComplex::prune_complex(int64_t nsteps, uint64_t flags)
{
  const bool dense = mMaps.front()->is_dense();
  // The morphisms are made once: a later pruning keeps composing into them.
  if ((flags & 1) != 0 && mMorphisms.empty())
    for (uint64_t rank : mRanks)
      mMorphisms.push_back(internMutableMatrix(MutableMatrix::identity(mRing, rank, dense)));
  if (nsteps == 0) return;
  const uint64_t nmaps = mMaps.size();
  const uint64_t steps =
      nsteps < 0 || static_cast<uint64_t>(nsteps) > nmaps ? nmaps : static_cast<uint64_t>(nsteps);
  for (uint64_t s = 0; s < steps; s++)
    prune_matrix((flags & 0x10000) != 0 ? nmaps - 1 - s : s, flags);
}

gc_vector<MutableMatrix *> MutableComplex::prune_morphisms(uint64_t, uint64_t flags)
{
  if ((flags & 1) != 0)
    for (size_t k = 0; k < mMorphisms.size() && k < mRanks.size(); k++)
      {
        MutableMatrix *P = mMorphisms[k];
        if (P->n_cols() > mRanks[k]) P->delete_columns(mRanks[k], P->n_cols() - 1);
      }
  return gc_vector<MutableMatrix *>(mMorphisms.begin(), mMorphisms.end());
}

void MutableComplex::text_out(buffer &o) const
{
  for (size_t k = 0; k + 1 < mRanks.size(); k++)
    {
      o << static_cast<unsigned long>(mRanks[k]);
      o << " <-- ";
    }
  o << static_cast<unsigned long>(mRanks.back());
}

gc_vector<MutableComplex::iterator> MutableComplex::list_units(uint64_t n, uint64_t flags)
{
  gc_vector<iterator> result;
  iterator it{this, n, 0, 0};
  while (next_unit(it, flags))
    {
      result.push_back(it);
      it.col++;
    }
  return result;
}
