/*
 * Lets callers across a C boundary build, read, edit, factor and measure mutable matrices. The
 * usual path runs through guarded, so that an exception below becomes a recorded error plus a
 * failure value such as null, false or -1. Inside it, arguments are tested for null, ring, range
 * or size while they are still signed ints, then cast to size_t and handed to the MutableMatrix
 * method that does the work. Matrices produced by an operation pass through intern on their way
 * out, while the elementary edits work in place and answer a bool. A few functions at the end pass
 * the work to separate LU and lattice reduction code instead.
 */
#include "interface/mutable-matrix.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <limits>

#include "exceptions.hpp"
#include "fplll-interface.hpp"
#include "fractionfreeLU.hpp"
#include "interface/boundary-checks.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mat-util.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/computations/LLLoperations.hpp"
#include "platform/computations/ntl-lll.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/ring.hpp"
#include "platform/services/mpfr-collected.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// Runs body; an exception thrown below becomes the pending message and the
// call gives failure instead.  The text of an exception is data, never a
// format.
template <typename Result, typename Body>
Result guarded(Result failure, Body &&body)
{
  return boundary::guarded(failure, "a mutable-matrix operation", body);
}

// Serves bodies without a result: the 0 is a dummy that gets dropped, so a caller learns of a
// failure only from the recorded error.
template <typename Body>
void guarded_void(Body &&body)
{
  guarded(0, [&] {
    body();
    return 0;
  });
}

// Lets null through, so a method that answers null for "no result" needs no test before its answer
// is interned. It is applied to the results of operations, not to a matrix that is merely handed
// back, as in rawMutableMatrixClean.
MutableMatrix *intern(MutableMatrix *M)
{
  return M == nullptr ? nullptr : internMutableMatrix(M);
}

// The sign is tested first because the comparison is made in size_t, where -1 turns into the
// largest value. With count 3 the indices 0, 1 and 2 pass; with count 0 none does.
bool valid_index(int i, size_t count) { return i >= 0 && static_cast<size_t>(i) < count; }

// Rings are compared by address, so two rings built separately count as different. A null element
// answers false, but M is dereferenced, so callers check M beforehand.
bool same_ring(const MutableMatrix *M, const RingElement *a)
{
  return a != nullptr && a->get_ring() == M->get_ring();
}

// Highest index, for use in error texts only. An empty matrix gives -1, and the message then reads
// 0 .. -1.
int top_index(size_t count) { return static_cast<int>(count) - 1; }

// M and r given, r over M's ring.
void need_scalar(const MutableMatrix *M, const RingElement *r)
{
  // The order matters: same_ring dereferences M, and a null r is to be reported as missing rather
  // than as lying in another ring.
  boundary::need(M, "a mutable matrix");
  boundary::need(r, "a ring element");
  if (!same_ring(M, r)) throw exc::engine_error("expected same ring");
}

// Every index below count; message otherwise.
void need_indices(size_t count, const char *message, std::initializer_list<int> indices)
{
  // Throws at the first bad index, so it must be called under guarded, and ahead of the edit it
  // protects.
  for (int i : indices)
    if (!valid_index(i, count)) throw exc::engine_error(message);
}

// Boundary checks of a block permutation: the block start .. start+len-1
// and every start + perm[k] inside 0 .. count-1, and perm a permutation of
// 0 .. len-1 (checked here so that no bad entry reaches the matrix).
bool permutation_in_range(int start, Xq_arrayint_const perm, size_t count, const char *what)
{
  // The sum is formed in 64 bits, so a start near the int maximum cannot wrap. The block may end
  // exactly at count: start 2 with 3 entries needs a count of at least 5.
  if (perm == nullptr || perm->len < 0 || start < 0 ||
      static_cast<uint64_t>(start) + static_cast<uint64_t>(perm->len) > count)
    {
      ERROR("%s indices out of range", what);
      return false;
    }
  for (int32_t k = 0; k < perm->len; k++)
    {
      // Entries are offsets from start: with start 2 and perm [1, 0, 2] this visits 3, 2 and 4.
      // Widening start before the addition keeps a large entry from overflowing an int.
      int64_t v = static_cast<int64_t>(start) + perm->array[k];
      if (v < 0 || static_cast<uint64_t>(v) >= count)
        {
          ERROR("%s indices out of range", what);
          return false;
        }
    }
  // Range alone does not make a permutation. With start 0, [0, 0] passes the loop although it
  // repeats an entry, and with start 2 an entry of -1 passes as index 1.
  return mat_check_permutation(perm);
}

// One block holds the length header and n pointers; n counts pointers, not bytes. The caller has
// to set len and fill the slots before handing the array out.
template <typename T>
Xq_array_of<T> *new_object_array(size_t n)
{
  return static_cast<Xq_array_of<T> *>(getmem(sizeof(Xq_array_of<T>) + n * sizeof(T *)));
}

}  // namespace

// ---- construction, conversion and queries -------------------------------------------

extern "C" MutableMatrix *IXq_MutableMatrix_identity(const Ring *R, int n, bool dense)
{
  return guarded<MutableMatrix *>(nullptr, [&]() -> MutableMatrix * {
    boundary::need(R, "a ring");
    // Tested while n is still signed; after the cast a negative size would look like a huge one.
    // Zero is allowed and asks for an empty matrix.
    if (n < 0)
      {
        ERROR("expected nonnegative integer");
        return nullptr;
      }
    // Only dense storage is measured beforehand, because it holds n * n entries although just n of
    // them are nonzero. At n = 100000 that is already 10000000000 entries.
    if (dense) boundary::dense_size_ok(static_cast<uint64_t>(n), static_cast<uint64_t>(n));
    MutableMatrix *M = MutableMatrix::identity(R, static_cast<size_t>(n), dense);
    // Null is the factory's way of saying that it has no mutable matrix for this ring, so it is
    // turned into an error here and not interned.
    if (M == nullptr)
      {
        ERROR("mutable matrices over this ring are not implemented");
        return nullptr;
      }
    return intern(M);
  });
}

