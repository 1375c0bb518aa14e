// Hilbert-series numerators: known examples, and random monomial ideals
// against Frobby's Hilbert-Poincare series.
#include <gtest/gtest.h>

#include <frobby.h>
#include <gmpxx.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monideal.hpp"
#include "platform/computations/hilb.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "support/monideals.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using namespace xqtest;

namespace {

typedef std::map<std::vector<int>, mpz_class> Series;

std::vector<std::string> names(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back("x" + std::to_string(i));
  return v;
}

// Coefficients of an element of a degree ring, by degree vector.
Series coefficients(const RingElement *h)
{
  const PolyRing *D = h->get_ring()->cast_to_PolyRing();
  Series s;
  int nd = D->n_vars();
  std::vector<int> e(static_cast<size_t>(nd > 0 ? nd : 1));
  for (const Nterm *t = h->get_value().get_poly(); t != nullptr; t = t->next)
    {
      D->getMonoid()->to_expvector(t->monom, e.data());
      std::pair<bool, long> c = D->getCoefficients()->coerceToLongInteger(t->coeff);
      EXPECT_TRUE(c.first);
      s[std::vector<int>(e.begin(), e.begin() + nd)] = c.second;
    }
  return s;
}

class Consumer : public Frobby::PolynomialConsumer
{
 public:
  std::vector<std::pair<mpz_class, std::vector<long>>> terms;
  size_t nvars = 0;
  void polynomialBegin(size_t varCount) override { nvars = varCount; }
  void consume(const mpz_t coefficient, mpz_ptr *exponentVector) override
  {
    std::vector<long> e(nvars);
    for (size_t i = 0; i < nvars; i++) e[i] = mpz_get_si(exponentVector[i]);
    terms.emplace_back(mpz_class(coefficient), e);
  }
};

Frobby::Ideal frobby_ideal(int n, const std::vector<Exps> &gens)
{
  Frobby::Ideal F(static_cast<size_t>(n));
  for (const Exps &g : gens)
    for (int i = 0; i < n; i++) F.addExponent(g[i]);
  return F;
}

// Frobby's multigraded numerator with x_i replaced by t^(deg x_i).
Series frobby_numerator(int n, const std::vector<Exps> &gens, int ndeg,
                        const std::vector<int> &degrees)
{
  Frobby::Ideal F = frobby_ideal(n, gens);
  Consumer c;
  Frobby::multigradedHilbertPoincareSeries(F, c);
  Series s;
  for (auto &t : c.terms)
    {
      std::vector<int> d(static_cast<size_t>(ndeg), 0);
      for (int i = 0; i < n; i++)
        for (int k = 0; k < ndeg; k++)
          d[k] += static_cast<int>(t.second[i]) * degrees[static_cast<size_t>(i * ndeg + k)];
      s[d] += t.first;
    }
  for (auto it = s.begin(); it != s.end();)
    it = (it->second == 0) ? s.erase(it) : std::next(it);
  return s;
}

Series univariate(std::map<int, long> m)
{
  Series s;
  for (auto &t : m) s[{t.first}] = t.second;
  return s;
}

}  // namespace

TEST(HilbertNumerator, RationalNormalCurves)
{
  // Lead terms of the twisted cubic in a, b, c, d.
  const PolyRing *R4 = make_poly_ring("QQ", {"a", "b", "c", "d"});
  MonomialIdeal *cubic = monideal(R4, {{0, 2, 0, 0}, {0, 1, 1, 0}, {0, 0, 2, 0}});
  RingElement *h = hilb_comp::hilbertNumerator(cubic);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(coefficients(h), univariate({{0, 1}, {2, -3}, {3, 2}}));
  EXPECT_EQ(str(h), "2T^3-3T^2+1");

  // The rational normal quartic in five variables.
  const PolyRing *R5 = make_poly_ring("QQ", {"a", "b", "c", "d", "e"});
  MonomialIdeal *quartic = monideal(R5, {{0, 2, 0, 0, 0},
                                         {0, 1, 1, 0, 0},
                                         {0, 1, 0, 1, 0},
                                         {0, 0, 2, 0, 0},
                                         {0, 0, 1, 1, 0},
                                         {0, 0, 0, 2, 0}});
  EXPECT_EQ(coefficients(hilb_comp::hilbertNumerator(quartic)),
            univariate({{0, 1}, {2, -6}, {3, 8}, {4, -3}}));

  // The zero ideal has numerator 1, the unit ideal 0.
  EXPECT_EQ(coefficients(hilb_comp::hilbertNumerator(new MonomialIdeal(R4))),
            univariate({{0, 1}}));
  EXPECT_TRUE(hilb_comp::hilbertNumerator(monideal(R4, {{0, 0, 0, 0}}))->is_zero());
}

