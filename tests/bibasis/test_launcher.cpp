/*
 * Drives rawBIBasis from text input to text output: a ring and a matrix are built from strings,
 * the call is made, and the resulting one-row matrix is turned back into strings for comparison. A
 * refusal or failure shows as a null matrix together with a message fetched from the error state.
 * The monomial order and the variable count are held in process-wide settings that a successful
 * call overwrites, so one test's calls change what a later read of the settings sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bibasis/launcher.hpp"
#include "bibasis/settings-manager.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/services/bibasis-allocator.hpp"
#include "platform/text/error.hpp"
#include "support/exports.hpp"
#include "support/fresh-process.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace BIBasis;

static std::vector<std::string> names(int n)
{
  std::vector<std::string> result;
  for (int i = 0; i < n; ++i) result.push_back("x" + std::to_string(i));
  return result;
}

// The entries of a one-row matrix.
static std::vector<std::string> entries(const Matrix *m)
{
  std::vector<std::string> result;
  // A null matrix becomes a readable marker, so a failed computation ends in a failed comparison
  // and not in a crash. It also stays distinct from a valid matrix without columns, which gives an
  // empty list.
  if (m == nullptr) return {"<null>"};
  EXPECT_EQ(m->n_rows(), 1);
  for (int c = 0; c < m->n_cols(); ++c) result.push_back(xqtest::str(m->get_ring(), m->elem(0, c)));
  return result;
}

// Takes its argument by value, so the caller's list keeps its order. Used where a test fixes the
// set of basis elements but not their sequence.
static std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

// Runs the chain for a single input row. With toGroebner 0 the result is the involutive basis,
// with 1 the Groebner basis; for x1 in two variables these are {x1, x0*x1} and {x1}.
static std::vector<std::string> basis(const std::string &ordering, int n, const std::string &row,
                                      int toGroebner)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(n), ordering);
  const Matrix *m = rawBIBasis(xqtest::matrix(R, row), toGroebner);
  // A non-fatal check, since a function that returns a value cannot use ASSERT; the code below
  // therefore has to cope with null.
  EXPECT_NE(m, nullptr) << error_message();
  // Compares pointers: the result must live in the same ring object as the input, not in an equal
  // copy.
  if (m) { EXPECT_EQ(m->get_ring(), R); }
  return entries(m);
}

TEST(RawBIBasis, RefusalsInTheirOrder)
{
  struct Case
  {
    std::string coefficients, ordering, message;
  };
  const Case cases[] = {
      {"ZZ/3", "lex", "BIBasis::CheckMatrix(): input matrix ring is not ZZ/2."},
      {"ZZ/2", "lex2", "BIBasis::CheckMatrix(): monomial ordering is unsupported: 2."},
      {"ZZ/2", "lex4", "BIBasis::CheckMatrix(): monomial ordering is unsupported: 3."},
      {"ZZ/2", "revlex", "BIBasis::CheckMatrix(): monomial ordering is unsupported: 10."},
  };
  for (const Case &c : cases)
    {
      // The entry x0 is harmless in each of these rings, so the refusal can come from the ring
      // alone.
      const PolyRing *R = xqtest::make_poly_ring(c.coefficients, names(2), c.ordering);
      EXPECT_EQ(rawBIBasis(xqtest::matrix(R, "x0"), 1), nullptr);
      EXPECT_EQ(take_error_message(), c.message);
    }
  EXPECT_EQ(rawBIBasis(nullptr, 0), nullptr);
  EXPECT_EQ(take_error_message(), "BIBasis::CheckMatrix(): no input matrix.");
  // ZZ/2 itself is no polynomial ring.
  const Ring *K = xqtest::coefficient_ring("ZZ/2");
  EXPECT_EQ(rawBIBasis(xqtest::matrix(K, "1"), 0), nullptr);
  EXPECT_EQ(take_error_message(),
            "BIBasis::CheckMatrix(): failed to cast matrix ring to polynomial ring.");
}

TEST(RawBIBasis, CoefficientsOfCharacteristicTwoThatAreNoPrimeField)
{
  // A field built from a^2+a+1 over characteristic 2 has four elements, so testing the
  // characteristic is not enough. The message differs from the one for ZZ/3, which shows that a
  // second check catches this case.
  const Ring *GF4 = xqtest::galois_field(8, 2, "a^2+a+1");
  ASSERT_NE(GF4, nullptr);
  const PolyRing *R = xqtest::make_poly_ring(GF4, names(2), "lex");
  EXPECT_EQ(rawBIBasis(xqtest::matrix(R, "x0"), 1), nullptr);
  EXPECT_EQ(take_error_message(), "BIBasis::CheckMatrix(): coefficient ring is not ZZ/2.");
}

// Multiplying x0*x1 + 1 by x0 gives x0*x1 + x0, and adding the original leaves x0 + 1; x1 + 1
// follows in the same way. Both are linear with different leads, so the order and the basis form
// make no difference.
TEST(RawBIBasis, ProductPlusOneInAllThreeOrders)
{
  for (const char *ordering : {"lex", "weights{1,1},lex", "grevlex"})
    for (int toGroebner : {0, 1})
      EXPECT_EQ(sorted(basis(ordering, 2, "x0*x1 + 1", toGroebner)),
                (std::vector<std::string>{"x0+1", "x1+1"}))
          << ordering;
}

TEST(RawBIBasis, TheOrderIsTakenFromTheFirstBlock)
{
  SettingsManager &settings = GetSettingsManager();
  // The returned basis is ignored; the call is made for its effect on the settings.
  basis("lex", 3, "x0", 1);
  EXPECT_EQ(settings.GetMonomialOrder(), Monom::Lex);
  // A weight block counts as degree-lexicographic whatever its weights.
  basis("weights{3,1,2},grevlex", 3, "x0", 1);
  EXPECT_EQ(settings.GetMonomialOrder(), Monom::DegLex);
  basis("grevlex", 4, "x0", 1);
  EXPECT_EQ(settings.GetMonomialOrder(), Monom::DegRevLex);
  EXPECT_EQ(Monom::GetDimIndepend(), 4);
  // A refused ring leaves the settings alone.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(7), "lex2");
  // The refused ring has seven variables. Had the settings been written before the ordering was
  // checked, the dimension below would read 7 instead of 4.
  EXPECT_EQ(rawBIBasis(xqtest::matrix(R, "x0"), 1), nullptr);
  EXPECT_EQ(settings.GetMonomialOrder(), Monom::DegRevLex);
  EXPECT_EQ(Monom::GetDimIndepend(), 4);
}

TEST(RawBIBasis, InvolutiveAndGroebnerBasisOfX1)
{
  // x0 is not a multiplicative variable for x1, so x0*x1 is no involutive multiple of x1 and has
  // to be listed itself. Ordinary divisibility makes it redundant in the Groebner form.
  EXPECT_EQ(basis("lex", 2, "x1", 0), (std::vector<std::string>{"x1", "x0*x1"}));
  EXPECT_EQ(basis("lex", 2, "x1", 1), (std::vector<std::string>{"x1"}));
}

TEST(RawBIBasis, TheUnitIdealGivesExactlyOne)
{
  EXPECT_EQ(basis("grevlex", 2, "1", 0), (std::vector<std::string>{"1"}));
  // The first two entries add up to 1, which absorbs x2 and all else.
  EXPECT_EQ(basis("lex", 3, "x0 + x1, x0 + x1 + 1, x2", 1), (std::vector<std::string>{"1"}));
}

TEST(RawBIBasis, BooleanReadingOfTheInput)
{
  // x^2 + x is zero; x0^3*x1 is x0*x1; coefficients are not read.
  EXPECT_TRUE(basis("lex", 2, "x0^2 + x0", 1).empty());
  // A positive exponent counts as mere presence of the variable, because x^2 = x in the Boolean
  // ring.
  EXPECT_EQ(basis("lex", 2, "x0^3*x1", 1), (std::vector<std::string>{"x0*x1"}));
  EXPECT_EQ(basis("lex", 2, "0, x0^2*x1 + x1, 0", 1), (std::vector<std::string>{"x0*x1+x1"}));
  // Without columns, or with zero columns only: one row, no columns.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(2), "lex");
  // Null is kept for failure, so the zero ideal still has to come back as a real matrix.
  for (const Matrix *input : {xqtest::zero_matrix(R, 1, 0), xqtest::zero_matrix(R, 1, 3)})
    {
      const Matrix *m = rawBIBasis(input, 1);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->n_rows(), 1);
      EXPECT_EQ(m->n_cols(), 0);
    }
}

TEST(RawBIBasis, OnlyTheLargestNonzeroRowOfAColumnIsRead)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(3), "lex");
  // The columns are (x0, x2, 0) and (x1, 0, 0), so their last nonzero entries are x2 and x1. x0 is
  // hidden behind x2 and does not reach the ideal.
  const Matrix *m = rawBIBasis(xqtest::matrix(R, "x0, x1; x2, 0; 0, 0"), 1);
  EXPECT_EQ(sorted(entries(m)), (std::vector<std::string>{"x1", "x2"}));
}

TEST(RawBIBasis, FortyVariables)
{
  EXPECT_EQ(sorted(basis("grevlex", 40, "x0*x1 + 1, x2 + x39", 1)),
            (std::vector<std::string>{"x0+1", "x1+1", "x2+x39"}));
}

TEST(RawBIBasis, TooManyVariablesForTheSixteenBitCount)
{
  // 32768 is one more than the largest signed 16-bit value.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(32768), "grevlex");
  EXPECT_EQ(rawBIBasis(xqtest::matrix(R, "x0"), 1), nullptr);
  EXPECT_EQ(take_error_message(), "BIBasis::CheckMatrix(): cannot handle more than 32767 variables.");
}

// In a child copy of this program: the pools are still empty, so the first
// allocation of the computation expands one.
FRESH_PROCESS_TEST(RawBIBasis, FailureInsideTheComputationGivesNull)
{
  const PolyRing *R = xqtest::make_poly_ring("ZZ/2", names(3), "lex");
  FastAllocator::FailNextExpansions(1);
  EXPECT_EQ(rawBIBasis(xqtest::matrix(R, "x0*x1 + x2, x1*x2 + 1"), 1), nullptr);
  EXPECT_EQ(take_error_message(),
            "BIBasis::BooleanInvolutiveBasis::BooleanInvolutiveBasis(): unknown error.");
  // The same input now succeeds, so the failed run has left the pools and settings usable. x1*x2 =
  // 1 forces x1 = x2 = 1, and then x0*x1 + x2 becomes x0 + 1.
  EXPECT_EQ(sorted(basis("lex", 3, "x0*x1 + x2, x1*x2 + 1", 1)),
            (std::vector<std::string>{"x0+1", "x1+1", "x2+1"}));
}

TEST(RawBIBasis, BoundaryNamesAreExported)
{
  // The names must occur in the library's dynamic symbols exactly as spelled here.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  EXPECT_TRUE(syms.count("rawBIBasis"));
  EXPECT_TRUE(syms.count("rawGbBoolean"));
}
