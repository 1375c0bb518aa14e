// Elementary operations, two-by-two transforms, reduction by pivots,
// permutations, insertion and deletion, submatrices: every ring, both
// storage kinds.
#include "mutablemat-cases.hpp"

using namespace mattest;

// Small integer matrices are changed in place, and the results are compared with entries worked
// out by hand. The tests chain calls on one matrix, so the expected entries at a step depend on
// the steps before it and the calls cannot be reordered freely. Refused arguments show up as a
// false return plus a text read through message(), while failures in the arithmetic arrive as
// exceptions. The flags is_ZZ, is_tower and dense from the fixture choose between expectations
// where rings or storage kinds differ.
class Ops : public MatrixTest
{
};

// Towers are not skipped here although some calls would multiply entries: the index check has to
// come before any ring arithmetic, so a bad index gives false and a message instead of an
// exception.
TEST_P(Ops, RangeErrorsLeaveTheMatrixAlone)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  struct Call
  {
    const char *msg;
    // The lambdas capture nothing, which lets them convert to this plain function pointer. The
    // matrix and the ring element must therefore be passed as arguments.
    bool (*op)(MutableMatrix *, ring_elem);
  };
  // In a 2 x 2 matrix, index 2 is the first one out of range. Swapping row 2 with itself is still
  // refused, so the range check precedes the equal-index shortcut. A reversed range such as
  // delete_rows(1, 0) counts as out of range, not as empty. Inserting 2^64 - 1 rows is refused as
  // well: added to the 2 existing rows in 64 bits, that count would wrap round to 1.
  const Call calls[] = {
      {"row out of range", [](MutableMatrix *M, ring_elem) { return M->interchange_rows(0, 2); }},
      {"row out of range", [](MutableMatrix *M, ring_elem) { return M->interchange_rows(2, 2); }},
      {"column out of range", [](MutableMatrix *M, ring_elem) { return M->interchange_columns(2, 0); }},
      {"row out of range", [](MutableMatrix *M, ring_elem r) { return M->scale_row(2, r); }},
      {"column out of range", [](MutableMatrix *M, ring_elem r) { return M->scale_column(2, r); }},
      {"row out of range", [](MutableMatrix *M, ring_elem r) { return M->divide_row(2, r); }},
      {"column out of range", [](MutableMatrix *M, ring_elem r) { return M->divide_column(2, r); }},
      {"row out of range", [](MutableMatrix *M, ring_elem r) { return M->row_op(0, r, 2); }},
      {"column out of range", [](MutableMatrix *M, ring_elem r) { return M->column_op(2, r, 0); }},
      {"row out of range", [](MutableMatrix *M, ring_elem r) { return M->row2by2(0, 2, r, r, r, r); }},
      {"column out of range",
       [](MutableMatrix *M, ring_elem r) { return M->column2by2(2, 0, r, r, r, r); }},
      {"row out of range", [](MutableMatrix *M, ring_elem) { return M->delete_rows(0, 2); }},
      {"row out of range", [](MutableMatrix *M, ring_elem) { return M->delete_rows(1, 0); }},
      {"column out of range", [](MutableMatrix *M, ring_elem) { return M->delete_columns(2, 2); }},
      {"column out of range", [](MutableMatrix *M, ring_elem) { return M->delete_columns(1, 0); }},
      {"cannot insert 2 rows before row 3",
       [](MutableMatrix *M, ring_elem) { return M->insert_rows(3, 2); }},
      {"cannot insert 1 columns before column 4",
       [](MutableMatrix *M, ring_elem) { return M->insert_columns(4, 1); }},
      {"cannot insert 18446744073709551615 rows before row 0",
       [](MutableMatrix *M, ring_elem) { return M->insert_rows(0, static_cast<size_t>(-1)); }},
      {"cannot insert 1 columns before column 18446744073709551614",
       [](MutableMatrix *M, ring_elem) { return M->insert_columns(static_cast<size_t>(-2), 1); }},
  };
  for (const Call &c : calls)
    {
      EXPECT_FALSE(c.op(A, e(1)));
      EXPECT_EQ(message(), c.msg);
      // One matrix serves the whole table, so a call that changed it before failing would also
      // upset the rows that follow.
      expect_entries(A, {{1, 2}, {3, 4}});
    }
}