TEST(HilbertNumerator, RandomIdealsAgreeWithFrobby)
{
  std::mt19937 gen(3);
  for (int round = 0; round < 60; round++)
    {
      int n = 1 + round % 7;
      int maxexp = 1 + round % 4;
      std::vector<Exps> g = random_monomials(gen, n, 1 + (round * 7) % 25, maxexp, 4);
      const PolyRing *R = make_poly_ring("ZZ/101", names(n));
      RingElement *h = hilb_comp::hilbertNumerator(monideal(R, g));
      ASSERT_NE(h, nullptr);
      std::vector<int> ones(static_cast<size_t>(n), 1);
      EXPECT_EQ(coefficients(h), frobby_numerator(n, g, 1, ones)) << "round " << round;
    }
}

TEST(HilbertNumerator, RandomMultigradedIdealsAgreeWithFrobby)
{
  std::mt19937 gen(8);
  std::uniform_int_distribution<int> deg(0, 3);
  for (int round = 0; round < 40; round++)
    {
      int n = 2 + round % 5;
      std::vector<int> degrees;
      for (int i = 0; i < 2 * n; i++) degrees.push_back(deg(gen));
      for (int i = 0; i < n; i++)
        if (degrees[2 * i] + degrees[2 * i + 1] == 0) degrees[2 * i] = 1;
      const PolyRing *R =
          make_graded_poly_ring(coefficient_ring("QQ"), names(n), "grevlex", 2, degrees);
      std::vector<Exps> g = random_monomials(gen, n, 1 + round % 15, 3, 3);
      RingElement *h = hilb_comp::hilbertNumerator(monideal(R, g));
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(coefficients(h), frobby_numerator(n, g, 2, degrees)) << "round " << round;
    }
}

TEST(HilbertNumerator, LargerIdealsAgreeWithFrobby)
{
  // Generators of three to six variables (Frobby's series grows quickly
  // with the ideal; these stay well below a second).
  std::mt19937 gen(99);
  for (int round = 0; round < 3; round++)
    {
      int n = 10 + 2 * round;
      size_t ngens = static_cast<size_t>(40 + 15 * round);
      std::vector<Exps> g;
      for (const Exps &e : random_monomials(gen, n, 3 * static_cast<int>(ngens), 1 + round % 2, 6))
        {
          int k = 0;
          for (int x : e) k += x > 0;
          if (k >= 3 && g.size() < ngens) g.push_back(e);
        }
      const PolyRing *R = make_poly_ring("ZZ/101", names(n));
      RingElement *h = hilb_comp::hilbertNumerator(monideal(R, g));
      ASSERT_NE(h, nullptr);
      std::vector<int> ones(static_cast<size_t>(n), 1);
      EXPECT_EQ(coefficients(h), frobby_numerator(n, g, 1, ones)) << "round " << round;
    }
}

TEST(HilbertNumerator, LeadTermMatrixSumsTheComponents)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"a", "b", "c"});
  // F = R^2 with degrees 0 and 1 (the matrix builder's target has degree 0:
  // give it the degrees through a module of our own).
  FreeModule *F = R->make_FreeModule();
  const Monoid *D = R->getDegreeMonoid();
  int *d0 = D->make_one();
  int *d1 = D->make_one();
  int one = 1;
  D->from_expvector(&one, d1);
  F->append(d0);
  F->append(d1);
  MatrixConstructor mat(F, 0);
  // Component 0: a^2, ab (the second column also has a smaller term in
  // component 1, which is not its lead term); component 1: c.
  mat.append(R->make_vec(0, poly(R, "a2")));
  vec v = R->make_vec(0, poly(R, "ab"));
  vec w = R->make_vec(1, poly(R, "c"));
  R->add_vec_to(v, w);
  mat.append(v);
  mat.append(R->make_vec(1, poly(R, "c")));
  mat.append(nullptr);
  Matrix *M = mat.to_matrix();
  RingElement *h = hilb_comp::hilbertNumerator(M);
  ASSERT_NE(h, nullptr);
  // N(a^2, ab) = 1 - 2t^2 + t^3; t N(c) = t - t^2.
  EXPECT_EQ(coefficients(h), univariate({{0, 1}, {1, 1}, {2, -3}, {3, 1}}));

  // No columns: the free module's numerator.
  MatrixConstructor empty(F, 0);
  EXPECT_EQ(coefficients(hilb_comp::hilbertNumerator(empty.to_matrix())),
            univariate({{0, 1}, {1, 1}}));
}

