// The dense FLINT layout over Galois fields, on small stand-in rings that
// offer what the matrix storage uses of a FLINT field ring: its context
// (flintContext()) and the element operations.
#include <gtest/gtest.h>
#include <flint/fmpz.h>
#include <flint/fq_nmod.h>
#include <flint/fq_zech.h>

#include "matrices/dmat.hpp"
#include "matrices/mat-elementary-ops.hpp"

namespace {

// GF(9) on fq_nmod.
class TestFqNmodRing
{
 public:
  using ElementType = fq_nmod_struct;
  TestFqNmodRing()
  {
    fmpz_t p;
    fmpz_init_set_ui(p, 3);
    // Degree 2 over characteristic 3 gives the nine elements; "a" only names the generator in
    // print. The context keeps no reference to p, so p can be cleared straight away.
    fq_nmod_ctx_init(mCtx, p, 2, "a");
    fmpz_clear(p);
  }
  ~TestFqNmodRing() { fq_nmod_ctx_clear(mCtx); }
  const fq_nmod_ctx_struct *flintContext() const { return mCtx; }
  // An element here owns polynomial storage: it needs init before its first use and clear after
  // its last.
  void init(ElementType &a) const { fq_nmod_init2(&a, mCtx); }
  void clear(ElementType &a) const { fq_nmod_clear(&a, mCtx); }
  void set_zero(ElementType &a) const { fq_nmod_zero(&a, mCtx); }
  void copy(ElementType &r, const ElementType &a) const { fq_nmod_set(&r, &a, mCtx); }
  void swap(ElementType &a, ElementType &b) const { fq_nmod_swap(&a, &b, mCtx); }
  bool is_zero(const ElementType &a) const { return fq_nmod_is_zero(&a, mCtx); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return fq_nmod_equal(&a, &b, mCtx); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { fq_nmod_add(&r, &a, &b, mCtx); }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { fq_nmod_mul(&r, &a, &b, mCtx); }
  void set_from_long(ElementType &r, long n) const { fq_nmod_set_si(&r, n, mCtx); }
  void gen(ElementType &r) const { fq_nmod_gen(&r, mCtx); }

 private:
  // Owned by the ring: set up in the constructor and cleared in the destructor, so elements and
  // matrices built on it have to go first.
  mutable fq_nmod_ctx_t mCtx;
};

// GF(9) on fq_zech.
class TestFqZechRing
{
 public:
  using ElementType = fq_zech_struct;
  TestFqZechRing()
  {
    fmpz_t p;
    fmpz_init_set_ui(p, 3);
    fq_zech_ctx_init(mCtx, p, 2, "a");
    fmpz_clear(p);
  }
  ~TestFqZechRing() { fq_zech_ctx_clear(mCtx); }
  const fq_zech_ctx_struct *flintContext() const { return mCtx; }
  void init(ElementType &a) const { fq_zech_init2(&a, mCtx); }
  void clear(ElementType &a) const { fq_zech_clear(&a, mCtx); }
  // Zero is not the word 0 in this form. An element is stored as an exponent of the generator, so
  // 0 stands for one, and zero has the reserved value q - 1 = 8. Clearing entries bytewise would
  // fill a matrix with ones.
  void set_zero(ElementType &a) const { fq_zech_zero(&a, mCtx); }
  void copy(ElementType &r, const ElementType &a) const { fq_zech_set(&r, &a, mCtx); }
  void swap(ElementType &a, ElementType &b) const { fq_zech_swap(&a, &b, mCtx); }
  bool is_zero(const ElementType &a) const { return fq_zech_is_zero(&a, mCtx); }
  bool is_equal(const ElementType &a, const ElementType &b) const { return fq_zech_equal(&a, &b, mCtx); }
  void add(ElementType &r, const ElementType &a, const ElementType &b) const { fq_zech_add(&r, &a, &b, mCtx); }
  void mult(ElementType &r, const ElementType &a, const ElementType &b) const { fq_zech_mul(&r, &a, &b, mCtx); }
  void set_from_long(ElementType &r, long n) const { fq_zech_set_si(&r, n, mCtx); }
  void gen(ElementType &r) const { fq_zech_gen(&r, mCtx); }

