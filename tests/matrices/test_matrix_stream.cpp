// MatrixStream and toMatrix: streamed polynomial lists become matrices,
// one column per polynomial, one row per component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BasicPolyList.hpp"
#include "BasicPolyListParser.hpp"
#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-stream.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/collected-fixture.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

class MatrixStreamTest : public xqtest::CollectedTest
{
 protected:
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y", "z"});
  const std::vector<std::string> names = {"x", "y", "z"};

  void SetUp() override { clear_error(); }

  BasicPoly poly(const std::string &text, std::vector<int32_t> components = {})
  {
    BasicPoly f = parseBasicPoly(text, names);
    f.mComponents = components;
    return f;
  }
  const Matrix *stream(int rank, const BasicPolyList &L)
  {
    return toMatrix(R->make_FreeModule(rank), L);
  }
};

}  // namespace

TEST_F(MatrixStreamTest, ColumnsFromRecords)
{
  const Matrix *empty = stream(2, {});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->n_cols(), 0);
  EXPECT_EQ(empty->n_rows(), 2);

  // no terms: a zero column; components 2 and 0: rows 0 and 2; a constant
  // term: the monomial 1
  const Matrix *m = stream(3, {BasicPoly(), poly("x*y + 5", {2, 0}), poly("7"),
                               poly("x^2 - y + z^3")});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rows()->rank(), 3);
  EXPECT_EQ(str(m), "0, 5, 7, z3+x2-y; 0, 0, 0, 0; 0, xy, 0, 0");
  EXPECT_EQ(error(), 0);
}

TEST_F(MatrixStreamTest, TermsAreAddedInTheRing)
{
  // out of order, repeated, zero and (mod 101) vanishing coefficients; a
  // repeated variable multiplies
  const Matrix *m = stream(1, {poly("y + x^2 + 3*y + 0*z + 101*x - x^2 + x*x*y"),
                               poly("100 + 2*z - 2*z")});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(str(m), "x2y+4y, -1");
}

TEST_F(MatrixStreamTest, OutOfRangeIsAnError)
{
  BasicPoly badVariable;
  badVariable.mCoefficients = {1};
  badVariable.mMonomials = {3, 3, 1};
  BasicPoly negativeExponent;
  negativeExponent.mCoefficients = {1};
  negativeExponent.mMonomials = {3, 0, -1};
  struct Case
  {
    BasicPoly f;
    const char *message;
  } cases[] = {
      {poly("x", {2}), "component 2 out of range for a free module of rank 2"},
      {poly("x", {-1}), "component -1 out of range for a free module of rank 2"},
      {badVariable, "variable index 3 out of range 0..2"},
      {negativeExponent, "negative exponents are not supported"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_EQ(stream(2, {poly("y"), c.f}), nullptr) << c.message;
      EXPECT_STREQ(error_message(), c.message);
    }

  // a free module over a ring that is not a polynomial ring
  clear_error();
  EXPECT_EQ(toMatrix(R->getCoefficients()->make_FreeModule(1), {poly("1")}), nullptr);
  EXPECT_NE(error(), 0);
}

TEST_F(MatrixStreamTest, StreamDirectly)
{
  // the protocol by hand, over QQ: big coefficients reach the ring intact
  const PolyRing *Q = make_poly_ring("QQ", {"a", "b"});
  MatrixStream s(Q->make_FreeModule(1));
  EXPECT_EQ(s.value(), nullptr);
  s.idealBegin(1);
  s.appendPolynomialBegin(2);
  s.appendTermBegin(0);
  s.appendExponent(1, 2);
  s.appendTermDone(mpz_class("-123456789012345678901234567890"));
  s.appendTermBegin(0);
  s.appendExponent(0, 1);
  s.appendTermDone(mpz_class(3));
  s.appendPolynomialDone();
  s.idealDone();
  ASSERT_NE(s.value(), nullptr);
  EXPECT_EQ(str(s.value()), "-123456789012345678901234567890b2+3a");
}
