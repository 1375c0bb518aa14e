// Mutable-matrix boundary functions: construction, queries, entries,
// elementary operations, permutations, shape changes, random fills and the
// refusals of the functions that are not offered.
#include <cmath>
#include <functional>
#include <limits>

#include "mutable-matrix-fixture.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/services/random.hpp"
#include "support/polys.hpp"

using namespace mmtest;

// Adds nothing to BoundaryTest; it gives the tests of this file a suite name of their own.
class MMBoundary : public BoundaryTest
{
};

// ---- construction and queries -------------------------------------------------------

TEST_F(MMBoundary, MakeChecksTheSizes)
{
  // Either size may be the negative one, and the message is the same for both. Zero is allowed, as
  // the 0 by 0 matrix below shows; with no entries it counts as zero.
  EXPECT_EQ(IXq_MutableMatrix_make(R, -1, 3, true), nullptr);
  EXPECT_EQ(message(), "expected nonnegative integers");
  EXPECT_EQ(IXq_MutableMatrix_make(R, 3, -1, false), nullptr);
  EXPECT_EQ(message(), "expected nonnegative integers");

  MutableMatrix *E = IXq_MutableMatrix_make(R, 0, 0, true);
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(IXq_MutableMatrix_n_rows(E), 0);
  EXPECT_EQ(IXq_MutableMatrix_n_cols(E), 0);
  EXPECT_TRUE(IXq_MutableMatrix_is_zero(E));

  MutableMatrix *S = IXq_MutableMatrix_make(R, 2, 3, false);
  ASSERT_NE(S, nullptr);
  EXPECT_FALSE(rawMutableMatrixIsDense(S));
  EXPECT_EQ(IXq_MutableMatrix_n_rows(S), 2);
  EXPECT_EQ(IXq_MutableMatrix_n_cols(S), 3);
  // An empty message here means that none of the successful calls since the last refusal has set
  // an error.
  EXPECT_EQ(message(), "");
}

TEST_F(MMBoundary, NewMatricesAreHandedToTheHost)
{
  // Four calls make a matrix, so the count rises by four, although three of the results are
  // dropped at once. The refused size at the end must leave the count alone.
  long before = host::interned_count();
  MutableMatrix *A = IXq_MutableMatrix_make(R, 2, 2, true);
  IXq_MutableMatrix_identity(R, 2, true);
  IXq_MutableMatrix_copy(A, true);
  IXq_MutableMatrix_submatrix1(A, ints({1}));
  EXPECT_EQ(host::interned_count(), before + 4);
  IXq_MutableMatrix_make(R, -1, 2, true);
  EXPECT_EQ(host::interned_count(), before + 4);
}

// A polynomial ring has no matrices of its own kind: they compute with its
// ring_elem arithmetic, through the same boundary functions.
TEST_F(MMBoundary, PolynomialRingsHaveMutableMatrices)
{
  const Ring *P = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  MutableMatrix *Z = IXq_MutableMatrix_make(P, 2, 2, true);
  ASSERT_NE(Z, nullptr) << message();
  EXPECT_TRUE(IXq_MutableMatrix_is_zero(Z));
  MutableMatrix *I = IXq_MutableMatrix_identity(P, 2, false);
  ASSERT_NE(I, nullptr) << message();
  EXPECT_EQ(IXq_MutableMatrix_n_rows(I), 2);
  // A round trip from an immutable matrix to a mutable one and back, to see that polynomial
  // entries survive it unchanged.
  MutableMatrix *M = IXq_MutableMatrix_from_matrix(xqtest::matrix(P, "x, y"), true);
  ASSERT_NE(M, nullptr) << message();
  EXPECT_EQ(IXq_MutableMatrix_n_cols(M), 2);
  EXPECT_EQ(xqtest::str(IXq_MutableMatrix_to_matrix(M)), "x, y");
  EXPECT_EQ(message(), "");
}

TEST_F(MMBoundary, Identity)
{
  EXPECT_EQ(IXq_MutableMatrix_identity(R, -1, true), nullptr);
  EXPECT_EQ(message(), "expected nonnegative integer");
  for (bool dense : {true, false})
    {
      // Both storage kinds must print the same entries; only the dense query tells them apart.
      MutableMatrix *I = IXq_MutableMatrix_identity(R, 3, dense);
      EXPECT_EQ(entries(I), "1 0 0; 0 1 0; 0 0 1");
      EXPECT_EQ(rawMutableMatrixIsDense(I), dense);
    }
  EXPECT_EQ(entries(IXq_MutableMatrix_identity(R, 0, true)), "");
}

