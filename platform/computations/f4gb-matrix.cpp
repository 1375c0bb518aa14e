// Symbolic preprocessing of the F4 engine: the matrix of one degree.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <numeric>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "f4/f4-monlookup.hpp"
#include "platform/computations/f4gb-internal.hpp"

// Turns S-pairs and generators into a sparse matrix whose rows are multiples of polynomials and
// whose columns are the monomials in them. MatrixBuilder creates rows with add_row and fills in
// their column numbers later with fill_rows, which looks monomials up in ColumnTable, an
// open-addressing hash table, and adds a column on a miss. build_pass repeats this until no
// further reducer rows are needed, then sorts the columns and renumbers the entries. Keys are
// exponents packed in bytes or monomial addresses; when a byte is too small, build drops the pass
// and starts over with addresses.
F4GB::ColumnTable::ColumnTable(const MonomialInfo *M0, int logsize0)
    : M(M0), slots(size_t{1} << logsize0, Slot{0, 0, 0, -1}), logsize(static_cast<size_t>(logsize0)), mask(slots.size() - 1)
{
}

// Must read count before zeroing it: 1000 columns ask for 4096 slots, the first power of two not
// below 4000, unless the minimum is larger.
void F4GB::ColumnTable::reset(bool compact_keys)
{
  // Sized for the last matrix's columns (the next is much like it), so that
  // small matrices do not clear a big table.
  size_t fit = kMinLogSize;
  while ((size_t{1} << fit) < 4 * count) fit++;
  if (fit != logsize)
    {
      logsize = fit;
      slots.assign(size_t{1} << logsize, Slot{0, 0, 0, -1});
      mask = slots.size() - 1;
    }
  else
    std::fill(slots.begin(), slots.end(), Slot{0, 0, 0, -1});
  count = 0;
  compact = compact_keys;
}

// Packs the exponent of variable v into byte v % 8 of word v / 8, so an exponent 3 of variable 9
// adds 0x300 to k1. Two words hold 16 variables at most. On false the keys are still written, with
// the exponents cut to their low bytes.
bool F4GB::ColumnTable::key_of(const_packed_monomial m, uint64_t &k0, uint64_t &k1) const
{
  uint64_t key[2] = {0, 0};
  bool fits = true;
  for (int v = 0; v < M->nvars; v++)
    {
      monomial_word e = m[M->firstvar + v];
      fits &= e < 256;
      key[v / 8] |= static_cast<uint64_t>(e & 0xff) << (8 * (v % 8));
    }
  k0 = key[0];
  k1 = key[1];
  return fits;
}

// Doubles the table and enters the columns afresh from cols, not from the old slots, so word 0 of
// each monomial there must already hold its hash. The columns are distinct, hence no comparison
// while probing for an empty slot (col below 0).
void F4GB::ColumnTable::grow(const f4_vector<column_elem> &cols)
{
  logsize++;
  slots.assign(size_t{1} << logsize, Slot{0, 0, 0, -1});
  mask = slots.size() - 1;
  for (size_t c = 0; c < cols.size(); c++)
    {
      const_packed_monomial m = cols[c].monom;
      uint64_t h = mix(m[0]);
      size_t i = index(h);
      while (slots[i].col >= 0) i = (i + 1) & mask;
      Slot &s = slots[i];
      if (compact)
        key_of(m, s.k0, s.k1);
      else
        s.k0 = reinterpret_cast<uint64_t>(m);
      s.tag = static_cast<uint32_t>(h);
      s.col = static_cast<int32_t>(c);
    }
}

F4GB::MatrixBuilder::MatrixBuilder(F4GB &E0)
    : E(E0), M(E0.mM), nslots(E0.mM->n_slots()), H(E0.mM, ColumnTable::kMinLogSize)
{
}

// A new column for a monomial the caller writes into the words returned
// (nslots of them; the next one holds the column number).
packed_monomial F4GB::MatrixBuilder::new_column()
{
  packed_monomial m = monomials.alloc(static_cast<size_t>(nslots) + 1);
  int c = static_cast<int>(mat->columns.size());
  // Creation number for now; build_pass overwrites it with the sorted position.
  m[nslots] = c;
  mat->columns.push_back(column_elem{m, -1});
  return m;
}

