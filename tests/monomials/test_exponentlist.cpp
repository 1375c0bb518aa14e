// Varpower monomials: fixed cases from the definitions, and every operation
// checked against the same operation on dense exponent vectors.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "exceptions.hpp"
#include "interface/xq-mem.hpp"
#include "monomials/ExponentList.hpp"
#include "platform/text/error.hpp"

namespace {

// Monomials in varpower form, a length word followed by pairs of variable and exponent with the
// highest variable first, are built, combined and compared with known words. The helpers translate
// between this form, dense exponent vectors and integer arrays, so a test can state its input
// densely and check the stored words exactly. Fixed cases cover the encoding, rejected input and
// overflow, and a random run then checks the operations against plain loops over dense exponents.
// Error and overflow state lives outside the vectors, so tests clear it or measure changes from a
// starting count.
typedef varpower::Vector Vec;

// The first word counts itself and gives the length in use, so any storage beyond it is left out
// of a comparison. The vector must not be empty.
std::vector<int> words(const Vec &v) { return std::vector<int>(v.data(), v.data() + v[0]); }

Vec from_dense(const std::vector<int> &e)
{
  Vec r;
  varpower::from_expvector(static_cast<int>(e.size()), e.data(), r);
  return r;
}

// The slots start at -99, so zeros in the result show that absent variables are written too.
// Variable numbers in v must be below n.
std::vector<int> to_dense(int n, const Vec &v)
{
  std::vector<int> e(static_cast<size_t>(n), -99);
  varpower::to_expvector(n, v.data(), e.data());
  return e;
}

// The values are copied as they are, with no length word added in front.
Xq_arrayint arrayint(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

}  // namespace

TEST(Varpower, FromAndToExpvector)
{
  EXPECT_EQ(words(from_dense({0, 0, 0})), (std::vector<int>{1}));
  // Five words in all: the length 5, then variable 2 with exponent 5 and variable 0 with exponent
  // 2. Variable 1 has exponent zero and is not stored.
  EXPECT_EQ(words(from_dense({2, 0, 5})), (std::vector<int>{5, 2, 5, 0, 2}));
  Vec one;
  varpower::one(one);
  EXPECT_EQ(to_dense(3, one), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(to_dense(4, from_dense({0, 7, 0, -2})), (std::vector<int>{0, 7, 0, -2}));
  EXPECT_TRUE(varpower::is_one(one.data()));
  EXPECT_EQ(varpower::simple_degree(from_dense({2, 0, 5}).data()), 7);
  EXPECT_EQ(varpower::topvar(from_dense({2, 0, 5}).data()), 2);
  EXPECT_EQ(varpower::exponent_of(from_dense({2, 0, 5}).data(), 0), 2);
  EXPECT_EQ(varpower::exponent_of(from_dense({2, 0, 5}).data(), 1), 0);
}

// The two directions use different layouts: to_arrayint keeps the leading length word, whereas
// from_arrayint expects bare pairs and adds it.
TEST(Varpower, ArrayintRoundTrip)
{
  Vec a = from_dense({2, 0, 5});
  Xq_arrayint arr = varpower::to_arrayint(a.data());
  ASSERT_EQ(arr->len, 5);
  EXPECT_EQ(std::vector<int>(arr->array, arr->array + 5), (std::vector<int>{5, 2, 5, 0, 2}));

  Vec b;
  varpower::from_arrayint(arrayint({4, 1, 2, 3}), b);
  EXPECT_EQ(words(b), (std::vector<int>{5, 4, 1, 2, 3}));
  EXPECT_FALSE(error());
}

TEST(Varpower, FromArrayintRejectsBadPairs)
{
  struct Case
  {
    std::vector<int> list;
    std::vector<int> expected;
    const char *message;
  };
  // A bad pair is reported and skipped, and reading goes on: {5, 1, -4, 2, 1, 7} keeps the pairs
  // (5, 1) and (1, 7). INT_MIN is refused because its negative does not fit in an int.
  const Case cases[] = {
      {{-1, 3}, {1}, "Monomial expects variable number in range 0..2147483647"},
      {{2, 0}, {1}, "Monomial expects non-zero exponents in range -2147483647..2147483647"},
      {{2, INT_MIN}, {1}, "Monomial expects non-zero exponents in range -2147483647..2147483647"},
      {{5, 1, -4, 2, 1, 7},
       {5, 5, 1, 1, 7},
       "Monomial expects variable number in range 0..2147483647"},
      {{3, 2, 9}, {3, 3, 2}, nullptr},  // a trailing single entry is ignored
  };
  for (const Case &c : cases)
    {
      // Without this, an error left by an earlier case could be taken for one raised here.
      clear_error();
      Vec r;
      varpower::from_arrayint(arrayint(c.list), r);
      EXPECT_EQ(words(r), c.expected);
      if (c.message != nullptr)
        EXPECT_EQ(take_error_message(), c.message);
      else
        EXPECT_FALSE(error());
    }
}

TEST(Varpower, Monsyz)
{
  // x^2 y and x y^3 with x = variable 0, y = variable 1.
  Vec a = from_dense({2, 1}), b = from_dense({1, 3}), r1, r2;
  // Each result is its monomial divided by the common gcd x y: x^2 y leaves x, and x y^3 leaves
  // y^2. Thus r1 * b equals r2 * a.
  varpower::monsyz(a.data(), b.data(), r1, r2);
  EXPECT_EQ(words(r1), (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(words(r2), (std::vector<int>{3, 1, 2}));
}

TEST(Varpower, EdgeCases)
{
  Vec one, r;
  varpower::one(one);
  Vec a = from_dense({3, 0, 1, 2});
  EXPECT_TRUE(varpower::divides(one.data(), a.data()));
  EXPECT_FALSE(varpower::divides(a.data(), one.data()));
  EXPECT_TRUE(varpower::divides(one.data(), one.data()));

  // All exponents cancel, so no pairs may remain, not even pairs with exponent zero. The temporary
  // lives until the call returns, which keeps its data pointer valid.
  varpower::mult(a.data(), from_dense({-3, 0, -1, -2}).data(), r);
  EXPECT_EQ(words(r), (std::vector<int>{1}));
  // words() looks only at the length word and would not notice leftover storage, so the vector
  // size is checked on its own.
  EXPECT_EQ(r.size(), 1u);  // mult trims

  varpower::quotient(a.data(), a.data(), r);
  EXPECT_EQ(words(r), (std::vector<int>{1}));
  varpower::erase(a.data(), a.data(), r);
  EXPECT_EQ(words(r), (std::vector<int>{1}));

  Vec p;
  varpower::power(a.data(), 0, p);
  EXPECT_EQ(words(p), (std::vector<int>{1}));
  varpower::power(a.data(), 3, p);
  EXPECT_EQ(to_dense(4, p), (std::vector<int>{9, 0, 3, 6}));
}

TEST(Varpower, OverflowReports)
{
  Vec r;
  // The counter is shared and may already be above zero, so only its growth is tested.
  int before = safe::ov_count();
  // Overflow is a failure: an engine error, never a wrapped exponent.
  EXPECT_THROW(varpower::mult(from_dense({INT_MAX}).data(), from_dense({1}).data(), r),
               exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t + int32_t");

  Vec p;
  // 2^20 * 2^12 is 2^32, which would wrap to 0 in 32 bits.
  EXPECT_THROW(varpower::power(from_dense({1 << 20}).data(), 1 << 12, p), exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 2);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t * int32_t (mult)");

  // The sums 11 and 8 fit, so the count must stay where it was.
  varpower::mult(from_dense({5, 7}).data(), from_dense({6, 1}).data(), r);
  EXPECT_EQ(safe::ov_count(), before + 2);
}

// Every operation agrees with its dense counterpart on random monomials.
TEST(Varpower, AgreesWithDenseOperations)
{
  const int n = 6;
  // The fixed seed makes a failing trial repeatable with the same standard library.
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> expo(0, 3);
  auto random_dense = [&] {
    std::vector<int> e(n);
    // An exponent gets its value only when a first draw is 3, so it is nonzero with chance 1/4 *
    // 3/4 = 3/16. Most variables are then absent, which exercises pairs present on one side only.
    for (int &x : e) x = expo(gen) == 3 ? expo(gen) : 0;
    return e;
  };
  for (int trial = 0; trial < 500; trial++)
    {
      std::vector<int> ea = random_dense(), eb = random_dense();
      Vec a = from_dense(ea), b = from_dense(eb), r, r2;
      std::vector<int> mult(n), lcm(n), gcd(n), quot(n), erase(n), syz1(n), syz2(n), rad(n), pw(n);
      bool divides = true;
      // For exponents 2 and 3 this gives product 5, lcm 3, gcd 2, quotient 0 (clamped from -1),
      // erase 0, syzygy exponents 0 and 1, radical 1 and cube 6. A single variable with a larger
      // exponent in a is enough to rule out divisibility.
      for (int i = 0; i < n; i++)
        {
          mult[i] = ea[i] + eb[i];
          lcm[i] = std::max(ea[i], eb[i]);
          gcd[i] = std::min(ea[i], eb[i]);
          quot[i] = std::max(ea[i] - eb[i], 0);
          erase[i] = eb[i] == 0 ? ea[i] : 0;
          syz1[i] = ea[i] - gcd[i];
          syz2[i] = eb[i] - gcd[i];
          rad[i] = ea[i] > 0 ? 1 : 0;
          pw[i] = 3 * ea[i];
          if (ea[i] > eb[i]) divides = false;
        }
      varpower::mult(a.data(), b.data(), r);
      // Comparing stored words instead of exponents also checks the variable order and that no
      // zero exponents are kept. The vector r is reused from one operation to the next, so each
      // must replace its old content.
      EXPECT_EQ(words(r), words(from_dense(mult)));
      varpower::lcm(a.data(), b.data(), r);
      EXPECT_EQ(words(r), words(from_dense(lcm)));
      varpower::gcd(a.data(), b.data(), r);
      EXPECT_EQ(words(r), words(from_dense(gcd)));
      varpower::quotient(a.data(), b.data(), r);
      EXPECT_EQ(words(r), words(from_dense(quot)));
      varpower::erase(a.data(), b.data(), r);
      EXPECT_EQ(words(r), words(from_dense(erase)));
      varpower::radical(a.data(), r);
      EXPECT_EQ(words(r), words(from_dense(rad)));
      varpower::monsyz(a.data(), b.data(), r, r2);
      EXPECT_EQ(words(r), words(from_dense(syz1)));
      EXPECT_EQ(words(r2), words(from_dense(syz2)));
      Vec p;
      varpower::power(a.data(), 3, p);
      EXPECT_EQ(words(p), words(from_dense(pw)));
      EXPECT_EQ(varpower::divides(a.data(), b.data()), divides);
      EXPECT_EQ(varpower::is_equal(a.data(), b.data()), ea == eb);
    }
}