TEST_F(MMBoundary, ConversionCopyAndComparison)
{
  MutableMatrix *A = mat({{1, 2, 0}, {0, -3, 4}});
  const Matrix *m = IXq_MutableMatrix_to_matrix(A);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->n_rows(), 2);
  EXPECT_EQ(m->n_cols(), 3);
  for (bool dense : {true, false})
    {
      // The flag picks the storage of the new matrix, so one source matrix can become dense or
      // sparse with the same entries.
      MutableMatrix *B = IXq_MutableMatrix_from_matrix(m, dense);
      EXPECT_EQ(entries(B), "1 2 0; 0 -3 4");
      EXPECT_EQ(rawMutableMatrixIsDense(B), dense);
    }
  // Asks for a sparse copy of a dense matrix. Unlike the conversion from an immutable matrix
  // above, the flag does not change the storage.
  MutableMatrix *C = IXq_MutableMatrix_copy(A, false);
  EXPECT_TRUE(rawMutableMatrixIsDense(C));  // the copy keeps the kind
  EXPECT_TRUE(IXq_MutableMatrix_is_equal(A, C));
  // Writing to the copy must not show through in A, so the entries cannot be shared between the
  // two.
  IXq_MutableMatrix_set_entry(C, 0, 0, el(5));
  EXPECT_FALSE(IXq_MutableMatrix_is_equal(A, C));
  EXPECT_EQ(entries(A), "1 2 0; 0 -3 4");
  // Equal entries are not enough: a sparse matrix does not compare equal to a dense one.
  EXPECT_FALSE(IXq_MutableMatrix_is_equal(A, mat({{1, 2, 0}, {0, -3, 4}}, false)));
  EXPECT_FALSE(IXq_MutableMatrix_is_zero(A));
  EXPECT_TRUE(IXq_MutableMatrix_is_zero(IXq_MutableMatrix_make(R, 2, 2, false)));
}

TEST_F(MMBoundary, HashIsFixedAtCreationAndDistinct)
{
  // Hashes are handed out in order of creation, so B must be made directly after A for h + 1 to
  // hold. Another matrix made in between would take that number.
  MutableMatrix *A = IXq_MutableMatrix_make(R, 1, 1, true);
  MutableMatrix *B = IXq_MutableMatrix_make(R, 1, 1, true);
  unsigned int h = rawMutableMatrixHash(A);
  EXPECT_EQ(rawMutableMatrixHash(B), h + 1);
  // The hash does not follow the contents: a new entry leaves it alone, and a copy with the same
  // entries gets a number of its own.
  IXq_MutableMatrix_set_entry(A, 0, 0, el(7));
  EXPECT_EQ(rawMutableMatrixHash(A), h);
  EXPECT_NE(rawMutableMatrixHash(IXq_MutableMatrix_copy(A, true)), h);
}

TEST_F(MMBoundary, Text)
{
  // Each row is written between bars and ends in a newline, so a matrix without rows gives an
  // empty text even though it has three columns.
  EXPECT_EQ(text(IXq_MutableMatrix_to_string(mat({{1, 2}, {0, -1}}))), "| 1 2 |\n| 0 -1 |\n");
  EXPECT_EQ(text(IXq_MutableMatrix_to_string(IXq_MutableMatrix_make(R, 0, 3, false))), "");
}

