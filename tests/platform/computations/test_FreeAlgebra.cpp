// Free-algebra arithmetic: products in word order, powers, sums, monic
// forms, degrees, evaluation and text, checked against a naive expansion.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "platform/computations/FreeAlgebra.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "platform/rings/sum-collector.hpp"
#include "platform/text/buffer.hpp"
#include "support/collected-fixture.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"

namespace {

// Gives a reference to the polynomial held by the ring element, without copying it.
const Poly &P(ring_elem f) { return *XqFreeAlgebraOrQuotient::poly(f); }

std::string text(const FreeAlgebra &F, const Poly &f)
{
  buffer o;
  F.elem_text_out(o, f, true, false, false);
  return o.to_std_string();
}

// Terms descend strictly, no coefficient is zero, records are consistent.
void expect_invariants(const FreeAlgebra &F, const Poly &f)
{
  const FreeMonoid &M = F.monoid();
  size_t ints = 0;
  int n = 0;
  for (auto i = f.cbegin(); i != f.cend(); ++i, ++n)
    {
      EXPECT_FALSE(F.coefficientRing()->is_zero(i.coeff()));
      // The first integer of a monomial record is the length of the whole record. Adding these up
      // must give the size of the monomial storage, or the iterator would step to a wrong place.
      ints += static_cast<size_t>(i.monom()[0]);
      MonomialVector again;
      Word w;
      // Rebuilds the record from its word and compares the two, so that whatever the record stores
      // besides the letters must agree with them.
      M.wordFromMonom(w, i.monom());
      M.monomInsertFromWord(again, w);
      EXPECT_TRUE(M.isEqual(i.monom(), Monom(again.data())));
      auto j = i;
      ++j;
      if (j != f.cend())
        {
          // A result of 1 means strictly greater. Two equal neighbours that were not merged would
          // fail here, as would terms out of order.
          EXPECT_EQ(M.compare(i.monom(), j.monom()), 1);
        }
    }
  EXPECT_EQ(n, f.numTerms());
  EXPECT_EQ(ints, f.monomials().size());
}

// A polynomial over ZZ/p as a map from words to residues.
typedef std::map<std::vector<int>, long> Naive;

Naive naive(const FreeAlgebra &F, const Poly &f, long p)
{
  Naive r;
  for (auto i = f.cbegin(); i != f.cend(); ++i)
    {
      Word w;
      F.monoid().wordFromMonom(w, i.monom());
      buffer o;
      F.coefficientRing()->elem_text_out(o, i.coeff(), true, false, false);
      long c = std::stol(o.to_std_string());
      // Coefficients may print as negative representatives and % keeps the sign in C++, so p is
      // added before the second reduction: -50 becomes 51 for p = 101.
      r[std::vector<int>(w.begin(), w.end())] = ((c % p) + p) % p;
    }
  return r;
}

// Multiplies by joining words, the left factor's letters first, which is the whole of the
// noncommutative rule. The map merges equal words.
Naive naive_mult(const Naive &f, const Naive &g, long p)
{
  Naive r;
  for (auto &s : f)
    for (auto &t : g)
      {
        std::vector<int> w = s.first;
        w.insert(w.end(), t.first.begin(), t.first.end());
        long &c = r[w];
        c = (c + s.second * t.second) % p;
      }
  // Words whose coefficients cancelled are removed, because the engine's polynomials hold no zero
  // terms and the maps are compared for equality.
  for (auto i = r.begin(); i != r.end();)
    i = i->second == 0 ? r.erase(i) : std::next(i);
  return r;
}

class FreeAlgebraTest : public xqtest::CollectedTest
{
 protected:
  const XqFreeAlgebra *A = xqtest::make_free_algebra("ZZ/101", {"x", "y", "z"});
  const XqFreeAlgebra *Q = xqtest::make_free_algebra("QQ", {"x", "y", "z"});
  // Members are initialized in the order of declaration, so these references must stay below the
  // two algebras they refer to.
  const FreeAlgebra &F = A->freeAlgebra();
  const FreeAlgebra &FQ = Q->freeAlgebra();
  ring_elem a(const std::string &s) { return xqtest::poly(A, s); }
  ring_elem q(const std::string &s) { return xqtest::poly(Q, s); }
};

}  // namespace

