// Entrywise sums, differences, scalar products and negation of dense and
// sparse matrices, and the numerical operations the exact rings refuse.
#include <gc.h>

#include "linalg-cases.hpp"

using namespace mattest;

// Extends the shared fixture with a wrapper for small scalars and a storage check for sparse
// results. The TEST_P bodies get their ring R, the storage flag dense and the flag is_tower from
// the base, so one set of integer tables serves each ring and both storage kinds.
class Arith : public LinAlgTest
{
 protected:
  // mult takes a RingElement, which carries its ring along, and not a bare ring_elem; that is how
  // it can refuse a scalar of another ring. e(v) brings the integer into R first.
  const RingElement *scalar(long v) const { return RingElement::make_raw(R, e(v)); }
  // Every stored sparse entry is nonzero (the column lists keep no zeros).
  template <typename RT>
  static bool no_stored_zero(const MutableMatrix *M)
  {
    // The cast gives null when M is dense or lies over a ring of another class, and such a matrix
    // passes this check unexamined.
    const SMat<RT> *S = M->coerce_const<SMat<RT>>();
    if (S == nullptr) return true;
    for (size_t c = 0; c < S->numColumns(); c++)
      for (auto *v = S->column(c); v != nullptr; v = v->next)
        if (S->ring().is_zero(v->coeff)) return false;
    return true;
  }
  // Tries the sparse container of each listed ring class. At most one cast can succeed, and the
  // others count as passed, so a sparse matrix over an unlisted ring class would pass without
  // being looked at. A new ring class therefore needs a line here.
  static bool sparse_ok(const MutableMatrix *M)
  {
    return no_stored_zero<Xq::ARingZZp>(M) && no_stored_zero<Xq::ARingZZpFlint>(M) &&
           no_stored_zero<Xq::ARingZZpFFPACK>(M) && no_stored_zero<Xq::ARingZZ>(M) &&
           no_stored_zero<Xq::ARingQQGMP>(M) && no_stored_zero<Xq::ARingQQFlint>(M) &&
           no_stored_zero<Xq::ARingGFXq>(M) && no_stored_zero<Xq::ARingGFFlintBig>(M) &&
           no_stored_zero<Xq::ARingGFFlint>(M) && no_stored_zero<Xq::ARingTower>(M);
  }
};

TEST_P(Arith, SumsDifferencesNegationScalars)
{
  // A and B cancel in chosen places: 1 + -1 and -2 + 2 in the sum, 4 - 4 in the difference. Sparse
  // storage has to drop those nodes instead of keeping zeros.
  MutableMatrix *A = matrix({{1, 0, -2}, {3, 4, 0}});
  MutableMatrix *B = matrix({{-1, 5, 2}, {0, 4, 1}});
  int32_t next = MutableEngineObject::mNextMutableHashValue;
  MutableMatrix *S = A->add(B);
  // Each new matrix takes one hash value, so a step of exactly one shows that add builds its
  // result without a temporary matrix.
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, next + 1);
  expect_entries(S, {{0, 5, 0}, {3, 8, 1}});
  expect_entries(A->subtract(B), {{2, -5, -4}, {3, 0, -1}});
  expect_entries(A->negate(), {{-1, 0, 2}, {-3, -4, 0}});
  // Products over towers are left out here, as in the later scalar checks of this test.
  if (!is_tower)
    {
      expect_entries(A->mult(scalar(3)), {{3, 0, -6}, {9, 12, 0}});
      expect_entries(A->mult(scalar(0)), {{0, 0, 0}, {0, 0, 0}});
      EXPECT_TRUE(A->mult(scalar(1))->is_equal(A));
    }
  expect_entries(A->add(A), {{2, 0, -4}, {6, 8, 0}});
  MutableMatrix *Z = A->subtract(A);
  EXPECT_TRUE(Z->is_zero());
  // Negating twice restores the entries but gives a new object, hence equal contents and a
  // different hash.
  MutableMatrix *N2 = A->negate()->negate();
  EXPECT_TRUE(N2->is_equal(A));
  EXPECT_NE(N2->hash(), A->hash());
  // The operations return new matrices, so both operands must still hold their first values.
  expect_entries(A, {{1, 0, -2}, {3, 4, 0}});
  expect_entries(B, {{-1, 5, 2}, {0, 4, 1}});
  for (MutableMatrix *M : {S, Z, N2}) EXPECT_TRUE(sparse_ok(M));
  if (!is_tower)
    {
      // Scaling by zero must leave empty column lists, not lists of zero coefficients.
      EXPECT_TRUE(sparse_ok(A->mult(scalar(0))));
    }
  // empty shapes
  for (auto [m, n] : {std::pair{0, 3}, std::pair{2, 0}})
    {
      MutableMatrix *E = make(m, n);
      // The results must keep 0 x 3 and 2 x 0 although there is no entry to work on. For a tower,
      // E itself fills the place of the product.
      for (MutableMatrix *X : {E->add(E), E->subtract(E), E->negate(), is_tower ? E : E->mult(scalar(2))})
        {
          ASSERT_NE(X, nullptr);
          EXPECT_EQ(X->n_rows(), static_cast<size_t>(m));
          EXPECT_EQ(X->n_cols(), static_cast<size_t>(n));
        }
    }
  EXPECT_FALSE(error());
}