// Tests s = a * b by adding exponents word by word; a null b stands for the factor one.
bool F4GB::MatrixBuilder::is_product(const_packed_monomial s, const_packed_monomial a,
                                     const_packed_monomial b) const
{
  // The hash and weight words follow from the exponents.
  if (b == nullptr)
    {
      if (s[1] != a[1]) return false;
      for (int i = M->firstvar; i < nslots; i++)
        if (s[i] != a[i]) return false;
      return true;
    }
  if (s[1] != a[1] + b[1]) return false;
  for (int i = M->firstvar; i < nslots; i++)
    if (s[i] != a[i] + b[i]) return false;
  return true;
}

int F4GB::MatrixBuilder::find(const Term &x) const
{
  return H.find(x.hash, [&](const ColumnTable::Slot &s) { return matches(s, x); });
}

// The slot at must come from a probe for this same term with no insertion in between. Under
// parallel filling the caller holds the mutex, since columns, newkeys and the table all change
// here.
__attribute__((noinline)) int F4GB::MatrixBuilder::add_column(size_t at, const Term &x)
{
  if (x.mult == nullptr)
    std::memcpy(new_column(), x.a, sizeof(monomial_word) * static_cast<size_t>(nslots));
  else
    M->mult_uncounted(x.a, x.mult, new_column());
  if (H.is_compact())
    {
      // Two words per column in creation order, so column c finds its keys at newkeys[2c] and
      // newkeys[2c + 1].
      newkeys.push_back(x.k0);
      newkeys.push_back(x.k1);
    }
  int c = static_cast<int>(mat->columns.size()) - 1;
  H.insert_at(at, x.hash, mat->columns, c, x.k0, x.k1);
  return c;
}

// Inlined into the row loops: nearly every lookup finds its column.
__attribute__((always_inline)) inline int F4GB::MatrixBuilder::intern(const Term &x)
{
  int32_t col;
  // The probe also yields the slot for a missing term, which spares add_column a second search.
  size_t at = H.probe(x.hash, [&](const ColumnTable::Slot &s) { return matches(s, x); }, col);
  if (__builtin_expect(col >= 0, 1)) return col;
  return add_column(at, x);
}

int F4GB::MatrixBuilder::intern(const_packed_monomial m)
{
  Term x{m[0], 0, 0, m, nullptr};
  // A monomial that does not fit still gets a column under its cut keys; the flag makes build_pass
  // return false later.
  if (H.is_compact() && !H.key_of(m, x.k0, x.k1)) compact_failed = true;
  return intern(x);
}

// Only reserves room for the column numbers; fill_rows writes them. A basis row needs a non-null
// multiplier, because fill_row takes a null one to mean a generator. Appending may move the rows,
// so hold indices, not references, across calls.
int F4GB::MatrixBuilder::add_row(bool from_gens, int elem, packed_monomial multiplier)
{
  const gbelem *g = from_gens ? E.gens[static_cast<size_t>(elem)] : E.gb[static_cast<size_t>(elem)];
  if (H.is_compact())
    {
      // Byte-wide exponents of the element and the multiplier add up
      // without a carry into the next variable.
      const TermKeys &k = from_gens ? E.mGensKeys[static_cast<size_t>(elem)] : E.mGBKeys[static_cast<size_t>(elem)];
      monomial_word most = 0;
      if (multiplier != nullptr)
        for (int v = 0; v < M->nvars; v++) most = std::max(most, multiplier[M->firstvar + v]);
      // Maxima 200 and 55 pass, 200 and 56 do not. The two maxima may belong to different
      // variables, so this can give up on a product that would have fitted, but it does not miss a
      // carry.
      if (k.max_exponent + most > 255) compact_failed = true;
    }
  row_elem r;
  r.monom = multiplier;
  r.elem = elem;
  r.len = g->poly.len;
  r.comps = comps.alloc(static_cast<size_t>(r.len));
  mat->rows.push_back(std::move(r));
  return static_cast<int>(mat->rows.size()) - 1;
}