// With two equal indices the operation is skipped, not applied. Adding -1 times row 1 to itself
// would clear that row, and the all-zero two-by-two transform would clear row 0, yet the matrix
// must stay as it was. No products are formed, so towers can run this too.
TEST_P(Ops, EqualIndicesDoNothing)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  EXPECT_TRUE(A->interchange_rows(1, 1));
  EXPECT_TRUE(A->interchange_columns(0, 0));
  EXPECT_TRUE(A->row_op(1, e(-1), 1));
  EXPECT_TRUE(A->column_op(0, e(5), 0));
  EXPECT_TRUE(A->row2by2(0, 0, e(0), e(0), e(0), e(0)));
  EXPECT_TRUE(A->column2by2(1, 1, e(0), e(0), e(0), e(0)));
  expect_entries(A, {{1, 2}, {3, 4}});
  EXPECT_FALSE(error());
}

TEST_P(Ops, Interchanges)
{
  MutableMatrix *A = matrix({{1, 0, 2}, {0, 3, 0}, {4, 5, 0}});
  EXPECT_TRUE(A->interchange_rows(0, 2));
  expect_entries(A, {{4, 5, 0}, {0, 3, 0}, {1, 0, 2}});
  EXPECT_TRUE(A->interchange_columns(2, 0));
  expect_entries(A, {{0, 5, 4}, {0, 3, 0}, {2, 0, 1}});
  // This undoes the previous column swap with the indices given in the other order, which shows
  // that their order does not matter.
  EXPECT_TRUE(A->interchange_columns(0, 2));
  EXPECT_TRUE(A->interchange_rows(2, 1));
  expect_entries(A, {{4, 5, 0}, {1, 0, 2}, {0, 3, 0}});
}

// Both storage kinds run this. The three columns cover the cases of a row swap: one of the two
// rows present, both present, and neither present.
TEST_P(Ops, SparseRowInterchangeMovesNodes)
{
  // column holding rows 5, 4, 2; swap rows 1 and 4
  MutableMatrix *A = make(6, 3);
  A->set_entry(5, 0, e(1));
  A->set_entry(4, 0, e(2));
  A->set_entry(2, 0, e(3));
  A->set_entry(4, 1, e(6));
  A->set_entry(1, 1, e(7));
  A->set_entry(3, 2, e(9));
  // In column 0 the entry 2 moves from row 4 to row 1 and so has to pass the entry in row 2. In
  // column 1 both rows are occupied, and 6 and 7 trade places.
  EXPECT_TRUE(A->interchange_rows(1, 4));
  EXPECT_TRUE(entry_is(A, 5, 0, 1));
  EXPECT_TRUE(entry_is(A, 1, 0, 2));
  EXPECT_TRUE(entry_is(A, 4, 0, 0));
  EXPECT_TRUE(entry_is(A, 2, 0, 3));
  EXPECT_TRUE(entry_is(A, 4, 1, 7));
  EXPECT_TRUE(entry_is(A, 1, 1, 6));
  EXPECT_TRUE(entry_is(A, 3, 2, 9));
  // lead_row takes a column and gives the largest row with a nonzero entry, here 5 out of rows 5,
  // 2 and 1.
  EXPECT_EQ(A->lead_row(0), 5);
  // The entry in row 5 drops to row 0, leaving rows 2, 1 and 0 in the column, so the lead must
  // fall to 2.
  EXPECT_TRUE(A->interchange_rows(5, 0));
  EXPECT_EQ(A->lead_row(0), 2);
}

TEST_P(Ops, Scaling)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  EXPECT_TRUE(A->scale_row(0, e(3)));
  expect_entries(A, {{3, 6}, {3, 4}});
  EXPECT_TRUE(A->scale_column(1, e(-1)));
  expect_entries(A, {{3, -6}, {3, -4}});
  // Zero is passed once as e(0) and once as R->zero(). Row 1 and then column 0 vanish, which
  // leaves -6 at (0, 1) as the only nonzero entry.
  EXPECT_TRUE(A->scale_row(1, e(0)));
  EXPECT_TRUE(A->scale_column(0, R->zero()));
  expect_entries(A, {{0, -6}, {0, 0}});
  // A column without nonzero entries reports -1. In sparse storage this also shows that scaling by
  // zero leaves no entry behind that would count as a lead.
  EXPECT_EQ(A->lead_row(0), -1);
  EXPECT_EQ(A->lead_row(1), 0);
}

