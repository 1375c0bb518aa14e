// Row reduction of the F4 engine.
//
// Phase 1 (parallel): every row to reduce is spread into a dense row and
// reduced against the reducer rows, column by column from the left; what
// remains lies in columns without a reducer.  Phase 2 (serial): Gaussian
// elimination of those rows among themselves gives the new pivots, made
// monic.  Phase 3 (parallel): each new pivot is reduced against the others,
// so the new basis elements are reduced.  Every row's result depends only on
// the pivots, never on the thread that computed it.
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/queuing_mutex.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>

#include "interrupted.hpp"
#include "platform/f4gb-internal.hpp"

namespace {

// Rows per block between two interrupt polls of the calling thread.
constexpr size_t kRowsPerPoll = 2048;

// Extended Euclid, keeping t * a = r modulo p at each step. For a = 3, p = 7 it ends with r = 1
// and t = -2, returned as 5, and 3 * 5 = 15 = 1 mod 7. The argument must not be a multiple of p.
uint64_t inverse_mod(uint64_t a, uint64_t p)
{
  int64_t t = 0, newt = 1;
  int64_t r = static_cast<int64_t>(p), newr = static_cast<int64_t>(a % p);
  while (newr != 0)
    {
      int64_t q = r / newr;
      int64_t tmp = t - q * newt;
      t = newt;
      newt = tmp;
      tmp = r - q * newr;
      r = newr;
      newr = tmp;
    }
  if (t < 0) t += static_cast<int64_t>(p);
  return static_cast<uint64_t>(t);
}

// Runs body(i) for i in [0, n) over the engine's arena, polling the
// caller's interrupt flag between blocks of rows.  False when interrupted.
template <typename Body>
bool parallel_rows(tbb::task_arena &arena, size_t n, const Body &body)
{
  // For n = 5000 the blocks are [0,2048), [2048,4096) and [4096,5000). A block that has started
  // runs to its end, so the bodies need no interrupt handling.
  for (size_t start = 0; start < n; start += kRowsPerPoll)
    {
      if (system_interrupted()) return false;
      size_t end = std::min(n, start + kRowsPerPoll);
      arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(start, end, 8),
                          [&](const tbb::blocked_range<size_t> &r) {
                            for (size_t i = r.begin(); i != r.end(); ++i) body(i);
                          });
      });
    }
  // An interrupt during the last block also gives false, even though all rows are then done.
  return !system_interrupted();
}

}  // namespace

// ---- residue path ----------------------------------------------------------------

F4GB::PrimeReducer::PrimeReducer(const F4GB &E0, const coefficient_matrix &m,
                                 const std::vector<int> &piv)
    : E(E0), mat(m), pivot_of(piv), p(E0.mP)
{
  // A reduction step adds at most (p - 1)^2 to an entry. lazy_bound is how many steps an entry
  // below p can take before 64 bits could overflow; for p = 2^31 - 1 it is 4.
  uint64_t sq = (p - 1) * (p - 1);
  lazy_bound = sq == 0 ? UINT64_MAX : (UINT64_MAX - p) / sq;
  if (lazy_bound == 0) lazy_bound = 1;
}

const uint32_t *F4GB::PrimeReducer::coeffs_of(const row_elem &r) const
{
  // A row without a monomial takes its coefficients from an input generator, other rows from a
  // basis element. Multiplying by a monomial moves the columns but not the coefficients, so the
  // stored residues are used without a copy.
  if (r.monom == nullptr) return E.mGensResidues[static_cast<size_t>(r.elem)].data();
  return E.mGBResidues[static_cast<size_t>(r.elem)].data();
}

