// The same arithmetic identities over every coefficient-ring class, on
// random elements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basic-rings/aring-QQ-flint.hpp"
#include "basic-rings/aring-QQ-gmp.hpp"
#include "basic-rings/aring-ZZ-flint.hpp"
#include "basic-rings/aring-ZZp-ffpack.hpp"
#include "basic-rings/aring-ZZp-flint.hpp"
#include "basic-rings/aring-ZZp.hpp"
#include "exceptions.hpp"
#include "platform/services/random.hpp"
#include "platform/text/buffer.hpp"

namespace {

// One ring of each class, with the parameters the cases are run at.
struct ZZpSmall
{
  using Ring = Xq::ARingZZp;
  // Each make returns a new ring, which the fixture takes over and deletes. The type and the
  // modulus together select one run of the whole suite.
  static Ring *make() { return new Ring(101); }
};
struct ZZpTwo
{
  using Ring = Xq::ARingZZp;
  // With p = 2 the only nonzero element is 1 and negation changes nothing, the smallest case for
  // inverses and powers.
  static Ring *make() { return new Ring(2); }
};
struct ZZpLargest
{
  using Ring = Xq::ARingZZp;
  // This is the largest prime below 2^15.
  static Ring *make() { return new Ring(32749); }
};
struct FlintSmall
{
  using Ring = Xq::ARingZZpFlint;
  static Ring *make() { return new Ring(101); }
};
struct FlintWord
{
  using Ring = Xq::ARingZZpFlint;
  // This is the prime 2^61 - 1. The product of two residues can need 122 bits, so reduction must
  // work on a double word.
  static Ring *make() { return new Ring((1ul << 61) - 1); }
};
struct FlintTopPrime
{
  using Ring = Xq::ARingZZpFlint;
  // At the largest prime below 2^64 even the sum of two residues can exceed a machine word, which
  // the prime 2^61 - 1 does not test.
  static Ring *make() { return new Ring(18446744073709551557ul); }  // 2^64 - 59
};
struct Ffpack
{
  using Ring = Xq::ARingZZpFFPACK;
  // Elements are doubles here. A product of two residues stays below 2^30, so it is held exactly
  // before reduction.
  static Ring *make() { return new Ring(32749); }
};
struct FfpackTwo
{
  using Ring = Xq::ARingZZpFFPACK;
  static Ring *make() { return new Ring(2); }
};
struct ZZFlint
{
  using Ring = Xq::ARingZZ;
  // The integers are the only ring in the list that is not a field, so the branches for isField
  // being false run for this class alone.
  static Ring *make() { return new Ring(); }
};
struct QQGmp
{
  using Ring = Xq::ARingQQGMP;
  static Ring *make() { return new Ring(); }
};
struct QQFlint
{
  using Ring = Xq::ARingQQFlint;
  static Ring *make() { return new Ring(); }
};

// Deterministic random elements (the floating-point ring's own generator is
// clock-seeded); the integers and rationals get mixed signs and sizes.
template <typename R>
void draw(const R &ring, typename R::ElementType &r)
{
  ring.random(r);
}
// Overload resolution prefers this function to the template for the FFPACK ring, so draw_wide
// picks it up without a special case. Its values follow the seed set in SetUp.
void draw(const Xq::ARingZZpFFPACK &ring, double &r)
{
  ring.set_from_long(r, rawRandomInt(static_cast<int32_t>(ring.characteristic())));
}
template <typename R>
void draw_wide(const R &ring, typename R::ElementType &r)
{
  // The result is a^e - b with e at least 1. The power makes integers and rationals large, and the
  // subtraction varies the sign. Two separate temporaries are needed because r is overwritten
  // before b is used.
  typename R::Element a(ring), b(ring);
  draw(ring, *a);
  draw(ring, *b);
  ring.power(r, *a, 1 + rawRandomInt(6));
  ring.subtract(r, r, *b);
}

// Each test body is compiled once for each ring in AllRings. The aliases let the bodies name the
// element types without knowing the ring.
template <typename T>
class ARingIdentities : public ::testing::Test
{
 protected:
  using Ring = typename T::Ring;
  using Elem = typename Ring::ElementType;
  using Element = typename Ring::Element;

  // Runs before each test, so each one starts from the same seed and a fresh ring. The elements
  // drawn do not depend on which tests ran earlier.
  void SetUp() override
  {
    rawSetRandomSeed(1234);
    R.reset(T::make());
  }

  std::string text(const Elem &a) const
  {
    buffer o;
    R->elem_text_out(o, a, true, false, false);
    return o.to_std_string();
  }