TEST_P(Arith, OperandMessages)
{
  // Each refused operand below differs from A in one property only: storage kind, ring class,
  // shape or ring object. That ties each message to one cause.
  MutableMatrix *A = matrix({{1, 2, 3}, {4, 5, 6}});
  MutableMatrix *otherKind = MutableMatrix::zero_matrix(R, 2, 3, !dense);
  // Picks a class that surely differs from that of R: table Z/p is paired with the FLINT form, and
  // any other ring with table Z/p.
  const Ring *otherClass = R->ringID() == Xq::ring_ZZpTables ? rawARingZZpFlint(101) : rawARingZZp(101);
  MutableMatrix *classMismatch = MutableMatrix::zero_matrix(otherClass, 2, 3, dense);
  const RingCase &rc = ring_cases()[std::get<0>(GetParam())];
  const Ring *twin = rc.make();  // another ring object of the same class
  // If the maker hands back R itself, there is no second ring object to test with, and the case is
  // dropped.
  MutableMatrix *ringMismatch = twin != R ? MutableMatrix::zero_matrix(twin, 2, 3, dense) : nullptr;
  int32_t next = MutableEngineObject::mNextMutableHashValue;
  struct Case
  {
    const MutableMatrix *B;
    const char *msg;
  };
  gc_vector<Case> cases = {{otherKind, "expected matrices with the same ring and sparsity"},
                             {classMismatch, "expected matrices with the same ring and sparsity"},
                             {make(3, 2), "expected matrices of the same shape"},
                             {make(2, 4), "expected matrices of the same shape"}};
  if (ringMismatch != nullptr) cases.push_back({ringMismatch, "expected matrices with the same ring"});
  // Read again here because make(3, 2) and make(2, 4) above took hash values of their own.
  next = MutableEngineObject::mNextMutableHashValue;
  for (const Case &c : cases)
    {
      EXPECT_EQ(A->add(c.B), nullptr);
      EXPECT_EQ(message(), c.msg);
      EXPECT_EQ(A->subtract(c.B), nullptr);
      EXPECT_EQ(message(), c.msg);
    }
  // A refusal has to come before the result is constructed, so the counter stands still.
  EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, next);
  EXPECT_EQ(A->mult(RingElement::make_raw(otherClass, otherClass->from_long(1))), nullptr);
  EXPECT_EQ(message(), "expected same ring");
  // Neither matrix has an entry, yet 0 x 3 and 0 x 4 are different shapes and are refused.
  EXPECT_EQ(make(0, 3)->add(make(0, 4)), nullptr);
  EXPECT_EQ(message(), "expected matrices of the same shape");
}

// A plain TEST derives from testing::Test and not from the fixture above, so this one initialises
// the engine and makes its own rings.
TEST(Arith, BigScalarsAreReadInPlace)
{
  IXq_initialize();
  mpz_t big;
  mpz_init(big);
  // 3^200 needs 317 bits, so the scalar cannot fit in a machine word and lives in separately
  // allocated limbs.
  mpz_ui_pow_ui(big, 3, 200);
  for (const Ring *K : {rawARingZZFlint(), rawARingQQFlint(), make_QQGMP()})
    for (bool dense : {true, false})
      {
        ring_elem b = K->from_int(big);
        const RingElement *f = RingElement::make_raw(K, b);
        MutableMatrix *P = matrix_over(K, dense, {{1, 0}, {0, -2}})->mult(f);
        // Forces a collection between computing and reading, so that a product entry the collector
        // cannot reach from P would show up as a wrong value.
        GC_gcollect();
        ring_elem x;
        P->get_entry(0, 0, x);
        EXPECT_TRUE(K->is_equal(x, b));
        P->get_entry(1, 1, x);
        EXPECT_TRUE(K->is_equal(x, K->mult(b, K->from_long(-2))));
        // The scalar must still equal 3^200 after the product has read it.
        EXPECT_TRUE(K->is_equal(f->get_value(), K->from_int(big)));
      }
  mpz_clear(big);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Arith, testing::ValuesIn(all_kinds()), kind_name);