// dense is zero on entry and on exit.  out gets the nonzero entries left,
// all in columns without a reducer.
void F4GB::PrimeReducer::reduce_by_pivots(std::vector<uint64_t> &dense, const row_elem &r,
                                          NewRow &out) const
{
  out.cols.clear();
  out.res.clear();
  if (r.len == 0) return;
  uint64_t *d = dense.data();
  const uint32_t *cf = coeffs_of(r);
  for (int t = 0; t < r.len; t++) d[r.comps[t]] = cf[t];
  int first = r.comps[0];
  int last = r.comps[r.len - 1];
  uint64_t ops = 0;
  int kept = 0;
  // The sweep goes left to right and last may grow on the way. A reducer only changes columns to
  // the right of its lead, so a column once passed is final.
  for (int c = first; c <= last; c++)
    {
      if (d[c] == 0) continue;
      // Entries are sums that may exceed p, so a nonzero word can still stand for zero.
      uint64_t v = d[c] % p;
      if (v == 0)
        {
          d[c] = 0;
          continue;
        }
      int piv = pivot_of[static_cast<size_t>(c)];
      if (piv < 0)
        {
          d[c] = v;
          kept++;
          continue;
        }
      const row_elem &pr = mat.rows[static_cast<size_t>(piv)];
      const uint32_t *pc = coeffs_of(pr);
      const int *pcols = pr.comps;
      // Reducers have lead coefficient 1, so adding p - v times the row cancels column c. With p =
      // 7 and v = 3 the factor is 4, and a reducer entry 2 adds 8 = 1, the same as -3 * 2 mod 7.
      // The lead is not added but set to 0 below.
      uint64_t a = p - v;
      for (int t = 1; t < pr.len; t++) d[pcols[t]] += a * pc[t];
      d[c] = 0;
      if (pcols[pr.len - 1] > last) last = pcols[pr.len - 1];
      // Counts steps for the whole row rather than per entry, which is an upper bound for each
      // entry. Columns up to c are finished, so only those after it are brought below p again.
      if (++ops == lazy_bound)
        {
          for (int k = c + 1; k <= last; k++)
            if (d[k] >= p) d[k] %= p;
          ops = 0;
        }
    }
  // The columns counted in kept are not changed afterwards, so this reserves the exact size.
  out.cols.reserve(static_cast<size_t>(kept));
  out.res.reserve(static_cast<size_t>(kept));
  // Covers each column the sweep could have touched, which leaves the dense row zero for the
  // thread's next row.
  for (int c = first; c <= last; c++)
    {
      if (d[c] == 0) continue;
      uint64_t v = d[c] % p;
      d[c] = 0;
      if (v == 0) continue;
      out.cols.push_back(c);
      out.res.push_back(static_cast<uint32_t>(v));
    }
}