TEST_F(FreeAlgebraTest, ProductsKeepTheWordOrder)
{
  Poly r;
  // The products -xy and yx are different words and do not cancel, unlike in a commutative ring.
  F.mult(r, P(a("x + y")), P(a("x - y")));
  EXPECT_EQ(text(F, r), "x^2-xy+yx-y^2");
  expect_invariants(F, r);
  r.clear();
  F.mult(r, P(a("x - y")), P(a("x + y")));
  EXPECT_EQ(text(F, r), "x^2+xy-yx-y^2");
  // cancellation inside the merge
  r.clear();
  // Expands to xyxy - xy + xy - 1, so the two middle terms must vanish while the products are
  // merged.
  F.mult(r, P(a("x*y + 1")), P(a("x*y - 1")));
  EXPECT_EQ(text(F, r), "xyxy-1");
  r.clear();
  F.mult(r, P(a("x")), P(a("0")));
  EXPECT_TRUE(r.isZero());
}

TEST_F(FreeAlgebraTest, PowerOfASumHasBinomialCoefficients)
{
  Poly r;
  FQ.power(r, P(q("x + y + 1")), 4);
  // There are 1 + 2 + 4 + 8 + 16 = 31 words. The constant 1 commutes with the letters, so a word
  // of length k arises once for each choice of its k places among four factors, which makes its
  // coefficient 4 over k.
  EXPECT_EQ(r.numTerms(), 31);  // every word in x, y of length at most 4
  expect_invariants(FQ, r);
  const int binom[] = {1, 4, 6, 4, 1};
  for (auto i = r.cbegin(); i != r.cend(); ++i)
    {
      Word w;
      FQ.monoid().wordFromMonom(w, i.monom());
      EXPECT_TRUE(globalQQ->is_equal(i.coeff(), globalQQ->from_long(binom[w.size()])));
    }
  Poly one;
  FQ.power(one, P(q("x + y")), 0);
  EXPECT_EQ(text(FQ, one), "1");
}

TEST_F(FreeAlgebraTest, RandomProductsAndPowersAgreeWithNaiveExpansion)
{
  std::mt19937 gen(11);
  auto random_poly = [&]() {
    Poly f;
    // One to six terms with words of up to three letters. Constants, repeated words and zero
    // coefficients can all turn up.
    int nterms = 1 + static_cast<int>(gen() % 6);
    ring_elem sum = A->from_long(0);
    for (int t = 0; t < nterms; t++)
      {
        std::vector<int> letters(gen() % 4);
        for (int &v : letters) v = static_cast<int>(gen() % 3);
        Poly term;
        F.from_word(term, A->coefficientRing()->from_long(static_cast<long>(gen() % 101)),
                    letters);
        // The terms go through the ring's addition rather than being appended, so repeated words
        // are merged and the order is kept. The copy made with new outlives the local term.
        sum = A->add(sum, XqFreeAlgebraOrQuotient::elem(new Poly(term)));
      }
    return sum;
  };
  for (int round = 0; round < 40; round++)
    {
      ring_elem f = random_poly(), g = random_poly();
      Poly r;
      F.mult(r, P(f), P(g));
      expect_invariants(F, r);
      EXPECT_EQ(naive(F, r, 101), naive_mult(naive(F, P(f), 101), naive(F, P(g), 101), 101));
      Poly cube;
      F.power(cube, P(f), 3);
      expect_invariants(F, cube);
      Naive nf = naive(F, P(f), 101);
      EXPECT_EQ(naive(F, cube, 101), naive_mult(naive_mult(nf, nf, 101), nf, 101));
      // sums cancel exactly
      Poly d, s;
      F.subtract(d, P(f), P(f));
      EXPECT_TRUE(d.isZero());
      F.add(s, P(f), P(g));
      expect_invariants(F, s);
    }
}