// In characteristic two 1 + 1 = 0 and -1 = 1, so A + A vanishes and negation changes nothing.
// Three representations of the field with two elements are tried in both storage kinds.
TEST(Arith, CharacteristicTwo)
{
  IXq_initialize();
  for (const Ring *K : {rawARingZZp(2), rawARingZZpFlint(2), rawARingGaloisField(2, 1)})
    for (bool dense : {true, false})
      {
        MutableMatrix *A = matrix_over(K, dense, {{1, 0}, {1, 1}});
        EXPECT_TRUE(A->add(A)->is_zero());
        EXPECT_TRUE(A->negate()->is_equal(A));
      }
}

class Numerical : public LinAlgTest
{
};

// Unfit result matrices and the unsupported operation have different messages. Passing first an
// unfit and then a fitting argument shows that the argument check comes first.
TEST_P(Numerical, MessagesInOrder)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  MutableMatrix *D = MutableMatrix::zero_matrix(R, 2, 2, true);
  MutableMatrix *S = MutableMatrix::zero_matrix(R, 2, 2, false);
  MutableMatrix *own = make(2, 2);
  // Over table Z/p the result matrix lies over Z/7. It still passes the type check, which shows
  // that the check goes by container class and not by ring object.
  const Ring *twin = R->ringID() == Xq::ring_ZZpTables ? rawARingZZp(7) : R;
  MutableMatrix *Dtwin = MutableMatrix::zero_matrix(twin, 2, 2, true);
  auto msg = [](auto f) { return thrown(f); };
  // The flag must not influence which message appears.
  for (bool flag : {false, true})
    {
      if (dense)
        {
          EXPECT_EQ(msg([&] { A->eigenvalues(S, flag); }), "eigenvalue matrix is of the wrong type/ring");
          EXPECT_EQ(msg([&] { A->eigenvalues(Dtwin, flag); }),
                    "'eigenvalues' not implemented for this kind of matrix over this ring");
          EXPECT_EQ(msg([&] { A->eigenvectors(D, S, flag); }),
                    "eigenvalue/vector matrix is of the wrong type/ring");
          EXPECT_EQ(msg([&] { A->eigenvectors(D, D, flag); }),
                    "'eigenvectors' not implemented for this kind of matrix over this ring");
          // With both arguments unfit the message names Q, so Q is checked before R.
          EXPECT_EQ(msg([&] { A->QR(S, S, flag); }), "Q matrix is of the wrong type/ring");
          EXPECT_EQ(msg([&] { A->QR(D, S, flag); }), "R matrix is of the wrong type/ring");
          EXPECT_EQ(msg([&] { A->QR(Dtwin, Dtwin, flag); }),
                    "'QR' not implemented for this kind of matrix over this ring");
        }
      else
        {
          // D would be a fitting dense result, so the refusal is due to the sparse receiver alone.
          EXPECT_EQ(msg([&] { A->eigenvalues(D, flag); }), "'eigenvalues' is only implemented for dense matrices");
          EXPECT_EQ(msg([&] { A->eigenvectors(D, D, flag); }),
                    "'eigenvalues' is only implemented for dense matrices");
          EXPECT_EQ(msg([&] { A->QR(D, D, flag); }), "'QR' is only implemented for dense matrices");
        }
      EXPECT_EQ(msg([&] { A->SVD(D, own, own, flag); }),
                "'SVD' not implemented for this kind of matrix over this ring");
      // The first argument of SVD has to be dense even when A is sparse: S is refused for both
      // kinds, while D above gets past this check.
      EXPECT_EQ(msg([&] { A->SVD(S, own, own, flag); }), "expected matrices of the same type");
      EXPECT_EQ(msg([&] { A->SVD(D, dense ? S : D, own, flag); }), "expected matrices of the same type");
      EXPECT_EQ(msg([&] { A->least_squares(own, own, flag); }),
                "'leastSquares' not implemented for this kind of matrix over this ring");
      EXPECT_EQ(msg([&] { A->least_squares(dense ? S : D, own, flag); }), "expected matrices of the same type");
      EXPECT_EQ(msg([&] { A->LQUPFactorizationInPlace(flag); }),
                "LU decomposition currently not implemented for this ring and matrix type");
    }
  EXPECT_EQ(msg([&] { A->clean(nullptr); }), "'clean' not implemented for this kind of matrix over this ring");
  EXPECT_EQ(msg([&] { A->norm(); }), "expected a matrix over RR or CC");
  // None of the throwing calls may have touched the receiver.
  expect_entries(A, {{1, 2}, {3, 4}});
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Numerical, testing::ValuesIn(all_kinds()), kind_name);