// Returns false when interrupted, and result must then not be used: it may be untouched or partly
// filled.
bool F4GB::PrimeReducer::reduce(const std::vector<int> &todo, std::vector<NewRow> &result,
                                F4GB::Stats &stats)
{
  size_t ncols = pivot_of.size();
  tbb::enumerable_thread_specific<std::vector<uint64_t>> denses(
      [ncols] { return std::vector<uint64_t>(ncols, 0); });

  // Phase 1.
  std::vector<NewRow> reduced(todo.size());
  // Task i writes only reduced[i] and its thread's own dense row, so no lock is needed.
  bool ok = parallel_rows(*E.mArena, todo.size(), [&](size_t i) {
    reduce_by_pivots(denses.local(), mat.rows[static_cast<size_t>(todo[i])], reduced[i]);
  });
  if (!ok) return false;
  stats.n_rows_reduced += static_cast<long>(todo.size());

  // Phase 2: rows by lead column, then length, then their order.
  std::vector<size_t> order;
  for (size_t i = 0; i < reduced.size(); i++)
    if (!reduced[i].cols.empty()) order.push_back(i);
  stats.n_reductions_to_zero += static_cast<long>(todo.size() - order.size());
  // Rows with the same lead column become neighbours with the shortest first, so a short row is
  // preferred as pivot and fills in less. The stable sort keeps the choice independent of thread
  // timing.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (reduced[a].cols[0] != reduced[b].cols[0]) return reduced[a].cols[0] < reduced[b].cols[0];
    return reduced[a].cols.size() < reduced[b].cols.size();
  });
  std::vector<int> newpivot_of(ncols, -1);
  std::vector<NewRow> pivots;
  // The calling thread's row from phase 1, zero again because reduce_by_pivots clears what it
  // wrote.
  std::vector<uint64_t> &d = denses.local();
  size_t polled = 0;
  for (size_t idx : order)
    {
      if (++polled % kRowsPerPoll == 0 && system_interrupted()) return false;
      NewRow &row = reduced[idx];
      if (newpivot_of[static_cast<size_t>(row.cols[0])] < 0)
        {
          // Nothing can cancel its lead: only its tail may meet new pivots,
          // which phase 3 handles.
          uint64_t inv = inverse_mod(row.res[0], p);
          if (inv != 1)
            for (uint32_t &x : row.res) x = static_cast<uint32_t>((x * inv) % p);
          // The index is taken before the push, so it is the position the pivot is about to get.
          newpivot_of[static_cast<size_t>(row.cols[0])] = static_cast<int>(pivots.size());
          pivots.push_back(std::move(row));
          continue;
        }
      for (size_t t = 0; t < row.cols.size(); t++) d[static_cast<size_t>(row.cols[t])] = row.res[t];
      int first = row.cols[0];
      int last = row.cols.back();
      uint64_t ops = 0;
      // The same sweep as in phase 1, but against the new pivots found so far. It runs over the
      // whole row, so the tail is reduced by them too.
      for (int c = first; c <= last; c++)
        {
          if (d[c] == 0) continue;
          uint64_t v = d[c] % p;
          if (v == 0)
            {
              d[c] = 0;
              continue;
            }
          int piv = newpivot_of[static_cast<size_t>(c)];
          if (piv < 0)
            {
              d[c] = v;
              continue;
            }
          const NewRow &pr = pivots[static_cast<size_t>(piv)];
          uint64_t a = p - v;
          size_t n = pr.cols.size();
          for (size_t t = 1; t < n; t++) d[static_cast<size_t>(pr.cols[t])] += a * pr.res[t];
          d[c] = 0;
          if (pr.cols[n - 1] > last) last = pr.cols[n - 1];
          if (++ops == lazy_bound)
            {
              for (int k = c + 1; k <= last; k++)
                if (d[k] >= p) d[k] %= p;
              ops = 0;
            }
        }
      NewRow out;
      for (int c = first; c <= last; c++)
        {
          if (d[c] == 0) continue;
          uint64_t v = d[c] % p;
          d[c] = 0;
          if (v == 0) continue;
          out.cols.push_back(c);
          out.res.push_back(static_cast<uint32_t>(v));
        }
      // The row depends on earlier pivots. It adds to the rows that already vanished in phase 1.
      if (out.cols.empty())
        {
          stats.n_reductions_to_zero++;
          continue;
        }
      uint64_t inv = inverse_mod(out.res[0], p);
      if (inv != 1)
        for (uint32_t &x : out.res) x = static_cast<uint32_t>((x * inv) % p);
      // The sweep cleared each column that has a new pivot, so the lead column left here is still
      // free and a column gets at most one pivot.
      newpivot_of[static_cast<size_t>(out.cols[0])] = static_cast<int>(pivots.size());
      pivots.push_back(std::move(out));
    }

  // Phase 3: reduce each new pivot's tail against the other new pivots.
  result.assign(pivots.size(), NewRow());
  // The pivots are only read and each task writes its own result. A tail is thus reduced against
  // the phase 2 pivots in whatever order the tasks run.
  ok = parallel_rows(*E.mArena, pivots.size(), [&](size_t i) {
    const NewRow &row = pivots[i];
    NewRow &out = result[i];
    std::vector<uint64_t> &dd = denses.local();
    bool touched = false;
    for (size_t t = 1; t < row.cols.size(); t++)
      if (newpivot_of[static_cast<size_t>(row.cols[t])] >= 0)
        {
          touched = true;
          break;
        }
    // Without a pivot column in the tail no step would be made, so no new entries could appear
    // either and a copy is the result.
    if (!touched)
      {
        out.cols = row.cols;
        out.res = row.res;
        return;
      }
    for (size_t t = 0; t < row.cols.size(); t++) dd[static_cast<size_t>(row.cols[t])] = row.res[t];
    int first = row.cols[0];
    int last = row.cols.back();
    uint64_t ops = 0;
    // Starts after the lead, because the pivot for column first is this very row and would cancel
    // it to zero. The gathering loop below starts at first again to pick up the lead.
    for (int c = first + 1; c <= last; c++)
      {
        if (dd[c] == 0) continue;
        uint64_t v = dd[c] % p;
        if (v == 0)
          {
            dd[c] = 0;
            continue;
          }
        int piv = newpivot_of[static_cast<size_t>(c)];
        if (piv < 0)
          {
            dd[c] = v;
            continue;
          }
        const NewRow &pr = pivots[static_cast<size_t>(piv)];
        uint64_t a = p - v;
        size_t n = pr.cols.size();
        for (size_t t = 1; t < n; t++) dd[static_cast<size_t>(pr.cols[t])] += a * pr.res[t];
        dd[c] = 0;
        if (pr.cols[n - 1] > last) last = pr.cols[n - 1];
        if (++ops == lazy_bound)
          {
            for (int k = c + 1; k <= last; k++)
              if (dd[k] >= p) dd[k] %= p;
            ops = 0;
          }
      }
    for (int c = first; c <= last; c++)
      {
        if (dd[c] == 0) continue;
        uint64_t v = dd[c] % p;
        dd[c] = 0;
        if (v == 0) continue;
        out.cols.push_back(c);
        out.res.push_back(static_cast<uint32_t>(v));
      }
  });
  return ok;
}