  // Elements refer to this ring, so they must not outlive the fixture. In the tests they are
  // locals of the body and are gone before the ring is deleted.
  std::unique_ptr<Ring> R;
  static constexpr int rounds = 200;
};

using AllRings = ::testing::Types<ZZpSmall,
                                  ZZpTwo,
                                  ZZpLargest,
                                  FlintSmall,
                                  FlintWord,
                                  FlintTopPrime,
                                  Ffpack,
                                  FfpackTwo,
                                  ZZFlint,
                                  QQGmp,
                                  QQFlint>;
TYPED_TEST_SUITE(ARingIdentities, AllRings);

// The elements are compared through the ring, since the element types differ from class to class.
// The macro needs a fixture in scope through this, and the texts are built only when the
// comparison fails.
#define EXPECT_ELEM_EQ(a, b) EXPECT_TRUE(this->R->is_equal(a, b)) << this->text(a) << " vs " << this->text(b)

// Each identity is computed along two routes and compared. Several calls write their result over
// an operand, so the operations are also tested in place.
TYPED_TEST(ARingIdentities, RingAxioms)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), b(R), c(R), s(R), t(R), u(R), v(R);
      draw_wide(R, *a);
      draw_wide(R, *b);
      draw_wide(R, *c);
      // (a + b) + c = a + (b + c), (ab)c = a(bc)
      R.add(*s, *a, *b);
      // Here the result overwrites the first operand; two lines below it overwrites the second. An
      // operation that writes its output before reading both inputs would fail.
      R.add(*s, *s, *c);
      R.add(*t, *b, *c);
      R.add(*t, *a, *t);
      EXPECT_ELEM_EQ(*s, *t);
      R.mult(*s, *a, *b);
      R.mult(*s, *s, *c);
      R.mult(*t, *b, *c);
      R.mult(*t, *a, *t);
      EXPECT_ELEM_EQ(*s, *t);
      // commutativity
      R.add(*s, *a, *b);
      R.add(*t, *b, *a);
      EXPECT_ELEM_EQ(*s, *t);
      R.mult(*s, *a, *b);
      R.mult(*t, *b, *a);
      EXPECT_ELEM_EQ(*s, *t);
      // a(b + c) = ab + ac
      R.add(*s, *b, *c);
      R.mult(*s, *a, *s);
      R.mult(*t, *a, *b);
      R.mult(*u, *a, *c);
      R.add(*t, *t, *u);
      EXPECT_ELEM_EQ(*s, *t);
      // a - b = a + (-b); a - a = 0; -(-a) = a
      R.subtract(*s, *a, *b);
      R.negate(*t, *b);
      R.add(*t, *a, *t);
      EXPECT_ELEM_EQ(*s, *t);
      R.subtract(*s, *a, *a);
      EXPECT_TRUE(R.is_zero(*s));
      R.negate(*s, *a);
      R.negate(*s, *s);
      EXPECT_ELEM_EQ(*s, *a);
      // c - a*b through subtract_multiple
      R.copy(*s, *c);
      // The first argument is both input and output: it starts as c and must end as c - ab.
      R.subtract_multiple(*s, *a, *b);
      R.mult(*t, *a, *b);
      R.subtract(*t, *c, *t);
      EXPECT_ELEM_EQ(*s, *t);
      // 0 and 1
      R.set_from_long(*u, 1);
      R.mult(*s, *a, *u);
      EXPECT_ELEM_EQ(*s, *a);
      R.set_zero(*v);
      R.add(*s, *a, *v);
      EXPECT_ELEM_EQ(*s, *a);
      R.mult(*s, *a, *v);
      EXPECT_TRUE(R.is_zero(*s));
      // swap
      R.copy(*s, *a);
      R.copy(*t, *b);
      R.swap(*s, *t);
      EXPECT_ELEM_EQ(*s, *b);
      EXPECT_ELEM_EQ(*t, *a);
    }
}

// Adding and multiplying must agree whether done before or after the map from the integers. With m
// and n at most a million in size, m*n is at most 10^12 and does not overflow a 64-bit long.
TYPED_TEST(ARingIdentities, IntegersMapAsARingMap)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      long m = rawRandomInt(2000001) - 1000000;
      long n = rawRandomInt(2000001) - 1000000;
      Element a(R), b(R), s(R), t(R);
      R.set_from_long(*a, m);
      R.set_from_long(*b, n);
      R.add(*s, *a, *b);
      R.set_from_long(*t, m + n);
      EXPECT_ELEM_EQ(*s, *t);
      R.mult(*s, *a, *b);
      R.set_from_long(*t, m * n);
      EXPECT_ELEM_EQ(*s, *t);
      mpz_t z;
      mpz_init_set_si(z, m);
      mpz_mul_si(z, z, n);
      mpz_mul_si(z, z, n);  // m n^2 beyond 32 bits
      R.set_from_mpz(*t, z);
      // The element s still holds the image of m*n from the step above, so one more factor b gives
      // m*n^2 to compare with the big integer.
      R.mult(*s, *s, *b);
      EXPECT_ELEM_EQ(*s, *t);
      mpz_clear(z);
    }
}