TEST(HilbertNumerator, InterruptGivesNull)
{
  std::mt19937 gen(4);
  const PolyRing *R = make_poly_ring("ZZ/101", names(10));
  MonomialIdeal *I = monideal(R, random_monomials(gen, 10, 40, 2, 4));
  host::raise_interrupt();
  EXPECT_EQ(hilb_comp::hilbertNumerator(I), nullptr);
  host::clear_interrupt();
  host::raise_interrupt_after(3);
  EXPECT_EQ(hilb_comp::hilbertNumerator(I), nullptr);
  host::clear_interrupt();
  host::raise_interrupt_after(0);
  EXPECT_NE(hilb_comp::hilbertNumerator(I), nullptr);
}

TEST(HilbertNumerator, CoefficientOfADegree)
{
  const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c", "d"});
  RingElement *h = hilb_comp::hilbertNumerator(monideal(R, {{0, 2, 0, 0}, {0, 1, 1, 0}, {0, 0, 2, 0}}));
  clear_error();
  EXPECT_EQ(hilb_comp::coeff_of(h, 0), 1);
  EXPECT_FALSE(error());
  // A difference whose lowest term is in degree 2.
  RingElement *one = RingElement::make_raw(h->get_ring(), h->get_ring()->from_long(1));
  RingElement *diff = *h - *one;
  EXPECT_EQ(hilb_comp::coeff_of(diff, 2), -3);
  EXPECT_EQ(hilb_comp::coeff_of(diff, 1), 0);
  EXPECT_FALSE(error());
  // Asking above a nonzero lower term reports.
  EXPECT_EQ(hilb_comp::coeff_of(diff, 3), 0);
  EXPECT_TRUE(error());
  clear_error();
}

TEST(HilbertNumerator, QuotientRingsAddTheirLeadTerms)
{
  // QQ[x, y]/(x^2): the ideal (y^3) has numerator (1 - t^2)(1 - t^3).
  const PolyRingQuotient *S = quotient_ring("QQ", {"x", "y"}, {"x^2"});
  MonomialIdeal *I = monideal(S, {{0, 3}});
  RingElement *h = hilb_comp::hilbertNumerator(I);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(coefficients(h), univariate({{0, 1}, {2, -1}, {3, -1}, {5, 1}}));
  // The same through a lead-term matrix over S.
  const Matrix *m = matrix(S, "y3");
  EXPECT_EQ(coefficients(hilb_comp::hilbertNumerator(m)), coefficients(h));

  // Over the integers the quotient's lead terms carry coefficients: refused.
  const PolyRingQuotient *Z = quotient_ring("ZZ", {"x", "y"}, {"2x"});
  EXPECT_THROW(hilb_comp::hilbertNumerator(monideal(Z, {{0, 1}})), exc::engine_error);
}

// The numerator of a free module is that of a zero matrix with that target:
// sum of t^deg(e_j), times the ring's numerator over a quotient ring.
TEST(HilbertNumerator, FreeModuleAgreesWithZeroMatrix)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  const PolyRingQuotient *Q = quotient_ring("ZZ/101", {"x", "y"}, {"x^2"});
  const Ring *rings[] = {R, Q};
  for (const Ring *S : rings)
    {
      // The source of [x, y^2, 0] has degrees 1, 2, 0.
      const Matrix *m = matrix(S, "x, y^2, 0");
      const FreeModule *F = m->cols();
      RingElement *a = hilb_comp::hilbertNumerator(F);
      RingElement *b = hilb_comp::hilbertNumerator(Matrix::zero(F, S->make_FreeModule(2)));
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(a->get_ring()->is_equal(a->get_value(), b->get_value())) << str(a) << " vs " << str(b);
      EXPECT_EQ(hilb_comp::coeff_of(a, 0), 1);
    }
  // 1 + t + t^2 over the polynomial ring.
  RingElement *free_part = hilb_comp::hilbertNumerator(matrix(R, "x, y^2, 0")->cols());
  int nterms = 0;
  for (const Nterm *t = free_part->get_value().get_poly(); t != nullptr; t = t->next) nterms++;
  EXPECT_EQ(nterms, 3);
  EXPECT_EQ(hilb_comp::hilbertNumerator(R->make_FreeModule(0))->get_value().get_poly(), nullptr);
}
