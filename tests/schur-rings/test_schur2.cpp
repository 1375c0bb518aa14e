// Schur rings: Littlewood-Richardson products, truncation, partitions,
// text, promotion and lifting, dimensions.
#include <gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "schur-rings/schur2.hpp"
#include "support/polys.hpp"

namespace {

// Checks Schur ring arithmetic over ZZ, QQ and ZZ/2. A list of parts goes through ints and s to
// become a basis element, ring operations combine such elements, and str turns the result into
// text that is compared with a literal, so the printed order of terms matters as much as their
// values. Where text is not enough, the tests read coefficients through as_long, terms through
// list_form, or the shared error message, which they clear before the call under test. The ring is
// created with a bound on the number of rows or with none, and several tests compare the two.
Xq_arrayint ints(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

// Does not call is_valid_partition first: the tests here pass nonincreasing parts that fit R.
ring_elem s(const SchurRing2 *R, const std::vector<int> &lambda)
{
  return R->from_partition(ints(lambda));
}

// p_plus asks for a leading plus sign, p_parens for parentheses around a sum; a single term gets
// none, so {3} with both prints as "+{3}".
std::string str(const Ring *R, ring_elem f, bool p_plus = false, bool p_parens = false)
{
  buffer o;
  R->elem_text_out(o, f, true, p_plus, p_parens);
  return o.to_std_string();
}

std::string text(const Ring *R)
{
  buffer o;
  R->text_out(o);
  return o.to_std_string();
}

// A coefficient that does not fit a long is recorded as a failure, but the test goes on with
// r.second.
long as_long(const Ring *K, ring_elem a)
{
  std::pair<bool, long> r = K->coerceToLongInteger(a);
  EXPECT_TRUE(r.first);
  return r.second;
}

}  // namespace

TEST(SchurRing2, LittlewoodRichardsonProducts)
{
  // Falls back to initializeIntegerRing while globalZZ is still null, so this test does not depend
  // on another having set up the integers.
  const SchurRing2 *R = SchurRing2::createInfinite(globalZZ != nullptr ? globalZZ : initializeIntegerRing());
  struct Case
  {
    std::vector<int> a, b;
    // Terms stand in decreasing lexicographic order of their partitions, and a coefficient of 1 is
    // not printed. Each shape has as many boxes as both factors together: {2,1} times {2,1} gives
    // shapes of 6.
    const char *product;
  } cases[] = {
      {{1}, {1}, "{2}+{1,1}"},
      {{2, 1}, {1}, "{3,1}+{2,2}+{2,1,1}"},
      {{1}, {2, 1}, "{3,1}+{2,2}+{2,1,1}"},
      {{2}, {2}, "{4}+{3,1}+{2,2}"},
      {{1, 1}, {1, 1}, "{2,2}+{2,1,1}+{1,1,1,1}"},
      {{2, 1}, {2, 1}, "{4,2}+{4,1,1}+{3,3}+2{3,2,1}+{3,1,1,1}+{2,2,2}+{2,2,1,1}"},
      {{3}, {1, 1}, "{4,1}+{3,1,1}"},
  };
  for (const Case &c : cases) EXPECT_EQ(str(R, R->mult(s(R, c.a), s(R, c.b))), c.product);
}

// A bound of n rows drops each shape with more than n parts: {2,1} times {1} loses {2,1,1} when n
// is 2.
TEST(SchurRing2, TruncationDropsLongerPartitions)
{
  const Ring *ZZ = initializeIntegerRing();
  const SchurRing2 *R1 = SchurRing2::create(ZZ, 1);
  EXPECT_EQ(str(R1, R1->mult(s(R1, {1}), s(R1, {1}))), "{2}");
  const SchurRing2 *R2 = SchurRing2::create(ZZ, 2);
  EXPECT_EQ(str(R2, R2->mult(s(R2, {2, 1}), s(R2, {1}))), "{3,1}+{2,2}");
  EXPECT_EQ(str(R2, R2->mult(s(R2, {1, 1}), s(R2, {1, 1}))), "{2,2}");
  const SchurRing2 *R = SchurRing2::createInfinite(ZZ);
  // Multiplying without a bound and truncating afterwards must give what R2 computed directly
  // above.
  ring_elem f = R->mult(s(R, {2, 1}), s(R, {1}));
  EXPECT_EQ(str(R2, R2->truncate(f)), "{3,1}+{2,2}");
}

// The factors are sized so that the products have 110 boxes, past the 100 that a tableau2 starts
// with after initialize(0, 0).
TEST(SchurRing2, LargeSkewShapesResizeTheTableaux)
{
  const SchurRing2 *R = SchurRing2::createInfinite(initializeIntegerRing());
  // Pieri: s(60) s(50) = sum over k <= 50 of s(110-k, k).
  ring_elem f = R->mult(s(R, {60}), s(R, {50}));
  engine_RawArrayPairOrNull L = R->list_form(R->getCoefficientRing(), f);
  ASSERT_NE(L, nullptr);
  // k runs from 0 to 50, which gives 51 shapes from {110} to {60,50}, each occurring once.
  EXPECT_EQ(L->coeffs->len, 51);
  for (int i = 0; i < static_cast<int>(L->coeffs->len); i++)
    EXPECT_EQ(as_long(R->getCoefficientRing(), L->coeffs->array[i]->get_value()), 1);
  // And again with coefficients above 1 after the resize.
  EXPECT_EQ(str(R, R->mult(s(R, {2, 1}), s(R, {2, 1}))),
            "{4,2}+{4,1,1}+{3,3}+2{3,2,1}+{3,1,1,1}+{2,2,2}+{2,2,1,1}");
}

// With 3 rows the dimension is that of a GL(3) representation. For {2,1} the hook content formula
// gives (3*4*2)/(3*1*1) = 8. Truncation keeps the dimension multiplicative, because a shape with
// more than 3 rows has dimension 0 there.
TEST(SchurRing2, DimensionIsMultiplicative)
{
  const Ring *ZZ = initializeIntegerRing();
  const SchurRing2 *R = SchurRing2::create(ZZ, 3);
  EXPECT_EQ(as_long(ZZ, R->dimension(s(R, {1}))), 3);
  EXPECT_EQ(as_long(ZZ, R->dimension(s(R, {2, 1}))), 8);
  EXPECT_EQ(as_long(ZZ, R->dimension(s(R, {2}))), 6);
  EXPECT_EQ(as_long(ZZ, R->dimension(s(R, {1, 1, 1}))), 1);
  // A fixed seed makes each run try the same elements.
  unsigned long seed = 2024;
  auto next = [&seed](int m) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    // The shift discards the low bits, which repeat with short periods in a generator modulo a
    // power of two. The result lies in 0..m-1.
    return static_cast<int>((seed >> 33) % static_cast<unsigned long>(m));
  };
  auto random_elem = [&]() {
    ring_elem f = R->from_long(0);
    for (int t = 0; t < 3; t++)
      {
        std::vector<int> lambda;
        // Each part is drawn from 1..prev, so the list is nonincreasing and positive, and rows is
        // at most 3, the ring's bound. After a first part of 3 the next is at most 3. Zero rows
        // give the empty partition, which is the unit.
        int prev = 4, rows = next(4);
        for (int r = 0; r < rows; r++)
          {
            int v = 1 + next(prev);
            lambda.push_back(v);
            prev = v;
          }
        // Coefficients run from -3 to 3, so terms may vanish or cancel and f may be zero; the
        // product rule must hold then too.
        ring_elem c = R->from_long(next(7) - 3);
        f = R->add(f, R->mult(c, s(R, lambda)));
      }
    return f;
  };
  for (int trial = 0; trial < 25; trial++)
    {
      ring_elem f = random_elem(), g = random_elem();
      long df = as_long(ZZ, R->dimension(f)), dg = as_long(ZZ, R->dimension(g));
      EXPECT_EQ(as_long(ZZ, R->dimension(R->mult(f, g))), df * dg)
          << str(R, f) << " * " << str(R, g);
    }
}

