// Matrix products and multiply-accumulate.
#include "linalg-cases.hpp"

using namespace mattest;

// Checks mult, addMultipleTo and subtractMultipleTo, first on the dense kinds through the fixture
// and then on sparse matrices and chosen rings. Failures arrive in two ways, and the tests keep
// them apart: mult returns null and leaves a message for mismatched operands, whereas the
// accumulating calls throw, as mult does for sparse operands that fit. The accumulating calls
// change their receiver in place, so those tests compare it with a copy or with known entries
// afterwards.
class Products : public LinAlgTest
{
};

TEST_P(Products, ProductsAndShapes)
{
  MutableMatrix *A = matrix({{1, 2, 3}, {4, 5, 6}});
  MutableMatrix *B = matrix({{1, 0}, {0, 1}, {2, -1}});
  MutableMatrix *P = A->mult(B);
  ASSERT_NE(P, nullptr);
  // First row: 1 + 2*0 + 3*2 = 7 and 2 - 3 = -1.
  expect_entries(P, {{7, -1}, {16, -1}});
  expect_entries(A, {{1, 2, 3}, {4, 5, 6}});
  MutableMatrix *S = matrix({{1, 2}, {3, 4}});
  expect_entries(S->mult(S), {{7, 10}, {15, 22}});
  struct Shape
  {
    size_t m, k, n;
  };
  // An inner size of 0 is a legal product: 2 x 0 times 0 x 3 is a 2 x 3 zero matrix, not an empty
  // one and not a failure.
  for (Shape s : {Shape{0, 3, 2}, Shape{2, 3, 0}, Shape{2, 0, 3}, Shape{0, 0, 0}})
    {
      MutableMatrix *C = make(s.m, s.k)->mult(make(s.k, s.n));
      ASSERT_NE(C, nullptr);
      EXPECT_EQ(C->n_rows(), s.m);
      EXPECT_EQ(C->n_cols(), s.n);
      EXPECT_TRUE(is_zero_matrix(C));
    }
  EXPECT_FALSE(error());
}

TEST_P(Products, Messages)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  EXPECT_EQ(A->mult(make(3, 1)), nullptr);
  EXPECT_EQ(message(), "matrix sizes do not match in matrix multiplication");
  const char *kind = "mutable matrix/ring type for (mutable) matrix multiplication required to be the same";
  // other differs from R in representation whichever kind is running, so its matrix is dense and
  // of the right shape and can fail on the ring alone.
  const Ring *other = R->ringID() == Xq::ring_ZZpTables ? rawARingZZpFlint(101) : rawARingZZp(101);
  gc_vector<const MutableMatrix *> wrong = {nullptr, MutableMatrix::zero_matrix(R, 2, 2, false),
                                              MutableMatrix::zero_matrix(other, 2, 2, true)};
  for (const MutableMatrix *B : wrong)
    {
      // The counter must stand still across a refused product, which is why the operands are built
      // before the loop.
      int32_t next = MutableEngineObject::mNextMutableHashValue;
      EXPECT_EQ(A->mult(B), nullptr);
      EXPECT_EQ(message(), kind);
      EXPECT_EQ(MutableEngineObject::mNextMutableHashValue, next);
      // The bad operand is tried as left factor here and as right factor in the next call, so both
      // positions are tested.
      EXPECT_EQ(thrown([&] { A->addMultipleTo(B, A); }), kind);
      EXPECT_EQ(thrown([&] { A->subtractMultipleTo(A, B); }), kind);
    }
  const char *sizes = "expected matrix sizes to be compatible with matrix multiplication";
  MutableMatrix *C = matrix({{1, 2}, {3, 4}});
  // The three calls break one condition each: 3 rows against 2 in C, 3 columns against 2, and an
  // inner size of 3 against 2.
  EXPECT_EQ(thrown([&] { C->addMultipleTo(make(3, 2), make(2, 2)); }), sizes);
  EXPECT_EQ(thrown([&] { C->addMultipleTo(make(2, 2), make(2, 3)); }), sizes);
  EXPECT_EQ(thrown([&] { C->subtractMultipleTo(make(2, 3), make(2, 2)); }), sizes);
  expect_entries(C, {{1, 2}, {3, 4}});
}

TEST_P(Products, AccumulateAndRestore)
{
  MutableMatrix *A = random_matrix(4, 3), *B = random_matrix(3, 5);
  MutableMatrix *C = random_matrix(4, 5);
  MutableMatrix *C0 = C->clone();
  C->addMultipleTo(A, B);
  // add has to leave C0 as it was, because C0 is compared again once the product has been
  // subtracted.
  MutableMatrix *expected = C0->add(A->mult(B));
  EXPECT_TRUE(same_entries(C, expected));
  C->subtractMultipleTo(A, B);
  EXPECT_TRUE(same_entries(C, C0));
  // the receiver as one of its own factors
  MutableMatrix *S = matrix({{1, 2}, {3, 4}});
  // The product must be formed from the old entries: entry (0,1) is 2 + 1*2 + 2*4 = 12. If entry
  // (0,0) had already become 8, it would come out as 2 + 8*2 + 2*4 = 26.
  S->addMultipleTo(S, S);
  expect_entries(S, {{8, 12}, {18, 26}});
  // Here the receiver is just the right factor: S - I S is zero.
  S->subtractMultipleTo(matrix({{1, 0}, {0, 1}}), S);
  expect_entries(S, {{0, 0}, {0, 0}});
  // empty inner dimension leaves C alone
  MutableMatrix *D = matrix({{5}});
  D->addMultipleTo(make(1, 0), make(0, 1));
  expect_entries(D, {{5}});
}