TYPED_TEST(ARingIdentities, InverseAndDivision)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), b(R), q(R), s(R), one(R);
      draw_wide(R, *a);
      draw_wide(R, *b);
      R.set_from_long(*one, 1);
      if (R.is_zero(*b)) continue;
      // The dividend is built as a multiple of b, so the quotient is exact in the integers too.
      // Quotients with a remainder are tried only in fields, where a = (a/b)b must hold.
      R.mult(*s, *a, *b);
      R.divide(*q, *s, *b);
      EXPECT_ELEM_EQ(*q, *a);
      if (R.isField)
        {
          R.invert(*q, *b);
          R.mult(*s, *q, *b);
          EXPECT_ELEM_EQ(*s, *one);
          R.divide(*q, *a, *b);
          R.mult(*s, *q, *b);
          EXPECT_ELEM_EQ(*s, *a);
          EXPECT_TRUE(R.is_unit(*b));
        }
    }
}

// A call that throws must leave its outputs as they were. The outputs start at 5, which is nonzero
// in each of these rings, so a result set to zero before the throw would be seen.
TYPED_TEST(ARingIdentities, DivisionByZero)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  Element a(R), zero(R), r(R), x(R), y(R), keep(R);
  R.set_from_long(*a, 3);
  R.set_zero(*zero);
  R.set_from_long(*keep, 5);
  R.copy(*r, *keep);
  R.copy(*x, *keep);
  R.copy(*y, *keep);
  if (R.isField)
    {
      EXPECT_THROW(R.divide(*r, *a, *zero), exc::division_by_zero_error);
      EXPECT_THROW(R.power(*r, *zero, -1), exc::division_by_zero_error);
      // A zero second argument is refused in a field, and neither x nor y may change.
      EXPECT_THROW(R.syzygy(*a, *zero, *x, *y), exc::division_by_zero_error);
      if (R.characteristic() != 0)
        {
          EXPECT_THROW(R.invert(*r, *zero), exc::division_by_zero_error);
        }
      else
        {
          Element z(R);
          // A separate element takes this result, because r must still hold 5 for the comparison
          // at the end.
          R.invert(*z, *zero);  // the rationals: 1/0 is 0
          EXPECT_TRUE(R.is_zero(*z));
        }
    }
  else
    {
      R.divide(*r, *a, *zero);  // the integers answer 0
      EXPECT_TRUE(R.is_zero(*r));
      R.divide(*r, *zero, *zero);
      EXPECT_TRUE(R.is_zero(*r));
      // The integer divisions did write to r, so it is restored and the shared checks below hold
      // for this branch too.
      R.copy(*r, *keep);
    }
  EXPECT_ELEM_EQ(*r, *keep);
  EXPECT_ELEM_EQ(*x, *keep);
  EXPECT_ELEM_EQ(*y, *keep);
}

TYPED_TEST(ARingIdentities, Powers)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  Element zero(R), one(R), r(R);
  R.set_zero(*zero);
  R.set_from_long(*one, 1);
  // Zero to the power 0 is one by convention, in each of the rings.
  R.power(*r, *zero, 0);
  EXPECT_ELEM_EQ(*r, *one);
  R.power(*r, *zero, 3);
  EXPECT_TRUE(R.is_zero(*r));
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), s(R), t(R), u(R);
      draw(R, *a);
      int m = rawRandomInt(12);
      int n = rawRandomInt(12);
      // a^(m+n) = a^m a^n, a^1 = a, a^0 = 1
      R.power(*s, *a, m + n);
      R.power(*t, *a, m);
      R.power(*u, *a, n);
      R.mult(*t, *t, *u);
      EXPECT_ELEM_EQ(*s, *t);
      R.power(*s, *a, 1);
      EXPECT_ELEM_EQ(*s, *a);
      R.power(*s, *a, 0);
      EXPECT_ELEM_EQ(*s, *one);
      // the big-integer form agrees, and in place
      mpz_t e;
      mpz_init_set_si(e, m + n);
      R.copy(*u, *a);
      // The base is overwritten by the result, so it is a copy; a itself is still needed below.
      R.power_mpz(*u, *u, e);
      R.power(*s, *a, m + n);
      EXPECT_ELEM_EQ(*s, *u);
      mpz_clear(e);
      if (R.isField && !R.is_zero(*a))
        {
          // a^-n = (a^-1)^n
          R.power(*s, *a, -n);
          R.invert(*t, *a);
          R.power(*t, *t, n);
          EXPECT_ELEM_EQ(*s, *t);
        }
    }
}

