// Two-sided normal forms by a given basis, through each built reduction
// heap.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NCAlgebras/NCGroebner.hpp"
#include "NCAlgebras/NCReduction.hpp"
#include "platform/text/buffer.hpp"
#include "support/collected-fixture.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace {

// Fixture for the tests over QQ with the letters x, y, z, which have the indices 0, 1, 2 in words.
// Tests write polynomials as text through p and compare printed results through str.
class NCGroebnerTest : public xqtest::CollectedTest
{
 protected:
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y", "z"});
  // A reference into A, so A has to be declared first: members are initialised in the order of
  // their declaration.
  const FreeAlgebra &F = A->freeAlgebra();
  const Poly *p(const std::string &s) { return XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)); }
  std::string str(const Poly *f) { return xqtest::str(A, XqFreeAlgebraOrQuotient::elem(f)); }
};

// The loops below run over this list, so a heap kind that is missing here goes untested by them.
const HeapType allHeaps[] = {HeapType::Trivial,        HeapType::Map,
                             HeapType::PriorityQueue,  HeapType::NaiveGeobucket,
                             HeapType::NaiveHeap,      HeapType::NaiveTourTree,
                             HeapType::NaiveDedupGeobucket};

}  // namespace

TEST_F(NCGroebnerTest, HeapKindsAndNames)
{
  // Strategy numbers are mapped to kinds, and several numbers may share one: both 0 and 7 give
  // Map.
  EXPECT_EQ(getHeapType(0), HeapType::Map);
  EXPECT_EQ(getHeapType(7), HeapType::Map);
  EXPECT_EQ(getHeapType(9), HeapType::PriorityQueue);
  EXPECT_EQ(getHeapType(2), HeapType::Trivial);
  EXPECT_EQ(getHeapName(HeapType::NaiveDedupGeobucket), "NaiveDedupGeobucket");
  // A value outside the enumeration is still given the name Map, but the factory at the end of
  // this test answers the value 7 with a null pointer. A caller that casts a number therefore has
  // to check the pointer.
  EXPECT_EQ(getHeapName(static_cast<HeapType>(12)), "Map");
  EXPECT_EQ(makePolynomialHeap(HeapType::Map, F)->getName(), "map heap");
  EXPECT_EQ(makePolynomialHeap(HeapType::Trivial, F)->getName(), "Trivial Heap");
  EXPECT_EQ(makePolynomialHeap(HeapType::PriorityQueue, F)->getName(), "Priority queue heap.");
  EXPECT_EQ(makePolynomialHeap(HeapType::NaiveHeap, F)->getName(), "heap(si)");
  EXPECT_EQ(makePolynomialHeap(HeapType::NaiveTourTree, F)->getName(), "t-tree (si)");
  EXPECT_EQ(makePolynomialHeap(HeapType::NaiveGeobucket, F)->getName().substr(0, 10), "Geobucket(");
  // Both geobucket kinds start their names alike; only the " dedup" part tells them apart.
  std::string dedup = makePolynomialHeap(HeapType::NaiveDedupGeobucket, F)->getName();
  EXPECT_EQ(dedup.substr(0, 10), "Geobucket(");
  EXPECT_NE(dedup.find(" dedup"), std::string::npos);
  EXPECT_EQ(makePolynomialHeap(static_cast<HeapType>(7), F), nullptr);
}

TEST_F(NCGroebnerTest, HeapsSumAndCancel)
{
  for (HeapType t : allHeaps)
    {
      std::unique_ptr<PolynomialHeap> H = makePolynomialHeap(t, F);
      EXPECT_TRUE(H->isZero());
      H->addPolynomial(*p("x*y + y + 1"));
      H->addPolynomial(*p("-x*y + z*z"));
      // Letter 2 is z, so the third summand is z*(x - 1) = zx - z. The x*y terms of the first two
      // cancel, which leaves zx + z^2 + y - z + 1. A Word only points at its letters, so this
      // vector has to outlive the call.
      std::vector<int> left = {2};
      H->addPolynomial(A->coefficientRing()->from_long(1), Word(left.data(), left.data() + 1), Word(), *p("x - 1"));
      EXPECT_EQ(str(H->value()), "zx+z^2+y-z+1") << H->getName();
      ASSERT_FALSE(H->isZero());
      // Entry 0 of a monomial is the length of its record and counts itself, so two letters give
      // 3.
      EXPECT_EQ(H->viewLeadTerm().first[0], 3);  // z x
      H->removeLeadTerm();
      EXPECT_EQ(str(H->value()), "z^2+y-z+1") << H->getName();
      // A cleared heap has to be zero even though terms were still in it.
      H->clear();
      EXPECT_TRUE(H->isZero());
    }
}

