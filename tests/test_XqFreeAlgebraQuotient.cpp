// Quotients of free algebras: results built from scratch or by products are
// normal forms; sums are not reduced again; lifting and promotion to and
// from the ambient algebra.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "interface/ringelement.hpp"
#include "NCAlgebras/FreeAlgebraQuotient.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "support/collected-fixture.hpp"
#include "support/freealg.hpp"
#include "support/polys.hpp"
#include "XqFreeAlgebra.hpp"
#include "XqFreeAlgebraQuotient.hpp"

namespace {

// Holds the ambient algebra QQ{x,y}; each test builds the quotient it needs from the text of its
// relations.
class QuotientTest : public xqtest::CollectedTest
{
 protected:
  const XqFreeAlgebra *A = xqtest::make_free_algebra("QQ", {"x", "y"});
  const Ring *K = A->coefficientRing();

  const XqFreeAlgebraQuotient *quotient(const std::string &basis)
  {
    // Empty text needs zero_matrix, which gives the 1 x 0 matrix meaning no relations.
    const Matrix *M = basis.empty() ? xqtest::zero_matrix(A, 1, 0) : xqtest::matrix(A, basis);
    const XqFreeAlgebraQuotient *Q = XqFreeAlgebraQuotient::create(A, M, 10);
    // Registering the names lets xqtest::poly parse text directly in Q. Null is passed through, so
    // a test can assert on it.
    if (Q != nullptr) xqtest::set_variable_names(Q, {"x", "y"});
    return Q;
  }
  std::string str(const Ring *R, ring_elem f) { return xqtest::str(R, f); }
};

}  // namespace

TEST_F(QuotientTest, CommutatorMakesProductsEqual)
{
  const XqFreeAlgebraQuotient *Q = quotient("x*y - y*x");
  ASSERT_NE(Q, nullptr);
  buffer o;
  Q->text_out(o);
  EXPECT_EQ(o.to_std_string(), "Quotient of QQGMP{x,y}");
  // The relation rewrites xy to yx, so both products end as the same word.
  ring_elem xy = Q->mult(Q->var(0), Q->var(1)), yx = Q->mult(Q->var(1), Q->var(0));
  EXPECT_EQ(str(Q, xy), "yx");
  EXPECT_EQ(str(Q, yx), "yx");
  EXPECT_TRUE(Q->is_equal(xy, yx));
  // (x + y)^2 = x^2 + 2yx + y^2 in the commutative quotient
  EXPECT_EQ(str(Q, Q->power(Q->add(Q->var(0), Q->var(1)), 2)), "x^2+2yx+y^2");
  // Both words reduce to yxx: xyx in one step, xxy by way of xyx. Their difference is therefore
  // zero.
  EXPECT_EQ(str(Q, xqtest::poly(Q, "x*y*x - x*x*y")), "0");
}

TEST_F(QuotientTest, SquareZero)
{
  const XqFreeAlgebraQuotient *Q = quotient("x*x");
  ring_elem x = Q->var(0);
  EXPECT_TRUE(Q->is_zero(Q->power(x, 2)));
  EXPECT_EQ(str(Q, Q->power(x, 1)), "x");
  EXPECT_EQ(str(Q, Q->add(x, x)), "2x");
  // The product expands to x^2 + xy + yx + y^2, and only x^2 vanishes; xy and yx stay apart
  // because nothing makes the variables commute.
  EXPECT_EQ(str(Q, Q->mult(Q->add(x, Q->var(1)), Q->add(x, Q->var(1)))), "xy+yx+y^2");

  ring_elem r;
  // Promotion from the ambient algebra reduces: x^2 drops out and y remains.
  EXPECT_TRUE(Q->promote(A, xqtest::poly(A, "x*x + y"), r));
  EXPECT_EQ(str(Q, r), "y");
  EXPECT_TRUE(Q->promote(K, K->from_long(3), r));
  EXPECT_EQ(str(Q, r), "3");
  ring_elem f = xqtest::poly(Q, "x*y + 2");
  EXPECT_TRUE(Q->lift(A, f, r));
  // Lifting to the ambient algebra hands back the very same Poly, not a copy, so the two elements
  // share storage.
  EXPECT_EQ(r.get_ptr<const Poly>(), f.get_ptr<const Poly>());
  EXPECT_FALSE(Q->lift(K, f, r));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Q->lift(K, Q->from_long(2), r));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the quotient prints nothing
  EXPECT_EQ(str(K, r), "2");

  const int vp[] = {3, 0, 2};  // x^2
  // Both forms of makeTerm must reduce, the one returning an element and the one filling a Poly.
  EXPECT_TRUE(Q->is_zero(Q->makeTerm(K->from_long(5), vp)));
  Poly p;
  Q->makeTerm(p, K->from_long(5), vp);
  EXPECT_TRUE(p.isZero());
}