extern "C" MutableMatrix *IXq_MutableMatrix_make(const Ring *R, int nrows, int ncols, bool dense)
{
  return guarded<MutableMatrix *>(nullptr, [&]() -> MutableMatrix * {
    boundary::need(R, "a ring");
    // Either count may be zero, so a 0 by 5 matrix is a valid request; the null test further down
    // concerns the ring, not the shape.
    if (nrows < 0 || ncols < 0)
      {
        ERROR("expected nonnegative integers");
        return nullptr;
      }
    if (dense) boundary::dense_size_ok(static_cast<uint64_t>(nrows), static_cast<uint64_t>(ncols));
    MutableMatrix *M = MutableMatrix::zero_matrix(R, static_cast<size_t>(nrows),
                                                  static_cast<size_t>(ncols), dense);
    if (M == nullptr)
      {
        ERROR("mutable matrices over this ring are not implemented");
        return nullptr;
      }
    return intern(M);
  });
}

extern "C" MutableMatrix *IXq_MutableMatrix_from_matrix(const Matrix *m, bool prefer_dense)
{
  return guarded<MutableMatrix *>(nullptr, [&]() -> MutableMatrix * {
    boundary::need(m, "a matrix");
    // No sizes need checking on this path, since ring, shape and entries all come from m.
    MutableMatrix *M = MutableMatrix::from_matrix(m, prefer_dense);
    if (M == nullptr)
      {
        ERROR("mutable matrices over this ring are not implemented");
        return nullptr;
      }
    return intern(M);
  });
}

extern "C" const Matrix *IXq_MutableMatrix_to_matrix(const MutableMatrix *M)
{
  return guarded<const Matrix *>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    return M->to_matrix();
  });
}

extern "C" Xq_string IXq_MutableMatrix_to_string(const MutableMatrix *M)
{
  return guarded<Xq_string>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    buffer o;
    M->text_out(o);
    return o.to_string();
  });
}

extern "C" unsigned int rawMutableMatrixHash(const MutableMatrix *M)
{
  return guarded(0u, [&] {
    boundary::need(M, "a mutable matrix");
    return static_cast<unsigned int>(M->hash());
  });
}

// Works without guarded and tests null by hand. Failure is -1 because 0 is a valid row count.
extern "C" int IXq_MutableMatrix_n_rows(const MutableMatrix *M)
{
  if (M == nullptr)
    {
      ERROR("expected a mutable matrix, got null");
      return -1;
    }
  return static_cast<int>(M->n_rows());
}

// Follows IXq_MutableMatrix_n_rows, including -1 for a null matrix, so that a matrix without
// columns can still answer 0.
extern "C" int IXq_MutableMatrix_n_cols(const MutableMatrix *M)
{
  if (M == nullptr)
    {
      ERROR("expected a mutable matrix, got null");
      return -1;
    }
  return static_cast<int>(M->n_cols());
}

extern "C" bool rawMutableMatrixIsDense(const MutableMatrix *M)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    return M->is_dense();
  });
}

// False stands for a failed call as well as for a nonzero matrix; the recorded error is what tells
// the two apart.
extern "C" bool IXq_MutableMatrix_is_zero(const MutableMatrix *M)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    return M->is_zero();
  });
}

// Both matrices must be given, but their shapes and rings are not compared here; that is left to
// is_equal. As in IXq_MutableMatrix_is_zero, false can also mean failure.
extern "C" bool IXq_MutableMatrix_is_equal(const MutableMatrix *M, const MutableMatrix *N)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need(N, "a mutable matrix");
    return M->is_equal(N);
  });
}

extern "C" MutableMatrix *IXq_MutableMatrix_copy(const MutableMatrix *M, bool prefer_dense)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    return intern(M->copy(prefer_dense));
  });
}

extern "C" MutableMatrix *rawMutableMatrixTranspose(const MutableMatrix *M)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    return intern(M->transpose());
  });
}

extern "C" MutableMatrix *IXq_MutableMatrix_submatrix(const MutableMatrix *M, Xq_arrayint rows,
                                                      Xq_arrayint cols)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need_array(rows, "an integer array");
    boundary::need_array(cols, "an integer array");
    return intern(M->submatrix(rows, cols));
  });
}

extern "C" MutableMatrix *IXq_MutableMatrix_submatrix1(const MutableMatrix *M, Xq_arrayint cols)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need_array(cols, "an integer array");
    return intern(M->submatrix(cols));
  });
}

extern "C" MutableMatrix *rawMutableMatrixPromote(const Ring *, const MutableMatrix *)
{
  ERROR("MutableMatrix promote not implemented yet");
  return nullptr;
}

extern "C" MutableMatrix *rawMutableMatrixLift(int *success, const Ring *, const MutableMatrix *)
{
  if (success != nullptr) *success = 0;
  return nullptr;
}

// ---- entries ------------------------------------------------------------------------------