// The heaps make the terms of c*left*g*right themselves; after a lead term
// was looked at (and cached by the queue kinds) the sum is still the one the
// algebra's product and sum give.
TEST_F(NCGroebnerTest, HeapsAddTwoSidedMultiples)
{
  const Poly *f = p("x*z*y*x + 3*y*y*y + x - 2");
  const Poly *g = p("z*y - 1/2*x + 5");
  // Both words point into this one array, so it must stay alive and unchanged through the loop.
  std::vector<int> letters = {0, 2, 1};  // left x, right z*y
  Word left(letters.data(), letters.data() + 1), right(letters.data() + 1, letters.data() + 3);
  ring_elem c = A->coefficientRing()->from_long(-3);
  // The reference result: c*x*g*z*y is -3xzyzy + 3/2x^2zy - 15xzy, and adding f to it gives the
  // value each heap must reach.
  Poly product, sum;
  F.mult_by_term_left_and_right(product, *g, c, left, right);
  F.add(sum, *f, product);
  for (HeapType t : allHeaps)
    {
      std::unique_ptr<PolynomialHeap> H = makePolynomialHeap(t, F);
      H->addPolynomial(*f);
      ASSERT_FALSE(H->isZero());
      // Called only for its effect on the heap. The word xzyzy added next is longer than every
      // word of f, so a lead term remembered here is out of date afterwards.
      H->viewLeadTerm();
      H->addPolynomial(c, left, right, *g);
      // A multiple by zero must leave no terms behind, or they would show up in the printed value.
      H->addPolynomial(A->coefficientRing()->zero(), left, right, *g);
      EXPECT_EQ(str(H->value()), str(&sum)) << H->getName();
      // Adding the opposite multiple takes the product away again, so exactly f must remain. This
      // also needs value() above to have kept the sum.
      H->addPolynomial(A->coefficientRing()->negate(c), left, right, *g);
      EXPECT_EQ(str(H->value()), str(f)) << H->getName();
    }
}

TEST_F(NCGroebnerTest, NormalFormsByAGivenBasis)
{
  // a basis that is not monic, and a zero element
  ConstPolyList basis = {p("2*x*y - 2*y*x"), p("3*z*z - 3*x"), p("0")};
  for (int strategy : {0, 1, 2})
    {
      NCGroebner G(F, basis, 10, strategy);
      // Prepares the given elements for reduction without computing overlaps; it comes before the
      // first twoSidedReduction.
      G.initReductionOnly();
      EXPECT_EQ(G.currentValue().size(), 2u);  // the zero element is left out
      // The leading coefficient 2 is divided out, so xy becomes yx. The rule applies twice: xxy to
      // xyx, then to yxx.
      EXPECT_EQ(str(G.twoSidedReduction(p("x*x*y"))), "yx^2");
      // Rewriting zz at position 1 instead would give zx, which no leading word divides either, so
      // the result depends on the position chosen.
      EXPECT_EQ(str(G.twoSidedReduction(p("z*z*z + y"))), "xz+y");  // zz at position 0 first
      EXPECT_EQ(str(G.twoSidedReduction(p("y*x + z"))), "yx+z");
      EXPECT_EQ(str(G.twoSidedReduction(p("0"))), "0");
      // The list form keeps the order of its input: the second entry is the normal form of z*z,
      // which is x.
      ConstPolyList r = G.twoSidedReduction(ConstPolyList{p("x*y"), p("z*z")});
      ASSERT_EQ(r.size(), 2u);
      EXPECT_EQ(str(r[1]), "x");
    }
}

