// Reduced row echelon forms, rank profiles, incremental LU and triangular
// solving.
#include "linalg-cases.hpp"

using namespace mattest;

// The two predicates sort the rings by id into those that must give a result and those that must
// refuse by name, so that each test runs over every kind it is given. A ring that gains or loses
// an operation has to be moved here as well.
class Echelon : public LinAlgTest
{
 protected:
  bool has_profile() const { return R->ringID() != Xq::ring_ZZ && R->ringID() != Xq::ring_QQFlint; }
  // Not the same set as has_profile(): ring_QQFlint has reduced forms but no rank profiles.
  bool has_rref() const
  {
    int id = R->ringID();
    return id == Xq::ring_QQ || id == Xq::ring_QQFlint || id == Xq::ring_ZZpFlint ||
           id == Xq::ring_GFFlintBig || id == Xq::ring_GFFlintZech;
  }
  // row = true gives the indices of the rows independent of those above them, false the columns
  // independent of those to their left.
  std::vector<int> profile(MutableMatrix *A, bool row) { return array_values(A->rankProfile(row)); }
};

TEST_P(Echelon, RankProfiles)
{
  if (!has_profile())
    {
      EXPECT_EQ(thrown([&] { matrix({{1}})->rankProfile(false); }),
                "'rankProfile' not implemented for this kind of matrix over this ring");
      // The refusal depends on the ring alone, so even an empty matrix gets it.
      EXPECT_EQ(thrown([&] { make(0, 0)->rankProfile(true); }),
                "'rankProfile' not implemented for this kind of matrix over this ring");
      return;
    }
  using V = std::vector<int>;
  // Column 0 is zero, so the only pivot column is 1; row 1 is twice row 0, so only row 0 counts.
  EXPECT_EQ(profile(matrix({{0, 1}, {0, 2}}), false), V{1});
  EXPECT_EQ(profile(matrix({{0, 1}, {0, 2}}), true), V{0});
  // Row 1 is twice row 0 and is passed over, giving rows 0 and 2. The parentheses around V{0, 1}
  // keep the macro from splitting it at the comma.
  EXPECT_EQ(profile(matrix({{1, 2}, {2, 4}, {0, 1}}), false), (V{0, 1}));
  EXPECT_EQ(profile(matrix({{1, 2}, {2, 4}, {0, 1}}), true), (V{0, 2}));
  // Column 1 is twice column 0, so the columns are 0 and 2. Row 2 less twice row 1 is (0, 0, 1),
  // which is also row 3, so the rows are 1 and 2.
  EXPECT_EQ(profile(matrix({{0, 0, 0}, {1, 2, 3}, {2, 4, 7}, {0, 0, 1}}), false), (V{0, 2}));
  EXPECT_EQ(profile(matrix({{0, 0, 0}, {1, 2, 3}, {2, 4, 7}, {0, 0, 1}}), true), (V{1, 2}));
  for (MutableMatrix *Z : {make(2, 3), make(0, 3), make(3, 0), make(0, 0)})
    for (bool row : {false, true}) EXPECT_TRUE(profile(Z, row).empty());
}

TEST_P(Echelon, ReducedRowEchelonForms)
{
  if (!has_rref())
    {
      EXPECT_EQ(thrown([&] { matrix({{1}})->rowReducedEchelonForm(); }),
                "'rowReducedEchelonForm' not implemented for this kind of matrix over this ring");
      return;
    }
  expect_entries(matrix({{2, 4}, {1, 3}})->rowReducedEchelonForm(), {{1, 0}, {0, 1}});
  expect_entries(matrix({{2, 4}, {1, 2}})->rowReducedEchelonForm(), {{1, 2}, {0, 0}});
  // Halving row 0 gives (0, 1, 2, 1); taking it from row 1 leaves (0, 0, 1, 1); taking twice that
  // from row 0 gives (0, 1, 0, -1).
  expect_entries(matrix({{0, 2, 4, 2}, {0, 1, 3, 2}, {0, 0, 0, 0}})->rowReducedEchelonForm(),
                 {{0, 1, 0, -1}, {0, 0, 1, 1}, {0, 0, 0, 0}});
  // The form is returned as a new matrix and the operand keeps its entries.
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  A->rowReducedEchelonForm();
  expect_entries(A, {{1, 2}, {3, 4}});
  for (MutableMatrix *Z : {make(2, 3), make(0, 3), make(3, 0)})
    {
      MutableMatrix *E = Z->rowReducedEchelonForm();
      EXPECT_EQ(E->n_rows(), Z->n_rows());
      EXPECT_EQ(E->n_cols(), Z->n_cols());
      EXPECT_TRUE(is_zero_matrix(E));
    }
}