// ---- vector-arithmetic path ------------------------------------------------------

namespace {

// A dense row of one thread, released with the thread's storage.
struct DenseRow
{
  // Owned through a unique_ptr by the thread-local storage. Copying is disabled because two owners
  // would free the same array.
  const VectorArithmetic *va = nullptr;
  ElementArray a;
  DenseRow(const VectorArithmetic *v, int n) : va(v), a(v->allocateElementArray(n)) {}
  ~DenseRow()
  {
    if (!a.isNull()) va->deallocateElementArray(a);
  }
  DenseRow(const DenseRow &) = delete;
  DenseRow &operator=(const DenseRow &) = delete;
};

}  // namespace

F4GB::GenericReducer::GenericReducer(const F4GB &E0, const coefficient_matrix &m,
                                     const std::vector<int> &piv)
    : E(E0), mat(m), pivot_of(piv)
{
}

const ElementArray &F4GB::GenericReducer::coeffs_of(const row_elem &r) const
{
  if (r.monom == nullptr) return E.gens[static_cast<size_t>(r.elem)]->poly.coeffs;
  return E.gb[static_cast<size_t>(r.elem)]->poly.coeffs;
}

bool F4GB::GenericReducer::reduce(const std::vector<int> &todo, std::vector<NewRow> &result,
                                  F4GB::Stats &stats)
{
  const VectorArithmetic *va = E.mVA;
  int ncols = static_cast<int>(pivot_of.size());
  tbb::enumerable_thread_specific<std::unique_ptr<DenseRow>> denses;
  // A thread gets its dense row on first use. Each use must leave it zero, as the next row is
  // filled in without clearing.
  auto dense_row = [&]() -> ElementArray & {
    std::unique_ptr<DenseRow> &d = denses.local();
    if (!d) d.reset(new DenseRow(va, ncols));
    return d->a;
  };
  // Shared by all threads for the column lists made in gather, hence the lock. The lists are
  // copied into the NewRow, so nothing refers to the block after the return.
  MemoryBlock block;
  tbb::queuing_mutex lock;

  // Gathers dense[first..last] into out and zeroes it.
  auto gather = [&](ElementArray &dense, NewRow &out, int first, int last) {
    // A nonempty result hands this array to the NewRow, and has_coeffs marks that it must be freed
    // later. An empty one is freed here.
    ElementArray sparse = va->allocateElementArray();
    Range<int> cols;
    va->safeDenseToSparse(dense, sparse, cols, first, last, block, lock);
    out.cols.assign(cols.begin(), cols.end());
    if (out.cols.empty())
      {
        va->deallocateElementArray(sparse);
        out.has_coeffs = false;
      }
    else
      {
        out.coeffs = sparse;
        out.has_coeffs = true;
      }
  };

  // Phase 1.
  std::vector<NewRow> reduced(todo.size());
  bool ok = parallel_rows(*E.mArena, todo.size(), [&](size_t i) {
    const row_elem &r = mat.rows[static_cast<size_t>(todo[i])];
    if (r.len == 0) return;
    ElementArray &dense = dense_row();
    va->fillDenseArray(dense, coeffs_of(r), Range<int const>(r.comps, r.comps + r.len));
    int first = r.comps[0];
    int last = r.comps[r.len - 1];
    // The search bound last is read again for each step, so columns that a longer reducer brought
    // in are visited too.
    for (int c = va->denseNextNonzero(dense, first, last); c <= last;
         c = va->denseNextNonzero(dense, c + 1, last))
      {
        int piv = pivot_of[static_cast<size_t>(c)];
        if (piv < 0) continue;
        const row_elem &pr = mat.rows[static_cast<size_t>(piv)];
        va->denseCancelFromSparse(dense, coeffs_of(pr), Range<int const>(pr.comps, pr.comps + pr.len));
        if (pr.comps[pr.len - 1] > last) last = pr.comps[pr.len - 1];
      }
    gather(dense, reduced[i], first, last);
  });
  // Clearing the flag makes a second call on the same rows harmless.
  auto release = [&](std::vector<NewRow> &rows) {
    for (NewRow &r : rows)
      if (r.has_coeffs)
        {
          va->deallocateElementArray(r.coeffs);
          r.has_coeffs = false;
        }
  };
  if (!ok)
    {
      release(reduced);
      return false;
    }
  stats.n_rows_reduced += static_cast<long>(todo.size());

  // Phase 2.
  std::vector<size_t> order;
  for (size_t i = 0; i < reduced.size(); i++)
    if (!reduced[i].cols.empty()) order.push_back(i);
  stats.n_reductions_to_zero += static_cast<long>(todo.size() - order.size());
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (reduced[a].cols[0] != reduced[b].cols[0]) return reduced[a].cols[0] < reduced[b].cols[0];
    return reduced[a].cols.size() < reduced[b].cols.size();
  });
  std::vector<int> newpivot_of(static_cast<size_t>(ncols), -1);
  std::vector<NewRow> pivots;
  ElementArray &dense = dense_row();
  for (size_t idx : order)
    {
      if (system_interrupted())
        {
          // Rows already used in this phase have has_coeffs cleared, so this frees just the ones
          // still waiting and the pivots made so far.
          release(reduced);
          release(pivots);
          return false;
        }
      NewRow &row = reduced[idx];
      int first = row.cols[0];
      int last = row.cols.back();
      va->fillDenseArray(dense, row.coeffs, Range<int const>(row.cols.data(), row.cols.data() + row.cols.size()));
      for (int c = va->denseNextNonzero(dense, first, last); c <= last;
           c = va->denseNextNonzero(dense, c + 1, last))
        {
          int piv = newpivot_of[static_cast<size_t>(c)];
          if (piv < 0) continue;
          const NewRow &pr = pivots[static_cast<size_t>(piv)];
          va->denseCancelFromSparse(dense, pr.coeffs,
                                    Range<int const>(pr.cols.data(), pr.cols.data() + pr.cols.size()));
          if (pr.cols.back() > last) last = pr.cols.back();
        }
      // The values now live in the dense row, so the sparse copy can go before the new one is
      // gathered.
      va->deallocateElementArray(row.coeffs);
      row.has_coeffs = false;
      NewRow out;
      gather(dense, out, first, last);
      if (out.cols.empty())
        {
          stats.n_reductions_to_zero++;
          continue;
        }
      va->makeMonic(out.coeffs);
      newpivot_of[static_cast<size_t>(out.cols[0])] = static_cast<int>(pivots.size());
      pivots.push_back(std::move(out));
    }

  // Phase 3.
  result.assign(pivots.size(), NewRow());
  ok = parallel_rows(*E.mArena, pivots.size(), [&](size_t i) {
    const NewRow &row = pivots[i];
    ElementArray &dd = dense_row();
    int first = row.cols[0];
    int last = row.cols.back();
    va->fillDenseArray(dd, row.coeffs, Range<int const>(row.cols.data(), row.cols.data() + row.cols.size()));
    // As on the residue path, the lead column is skipped so that the row is not cancelled against
    // itself.
    for (int c = va->denseNextNonzero(dd, first + 1, last); c <= last;
         c = va->denseNextNonzero(dd, c + 1, last))
      {
        int piv = newpivot_of[static_cast<size_t>(c)];
        if (piv < 0) continue;
        const NewRow &pr = pivots[static_cast<size_t>(piv)];
        va->denseCancelFromSparse(dd, pr.coeffs,
                                  Range<int const>(pr.cols.data(), pr.cols.data() + pr.cols.size()));
        if (pr.cols.back() > last) last = pr.cols.back();
      }
    gather(dd, result[i], first, last);
  });
  // The results have arrays of their own, so the phase 2 pivots are freed whether or not the phase
  // was interrupted.
  release(pivots);
  if (!ok)
    {
      // After an interrupt no coefficient arrays are left in result. On success they stay there
      // and the caller takes them over.
      release(result);
      return false;
    }
  return true;
}