TEST_F(FreeAlgebraTest, TermProductsAndMonicForms)
{
  const int x = 0, z = 2;
  std::vector<int> left = {z}, right = {x};
  Poly r;
  // The scalar and both words are applied at once: z on the left, xy in the middle, x on the
  // right.
  F.mult_by_term_left_and_right(r, P(a("x*y")), A->coefficientRing()->from_long(3),
                                Word(left.data(), left.data() + 1),
                                Word(right.data(), right.data() + 1));
  EXPECT_EQ(text(F, r), "3zxyx");
  r.clear();
  F.mult_by_term_left(r, P(a("x + 1")), A->coefficientRing()->from_long(2),
                      Word(left.data(), left.data() + 1));
  EXPECT_EQ(text(F, r), "2zx+2z");
  r.clear();
  F.mult_by_term_right(r, P(a("x + 1")), A->coefficientRing()->from_long(1),
                       Word(left.data(), left.data() + 1));
  EXPECT_EQ(text(F, r), "xz+z");

  Poly m;
  FQ.copy(m, P(q("2*x + 4*y")));
  // Divides by the leading coefficient 2, which needs a field; 4y becomes 2y.
  FQ.makeMonicInPlace(m);
  EXPECT_EQ(text(FQ, m), "x+2y");
  Poly s;
  // Computes (xy + x) - 1*(x + y), in which the x terms cancel.
  FQ.subtractScalarMultipleOf(s, P(q("x*y + x")), P(q("x + y")), globalQQ->from_long(1));
  EXPECT_EQ(text(FQ, s), "xy-y");

  Poly lead;
  F.lead_term_as_poly(lead, P(a("3*x*y*z + z")));
  EXPECT_EQ(text(F, lead), "3xyz");
  // The number is a length for the prefix but a starting index for the suffix: the prefix is x,
  // and the suffix drops one letter and leaves yz, which begins with variable 1.
  Word p = F.lead_word_prefix(P(a("x*y*z")), 1), s2 = F.lead_word_suffix(P(a("x*y*z")), 1);
  EXPECT_EQ(p.size(), 1);
  EXPECT_EQ(s2.size(), 2);
  EXPECT_EQ(s2[0], 1);
}

TEST_F(FreeAlgebraTest, PowersWithLargeAndNegativeExponents)
{
  Poly r;
  F.power(r, P(a("2")), -1);
  EXPECT_EQ(text(F, r), "-50");  // 2 * (-50) = 1 mod 101
  // A negative power needs an inverse, which the constant 2 has and x does not.
  EXPECT_THROW(F.power(r, P(a("x")), -1), exc::engine_error);
  mpz_t big;
  // The value 10^20 does not fit a 64-bit integer. The powers of 0 and 1 can be given without
  // multiplying out, while x + 1 has to be refused.
  mpz_init_set_str(big, "100000000000000000000", 10);
  r.clear();
  F.power(r, P(a("1")), big);
  EXPECT_EQ(text(F, r), "1");
  r.clear();
  F.power(r, P(a("0")), big);
  EXPECT_TRUE(r.isZero());
  // Written as a try block because the message is checked too, not just the type of the exception.
  try
    {
      F.power(r, P(a("x + 1")), big);
      ADD_FAILURE() << "no exception";
    }
  catch (const exc::engine_error &e)
    {
      EXPECT_STREQ(e.what(), "exponent too large");
    }
  mpz_clear(big);
}