INSTANTIATE_TEST_SUITE_P(Dense, Products, testing::ValuesIn(dense_kinds()), kind_name);

TEST(Products, SparseMatricesTestThenRefuse)
{
  IXq_initialize();
  for (const RingCase &rc : ring_cases())
    {
      const Ring *K = rc.make();
      MutableMatrix *A = MutableMatrix::zero_matrix(K, 2, 3, false);
      MutableMatrix *B = MutableMatrix::zero_matrix(K, 3, 2, false);
      EXPECT_EQ(thrown([&] { A->mult(B); }),
                "'mult matrices' not implemented for this kind of matrix over this ring");
      clear_error();
      // 2 x 3 times 2 x 3 does not fit, and that is reported before the missing sparse product is.
      EXPECT_EQ(A->mult(A), nullptr);
      EXPECT_EQ(take_error_message(), "matrix sizes do not match in matrix multiplication");
      EXPECT_EQ(A->mult(MutableMatrix::zero_matrix(K, 3, 2, true)), nullptr);
      EXPECT_EQ(take_error_message(),
                "mutable matrix/ring type for (mutable) matrix multiplication required to be the same");
      MutableMatrix *C = MutableMatrix::zero_matrix(K, 2, 2, false);
      EXPECT_EQ(thrown([&] { C->addMultipleTo(A, B); }),
                "'addMultipleTo' not implemented for this kind of matrix over this ring");
      EXPECT_EQ(thrown([&] { C->subtractMultipleTo(A, B); }),
                "'subtractMultipleTo' not implemented for this kind of matrix over this ring");
      // The accumulating call keeps the same order: sizes are tested first, then the operation is
      // refused.
      EXPECT_EQ(thrown([&] { C->addMultipleTo(A, A); }),
                "expected matrix sizes to be compatible with matrix multiplication");
    }
}

// One random product over ZZ/32003 in the three representations.
TEST(Products, ThreePrimeFieldsAgree)
{
  IXq_initialize();
  std::mt19937 gen(99);
  std::vector<long> a(20 * 30), b(30 * 10);
  for (auto &x : a) x = std::uniform_int_distribution<long>(0, 32002)(gen);
  for (auto &x : b) x = std::uniform_int_distribution<long>(0, 32002)(gen);
  gc_vector<MutableMatrix *> products;
  gc_vector<const Ring *> rings = {rawARingZZp(32003), rawARingZZpFlint(32003), rawARingGaloisField(32003, 1)};
  for (const Ring *K : rings)
    products.push_back(matrix_over(K, true, 20, 30, a)->mult(matrix_over(K, true, 30, 10, b)));
  for (size_t i = 0; i < 20; i++)
    for (size_t j = 0; j < 10; j++)
      {
        long v[3];
        for (size_t k = 0; k < 3; k++)
          {
            ring_elem x;
            products[k]->get_entry(i, j, x);
            std::pair<bool, long> c = rings[k]->coerceToLongInteger(x);
            ASSERT_TRUE(c.first);
            // Rings may hand back different representatives of one residue, so each is moved into
            // 0..32002 first; -1, for example, becomes 32002.
            v[k] = (c.second % 32003 + 32003) % 32003;
          }
        EXPECT_EQ(v[0], v[1]);
        EXPECT_EQ(v[0], v[2]);
      }
}

TEST(Products, RationalProductsAreCanonical)
{
  IXq_initialize();
  const Ring *K = make_QQGMP();
  MutableMatrix *A = MutableMatrix::zero_matrix(K, 1, 2, true);
  A->set_entry(0, 0, K->divide(K->from_long(1), K->from_long(6)));
  A->set_entry(0, 1, K->divide(K->from_long(1), K->from_long(3)));
  MutableMatrix *B = matrix_over(K, true, {{3}, {-3}});
  ring_elem x;
  A->mult(B)->get_entry(0, 0, x);
  // 1/6*3 - 1/3*3 = -1/2. Numerator and denominator are read separately, so an unreduced -3/6 or a
  // sign kept in the denominator would fail.
  const __mpq_struct *q = x.get_ptr<const __mpq_struct>();
  EXPECT_EQ(mpz_cmp_si(mpq_numref(q), -1), 0);
  EXPECT_EQ(mpz_cmp_si(mpq_denref(q), 2), 0);
}