TEST(SchurRing2, Partitions)
{
  const SchurRing2 *R = SchurRing2::create(initializeIntegerRing(), 2);
  // Trailing zeros are not parts: four entries still fit the bound of 2 and print as {3,1}.
  EXPECT_EQ(str(R, R->from_partition(ints({3, 1, 0, 0}))), "{3,1}");
  EXPECT_TRUE(R->is_equal(R->from_partition(ints({})), R->one()));
  EXPECT_TRUE(R->is_equal(R->from_partition(ints({0})), R->one()));
  struct Case
  {
    std::vector<int> part;
    bool ok;
    // The exact message left when reporting is on; it is empty for a valid partition.
    const char *message;
  } cases[] = {
      {{1, 2}, false, "expected a non-increasing sequence of integers"},
      {{2, -1}, false, "expected nonnegative integers only"},
      {{1, 1, 1}, false, "expected a partition of size at most 2\n"},
      {{2, 2}, true, ""},
      {{}, true, ""},
  };
  for (const Case &c : cases)
    {
      // The error state outlives a call, so it is cleared before each one; otherwise an old
      // message could be taken for a new one.
      clear_error();
      EXPECT_EQ(R->is_valid_partition(ints(c.part), true), c.ok);
      EXPECT_EQ(take_error_message(), c.message);
      clear_error();
      // With the second argument false the same list must leave no message, even when it is
      // invalid.
      R->is_valid_partition(ints(c.part), false);
      EXPECT_EQ(take_error_message(), "");
    }
  const SchurRing2 *Rinf = SchurRing2::createInfinite(initializeIntegerRing());
  EXPECT_TRUE(Rinf->is_valid_partition(ints({5, 4, 3, 2, 1, 1}), true));
}