extern "C" const RingElement *IXq_MutableMatrix_get_entry(const MutableMatrix *M, int r, int c)
{
  return guarded<const RingElement *>(nullptr, [&]() -> const RingElement * {
    boundary::need(M, "a mutable matrix");
    // Rows are tested before columns, so one call reports at most one bad index. For 3 rows and r
    // = 5 the text gives 5 as out of range 0 .. 2.
    if (!valid_index(r, M->n_rows()))
      {
        ERROR("matrix row index %d out of range 0 .. %d", r, top_index(M->n_rows()));
        return nullptr;
      }
    if (!valid_index(c, M->n_cols()))
      {
        ERROR("matrix column index %d out of range 0 .. %d", c, top_index(M->n_cols()));
        return nullptr;
      }
    // get_entry hands the entry back through this variable, and make_raw then pairs it with M's
    // ring for the caller.
    ring_elem value = ring_elem::from_word(0);
    M->get_entry(static_cast<size_t>(r), static_cast<size_t>(c), value);
    return RingElement::make_raw(M->get_ring(), value);
  });
}

// Lists all entries row by row, zeros included, so a sparse M costs as much here as a dense one: a
// ring element is made for each of its rows times columns cells.
extern "C" engine_RawRingElementArrayArrayOrNull IXq_MutableMatrix_get_entries(
    const MutableMatrix *M)
{
  return guarded<engine_RawRingElementArrayArrayOrNull>(
      nullptr, [&]() -> engine_RawRingElementArrayArrayOrNull {
    boundary::need(M, "a mutable matrix");
        size_t m = M->n_rows(), n = M->n_cols();
        // The len fields are int32_t and could not hold a larger count. A count of 2147483648
        // turns into -2147483648 in the cast for the message, hence its wording.
        if (m > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
            n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
          {
            ERROR("internal error: matrix has a negative size %d by %d", static_cast<int>(m),
                  static_cast<int>(n));
            return nullptr;
          }
        const Ring *R = M->get_ring();
        // The outer array holds one pointer per row: a 2 by 3 matrix gives 2 rows of 3 elements.
        // Without rows the result is an array of length 0, not null, so null remains the mark of
        // failure.
        auto *result = new_object_array<engine_RawRingElementArray_struct>(m);
        result->len = static_cast<int32_t>(m);
        for (size_t r = 0; r < m; r++)
          {
            auto *row = new_object_array<const RingElement>(n);
            row->len = static_cast<int32_t>(n);
            for (size_t c = 0; c < n; c++)
              {
                ring_elem value = ring_elem::from_word(0);
                M->get_entry(r, c, value);
                row->array[c] = RingElement::make_raw(R, value);
              }
            result->array[r] = row;
          }
        return result;
      });
}

extern "C" bool IXq_MutableMatrix_set_entry(MutableMatrix *M, int r, int c, const RingElement *a)
{
  return guarded(false, [&] {
    // set_entry receives the bare value without its ring, so an element of another ring has to be
    // caught here. The call also covers the null test on M that the size queries below rely on.
    need_scalar(M, a);
    if (!valid_index(r, M->n_rows()))
      {
        ERROR("row index %d out of range 0..%d", r, top_index(M->n_rows()));
        return false;
      }
    if (!valid_index(c, M->n_cols()))
      {
        ERROR("column index %d out of range 0..%d", c, top_index(M->n_cols()));
        return false;
      }
    M->set_entry(static_cast<size_t>(r), static_cast<size_t>(c), a->get_value());
    return true;
  });
}

extern "C" bool IXq_MutableMatrix_set_values(MutableMatrix *M, Xq_arrayint rows, Xq_arrayint cols,
                                             engine_RawRingElementArray values)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::length_ok(rows, "an integer array");
    boundary::length_ok(cols, "an integer array");
    // The three arrays are parallel lists: rows [0, 1] and cols [2, 2] with two values address the
    // cells (0, 2) and (1, 2). The null tests stand first in the chain because the length tests
    // dereference the pointers.
    if (rows == nullptr || cols == nullptr || values == nullptr || rows->len != cols->len ||
        rows->len != values->len)
      {
        ERROR("expected the same number of row indices, column indices and values");
        return false;
      }
    return M->set_values(rows, cols, values);
  });
}

extern "C" const RingElement *IXq_Matrix_dot_product(const MutableMatrix *M, int c1, int c2)
{
  return guarded<const RingElement *>(nullptr, [&]() -> const RingElement * {
    // A negative index becomes a word beyond every count, which the
    // operation refuses.
    ring_elem value = ring_elem::from_word(0);
    // A refusal comes back as false and is passed on as null; value is read only after a true
    // answer.
    if (!M->dot_product(static_cast<size_t>(c1), static_cast<size_t>(c2), value)) return nullptr;
    return RingElement::make_raw(M->get_ring(), value);
  });
}

// ---- elementary operations -----------------------------------------------------------------