TEST_P(Echelon, TriangularSolveStrategies)
{
  if (is_ZZ) GTEST_SKIP() << "the examples divide";
  // lower triangle, its diagonal and unit
  for (int strategy : {0, 1})
    {
      MutableMatrix *Lv = matrix({{2, 0, 4}, {3, 1, 5}});
      MutableMatrix *x = make(2, 1);
      // The 2 is both the size of the triangle and the index of the column holding the right side.
      // That column is used as work space and ends as the right side less the stored triangle
      // times x.
      Lv->triangularSolve(x, 2, strategy);
      if (strategy == 0)
        {
          // x0 = 4/2 = 2, then x1 = (5 - 3*2)/1 = -1, and nothing remains of the right side.
          expect_entries(x, {{2}, {-1}});
          expect_entries(Lv, {{2, 0, 0}, {3, 1, 0}});
        }
      else
        {
          // The diagonal is taken as one: x0 = 4, x1 = 5 - 3*4 = -7. The update still uses the
          // stored 2, which leaves 4 - 2*4 = -4 in row 0.
          expect_entries(x, {{4}, {-7}});
          expect_entries(Lv, {{2, 0, -4}, {3, 1, 0}});
        }
    }
  for (int strategy : {2, 3})
    {
      MutableMatrix *Lv = matrix({{2, 1, 4}, {0, 3, 6}});
      MutableMatrix *x = make(2, 1);
      Lv->triangularSolve(x, 2, strategy);
      if (strategy == 2)
        {
          // Upper triangles go from the last row up: x1 = 6/3 = 2, then x0 = (4 - 2)/2 = 1.
          expect_entries(x, {{1}, {2}});
          expect_entries(Lv, {{2, 1, 0}, {0, 3, 0}});
        }
      else
        {
          // Undivided, x1 = 6 leaves 6 - 3*6 = -12 in row 1; x0 = 4 - 6 = -2 leaves -2 - 2*(-2) =
          // 2 in row 0.
          expect_entries(x, {{-2}, {6}});
          expect_entries(Lv, {{2, 1, 2}, {0, 3, -12}});
        }
    }
  // other strategies and m = 0 do nothing
  for (auto [m, strategy] : {std::pair{2, 4}, std::pair{2, -1}, std::pair{0, 0}, std::pair{0, 2}})
    {
      MutableMatrix *Lv = matrix({{2, 1, 4}, {0, 3, 6}});
      MutableMatrix *x = matrix({{7}, {8}});
      Lv->triangularSolve(x, m, strategy);
      expect_entries(Lv, {{2, 1, 4}, {0, 3, 6}});
      expect_entries(x, {{7}, {8}});
    }
  // a zero diagonal: the unit strategies do not divide
  MutableMatrix *Z = matrix({{1, 0, 1}, {1, 0, 2}});
  MutableMatrix *x = make(2, 1);
  EXPECT_THROW(Z->triangularSolve(x, 2, 0), exc::division_by_zero_error);
  // The exception comes at row 1, after x0 = 1/1 was stored, so x may be partly filled when the
  // solve throws.
  EXPECT_TRUE(entry_is(x, 0, 0, 1));
  Z = matrix({{0, 0, 1}, {1, 1, 2}});
  EXPECT_THROW(Z->triangularSolve(x, 2, 2), exc::division_by_zero_error);
  Z = matrix({{0, 0, 1}, {1, 0, 2}});
  EXPECT_NO_THROW(Z->triangularSolve(x, 2, 1));
  EXPECT_NO_THROW(Z->triangularSolve(x, 2, 3));
}