TEST_F(MMBoundary, TransposeAndSubmatrices)
{
  MutableMatrix *A = mat({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(entries(rawMutableMatrixTranspose(A)), "1 4; 2 5; 3 6");
  // Transposing is offered for dense matrices only; the sparse one is refused with a message,
  // whatever its size.
  EXPECT_EQ(rawMutableMatrixTranspose(mat({{1}}, false)), nullptr);
  EXPECT_EQ(message(), "'transpose' not written for sparse mutable matrices");

  // The lists give the order of the result and may repeat an index. Rows 1, 0 with column 2 taken
  // twice give 6 6 from the second row and then 3 3 from the first.
  EXPECT_EQ(entries(IXq_MutableMatrix_submatrix(A, ints({1, 0}), ints({2, 2}))), "6 6; 3 3");
  // With a single list it names columns, and all rows are kept.
  EXPECT_EQ(entries(IXq_MutableMatrix_submatrix1(A, ints({1}))), "2; 5");
  // The index 2 is the first one past the end of two rows. An index is checked before use, and the
  // message names the bad value with the allowed range.
  EXPECT_EQ(IXq_MutableMatrix_submatrix(A, ints({2}), ints({0})), nullptr);
  EXPECT_EQ(message(), "row index 2 out of bounds 0..1");
  EXPECT_EQ(IXq_MutableMatrix_submatrix1(A, ints({-1})), nullptr);
  EXPECT_EQ(message(), "column index -1 out of bounds 0..2");
}

TEST_F(MMBoundary, StubsThatAreNotOffered)
{
  MutableMatrix *A = mat({{1}});
  EXPECT_EQ(rawMutableMatrixPromote(R, A), nullptr);
  EXPECT_EQ(message(), "MutableMatrix promote not implemented yet");
  // Starts at 7 so that the 0 expected below has to come from the call itself. Lift reports
  // failure through this flag and a null result, without a message, unlike its neighbours.
  int ok = 7;
  EXPECT_EQ(rawMutableMatrixLift(&ok, R, A), nullptr);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(message(), "");
  EXPECT_FALSE(IXq_MutableMatrix_sort_columns(A, 0, 0));
  EXPECT_EQ(message(), "not re-implemented yet");
  // Every failure leaves a message.
  EXPECT_EQ(rawLinAlgCharPoly(A), nullptr);
  EXPECT_EQ(message(), "characteristic polynomial not implemented yet");
  EXPECT_EQ(rawLinAlgMinPoly(A), nullptr);
  EXPECT_EQ(message(), "minimal polynomial not implemented yet");
}

// ---- entries ------------------------------------------------------------------------------

TEST_F(MMBoundary, GetEntryChecksRowThenColumn)
{
  MutableMatrix *A = mat({{1, 2}, {3, 4}});
  // The case with row 2 and column 5 has both indices wrong and must name the row, which fixes the
  // order of the checks.
  struct Case
  {
    int r, c;
    const char *msg;
  };
  const Case cases[] = {
      {0, 2, "matrix column index 2 out of range 0 .. 1"},
      {-1, 0, "matrix row index -1 out of range 0 .. 1"},
      {2, 5, "matrix row index 2 out of range 0 .. 1"},
      {1, -3, "matrix column index -3 out of range 0 .. 1"},
  };
  for (const Case &k : cases)
    {
      EXPECT_EQ(IXq_MutableMatrix_get_entry(A, k.r, k.c), nullptr);
      EXPECT_EQ(message(), k.msg);
    }
  // Without rows no index is valid, and the range in the message then ends at -1, the row count
  // less one.
  EXPECT_EQ(IXq_MutableMatrix_get_entry(IXq_MutableMatrix_make(R, 0, 3, true), 0, 0), nullptr);
  EXPECT_EQ(message(), "matrix row index 0 out of range 0 .. -1");
  const RingElement *e = IXq_MutableMatrix_get_entry(A, 1, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->get_ring(), R);
  EXPECT_EQ(str(e), "3");
}

TEST_F(MMBoundary, SetEntryChecksRingThenRowThenColumn)
{
  for (bool dense : {true, false})
    {
      MutableMatrix *A = IXq_MutableMatrix_make(R, 2, 2, dense);
      // Equal characteristic does not make the rings the same: the check is on the ring object.
      const Ring *other = rawARingZZp(101);  // a ring of its own, not R
      // Row 9 is out of range too, yet the ring is what gets reported, so that check comes first.
      EXPECT_FALSE(IXq_MutableMatrix_set_entry(A, 9, 0, el(other, 1)));
      EXPECT_EQ(message(), "expected same ring");
      EXPECT_FALSE(IXq_MutableMatrix_set_entry(A, 5, 0, el(1)));
      EXPECT_EQ(message(), "row index 5 out of range 0..1");
      EXPECT_FALSE(IXq_MutableMatrix_set_entry(A, 0, 7, el(1)));
      EXPECT_EQ(message(), "column index 7 out of range 0..1");
      EXPECT_FALSE(IXq_MutableMatrix_set_entry(A, -1, 0, el(1)));
      EXPECT_EQ(message(), "row index -1 out of range 0..1");
      // Checked before the first valid write, so that it shows the refused calls stored nothing.
      EXPECT_TRUE(IXq_MutableMatrix_is_zero(A));
      // 100 reads back as -1 in the entries below, since the two agree modulo 101.
      EXPECT_TRUE(IXq_MutableMatrix_set_entry(A, 1, 0, el(100)));
      EXPECT_TRUE(IXq_MutableMatrix_set_entry(A, 0, 1, el(2)));
      // Overwrites the 2 just stored with zero. The sparse matrix must then read as zero at that
      // position, the same as the dense one.
      EXPECT_TRUE(IXq_MutableMatrix_set_entry(A, 0, 1, el(0)));
      EXPECT_EQ(entries(A), "0 0; -1 0");
      EXPECT_EQ(message(), "");
    }
}

TEST_F(MMBoundary, GetEntriesGivesOneArrayPerRow)
{
  engine_RawRingElementArrayArrayOrNull t =
      IXq_MutableMatrix_get_entries(mat({{1, 2, 3}, {4, 5, 6}}));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->len, 2);
  // The entries are joined in reading order, so a swap of rows and columns in the nested arrays
  // would show up as another digit string.
  std::string s;
  for (int r = 0; r < t->len; r++)
    {
      ASSERT_EQ(t->array[r]->len, 3);
      for (int c = 0; c < 3; c++)
        {
          EXPECT_EQ(t->array[r]->array[c]->get_ring(), R);
          s += str(t->array[r]->array[c]);
        }
    }
  EXPECT_EQ(s, "123456");

  // The two empty shapes differ: no rows gives an empty outer array, while three rows without
  // columns give three inner arrays of length 0.
  t = IXq_MutableMatrix_get_entries(IXq_MutableMatrix_make(R, 0, 5, true));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->len, 0);
  t = IXq_MutableMatrix_get_entries(IXq_MutableMatrix_make(R, 3, 0, false));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->len, 3);
  for (int r = 0; r < 3; r++) EXPECT_EQ(t->array[r]->len, 0);
}