extern "C" bool IXq_MutableMatrix_row_swap(MutableMatrix *M, int i, int j)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // Both indices are checked before the swap starts, so a bad j cannot leave half an exchange
    // behind. Equal indices are let through.
    need_indices(M->n_rows(), "row index out of range", {i, j});
    return M->interchange_rows(static_cast<size_t>(i), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_column_swap(MutableMatrix *M, int i, int j)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    need_indices(M->n_cols(), "column index out of range", {i, j});
    return M->interchange_columns(static_cast<size_t>(i), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_row_operation(MutableMatrix *M, int i, const RingElement *r,
                                                int j)
{
  return guarded(false, [&] {
    // Stands in for the separate null test on M, so it has to come before need_indices, whose
    // first argument already calls M->n_rows().
    need_scalar(M, r);
    need_indices(M->n_rows(), "row index out of range", {i, j});
    return M->row_op(static_cast<size_t>(i), r->get_value(), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_column_operation(MutableMatrix *M, int i, const RingElement *r,
                                                   int j)
{
  return guarded(false, [&] {
    need_scalar(M, r);
    // Both indices are columns here, so both are held against the column count; in the row version
    // they are held against the row count.
    need_indices(M->n_cols(), "column index out of range", {i, j});
    return M->column_op(static_cast<size_t>(i), r->get_value(), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_row_scale(MutableMatrix *M, const RingElement *r, int i)
{
  return guarded(false, [&] {
    need_scalar(M, r);
    need_indices(M->n_rows(), "row index out of range", {i});
    // The argument order is turned round: callers pass the element and then the row, while
    // scale_row takes the row first.
    return M->scale_row(static_cast<size_t>(i), r->get_value());
  });
}

extern "C" bool IXq_MutableMatrix_column_scale(MutableMatrix *M, const RingElement *r, int i)
{
  return guarded(false, [&] {
    need_scalar(M, r);
    need_indices(M->n_cols(), "column index out of range", {i});
    return M->scale_column(static_cast<size_t>(i), r->get_value());
  });
}

namespace {
// Checks the four coefficients together, so that a 2 by 2 step does not begin with one of them
// foreign. It stops at the first mismatch and so records one error at most. Null would count as a
// mismatch too, but the callers report null earlier with a message of its own.
bool all_in_ring(const MutableMatrix *M, const RingElement *a1, const RingElement *a2,
                 const RingElement *b1, const RingElement *b2)
{
  for (const RingElement *a : {a1, a2, b1, b2})
    if (!same_ring(M, a))
      {
        ERROR("expected elements in the same ring");
        return false;
      }
  return true;
}
}  // namespace

extern "C" bool IXq_MutableMatrix_column_2by2(MutableMatrix *M, int c1, int c2,
                                              const RingElement *a1, const RingElement *a2,
                                              const RingElement *b1, const RingElement *b2)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // The coefficients are tested for null one by one because get_value is called on each of them
    // below.
    boundary::need(a1, "a ring element");
    boundary::need(a2, "a ring element");
    boundary::need(b1, "a ring element");
    boundary::need(b2, "a ring element");
    if (!all_in_ring(M, a1, a2, b1, b2)) return false;
    return M->column2by2(static_cast<size_t>(c1), static_cast<size_t>(c2), a1->get_value(),
                         a2->get_value(), b1->get_value(), b2->get_value());
  });
}

// Row counterpart of IXq_MutableMatrix_column_2by2, with the same order of checks: null, then
// ring, then the operation. The coefficients keep the order a1, a2, b1, b2 in both.
extern "C" bool IXq_MutableMatrix_row_2by2(MutableMatrix *M, int r1, int r2,
                                           const RingElement *a1, const RingElement *a2,
                                           const RingElement *b1, const RingElement *b2)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need(a1, "a ring element");
    boundary::need(a2, "a ring element");
    boundary::need(b1, "a ring element");
    boundary::need(b2, "a ring element");
    if (!all_in_ring(M, a1, a2, b1, b2)) return false;
    return M->row2by2(static_cast<size_t>(r1), static_cast<size_t>(r2), a1->get_value(),
                      a2->get_value(), b1->get_value(), b2->get_value());
  });
}

extern "C" bool IXq_MutableMatrix_row_permute(MutableMatrix *M, int start, Xq_arrayint perm)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need_array(perm, "an integer array");
    // The permuted block starts at start and has to fit in the rows: with 4 rows, start = 2 leaves
    // room for at most 2 entries. The string only words the message.
    if (!permutation_in_range(start, perm, M->n_rows(), "row")) return false;
    return M->row_permute(static_cast<size_t>(start), perm);
  });
}

extern "C" bool IXq_MutableMatrix_column_permute(MutableMatrix *M, int start, Xq_arrayint perm)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    boundary::need_array(perm, "an integer array");
    // The same block check, held against the column count; start is cast only after this has ruled
    // out a negative one.
    if (!permutation_in_range(start, perm, M->n_cols(), "column")) return false;
    return M->column_permute(static_cast<size_t>(start), perm);
  });
}

extern "C" bool IXq_MutableMatrix_insert_columns(MutableMatrix *M, int i, int n)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // Only the signs are tested here, ahead of the casts. Whether i lies past the last column is
    // left to insert_columns.
    if (i < 0 || n < 0)
      {
        ERROR("cannot insert %d columns before column %d", n, i);
        return false;
      }
    // Measures the shape after the insertion, not the present one: a 10 by 5 matrix with n = 3
    // asks for 10 by 8. It must come before the insertion, so that a refusal leaves M as it was.
    if (M->is_dense()) boundary::dense_size_ok(M->n_rows(), M->n_cols() + static_cast<size_t>(n));
    return M->insert_columns(static_cast<size_t>(i), static_cast<size_t>(n));
  });
}

extern "C" bool IXq_MutableMatrix_insert_rows(MutableMatrix *M, int i, int n)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    if (i < 0 || n < 0)
      {
        ERROR("cannot insert %d rows before row %d", n, i);
        return false;
      }
    // Here the row count grows, so a 10 by 5 matrix with n = 3 is measured as 13 by 5.
    if (M->is_dense()) boundary::dense_size_ok(M->n_rows() + static_cast<size_t>(n), M->n_cols());
    return M->insert_rows(static_cast<size_t>(i), static_cast<size_t>(n));
  });
}