 private:
  mutable fq_zech_ctx_t mCtx;
};

}  // namespace

// Both specialisations have to come before the first use of DMat on these rings, since that use
// fixes which storage traits are chosen.
template <>
struct FlintMatTraits<TestFqNmodRing> : FqNmodMatTraits<TestFqNmodRing>
{
};
template <>
struct FlintMatTraits<TestFqZechRing> : FqZechMatTraits<TestFqZechRing>
{
};

template <typename RT>
class FlintFieldDMat : public testing::Test
{
 protected:
  // As a fixture member the ring outlives the locals of the test body, so the matrices are
  // destroyed while its context still exists.
  RT K;
};
using FieldRings = testing::Types<TestFqNmodRing, TestFqZechRing>;
TYPED_TEST_SUITE(FlintFieldDMat, FieldRings);

TYPED_TEST(FlintFieldDMat, StorageCopiesAndOperations)
{
  using Mat = DMat<TypeParam>;
  static_assert(Mat::isFlint, "FLINT layout");
  // The fixture is a dependent base class here, so K is found only through this->.
  const TypeParam &K = this->K;
  Mat A(K, 2, 3);
  EXPECT_EQ(A.numRows(), 2u);
  EXPECT_EQ(A.numColumns(), 3u);
  for (size_t r = 0; r < 2; r++)
    for (size_t c = 0; c < 3; c++) EXPECT_TRUE(K.is_zero(A.entry(r, c)));
  K.gen(A.entry(0, 1));
  K.set_from_long(A.entry(1, 1), 2);
  Mat B(A);
  EXPECT_TRUE(K.is_equal(B.entry(0, 1), A.entry(0, 1)));
  // Zeroing the entry in the copy must leave the original alone, which fails if the two share
  // storage.
  K.set_zero(B.entry(0, 1));
  EXPECT_FALSE(K.is_zero(A.entry(0, 1)));

  // row 0 += 1 * row 1
  typename TypeParam::ElementType one;
  K.init(one);
  K.set_from_long(one, 1);
  // Row 0 is (0, a, 0) and row 1 is (0, 2, 0), so entry (0, 1) becomes a + 2, the value built
  // separately in expect.
  MatElementaryOps<Mat>::row_op(A, 0, one, 1);
  typename TypeParam::ElementType expect;
  K.init(expect);
  K.gen(expect);
  typename TypeParam::ElementType two;
  K.init(two);
  K.set_from_long(two, 2);
  K.add(expect, expect, two);
  EXPECT_TRUE(K.is_equal(A.entry(0, 1), expect));

  Mat T(K, 3, 2);
  MatrixOps::transpose(A, T);
  EXPECT_TRUE(K.is_equal(T.entry(1, 0), A.entry(0, 1)));
  // One row goes in ahead of row 0, so the old row 0, with a + 2 in it, is now row 1.
  MatElementaryOps<Mat>::insert_rows(A, 0, 1);
  EXPECT_EQ(A.numRows(), 3u);
  EXPECT_TRUE(K.is_equal(A.entry(1, 1), expect));
  // The column range includes both ends: 0, 0 removes one column, and a + 2 moves from column 1 to
  // column 0.
  MatElementaryOps<Mat>::delete_columns(A, 0, 0);
  EXPECT_TRUE(K.is_equal(A.entry(1, 0), expect));
  // A matrix without rows still remembers its column count.
  A.resize(0, 4);
  EXPECT_EQ(A.numRows(), 0u);
  EXPECT_EQ(A.numColumns(), 4u);
  K.clear(one);
  K.clear(two);
  K.clear(expect);
}
