// MatrixConstructor: columns, entries, column degrees and the report on
// frozen source modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

// Builds small matrices over QQ[a,b,c] through MatrixConstructor and compares the finished Matrix
// with printed entries and degree lists. A constructor started with a column count, which may be
// 0, has a source whose columns and degrees can still change; one given a source module uses that
// module itself, and attempts to change it are counted as internal errors. Entries and columns go
// in first, degrees are set or computed next, and to_matrix comes last. The two helpers convert
// between plain ints and degree monoid elements.
class MatrixConstructorTest : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c"});

  std::vector<int> degrees(const FreeModule *F)
  {
    std::vector<int> result;
    int e;
    for (int i = 0; i < F->rank(); i++)
      {
        // One int is enough room because the degree monoid here has a single variable; a ring with
        // more degrees would write past e.
        F->degree_monoid()->to_expvector(F->degree(i), &e);
        result.push_back(e);
      }
    return result;
  }
  int *degree(int d)
  {
    const Monoid *D = R->getDegreeMonoid();
    int *m = D->make_one();
    D->from_expvector(&d, m);
    return m;
  }
};

}  // namespace

TEST_F(MatrixConstructorTest, AppendedColumnsGetTheirDegrees)
{
  FreeModule *F = R->make_FreeModule(2);
  MatrixConstructor mat(F, 0);
  mat.append(vector(R, "a*b, c^2"));
  mat.append(nullptr);
  mat.append(vector(R, "0, a^3 - b*c^2"));
  mat.append(vector(R, "a"), degree(7));
  Matrix *m = mat.to_matrix();
  EXPECT_EQ(m->n_cols(), 4);
  EXPECT_EQ(m->rows(), F);
  // The 2 comes from a*b, the 0 from the null column and the 3 from a^3 - b*c^2. The last column
  // holds a, of degree 1, but the degree 7 passed to append wins.
  EXPECT_EQ(degrees(m->cols()), (std::vector<int>{2, 0, 3, 7}));
  EXPECT_EQ(str(m), "ab, 0, 0, a; c2, 0, a3-bc2, 0");
  EXPECT_TRUE(R->getDegreeMonoid()->is_one(m->degree_shift()));
}

TEST_F(MatrixConstructorTest, GivenSourceIsUsedAsIs)
{
  FreeModule *F = R->make_FreeModule(1);
  FreeModule *G = R->make_FreeModule(2);
  MatrixConstructor mat(F, G, nullptr);
  EXPECT_EQ(mat.n_cols(), 2);
  mat.set_entry(0, 1, poly(R, "b"));
  Matrix *m = mat.to_matrix();
  EXPECT_EQ(m->cols(), G);
  EXPECT_TRUE(R->getDegreeMonoid()->is_one(m->degree_shift()));
  EXPECT_EQ(str(m), "0, b");

  int *d = degree(3);
  MatrixConstructor mat2(F, G, d);
  Matrix *m2 = mat2.to_matrix();
  // The degree given to the constructor is copied: equal in value, at another address. The degree
  // given to set_matrix_degree keeps its address.
  EXPECT_NE(m2->degree_shift(), d);
  EXPECT_TRUE(R->getDegreeMonoid()->is_equal(m2->degree_shift(), d));
}

TEST_F(MatrixConstructorTest, EntriesColumnsAndComputedDegrees)
{
  MatrixConstructor mat(R->make_FreeModule(2), 3);
  mat.set_entry(1, 0, poly(R, "a^2"));
  mat.set_entry(0, 0, poly(R, "b^2"));
  mat.set_entry(0, 2, poly(R, "c"));
  mat.set_entry(0, 2, poly(R, "0"));  // removes the entry again
  mat.set_column(1, vector(R, "a*b*c"));
  // Filling entries or whole columns leaves the degrees at 0 until they are computed.
  EXPECT_EQ(degrees(mat.get_source()), (std::vector<int>{0, 0, 0}));
  mat.compute_column_degrees();
  // Column 0 holds b^2 and a^2, column 1 holds abc, and column 2 is empty again, so it gets 0.
  EXPECT_EQ(degrees(mat.get_source()), (std::vector<int>{2, 3, 0}));
  // A zero column may carry whatever degree it is given, so the matrix stays homogeneous with -1
  // here.
  mat.set_column_degree(2, degree(-1));
  Matrix *m = mat.to_matrix();
  EXPECT_EQ(degrees(m->cols()), (std::vector<int>{2, 3, -1}));
  EXPECT_EQ(str(m), "b2, abc, 0; a2, 0, 0");
  EXPECT_TRUE(m->is_homogeneous());
}

TEST_F(MatrixConstructorTest, MatrixDegreeIsKeptByPointer)
{
  int *d = degree(2);
  MatrixConstructor mat(R->make_FreeModule(1), 1);
  mat.set_matrix_degree(d);
  EXPECT_EQ(mat.to_matrix()->degree_shift(), d);
}

TEST_F(MatrixConstructorTest, FrozenSourceModuleIsNotChanged)
{
  FreeModule *F = R->make_FreeModule(1);
  FreeModule *G = R->make_FreeModule(2);
  MatrixConstructor mat(F, G, nullptr);
  // The counter is compared with its value at this point, so earlier errors do not matter.
  int before = internal_error_count();
  mat.append(vector(R, "a"));
  EXPECT_EQ(internal_error_count(), before + 1);
  EXPECT_EQ(last_internal_error(), "trying to append to an immutable free module.");
  mat.append(nullptr, degree(1));
  mat.set_column_degree(0, degree(1));
  mat.compute_column_degree(1);
  // One error from each of the four refused calls: two appends, one degree set and one degree
  // computed.
  EXPECT_EQ(internal_error_count(), before + 4);
  // once for the call, once per column
  mat.compute_column_degrees();
  // G has two columns, so the call adds 1 + 2 = 3 errors to the 4 before.
  EXPECT_EQ(internal_error_count(), before + 7);
  EXPECT_EQ(G->rank(), 2);
  EXPECT_EQ(degrees(G), (std::vector<int>{0, 0}));
  EXPECT_EQ(mat.to_matrix()->n_cols(), 2);
}

TEST_F(MatrixConstructorTest, DebugDisplay)
{
  MatrixConstructor empty;
  testing::internal::CaptureStdout();
  empty.debugDisplay();
  std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < out.size(); i++)
    if (out[i] == '\n')
      {
        lines.push_back(out.substr(start, i - start));
        start = i + 1;
      }
  ASSERT_EQ(lines.size(), 4u);
  // A result of 0 from rfind with start 0 means the line begins with the prefix; what follows it
  // is not compared.
  EXPECT_EQ(lines[0].rfind("MatrixConstructor: ring = ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("MatrixConstructor: rows = ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("MatrixConstructor: cols = ", 0), 0u);
  EXPECT_EQ(lines[3], "Matrixconstructor: #entries = 0");
}

TEST_F(MatrixConstructorTest, OverACoefficientRing)
{
  const Ring *K = coefficient_ring("ZZ/101");
  MatrixConstructor mat(K->make_FreeModule(2), 2);
  mat.set_entry(0, 0, K->from_long(3));
  mat.set_entry(1, 1, K->from_long(-1));
  mat.compute_column_degrees();
  Matrix *m = mat.to_matrix();
  EXPECT_EQ(str(m), "3, 0; 0, -1");
  EXPECT_EQ(m->cols()->rank(), 2);
}
