/*
 * Builds and combines matrices whose columns are linked lists of component and coefficient pairs.
 * Most operations follow one path: the ring computes a list for each new column, and the
 * constructor takes the lists over together with a target, a source and a shift. Operations that
 * find their operands incompatible return null, so callers must test the result. Since elem hands
 * out the stored lists themselves, a list must not be changed once a matrix holds it.
 */
#include "platform/rings/matrix.hpp"

#include <algorithm>
#include <vector>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"

namespace {

const int *degree_one(const FreeModule *F)
{
  const Monoid *D = F->degree_monoid();
  return D->make_one();
}

}  // namespace

// The last resize makes n_cols equal to the rank of the source: missing columns become zero and
// surplus ones are dropped. A null degree_shift is replaced by the one of the degree monoid, which
// is a shift by zero. The caller's vector is empty after the swap.
Matrix::Matrix(const FreeModule *target, const FreeModule *source, const int *degree_shift,
               gc_vector<vec> &entries)
    : mTarget(target), mSource(source), mDegreeShift(degree_shift)
{
  mEntries.swap(entries);
  if (mDegreeShift == nullptr) mDegreeShift = degree_one(target);
  mEntries.resize(static_cast<size_t>(source->rank()), nullptr);
}

Matrix *Matrix::zero(const FreeModule *F, const FreeModule *G)
{
  gc_vector<vec> cols(static_cast<size_t>(G->rank()), nullptr);
  return new Matrix(F, G, degree_one(F), cols);
}

// Column i is the i-th basis vector, so the same module serves as target and source.
Matrix *Matrix::identity(const FreeModule *F)
{
  const Ring *R = F->get_ring();
  gc_vector<vec> cols;
  for (int i = 0; i < F->rank(); i++) cols.push_back(R->e_sub_i(i));
  return new Matrix(F, F, degree_one(F), cols);
}

const Ring *Matrix::get_ring() const { return mTarget->get_ring(); }

int Matrix::n_rows() const { return mTarget->rank(); }

ring_elem Matrix::elem(int r, int c) const { return get_ring()->get_entry(mEntries[c], r); }

// A zero column is a null list, so the coefficients are not looked at. This relies on lists that
// hold no zero coefficients.
bool Matrix::is_zero() const
{
  for (vec v : mEntries)
    if (v != nullptr) return false;
  return true;
}

// Rings are compared by address, while modules and columns are compared by content. The sizes must
// agree before the loop, which uses one index for both matrices.
bool Matrix::is_equal(const Matrix &m) const
{
  if (this == &m) return true;
  const Ring *R = get_ring();
  if (R != m.get_ring()) return false;
  if (n_cols() != m.n_cols() || n_rows() != m.n_rows()) return false;
  if (!mTarget->is_equal(m.mTarget) || !mSource->is_equal(m.mSource)) return false;
  for (int c = 0; c < n_cols(); c++)
    if (!R->is_equal(mEntries[c], m.mEntries[c])) return false;
  return true;
}

// Each nonzero column must have a single degree, and that degree must be its source degree times
// the shift in the degree monoid, which adds exponents. With a target generator of degree 0, a
// shift of 0 and an entry of degree 2, the source degree has to be 2. Zero columns fit any degree
// and are skipped.
bool Matrix::is_homogeneous() const
{
  const Ring *R = get_ring();
  if (!R->is_graded()) return false;
  const Monoid *D = mTarget->degree_monoid();
  int *d = D->make_one();
  int *e = D->make_one();
  for (int c = 0; c < n_cols(); c++)
    {
      vec v = mEntries[c];
      if (v == nullptr) continue;
      if (!R->vec_multi_degree(mTarget, v, d)) return false;
      D->mult(mSource->degree(c), mDegreeShift, e);
      if (!D->is_equal(d, e)) return false;
    }
  return true;
}

// The degree shift is left out, just as is_equal ignores it; adding it here would let equal
// matrices hash differently. Column numbers are not mixed in either, but the order of the terms
// matters because h is multiplied before each one.
uint32_t Matrix::computeHashValue() const
{
  const Ring *R = get_ring();
  uint32_t h = 23 * mTarget->hash() + 47 * mSource->hash();
  for (vec v : mEntries)
    for (vec t = v; t != nullptr; t = t->next)
      h = h * 2141 + static_cast<uint32_t>(t->comp) * 17 + R->computeHashValue(t->coeff);
  return h;
}

// A zero column keeps its position, so column c of the result belongs to column c of this matrix.
Matrix *Matrix::lead_term(int nparts) const
{
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (vec v : mEntries) cols.push_back(R->vec_lead_term(nparts, mTarget, v));
  return new Matrix(mTarget, mSource, mDegreeShift, cols);
}

Matrix *Matrix::transpose() const
{
  const Ring *R = get_ring();
  const FreeModule *F = mSource->transpose();
  const FreeModule *G = mTarget->transpose();
  const Monoid *D = mTarget->degree_monoid();
  int *deg = D->make_one();
  D->power(mDegreeShift, -1, deg);
  gc_vector<vec> cols(static_cast<size_t>(G->rank()), nullptr);
  // Column c of this matrix becomes row c; walking the columns from the last
  // one keeps each new column sorted by decreasing component.
  for (int c = n_cols() - 1; c >= 0; c--)
    for (vec t = mEntries[c]; t != nullptr; t = t->next)
      {
        vec u = R->new_vec();
        u->comp = c;
        u->coeff = t->coeff;
        // The old row picks the new column: an entry at row 1, column 2 goes to cols[1] with
        // component 2. With three columns, the entries of row 1 arrive with components 2, 1, 0, so
        // adding at the tail keeps them in order.
        vec &col = cols[static_cast<size_t>(t->comp)];
        // Columns are built from the largest component down: append.
        if (col == nullptr)
          col = u;
        else
          {
            vec last = col;
            while (last->next != nullptr) last = last->next;
            last->next = u;
          }
      }
  return new Matrix(F, G, deg, cols);
}