TEST(SchurRing2, TextForms)
{
  const Ring *ZZ = initializeIntegerRing();
  const SchurRing2 *R = SchurRing2::createInfinite(ZZ);
  EXPECT_EQ(text(R), "SchurRing2(" + text(ZZ) + ")");
  const SchurRing2 *R3 = SchurRing2::create(ZZ, 3);
  EXPECT_EQ(text(R3), "SchurRing2(3," + text(ZZ) + ")");
  // Zero has no terms, so its text is empty rather than "0".
  EXPECT_EQ(str(R, R->from_long(0)), "");
  ring_elem f = R->add(R->mult(R->from_long(-2), s(R, {2})), s(R, {1, 1}));
  EXPECT_EQ(str(R, f), "-2{2}+{1,1}");
  EXPECT_EQ(str(R, f, true, true), "+(-2{2}+{1,1})");
  EXPECT_EQ(str(R, f, false, true), "(-2{2}+{1,1})");
  EXPECT_EQ(str(R, s(R, {3}), true, true), "+{3}");
  // A scalar is a multiple of the empty partition, hence the empty braces after the 5.
  EXPECT_EQ(str(R, R->from_long(5)), "5{}");
  EXPECT_EQ(str(R, R->negate(s(R, {1}))), "-{1}");
}

TEST(SchurRing2, ArithmeticAndQueries)
{
  const Ring *ZZ = initializeIntegerRing();
  const SchurRing2 *R = SchurRing2::createInfinite(ZZ);
  ring_elem a = s(R, {2, 1}), b = s(R, {3});
  ring_elem f = R->add(a, b);
  EXPECT_EQ(str(R, f), "{3}+{2,1}");
  EXPECT_TRUE(R->is_zero(R->subtract(f, f)));
  EXPECT_TRUE(R->is_equal(R->subtract(f, b), a));
  EXPECT_EQ(R->compare_elems(a, b), -1);
  EXPECT_EQ(R->compare_elems(b, a), 1);
  // f begins with the same term {3} as b and has one more, which makes it the larger.
  EXPECT_EQ(R->compare_elems(f, b), 1);
  EXPECT_EQ(R->compare_elems(a, R->copy(a)), 0);
  EXPECT_EQ(R->computeHashValue(a), R->computeHashValue(R->copy(a)));
  EXPECT_NE(R->computeHashValue(a), R->computeHashValue(b));
  EXPECT_TRUE(R->is_unit(R->from_long(-1)));
  EXPECT_FALSE(R->is_unit(R->from_long(2)));
  EXPECT_FALSE(R->is_unit(a));
  // For these elements invert and divide return zero, and syzygy sets both its outputs to zero.
  EXPECT_TRUE(R->is_zero(R->invert(a)));
  EXPECT_TRUE(R->is_zero(R->divide(a, b)));
  ring_elem x, y;
  R->syzygy(a, b, x, y);
  EXPECT_TRUE(R->is_zero(x) && R->is_zero(y));
  EXPECT_EQ(str(R, R->mult(R->from_long(3), a)), "3{2,1}");
  EXPECT_TRUE(R->is_zero(R->mult(R->from_long(0), a)));
  ring_elem c;
  EXPECT_TRUE(R->get_scalar(R->from_long(4), c));
  EXPECT_EQ(as_long(ZZ, c), 4);
  // Only multiples of the empty partition are scalars, so {2,1} is refused.
  EXPECT_FALSE(R->get_scalar(a, c));
}