TEST_P(Ops, Division)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{6, 9, 4}, {2, 0, 8}});
  EXPECT_TRUE(A->divide_row(0, e(3)));
  // Over the integers an entry is divided only where the division is exact: 6 and 9 become 2 and
  // 3, but 4 stays 4 because 3 does not divide it. The other rings give 4/3.
  if (is_ZZ)
    expect_entries(A, {{2, 3, 4}, {2, 0, 8}});
  else
    {
      EXPECT_TRUE(R->is_equal(at(A, 0, 2), q(4, 3)));
      EXPECT_TRUE(entry_is(A, 0, 1, 3));
    }
  EXPECT_TRUE(A->divide_column(2, e(2)));
  EXPECT_TRUE(entry_is(A, 1, 2, 4));
}

TEST_P(Ops, DivisionByZero)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{6, 9, 4}, {0, 0, 0}});
  MutableMatrix *copy = A->clone();
  // The integers do not throw on a zero divisor. A row keeps its entries in both storage kinds,
  // but a column does so only in dense storage.
  if (is_ZZ)
    {
      EXPECT_TRUE(A->divide_row(0, e(0)));
      EXPECT_TRUE(A->divide_row(0, R->zero()));
      if (dense)
        {
          EXPECT_TRUE(A->divide_column(0, e(0)));
          EXPECT_TRUE(A->is_equal(copy));
        }
      else
        {
          // The comparison has to come before the column division, which changes the sparse
          // matrix.
          EXPECT_TRUE(A->is_equal(copy));
          EXPECT_TRUE(A->divide_column(0, e(0)));
          EXPECT_EQ(A->lead_row(0), -1);  // the sparse column is emptied
        }
      return;
    }
  EXPECT_THROW(A->divide_row(0, e(0)), exc::division_by_zero_error);
  // The exception must leave no partly divided row behind.
  EXPECT_TRUE(A->is_equal(copy));
  if (dense)
    {
      // a dense row always has entries to divide, zeros included
      EXPECT_THROW(A->divide_row(1, e(0)), exc::division_by_zero_error);
      EXPECT_THROW(A->divide_column(0, R->zero()), exc::division_by_zero_error);
      EXPECT_TRUE(A->is_equal(copy));
      // A row of a matrix without columns has no entries, so no division takes place and nothing
      // is thrown.
      EXPECT_TRUE(make(2, 0)->divide_row(1, e(0)));
    }
  else
    {
      EXPECT_TRUE(A->divide_row(1, e(0)));  // no stored entry
      // Sparse storage drops the column for a zero divisor without dividing, so no exception comes
      // even though the column holds a 6. The 9 in column 1 stays.
      EXPECT_TRUE(A->divide_column(0, R->zero()));
      EXPECT_EQ(A->lead_row(0), -1);
      EXPECT_TRUE(entry_is(A, 0, 1, 9));
    }
}

TEST_P(Ops, RowAndColumnOperations)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{1, 2, 0}, {3, 0, 5}, {0, 1, 1}});
  // The first index is the target: row 0 becomes row 0 + 2 * row 1, so its entries are 1 + 6 = 7,
  // 2 + 0 = 2 and 0 + 10 = 10.
  EXPECT_TRUE(A->row_op(0, e(2), 1));
  expect_entries(A, {{7, 2, 10}, {3, 0, 5}, {0, 1, 1}});
  EXPECT_TRUE(A->row_op(2, e(-1), 1));
  expect_entries(A, {{7, 2, 10}, {3, 0, 5}, {-3, 1, -4}});
  // Column 1 gains 3 times column 0, using the entries left by the row operations: 2 + 21 = 23, 0
  // + 9 = 9 and 1 - 9 = -8.
  EXPECT_TRUE(A->column_op(1, e(3), 0));
  expect_entries(A, {{7, 23, 10}, {3, 9, 5}, {-3, -8, -4}});
  EXPECT_TRUE(A->column_op(0, e(0), 2));
  EXPECT_TRUE(A->row_op(0, e(0), 2));
  expect_entries(A, {{7, 23, 10}, {3, 9, 5}, {-3, -8, -4}});
  // cancellation removes entries; a new entry appears in order
  MutableMatrix *B = matrix({{0, 4}, {2, 4}, {0, 0}});
  EXPECT_TRUE(B->row_op(0, e(-1), 1));
  expect_entries(B, {{-2, 0}, {2, 4}, {0, 0}});
  // 4 - 4 cancelled in row 0, so column 1 holds only the entry in row 1.
  EXPECT_EQ(B->lead_row(1), 1);
  EXPECT_TRUE(B->row_op(2, e(1), 1));
  EXPECT_EQ(B->lead_row(0), 2);
  // Column 1 held 0, 4, 4 and gains -2 times -2, 2, 2, giving 4, 0, 0: one new entry above two
  // cancellations.
  EXPECT_TRUE(B->column_op(1, e(-2), 0));
  expect_entries(B, {{-2, 4}, {2, 0}, {2, 0}});
}