// The columns of m follow those of this matrix: after two columns here, column 0 of m has index 2.
// The lists are copied, so the result has its own.
Matrix *Matrix::concat(const Matrix &m) const
{
  if (get_ring() != m.get_ring() || !mTarget->is_equal(m.mTarget))
    {
      ERROR("concat: expected matrices with the same target");
      return nullptr;
    }
  const FreeModule *G = mSource->direct_sum(m.mSource);
  if (G == nullptr) return nullptr;
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (vec v : mEntries) cols.push_back(R->copy_vec(v));
  for (vec v : m.mEntries) cols.push_back(R->copy_vec(v));
  return new Matrix(mTarget, G, mDegreeShift, cols);
}

// The index lists also fix the order of the result: c = (2, 0) puts old column 2 first. Both
// submodules are tested for null before the entries of c are used as indices into the columns.
Matrix *Matrix::sub_matrix(Xq_arrayint_const r, Xq_arrayint_const c) const
{
  const FreeModule *F = mTarget->sub_space(r);
  const FreeModule *G = mSource->sub_space(c);
  if (F == nullptr || G == nullptr) return nullptr;
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (int i = 0; i < c->len; i++)
    cols.push_back(R->sub_vector(mEntries[static_cast<size_t>(c->array[i])], r));
  return new Matrix(F, G, mDegreeShift, cols);
}

// All rows are kept, so columns are copied as they are, with no renumbering of components.
Matrix *Matrix::sub_matrix(Xq_arrayint_const c) const
{
  const FreeModule *G = mSource->sub_space(c);
  if (G == nullptr) return nullptr;
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (int i = 0; i < c->len; i++)
    cols.push_back(R->copy_vec(mEntries[static_cast<size_t>(c->array[i])]));
  return new Matrix(mTarget, G, mDegreeShift, cols);
}

// Only ring and ranks are compared, not the degrees of the modules. Sums and differences therefore
// take target, source and shift from the left operand.
static bool same_shape(const Matrix &a, const Matrix &b)
{
  if (a.get_ring() != b.get_ring())
    {
      ERROR("matrices have different base rings");
      return false;
    }
  if (a.n_rows() != b.n_rows() || a.n_cols() != b.n_cols())
    {
      ERROR("matrices have different shapes");
      return false;
    }
  return true;
}

Matrix *Matrix::operator+(const Matrix &m) const
{
  if (!same_shape(*this, m)) return nullptr;
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (int c = 0; c < n_cols(); c++) cols.push_back(R->add_vec(mEntries[c], m.mEntries[c]));
  return new Matrix(mTarget, mSource, mDegreeShift, cols);
}

Matrix *Matrix::operator-(const Matrix &m) const
{
  if (!same_shape(*this, m)) return nullptr;
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (int c = 0; c < n_cols(); c++)
    cols.push_back(R->subtract_vec(mEntries[c], m.mEntries[c]));
  return new Matrix(mTarget, mSource, mDegreeShift, cols);
}

// Column c of the product is this matrix applied to column c of m, so a 2 by 3 matrix times a 3 by
// 4 one has four columns of two rows. The inner modules need equal rank only. The shifts are
// multiplied as monomials, so shifts of 1 and 2 give 3.
Matrix *Matrix::operator*(const Matrix &m) const
{
  if (get_ring() != m.get_ring())
    {
      ERROR("matrix multiplication: different base rings");
      return nullptr;
    }
  if (n_cols() != m.n_rows())
    {
      ERROR("matrix multiplication: matrix sizes don't match");
      return nullptr;
    }
  const Ring *R = get_ring();
  const Monoid *D = mTarget->degree_monoid();
  int *deg = D->make_one();
  D->mult(mDegreeShift, m.mDegreeShift, deg);
  gc_vector<vec> cols;
  for (int c = 0; c < m.n_cols(); c++)
    cols.push_back(R->mult_vec_matrix(this, m.mEntries[c], false));
  return new Matrix(mTarget, m.mSource, deg, cols);
}

// opposite_mult puts the scalar on the right of each entry, which matters in rings where
// multiplication does not commute.
Matrix *Matrix::scalar_mult(const ring_elem a, bool opposite_mult) const
{
  const Ring *R = get_ring();
  gc_vector<vec> cols;
  for (vec v : mEntries)
    cols.push_back(opposite_mult ? R->rightmult_vec(v, a) : R->mult_vec(a, v));
  return new Matrix(mTarget, mSource, mDegreeShift, cols);
}

void Matrix::text_out(buffer &o) const
{
  const Ring *R = get_ring();
  int nrows = n_rows();
  std::vector<std::string> lines(static_cast<size_t>(nrows));
  for (int c = 0; c < n_cols(); c++)
    {
      std::vector<std::string> texts(static_cast<size_t>(nrows));
      size_t width = 0;
      for (int r = 0; r < nrows; r++)
        {
          buffer b;
          R->elem_text_out(b, elem(r, c), true, false, false);
          texts[r] = b.to_std_string();
          width = std::max(width, texts[r].size());
        }
      for (int r = 0; r < nrows; r++)
        {
          lines[r] += texts[r];
          // Each text is filled up to the column width plus one blank. In a column holding "x" and
          // "x2+1" the width is 4, so "x" gets four blanks and "x2+1" gets one. The blanks after
          // the last column are removed below.
          lines[r].append(width + 1 - texts[r].size(), ' ');
        }
    }
  for (std::string &line : lines)
    {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      o << line << newline;
    }
}