extern "C" bool IXq_MutableMatrix_delete_columns(MutableMatrix *M, int i, int j)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // The ends may coincide but not be reversed: 2 .. 2 passes, 3 .. 2 is refused. Whether j still
    // lies inside the matrix is left to delete_columns.
    if (i < 0 || j < 0 || i > j)
      {
        ERROR("cannot delete columns %d .. %d", i, j);
        return false;
      }
    return M->delete_columns(static_cast<size_t>(i), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_delete_rows(MutableMatrix *M, int i, int j)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // The same rule for rows; the signs have to be settled before both ends are cast to size_t.
    if (i < 0 || j < 0 || i > j)
      {
        ERROR("cannot delete rows %d .. %d", i, j);
        return false;
      }
    return M->delete_rows(static_cast<size_t>(i), static_cast<size_t>(j));
  });
}

extern "C" bool IXq_MutableMatrix_reduce_by_pivots(MutableMatrix *M)
{
  return guarded(false, [&] {
    boundary::need(M, "a mutable matrix");
    // The method's answer, if it has one, is not looked at, so the true below says only that no
    // exception was thrown.
    M->reduce_by_pivots();
    return true;
  });
}

extern "C" bool IXq_MutableMatrix_sort_columns(MutableMatrix *, int, int)
{
  ERROR("not re-implemented yet");
  return false;
}

// ---- linear algebra ------------------------------------------------------------------------

extern "C" Xq_arrayint rawLU(const MutableMatrix *A, MutableMatrix *L, MutableMatrix *U)
{
  return guarded<Xq_arrayint>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(L, "a mutable matrix");
    boundary::need(U, "a mutable matrix");
    // A is only read. The factors go into L and U, which the caller therefore has to supply as
    // existing matrices.
    return A->LU(L, U);
  });
}

extern "C" Xq_arrayint rawLUincremental(Xq_arrayint P, MutableMatrix *LU, const MutableMatrix *v,
                                        int m)
{
  return guarded<Xq_arrayint>(nullptr, [&]() -> Xq_arrayint {
    boundary::length_ok(P, "an integer array");
    boundary::need(LU, "a mutable matrix");
    boundary::need(v, "a mutable matrix");
    // The operation trusts its arguments; everything it would index is
    // checked here.
    size_t n = LU->n_rows();
    // m must name an existing column and may equal the row count but not exceed it. With 3 rows
    // and 5 columns m runs from 0 to 3; with 3 rows and 2 columns only 0 and 1 pass.
    if (m < 0 || static_cast<size_t>(m) >= LU->n_cols() || static_cast<size_t>(m) > n)
      {
        ERROR("expected a column index 0 <= m < %d and m <= %d", static_cast<int>(LU->n_cols()),
              static_cast<int>(n));
        return nullptr;
      }
    if (v->n_cols() == 0)
      {
        ERROR("expected a matrix with at least one column");
        return nullptr;
      }
    // P may be longer than the row count of LU. Just its first n entries are tied to rows of v
    // below, but the whole of P still has to be a permutation.
    if (P == nullptr || P->len < 0 || static_cast<size_t>(P->len) < n)
      {
        ERROR("expected a permutation of length at least %d", static_cast<int>(n));
        return nullptr;
      }
    size_t vrows = v->n_rows();
    std::vector<unsigned char> seen(static_cast<size_t>(P->len), 0);
    std::vector<size_t> perm(static_cast<size_t>(P->len));
    for (int32_t i = 0; i < P->len; i++)
      {
        int32_t p = P->array[i];
        // The tests run in this order so that seen is indexed only with a value already known to
        // be in range. A repeated value is caught by the mark its first occurrence left.
        bool bad = p < 0 || static_cast<size_t>(p) >= seen.size() || seen[static_cast<size_t>(p)];
        // The first n entries select rows of v and so must lie below its row count as well. With n
        // = 2, a v of 2 rows and P = [0, 2, 1], the 2 is a proper permutation entry but is refused
        // at position 1.
        if (!bad && static_cast<size_t>(i) < n && static_cast<size_t>(p) >= vrows) bad = true;
        if (bad)
          {
            ERROR("expected permutation");
            return nullptr;
          }
        seen[static_cast<size_t>(p)] = 1;
        // LUincremental takes a vector of size_t, so the checked entries are copied over; the
        // caller's array P is not written to here.
        perm[static_cast<size_t>(i)] = static_cast<size_t>(p);
      }
    return LU->LUincremental(perm, v, m);
  });
}

// Delivers its answer in x and returns nothing, so a refusal shows only as a recorded error. m
// must be a column of Lv and may not exceed the row count of either matrix: with Lv 4 by 5 and x 3
// by 1, it runs from 0 to 3.
extern "C" void rawTriangularSolve(MutableMatrix *Lv, MutableMatrix *x, int m, int strategy)
{
  guarded_void([&] {
    boundary::need(Lv, "a mutable matrix");
    boundary::need(x, "a mutable matrix");
    // The operation trusts its arguments; everything it would index is
    // checked here.
    if (m < 0 || static_cast<size_t>(m) >= Lv->n_cols() || static_cast<size_t>(m) > Lv->n_rows() ||
        static_cast<size_t>(m) > x->n_rows())
      {
        ERROR("expected a column index 0 <= m < %d, with m at most the number of rows",
              static_cast<int>(Lv->n_cols()));
        return;
      }
    // Required even for m = 0, since x has to offer a column for the solution.
    if (x->n_cols() == 0)
      {
        ERROR("expected a matrix with at least one column");
        return;
      }
    Lv->triangularSolve(x, m, strategy);
  });
}

extern "C" bool rawEigenvalues(MutableMatrix *A, MutableMatrix *eigenvalues,
                               bool is_symm_or_hermitian)
{
  return guarded(false, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(eigenvalues, "a mutable matrix");
    // The flag is passed on as the caller's statement about A; no test for symmetry is made here.
    return A->eigenvalues(eigenvalues, is_symm_or_hermitian);
  });
}

