// Symbolic preprocessing of the F4 engine: the matrix of one degree.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "f4/f4-monlookup.hpp"
#include "platform/computations/f4gb-internal.hpp"

F4GB::ColumnTable::ColumnTable(const MonomialInfo *M0, int logsize0)
    : M(M0), slots(size_t{1} << logsize0, Slot{0, -1}), logsize(logsize0)
{
}

void F4GB::ColumnTable::reset()
{
  std::fill(slots.begin(), slots.end(), Slot{0, -1});
  count = 0;
}

void F4GB::ColumnTable::grow(const f4_vector<column_elem> &cols)
{
  logsize++;
  slots.assign(size_t{1} << logsize, Slot{0, -1});
  size_t mask = slots.size() - 1;
  for (size_t c = 0; c < cols.size(); c++)
    {
      uint64_t h = mix(cols[c].monom);
      size_t i = index(h);
      while (slots[i].col >= 0) i = (i + 1) & mask;
      slots[i] = Slot{static_cast<uint32_t>(h), static_cast<int32_t>(c)};
    }
}

F4GB::MatrixBuilder::MatrixBuilder(F4GB &E0)
    : E(E0), M(E0.mM), nslots(E0.mM->n_slots()), H(E0.mM, 16)
{
}

// The column of m: an equal column's number, or a new column holding a
// copy of m.
int F4GB::MatrixBuilder::intern(const_packed_monomial m)
{
  return H.find_or_insert(m, mat->columns, [&] {
    packed_monomial copy = monomials.alloc(static_cast<size_t>(nslots) + 1);
    std::memcpy(copy, m, sizeof(monomial_word) * static_cast<size_t>(nslots));
    int c = static_cast<int>(mat->columns.size());
    copy[nslots] = c;
    mat->columns.push_back(column_elem{copy, -1});
    return c;
  });
}

int F4GB::MatrixBuilder::add_row(bool from_gens, int elem, packed_monomial multiplier)
{
  const gbelem *g = from_gens ? E.gens[static_cast<size_t>(elem)] : E.gb[static_cast<size_t>(elem)];
  int len = g->poly.len;
  row_elem r;
  r.monom = multiplier;
  r.elem = elem;
  r.len = len;
  r.comps = comps.alloc(static_cast<size_t>(len));
  // The row's monomials first, then their columns, the table's slots
  // fetched a few terms ahead.
  size_t ns = static_cast<size_t>(nslots);
  const monomial_word *src = g->poly.monoms;
  if (multiplier == nullptr)
    products.assign(src, src + static_cast<size_t>(len) * ns);
  else
    {
      products.resize(static_cast<size_t>(len) * ns);
      for (int t = 0; t < len; t++)
        M->mult_uncounted(src + static_cast<size_t>(t) * ns, multiplier, products.data() + static_cast<size_t>(t) * ns);
    }
  constexpr int kAhead = 8;
  for (int t = 0; t < len && t < kAhead; t++) H.prefetch(products.data() + static_cast<size_t>(t) * ns);
  for (int t = 0; t < len; t++)
    {
      if (t + kAhead < len) H.prefetch(products.data() + static_cast<size_t>(t + kAhead) * ns);
      r.comps[t] = intern(products.data() + static_cast<size_t>(t) * ns);
    }
  mat->rows.push_back(std::move(r));
  return static_cast<int>(mat->rows.size()) - 1;
}

void F4GB::MatrixBuilder::build(const std::vector<spair> &pairs, coefficient_matrix *m)
{
  mat = m;
  mat->rows.clear();
  mat->columns.clear();
  todo.clear();
  seen.clear();
  H.reset();
  monomials.reset();
  comps.reset();
  size_t words = static_cast<size_t>(nslots) + 1;

  for (const spair &p : pairs)
    {
      if (p.type == F4_SPAIR_GEN)
        {
          todo.push_back(add_row(true, p.i, nullptr));
          continue;
        }
      if (p.type != F4_SPAIR_SPAIR) continue;
      int lcol = intern(p.lcm);
      for (int h : {p.i, p.j})
        {
          uint64_t key = (static_cast<uint64_t>(lcol) << 32) | static_cast<uint32_t>(h);
          if (!seen.insert(key).second) continue;
          const_packed_monomial lead = E.gb[static_cast<size_t>(h)]->poly.monoms;
          packed_monomial q = monomials.alloc(words);
          M->quotient_uncounted(mat->columns[static_cast<size_t>(lcol)].monom, lead, q);
          int r = add_row(false, h, q);
          if (mat->columns[static_cast<size_t>(lcol)].head < 0)
            mat->columns[static_cast<size_t>(lcol)].head = r;
          else
            todo.push_back(r);
        }
    }

  // Every column with a divisor among the basis leads gets a reducer row;
  // reducer rows add columns, which are processed in turn.
  for (size_t c = 0; c < mat->columns.size(); c++)
    {
      if (mat->columns[c].head >= 0) continue;
      int k;
      packed_monomial cm = mat->columns[c].monom;
      if (!E.mLookup->find_one_divisor_packed_uncounted(M, cm, k)) continue;
      const_packed_monomial lead = E.gb[static_cast<size_t>(k)]->poly.monoms;
      packed_monomial q = monomials.alloc(words);
      M->quotient_uncounted(cm, lead, q);
      int r = add_row(false, k, q);
      mat->columns[c].head = r;
    }

  // Columns in decreasing monomial order.
  size_t ncols = mat->columns.size();
  f4_vector<int> order(ncols);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [this](int a, int b) {
    return M->compare_uncounted(mat->columns[static_cast<size_t>(a)].monom,
                                mat->columns[static_cast<size_t>(b)].monom) > 0;
  });
  f4_vector<int> newpos(ncols);
  for (size_t i = 0; i < ncols; i++) newpos[static_cast<size_t>(order[i])] = static_cast<int>(i);
  f4_vector<column_elem> sorted(ncols);
  colmonoms.resize(ncols);
  pivot_of.assign(ncols, -1);
  for (size_t i = 0; i < ncols; i++)
    {
      column_elem &ce = mat->columns[static_cast<size_t>(order[i])];
      ce.monom[nslots] = static_cast<monomial_word>(i);
      sorted[i] = ce;
      colmonoms[i] = ce.monom;
      pivot_of[i] = ce.head;
    }
  mat->columns.swap(sorted);
  for (row_elem &r : mat->rows)
    for (int t = 0; t < r.len; t++) r.comps[t] = newpos[static_cast<size_t>(r.comps[t])];
}