namespace {
// Builds the boundary array by hand: one block from getmem with room for the header and one
// pointer per element. The length must be set here, as the callee reads it to compare with the
// index lists.
engine_RawRingElementArray elements(std::initializer_list<const RingElement *> v)
{
  auto *a = static_cast<engine_RawRingElementArray>(
      getmem(sizeof(engine_RawRingElementArray_struct) + v.size() * sizeof(void *)));
  a->len = static_cast<int32_t>(v.size());
  int i = 0;
  for (const RingElement *e : v) a->array[i++] = e;
  return a;
}
}  // namespace

TEST_F(MMBoundary, SetValues)
{
  MutableMatrix *A = IXq_MutableMatrix_make(R, 2, 2, false);
  // The three lists are read side by side: 3 goes to row 0, column 1 and 4 to row 1, column 0.
  EXPECT_TRUE(
      IXq_MutableMatrix_set_values(A, ints({0, 1}), ints({1, 0}), elements({el(3), el(4)})));
  EXPECT_EQ(entries(A), "0 3; 4 0");
  struct Case
  {
    Xq_arrayint rows, cols;
    engine_RawRingElementArray values;
    const char *msg;
  };
  const Case cases[] = {
      {ints({0}), ints({0, 1}), elements({el(1), el(1)}),
       "expected the same number of row indices, column indices and values"},
      {ints({0, 1}), ints({0, 1}), elements({el(1)}),
       "expected the same number of row indices, column indices and values"},
      {ints({0, 2}), ints({0, 1}), elements({el(1), el(1)}), "row index 2 out of range 0..1"},
      {ints({0}), ints({-1}), elements({el(1)}), "column index -1 out of range 0..1"},
      {ints({0}), ints({0}), elements({el(rawARingZZp(7), 1)}), "expected same ring"},
  };
  // Everything is checked before anything is stored. With rows 0, 2 and columns 0, 1 the first
  // position is valid, so a call that wrote as it went would leave a 1 at (0, 0) before refusing
  // row 2.
  for (const Case &k : cases)
    {
      EXPECT_FALSE(IXq_MutableMatrix_set_values(A, k.rows, k.cols, k.values));
      EXPECT_EQ(message(), k.msg);
      EXPECT_EQ(entries(A), "0 3; 4 0");
    }
}

TEST_F(MMBoundary, DotProduct)
{
  // The product is of two columns, not rows: 1*2 + 3*4 = 14. Rows 0 and 1 would give 11.
  MutableMatrix *A = mat({{1, 2}, {3, 4}});
  EXPECT_EQ(str(IXq_Matrix_dot_product(A, 0, 1)), "14");
  EXPECT_EQ(IXq_Matrix_dot_product(A, 0, 2), nullptr);
  EXPECT_EQ(message(), "column out of range");
  EXPECT_EQ(IXq_Matrix_dot_product(A, -1, 0), nullptr);
  EXPECT_EQ(message(), "column out of range");
}

// ---- elementary operations -------------------------------------------------------------