TEST_F(QuotientTest, NoRelationsReduceNothing)
{
  const XqFreeAlgebraQuotient *Q = quotient("");
  ASSERT_NE(Q, nullptr);
  ring_elem f = xqtest::poly(Q, "(x + y)^3");
  EXPECT_EQ(Q->freeAlgebraQuotient().basis().size(), 0u);
  // Elements of Q can be compared by A because both rings represent them as a Poly. With an empty
  // basis the power matches the one computed in A.
  EXPECT_TRUE(A->is_equal(f, xqtest::poly(A, "(x + y)^3")));
  EXPECT_EQ(Q->n_vars(), 2);
  EXPECT_EQ(Q->coefficientRing(), K);
}

TEST_F(QuotientTest, ConstantsUnitsAndFailures)
{
  const XqFreeAlgebraQuotient *Q = quotient("y*y*y - 1");
  // y is a unit of the quotient, but invert only knows the constants
  EXPECT_EQ(str(Q, Q->power(Q->var(1), 4)), "y");
  EXPECT_EQ(str(Q, Q->invert(Q->from_long(4))), "1/4");
  EXPECT_EQ(str(Q, Q->divide(Q->var(0), Q->from_long(2))), "1/2x");
  EXPECT_THROW(Q->invert(Q->var(1)), exc::engine_error);
  EXPECT_THROW(Q->lead_coefficient(rawARingZZp(7), Q->var(0)), exc::engine_error);
  EXPECT_EQ(Q->index_of_var(Q->var(1)), 1);
  ring_elem u, v;
  EXPECT_THROW(Q->syzygy(Q->var(0), Q->var(1), u, v), exc::internal_error);
  EXPECT_NE(Q->get_heft_vector(), nullptr);  // the ambient algebra's heft
  EXPECT_EQ(Q->get_heft_vector()->array[0], 1);

  // a matrix over another ring is refused
  clear_error();
  // The matrix is over K, not over A, so create returns null and leaves a message.
  EXPECT_EQ(XqFreeAlgebraQuotient::create(A, xqtest::matrix(K, "1"), 3), nullptr);
  EXPECT_EQ(take_error_message(), "expected a matrix over the free algebra");
}

TEST_F(QuotientTest, ListFormAndTermsThroughTheBoundary)
{
  const XqFreeAlgebraQuotient *Q = quotient("x*y - y*x");
  clear_error();
  // The parser's result is already reduced: 2xy + 1 is stored as 2yx + 1, hence the two terms
  // below.
  RingElement *f = RingElement::make_raw(Q, xqtest::poly(Q, "2*x*y + 1"));
  engine_RawArrayPairOrNull lf = IXq_RingElement_list_form(K, f);
  ASSERT_NE(lf, nullptr);
  ASSERT_EQ(lf->monoms->len, 2);
  const int *m = lf->monoms->array[0]->ints();
  EXPECT_EQ(std::vector<int>(m, m + 5), (std::vector<int>{5, 0, 1, 1, 1}));  // y x
  // a term made through the boundary is reduced: x y becomes y x
  const int xy[] = {5, 1, 1, 0, 1};
  // The record reads from its last pair as x then y, and the coefficient taken from lf is 2, so
  // the reduced term is 2yx.
  const RingElement *t = IXq_RingElement_term(Q, lf->coeffs->array[0], EngineMonomial::make(xy));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(str(Q, t->get_value()), "2yx");
}

