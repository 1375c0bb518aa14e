/*
 * Runs small systems over ZZ/2 through the Boolean Groebner basis code and compares the reduced
 * bases with known or independently computed ones. A text row becomes a one-row matrix, the
 * computation returns another matrix, and its entries are turned back into strings, sorted where
 * column order should not matter. Refused input gives a null matrix plus a message, which is read
 * right after the call it belongs to. The last test ties both directions together: it converts
 * matrices to Boolean polynomials and reduces the inputs by the computed basis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bibasis/launcher.hpp"
#include "computations/BRP-interface.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

static std::vector<std::string> names(int n)
{
  std::vector<std::string> result;
  for (int i = 0; i < n; ++i) result.push_back("x" + std::to_string(i));
  return result;
}

// A null matrix becomes the one string "<null>", so a refused computation shows up as a readable
// mismatch instead of a null dereference.
static std::vector<std::string> entries(const Matrix *m)
{
  if (m == nullptr) return {"<null>"};
  EXPECT_EQ(m->n_rows(), 1);
  std::vector<std::string> result;
  for (int c = 0; c < m->n_cols(); ++c) result.push_back(xqtest::str(m->get_ring(), m->elem(0, c)));
  return result;
}

static std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

static std::vector<std::string> gbBoolean(int n, const std::string &row)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(n), "lex");
  const Matrix *m = rawGbBoolean(xqtest::matrix(R, row));
  EXPECT_NE(m, nullptr) << error_message();
  // The result must live in the very ring object that was passed in, hence the pointer comparison.
  if (m) { EXPECT_EQ(m->get_ring(), R); }
  return entries(m);
}

TEST(RawGbBoolean, Refusals)
{
  EXPECT_EQ(rawGbBoolean(nullptr), nullptr);
  EXPECT_EQ(take_error_message(), "expected a matrix");

  EXPECT_EQ(rawGbBoolean(xqtest::matrix(xqtest::coefficient_ring("ZZ/2"), "1")), nullptr);
  EXPECT_EQ(take_error_message(), "expected a polynomial ring");

  // This field has characteristic 2 but four elements, so a check of the characteristic alone
  // would let it through.
  const Ring *GF4 = xqtest::galois_field(8, 2, "a^2+a+1");
  ASSERT_NE(GF4, nullptr);
  for (const PolyRing *R : {xqtest::make_poly_ring("ZZ/3", names(2), "lex"),
                            xqtest::make_poly_ring(GF4, names(2), "lex")})
    {
      EXPECT_EQ(rawGbBoolean(xqtest::matrix(R, "x0")), nullptr);
      EXPECT_EQ(take_error_message(), "expected coefficient ring ZZ/2");
    }

  const PolyRing *R65 = xqtest::make_poly_ring("ZZ/2", names(65), "grevlex");
  EXPECT_EQ(rawGbBoolean(xqtest::matrix(R65, "x0")), nullptr);
  EXPECT_EQ(take_error_message(), "Cannot handle more than 64 variables yet");
}

TEST(RawGbBoolean, ProductPlusOne)
{
  // Multiplying x0*x1 + 1 by x0 and using x0^2 = x0 gives x0*x1 + x0; adding the two leaves x0 +
  // 1, and x1 + 1 follows in the same way.
  EXPECT_EQ(sorted(gbBoolean(2, "x0*x1 + 1")), (std::vector<std::string>{"x0+1", "x1+1"}));
  EXPECT_EQ(sorted(gbBoolean(40, "x0*x39 + 1")), (std::vector<std::string>{"x0+1", "x39+1"}));
  // 64 variables: variable 0 is bit 63.
  EXPECT_EQ(sorted(gbBoolean(64, "x0*x63 + 1, x0*x31 + x32")),
            (std::vector<std::string>{"x0+1", "x31+x32", "x63+1"}));
}

TEST(RawGbBoolean, ColumnsAndZeroColumns)
{
  EXPECT_EQ(gbBoolean(2, "x0*x1 + x0"), (std::vector<std::string>{"x0*x1+x0"}));
  EXPECT_EQ(gbBoolean(3, "1"), (std::vector<std::string>{"1"}));
  // A zero column between generators keeps both; x^2 + x is zero.
  EXPECT_EQ(sorted(gbBoolean(3, "x0, 0, x1^2 + x1, x2^3")), (std::vector<std::string>{"x0", "x2"}));
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(2), "lex");
  // An ideal of zeros has an empty basis: one row and no columns, which is distinct from the null
  // of a refusal.
  const Matrix *m = rawGbBoolean(xqtest::zero_matrix(R, 1, 2));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->n_rows(), 1);
  EXPECT_EQ(m->n_cols(), 0);
}

TEST(RawGbBoolean, ConversionsOfColumns)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(3), "lex");
  // With x0^2 = x0 the first two terms cancel and leave x1. The zero column is dropped but still
  // uses up its index, so the keys are 0 and 2.
  brgb::IntermediateBasis F = BRPSfromMatrix(xqtest::matrix(R, "x0^2*x2 + x0*x2 + x1, 0, x1*x2"));
  ASSERT_EQ(F.size(), 2u);
  EXPECT_EQ(F.at(0).toString(3), "x1");
  EXPECT_EQ(F.at(2).toString(3), "x1*x2");
  EXPECT_EQ(entries(BRPStoMatrix(R, F)), (std::vector<std::string>{"x1", "x1*x2"}));
}

// Random systems through both boundary functions: the involutive algorithm
// as a Groebner basis and the Buchberger algorithm give the same reduced
// basis in Lex, and every input reduces to zero by it.
TEST(BooleanBoundaryCrossCheck, SameReducedBasisInLex)
{
  // The fixed seed makes each run draw the same systems.
  std::mt19937 random(11);
  for (int round = 0; round < 120; ++round)
    {
      int n = 1 + round % 10;
      const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(n), "lex");
      std::string row;
      int count = 1 + random() % 4;
      for (int k = 0; k < count; ++k)
        {
          if (k) row += ", ";
          int terms = 1 + random() % 5;
          for (int t = 0; t < terms; ++t)
            {
              if (t) row += " + ";
              std::string m;
              // Up to three factors are drawn with repetition, so squares occur; no factors at all
              // stands for the constant 1.
              for (int d = random() % 4; d > 0; --d)
                m += (m.empty() ? "x" : "*x") + std::to_string(random() % n);
              row += m.empty() ? "1" : m;
            }
        }
      const Matrix *input = xqtest::matrix(R, row);
      const Matrix *involutive = rawBIBasis(input, 1);
      const Matrix *buchberger = rawGbBoolean(input);
      ASSERT_NE(involutive, nullptr) << error_message();
      ASSERT_NE(buchberger, nullptr) << error_message();
      EXPECT_EQ(sorted(entries(involutive)), sorted(entries(buchberger))) << row;

      brgb::IntermediateBasis G = BRPSfromMatrix(buchberger);
      for (auto &f : BRPSfromMatrix(input))
        {
          // The reduction works in place, so it gets a copy and the failure message can still
          // print the original polynomial.
          BRP r = f.second;
          brgb::reduce(r, G);
          EXPECT_TRUE(r.isZero()) << row << ": " << f.second.toString(n);
        }
    }
}