TEST_F(MMBoundary, ElementaryOperations)
{
  // One chain of operations, each working on the result of the one before, so a wrong step makes
  // the later texts fail as well.
  for (bool dense : {true, false})
    {
      MutableMatrix *A = mat({{1, 2}, {3, 4}}, dense);
      EXPECT_TRUE(IXq_MutableMatrix_row_swap(A, 0, 1));
      EXPECT_EQ(entries(A), "3 4; 1 2");
      EXPECT_TRUE(IXq_MutableMatrix_column_swap(A, 0, 1));
      EXPECT_EQ(entries(A), "4 3; 2 1");
      EXPECT_TRUE(IXq_MutableMatrix_row_operation(A, 0, el(-2), 1));  // row 0 -= 2 row 1
      EXPECT_EQ(entries(A), "0 1; 2 1");
      // The target column comes before the factor and the source: column 1 gains 3 times column 0,
      // so 1 + 3*0 = 1 and 1 + 3*2 = 7.
      EXPECT_TRUE(IXq_MutableMatrix_column_operation(A, 1, el(3), 0));
      EXPECT_EQ(entries(A), "0 1; 2 7");
      // For scaling the factor comes before the index, the other way round from the two operations
      // above.
      EXPECT_TRUE(IXq_MutableMatrix_row_scale(A, el(2), 1));
      EXPECT_EQ(entries(A), "0 1; 4 14");
      EXPECT_TRUE(IXq_MutableMatrix_column_scale(A, el(-1), 0));
      EXPECT_EQ(entries(A), "0 1; -4 14");
      // c0 := 1 c0 + 1 c1, c1 := 0 c0 + 2 c1
      EXPECT_TRUE(IXq_MutableMatrix_column_2by2(A, 0, 1, el(1), el(1), el(0), el(2)));
      EXPECT_EQ(entries(A), "1 2; 10 28");
      // The coefficients 0, 1, 1, 0 swap the rows. Both new rows must be made from the old ones:
      // writing row 0 first and then reading it again would give 10 28 twice.
      EXPECT_TRUE(IXq_MutableMatrix_row_2by2(A, 0, 1, el(0), el(1), el(1), el(0)));
      EXPECT_EQ(entries(A), "10 28; 1 2");
      EXPECT_EQ(message(), "");
    }
}

TEST_F(MMBoundary, ElementaryOperationChecks)
{
  MutableMatrix *A = mat({{1, 2}, {3, 4}});
  // Used to make the ring check fail while the value itself is harmless.
  const RingElement *x = el(rawARingZZp(101), 1);  // over another ring object
  const RingElement *one = el(1);
  // Each case keeps its call in a lambda that refers to A, x and one, so nothing runs until the
  // loop below, where the message and the entries are checked right after each call.
  struct Case
  {
    const char *msg;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"row index out of range", [&] { return IXq_MutableMatrix_row_swap(A, 0, 2); }},
      {"row index out of range", [&] { return IXq_MutableMatrix_row_swap(A, -1, 0); }},
      {"column index out of range", [&] { return IXq_MutableMatrix_column_swap(A, 2, 0); }},
      {"expected same ring", [&] { return IXq_MutableMatrix_row_operation(A, 5, x, 0); }},
      {"row index out of range", [&] { return IXq_MutableMatrix_row_operation(A, 0, one, 2); }},
      {"expected same ring", [&] { return IXq_MutableMatrix_column_operation(A, 0, x, 1); }},
      {"column index out of range",
       [&] { return IXq_MutableMatrix_column_operation(A, -1, one, 1); }},
      {"expected same ring", [&] { return IXq_MutableMatrix_row_scale(A, x, 0); }},
      {"row index out of range", [&] { return IXq_MutableMatrix_row_scale(A, one, 2); }},
      {"expected same ring", [&] { return IXq_MutableMatrix_column_scale(A, x, 0); }},
      {"column index out of range", [&] { return IXq_MutableMatrix_column_scale(A, one, -2); }},
      {"expected elements in the same ring",
       [&] { return IXq_MutableMatrix_column_2by2(A, 0, 1, one, one, one, x); }},
      {"column out of range",
       [&] { return IXq_MutableMatrix_column_2by2(A, 0, 2, one, one, one, one); }},
      {"expected elements in the same ring",
       [&] { return IXq_MutableMatrix_row_2by2(A, 0, 1, x, one, one, one); }},
      {"row out of range",
       [&] { return IXq_MutableMatrix_row_2by2(A, -1, 0, one, one, one, one); }},
  };
  // A refused operation must leave no partial change, so the entries are compared after every case
  // and not once at the end.
  for (const Case &k : cases)
    {
      EXPECT_FALSE(k.call()) << k.msg;
      EXPECT_EQ(message(), k.msg);
      EXPECT_EQ(entries(A), "1 2; 3 4");
    }
}

