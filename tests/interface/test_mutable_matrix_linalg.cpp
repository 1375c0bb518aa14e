// Linear algebra through the boundary: results over ZZ/101, the operations'
// refusals turned into pending messages, the argument checks of the
// incremental LU and the triangular solver, cleaning and norms over exact
// rings.
#include <gc.h>
#include <mpfr.h>

#include <functional>

#include "mutable-matrix-fixture.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/real-rings.hpp"

using namespace mmtest;

// The derived fixture adds nothing to BoundaryTest; it gives the tests below a suite name of their
// own.
class MMLinAlg : public BoundaryTest
{
};

TEST_F(MMLinAlg, RankDeterminantInverseOverZZp)
{
  // Both ring objects run through the same checks, so the values, the printed text and the
  // messages must agree between the two implementations.
  for (const Ring *S : {R, rawARingZZpFlint(101)})
    {
      // The second row is twice the first, which leaves one independent row.
      EXPECT_EQ(rawLinAlgRank(mat(S, {{1, 2}, {2, 4}})), 1);
      // The determinant is 1(50-48) - 2(40-42) + 3(32-35) = -3, which is nonzero mod 101. With 9
      // in the corner it would be 0 and the rank 2.
      EXPECT_EQ(rawLinAlgRank(mat(S, {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}})), 3);
      // A matrix without rows has rank 0, which must stay distinct from the -1 that reports a
      // refusal.
      EXPECT_EQ(rawLinAlgRank(IXq_MutableMatrix_make(S, 0, 4, true)), 0);
      const RingElement *d = rawLinAlgDeterminant(mat(S, {{1, 2}, {3, 4}}));
      ASSERT_NE(d, nullptr) << message();
      EXPECT_EQ(d->get_ring(), S);
      // 1*4 - 2*3 = -2. The residue prints in symmetric form, so the text is -2 and not 99.
      EXPECT_EQ(str(d), "-2");

      MutableMatrix *A = mat(S, {{1, 2}, {3, 4}});
      MutableMatrix *Ainv = rawLinAlgInverse(A);
      ASSERT_NE(Ainv, nullptr) << message();
      // Multiplying back checks the inverse without fixing its entries. Mod 101 they are -2, 1 and
      // 52, 50, since 1/2 is 51; the first product entry is then 1*(-2) + 2*52 = 102 = 1.
      EXPECT_EQ(entries(rawLinAlgMult(A, Ainv)), "1 0; 0 1");
      // The inverse is a new matrix, and the argument must come through the elimination unchanged.
      EXPECT_EQ(entries(A), "1 2; 3 4");

      // The determinant is 4 - 4 = 0. A singular matrix is reported by a null result together with
      // a message.
      EXPECT_EQ(rawLinAlgInverse(mat(S, {{1, 2}, {2, 4}})), nullptr);
      EXPECT_EQ(message(), "matrix not invertible");
    }
}

TEST_F(MMLinAlg, ProductsAndAccumulation)
{
  MutableMatrix *A = mat({{1, 2}, {3, 4}});
  MutableMatrix *B = mat({{0, 1, 1}, {1, 0, 2}});
  // The first row is 1*0+2*1, 1*1+2*0, 1*1+2*2, which gives 2 1 5.
  EXPECT_EQ(entries(rawLinAlgMult(A, B)), "2 1 5; 4 3 11");
  MutableMatrix *C = mat({{1, 1, 1}, {1, 1, 1}});
  EXPECT_TRUE(rawLinAlgAddMult(C, A, B));
  EXPECT_EQ(entries(C), "3 2 6; 5 4 12");  // C + AB
  // Subtracting the same product must restore the matrix of ones, so this call undoes the previous
  // one in place.
  EXPECT_TRUE(rawLinAlgSubMult(C, A, B));
  EXPECT_EQ(entries(C), "1 1 1; 1 1 1");

  // B has 3 columns and A has 2 rows, so the product in this order is undefined.
  EXPECT_EQ(rawLinAlgMult(B, A), nullptr);
  EXPECT_EQ(message(), "matrix sizes do not match in matrix multiplication");
  EXPECT_FALSE(rawLinAlgAddMult(C, B, A));
  EXPECT_NE(message(), "");
  // A refused accumulation must not have written to its target.
  EXPECT_EQ(entries(C), "1 1 1; 1 1 1");
}