TEST_P(Echelon, IncrementalLU)
{
  if (is_ZZ) GTEST_SKIP() << "the example divides";
  MutableMatrix *LU = make(3, 2);
  std::vector<size_t> P = {0, 1, 2};
  // The first nonzero entry, 2 in row 1, becomes the pivot, so P turns into (1, 0, 2). Below it
  // stand the multipliers 0/2 = 0 and 4/2 = 2.
  Xq_arrayint a = LU->LUincremental(P, matrix({{0}, {2}, {4}}), 0);
  EXPECT_EQ(array_values(a), (std::vector<int>{1, 0, 2}));
  expect_entries(LU, {{2, 0}, {0, 0}, {2, 0}});
  // P carries the row order over from the call before. The new column is given in the original
  // order and read as (3, 1, 5); elimination makes it (3, 1, 5 - 2*3 = -1), and the new multiplier
  // is -1/1.
  a = LU->LUincremental(P, matrix({{1}, {3}, {5}}), 1);
  EXPECT_EQ(array_values(a), (std::vector<int>{1, 0, 2}));
  expect_entries(LU, {{2, 3}, {0, 1}, {2, -1}});

  // a column without a pivot; m = n; n = 0
  MutableMatrix *M = make(2, 3);
  P = {0, 1};
  M->LUincremental(P, matrix({{1}, {2}}), 0);
  // 4 - 2*2 = 0 leaves nothing to pivot on, so P stays as it was.
  a = M->LUincremental(P, matrix({{2}, {4}}), 1);
  EXPECT_EQ(array_values(a), (std::vector<int>{0, 1}));
  expect_entries(M, {{1, 2, 0}, {2, 0, 0}});
  MutableMatrix *Sq = make(1, 2);
  P = {0};
  Sq->LUincremental(P, matrix({{3}}), 0);
  // With m equal to the number of rows the column is only solved against L, and no pivot is
  // sought.
  a = Sq->LUincremental(P, matrix({{5}}), 1);
  expect_entries(Sq, {{3, 5}});
  EXPECT_EQ(array_values(a), (std::vector<int>{0}));
  // With no rows P comes back unused, each index narrowed to int: 2^32 + 3 reads as 3.
  P = {4, (size_t(1) << 32) + 3};
  a = make(0, 1)->LUincremental(P, make(0, 1), 0);
  EXPECT_EQ(array_values(a), (std::vector<int>{4, 3}));
}

// Over ZZ a multiplier that the pivot does not divide stays as it was.
TEST(Echelon, IncrementalLUOverTheIntegers)
{
  IXq_initialize();
  const Ring *K = rawARingZZFlint();
  MutableMatrix *LU = MutableMatrix::zero_matrix(K, 3, 1, true);
  std::vector<size_t> P = {0, 1, 2};
  // The pivot is 2: 4 becomes the multiplier 4/2 = 2, while 3 is left alone.
  LU->LUincremental(P, matrix_over(K, true, {{2}, {3}, {4}}), 0);
  EXPECT_TRUE(LU->is_equal(matrix_over(K, true, {{2}, {3}, {2}})));
}

TEST_P(Echelon, OperandsAreTested)
{
  MutableMatrix *A = make(2, 3);
  MutableMatrix *sparse = MutableMatrix::zero_matrix(R, 2, 1, false);
  std::vector<size_t> P = {0, 1};
  EXPECT_EQ(thrown([&] { A->LUincremental(P, sparse, 0); }), "expected matrices of the same ring/type");
  EXPECT_EQ(thrown([&] { A->triangularSolve(sparse, 1, 0); }), "expected matrices of the same ring/type");
  // sizes a caller passes from outside are checked before any entry is read
  EXPECT_NE(thrown([&] { A->LUincremental(P, make(2, 1), 3); }), "");
  EXPECT_NE(thrown([&] { A->LUincremental(P, make(2, 1), -1); }), "");
  std::vector<size_t> shortP = {0};
  EXPECT_NE(thrown([&] { A->LUincremental(shortP, make(2, 1), 0); }), "");
  std::vector<size_t> badP = {0, 5};
  EXPECT_NE(thrown([&] { A->LUincremental(badP, make(2, 1), 0); }), "");
  EXPECT_NE(thrown([&] { A->triangularSolve(make(1, 1), 2, 0); }), "");
  EXPECT_NE(thrown([&] { A->triangularSolve(make(2, 1), 3, 0); }), "");
  expect_entries(A, {{0, 0, 0}, {0, 0, 0}});

  MutableMatrix *S = MutableMatrix::zero_matrix(R, 2, 3, false);
  // Both operands are sparse, so the type test passes and the refusal shows; the dense A further
  // down is stopped by the type test before that.
  EXPECT_EQ(thrown([&] { S->LUincremental(P, sparse, 0); }),
            "'LUincremental' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { S->triangularSolve(sparse, 1, 0); }),
            "'triangularSolve' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { S->triangularSolve(A, 1, 0); }), "expected matrices of the same ring/type");
  EXPECT_EQ(thrown([&] { S->rowReducedEchelonForm(); }),
            "'rowReducedEchelonForm' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(thrown([&] { S->rankProfile(false); }),
            "'rankProfile' not implemented for this kind of matrix over this ring");
}

INSTANTIATE_TEST_SUITE_P(Dense, Echelon, testing::ValuesIn(dense_kinds()), kind_name);