template <typename Lookup>
bool F4GB::MatrixBuilder::fill_row(row_elem &r, const Lookup &lookup) const
{
  const gbelem *g = r.monom == nullptr ? E.gens[static_cast<size_t>(r.elem)] : E.gb[static_cast<size_t>(r.elem)];
  size_t ns = static_cast<size_t>(nslots);
  const monomial_word *src = g->poly.monoms;
  const_packed_monomial mult = r.monom;
  int len = r.len;
  bool missed = false;
  // The table's slots are fetched eight terms ahead, the monomials they
  // hold four terms ahead.
  constexpr int kSlotsAhead = 8, kMonomialsAhead = 4;
  // Hashes are additive: the hash of a product is the sum of its factors' hashes, so no product
  // has to be formed for a lookup.
  monomial_word mh = mult == nullptr ? 0 : mult[0];
  if (H.is_compact())
    {
      const TermKeys &k = r.monom == nullptr ? E.mGensKeys[static_cast<size_t>(r.elem)] : E.mGBKeys[static_cast<size_t>(r.elem)];
      const uint64_t *w = k.words.data();
      uint64_t m0 = 0, m1 = 0;
      // The result can be ignored, as add_row has already flagged a multiplier with an exponent
      // above 255.
      if (mult != nullptr) H.key_of(mult, m0, m1);
      auto hash = [&](int t) { return static_cast<monomial_word>(w[3 * static_cast<size_t>(t)]) + mh; };
      // The main loop fetches only from term 8 on, so the first eight are fetched here. With 10
      // terms, the loop adds terms 8 and 9 at t = 0 and 1.
      for (int t = 0; t < len && t < kSlotsAhead; t++) H.prefetch(hash(t));
      for (int t = 0; t < len; t++)
        {
          if (t + kSlotsAhead < len) H.prefetch(hash(t + kSlotsAhead));
          const uint64_t *wt = w + 3 * static_cast<size_t>(t);
          monomial_word h = hash(t);
          // One addition per word multiplies up to eight variables at once: bytes 3 and 4 give 7
          // in the same place.
          uint64_t k0 = wt[1] + m0, k1 = wt[2] + m1;
          // Nearly every term finds its column at once; a new one is made
          // by the lookup given.
          int c = H.find_compact(h, k0, k1);
          if (c < 0) c = lookup(Term{h, k0, k1, src + static_cast<size_t>(t) * ns, mult});
          r.comps[t] = c;
          missed |= c < 0;
        }
      return missed;
    }
  auto hash = [&](int t) { return src[static_cast<size_t>(t) * ns] + mh; };
  for (int t = 0; t < len && t < kSlotsAhead; t++) H.prefetch(hash(t));
  for (int t = 0; t < len && t < kMonomialsAhead; t++) H.prefetch_monomial(hash(t));
  for (int t = 0; t < len; t++)
    {
      if (t + kSlotsAhead < len) H.prefetch(hash(t + kSlotsAhead));
      if (t + kMonomialsAhead < len) H.prefetch_monomial(hash(t + kMonomialsAhead));
      int c = lookup(Term{hash(t), 0, 0, src + static_cast<size_t>(t) * ns, mult});
      r.comps[t] = c;
      missed |= c < 0;
    }
  return missed;
}

// Fills the rows from first to the end. This adds columns but no rows, so the row references used
// by the threads stay valid.
void F4GB::MatrixBuilder::fill_rows(size_t first)
{
  size_t n = mat->rows.size() - first;
  auto intern_term = [&](const Term &x) { return intern(x); };
  // Below this many rows the lookups stay on the calling thread.
  constexpr size_t kParallelRows = 64;
  if (n < kParallelRows || E.mArena->max_concurrency() <= 1)
    {
      for (size_t i = first; i < mat->rows.size(); i++) fill_row(mat->rows[i], intern_term);
      return;
    }
  std::mutex insertion;
  auto find_term = [&](const Term &x) {
    int col = find(x);
    if (col >= 0) return col;
    std::lock_guard<std::mutex> hold(insertion);
    // Must look again under the lock: another thread may have added the same monomial since find
    // missed it, and a second column for it would split its entries.
    return intern(x);
  };
  // Slices of at most this many terms: the table is made big enough for
  // each slice's monomials before it starts.
  constexpr size_t kSliceTerms = size_t{1} << 16;
  for (size_t lo = first; lo < mat->rows.size();)
    {
      size_t hi = lo, terms = 0;
      // Rows of 40000, 20000 and 10000 terms give a slice of the first two, 60000 terms. The test
      // hi == lo lets a single row above the limit form its own slice, so the loop always
      // advances.
      while (hi < mat->rows.size() && (hi == lo || terms + static_cast<size_t>(mat->rows[hi].len) <= kSliceTerms))
        terms += static_cast<size_t>(mat->rows[hi++].len);
      // Allows for the worst case, in which each term is a new monomial. It runs between slices,
      // when no thread is searching the table.
      H.reserve(terms, mat->columns);
      E.mArena->execute([&] {
        tbb::parallel_for(tbb::blocked_range<size_t>(lo, hi, 8), [&](const tbb::blocked_range<size_t> &r) {
          for (size_t i = r.begin(); i != r.end(); ++i) fill_row(mat->rows[i], find_term);
        });
      });
      lo = hi;
    }
}

