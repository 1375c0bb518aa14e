// Construction, entries, whole-matrix tests, copies and transpose, for
// every ring and both storage kinds.
#include "mutablemat-cases.hpp"

using namespace mattest;

class Entries : public MatrixTest
{
};

TEST_P(Entries, NewMatrixIsZeroOfItsShapeAndKind)
{
  MutableMatrix *M = make(2, 3);
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->n_rows(), 2u);
  EXPECT_EQ(M->n_cols(), 3u);
  EXPECT_EQ(M->is_dense(), dense);
  EXPECT_EQ(M->get_ring(), R);
  EXPECT_TRUE(M->is_zero());
  for (size_t r = 0; r < 2; r++)
    for (size_t c = 0; c < 3; c++)
      {
        ring_elem a;
        // A false result means the entry is zero, yet a is still assigned the ring's zero.
        EXPECT_FALSE(M->get_entry(r, c, a));
        EXPECT_TRUE(R->is_zero(a));
      }
  for (size_t c = 0; c < 3; c++) EXPECT_EQ(M->lead_row(c), -1);
}

// The matrices are made one after another and must be numbered without gaps, so clone, submatrix
// and copy may not create hidden temporaries.
TEST_P(Entries, ConsecutiveMatricesTakeConsecutiveHashValues)
{
  MutableMatrix *A = make(2, 3);
  MutableMatrix *B = A->clone();
  MutableMatrix *C = A->submatrix(ints({0}), ints({1, 2}));
  MutableMatrix *D = A->copy(!dense);
  EXPECT_EQ(B->hash(), A->hash() + 1);
  EXPECT_EQ(C->hash(), A->hash() + 2);
  EXPECT_EQ(D->hash(), A->hash() + 3);
}

TEST_P(Entries, IndicesOutOfRange)
{
  MutableMatrix *M = make(2, 3);
  EXPECT_FALSE(M->set_entry(2, 0, e(1)));
  EXPECT_EQ(message(), "row out of range");
  EXPECT_FALSE(M->set_entry(0, 3, e(1)));
  EXPECT_EQ(message(), "column out of range");
  // Both indices are out of range, and the row is reported because it is checked first.
  EXPECT_FALSE(M->set_entry(5, 7, e(1)));
  EXPECT_EQ(message(), "row out of range");
  EXPECT_TRUE(M->is_zero());

  ring_elem a = e(3);
  // Reading is more lenient than writing: an index out of range counts as a zero entry, sets a to
  // zero and raises no error.
  EXPECT_FALSE(M->get_entry(2, 0, a));
  EXPECT_FALSE(error());
  EXPECT_TRUE(R->is_zero(a));
  EXPECT_FALSE(M->get_entry(0, 3, a));
  EXPECT_FALSE(error());
  // A column past the end looks the same as a zero column.
  EXPECT_EQ(M->lead_row(3), -1);
}

TEST_P(Entries, ValuesRoundTripAndAreOwnedByTheCaller)
{
  MutableMatrix *M = make(3, 2);
  EXPECT_TRUE(M->set_entry(1, 0, e(7)));
  EXPECT_TRUE(M->set_entry(2, 1, e(-4)));
  // Uses the fraction 3/5 where the ring can express it, and an integer over the integers and
  // towers.
  ring_elem x = is_ZZ || is_tower ? e(-123) : q(3, 5);
  EXPECT_TRUE(M->set_entry(0, 1, x));
  ring_elem a;
  EXPECT_TRUE(M->get_entry(1, 0, a));
  EXPECT_TRUE(R->is_equal(a, e(7)));
  EXPECT_TRUE(M->get_entry(0, 1, a));
  EXPECT_TRUE(R->is_equal(a, x));
  // overwrite: the value read before stays what it was
  ring_elem before = at(M, 2, 1);
  M->set_entry(2, 1, e(9));
  EXPECT_TRUE(R->is_equal(before, e(-4)));
  EXPECT_TRUE(entry_is(M, 2, 1, 9));
  EXPECT_FALSE(M->is_zero());
}