TEST_F(FreeAlgebraTest, DegreesHeftAndSupport)
{
  // The pair holds the largest degree and whether all terms share it: degrees 2 and 1 give (2,
  // false).
  EXPECT_EQ(F.heft_degree(P(a("x*y + x"))), std::make_pair(2, false));
  EXPECT_EQ(F.heft_degree(P(a("x*y + z*x"))), std::make_pair(2, true));
  EXPECT_TRUE(F.is_homogeneous(P(a("x*y - y*z"))));
  EXPECT_FALSE(F.is_homogeneous(P(a("x*y - y"))));
  EXPECT_TRUE(A->is_homogeneous(a("0")));

  const Monoid *D = F.monoid().degreeMonoid();
  int *d = D->make_one();
  // The return value only tells whether the element is homogeneous. The degree is filled in even
  // when it is false, here with 3 from xyz.
  EXPECT_FALSE(F.multi_degree(P(a("x*y*z + y")), d));
  int e = 0;
  D->to_expvector(d, &e);
  EXPECT_EQ(e, 3);  // the largest degree

  // The variables come back in increasing order and without repeats, although z occurs in both
  // terms and stands first.
  Xq_arrayint s = F.support(P(a("z*x + z")));
  ASSERT_EQ(s->len, 2);
  EXPECT_EQ(s->array[0], 0);
  EXPECT_EQ(s->array[1], 2);
}

TEST_F(FreeAlgebraTest, TextOfElements)
{
  // Neighbouring equal letters are printed as a power, while yx stays in its own order.
  EXPECT_EQ(xqtest::str(A, a("2*x*x*y - y*x + 1")), "2x^2y-yx+1");
  EXPECT_EQ(xqtest::str(A, a("0")), "0");
  EXPECT_EQ(xqtest::str(A, a("-x")), "-x");
  EXPECT_EQ(xqtest::str(Q, q("x/2 - 3")), "1/2x-3");
  buffer o;
  // With all three flags set, a sum is put in parentheses and gets a leading plus sign.
  A->elem_text_out(o, a("x + 1"), true, true, true);
  EXPECT_EQ(o.to_std_string(), "+(x+1)");
}

TEST_F(FreeAlgebraTest, ComparisonAndEquality)
{
  EXPECT_TRUE(A->is_equal(a("x*y + 2"), a("2 + x*y")));
  EXPECT_FALSE(A->is_equal(a("x*y + 2"), a("x*y + 3")));
  EXPECT_FALSE(A->is_equal(a("x*y"), a("y*x")));
  EXPECT_EQ(A->compare_elems(a("x*y"), a("y*x")), 1);
  EXPECT_EQ(A->compare_elems(a("x*y + 1"), a("x*y")), 1);  // a longer list is larger
  EXPECT_EQ(A->compare_elems(a("x"), a("x")), 0);
}

TEST_F(FreeAlgebraTest, SumCollectorMergesEverySummand)
{
  SumCollector *S = A->make_SumCollector();
  S->add(a("x*y + 1"));
  S->add(a("y*x - 1"));
  S->add(a("-x*y + z"));
  EXPECT_EQ(xqtest::str(A, S->getValue()), "yx+z");
  // The first getValue also emptied the collector, so a second call gives zero.
  EXPECT_TRUE(A->is_zero(S->getValue()));
}

TEST_F(FreeAlgebraTest, EvaluationMultipliesImagesLeftToRight)
{
  // x -> y, y -> x + 1, z -> 2
  const RingMap *phi = RingMap::make(xqtest::matrix(A, "y, x + 1, 2"));
  // The word xy maps to y(x + 1) = yx + y, and 3z maps to 6. Multiplying the images in the other
  // order would give xy + y, which is what the word yx yields in the next check.
  EXPECT_EQ(xqtest::str(A, A->eval(phi, a("x*y + 3*z"), 0)), "yx+y+6");
  EXPECT_EQ(xqtest::str(A, A->eval(phi, a("y*x"), 0)), "xy+y");
}
