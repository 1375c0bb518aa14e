// Linear algebra over the Galois fields and towers.  The three forms of one
// field (tables, FLINT polynomials, FLINT Zech logarithms) agree entry by
// entry on matrices built with the generator, large enough for FLINT's
// blocked LU and Kronecker products; characteristic two; echelon forms.
// Towers have no product of two elements: every operation that needs one
// refuses, naming itself, after its operand tests.
#include <random>

#include "interface/mutable-matrix.hpp"
#include "linalg-cases.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace mattest;

namespace {

// One field to build in all three forms. p is the characteristic and also bounds the random
// coefficients; the degree of f sets the size, so the cases used are GF(25) and GF(8).
struct FieldCase
{
  int p;
  const char *f;  // a primitive
};

// c0 + c1 a + c2 a^2 for each entry, the coefficients taken in turn from v.
MutableMatrix *gf_matrix(const Ring *F, size_t m, size_t n, const std::vector<long> &v)
{
  // The a^2 term matters in GF(8), where 1, a, a^2 form a basis. In GF(25) a^2 is a + 3, so there
  // several coefficient triples give the same element.
  ring_elem a = F->var(0);
  ring_elem a2 = F->mult(a, a);
  MutableMatrix *M = MutableMatrix::zero_matrix(F, m, n, true);
  for (size_t i = 0; i < m; i++)
    for (size_t j = 0; j < n; j++)
      {
        // Three coefficients per entry, row by row, so v needs at least 3*m*n of them. With n =
        // 17, entry (1, 0) starts at 51.
        size_t k = 3 * (i * n + j);
        ring_elem x = F->add(F->from_long(v[k]), F->mult(F->from_long(v[k + 1]), a));
        M->set_entry(i, j, F->add(x, F->mult(F->from_long(v[k + 2]), a2)));
      }
  return M;
}

// The forms store elements differently, so they are compared through their polynomial
// representation, printed as text.
std::string poly(const Ring *F, ring_elem x) { return xqtest::str(F->getRepresentation(x)); }

// The entries of M as polynomials in a, row by row.
std::vector<std::string> polys(const MutableMatrix *M)
{
  // A null matrix gives an empty list, which differs from an empty matrix, whose list still holds
  // its shape.
  std::vector<std::string> v;
  if (M == nullptr) return v;
  // The shape comes first, so that a 2x3 and a 3x2 matrix of zeros do not compare equal.
  v.push_back(std::to_string(M->n_rows()) + "x" + std::to_string(M->n_cols()));
  for (size_t i = 0; i < M->n_rows(); i++)
    for (size_t j = 0; j < M->n_cols(); j++)
      {
        ring_elem x;
        M->get_entry(i, j, x);
        v.push_back(poly(M->get_ring(), x));
      }
  return v;
}

// Holds one field in its three forms. Random data is drawn once as plain integers, and each form
// builds its own matrices from it, so any difference in the results comes from the arithmetic or
// the algorithms.
class GaloisForms : public xqtest::Collected<testing::TestWithParam<FieldCase>>
{
 protected:
  void SetUp() override
  {
    IXq_initialize();
    // The order is relied on later: fields[0] is the table form, which has no reduced echelon
    // form, and fields[1] and fields[2] are the FLINT forms.
    for (int id : {8, 9, 10})
      {
        fields.push_back(xqtest::galois_field(id, GetParam().p, GetParam().f));
        ASSERT_NE(fields.back(), nullptr) << error_message();
      }
  }
  std::vector<long> values(size_t len)
  {
    // Three coefficients for each of len entries, in 0 to p - 1, as gf_matrix reads them.
    std::vector<long> v(3 * len);
    for (auto &x : v) x = std::uniform_int_distribution<long>(0, GetParam().p - 1)(gen);
    return v;
  }
  // f applied to the same matrices over each form gives the same entries.
  template <typename F>
  void agree(const char *what, F f)
  {
    std::vector<std::string> first;
    // The first form is the reference, so a failure names the form that differs from it, which
    // need not be the wrong one.
    for (size_t i = 0; i < fields.size(); i++)
      {
        std::vector<std::string> v = f(fields[i]);
        if (i == 0)
          first = v;
        else
          EXPECT_EQ(v, first) << what << " over form " << fields[i]->ringID();
      }
  }

  gc_vector<const Ring *> fields;
  // The fixed seed repeats the same data on each run, but adding, resizing or reordering calls of
  // values() changes all the data drawn after that point.
  std::mt19937 gen{31};
};

}  // namespace