TEST_P(Entries, ZeroValueRemovesTheEntry)
{
  MutableMatrix *M = matrix({{1, 0}, {0, 0}, {5, 0}});
  // The lead row is the largest row with a nonzero entry, here 2 for the column (1, 0, 5). The
  // form with a second argument also returns the coefficient.
  EXPECT_EQ(M->lead_row(0), 2);
  ring_elem a = e(11);
  EXPECT_EQ(M->lead_row(0, a), 2);
  EXPECT_TRUE(R->is_equal(a, e(5)));
  EXPECT_TRUE(M->set_entry(2, 0, e(0)));
  // With the 5 gone, the lead moves up to the next stored row.
  EXPECT_EQ(M->lead_row(0), 0);
  M->set_entry(0, 0, R->zero());
  EXPECT_EQ(M->lead_row(0), -1);
  a = e(11);
  EXPECT_EQ(M->lead_row(0, a), -1);
  EXPECT_TRUE(R->is_equal(a, e(11)));  // left as it was
  M->set_entry(1, 1, e(0));  // zero where nothing is stored
  EXPECT_TRUE(M->is_zero());
}

TEST_P(Entries, MatricesWithoutEntries)
{
  MutableMatrix *A = make(3, 0);
  MutableMatrix *B = make(0, 4);
  EXPECT_EQ(A->n_rows(), 3u);
  EXPECT_EQ(A->n_cols(), 0u);
  EXPECT_TRUE(A->is_zero());
  EXPECT_TRUE(B->is_zero());
  // Column 0 exists but has no rows, so there is no lead.
  EXPECT_EQ(B->lead_row(0), -1);
  MutableMatrix *C = A->clone();
  EXPECT_TRUE(C->is_equal(A));
}

TEST_P(Entries, EqualityNeedsKindRingShapeAndEntries)
{
  MutableMatrix *A = matrix({{1, 2}, {3, 4}});
  MutableMatrix *B = matrix({{1, 2}, {3, 4}});
  EXPECT_TRUE(A->is_equal(B));
  EXPECT_FALSE(A->is_equal(nullptr));
  B->set_entry(1, 1, e(5));
  EXPECT_FALSE(A->is_equal(B));
  MutableMatrix *other_kind = MutableMatrix::zero_matrix(R, 2, 2, !dense);
  MutableMatrix *Z = make(2, 2);
  EXPECT_TRUE(Z->is_equal(make(2, 2)));
  // Both matrices are zero and of the same shape, so only the storage kind can make them unequal.
  EXPECT_FALSE(Z->is_equal(other_kind));
  EXPECT_FALSE(Z->is_equal(make(2, 3)));
  const Ring *S = ring_cases()[std::get<0>(GetParam())].make();
  MutableMatrix *W = MutableMatrix::zero_matrix(S, 2, 2, dense);
  // The last comparison proves something only if the maker returned a new ring object.
  ASSERT_NE(S, R);
  EXPECT_TRUE(W->is_zero());
  EXPECT_FALSE(Z->is_equal(W));
}

TEST_P(Entries, CloneAndCopyAreIndependentWithTheSourceKind)
{
  MutableMatrix *A = matrix({{1, 0, 2}, {0, 3, 0}});
  // The argument of copy does not select a storage kind: both values must give the kind of A.
  for (MutableMatrix *B : {A->clone(), A->copy(true), A->copy(false)})
    {
      EXPECT_EQ(B->is_dense(), dense);
      EXPECT_TRUE(B->is_equal(A));
      EXPECT_NE(B->hash(), A->hash());
      // Changes an entry as well as the shape of each copy, so shared entries or shared storage
      // would show up in A.
      B->set_entry(0, 0, e(8));
      B->delete_rows(1, 1);
      expect_entries(A, {{1, 0, 2}, {0, 3, 0}});
    }
}