// Compares the quotient's arithmetic with a simple model of ZZ/101[x,y,z] on random polynomials.
// The model maps exponent vectors to coefficients in 1..100; zero coefficients are erased because
// a polynomial does not list such terms.
TEST_F(QuotientTest, CommutatorQuotientMultipliesLikePolynomials)
{
  // ZZ/101{x,y,z} modulo the commutators: normal forms are the words with
  // letters in decreasing index order, products those of ZZ/101[x,y,z]
  const XqFreeAlgebra *B = xqtest::make_free_algebra("ZZ/101", {"x", "y", "z"});
  const Ring *L = B->coefficientRing();
  const XqFreeAlgebraQuotient *Q = XqFreeAlgebraQuotient::create(
      B, xqtest::matrix(B, "x*y - y*x, x*z - z*x, y*z - z*y"), 20);
  ASSERT_NE(Q, nullptr);
  typedef std::map<std::vector<int>, long> Commutative;
  // Translates an element of Q into the model by counting the letters of each word, so yxx becomes
  // {2, 1, 0}. Assigning instead of adding is enough: words with letters in decreasing order are
  // fixed by their counts, so no two terms share a key.
  auto exponents = [&](ring_elem f) {
    Commutative r;
    const Poly *p = XqFreeAlgebraOrQuotient::poly(f);
    for (auto i = p->cbegin(); i != p->cend(); ++i)
      {
        Word w;
        B->freeAlgebra().monoid().wordFromMonom(w, i.monom());
        for (int j = 1; j < w.size(); j++) EXPECT_GE(w[j - 1], w[j]);  // a normal word
        std::vector<int> e(3, 0);
        for (int v : w) e[static_cast<size_t>(v)]++;
        buffer o;
        L->elem_text_out(o, i.coeff(), true, false, false);
        // The printed coefficient may be negative, and % keeps the sign in C++. Adding 101 brings
        // it into 0..100: -50 becomes 51.
        r[e] = (std::stol(o.to_std_string()) % 101 + 101) % 101;
      }
    return r;
  };
  // The fixed seed makes the generator produce the same numbers on every run, so a failure can be
  // repeated.
  std::mt19937 gen(5);
  for (int round = 0; round < 20; round++)
    {
      ring_elem f[2];
      Commutative c[2];
      for (int k = 0; k < 2; k++)
        {
          f[k] = Q->from_long(0);
          for (int t = 0; t < 4; t++)
            {
              std::vector<int> e = {static_cast<int>(gen() % 3), static_cast<int>(gen() % 3),
                                    static_cast<int>(gen() % 3)};
              // Lies in 1..100, so a single term is never zero modulo 101.
              long a = 1 + static_cast<long>(gen() % 100);
              // the word x^a y^b z^c, written in an arbitrary letter order
              std::vector<int> letters;
              // Appends e[v] copies of letter v: exponents {2, 0, 1} give 0, 0, 2 before the
              // shuffle.
              for (int v = 0; v < 3; v++) letters.insert(letters.end(), e[v], v);
              std::shuffle(letters.begin(), letters.end(), gen);
              Poly *term = new Poly;
              Q->freeAlgebraQuotient().from_word(*term, L->from_long(a), letters);
              f[k] = Q->add(f[k], XqFreeAlgebraOrQuotient::elem(term));
              // The same exponents may be drawn twice for one polynomial. The model then adds the
              // coefficients, as Q->add does, and the sum can become 0.
              c[k][e] = (c[k][e] + a) % 101;
            }
          // erase returns the next position, so the iterator advances here and not in the loop
          // header.
          for (auto i = c[k].begin(); i != c[k].end();) i = i->second == 0 ? c[k].erase(i) : ++i;
          // Checks the factors before multiplying, so a failure in from_word or add shows up apart
          // from one in mult.
          EXPECT_EQ(exponents(f[k]), c[k]);
        }
      Commutative prod;
      for (auto &s : c[0])
        for (auto &t : c[1])
          {
            std::vector<int> e = {s.first[0] + t.first[0], s.first[1] + t.first[1],
                                  s.first[2] + t.first[2]};
            // Different pairs can give the same exponents, so the products are summed. Reducing at
            // each step keeps the value before % at or below 100 + 100 * 100 = 10100.
            prod[e] = (prod[e] + s.second * t.second) % 101;
          }
      for (auto i = prod.begin(); i != prod.end();) i = i->second == 0 ? prod.erase(i) : ++i;
      EXPECT_EQ(exponents(Q->mult(f[0], f[1])), prod);
      // Swapping the factors must give an equal element, since all three commutators are
      // relations.
      EXPECT_TRUE(Q->is_equal(Q->mult(f[0], f[1]), Q->mult(f[1], f[0])));
    }
}