TEST_F(MMBoundary, Permutations)
{
  for (bool dense : {true, false})
    {
      MutableMatrix *A = mat({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, dense);
      // The list counts from the start row, so {1, 0} at start 1 swaps rows 1 and 2 and leaves row
      // 0 alone.
      EXPECT_TRUE(IXq_MutableMatrix_row_permute(A, 1, ints({1, 0})));
      EXPECT_EQ(entries(A), "1 2 3; 7 8 9; 4 5 6");
      // Position i of the result takes old column perm[i]: {2, 0, 1} turns 1 2 3 into 3 1 2.
      EXPECT_TRUE(IXq_MutableMatrix_column_permute(A, 0, ints({2, 0, 1})));
      EXPECT_EQ(entries(A), "3 1 2; 9 7 8; 6 4 5");
      // Start may equal the number of rows if the list is empty. Start 4 in the cases below is
      // refused even with an empty list.
      EXPECT_TRUE(IXq_MutableMatrix_row_permute(A, 3, ints({})));
      EXPECT_EQ(message(), "");

      struct Case
      {
        bool rows;
        int start;
        Xq_arrayint perm;
        const char *msg;
      };
      // The range is judged from start and the length of the list, the contents afterwards. Two
      // rows from start 2 reach past row 2, while a repeated or negative entry within a fitting
      // range is reported as no permutation.
      const Case cases[] = {
          {true, 2, ints({0, 1}), "row indices out of range"},
          {true, -1, ints({0}), "row indices out of range"},
          {true, 4, ints({}), "row indices out of range"},
          {true, 1, ints({-1, 0}), "expected permutation"},
          {true, 0, ints({0, 0, 1}), "expected permutation"},
          {false, 1, ints({0, 2}), "column indices out of range"},
          {false, 0, ints({1, 1}), "expected permutation"},
          {false, 0, ints({0, 1, 2, 3}), "column indices out of range"},
      };
      for (const Case &k : cases)
        {
          bool ok = k.rows ? IXq_MutableMatrix_row_permute(A, k.start, k.perm)
                           : IXq_MutableMatrix_column_permute(A, k.start, k.perm);
          EXPECT_FALSE(ok);
          EXPECT_EQ(message(), k.msg);
          EXPECT_EQ(entries(A), "3 1 2; 9 7 8; 6 4 5");
        }
      // A second matrix of another size: two rows from start 1 do not fit into two rows, so the
      // limit follows the matrix.
      EXPECT_FALSE(IXq_MutableMatrix_row_permute(IXq_MutableMatrix_make(R, 2, 2, dense), 1,
                                                 ints({0, 1})));
      EXPECT_EQ(message(), "row indices out of range");
    }
}

TEST_F(MMBoundary, InsertAndDelete)
{
  for (bool dense : {true, false})
    {
      MutableMatrix *A = mat({{1, 2}, {3, 4}}, dense);
      // The arguments are position and count. New rows are zero and go before the given row.
      EXPECT_TRUE(IXq_MutableMatrix_insert_rows(A, 1, 1));
      EXPECT_EQ(entries(A), "1 2; 0 0; 3 4");
      // A position equal to the number of columns is allowed and appends.
      EXPECT_TRUE(IXq_MutableMatrix_insert_columns(A, 2, 2));
      EXPECT_EQ(entries(A), "1 2 0 0; 0 0 0 0; 3 4 0 0");
      // Deletion takes a first and a last index, both included: 1 and 2 remove two columns, where
      // the insertion above read 2, 2 as a position and a count.
      EXPECT_TRUE(IXq_MutableMatrix_delete_columns(A, 1, 2));
      EXPECT_EQ(entries(A), "1 0; 0 0; 3 0");
      EXPECT_TRUE(IXq_MutableMatrix_delete_rows(A, 0, 1));
      EXPECT_EQ(entries(A), "3 0");
      EXPECT_TRUE(IXq_MutableMatrix_insert_rows(A, 0, 0));
      EXPECT_EQ(message(), "");
    }
  // The checks leave the matrix as it was.
  MutableMatrix *A = mat({{3, 0}});
  EXPECT_FALSE(IXq_MutableMatrix_insert_rows(A, 0, -1));
  EXPECT_EQ(message(), "cannot insert -1 rows before row 0");
  EXPECT_FALSE(IXq_MutableMatrix_insert_rows(A, -2, 1));
  EXPECT_EQ(message(), "cannot insert 1 rows before row -2");
  EXPECT_FALSE(IXq_MutableMatrix_insert_columns(A, 0, -5));
  EXPECT_EQ(message(), "cannot insert -5 columns before column 0");
  // With one row the new rows may go before row 0 or at the end, position 1; position 2 would
  // leave a gap.
  EXPECT_FALSE(IXq_MutableMatrix_insert_rows(A, 2, 1));
  EXPECT_EQ(message(), "cannot insert 1 rows before row 2");
  // A last index below the first is refused rather than read as an empty range.
  EXPECT_FALSE(IXq_MutableMatrix_delete_rows(A, 1, 0));
  EXPECT_EQ(message(), "cannot delete rows 1 .. 0");
  EXPECT_FALSE(IXq_MutableMatrix_delete_rows(A, -1, 0));
  EXPECT_EQ(message(), "cannot delete rows -1 .. 0");
  EXPECT_FALSE(IXq_MutableMatrix_delete_columns(A, 0, -1));
  EXPECT_EQ(message(), "cannot delete columns 0 .. -1");
  // Here the range is in order and begins inside the matrix, but ends past column 1. That gives
  // another message than the reversed or negative ranges above.
  EXPECT_FALSE(IXq_MutableMatrix_delete_columns(A, 0, 2));
  EXPECT_EQ(message(), "column out of range");
  EXPECT_EQ(entries(A), "3 0");
}

TEST_F(MMBoundary, ReduceByPivotsCatchesTheSparseRefusal)
{
  // The sparse matrix gives a plain false with a message, so the refusal does not leave the
  // boundary as an exception. The same entries in a dense matrix are accepted.
  MutableMatrix *S = mat({{1, 2}, {3, 4}}, false);
  EXPECT_FALSE(IXq_MutableMatrix_reduce_by_pivots(S));
  EXPECT_EQ(message(), "reduce_py_pivots not yet implemented for sparse mutable matrices");
  EXPECT_TRUE(IXq_MutableMatrix_reduce_by_pivots(mat({{1, 2}, {3, 4}})));
  EXPECT_EQ(message(), "");
}

// ---- random fills --------------------------------------------------------------------------

namespace {
// The next number of the generator, to compare how many draws a call made.
int32_t next_draw() { return rawRandomInt(1000000000); }
}  // namespace

TEST_F(MMBoundary, FillRandomDrawsThreeNumbersPerEntry)
{
  // The random tests share one method: seed, make the call, take one more draw, then seed again
  // and repeat the steps by hand. Equal next draws show that both sides used the generator equally
  // long; equal matrices show that the numbers were used in the same way.
  MutableMatrix *A = IXq_MutableMatrix_make(R, 3, 4, true);
  rawSetRandomSeed(17);
  rawMutableMatrixFillRandom(A, 5);
  int32_t after = next_draw();

  // The same draws made by hand.
  MutableMatrix *B = IXq_MutableMatrix_make(R, 3, 4, true);
  rawSetRandomSeed(17);
  for (int k = 0; k < 5; k++)
    {
      // The row is drawn before the column, and that order matters: the bounds 3 and 4 differ, and
      // a swap would use the same numbers for other positions.
      int r = rawRandomInt(3), c = rawRandomInt(4);
      ring_elem a = R->random();
      // A zero element costs its draw but is not stored, so it does not wipe out an entry that an
      // earlier round put at the same position.
      if (!R->is_zero(a)) B->set_entry(static_cast<size_t>(r), static_cast<size_t>(c), a);
    }
  EXPECT_EQ(next_draw(), after);
  EXPECT_TRUE(IXq_MutableMatrix_is_equal(A, B));
  // Guards against a comparison of two empty matrices, which would pass without testing the fill.
  EXPECT_FALSE(IXq_MutableMatrix_is_zero(A));
}

TEST_F(MMBoundary, FillRandomWithoutDraws)
{
  rawSetRandomSeed(5);
  // The draw that follows directly on seed 5. Getting it again after the fills proves that they
  // drew nothing.
  int32_t first = next_draw();
  for (MutableMatrix *M : {IXq_MutableMatrix_make(R, 2, 2, true),
                           IXq_MutableMatrix_make(R, 0, 3, true),
                           IXq_MutableMatrix_make(R, 3, 0, false)})
    {
      rawSetRandomSeed(5);
      // The 2 by 2 matrix gets count 0, since it has positions to fill; the two matrices without
      // positions get 10, and must return without asking for a random index.
      rawMutableMatrixFillRandom(M, IXq_MutableMatrix_n_rows(M) == 2 ? 0 : 10);
      rawMutableMatrixFillRandom(M, -4);
      // The last argument is 2 for the 2 by 2 matrix, which then gets no draws at all. The empty
      // matrices use 0, which covers all positions, of which they have none.
      rawMutableMatrixFillRandomDensity(M, 0.5, IXq_MutableMatrix_n_rows(M) == 2 ? 2 : 0);
      EXPECT_EQ(next_draw(), first);
      EXPECT_TRUE(IXq_MutableMatrix_is_zero(M));
    }
}

TEST_F(MMBoundary, FillRandomDensityOne)
{
  // Density 1 (and anything above, clamped) draws no test numbers: one ring
  // element per position, columns outer.
  for (double d : {1.0, 3.5, std::numeric_limits<double>::infinity()})
    {
      // Three rows and two columns, so that going through rows first would put the drawn elements
      // elsewhere and the comparison with B would fail.
      MutableMatrix *A = IXq_MutableMatrix_make(R, 3, 2, false);
      rawSetRandomSeed(9);
      rawMutableMatrixFillRandomDensity(A, d, 0);
      int32_t after = next_draw();
      MutableMatrix *B = IXq_MutableMatrix_make(R, 3, 2, false);
      rawSetRandomSeed(9);
      for (size_t c = 0; c < 2; c++)
        for (size_t r = 0; r < 3; r++)
          {
            ring_elem a = R->random();
            if (!R->is_zero(a)) B->set_entry(r, c, a);
          }
      EXPECT_EQ(next_draw(), after) << d;
      EXPECT_TRUE(IXq_MutableMatrix_is_equal(A, B)) << d;
    }
}

TEST_F(MMBoundary, FillRandomDensityAboveTheDiagonal)
{
  // With more rows than columns, row 2 and row 3 have nothing above the diagonal. Three positions
  // remain of twelve, and density 1 means that each takes one element without a test draw.
  MutableMatrix *A = IXq_MutableMatrix_make(R, 4, 3, true);
  rawSetRandomSeed(3);
  rawMutableMatrixFillRandomDensity(A, 1.0, 1);
  int32_t after = next_draw();
  rawSetRandomSeed(3);
  for (int k = 0; k < 3; k++) R->random();  // (0,1), (0,2), (1,2)
  EXPECT_EQ(next_draw(), after);
  // Covers the diagonal and everything below it. The second bound on c is needed for row 3, where
  // c <= r alone would reach column 3 of a matrix with three columns.
  for (int r = 0; r < 4; r++)
    for (int c = 0; c <= r && c < 3; c++)
      EXPECT_EQ(str(IXq_MutableMatrix_get_entry(A, r, c)), "0") << r << "," << c;
}

TEST_F(MMBoundary, FillRandomDensityTestsEachPosition)
{
  // Density 0 (and below, and NaN, clamped to 0) takes a position only when
  // its test draw is 0; every position costs one test draw.
  for (double d : {0.0, -2.0, std::nan("")})
    {
      MutableMatrix *A = IXq_MutableMatrix_make(R, 5, 5, true);
      rawSetRandomSeed(11);
      rawMutableMatrixFillRandomDensity(A, d, 0);
      int32_t after = next_draw();
      MutableMatrix *B = IXq_MutableMatrix_make(R, 5, 5, true);
      rawSetRandomSeed(11);
      // Repeats the test draw for each of the 25 positions, columns outer. An element is drawn
      // only after a hit, so a single hit shifts all later draws; that is why A is compared with B
      // and not simply expected to be zero.
      for (size_t c = 0; c < 5; c++)
        for (size_t r = 0; r < 5; r++)
          if (rawRandomInt(10000) <= 0)
            {
              ring_elem a = R->random();
              if (!R->is_zero(a)) B->set_entry(r, c, a);
            }
      EXPECT_EQ(next_draw(), after) << d;
      EXPECT_TRUE(IXq_MutableMatrix_is_equal(A, B)) << d;
    }
  // A density of one half takes about half the positions.
  MutableMatrix *H = IXq_MutableMatrix_make(R, 40, 50, true);
  rawMutableMatrixFillRandomDensity(H, 0.5, 0);
  int nonzero = 0;
  for (int r = 0; r < 40; r++)
    for (int c = 0; c < 50; c++) nonzero += str(IXq_MutableMatrix_get_entry(H, r, c)) != "0";
  EXPECT_GT(nonzero, 800);
  EXPECT_LT(nonzero, 1200);
}

// ---- elements from doubles -----------------------------------------------------------------

TEST_F(MMBoundary, ConvertRingelemsToArray)
{
  // The fraction is cut off towards zero: 2.7 gives 2 and -3.9 gives -3, where rounding down would
  // give -4. 1e20 does not fit and ends at the largest 32-bit int.
  engine_RawRingElementArray a = convertRingelemsToArray(R, {2.7, -3.9, 0.0, 1e20});
  ASSERT_EQ(a->len, 4);
  EXPECT_EQ(a->array[0]->get_value().get_int(), 2);
  EXPECT_EQ(a->array[1]->get_value().get_int(), -3);
  EXPECT_EQ(a->array[2]->get_value().get_int(), 0);
  EXPECT_EQ(a->array[3]->get_value().get_int(), 2147483647);
  EXPECT_EQ(a->array[0]->get_ring(), R);
  // An empty list still gives an array, of length 0, and not null.
  EXPECT_EQ(convertRingelemsToArray(R, {})->len, 0);
}