extern "C" bool rawEigenvectors(MutableMatrix *A, MutableMatrix *eigenvalues,
                                MutableMatrix *eigenvectors, bool is_symm_or_hermitian)
{
  return guarded(false, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(eigenvalues, "a mutable matrix");
    boundary::need(eigenvectors, "a mutable matrix");
    // Values and vectors go to two matrices of the same type, so the compiler would not notice if
    // the two arguments were swapped.
    return A->eigenvectors(eigenvalues, eigenvectors, is_symm_or_hermitian);
  });
}

extern "C" bool rawSVD(MutableMatrix *A, MutableMatrix *Sigma, MutableMatrix *U,
                       MutableMatrix *VT, bool use_divide_and_conquer)
{
  return guarded(false, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(Sigma, "a mutable matrix");
    boundary::need(U, "a mutable matrix");
    boundary::need(VT, "a mutable matrix");
    // Sigma comes before U and VT, both here and in the method. All three have one type, so a
    // changed order would still compile.
    return A->SVD(Sigma, U, VT, use_divide_and_conquer);
  });
}

extern "C" bool rawLeastSquares(MutableMatrix *A, MutableMatrix *B, MutableMatrix *X,
                                bool assume_full_rank)
{
  return guarded(false, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    boundary::need(X, "a mutable matrix");
    // Holding both rings against A's also makes B and X agree with each other.
    if (B->get_ring() != A->get_ring() || X->get_ring() != A->get_ring())
      {
        ERROR("expected matrices with same base ring");
        return false;
      }
    // The equations are matched row by row: a 5 by 2 matrix A needs a B with 5 rows and leaves its
    // column count open. X is not measured here, as it receives the answer.
    if (B->n_rows() != A->n_rows())
      {
        ERROR("expected matrices with the same number of rows");
        return false;
      }
    return A->least_squares(B, X, assume_full_rank);
  });
}

extern "C" bool rawQR(const MutableMatrix *A, MutableMatrix *Q, MutableMatrix *R, bool return_QR)
{
  return guarded(false, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(Q, "a mutable matrix");
    boundary::need(R, "a mutable matrix");
    return A->QR(Q, R, return_QR);
  });
}

extern "C" long rawLinAlgRank(MutableMatrix *M)
{
  // Failure is -1 because 0 is the proper rank of a zero matrix. The L suffix makes the result
  // type long.
  return guarded(-1L, [&] {
    boundary::need(M, "a mutable matrix");
    return static_cast<long>(M->rank());
  });
}

extern "C" const RingElement *rawLinAlgDeterminant(MutableMatrix *A)
{
  return guarded<const RingElement *>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    return A->determinant();
  });
}

extern "C" MutableMatrix *rawLinAlgInverse(MutableMatrix *A)
{
  return guarded<MutableMatrix *>(nullptr, [&]() -> MutableMatrix * {
    boundary::need(A, "a mutable matrix");
    MutableMatrix *B = A->invert();
    // invert reports a matrix without an inverse by null. Here that counts as an error, unlike in
    // the solvers below, where null is a proper answer.
    if (B == nullptr)
      {
        ERROR("matrix not invertible");
        return nullptr;
      }
    return intern(B);
  });
}

extern "C" MutableMatrix *rawLinAlgRREF(MutableMatrix *A)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    return intern(A->rowReducedEchelonForm());
  });
}

extern "C" Xq_arrayint rawLinAlgRankProfile(MutableMatrix *A, bool row_profile)
{
  return guarded<Xq_arrayint>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    return A->rankProfile(row_profile);
  });
}

extern "C" MutableMatrix *rawLinAlgNullSpace(MutableMatrix *A)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    return intern(A->nullSpace());
  });
}

namespace {
// The solvers: *success stays 1 when the operation answered (a null answer
// means no solution), and becomes 0 when it failed.
template <typename Solve>
MutableMatrix *solve_with_flag(int *success, Solve &&solve)
{
  // Starts as true and is cleared only after both solve and intern have returned, so an exception
  // in either leaves it set. The null result alone could not tell a failure from a system without
  // a solution.
  bool failed = true;
  MutableMatrix *X = guarded<MutableMatrix *>(nullptr, [&] {
    MutableMatrix *result = intern(solve());
    failed = false;
    return result;
  });
  // Three outcomes are possible: a matrix with 1, null with 1 for no solution, and null with 0 for
  // a failure. A caller may pass a null success and give up telling the last two apart.
  if (success != nullptr) *success = failed ? 0 : 1;
  return X;
}
}  // namespace

extern "C" MutableMatrix *rawLinAlgSolve(const MutableMatrix *A, const MutableMatrix *B,
                                         int *success)
{
  // Holds only while the solver runs; solve_with_flag writes the final value when it is done.
  if (success != nullptr) *success = 1;
  return solve_with_flag(success, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    return A->solveLinear(B);
  });
}

// Differs from rawLinAlgSolve only in the method it calls; null and *success are to be read in the
// same way. The null tests sit inside the lambda, so a missing matrix also ends with *success = 0.
extern "C" MutableMatrix *rawLinAlgSolveInvertible(const MutableMatrix *A, const MutableMatrix *B,
                                                   int *success)
{
  if (success != nullptr) *success = 1;
  return solve_with_flag(success, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    return A->solveInvertible(B);
  });
}