TEST(SchurRing2, ComparePartitionRecords)
{
  // The first entry of a record is its whole length, itself included: {3,2,2} is the partition
  // (2,2) and {1} the empty one. Parts decide before length, so (2,2) beats the longer (2,1,1),
  // while (2), a prefix of (2,2), is smaller.
  const int a[] = {3, 2, 2}, b[] = {4, 2, 1, 1}, c[] = {2, 2}, e[] = {1};
  EXPECT_EQ(SchurRing2::compare_partitions(a, b), 1);
  EXPECT_EQ(SchurRing2::compare_partitions(b, a), -1);
  EXPECT_EQ(SchurRing2::compare_partitions(c, a), -1);
  EXPECT_EQ(SchurRing2::compare_partitions(e, c), -1);
  EXPECT_EQ(SchurRing2::compare_partitions(a, a), 0);
}

TEST(SchurRing2, PromotionAndLifting)
{
  const Ring *ZZ = initializeIntegerRing();
  const Ring *QQ = xqtest::coefficient_ring("QQ");
  const SchurRing2 *R = SchurRing2::createInfinite(ZZ);
  const SchurRing2 *R1 = SchurRing2::create(ZZ, 1);
  const SchurRing2 *Q = SchurRing2::createInfinite(QQ);
  const SchurRing2 *Q1 = SchurRing2::create(QQ, 1);
  ring_elem f = R->add(R->mult(R->from_long(2), s(R, {2})), s(R, {1, 1}));
  ring_elem r;
  // f was built in R, so it holds {1,1}, which R1 has no room for. The term survives here because
  // the target R has no bound; in the opposite direction below it is dropped.
  ASSERT_TRUE(R->promote(R1, f, r));
  EXPECT_EQ(str(R, r), "2{2}+{1,1}");
  ASSERT_TRUE(R1->promote(R, f, r));
  EXPECT_EQ(str(R1, r), "2{2}");
  ASSERT_TRUE(Q->promote(R, f, r));
  EXPECT_EQ(str(Q, r), "2{2}+{1,1}");
  ASSERT_TRUE(Q1->promote(R, f, r));
  EXPECT_EQ(str(Q1, r), "2{2}");
  ASSERT_TRUE(R->promote(ZZ, ZZ->from_long(7), r));
  EXPECT_EQ(str(R, r), "7{}");
  ASSERT_TRUE(Q->promote(ZZ, ZZ->from_long(0), r));
  EXPECT_TRUE(Q->is_zero(r));
  ASSERT_TRUE(Q->promote(QQ, QQ->from_long(3), r));
  EXPECT_EQ(str(Q, r), "3{}");
  EXPECT_FALSE(R->promote(xqtest::coefficient_ring("ZZ/101"), ZZ->from_long(1), r));

  // Lifting: scalars to the coefficients, term by term between Schur rings.
  ring_elem g = Q->add(Q->mult(Q->from_long(4), s(Q, {2})), s(Q, {1, 1}));
  ASSERT_TRUE(Q->lift(R, g, r));
  EXPECT_EQ(str(R, r), "4{2}+{1,1}");
  ASSERT_TRUE(Q->lift(R1, g, r));
  EXPECT_EQ(str(R1, r), "4{2}");
  // g has terms other than the empty partition, so it has no value in the coefficient ring.
  EXPECT_FALSE(Q->lift(QQ, g, r));
  ASSERT_TRUE(Q->lift(QQ, Q->from_long(5), r));
  EXPECT_TRUE(QQ->is_equal(r, QQ->from_long(5)));
  ASSERT_TRUE(Q->lift(ZZ, Q->from_long(5), r));
  EXPECT_EQ(as_long(ZZ, r), 5);
  ASSERT_TRUE(Q->lift(ZZ, Q->from_long(0), r));
  EXPECT_EQ(as_long(ZZ, r), 0);
  mpq_t h;
  mpq_init(h);
  mpq_set_si(h, 1, 2);
  ring_elem half;
  ASSERT_TRUE(Q->from_rational(h, half));
  // 1/2 has no integer value, and one such coefficient makes the whole lift fail, for a scalar as
  // for a term.
  EXPECT_FALSE(Q->lift(ZZ, half, r));
  EXPECT_FALSE(Q->lift(R, Q->mult(half, s(Q, {1})), r));
  mpq_clear(h);
}

