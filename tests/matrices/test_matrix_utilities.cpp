// Matrix utilities: k-bases, symmetric powers, column sorting, Pfaffians.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-matrix.hpp"
#include "interface/xq-types.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/real-rings.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

namespace {

// Checks Matrix operations against results worked out by hand: bases of cokernels over the
// coefficients, symmetric powers, column sorting and Pfaffians. Inputs are written as strings,
// with semicolons between rows, and results are mostly compared in printed form, so the order of
// columns counts too. A refused operation returns null and leaves a message, which the tests fetch
// with take_error_message right after the call. The fixture clears old errors and makes a fresh
// ring ZZ/101[x,y] before each test.
Xq_arrayint ints(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

std::vector<int> to_vector(Xq_arrayint_const a)
{
  std::vector<int> v;
  // A null array reads as an empty list, so the two cannot be told apart in the sort checks.
  if (a != nullptr) v.assign(a->array, a->array + a->len);
  return v;
}

// Printing null as text turns a refused computation into a readable mismatch instead of a crash.
std::string str(const Matrix *m) { return m == nullptr ? "<null>" : xqtest::str(m); }

class MatrixUtilities : public xqtest::CollectedTest
{
 protected:
  void SetUp() override
  {
    // The engine is initialized before the ring is made, which is why R is filled in here and not
    // by a field initializer.
    IXq_initialize();
    clear_error();
    R = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  }
  // k-basis of the one-row matrix of gens with variables x, y.
  std::string kbasis(const std::string &gens, const std::vector<int> &lo,
                     const std::vector<int> &hi, bool truncate = false, int limit = -1,
                     const std::vector<int> &heft = {1})
  {
    const Matrix *m = xqtest::matrix(R, gens);
    // The list 0, 1 names the variables allowed in the basis, here both x and y.
    return str(m->basis(ints(lo), ints(hi), ints(heft), ints({0, 1}), truncate, limit));
  }
  const PolyRing *R = nullptr;
};

}  // namespace

TEST_F(MatrixUtilities, KBasisEnumerationOrderAndBounds)
{
  struct Case
  {
    const char *gens;
    std::vector<int> lo, hi;
    bool truncate;
    int limit;
    const char *expected;
  };
  // The basis of the cokernel consists of the monomials outside the ideal of the entries: x^2 and
  // y^2 leave 1, x, xy, y. Multiples of x come before y, so the order is not by degree. With an
  // upper bound of 1, xy of degree 2 is dropped, but truncate keeps it. A limit of 2 cuts the list
  // after 1 and x.
  for (const Case &c : {
           Case{"x^2, y^2", {}, {}, false, -1, "1, x, xy, y"},
           Case{"x^2, y^2", {1}, {1}, false, -1, "x, y"},
           Case{"x^2, y^2", {}, {1}, false, -1, "1, x, y"},
           Case{"x^2, y^2", {}, {1}, true, -1, "1, x, xy, y"},
           Case{"x^2, y^2", {1}, {}, false, -1, "x, xy, y"},
           Case{"x^2, y^2", {}, {}, false, 2, "1, x"},
           Case{"x^3, x*y, y^2", {}, {}, false, -1, "1, x, x2, y"},
           Case{"x^3, x*y, y^2", {2}, {2}, false, -1, "x2"},
       })
    {
      SCOPED_TRACE(c.expected);
      EXPECT_EQ(kbasis(c.gens, c.lo, c.hi, c.truncate, c.limit), c.expected);
      EXPECT_EQ(take_error_message(), "");
    }
  // lo above hi: a matrix without columns.
  const Matrix *m = xqtest::matrix(R, "x^2, y^2");
  // Crossed bounds are not an error: the result is a real matrix, not null.
  Matrix *b = m->basis(ints({3}), ints({2}), ints({1}), ints({0, 1}), false, -1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->n_cols(), 0);
}

TEST_F(MatrixUtilities, KBasisOverSeveralComponents)
{
  // Component 0: (x, y^2) gives 1, y; component 1 the unit ideal: nothing;
  // component 2: (x^2, y) gives 1, x.
  const Matrix *m = xqtest::matrix(R, "x, y^2, 0, 0, 0; 0, 0, 1, 0, 0; 0, 0, 0, x^2, y");
  Matrix *b = m->basis(ints({}), ints({}), ints({1}), ints({0, 1}), false, -1);
  // Each column has its monomial in the row of its component; the unit ideal leaves row 1 zero.
  EXPECT_EQ(str(b), "1, y, 0, 0; 0, 0, 0, 0; 0, 0, 1, x");
  // The limit counts over all components together: two columns from component 0 leave room for one
  // from component 2.
  Matrix *b3 = m->basis(ints({}), ints({}), ints({1}), ints({0, 1}), false, 3);
  EXPECT_EQ(str(b3), "1, y, 0; 0, 0, 0; 0, 0, 1");
}

TEST_F(MatrixUtilities, KBasisRefusals)
{
  struct Case
  {
    const char *gens;
    std::vector<int> lo, hi, heft, vars;
    const char *message;
  };
  // In the first case, no power of y lies in the ideal of x, so without an upper bound the basis
  // would be infinite. The variable list 0, 2 fails because the ring has indices 0 and 1. In the
  // last case, the bound weighs 8 * 2^30 = 2^33, which does not fit in 32 bits.
  for (const Case &c : {
           Case{"x", {}, {}, {1}, {0, 1}, "module given is not finite over the base"},
           Case{"x^2, y^2", {}, {}, {1, 1}, {0, 1}, "expected heft vector of length <= 1"},
           Case{"x^2, y^2", {1, 1}, {}, {1}, {0, 1}, "expected degrees of length 1"},
           Case{"x^2, y^2", {}, {1, 1}, {1}, {0, 1}, "expected degrees of length 1"},
           Case{"x^2, y^2", {1}, {1}, {-1}, {0, 1},
                "basis: computation requires a heft form non-negative on the degrees of the "
                "variables"},
           Case{"x^2, y^2", {}, {}, {1}, {0, 2}, "basis: expected variable indices between 0 and 1"},
           // Weights are 32-bit: an overflow is an error, not a wrapped bound.
           Case{"x^2, y^2", {}, {8}, {1 << 30}, {0, 1}, "weight overflow"},
       })
    {
      SCOPED_TRACE(c.message);
      const Matrix *m = xqtest::matrix(R, c.gens);
      EXPECT_EQ(m->basis(ints(c.lo), ints(c.hi), ints(c.heft), ints(c.vars), false, -1), nullptr);
      // Taking the message also matters for the next case, which must not see this one.
      EXPECT_EQ(take_error_message(), c.message);
    }
}

TEST_F(MatrixUtilities, KBasisWithSeveralDegrees)
{
  // Degrees (1,0) for x and (0,1) for y, heft (1,1).
  const PolyRing *S =
      xqtest::make_graded_poly_ring(xqtest::coefficient_ring("ZZ/101"), {"x", "y"}, "grevlex",
                                    2, {1, 0, 0, 1}, {1, 1});
  const Matrix *m = xqtest::matrix(S, "x^3, y^3");
  // With two degrees, equal bounds name one target degree: (1,1) is reached by xy alone.
  EXPECT_EQ(str(m->basis(ints({1, 1}), ints({1, 1}), ints({1, 1}), ints({0, 1}), false, -1)),
            "xy");
  // A lower bound alone is taken as the target as well: x2y has degree (2,1), and higher monomials
  // such as x2y2 are left out.
  EXPECT_EQ(str(m->basis(ints({2, 1}), ints({}), ints({1, 1}), ints({0, 1}), false, -1)), "x2y");
  // An upper bound alone names no target degree.
  EXPECT_EQ(m->basis(ints({}), ints({1, 1}), ints({1, 1}), ints({0, 1}), false, -1), nullptr);
  EXPECT_EQ(take_error_message(), "expected degree bounds to be equal");
  EXPECT_EQ(m->basis(ints({1, 0}), ints({1, 1}), ints({1, 1}), ints({0, 1}), false, -1), nullptr);
  EXPECT_EQ(take_error_message(), "expected degree bounds to be equal");
}

TEST_F(MatrixUtilities, KBasisOverACoefficientRingIsTheIdentity)
{
  const Ring *K = xqtest::coefficient_ring("ZZ/101");
  // This matrix is invertible modulo 101, with determinant -2, so its cokernel is zero. The
  // expected identity shows that over a plain coefficient ring the entries play no part; the size
  // comes from the two rows.
  const Matrix *m = xqtest::matrix(K, "1, 2; 3, 4");
  EXPECT_EQ(str(m->basis(ints({}), ints({}), ints({}), ints({}), false, -1)), "1, 0; 0, 1");
}

TEST_F(MatrixUtilities, SymmetricPowers)
{
  const PolyRing *S = xqtest::make_poly_ring("ZZ", {"a", "b", "c"});
  const Matrix *m = xqtest::matrix(S, "a, b, c");
  // Products come in the order of their factors, those with a first, and each unordered pair
  // occurs once.
  EXPECT_EQ(str(m->symm(2)), "a2, ab, ac, b2, bc, c2");
  EXPECT_EQ(str(m->symm(1)), "a, b, c");
  // The power 0 is the empty product, a single column 1.
  EXPECT_EQ(str(m->symm(0)), "1");
  // Three entries give C(3+3-1, 3) = 10 products of degree 3, and for degree 2 the source has rank
  // C(4, 2) = 6.
  EXPECT_EQ(m->symm(3)->n_cols(), 10);
  EXPECT_EQ(m->symm(2)->cols()->rank(), 6);
  const Matrix *two = xqtest::matrix(S, "a, b; c, a");
  EXPECT_EQ(two->symm(2), nullptr);
  EXPECT_EQ(take_error_message(), "expected one row");
}

// A high power of one entry: one column, x^n by the ring's own power, with
// no machine stack in proportion to n; two entries: n + 1 columns.
TEST_F(MatrixUtilities, HighSymmetricPowers)
{
  const PolyRing *S = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  const int n = 300000;
  const Matrix *p = xqtest::matrix(S, "x")->symm(n);
  ASSERT_NE(p, nullptr) << take_error_message();
  ASSERT_EQ(p->n_cols(), 1);
  // Compares ring elements directly, without printing the large power.
  EXPECT_TRUE(S->is_equal(p->elem(0, 0), S->power(S->var(0), n)));
  const Matrix *q = xqtest::matrix(S, "x, y")->symm(2000);
  ASSERT_NE(q, nullptr) << take_error_message();
  ASSERT_EQ(q->n_cols(), 2001);
  // Column k holds x^(2000-k) y^k, so column 7 pairs 1993 with 7.
  EXPECT_TRUE(S->is_equal(q->elem(0, 7), S->mult(S->power(S->var(0), 1993), S->power(S->var(1), 7))));
}

TEST_F(MatrixUtilities, SortByDegreeAndOrder)
{
  struct Case
  {
    const char *columns;
    int degorder, monorder;
    // Lists old column indices in their new order, not the new position of each column: x^3, x,
    // x^2 sorted upwards gives 1, 2, 0.
    std::vector<int> expected;
  };
  // The sign of degorder gives the direction and 0 turns the degree off. A zero column comes first
  // in both directions. In x, y, x+y, the columns 0 and 2 share the leading monomial x, and the
  // later one is placed first, so ties do not keep the input order.
  for (const Case &c : {
           Case{"x^3, x, x^2", 1, 0, {1, 2, 0}},
           Case{"x^3, x, x^2", -1, 0, {0, 2, 1}},
           Case{"x^3, x, x^2, 0", 1, 0, {3, 1, 2, 0}},
           Case{"x^3, x, x^2, 0", -1, 0, {3, 0, 2, 1}},
           Case{"x, y", 0, 0, {1, 0}},
           Case{"x, y, x+y", 0, 0, {1, 2, 0}},
           Case{"x", 1, 1, {0}},
       })
    {
      SCOPED_TRACE(c.columns);
      const Matrix *m = xqtest::matrix(R, c.columns);
      EXPECT_EQ(to_vector(m->sort(c.degorder, c.monorder)), c.expected);
    }
  EXPECT_EQ(to_vector(xqtest::zero_matrix(R, 1, 0)->sort(1, 1)), std::vector<int>{});
  // Within a degree the ring's order decides: x > y in grevlex.
  const Matrix *m = xqtest::matrix(R, "y^2, x^2, x*y");
  // All three columns have degree 2, so monorder alone decides: upwards y^2, xy, x^2, and
  // downwards the reverse.
  std::vector<int> up = to_vector(m->sort(1, 1)), down = to_vector(m->sort(1, -1));
  EXPECT_EQ(up, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(down, (std::vector<int>{1, 2, 0}));
}

// ---- Pfaffians -------------------------------------------------------------------

namespace {

// The generic skew-symmetric n x n matrix with entries a_ij above the diagonal.
const Matrix *generic_skew(int n, const PolyRing *&S)
{
  // One variable for each pair i < j, row by row: n(n-1)/2 names, so 6 for n = 4 and 28 for n = 8.
  std::vector<std::string> names;
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++) names.push_back("a" + std::to_string(i) + std::to_string(j));
  // The ring goes back to the caller through S, since parsing and printing the entries needs the
  // same ring.
  S = xqtest::make_poly_ring("ZZ", names);
  // Starting from "0" leaves the diagonal zero, as the loops below fill just the places off it.
  std::vector<std::vector<std::string>> rows(n, std::vector<std::string>(n, "0"));
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      {
        std::string a = "a" + std::to_string(i) + std::to_string(j);
        rows[i][j] = a;
        rows[j][i] = "-" + a;
      }
  return xqtest::matrix(S, rows);
}

}  // namespace

TEST_F(MatrixUtilities, PfaffiansOfSmallMatrices)
{
  const Ring *Z = xqtest::coefficient_ring("ZZ");
  const Matrix *m = xqtest::matrix(Z, "0, 1, 0, 0; -1, 0, 0, 0; 0, 0, 0, 1; 0, 0, -1, 0");
  EXPECT_EQ(xqtest::str(Z, m->pfaffian()), "1");
  // Of the six pairs of rows, only {0,1} and {2,3} have a nonzero Pfaffian; zero ones get no
  // column.
  EXPECT_EQ(str(m->pfaffians(2)), "1, 1");
  // An odd size, a size above the matrix and a negative size each give a matrix without columns,
  // not an error.
  EXPECT_EQ(m->pfaffians(3)->n_cols(), 0);
  EXPECT_EQ(m->pfaffians(6)->n_cols(), 0);
  EXPECT_EQ(m->pfaffians(-2)->n_cols(), 0);
  // The Pfaffian of the empty subset is 1, so size 0 gives one column.
  EXPECT_EQ(str(m->pfaffians(0)), "1");
  EXPECT_EQ(str(m->pfaffians(4)), "1");
  // a01..a23 = 1..6: 1*6 - 2*5 + 3*4 = 8, and the determinant is 64.
  const Matrix *w = xqtest::matrix(Z, "0, 1, 2, 3; -1, 0, 4, 5; -2, -4, 0, 6; -3, -5, -6, 0");
  EXPECT_EQ(xqtest::str(Z, w->pfaffian()), "8");
  {
    const Ring *ZF = rawARingZZFlint();
    MutableMatrix *W = IXq_MutableMatrix_make(ZF, 4, 4, true);
    const long a[4][4] = {{0, 1, 2, 3}, {-1, 0, 4, 5}, {-2, -4, 0, 6}, {-3, -5, -6, 0}};
    // The entries are set again one by one because the determinant routine takes a MutableMatrix,
    // here over another ring of integers than w.
    for (int i = 0; i < 4; i++)
      for (int j = 0; j < 4; j++) W->set_entry(i, j, ZF->from_long(a[i][j]));
    const RingElement *det = rawLinAlgDeterminant(W);
    ASSERT_NE(det, nullptr);
    EXPECT_EQ(xqtest::str(det), "64");  // the square of the Pfaffian
  }
  // Subsets are ordered by their largest index first: {1,2} with entry 4 comes before {0,3} with
  // entry 3.
  EXPECT_EQ(str(w->pfaffians(2)), "1, 2, 4, 3, 5, 6");  // {0,1},{0,2},{1,2},{0,3},{1,3},{2,3}
  // A skew-symmetric matrix of odd size has Pfaffian 0, while the 0 x 0 matrix below has 1.
  EXPECT_EQ(xqtest::str(Z, xqtest::matrix(Z, "0, 1, 2; -1, 0, 3; -2, -3, 0")->pfaffian()), "0");
  EXPECT_EQ(xqtest::str(Z, xqtest::zero_matrix(Z, 0, 0)->pfaffian()), "1");
  // A 2 x 4 matrix: subsets of its two rows only.
  const Matrix *wide = xqtest::matrix(Z, "0, 7, 1, 1; -7, 0, 1, 1");
  // Each subset picks rows and columns with the same indices, so columns 2 and 3 are not used.
  EXPECT_EQ(str(wide->pfaffians(2)), "7");
}

TEST_F(MatrixUtilities, GenericPfaffians)
{
  const PolyRing *S4 = nullptr;
  const Matrix *m4 = generic_skew(4, S4);
  // The expected polynomial is parsed in the same ring and printed again, so the order of terms as
  // written here does not matter.
  EXPECT_EQ(xqtest::str(S4, m4->pfaffian()), xqtest::str(S4, xqtest::poly(S4, "a01*a23 - a02*a13 + a03*a12")));
  const PolyRing *S8 = nullptr;
  const Matrix *m8 = generic_skew(8, S8);
  ring_elem f = m8->pfaffian();
  int terms = 0;
  // Walks the linked list of terms, counting them and checking that each coefficient is a sign.
  for (Nterm *t = f.get_poly(); t != nullptr; t = t->next, terms++)
    {
      auto c = S8->getCoefficients()->coerceToLongInteger(t->coeff);
      // The first member tells whether the conversion worked, so it is checked before the second
      // is used.
      ASSERT_TRUE(c.first);
      EXPECT_TRUE(c.second == 1 || c.second == -1);
    }
  // One term for each way to split 8 indices into pairs: 7 * 5 * 3 * 1 = 105. Different pairings
  // give different monomials, so none cancel.
  EXPECT_EQ(terms, 105);
  // With generic entries, no Pfaffian vanishes, so there is a column for each subset: C(8,4) = 70,
  // and C(8,6) = 28 for size 6.
  EXPECT_EQ(m8->pfaffians(4)->n_cols(), 70);
  EXPECT_EQ(m8->pfaffians(6)->n_cols(), 28);
}

TEST_F(MatrixUtilities, PfaffiansOverRealsAreRefused)
{
  for (const Ring *K : {IXq_Ring_RR(), IXq_Ring_CCC(100)})
    {
      // Even a zero matrix is refused, so the refusal depends on the ring and not on the entries.
      const Matrix *m = xqtest::zero_matrix(K, 2, 2);
      EXPECT_EQ(m->pfaffians(2), nullptr);
      EXPECT_EQ(take_error_message(), "pfaffian computations over RR or CC not yet implemented");
    }
}