// A syzygy of a and b is a pair x, y with ax + by = 0. For a = 4 and b = 6 in the integers, x = 3
// and y = -2 would be such a pair.
TYPED_TEST(ARingIdentities, SyzygyAnnihilates)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), b(R), x(R), y(R), s(R), t(R);
      draw_wide(R, *a);
      draw_wide(R, *b);
      // A random a is rarely zero in the large rings, so each tenth round forces it.
      if (i % 10 == 0) R.set_zero(*a);
      // Fields throw when b is zero, as the division test shows. The integers accept it and stay
      // in the test, even when a is zero as well.
      if (R.is_zero(*b) && R.isField) continue;
      R.syzygy(*a, *b, *x, *y);
      R.mult(*s, *a, *x);
      R.mult(*t, *b, *y);
      R.add(*s, *s, *t);
      EXPECT_TRUE(R.is_zero(*s)) << this->text(*a) << ", " << this->text(*b);
      if (R.isField)
        {
          // The pair 0, 0 would also satisfy the equation. Requiring a unit for x rules it out in
          // fields.
          EXPECT_TRUE(R.is_unit(*x));
        }
    }
}

// A value stored in a ring_elem can be read back into an element or seen through a view. Both must
// equal the original, and the view must also agree in zero test, order, hash and printed text.
TYPED_TEST(ARingIdentities, RingElemRoundTrip)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), b(R);
      if (i < 3)
        R.set_from_long(*a, i - 1);  // -1, 0, 1
      else
        draw_wide(R, *a);
      ring_elem w;
      R.to_ring_elem(w, *a);
      R.from_ring_elem(*b, w);
      EXPECT_ELEM_EQ(*a, *b);
      auto view = R.view_ring_elem(w);
      EXPECT_ELEM_EQ(view, *a);
      EXPECT_EQ(R.is_zero(view), R.is_zero(*a));
      EXPECT_EQ(R.compare_elems(view, *a), 0);
      EXPECT_EQ(R.computeHashValue(view), R.computeHashValue(*a));
      EXPECT_EQ(this->text(view), this->text(*a));
    }
}

TYPED_TEST(ARingIdentities, CompareIsATotalOrder)
{
  auto &R = *this->R;
  using Element = typename TestFixture::Element;
  for (int i = 0; i < this->rounds; i++)
    {
      Element a(R), b(R), c(R);
      draw_wide(R, *a);
      draw_wide(R, *b);
      draw_wide(R, *c);
      EXPECT_EQ(R.compare_elems(*a, *a), 0);
      // Swapping the arguments must negate the result exactly, so the two directions have to use
      // the same magnitude and not just opposite signs.
      EXPECT_EQ(R.compare_elems(*a, *b), -R.compare_elems(*b, *a));
      EXPECT_EQ(R.compare_elems(*a, *b) == 0, R.is_equal(*a, *b));
      // Transitivity says something only when both premises hold, so other triples are skipped.
      if (R.compare_elems(*a, *b) <= 0 && R.compare_elems(*b, *c) <= 0)
        {
          EXPECT_LE(R.compare_elems(*a, *c), 0);
        }
    }
}

// The array sets up its elements when it is built, so they can be read as zero and written without
// an init call for each.
TYPED_TEST(ARingIdentities, ElementArrayHoldsInitialisedElements)
{
  auto &R = *this->R;
  typename TestFixture::Ring::ElementArray arr(R, 50);
  ASSERT_EQ(arr.size(), 50u);
  for (size_t i = 0; i < arr.size(); i++)
    {
      EXPECT_TRUE(R.is_zero(arr[i]));
      draw_wide(R, arr[i]);
      R.power(arr[i], arr[i], 9);  // big values in the integer rings
    }
  // The elements pass to the new array, and the old one must report size 0, so that each element
  // is released only once.
  typename TestFixture::Ring::ElementArray moved(std::move(arr));
  EXPECT_EQ(moved.size(), 50u);
  EXPECT_EQ(arr.size(), 0u);
}

// None of these rings takes floating-point values. The setters must answer false and leave the
// element at 7, and the null pointers show that they refuse without reading their argument.
TYPED_TEST(ARingIdentities, NoImageOfRealValues)
{
  auto &R = *this->R;
  typename TestFixture::Element a(R);
  R.set_from_long(*a, 7);
  EXPECT_FALSE(R.set_from_double(*a, 0.5));
  EXPECT_FALSE(R.set_from_complex_double(*a, 0.5, 1.0));
  EXPECT_FALSE(R.set_from_Interval(*a, nullptr));
  EXPECT_FALSE(R.set_from_BigComplex(*a, nullptr));
  EXPECT_FALSE(R.set_from_ComplexInterval(*a, nullptr));
  typename TestFixture::Element seven(R);
  R.set_from_long(*seven, 7);
  EXPECT_ELEM_EQ(*a, *seven);
}

}  // namespace