TEST(NCHeaps, EveryKindCombinesEqualWordsAndCancels)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", {"a", "b"});
  const FreeAlgebra &F = A->freeAlgebra();
  auto p = [&](const std::string &s) { return XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)); };
  const Ring *K = A->coefficientRing();
  for (HeapType t : allHeaps)
    {
      std::unique_ptr<PolynomialHeap> H = makePolynomialHeap(t, F);
      H->addPolynomial(*p("a*b + b"));
      // The b terms come from two separate additions and must be combined to 3b by the time b is
      // the lead term.
      H->addPolynomial(*p("2*b"));
      ASSERT_FALSE(H->isZero()) << H->getName();
      HeapTerm lead = H->viewLeadTerm();
      EXPECT_EQ(lead.first.size(), 3) << H->getName();  // [3, a, b]
      EXPECT_TRUE(K->is_equal(lead.second, K->from_long(1)));
      H->removeLeadTerm();
      ASSERT_FALSE(H->isZero());
      lead = H->viewLeadTerm();
      // Entry 1 is the first letter after the length, and 1 is the index of b.
      EXPECT_EQ(lead.first[1], 1) << H->getName();
      EXPECT_TRUE(K->is_equal(lead.second, K->from_long(3))) << H->getName();
      // value() leaves the sum in place
      EXPECT_EQ(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(H->value())), "3b");
      EXPECT_EQ(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(H->value())), "3b");
      H->clear();
      H->addPolynomial(*p("a*a - b + 1"));
      // The exact negative of the polynomial before it. isZero has to notice that all terms
      // cancel, not just that terms were added.
      H->addPolynomial(*p("-a*a + b - 1"));
      EXPECT_TRUE(H->isZero()) << H->getName();
      EXPECT_TRUE(H->value()->isZero());
    }
}

namespace {

// Adds polynomials whose QQ coefficients nothing else refers to.
__attribute__((noinline)) void addFreshQQ(const XqFreeAlgebra *A, PolynomialHeap &H, int i)
{
  // For i = 1 this is 1/7*x*y + 1/3*y. Being a separate function that is not inlined keeps the
  // temporaries out of the caller's frame, where the conservative collector could find them.
  std::string s = std::to_string(i) + "/7*x*y + 1/" + std::to_string(i + 2) + "*y";
  H.addPolynomial(*XqFreeAlgebraOrQuotient::poly(xqtest::poly(A, s)));
}

}  // namespace

TEST(NCHeaps, CollectionMidReductionChangesNoResult)
{
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  for (HeapType t : allHeaps)
    {
      std::unique_ptr<PolynomialHeap> H = makePolynomialHeap(t, A->freeAlgebra());
      // The xy coefficients add up to 210/7 = 30, and those of y to 1/3 + 1/4 + ... + 1/22.
      for (int i = 1; i <= 20; i++) addFreshQQ(A, *H, i);
      // From here on the heap alone has to keep the coefficients reachable. If it hid them from
      // the collector, the allocations below could overwrite them and change the sum.
      GC_gcollect();
      for (int i = 0; i < 1000; i++) GC_MALLOC(64);  // reuse what was freed
      EXPECT_EQ(xqtest::str(A, XqFreeAlgebraOrQuotient::elem(H->value())),
                "30xy+11333445/5173168y")
          << H->getName();
    }
}

TEST(NCHeaps, MathicSelfTest)
{
  // The function reports only by printing, so its output is captured and compared as a whole. In
  // the first part equal keys are popped one by one.
  testing::internal::CaptureStdout();
  tryOutMathicCode();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "trying out mathic code!\npopped: 42\npopped: 7\npopped: 7\npopped: 3\npopped: 2\n"
            // the merged 7 + 7 keeps the place of the 7s
            "trying out mathic code, part 2!\npopped: 42\npopped: 1014\npopped: 3\npopped: 2\n");
}
