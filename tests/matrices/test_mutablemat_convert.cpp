// Conversion to and from immutable matrices, and the engine core's
// factories: identity, set_values, text.
#include "free-modules/freemod.hpp"
#include "mutablemat-cases.hpp"
#include "platform/rings/matrix.hpp"
#include "ring-elements/ring-element.hpp"

using namespace mattest;

class Convert : public MatrixTest
{
};

// Converts to a Matrix and back. Column 1 is entirely zero, to cover a column without terms.
TEST_P(Convert, ToMatrixKeepsEntriesAndShape)
{
  MutableMatrix *A = matrix({{1, 0, 2}, {0, 0, -3}});
  Matrix *m = A->to_matrix();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->get_ring(), R);
  EXPECT_EQ(m->n_rows(), 2);
  EXPECT_EQ(m->n_cols(), 3);
  EXPECT_EQ(m->rows()->rank(), 2);
  EXPECT_EQ(m->cols()->rank(), 3);
  EXPECT_TRUE(R->is_equal(m->elem(0, 0), e(1)));
  EXPECT_TRUE(R->is_zero(m->elem(1, 0)));
  // With one index elem gives the whole column, and a zero column is the null vector.
  EXPECT_EQ(m->elem(1), nullptr);
  EXPECT_TRUE(R->is_equal(m->elem(1, 2), e(-3)));
  EXPECT_TRUE(R->is_equal(m->elem(0, 2), e(2)));
  // later changes to the mutable matrix leave the Matrix alone
  A->set_entry(1, 2, e(7));
  A->set_entry(0, 0, e(0));
  EXPECT_TRUE(R->is_equal(m->elem(1, 2), e(-3)));
  EXPECT_TRUE(R->is_equal(m->elem(0, 0), e(1)));

  // The immutable matrix has no storage kind, so the caller names the one to build.
  MutableMatrix *B = MutableMatrix::from_matrix(m, dense);
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->is_dense(), dense);
  expect_entries(B, {{1, 0, 2}, {0, 0, -3}});
}

// With no entries to count, the shape survives only in the ranks of the row and column free
// modules.
TEST_P(Convert, EmptyShapes)
{
  Matrix *a = make(0, 3)->to_matrix();
  EXPECT_EQ(a->rows()->rank(), 0);
  EXPECT_EQ(a->cols()->rank(), 3);
  EXPECT_TRUE(a->is_zero());
  Matrix *b = make(3, 0)->to_matrix();
  EXPECT_EQ(b->rows()->rank(), 3);
  EXPECT_EQ(b->cols()->rank(), 0);
  Matrix *z = make(2, 2)->to_matrix();
  EXPECT_TRUE(z->is_zero());
  EXPECT_EQ(z->cols()->rank(), 2);
}

TEST_P(Convert, IdentityAndSetValues)
{
  MutableMatrix *I = MutableMatrix::identity(R, 3, dense);
  EXPECT_EQ(I->is_dense(), dense);
  expect_entries(I, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});

  // One block holds an 8-byte header for the length and then two element pointers; a third value
  // would need a larger block.
  auto *values = static_cast<Xq_array_of<const RingElement> *>(
      getmem(8 + 2 * sizeof(const RingElement *)));
  values->len = 2;
  values->array[0] = RingElement::make_raw(R, e(5));
  values->array[1] = RingElement::make_raw(R, e(0));
  // Writes 5 at (0, 2) and 0 at (1, 1); the zero erases the diagonal one.
  EXPECT_TRUE(I->set_values(ints({0, 1}), ints({2, 1}), values));
  expect_entries(I, {{1, 0, 5}, {0, 0, 0}, {0, 0, 1}});

  EXPECT_FALSE(I->set_values(ints({0}), ints({2, 1}), values));
  EXPECT_EQ(message(), "expected the same number of row indices, column indices and values");
  // The first pair, 5 at (0, 0), is valid and only the second is not. The closing comparison still
  // finds 1 at (0, 0), so everything is checked before anything is written.
  EXPECT_FALSE(I->set_values(ints({0, 3}), ints({0, 0}), values));
  EXPECT_EQ(message(), "row index 3 out of range 0..2");
  EXPECT_FALSE(I->set_values(ints({0, 0}), ints({-1, 0}), values));
  EXPECT_EQ(message(), "column index -1 out of range 0..2");
  // A ring from the same maker computes alike but is another object, and its elements are refused.
  const Ring *S = ring_cases()[std::get<0>(GetParam())].make();
  values->array[1] = RingElement::make_raw(S, S->from_long(1));
  EXPECT_FALSE(I->set_values(ints({0, 0}), ints({0, 0}), values));
  EXPECT_EQ(message(), "expected same ring");
  expect_entries(I, {{1, 0, 5}, {0, 0, 0}, {0, 0, 1}});
}

// Zeros are printed too, so the text is the same for both storage kinds.
TEST_P(Convert, TextShowsEveryEntry)
{
  MutableMatrix *A = matrix({{1, 0}, {0, 2}});
  buffer o;
  A->text_out(o);
  EXPECT_EQ(o.to_std_string(), "| 1 0 |\n| 0 2 |\n");
}

INSTANTIATE_TEST_SUITE_P(AllKinds, Convert, testing::ValuesIn(all_kinds()), kind_name);

// In the table form of Z/p the word 0 stands for one. Code that took a zero word for a zero entry
// would lose this entry during conversion.
TEST(ConvertForms, TableZZpOneArrivesAsWordZero)
{
  const Ring *R = rawARingZZp(7);
  MutableMatrix *M = MutableMatrix::zero_matrix(R, 1, 2, true);
  M->set_entry(0, 0, R->from_long(1));
  M->set_entry(0, 1, R->from_long(3));
  Matrix *m = M->to_matrix();
  EXPECT_EQ(m->elem(0, 0).get_int(), 0);  // the word of one
  // Compared through the ring, as the word of three is not its residue.
  EXPECT_TRUE(R->is_equal(m->elem(0, 1), R->from_long(3)));
}