TEST(SchurRing2, ListForm)
{
  const Ring *ZZ = initializeIntegerRing();
  const SchurRing2 *R = SchurRing2::createInfinite(ZZ);
  ring_elem f = R->add(R->mult(R->from_long(3), s(R, {3, 3, 1})), R->from_long(2));
  engine_RawArrayPairOrNull L = R->list_form(ZZ, f);
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(L->monoms->len, 2);
  const int *m0 = L->monoms->array[0]->ints();
  std::vector<int> vp0(m0, m0 + m0[0]);
  // The length 5 comes first, then pairs of a part and its multiplicity: {3,3,1} is 3 twice and 1
  // once. The empty partition is the length 1 alone.
  EXPECT_EQ(vp0, (std::vector<int>{5, 3, 2, 1, 1}));
  EXPECT_EQ(L->monoms->array[1]->ints()[0], 1);
  EXPECT_EQ(as_long(ZZ, L->coeffs->array[0]->get_value()), 3);
  EXPECT_EQ(as_long(ZZ, L->coeffs->array[1]->get_value()), 2);
  clear_error();
  EXPECT_EQ(R->list_form(xqtest::coefficient_ring("QQ"), f), nullptr);
  EXPECT_EQ(take_error_message(), "expected coefficient ring of Schur ring");
}

// A coefficient that becomes zero in the field must take its term with it.
TEST(SchurRing2, PositiveCharacteristic)
{
  const Ring *K = xqtest::coefficient_ring("ZZ/2");
  const SchurRing2 *R = SchurRing2::createInfinite(K);
  // The coefficient 2 of s(3,2,1) vanishes.
  EXPECT_EQ(str(R, R->mult(s(R, {2, 1}), s(R, {2, 1}))),
            "{4,2}+{4,1,1}+{3,3}+{3,1,1,1}+{2,2,2}+{2,2,1,1}");
}

TEST(Tableau2, FillNumbersBoxesRightToLeft)
{
  tableau2 t;
  t.initialize(0, 0);
  EXPECT_EQ(t.capacity, 100);
  // Both arrays are records with their length first: inner is (1), outer is (3,2), leaving 5 - 1 =
  // 4 boxes. Numbers run from right to left, row by row from the top; the inner box (1,1) stays 0.
  const int inner[] = {2, 1}, outer[] = {3, 3, 2};
  t.fill(inner, outer);
  EXPECT_EQ(t.nboxes, 4);
  EXPECT_EQ(t.elem(1, 3), 1);
  EXPECT_EQ(t.elem(1, 2), 2);
  EXPECT_EQ(t.elem(2, 2), 3);
  EXPECT_EQ(t.elem(2, 1), 4);
  EXPECT_EQ(t.elem(1, 1), 0);
  t.resize(150);
  EXPECT_EQ(t.capacity, 150);
}

// Elements and the ring's workspace hold collected coefficients: products
// stay right across collections.
TEST(SchurRing2, ProductsSurviveCollections)
{
  const Ring *QQ = xqtest::coefficient_ring("QQ");
  const SchurRing2 *R = SchurRing2::createInfinite(QQ);
  mpq_t q;
  mpq_init(q);
  mpq_set_si(q, 123456789, 7);
  ring_elem c;
  ASSERT_TRUE(R->from_rational(q, c));
  // c is used after this, so it must not depend on q's storage.
  mpq_clear(q);
  ring_elem f = R->add(R->mult(c, s(R, {2, 1})), s(R, {1}));
  std::string before = str(R, R->mult(f, f));
  for (int i = 0; i < 5; i++)
    {
      // The first collection strikes while f and the ring's workspace must stay alive, the second
      // while g waits to be printed.
      GC_gcollect();
      ring_elem g = R->mult(f, f);
      GC_gcollect();
      EXPECT_EQ(str(R, g), before);
    }
}