extern "C" bool rawLinAlgAddMult(MutableMatrix *C, const MutableMatrix *A, const MutableMatrix *B)
{
  return guarded(false, [&] {
    boundary::need(C, "a mutable matrix");
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    // C is changed in place, so a caller who still needs its old entries has to copy it first. The
    // true below means only that no exception was thrown.
    C->addMultipleTo(A, B);
    return true;
  });
}

extern "C" bool rawLinAlgSubMult(MutableMatrix *C, const MutableMatrix *A, const MutableMatrix *B)
{
  return guarded(false, [&] {
    boundary::need(C, "a mutable matrix");
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    // The subtracting twin of rawLinAlgAddMult: C is again the matrix that changes, while A and B
    // are only read.
    C->subtractMultipleTo(A, B);
    return true;
  });
}

extern "C" MutableMatrix *rawLinAlgMult(const MutableMatrix *A, const MutableMatrix *B)
{
  return guarded<MutableMatrix *>(nullptr, [&] {
    boundary::need(A, "a mutable matrix");
    boundary::need(B, "a mutable matrix");
    // Leaves both operands as they are and hands the product out as a matrix of its own, where
    // rawLinAlgAddMult reuses C.
    return intern(A->mult(B));
  });
}

extern "C" const RingElement *rawLinAlgCharPoly(MutableMatrix *)
{
  ERROR("characteristic polynomial not implemented yet");
  return nullptr;
}

extern "C" const RingElement *rawLinAlgMinPoly(MutableMatrix *)
{
  ERROR("minimal polynomial not implemented yet");
  return nullptr;
}

// ---- cleaning and norms -----------------------------------------------------------------------

namespace {
// A precision of 0 marks a ring that is not over RR or CC, where there are no tiny values to clean
// away. The error is recorded here, so callers just return null. R must not be null.
bool has_precision(const Ring *R)
{
  if (R->get_precision() != 0) return true;
  ERROR("expected ring over an RR or CC");
  return false;
}
}  // namespace

extern "C" const Matrix *rawMatrixClean(mpfr_srcptr epsilon, const Matrix *M)
{
  return guarded<const Matrix *>(nullptr, [&]() -> const Matrix * {
    boundary::need(epsilon, "a real number");
    boundary::need(M, "a matrix");
    if (!has_precision(M->get_ring())) return nullptr;
    // M is const and the cleaned matrix is the return value, so callers must use the result and
    // not M.
    return M->clean(epsilon);
  });
}

extern "C" const RingElement *rawRingElementClean(mpfr_srcptr epsilon, const RingElement *f)
{
  return guarded<const RingElement *>(nullptr, [&]() -> const RingElement * {
    boundary::need(epsilon, "a real number");
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    if (!has_precision(R)) return nullptr;
    // zeroize_tiny returns a value, which is wrapped in an element of the same ring; f is const
    // and keeps its own.
    return RingElement::make_raw(R, R->zeroize_tiny(epsilon, f->get_value()));
  });
}

extern "C" MutableMatrix *rawMutableMatrixClean(mpfr_srcptr epsilon, MutableMatrix *M)
{
  return guarded<MutableMatrix *>(nullptr, [&]() -> MutableMatrix * {
    boundary::need(epsilon, "a real number");
    boundary::need(M, "a mutable matrix");
    if (!has_precision(M->get_ring())) return nullptr;
    // Cleaning happens in place and the caller gets its own pointer back, which is why no intern
    // follows.
    M->clean(epsilon);
    return M;
  });
}

extern "C" mpfr_srcptr rawMatrixNorm(mpfr_srcptr p, const Matrix *M)
{
  return guarded<mpfr_srcptr>(nullptr, [&] {
    boundary::need(p, "a real number");
    boundary::need(M, "a matrix");
    return M->norm(p);
  });
}

extern "C" mpfr_srcptr rawRingElementNorm(mpfr_srcptr p, const RingElement *f)
{
  return guarded<mpfr_srcptr>(nullptr, [&]() -> mpfr_srcptr {
    boundary::need(p, "a real number");
    boundary::need(f, "a ring element");
    const Ring *R = f->get_ring();
    if (!has_precision(R)) return nullptr;
    mpfr_ptr norm = mpfr_collected_zero(mpfr_get_prec(p));
    // Tests for an infinite p through its reciprocal: 1/infinity is zero in MPFR, while p = 2
    // gives 0.5 and is refused. The number is allocated with the precision of p, and the final
    // norm keeps that precision.
    mpfr_ui_div(norm, 1, p, MPFR_RNDN);
    if (!mpfr_zero_p(norm))
      {
        ERROR("Lp norm only implemented for p = infinity");
        return nullptr;
      }
    // The scratch value now becomes the running maximum. It must start from zero, as
    // increase_maxnorm works on what it finds there.
    mpfr_set_zero(norm, 1);
    R->increase_maxnorm(norm, f->get_value());
    return norm;
  });
}

extern "C" mpfr_srcptr rawMutableMatrixNorm(mpfr_srcptr, const MutableMatrix *M)
{
  return guarded<mpfr_srcptr>(nullptr, [&] {
    boundary::need(M, "a mutable matrix");
    return M->norm();
  });
}

// ---- random fills --------------------------------------------------------------------------

