// Two-sided normal forms by a given basis, through each built reduction
// heap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NCAlgebras/NCGroebner.hpp"
#include "NCAlgebras/NCReduction.hpp"
#include "XqFreeAlgebra.hpp"
#include "platform/buffer.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"

namespace {

class NCGroebnerTest : public ::testing::Test
{
 protected:
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y", "z"});
  const FreeAlgebra &F = A->freeAlgebra();
  const Poly *p(const std::string &s) { return XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)); }
  std::string str(const Poly *f) { return xqtest::str(A, XqFreeAlgebraOrQuotient::elem(f)); }
};

}  // namespace

TEST_F(NCGroebnerTest, HeapKindsAndNames)
{
  EXPECT_EQ(getHeapType(0), HeapType::Map);
  EXPECT_EQ(getHeapType(7), HeapType::Map);
  EXPECT_EQ(getHeapType(9), HeapType::PriorityQueue);
  EXPECT_EQ(getHeapType(2), HeapType::Trivial);
  EXPECT_EQ(getHeapName(HeapType::NaiveDedupGeobucket), "NaiveDedupGeobucket");
  EXPECT_EQ(getHeapName(static_cast<HeapType>(12)), "Map");
  EXPECT_EQ(makePolynomialHeap(HeapType::Map, F)->getName(), "map heap");
  EXPECT_EQ(makePolynomialHeap(HeapType::Trivial, F)->getName(), "Trivial Heap");
  EXPECT_EQ(makePolynomialHeap(HeapType::PriorityQueue, F)->getName(), "Priority queue heap.");
}

TEST_F(NCGroebnerTest, HeapsSumAndCancel)
{
  for (HeapType t : {HeapType::Map, HeapType::Trivial, HeapType::PriorityQueue})
    {
      std::unique_ptr<PolynomialHeap> H = makePolynomialHeap(t, F);
      EXPECT_TRUE(H->isZero());
      H->addPolynomial(*p("x*y + y + 1"));
      H->addPolynomial(*p("-x*y + z*z"));
      std::vector<int> left = {2};
      H->addPolynomial(A->coefficientRing()->from_long(1), Word(left.data(), left.data() + 1), Word(), *p("x - 1"));
      EXPECT_EQ(str(H->value()), "zx+z^2+y-z+1") << H->getName();
      ASSERT_FALSE(H->isZero());
      EXPECT_EQ(H->viewLeadTerm().first[0], 3);  // z x
      H->removeLeadTerm();
      EXPECT_EQ(str(H->value()), "z^2+y-z+1") << H->getName();
      H->clear();
      EXPECT_TRUE(H->isZero());
    }
}

TEST_F(NCGroebnerTest, NormalFormsByAGivenBasis)
{
  // a basis that is not monic, and a zero element
  ConstPolyList basis = {p("2*x*y - 2*y*x"), p("3*z*z - 3*x"), p("0")};
  for (int strategy : {0, 1, 2})
    {
      NCGroebner G(F, basis, 10, strategy);
      G.initReductionOnly();
      EXPECT_EQ(G.currentValue().size(), 2u);  // the zero element is left out
      EXPECT_EQ(str(G.twoSidedReduction(p("x*x*y"))), "yx^2");
      EXPECT_EQ(str(G.twoSidedReduction(p("z*z*z + y"))), "xz+y");  // zz at position 0 first
      EXPECT_EQ(str(G.twoSidedReduction(p("y*x + z"))), "yx+z");
      EXPECT_EQ(str(G.twoSidedReduction(p("0"))), "0");
      ConstPolyList r = G.twoSidedReduction(ConstPolyList{p("x*y"), p("z*z")});
      ASSERT_EQ(r.size(), 2u);
      EXPECT_EQ(str(r[1]), "x");
    }
}