TEST_P(Entries, Transpose)
{
  MutableMatrix *A = matrix({{1, 2, 3}, {4, 5, 6}});
  if (!dense)
    {
      try
        {
          A->transpose();
          // Reached only if no exception came. Exceptions of another type are not caught here and
          // fail the test as well.
          FAIL() << "sparse transpose must throw";
        }
      catch (const exc::engine_error &err)
        {
          EXPECT_STREQ(err.what(), "'transpose' not written for sparse mutable matrices");
        }
      expect_entries(A, {{1, 2, 3}, {4, 5, 6}});
      return;
    }
  MutableMatrix *T = A->transpose();
  EXPECT_NE(T->hash(), A->hash());
  expect_entries(T, {{1, 4}, {2, 5}, {3, 6}});
  // The transpose owns its entries, so writing to it must leave A alone.
  T->set_entry(0, 0, e(9));
  EXPECT_TRUE(entry_is(A, 0, 0, 1));
  MutableMatrix *E = make(0, 4)->transpose();
  EXPECT_EQ(E->n_rows(), 4u);
  EXPECT_EQ(E->n_cols(), 0u);
}

TEST_P(Entries, DotProduct)
{
  if (is_tower) GTEST_SKIP() << "towers have no products";
  MutableMatrix *A = matrix({{1, 2}, {0, 3}, {4, 0}, {5, -1}});
  ring_elem s;
  EXPECT_TRUE(A->dot_product(0, 1, s));
  // Columns 0 and 1 are (1, 0, 4, 5) and (2, 3, 0, -1). Only rows 0 and 3 are nonzero in both,
  // giving 2 - 5.
  EXPECT_TRUE(R->is_equal(s, e(2 - 5)));
  EXPECT_TRUE(A->dot_product(0, 0, s));
  EXPECT_TRUE(R->is_equal(s, e(1 + 16 + 25)));
  // no common row
  MutableMatrix *B = matrix({{1, 0}, {0, 2}});
  EXPECT_TRUE(B->dot_product(0, 1, s));
  EXPECT_TRUE(R->is_zero(s));
  // A sum over no rows is zero, and the call still succeeds.
  EXPECT_TRUE(make(0, 2)->dot_product(0, 1, s));
  EXPECT_TRUE(R->is_zero(s));
  ring_elem keep = e(7);
  // On failure the result argument keeps its old value.
  EXPECT_FALSE(A->dot_product(0, 2, keep));
  EXPECT_EQ(message(), "column out of range");
  EXPECT_TRUE(R->is_equal(keep, e(7)));
}

// The cast succeeds only when ring class and storage kind both match. Other tests rely on this to
// reach the container behind a matrix.
TEST_P(Entries, RunTimeContainerTest)
{
  MutableMatrix *A = make(2, 2);
  bool dZZp = A->coerce<DMat<Xq::ARingZZp>>() != nullptr;
  bool sZZp = A->coerce<SMat<Xq::ARingZZp>>() != nullptr;
  bool dZZ = A->coerce_const<DMat<Xq::ARingZZ>>() != nullptr;
  bool isZZp = R->ringID() == Xq::ring_ZZpTables;
  bool isZZ = R->ringID() == Xq::ring_ZZ;
  EXPECT_EQ(dZZp, isZZp && dense);
  EXPECT_EQ(sZZp, isZZp && !dense);
  EXPECT_EQ(dZZ, isZZ && dense);
}