// With coefficients a1, a2, b1, b2 the first named row becomes a1 * r1 + a2 * r2 and the second b1
// * r1 + b2 * r2. Both results must come from the old rows, so neither may be overwritten before
// the other is computed.
TEST_P(Ops, TwoByTwoTransforms)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{1, 2, 0}, {0, 3, 4}});
  MutableMatrix *orig = A->clone();
  EXPECT_TRUE(A->row2by2(0, 1, e(1), e(0), e(0), e(1)));
  EXPECT_TRUE(A->is_equal(orig));
  EXPECT_TRUE(A->row2by2(0, 1, e(0), e(1), e(1), e(0)));
  expect_entries(A, {{0, 3, 4}, {1, 2, 0}});
  EXPECT_TRUE(A->row2by2(0, 1, e(1), e(1), e(0), e(1)));
  expect_entries(A, {{1, 5, 4}, {1, 2, 0}});
  EXPECT_TRUE(A->row2by2(1, 0, e(1), e(1), e(1), e(1)));
  expect_entries(A, {{2, 7, 4}, {2, 7, 4}});
  // Row 0 becomes zero while row 1 becomes twice the old row 0, {4, 14, 8}. Using the new row 0
  // would give zeros in both.
  EXPECT_TRUE(A->row2by2(0, 1, e(0), e(0), e(2), e(0)));
  expect_entries(A, {{0, 0, 0}, {4, 14, 8}});

  MutableMatrix *B = matrix({{1, 0}, {2, 3}, {0, 5}});
  // Column 0 becomes 2 * c0 + c1 and column 1 becomes c1 - c0. In the middle row, 2 and 3 turn
  // into 7 and 1.
  EXPECT_TRUE(B->column2by2(0, 1, e(2), e(1), e(-1), e(1)));
  expect_entries(B, {{2, -1}, {7, 1}, {5, 5}});
  EXPECT_TRUE(B->column2by2(1, 0, e(0), e(0), e(1), e(0)));
  expect_entries(B, {{-1, 0}, {1, 0}, {5, 0}});
  EXPECT_EQ(B->lead_row(1), -1);
  // only row r2 present in a column
  MutableMatrix *C = matrix({{0}, {3}});
  EXPECT_TRUE(C->row2by2(0, 1, e(5), e(2), e(7), e(-1)));
  expect_entries(C, {{6}, {-3}});
  EXPECT_TRUE(make(2, 0)->row2by2(0, 1, e(1), e(1), e(1), e(1)));
}

