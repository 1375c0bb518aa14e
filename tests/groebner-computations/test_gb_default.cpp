// The default Groebner basis computation: bases of standard systems, the
// change of basis, stop conditions and interrupts, Hilbert-function
// control, refusals and trace texts.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"

using gbsupport::cyclic;
using gbsupport::lead_terms;
using gbsupport::run_gb;

TEST(GbDefault, Cyclic4Zmod)
{
  const PolyRing *R = gbtest::ring("Zmod/32003", {"a", "b", "c", "d"});
  GBComputation *G = run_gb(xqtest::matrix(R, cyclic(4)));
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(lead_terms(G->get_gb()),
            (std::vector<std::string>{"a", "b2", "bc2", "bcd2", "bd4", "c3d2", "c2d4"}));
}

// The prime-field reduction (Z_mod) and the generic one (the ZZ/p adapter)
// give the same reduced bases.
TEST(GbDefault, PrimeFieldPathsAgree)
{
  for (int n : {5, 6})
    {
      std::vector<std::string> vars;
      for (int i = 0; i < n; i++) vars.push_back(std::string(1, static_cast<char>('a' + i)));
      const PolyRing *R1 = gbtest::ring("Zmod/32003", vars);
      const PolyRing *R2 = gbtest::ring("ZZ/32003", vars);
      std::vector<std::string> b1 = gbsupport::columns(run_gb(xqtest::matrix(R1, cyclic(n)))->get_gb());
      std::vector<std::string> b2 = gbsupport::columns(run_gb(xqtest::matrix(R2, cyclic(n)))->get_gb());
      EXPECT_EQ(b1, b2) << "cyclic-" << n;
      EXPECT_EQ(b1.size(), n == 5 ? 20u : 45u);
    }
}