extern "C" void rawMutableMatrixFillRandom(MutableMatrix *M, long n)
{
  guarded_void([&] {
    boundary::need(M, "a mutable matrix");
    size_t nrows = M->n_rows(), ncols = M->n_cols();
    const Ring *R = M->get_ring();
    // Without a cell there is nothing to fill, and rawRandomInt would be asked to draw from an
    // empty range.
    if (nrows == 0 || ncols == 0) return;
    // Indices cross as 32-bit integers, so the counts fit.
    auto m32 = static_cast<int32_t>(nrows), n32 = static_cast<int32_t>(ncols);
    // Positions are drawn independently, so a cell can come up twice and then keeps the later
    // value: n = 5 may set fewer than five cells. For n <= 0 the loop does not run.
    for (long k = 0; k < n; k++)
      {
        int32_t r = rawRandomInt(m32);
        int32_t c = rawRandomInt(n32);
        ring_elem a = R->random();
        // A random zero is dropped, not written, so it does not erase what the cell held. M is not
        // cleared beforehand either, so old entries elsewhere remain.
        if (!R->is_zero(a)) M->set_entry(static_cast<size_t>(r), static_cast<size_t>(c), a);
      }
  });
}

extern "C" void rawMutableMatrixFillRandomDensity(MutableMatrix *M, double density, int special)
{
  guarded_void([&] {
    boundary::need(M, "a mutable matrix");
    size_t nrows = M->n_rows(), ncols = M->n_cols();
    const Ring *R = M->get_ring();
    if (nrows == 0 || ncols == 0) return;
    // Any other value leaves M untouched without recording an error.
    if (special != 0 && special != 1) return;
    // NaN is tested by name because it fails both range comparisons and would otherwise reach the
    // integer cast below, which is undefined for it.
    if (std::isnan(density) || density < 0.0) density = 0.0;
    if (density > 1.0) density = 1.0;
    // At density 1 no draw is made to skip a cell, so each cell within reach is offered a random
    // element. Larger densities were already lowered to 1 above.
    bool every = density == 1.0;
    auto threshold = static_cast<int32_t>(density * 10000.0);
    for (size_t c = 0; c < ncols; c++)
      {
        // special = 1 stops short of the diagonal: column c gets rows 0 .. c-1, so column 0 gets
        // nothing. With 3 rows, column 2 reaches rows 0 and 1, and column 5 reaches all three.
        size_t top = special == 0 ? nrows : (c < nrows ? c : nrows);
        for (size_t r = 0; r < top; r++)
          {
            if (!every && rawRandomInt(10000) > threshold) continue;
            ring_elem a = R->random();
            // As in rawMutableMatrixFillRandom, a zero draw leaves the cell as it was.
            if (!R->is_zero(a)) M->set_entry(r, c, a);
          }
      }
  });
}

// ---- fraction-free LU, lattice reduction, normal forms ---------------------------------------

Xq_arrayint IXq_FF_LU(MutableMatrix *M)
{
  return guarded<Xq_arrayint>(nullptr, [&]() -> Xq_arrayint {
    if (M == nullptr)
      {
        ERROR("expected a mutable matrix");
        return nullptr;
      }
    // M is handed over as non-const, so a caller who still needs its present entries should copy
    // it first.
    return FF_LUComputation::DO(M);
  });
}

// The strategy number picks the implementation: 0 takes LLLoperations with the threshold as a
// rational, 4 takes fp_LLL, which is given no threshold, and the rest go to ntl_LLL. Only this
// last path needs the threshold split into two machine integers, so its test comes after the other
// two have returned.
bool rawLLL(MutableMatrix *M, MutableMatrix *U, mpq_srcptr threshold, int strategy)
{
  return guarded(false, [&]() -> bool {
    if (strategy == 0) return LLLoperations::LLL(M, U, threshold);
    if (strategy == 4) return fp_LLL(M, U, 4);
    // Parts beyond 64 bits would be truncated into another threshold.
    if (threshold == nullptr || !mpz_fits_slong_p(mpq_numref(threshold)) ||
        !mpz_fits_slong_p(mpq_denref(threshold)))
      {
        ERROR("LLL: expected a threshold in (1/4, 1]");
        return false;
      }
    // Numerator and denominator travel separately: a threshold of 3/4 arrives as 3 and 4. The
    // strategy number goes along so that ntl_LLL can choose among its own variants.
    return ntl_LLL(M, U, mpz_get_si(mpq_numref(threshold)), mpz_get_si(mpq_denref(threshold)),
                   strategy);
  });
}

const Matrix *IXq_SmithNormalForm(const Matrix *)
{
  ERROR("not implemented yet");
  return nullptr;
}

const Matrix *IXq_HermiteNormalForm(const Matrix *)
{
  ERROR("not implemented yet");
  return nullptr;
}

// ---- elements from doubles ---------------------------------------------------------------------

engine_RawRingElementArray convertRingelemsToArray(const Ring *R, const std::vector<double> &v)
{
  // Takes a C++ vector and is not wrapped in guarded, so an exception passes on to the caller. An
  // empty vector gives an array of length 0, not null.
  auto *result = new_object_array<const RingElement>(v.size());
  result->len = static_cast<int32_t>(v.size());
  for (size_t i = 0; i < v.size(); i++)
    {
      double d = v[i];
      // Out of the int range (or NaN) the cast would be undefined: clamp.
      int32_t k;
      // NaN has to be handled first: it fails both comparisons below and would end in the plain
      // cast.
      if (std::isnan(d))
        k = 0;
      else if (d >= 2147483647.0)
        k = std::numeric_limits<int32_t>::max();
      else if (d <= -2147483648.0)
        k = std::numeric_limits<int32_t>::min();
      else
        k = static_cast<int32_t>(d);
      // Elements are made from the integer k, not from the double, so fractions are cut off toward
      // zero: 2.9 gives 2, -2.9 gives -2, and 3e9 is held at 2147483647.
      result->array[i] = RingElement::make_raw(R, ring_elem::from_int(k));
    }
  return result;
}