TEST_P(Ops, ReductionByPivots)
{
  // The sparse check comes before the tower check, so a sparse tower also has to report the
  // missing reduction.
  if (!dense)
    {
      MutableMatrix *A = matrix({{1, 0}, {0, 1}});
      try
        {
          A->reduce_by_pivots();
          FAIL() << "sparse reduction must throw";
        }
      catch (const exc::engine_error &err)
        {
          EXPECT_STREQ(err.what(), "reduce_py_pivots not yet implemented for sparse mutable matrices");
        }
      expect_entries(A, {{1, 0}, {0, 1}});
      return;
    }
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *I = matrix({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  I->reduce_by_pivots();
  expect_entries(I, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  MutableMatrix *Z = make(2, 3);
  Z->reduce_by_pivots();
  EXPECT_TRUE(Z->is_zero());
  make(0, 3)->reduce_by_pivots();
  make(3, 0)->reduce_by_pivots();

  // Over the integers only 1 and -1 can serve as pivots. Moving the 1 to the lower right corner
  // and clearing its row and column leaves 4 - 2 * 3 = -2, which is no unit and stays. The other
  // rings scale it to 1.
  MutableMatrix *A = matrix({{2, 4}, {1, 3}});
  A->reduce_by_pivots();
  if (is_ZZ)
    expect_entries(A, {{-2, 0}, {0, 1}});
  else
    expect_entries(A, {{1, 0}, {0, 1}});

  // The pivot clears the rest of its column and ends in the last row.
  MutableMatrix *B = matrix({{0}, {1}, {5}});
  B->reduce_by_pivots();
  expect_entries(B, {{0}, {0}, {1}});

  MutableMatrix *C = matrix({{2, 1}});
  C->reduce_by_pivots();
  expect_entries(C, {{0, 1}});

  // Neither 3 nor 2 is a unit in the integers, so nothing is reduced there, although the two are
  // coprime.
  MutableMatrix *D = matrix({{3, 2}});
  D->reduce_by_pivots();
  if (is_ZZ)
    expect_entries(D, {{3, 2}});
  else
    expect_entries(D, {{0, 1}});

  MutableMatrix *U = matrix({{7}});
  U->reduce_by_pivots();
  expect_entries(U, {{is_ZZ ? 7 : 1}});
}

TEST_P(Ops, Permutations)
{
  MutableMatrix *A = matrix({{1, 0}, {0, 2}, {3, 4}});
  // Position i receives the old row perm[i]: {2, 0, 1} puts old row 2 first, then old rows 0 and
  // 1.
  EXPECT_TRUE(A->row_permute(0, ints({2, 0, 1})));
  expect_entries(A, {{3, 4}, {1, 0}, {0, 2}});
  // Permutation entries count from the start of the block, so {1, 0} at start 1 swaps rows 1 and
  // 2.
  EXPECT_TRUE(A->row_permute(1, ints({1, 0})));
  expect_entries(A, {{3, 4}, {0, 2}, {1, 0}});
  EXPECT_TRUE(A->column_permute(0, ints({1, 0})));
  expect_entries(A, {{4, 3}, {2, 0}, {0, 1}});
  EXPECT_TRUE(A->row_permute(0, ints({})));
  EXPECT_TRUE(A->row_permute(0, ints({0, 1, 2})));
  expect_entries(A, {{4, 3}, {2, 0}, {0, 1}});

  MutableMatrix *B = matrix({{1, 2, 3, 4, 5}});
  // A swap together with a cycle of three tells the permutation from its inverse, which would give
  // {2, 1, 5, 3, 4} here.
  EXPECT_TRUE(B->column_permute(0, ints({1, 0, 3, 4, 2})));
  expect_entries(B, {{2, 1, 4, 5, 3}});
  MutableMatrix *C = make(5, 1);
  for (long i = 0; i < 5; i++) C->set_entry(static_cast<size_t>(i), 0, e(i + 1));
  EXPECT_TRUE(C->row_permute(0, ints({1, 0, 3, 4, 2})));
  expect_entries(C, {{2}, {1}, {4}, {5}, {3}});

  // refused: repeats, entries outside 0..len-1, a block past the end
  struct Bad
  {
    bool rows;
    size_t start;
    std::initializer_list<int> perm;
    const char *msg;
  };
  // Index 2 is a valid row of D, but {0, 2} is refused because a list of two may hold only 0 and
  // 1. The last two rows are proper permutations whose blocks run past the end: start 2 with
  // length 2 needs row 3.
  const Bad bad[] = {
      {true, 0, {0, 0}, "expected permutation"},
      {true, 0, {1, 2, 1}, "expected permutation"},
      {true, 1, {-1, 0}, "expected permutation"},
      {true, 0, {0, 2}, "expected permutation"},
      {false, 0, {5}, "expected permutation"},
      {true, 2, {1, 0}, "row out of range"},
      {false, 1, {0, 2, 1, 3, 4}, "column out of range"},
  };
  MutableMatrix *D = matrix({{1, 2}, {3, 4}, {5, 6}});
  for (const Bad &b : bad)
    {
      Xq_arrayint p = ints(b.perm);
      EXPECT_FALSE(b.rows ? D->row_permute(b.start, p) : D->column_permute(b.start, p));
      EXPECT_EQ(message(), b.msg);
      expect_entries(D, {{1, 2}, {3, 4}, {5, 6}});
    }
  EXPECT_TRUE(make(2, 0)->row_permute(0, ints({1, 0})));
  EXPECT_TRUE(make(0, 2)->column_permute(0, ints({1, 0})));
}

TEST_P(Ops, InsertAndDelete)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  // The arguments are position and count. A position equal to the number of rows appends.
  EXPECT_TRUE(A->insert_rows(2, 1));
  expect_entries(A, {{1, 2}, {3, 4}, {0, 0}});
  EXPECT_TRUE(A->insert_rows(0, 2));
  expect_entries(A, {{0, 0}, {0, 0}, {1, 2}, {3, 4}, {0, 0}});
  EXPECT_TRUE(A->insert_columns(1, 1));
  expect_entries(A, {{0, 0, 0}, {0, 0, 0}, {1, 0, 2}, {3, 0, 4}, {0, 0, 0}});
  EXPECT_TRUE(A->insert_columns(3, 0));
  // Deletion takes the first and last index, both included, so (0, 1) removes two rows.
  EXPECT_TRUE(A->delete_rows(0, 1));
  expect_entries(A, {{1, 0, 2}, {3, 0, 4}, {0, 0, 0}});
  EXPECT_TRUE(A->delete_columns(1, 1));
  EXPECT_TRUE(A->delete_rows(2, 2));
  expect_entries(A, {{1, 2}, {3, 4}});
  EXPECT_TRUE(A->delete_rows(0, 0));
  expect_entries(A, {{3, 4}});
  EXPECT_TRUE(A->delete_columns(0, 1));
  EXPECT_EQ(A->n_rows(), 1u);
  EXPECT_EQ(A->n_cols(), 0u);
  EXPECT_FALSE(A->delete_columns(0, 0));
  EXPECT_EQ(message(), "column out of range");
  // The row count is kept even without columns: 1 + 3 = 4. Columns inserted afterwards get four
  // zero entries each.
  EXPECT_TRUE(A->insert_rows(1, 3));
  EXPECT_EQ(A->n_rows(), 4u);
  EXPECT_TRUE(A->insert_columns(0, 2));
  EXPECT_TRUE(A->is_zero());
  EXPECT_EQ(A->n_cols(), 2u);
  EXPECT_TRUE(A->delete_rows(0, 3));
  EXPECT_FALSE(A->delete_rows(0, 0));
  EXPECT_EQ(message(), "row out of range");
  EXPECT_EQ(A->n_rows(), 0u);
  EXPECT_TRUE(A->insert_rows(0, 2));
  expect_entries(A, {{0, 0}, {0, 0}});
}

TEST_P(Ops, Submatrices)
{
  MutableMatrix *A = matrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 0}});
  // Rows and columns come in list order and may repeat: old row 2 read at columns 1, 1, 2 gives
  // {8, 8, 0}.
  MutableMatrix *S = A->submatrix(ints({2, 0}), ints({1, 1, 2}));
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->is_dense(), dense);
  expect_entries(S, {{8, 8, 0}, {2, 2, 3}});
  // Writing to one of the two repeated columns must reach neither its twin nor the source matrix.
  S->set_entry(0, 0, e(9));
  EXPECT_TRUE(entry_is(S, 0, 1, 8));
  EXPECT_TRUE(entry_is(A, 2, 1, 8));
  // A single list selects columns and keeps all rows.
  MutableMatrix *T = A->submatrix(ints({2, 0}));
  expect_entries(T, {{3, 1}, {6, 4}, {0, 7}});

  MutableMatrix *E = A->submatrix(ints({}), ints({}));
  EXPECT_EQ(E->n_rows(), 0u);
  EXPECT_EQ(E->n_cols(), 0u);
  EXPECT_EQ(E->is_dense(), dense);
  MutableMatrix *F = A->submatrix(ints({}));
  EXPECT_EQ(F->n_rows(), 3u);
  EXPECT_EQ(F->n_cols(), 0u);
  MutableMatrix *G = make(0, 3)->submatrix(ints({2, 2}));
  EXPECT_EQ(G->n_rows(), 0u);
  EXPECT_EQ(G->n_cols(), 2u);

  EXPECT_EQ(A->submatrix(ints({3}), ints({0})), nullptr);
  EXPECT_EQ(message(), "row index 3 out of bounds 0..2");
  // Both lists are bad here, and the message names the row, so rows are checked before columns.
  EXPECT_EQ(A->submatrix(ints({0, -2}), ints({5})), nullptr);
  EXPECT_EQ(message(), "row index -2 out of bounds 0..2");
  EXPECT_EQ(A->submatrix(ints({0}), ints({3})), nullptr);
  EXPECT_EQ(message(), "column index 3 out of bounds 0..2");
  EXPECT_EQ(A->submatrix(ints({-1})), nullptr);
  EXPECT_EQ(message(), "column index -1 out of bounds 0..2");
  // Without rows no index is valid, and the upper bound is printed as the signed value -1.
  EXPECT_EQ(make(0, 2)->submatrix(ints({0}), ints({0})), nullptr);
  EXPECT_EQ(message(), "row index 0 out of bounds 0..-1");
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Ops, testing::ValuesIn(all_kinds()), kind_name);