TEST_P(GaloisForms, ProductsKernelsSolutionsAndInversesAgree)
{
  std::vector<long> a = values(14 * 17), b = values(17 * 13), l = values(15 * 9), r = values(9 * 15),
                    s = values(12 * 12), x = values(15 * 3);
  agree("product", [&](const Ring *F) { return polys(gf_matrix(F, 14, 17, a)->mult(gf_matrix(F, 17, 13, b))); });
  // a 15 x 15 matrix of rank at most 9
  auto deficient = [&](const Ring *F) { return gf_matrix(F, 15, 9, l)->mult(gf_matrix(F, 9, 15, r)); };
  agree("rank", [&](const Ring *F) { return std::vector<std::string>{std::to_string(deficient(F)->rank())}; });
  // The factors 15 x 9 and 9 x 15 only bound the rank by 9. That it is reached depends on the
  // values drawn, so this needs another look if the seed or the sizes change.
  EXPECT_EQ(deficient(fields[0])->rank(), 9u);
  // The comparison is entry by entry, so the forms must return the same basis of 15 - 9 = 6
  // vectors, not just the same space.
  agree("null space", [&](const Ring *F) { return polys(deficient(F)->nullSpace()); });
  agree("solution", [&](const Ring *F) {
    MutableMatrix *S = deficient(F);
    // The matrix is singular, so the right side is made as S times a known matrix to be sure a
    // solution exists. The solution is not unique: X need not equal that matrix, but the forms
    // have to pick the same one.
    MutableMatrix *X = S->solveLinear(S->mult(gf_matrix(F, 15, 3, x)));
    // Null means no solution. It is tested here because three null results would compare equal in
    // agree().
    EXPECT_NE(X, nullptr);
    return polys(X);
  });
  agree("row profile", [&](const Ring *F) {
    std::vector<std::string> v;
    for (int i : array_values(deficient(F)->rankProfile(true))) v.push_back(std::to_string(i));
    return v;
  });
  agree("determinant", [&](const Ring *F) {
    return std::vector<std::string>{poly(F, gf_matrix(F, 12, 12, s)->determinant()->get_value())};
  });
  agree("inverse", [&](const Ring *F) {
    MutableMatrix *A = gf_matrix(F, 12, 12, s);
    MutableMatrix *I = A->invert();
    EXPECT_NE(I, nullptr);
    return polys(I);
  });
  // the inverse is one: A A^-1 = I
  for (const Ring *F : fields)
    {
      // Agreement alone would accept one wrong answer given by all three forms; the product tests
      // the inverse itself.
      MutableMatrix *A = gf_matrix(F, 12, 12, s);
      MutableMatrix *P = A->mult(A->invert());
      MutableMatrix *One = MutableMatrix::identity(F, 12, true);
      EXPECT_TRUE(P->is_equal(One)) << F->ringID();
    }
  // L U is A with its rows permuted, also past FLINT's recursive cutoff
  for (const Ring *F : fields)
    {
      MutableMatrix *A = deficient(F);
      // L and U start empty and are given their shapes by LU. U is a clone, so the two outputs are
      // separate matrices.
      MutableMatrix *L = MutableMatrix::zero_matrix(F, 0, 0, true), *U = L->clone();
      std::vector<int> perm = array_values(A->LU(L, U));
      MutableMatrix *PA = MutableMatrix::zero_matrix(F, 15, 15, true);
      for (size_t i = 0; i < 15; i++)
        for (size_t j = 0; j < 15; j++)
          {
            ring_elem v;
            // perm[i] is the row of A that stands in row i of L U. A is read after the factoring,
            // so LU has to leave it unchanged.
            A->get_entry(static_cast<size_t>(perm[i]), j, v);
            PA->set_entry(i, j, v);
          }
      EXPECT_TRUE(L->mult(U)->is_equal(PA)) << F->ringID();
      EXPECT_EQ(U->rank(), 9u);
    }
  // the FLINT forms reduce alike; the tables refuse
  auto rref = [&](const Ring *F) { return polys(deficient(F)->rowReducedEchelonForm()); };
  // A reduced row echelon form is unique, so the two results must be identical however the pivots
  // were found.
  EXPECT_EQ(rref(fields[1]), rref(fields[2]));
  EXPECT_EQ(thrown([&] { deficient(fields[0])->rowReducedEchelonForm(); }),
            "'rowReducedEchelonForm' not implemented for this kind of matrix over this ring");
  // accumulating and taking away again leaves C
  for (const Ring *F : fields)
    {
      MutableMatrix *A = gf_matrix(F, 14, 17, a), *B = gf_matrix(F, 17, 13, b);
      MutableMatrix *C = A->mult(B);
      MutableMatrix *C0 = C->clone();
      C->addMultipleTo(A, B);
      // C is now 2AB. In characteristic two that is zero, which still differs from AB as long as
      // AB is not zero itself.
      EXPECT_FALSE(C->is_equal(C0));
      C->subtractMultipleTo(A, B);
      EXPECT_TRUE(C->is_equal(C0)) << F->ringID();
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, GaloisForms,
                         testing::Values(FieldCase{5, "a^2+4a+2"}, FieldCase{2, "a^3+a+1"}),
                         [](const testing::TestParamInfo<FieldCase> &info) {
                           // The names carry only the characteristic, GF5 and GF2. Another case
                           // with the same p would repeat a name, which googletest does not
                           // accept.
                           return "GF" + std::to_string(info.param.p);
                         });

// In characteristic two minus one is one, and the integers reduce mod 2.
TEST(GaloisLinAlg, CharacteristicTwo)
{
  IXq_initialize();
  for (int id : {8, 9, 10})
    {
      const Ring *F = xqtest::galois_field(id, 2, "a^3+a+1");
      ASSERT_NE(F, nullptr);
      // Mod 2 the rows are (1, 0, 1), (0, 1, 0), (1, 0, 1); the first and last agree, so the rank
      // is 2.
      MutableMatrix *M = matrix_over(F, true, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
      EXPECT_EQ(M->rank(), 2u);
      // The determinant is -1, which has to come out as 1.
      ring_elem d = matrix_over(F, true, {{0, 1}, {1, 0}})->determinant()->get_value();
      EXPECT_TRUE(F->is_equal(d, F->from_long(1)));
      // The zero map on three columns has everything as its kernel, with the unit vectors as
      // basis.
      MutableMatrix *N = MutableMatrix::zero_matrix(F, 2, 3, true)->nullSpace();
      EXPECT_TRUE(N->is_equal(MutableMatrix::identity(F, 3, true)));
    }
}

// Echelon forms with the generator a of GF(25): [[a, a^2], [1, a]] has rank
// one and reduces to [[1, a], [0, 0]].
TEST(GaloisLinAlg, EchelonFormsWithTheGenerator)
{
  IXq_initialize();
  // Form 8 is left out because it refuses rowReducedEchelonForm.
  for (int id : {9, 10})
    {
      const Ring *F = xqtest::galois_field(id, 5, "a^2+4a+2");
      ASSERT_NE(F, nullptr);
      ring_elem a = F->var(0);
      MutableMatrix *M = MutableMatrix::zero_matrix(F, 2, 2, true);
      // Row 0 is a times row 1, so the determinant a*a - a^2*1 vanishes and the column profile
      // holds only column 0.
      M->set_entry(0, 0, a);
      M->set_entry(0, 1, F->mult(a, a));
      M->set_entry(1, 0, F->from_long(1));
      M->set_entry(1, 1, a);
      MutableMatrix *E = M->rowReducedEchelonForm();
      EXPECT_EQ(polys(E), (std::vector<std::string>{"2x2", "1", "a", "0", "0"}));
      EXPECT_EQ(M->rank(), 1u);
      EXPECT_EQ(array_values(M->rankProfile(false)), (std::vector<int>{0}));
      EXPECT_TRUE(F->is_zero(M->determinant()->get_value()));
      // A singular matrix gives null, not an exception.
      EXPECT_EQ(M->invert(), nullptr);
    }
}

namespace {

const Ring *tower_ring()
{
  // The names lie behind the struct's header in the same block, hence room for the header and two
  // strings.
  auto *names =
      static_cast<Xq_ArrayString>(getmem(sizeof(Xq_ArrayString_struct) + 2 * sizeof(Xq_string)));
  names->len = 2;
  names->array[0] = Xq_tostring("a");
  names->array[1] = Xq_tostring("b");
  return rawARingTower1(rawARingGaloisField(101, 1), names);
}

// Starts with the quote that closes the operation's name: refusal("rank") opens it and yields
// 'rank' followed by this text.
constexpr const char *kRefusal = "' not implemented for this kind of matrix over this ring";
std::string refusal(const char *name) { return std::string("'") + name + kRefusal; }

}  // namespace

TEST(TowerLinAlg, OperationsThatNeedProductsRefuse)
{
  IXq_initialize();
  const Ring *T = tower_ring();
  ASSERT_NE(T, nullptr);
  MutableMatrix *A = matrix_over(T, true, {{1, 2}, {3, 4}});
  // An entry that is a tower variable, so A does not consist of integers alone.
  A->set_entry(0, 0, T->var(0));
  MutableMatrix *B = matrix_over(T, true, {{1}, {1}});
  MutableMatrix *S = MutableMatrix::zero_matrix(T, 2, 2, false);
  MutableMatrix *W = MutableMatrix::zero_matrix(T, 2, 3, true);
  MutableMatrix *A0 = A->clone();

  EXPECT_EQ(thrown([&] { A->rank(); }), refusal("rank"));
  // A 0 x 0 matrix would need no product at all and is refused too, so the answer does not depend
  // on the size.
  EXPECT_EQ(thrown([&] { MutableMatrix::zero_matrix(T, 0, 0, true)->rank(); }), refusal("rank"));
  EXPECT_EQ(thrown([&] { A->determinant(); }), refusal("determinant"));
  EXPECT_EQ(thrown([&] { A->invert(); }), refusal("invert"));
  EXPECT_EQ(thrown([&] { A->rowReducedEchelonForm(); }), refusal("rowReducedEchelonForm"));
  EXPECT_EQ(thrown([&] { A->rankProfile(false); }), refusal("rankProfile"));
  EXPECT_EQ(thrown([&] { A->rankProfile(true); }), refusal("rankProfile"));
  EXPECT_EQ(thrown([&] { A->nullSpace(); }), refusal("nullSpace"));

  // the solves test their operands first
  EXPECT_EQ(thrown([&] { A->solveLinear(B); }), refusal("solveLinear"));
  EXPECT_EQ(thrown([&] { A->solveLinear(S); }), "expected matrices of the same type");
  // The transpose of W is 3 x 2, so its three rows do not match the two of A.
  EXPECT_EQ(thrown([&] { A->solveLinear(W->transpose()); }), "expected matrices with same number of rows");
  EXPECT_EQ(thrown([&] { A->solveInvertible(B); }), refusal("solveInvertible"));
  EXPECT_EQ(thrown([&] { W->solveInvertible(B); }), "expected a square matrix");

  MutableMatrix *L = MutableMatrix::zero_matrix(T, 0, 0, true), *U = L->clone();
  EXPECT_EQ(thrown([&] { A->LU(L, U); }), refusal("LU"));
  EXPECT_EQ(thrown([&] { A->LU(S, U); }), "expected matrices of the same ring/type");
  std::vector<size_t> P = {0, 1};
  EXPECT_EQ(thrown([&] { W->LUincremental(P, B, 0); }), refusal("LUincremental"));
  EXPECT_EQ(thrown([&] { W->LUincremental(P, S, 0); }), "expected matrices of the same ring/type");
  EXPECT_EQ(thrown([&] { W->triangularSolve(B, 2, 0); }), refusal("triangularSolve"));
  EXPECT_EQ(thrown([&] { W->triangularSolve(S, 2, 0); }), "expected matrices of the same ring/type");

  // products: the reported operand tests, then the refusal
  clear_error();
  EXPECT_EQ(thrown([&] { A->mult(A); }), refusal("mult matrices"));
  // Sizes that do not fit are reported by a null result and a pending message, while the missing
  // product above is thrown.
  EXPECT_EQ(A->mult(W->transpose()), nullptr);
  EXPECT_EQ(message(), "matrix sizes do not match in matrix multiplication");
  EXPECT_EQ(thrown([&] { A->addMultipleTo(A0, A0); }), refusal("addMultipleTo"));
  EXPECT_EQ(thrown([&] { A->addMultipleTo(A, A); }), refusal("addMultipleTo"));
  EXPECT_EQ(thrown([&] { A->subtractMultipleTo(A0, A0); }), refusal("subtractMultipleTo"));
  // A0 times B is 2 x 1 and cannot go into the 2 x 2 target; this size test throws, unlike the one
  // in mult.
  EXPECT_EQ(thrown([&] { A->subtractMultipleTo(A0, B); }),
            "expected matrix sizes to be compatible with matrix multiplication");
  // The refused updates must not have touched their target, nor LU its outputs.
  EXPECT_TRUE(A->is_equal(A0));
  EXPECT_TRUE(L->n_rows() == 0 && U->n_rows() == 0);

  // sums still compute; the boundary reports the refusal
  MutableMatrix *D = A->add(A0);
  ASSERT_NE(D, nullptr);
  EXPECT_TRUE(D->subtract(A0)->is_equal(A));
  // The raw function lets no exception through: it returns -1 and leaves the text as the pending
  // message.
  EXPECT_EQ(rawLinAlgRank(A), -1);
  EXPECT_EQ(message(), refusal("rank"));
}