TEST_P(Entries, PromoteLiftAndEvalGiveNull)
{
  MutableMatrix *A = make(1, 1);
  // These three report an unsupported operation by a null result, not by an exception.
  EXPECT_EQ(A->promote(R), nullptr);
  EXPECT_EQ(A->lift(R), nullptr);
  EXPECT_EQ(A->eval(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Entries, testing::ValuesIn(all_kinds()), kind_name);

// ---- ring-specific value forms ------------------------------------------------

TEST(EntryForms, TableZZpExchangesZeroAndOne)
{
  const Ring *R = rawARingZZp(101);
  for (bool dense : {true, false})
    {
      MutableMatrix *M = MutableMatrix::zero_matrix(R, 1, 2, dense);
      // In ring_elem form the table ring over Z/101 uses 100 for zero and 0 for one. The container
      // must translate in both directions, or writing zero would store an entry and writing one
      // would erase it.
      M->set_entry(0, 0, ring_elem::from_int(100));  // the word of zero
      ring_elem a;
      EXPECT_FALSE(M->get_entry(0, 0, a));
      EXPECT_EQ(a.get_int(), 100);
      M->set_entry(0, 1, ring_elem::from_int(0));  // the word of one
      EXPECT_TRUE(M->get_entry(0, 1, a));
      EXPECT_EQ(a.get_int(), 0);
      // Column 0 is zero, so the result must again be the word 100 and not a bare 0.
      EXPECT_TRUE(M->dot_product(0, 0, a));
      EXPECT_EQ(a.get_int(), 100);
    }
}

TEST(EntryForms, FloatingZZpStoresResidues)
{
  const Ring *R = rawARingGaloisField(101, 1);
  MutableMatrix *M = MutableMatrix::zero_matrix(R, 1, 1, true);
  // For this ring the word is the residue itself, and the container holds it as a floating-point
  // number.
  M->set_entry(0, 0, ring_elem::from_int(5));
  EXPECT_EQ(M->coerce<DMat<Xq::ARingZZpFFPACK>>()->entry(0, 0), 5.0);
  ring_elem a;
  EXPECT_TRUE(M->get_entry(0, 0, a));
  EXPECT_EQ(a.get_int(), 5);
}

TEST(EntryForms, DenseGenericStorageIsRowMajor)
{
  const Ring *R = rawARingZZp(7);
  MutableMatrix *M = MutableMatrix::zero_matrix(R, 2, 3, true);
  M->set_entry(1, 2, R->from_long(3));
  DMat<Xq::ARingZZp> *D = M->coerce<DMat<Xq::ARingZZp>>();
  ASSERT_NE(D, nullptr);
  // With three columns row 1 starts at offset 3, so entry (1, 2) is at 1 * 3 + 2 = 5.
  EXPECT_EQ(D->rowStart(1), D->rowMajorArray() + 3);
  EXPECT_EQ(&D->entry(1, 2), D->rowMajorArray() + 5);
  EXPECT_FALSE(D->ring().is_zero(D->rowMajorArray()[5]));
  // A matrix without entries has no array at all, so the pointer must not be dereferenced.
  EXPECT_EQ(MutableMatrix::zero_matrix(R, 3, 0, true)->coerce<DMat<Xq::ARingZZp>>()->rowMajorArray(),
            nullptr);
}

TEST(EntryForms, DenseFlintStorageIsTheFlintMatrix)
{
  const Ring *R = rawARingZZpFlint(101);
  MutableMatrix *M = MutableMatrix::zero_matrix(R, 2, 2, true);
  M->set_entry(1, 0, R->from_long(-1));
  auto *D = M->coerce<DMat<Xq::ARingZZpFlint>>();
  ASSERT_NE(D, nullptr);
  // -1 is stored as its least nonnegative residue, 101 - 1 = 100.
  EXPECT_EQ(nmod_mat_entry(D->flintMatrix(), 1, 0), 100u);
  EXPECT_EQ(D->flintMatrix()->mod.n, 101u);
}

// The FLINT Galois fields keep dense entries in FLINT's matrices of their
// own context; the table field and towers use the generic layout.
TEST(EntryForms, GaloisFieldLayouts)
{
  IXq_initialize();
  // The choice of layout is made per ring type at compile time, so a change stops the build before
  // any test runs.
  static_assert(DMat<Xq::ARingGFFlintBig>::isFlint && DMat<Xq::ARingGFFlint>::isFlint);
  static_assert(!DMat<Xq::ARingGFXq>::isFlint && !DMat<Xq::ARingTower>::isFlint);
  const Ring *B = make_GFFlintBig();
  const Ring *Z = make_GFFlint();
  // Both rings are dereferenced right away, so a maker that returned null has to end the test
  // here.
  ASSERT_NE(B, nullptr);
  ASSERT_NE(Z, nullptr);
  ring_elem ab = B->var(0), az = Z->var(0);
  MutableMatrix *MB = MutableMatrix::zero_matrix(B, 2, 3, true);
  MutableMatrix *MZ = MutableMatrix::zero_matrix(Z, 2, 3, true);
  MB->set_entry(1, 2, ab);
  MZ->set_entry(1, 2, az);
  auto *DB = MB->coerce<DMat<Xq::ARingGFFlintBig>>();
  auto *DZ = MZ->coerce<DMat<Xq::ARingGFFlint>>();
  ASSERT_NE(DB, nullptr);
  ASSERT_NE(DZ, nullptr);
  const auto &FB = DB->ring();
  const auto &FZ = DZ->ring();
  EXPECT_EQ(DB->flintMatrix()->r, 2);
  EXPECT_EQ(DB->flintMatrix()->c, 3);
  EXPECT_TRUE(fq_nmod_is_zero(fq_nmod_mat_entry(DB->flintMatrix(), 0, 0), FB.flintContext()));
  // Comparing addresses shows that the container works directly on FLINT's matrix and keeps no
  // second array.
  EXPECT_EQ(&DB->entry(1, 2), fq_nmod_mat_entry(DB->flintMatrix(), 1, 2));
  EXPECT_TRUE(FB.is_equal(DB->entry(1, 2), FB.view_ring_elem(ab)));
  EXPECT_EQ(&DZ->entry(1, 2), fq_zech_mat_entry(DZ->flintMatrix(), 1, 2));
  EXPECT_EQ(fq_zech_mat_entry(DZ->flintMatrix(), 1, 2)->value, 1u);  // the logarithm of a
  // Zero needs FLINT's own test, because in logarithmic form the value 0 stands for one.
  EXPECT_TRUE(fq_zech_is_zero(fq_zech_mat_entry(DZ->flintMatrix(), 0, 1), FZ.flintContext()));
  // copies are FLINT matrices of the same context
  MutableMatrix *CB = MB->clone();
  EXPECT_TRUE(CB->is_equal(MB));
  ring_elem x;
  EXPECT_TRUE(CB->get_entry(1, 2, x));
  EXPECT_TRUE(B->is_equal(x, ab));
  EXPECT_TRUE(MZ->clone()->is_equal(MZ));
}

TEST(EntryForms, BigIntegersAreCopiedInAndOut)
{
  const Ring *R = rawARingZZFlint();
  mpz_t big;
  mpz_init_set_str(big, "123456789012345678901234567890", 10);
  ring_elem b = R->from_int(big);
  for (bool dense : {true, false})
    {
      MutableMatrix *M = MutableMatrix::zero_matrix(R, 2, 2, dense);
      M->set_entry(0, 1, b);
      ring_elem a;
      EXPECT_TRUE(M->get_entry(0, 1, a));
      EXPECT_TRUE(R->is_equal(a, b));
      // Equal values at different addresses: the number handed out is a separate copy, not the one
      // passed in.
      EXPECT_NE(a.get_ptr<void>(), b.get_ptr<void>());
      // Overwriting the entry must not reach back into b, which would happen if the matrix had
      // kept the caller's pointer.
      M->set_entry(0, 1, R->from_long(0));
      EXPECT_TRUE(R->is_equal(b, R->from_int(big)));  // the argument is untouched
      EXPECT_TRUE(M->is_zero());
    }
  mpz_clear(big);
}