void F4GB::MatrixBuilder::build(const std::vector<spair> &pairs, coefficient_matrix *m)
{
  mat = m;
  // A matrix whose exponents outgrow a byte is built again with monomial
  // keys, and so are the later ones (of higher degrees).
  if (compact_fits && build_pass(pairs, E.mKeyed)) return;
  compact_fits = false;
  build_pass(pairs, false);
}

bool F4GB::MatrixBuilder::build_pass(const std::vector<spair> &pairs, bool compact)
{
  mat->rows.clear();
  mat->columns.clear();
  todo.clear();
  seen.clear();
  H.reset(compact);
  compact_failed = false;
  newkeys.clear();
  monomials.reset();
  comps.reset();
  narrow.reset();
  size_t words = static_cast<size_t>(nslots) + 1;

  for (const spair &p : pairs)
    {
      if (p.type == F4_SPAIR_GEN)
        {
          // Generator rows are only ever rows to reduce; they do not become the head of a column.
          todo.push_back(add_row(true, p.i, nullptr));
          continue;
        }
      if (p.type != F4_SPAIR_SPAIR) continue;
      int lcol = intern(p.lcm);
      for (int h : {p.i, p.j})
        {
          // Column and element together identify a row, so pairs (1,2) and (1,3) with the same lcm
          // give three rows, not four: one head and two to reduce.
          uint64_t key = (static_cast<uint64_t>(lcol) << 32) | static_cast<uint32_t>(h);
          if (!seen.insert(key).second) continue;
          const_packed_monomial lead = E.gb[static_cast<size_t>(h)]->poly.monoms;
          packed_monomial q = monomials.alloc(words);
          M->quotient_uncounted(mat->columns[static_cast<size_t>(lcol)].monom, lead, q);
          // The shortest row of a lead column reduces the others.
          int r = add_row(false, h, q);
          // Safe to hold as a reference only because no column is added before its last use;
          // intern could move the columns.
          int &head = mat->columns[static_cast<size_t>(lcol)].head;
          if (head >= 0 && mat->rows[static_cast<size_t>(r)].len < mat->rows[static_cast<size_t>(head)].len)
            std::swap(head, r);
          if (head < 0)
            head = r;
          else
            todo.push_back(r);
        }
    }

  // Every column with a divisor among the basis leads gets a reducer row;
  // reducer rows add columns, which are processed in turn, a round of rows
  // at a time.
  fill_rows(0);
  size_t filled = mat->rows.size();
  // c is not reset between rounds, so each column is searched for divisors once.
  for (size_t c = 0;;)
    {
      for (; c < mat->columns.size(); c++)
        {
          if (mat->columns[c].head >= 0) continue;
          packed_monomial cm = mat->columns[c].monom;
          divisors.clear();
          E.mLookup->find_all_divisors_packed(M, cm, divisors);
          // Such a column keeps head -1, and the reduction later treats it as a possible place for
          // a new pivot.
          if (divisors.empty()) continue;
          // The shortest divisor (the oldest of those) makes the lightest row.
          int k = divisors[0];
          for (int h : divisors)
            {
              int lh = E.gb[static_cast<size_t>(h)]->poly.len, lk = E.gb[static_cast<size_t>(k)]->poly.len;
              if (lh < lk || (lh == lk && h < k)) k = h;
            }
          const_packed_monomial lead = E.gb[static_cast<size_t>(k)]->poly.monoms;
          packed_monomial q = monomials.alloc(words);
          M->quotient_uncounted(cm, lead, q);
          mat->columns[c].head = add_row(false, k, q);
        }
      // Comes before the new rows are filled, since sums of keys that carry could match the wrong
      // column.
      if (compact_failed) return false;
      // Without new rows there can be no new columns, so the matrix is complete.
      if (filled == mat->rows.size()) break;
      fill_rows(filled);
      filled = mat->rows.size();
    }

  // Columns in decreasing monomial order.
  size_t ncols = mat->columns.size();
  f4_vector<int> order(ncols);
  std::iota(order.begin(), order.end(), 0);
  // Creation numbers can depend on thread timing; sorting by monomial removes that from the final
  // numbering.
  std::sort(order.begin(), order.end(), [this](int a, int b) {
    return M->compare_uncounted(mat->columns[static_cast<size_t>(a)].monom,
                                mat->columns[static_cast<size_t>(b)].monom) > 0;
  });
  f4_vector<int> newpos(ncols);
  // Inverse of order: with order 2, 0, 1, old column 2 becomes 0, column 0 becomes 1 and column 1
  // becomes 2.
  for (size_t i = 0; i < ncols; i++) newpos[static_cast<size_t>(order[i])] = static_cast<int>(i);
  f4_vector<column_elem> sorted(ncols);
  colmonoms.resize(ncols);
  pivot_of.assign(ncols, -1);
  colkeys.clear();
  colmax.clear();
  if (compact)
    {
      // Three words per column, hash then both keys, the layout fill_row reads for the terms of an
      // element.
      colkeys.resize(3 * ncols);
      colmax.resize(ncols);
      for (size_t i = 0; i < ncols; i++)
        {
          size_t c = static_cast<size_t>(order[i]);
          uint64_t k0 = newkeys[2 * c], k1 = newkeys[2 * c + 1];
          colkeys[3 * i] = static_cast<uint64_t>(mat->columns[c].monom[0]);
          colkeys[3 * i + 1] = k0;
          colkeys[3 * i + 2] = k1;
          uint8_t most = 0;
          // Takes the largest of the 16 exponent bytes, one from each key word per step.
          for (int b = 0; b < 64; b += 8)
            most = std::max({most, static_cast<uint8_t>(k0 >> b), static_cast<uint8_t>(k1 >> b)});
          colmax[i] = most;
        }
    }
  for (size_t i = 0; i < ncols; i++)
    {
      column_elem &ce = mat->columns[static_cast<size_t>(order[i])];
      ce.monom[nslots] = static_cast<monomial_word>(i);
      sorted[i] = ce;
      colmonoms[i] = ce.monom;
      // Heads are row numbers, so sorting the columns leaves them valid.
      pivot_of[i] = ce.head;
    }
  mat->columns.swap(sorted);
  // The reducers take comps[0] and comps[len - 1] as the first and last column of a row, so
  // entries must increase after this renumbering.
  for (row_elem &r : mat->rows)
    for (int t = 0; t < r.len; t++) r.comps[t] = newpos[static_cast<size_t>(r.comps[t])];
  narrow_of.clear();
  // With 65536 columns the largest number is 65535, which still fits 16 bits. If narrow_of stays
  // empty, the reducer reads the wide rows instead.
  if (E.mNarrow && ncols <= (size_t{1} << 16))
    {
      narrow_of.assign(ncols, nullptr);
      for (size_t c = 0; c < ncols; c++)
        {
          if (pivot_of[c] < 0) continue;
          const row_elem &r = mat->rows[static_cast<size_t>(pivot_of[c])];
          uint16_t *n = narrow.alloc(static_cast<size_t>(r.len));
          for (int t = 0; t < r.len; t++) n[t] = static_cast<uint16_t>(r.comps[t]);
          narrow_of[c] = n;
        }
    }
  // Rows with nearby leads share reducers: reduced one after the other,
  // they find them in the cache.
  std::stable_sort(todo.begin(), todo.end(), [&](int a, int b) {
    const row_elem &A = mat->rows[static_cast<size_t>(a)], &B = mat->rows[static_cast<size_t>(b)];
    // Empty rows have no lead and sort to the end.
    int la = A.len > 0 ? A.comps[0] : INT32_MAX, lb = B.len > 0 ? B.comps[0] : INT32_MAX;
    return la < lb;
  });
  return true;
}