TEST_F(MMLinAlg, Solving)
{
  // Column 0 is zero, so the first unknown is free. The rows ask for 2y = 2 and 4y = 4, so y = 1,
  // and the expected solution sets the free unknown to 0.
  MutableMatrix *A = mat({{0, 2}, {0, 4}});
  // The start value -1 is neither answer, so a call that forgot to store its success flag would
  // show up.
  int ok = -1;
  MutableMatrix *X = rawLinAlgSolve(A, mat({{2}, {4}}), &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(entries(X), "0; 1");

  // No solution: null, success still 1, no message.
  ok = -1;
  // 2y = 1 gives y = 51 mod 101, but 4*51 = 204 = 2, not 1. Null alone is therefore ambiguous: a
  // caller must read the flag to tell an unsolvable system from a refused call.
  EXPECT_EQ(rawLinAlgSolve(A, mat({{1}, {1}}), &ok), nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(message(), "");

  // Mismatched kinds: null, success 0, the operation's message.
  ok = -1;
  // The final false makes the right-hand side sparse, while A is dense. The values are those of
  // the solvable case, so only the storage kind can cause the refusal.
  EXPECT_EQ(rawLinAlgSolve(A, mat({{2}, {4}}, false), &ok), nullptr);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(message(), "expected matrices of the same type");

  MutableMatrix *I = mat({{1, 2}, {3, 4}});
  ok = -1;
  // x + 2y = 5 and 3x + 4y = 11 have the single solution x = 1, y = 2.
  X = rawLinAlgSolveInvertible(I, mat({{5}, {11}}), &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(entries(X), "1; 2");
  ok = -1;
  // The right-hand side has one row against the two rows of the matrix.
  EXPECT_EQ(rawLinAlgSolveInvertible(I, mat({{5}}), &ok), nullptr);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(message(), "expected matrices with same number of rows");
}

TEST_F(MMLinAlg, FactorsProfilesAndKernels)
{
  // The zero in the top left corner forces a row exchange, which the returned permutation {1, 0}
  // records. The factors themselves are not compared here.
  MutableMatrix *A = mat({{0, 1}, {1, 0}});
  MutableMatrix *L = IXq_MutableMatrix_make(R, 0, 0, true);
  MutableMatrix *U = IXq_MutableMatrix_make(R, 0, 0, true);
  EXPECT_EQ(to_vector(rawLU(A, L, U)), (std::vector<int>{1, 0}));
  // With false the profile lists columns. Column 0 is zero and columns 1 and 2 are independent
  // (1*4 - 2*3 = -2), hence {1, 2}; the row profile would be {0, 1}.
  EXPECT_EQ(to_vector(rawLinAlgRankProfile(mat({{0, 1, 2}, {0, 3, 4}}), false)),
            (std::vector<int>{1, 2}));
  // One independent row over three unknowns leaves a kernel of dimension 3 - 1 = 2, stored as two
  // columns of length 3.
  MutableMatrix *N = rawLinAlgNullSpace(mat({{1, 2, 3}}));
  ASSERT_NE(N, nullptr) << message();
  EXPECT_EQ(IXq_MutableMatrix_n_rows(N), 3);
  EXPECT_EQ(IXq_MutableMatrix_n_cols(N), 2);
  // A kernel basis is not unique, so the test checks that the matrix maps it to zero and does not
  // compare entries.
  EXPECT_TRUE(IXq_MutableMatrix_is_zero(rawLinAlgMult(mat({{1, 2, 3}}), N)));

  // The determinant is 2*3 - 4*1 = 2, so the matrix is invertible and its reduced form is the
  // identity.
  MutableMatrix *E = rawLinAlgRREF(mat(rawARingZZpFlint(101), {{2, 4}, {1, 3}}));
  EXPECT_EQ(entries(E), "1 0; 0 1");
}

TEST_F(MMLinAlg, SparseMatricesAreRefused)
{
  // This matrix has rank 1 when dense. Stored sparse, it must be refused by each operation and not
  // answered through a hidden conversion.
  MutableMatrix *S = mat({{1, 2}, {2, 4}}, false);
  // The rank is an integer for which 0 is a valid answer, so refusal is -1. The pointer results
  // below use null.
  EXPECT_EQ(rawLinAlgRank(S), -1);
  EXPECT_EQ(message(), "'rank' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(rawLinAlgDeterminant(S), nullptr);
  EXPECT_EQ(message(), "'determinant' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(rawLinAlgInverse(S), nullptr);
  EXPECT_EQ(message(), "'invert' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(rawLinAlgNullSpace(S), nullptr);
  EXPECT_EQ(message(), "'nullSpace' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(rawLinAlgRankProfile(S, true), nullptr);
  EXPECT_EQ(message(), "'rankProfile' not implemented for this kind of matrix over this ring");
}

TEST_F(MMLinAlg, NumericalOperationsAreRefused)
{
  MutableMatrix *A = mat({{1, 2}, {3, 4}});
  MutableMatrix *S = mat({{1, 2}, {3, 4}}, false);
  MutableMatrix *X = IXq_MutableMatrix_make(R, 2, 2, true);
  // Each case wraps its call in a function object, so the calls run one by one in the loop and
  // each message can be read before the next call. The lambdas hold references to the local
  // matrices, which outlive the loop.
  struct Case
  {
    const char *msg;
    std::function<bool()> call;
  };
  // The expected texts also fix the order of the checks. A sparse matrix over this ring fails on
  // two counts, and the complaint about dense matrices must win. For least squares, the base rings
  // and then the row counts are tested before the operation is refused; a separately made ZZ/101
  // ring already counts as a different base ring.
  const Case cases[] = {
      {"'eigenvalues' not implemented for this kind of matrix over this ring",
       [&] { return rawEigenvalues(A, X, false); }},
      {"'eigenvalues' is only implemented for dense matrices",
       [&] { return rawEigenvalues(S, X, true); }},
      {"'eigenvectors' not implemented for this kind of matrix over this ring",
       [&] { return rawEigenvectors(A, X, X, false); }},
      {"'SVD' not implemented for this kind of matrix over this ring",
       [&] { return rawSVD(A, X, X, X, false); }},
      {"'leastSquares' not implemented for this kind of matrix over this ring",
       [&] { return rawLeastSquares(A, X, X, false); }},
      {"'QR' not implemented for this kind of matrix over this ring",
       [&] { return rawQR(A, X, X, true); }},
      {"'QR' is only implemented for dense matrices", [&] { return rawQR(S, X, X, true); }},
      {"expected matrices with same base ring",
       [&] { return rawLeastSquares(A, mat(rawARingZZp(101), {{1}, {1}}), X, false); }},
      {"expected matrices with same base ring",
       [&] { return rawLeastSquares(A, X, mat(rawARingZZp(7), {{1}}), false); }},
      {"expected matrices with the same number of rows",
       [&] { return rawLeastSquares(A, mat({{1, 2, 3}}), X, false); }},
  };
  for (const Case &k : cases)
    {
      // The expected message is printed on failure too, since it is what identifies the case.
      EXPECT_FALSE(k.call()) << k.msg;
      EXPECT_EQ(message(), k.msg);
    }
}

TEST_F(MMLinAlg, IncrementalLU)
{
  // Columns (0,2,4) then (1,3,5): the pivot of the first is in row 1.
  MutableMatrix *LU = IXq_MutableMatrix_make(R, 3, 2, true);
  // The permutation starts as the identity. Taking row 1 as pivot turns the column into (2, 0, 4);
  // the pivot 2 is stored, followed by the multipliers 0/2 = 0 and 4/2 = 2.
  Xq_arrayint P = rawLUincremental(ints({0, 1, 2}), LU, mat({{0}, {2}, {4}}), 0);
  ASSERT_NE(P, nullptr) << message();
  EXPECT_EQ(to_vector(P), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(entries(LU), "2 0; 0 0; 2 0");
  // The second step needs the permutation returned by the first and the same matrix, because
  // column 1 is reduced with the multipliers held in column 0. Columns must be added in order,
  // with the index growing by one.
  P = rawLUincremental(P, LU, mat({{1}, {3}, {5}}), 1);
  ASSERT_NE(P, nullptr) << message();
  EXPECT_EQ(to_vector(P), (std::vector<int>{1, 0, 2}));
  // Permuted, the new column is (3, 1, 5). The entry 3 stays, the next is 1 - 0*3 = 1, and the
  // last is 5 - 2*3 = -1, then divided by the pivot 1. Both factors share one matrix, and the unit
  // diagonal of the lower one is not stored.
  EXPECT_EQ(entries(LU), "2 3; 0 1; 2 -1");
}

TEST_F(MMLinAlg, IncrementalLUChecksItsArguments)
{
  // The distinct entries make any write visible: each refused call below must leave this matrix as
  // it is.
  MutableMatrix *LU = mat({{5, 6}, {7, 8}, {9, 1}});
  MutableMatrix *v = mat({{1}, {2}, {3}});
  struct Case
  {
    Xq_arrayint P;
    const MutableMatrix *v;
    int m;
    const char *msg;
  };
  // The bad permutations hold a negative entry, a repeated entry, an entry beyond the last row,
  // and three entries for a two-row column. The fifth is too short for three rows. The index must
  // name one of the two columns, so -1 and 2 fail on either side, and the last column argument has
  // no column at all.
  const Case cases[] = {
      {ints({0, -1, 2}), v, 0, "expected permutation"},
      {ints({0, 0, 2}), v, 0, "expected permutation"},
      {ints({0, 1, 3}), v, 0, "expected permutation"},
      {ints({0, 1, 2}), mat({{1}, {2}}), 0, "expected permutation"},
      {ints({0, 1}), v, 0, "expected a permutation of length at least 3"},
      {ints({0, 1, 2}), v, -1, "expected a column index 0 <= m < 2 and m <= 3"},
      {ints({0, 1, 2}), v, 2, "expected a column index 0 <= m < 2 and m <= 3"},
      {ints({0, 1, 2}), IXq_MutableMatrix_make(R, 3, 0, true), 0,
       "expected a matrix with at least one column"},
  };
  for (const Case &k : cases)
    {
      EXPECT_EQ(rawLUincremental(k.P, LU, k.v, k.m), nullptr) << k.msg;
      EXPECT_EQ(message(), k.msg);
      EXPECT_EQ(entries(LU), "5 6; 7 8; 9 1");
    }
  // A sparse argument: the operation's own refusal, caught.
  EXPECT_EQ(rawLUincremental(ints({0, 1, 2}), LU, mat({{1}, {2}, {3}}, false), 0), nullptr);
  EXPECT_EQ(message(), "expected matrices of the same ring/type");
}

TEST_F(MMLinAlg, TriangularSolve)
{
  // Lower triangle [[2,0],[3,1]], right-hand side (4,5): x = (2,-1).
  MutableMatrix *Lv = mat({{2, 0, 4}, {3, 1, 5}});
  MutableMatrix *x = IXq_MutableMatrix_make(R, 2, 1, true);
  rawTriangularSolve(Lv, x, 2, 0);
  // The solver's result is not returned to the test, so the pending message is what tells success
  // from failure.
  EXPECT_EQ(message(), "");
  EXPECT_EQ(entries(x), "2; -1");

  struct Case
  {
    MutableMatrix *x;
    int m;
    const char *msg;
  };
  // Index 3 is past the last column. Index 2 asks for two unknowns, which a solution with one row
  // cannot hold. A solution without columns has nowhere to put the result.
  const Case cases[] = {
      {x, -1, "expected a column index 0 <= m < 3, with m at most the number of rows"},
      {x, 3, "expected a column index 0 <= m < 3, with m at most the number of rows"},
      {IXq_MutableMatrix_make(R, 1, 1, true), 2,
       "expected a column index 0 <= m < 3, with m at most the number of rows"},
      {IXq_MutableMatrix_make(R, 2, 0, true), 1, "expected a matrix with at least one column"},
  };
  for (const Case &k : cases)
    {
      // A fresh matrix for each case keeps one case from affecting the next, and the check below
      // shows that a refusal leaves it unchanged.
      Lv = mat({{2, 0, 4}, {3, 1, 5}});
      rawTriangularSolve(Lv, k.x, k.m, 0);
      EXPECT_EQ(message(), k.msg);
      EXPECT_EQ(entries(Lv), "2 0 4; 3 1 5");
    }
  // A zero diagonal: the division error becomes the pending message.
  rawTriangularSolve(mat({{0, 0, 4}, {3, 1, 5}}), IXq_MutableMatrix_make(R, 2, 1, true), 2, 0);
  EXPECT_EQ(message(), "division by zero");
}

TEST_F(MMLinAlg, CleaningAndNormsNeedARealOrComplexRing)
{
  mpfr_t eps, inf;
  mpfr_init2(eps, 53);
  mpfr_init2(inf, 53);
  mpfr_set_d(eps, 1e-10, MPFR_RNDN);
  // Infinity is the one exponent the norms accept, so the refusals below can come only from the
  // ring.
  mpfr_set_inf(inf, 1);
  MutableMatrix *A = mat({{1, 2}});
  EXPECT_EQ(rawRingElementClean(eps, el(3)), nullptr);
  EXPECT_EQ(message(), "expected ring over an RR or CC");
  EXPECT_EQ(rawMutableMatrixClean(eps, A), nullptr);
  EXPECT_EQ(message(), "expected ring over an RR or CC");
  EXPECT_EQ(rawMatrixClean(eps, IXq_MutableMatrix_to_matrix(A)), nullptr);
  EXPECT_EQ(message(), "expected ring over an RR or CC");
  EXPECT_EQ(rawRingElementNorm(inf, el(3)), nullptr);
  EXPECT_EQ(message(), "expected ring over an RR or CC");
  EXPECT_EQ(rawMatrixNorm(inf, IXq_MutableMatrix_to_matrix(A)), nullptr);
  EXPECT_EQ(message(), "expected ring over an RR or CC");
  // The norm of a mutable matrix words its ring refusal differently from the other five calls,
  // hence the separate text.
  EXPECT_EQ(rawMutableMatrixNorm(inf, A), nullptr);
  EXPECT_EQ(message(), "expected a matrix over RR or CC");
  mpfr_clear(eps);
  mpfr_clear(inf);
}

// ---- over the real and complex rings ---------------------------------------------------------

namespace {
// Owns one MPFR number for the length of a scope, so a test that leaves early through ASSERT still
// releases it. The conversion operator lets the holder be passed straight to functions taking a
// read-only MPFR pointer; writing goes through the member itself.
struct Mpfr
{
  mpfr_t x;
  explicit Mpfr(double d, mpfr_prec_t prec = 53)
  {
    mpfr_init2(x, prec);
    mpfr_set_d(x, d, MPFR_RNDN);
  }
  ~Mpfr() { mpfr_clear(x); }
  operator mpfr_srcptr() const { return x; }
};

const RingElement *real(const Ring *K, double d)
{
  ring_elem a;
  // EXPECT is needed here: ASSERT expands to a plain return, which a function with a result cannot
  // use.
  EXPECT_TRUE(K->from_double(d, a));
  return RingElement::make_raw(K, a);
}
}  // namespace

TEST_F(MMLinAlg, CleaningOverTheReals)
{
  // The threshold lies between the samples: 1e-9 is below it and must become zero, while 0.5 and 2
  // are above it and must be kept.
  Mpfr eps(1e-6);
  for (const Ring *K : {IXq_Ring_RR(), IXq_Ring_CC(), IXq_Ring_RRR(100)})
    {
      const RingElement *tiny = rawRingElementClean(eps, real(K, 1e-9));
      ASSERT_NE(tiny, nullptr) << message();
      EXPECT_EQ(tiny->get_ring(), K);
      EXPECT_TRUE(tiny->is_zero());
      // A negative value shows that the size is compared and not the signed number, since -0.5 is
      // less than the threshold.
      const RingElement *big = rawRingElementClean(eps, real(K, -0.5));
      ASSERT_NE(big, nullptr);
      EXPECT_TRUE(big->is_equal(*real(K, -0.5)));

      MutableMatrix *M = IXq_MutableMatrix_make(K, 2, 2, true);
      IXq_MutableMatrix_set_entry(M, 0, 0, real(K, 1e-9));
      IXq_MutableMatrix_set_entry(M, 1, 1, real(K, 2.0));
      // Cleaning goes through an immutable matrix and returns another one. Entry (0,0) drops to
      // zero and entry (1,1) must stay exactly 2.
      const Matrix *m = rawMatrixClean(eps, IXq_MutableMatrix_to_matrix(M));
      ASSERT_NE(m, nullptr) << message();
      EXPECT_TRUE(K->is_zero(m->elem(0, 0)));
      EXPECT_TRUE(K->is_equal(m->elem(1, 1), real(K, 2.0)->get_value()));
      // The input keeps its tiny entry.
      EXPECT_FALSE(IXq_MutableMatrix_get_entry(M, 0, 0)->is_zero());
    }
}

TEST_F(MMLinAlg, InfinityNormsOverTheReals)
{
  // The exponent gets 80 bits on purpose, a precision that neither ring below has.
  Mpfr inf(0.0, 80), two(2.0);
  mpfr_set_inf(inf.x, 1);
  for (const Ring *K : {IXq_Ring_RR(), IXq_Ring_RRR(120)})
    {
      mpfr_srcptr n = rawRingElementNorm(inf, real(K, -0.75));
      ASSERT_NE(n, nullptr) << message();
      // The result takes its precision from the exponent argument and not from the ring: 80 bits
      // for both the 53-bit and the 120-bit elements.
      EXPECT_EQ(mpfr_get_prec(n), 80);
      EXPECT_EQ(mpfr_get_d(n, MPFR_RNDN), 0.75);
      GC_gcollect();  // the number lives in collected memory, reachable from here
      EXPECT_EQ(mpfr_get_d(n, MPFR_RNDN), 0.75);
      // A finite exponent is refused even for a single number, where each p would give the same
      // absolute value.
      EXPECT_EQ(rawRingElementNorm(two, real(K, 1.0)), nullptr);
      EXPECT_EQ(message(), "Lp norm only implemented for p = infinity");

      MutableMatrix *M = IXq_MutableMatrix_make(K, 2, 2, false);
      IXq_MutableMatrix_set_entry(M, 0, 1, real(K, 3.0));
      IXq_MutableMatrix_set_entry(M, 1, 0, real(K, -4.5));
      // The norm is the largest absolute value: max(3, 4.5) = 4.5, reached by the negative entry.
      // The matrix is built sparse and converted first, as the norm is taken of an immutable
      // matrix.
      n = rawMatrixNorm(inf, IXq_MutableMatrix_to_matrix(M));
      ASSERT_NE(n, nullptr) << message();
      EXPECT_EQ(mpfr_get_d(n, MPFR_RNDN), 4.5);
      EXPECT_EQ(rawMatrixNorm(two, IXq_MutableMatrix_to_matrix(M)), nullptr);
      EXPECT_EQ(message(), "Lp norm only implemented for p = infinity");
    }
  // A complex element: its absolute value.
  const Ring *C = IXq_Ring_CC();
  ring_elem z;
  // The absolute value is sqrt(9 + 16) = 5. It is compared with a tolerance because the
  // computation may round.
  ASSERT_TRUE(C->from_complex_double(3.0, -4.0, z));
  mpfr_srcptr n = rawRingElementNorm(inf, RingElement::make_raw(C, z));
  ASSERT_NE(n, nullptr) << message();
  EXPECT_NEAR(mpfr_get_d(n, MPFR_RNDN), 5.0, 1e-12);
}

TEST_F(MMLinAlg, MutableMatricesOverTheRealsRefuseCleaningAndNorms)
{
  Mpfr eps(1e-6), inf(0.0);
  mpfr_set_inf(inf.x, 1);
  // RR passes the ring check, so these calls get further than those over ZZ/101 and are refused by
  // the operation itself, with a different message.
  MutableMatrix *M = IXq_MutableMatrix_make(IXq_Ring_RR(), 1, 1, true);
  EXPECT_EQ(rawMutableMatrixClean(eps, M), nullptr);
  EXPECT_EQ(message(), "'clean' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(rawMutableMatrixNorm(inf, M), nullptr);
  EXPECT_EQ(message(), "'norm' not implemented for this kind of matrix over this ring");
}
