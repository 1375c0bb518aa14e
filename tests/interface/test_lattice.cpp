// LLL reduction through rawLLL, and the normal forms that are not offered.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "interface/mutable-matrix-fixture.hpp"
#include "support/exports.hpp"

namespace {

// Runs rawLLL on a small integer lattice and checks the reduced basis, the transform matrix and
// the refusals. The fixture builds a new copy of the same basis for each use, since rawLLL
// overwrites its matrix. Successful runs are compared with one known reduced basis, whatever the
// strategy. Refused runs must give a message and leave both matrices as they were.
class Lattice : public mmtest::BoundaryTest
{
 protected:
  const Ring *Z = rawARingZZFlint();
  // The initializer lists rows, while the lattice vectors are the columns.
  MutableMatrix *basis() const
  {
    // Columns (1,1,1), (-1,0,2), (3,5,6).
    return mat(Z, {{1, -1, 3}, {1, 0, 5}, {1, 2, 6}});
  }
  mpq_class threeQuarters{3, 4};
};

}  // namespace

TEST_F(Lattice, ExactStrategiesReduceTheColumns)
{
  for (int strategy : {0, 2})
    {
      SCOPED_TRACE(strategy);
      MutableMatrix *M = basis();
      // M is reduced in place, so a second copy is needed to check the transform against the
      // starting basis.
      MutableMatrix *Orig = basis();
      MutableMatrix *U = IXq_MutableMatrix_make(Z, 3, 3, true);
      EXPECT_TRUE(rawLLL(M, U, threeQuarters.get_mpq_t(), strategy));
      EXPECT_EQ(mmtest::message(), "");
      // Columns (0,1,0), (1,0,1), (-1,0,2).
      EXPECT_EQ(entries(M), "0 1 -1; 1 0 0; 0 1 2");
      // Reduction combines columns, so U multiplies from the right. For example the first reduced
      // column (0,1,0) is -4 (1,1,1) - (-1,0,2) + (3,5,6), which makes the first column of U
      // (-4,-1,1).
      MutableMatrix *OU = rawLinAlgMult(Orig, U);
      EXPECT_TRUE(IXq_MutableMatrix_is_equal(OU, M));
      // A determinant of 1 or -1 means U has an integer inverse, so both bases span the same
      // lattice.
      std::string d = str(rawLinAlgDeterminant(U));
      EXPECT_TRUE(d == "1" || d == "-1") << d;
      // Without a transform matrix.
      MutableMatrix *M2 = basis();
      EXPECT_TRUE(rawLLL(M2, nullptr, threeQuarters.get_mpq_t(), strategy));
      EXPECT_TRUE(IXq_MutableMatrix_is_equal(M2, M));
    }
}

TEST_F(Lattice, FloatingPointStrategiesAgreeOnSmallInput)
{
  for (int strategy : {3, 5, 6, 7})
    {
      SCOPED_TRACE(strategy);
      MutableMatrix *M = basis();
      EXPECT_TRUE(rawLLL(M, nullptr, threeQuarters.get_mpq_t(), strategy));
      EXPECT_EQ(entries(M), "0 1 -1; 1 0 0; 0 1 2");
    }
}

TEST_F(Lattice, RefusalsChangeNothing)
{
  MutableMatrix *U = IXq_MutableMatrix_make(Z, 3, 3, true);
  // The 9 is a marker: a refusal that first cleared or filled U would show up.
  IXq_MutableMatrix_set_entry(U, 0, 0, el(Z, 9));
  struct Case
  {
    int strategy;
    mpq_class threshold;
    bool squareU;
    const char *message;
  };
  // The interval excludes 1/4 and includes 1. The two long fractions lie just below 1 but are
  // refused too, because their parts, 2^65 and more, don't fit 64 bits.
  for (const Case &c :
       {Case{4, mpq_class(3, 4), true, "fplll is not available (configure Xq with fplll!)"},
        Case{1, mpq_class(3, 4), true, "LLL: unknown strategy 1"},
        Case{0, mpq_class(1, 4), true, "LLL: expected a threshold in (1/4, 1]"},
        Case{2, mpq_class(5, 4), true, "LLL: expected a threshold in (1/4, 1]"},
        Case{0, mpq_class(mpz_class("36893488147419103232"), mpz_class("36893488147419103233")),
             true, "LLL: expected a threshold in (1/4, 1]"},
        // Truncated to 64 bits this would read 3/4.
        Case{2, mpq_class(mpz_class("36893488147419103235"), mpz_class("36893488147419103236")),
             true, "LLL: expected a threshold in (1/4, 1]"},
        Case{0, mpq_class(3, 4), false,
             "LLL: expected the transform to be a square matrix over ZZ of size 3"}})
    {
      SCOPED_TRACE(c.message);
      MutableMatrix *M = basis();
      MutableMatrix *V = c.squareU ? U : IXq_MutableMatrix_make(Z, 2, 3, true);
      EXPECT_FALSE(rawLLL(M, V, c.threshold.get_mpq_t(), c.strategy));
      EXPECT_EQ(mmtest::message(), c.message);
      EXPECT_EQ(entries(M), "1 -1 3; 1 0 5; 1 2 6");
      EXPECT_EQ(entries(U), "9 0 0; 0 0 0; 0 0 0");
    }
  // Not over ZZ, or no matrix at all.
  MutableMatrix *P = mat({{1, 2}, {3, 4}});
  EXPECT_FALSE(rawLLL(P, nullptr, threeQuarters.get_mpq_t(), 2));
  EXPECT_EQ(mmtest::message(), "LLL: expected a matrix over ZZ");
  EXPECT_EQ(entries(P), "1 2; 3 4");
  EXPECT_FALSE(rawLLL(nullptr, nullptr, threeQuarters.get_mpq_t(), 0));
  EXPECT_EQ(mmtest::message(), "LLL: expected a matrix");
}

TEST_F(Lattice, NormalFormsAreNotOffered)
{
  // Even a null argument gets this message, not a complaint about the matrix.
  EXPECT_EQ(IXq_SmithNormalForm(nullptr), nullptr);
  EXPECT_EQ(mmtest::message(), "not implemented yet");
  EXPECT_EQ(IXq_HermiteNormalForm(nullptr), nullptr);
  EXPECT_EQ(mmtest::message(), "not implemented yet");
}

TEST(LatticeExports, PlainNames)
{
  // With the 67 of the mutable-matrix boundary, the 71 of the matrix interface.
  std::set<std::string> syms = dynamic_symbols(XQ_ENGINE_LIBRARY);
  for (const char *name : {"IXq_FF_LU", "rawLLL", "IXq_SmithNormalForm", "IXq_HermiteNormalForm"})
    EXPECT_TRUE(syms.count(name)) << name;
}
