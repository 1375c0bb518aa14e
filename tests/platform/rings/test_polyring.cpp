// Polynomial rings: term order, arithmetic against FLINT, division, powers,
// overflow reports, degrees and the polynomial structure operations.
#include <gtest/gtest.h>

#include <gc.h>
#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/engine-monomial.hpp"
#include "platform/rings/geobucket.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/sum-collector.hpp"
#include "platform/rings/ZZ.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "support/fresh-process.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

using xqtest::make_poly_ring;
using xqtest::poly;
using xqtest::str;

namespace {

std::vector<std::string> names_of(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back(std::string(1, static_cast<char>('a' + i)));
  return v;
}

std::vector<int> exponents(const PolyRing *R, const Nterm *t)
{
  std::vector<int> e(static_cast<size_t>(R->n_vars()));
  R->getMonoid()->to_expvector(t->monom, e.data());
  return e;
}

// A random polynomial with at most nterms terms of total degree <= deg.
ring_elem random_poly(const PolyRing *R, std::mt19937 &gen, int nterms, int deg, bool rational)
{
  const Ring *K = R->getCoefficients();
  int n = R->n_vars();
  std::uniform_int_distribution<int> coeff(-50, 50), den(1, 9);
  Nterm *f = nullptr;
  for (int k = 0; k < nterms; k++)
    {
      std::vector<int> e(static_cast<size_t>(n), 0);
      int left = std::uniform_int_distribution<int>(0, deg)(gen);
      for (int v = 0; v < n && left > 0; v++)
        {
          int x = std::uniform_int_distribution<int>(0, left)(gen);
          e[static_cast<size_t>(v)] = x;
          left -= x;
        }
      ring_elem c;
      if (rational)
        {
          mpq_t q;
          mpq_init(q);
          mpq_set_si(q, coeff(gen), static_cast<unsigned long>(den(gen)));
          mpq_canonicalize(q);
          K->from_rational(q, c);
          mpq_clear(q);
        }
      else
        c = K->from_long(coeff(gen));
      if (K->is_zero(c)) continue;
      Nterm *t = R->new_term();
      t->coeff = c;
      R->getMonoid()->from_expvector(e.data(), t->monom);
      t->next = f;
      f = t;
    }
  R->sort(f);
  return ring_elem(f);
}

bool strictly_decreasing(const PolyRing *R, ring_elem f)
{
  for (const Nterm *t = f.get_poly(); t != nullptr && t->next != nullptr; t = t->next)
    if (R->getMonoid()->compare(t->monom, t->next->monom) <= 0) return false;
  return true;
}

// ---- FLINT mirrors -------------------------------------------------------------

struct NmodMirror
{
  nmod_mpoly_ctx_t ctx;
  NmodMirror(int n, unsigned long p) { nmod_mpoly_ctx_init(ctx, n, ORD_DEGREVLEX, p); }
  ~NmodMirror() { nmod_mpoly_ctx_clear(ctx); }

  void to_flint(const PolyRing *R, ring_elem f, nmod_mpoly_t A, unsigned long p)
  {
    nmod_mpoly_zero(A, ctx);
    std::vector<ulong> e(static_cast<size_t>(R->n_vars()));
    for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
      {
        std::vector<int> x = exponents(R, t);
        for (size_t i = 0; i < x.size(); i++) e[i] = static_cast<ulong>(x[i]);
        long c = R->getCoefficients()->coerceToLongInteger(t->coeff).second % static_cast<long>(p);
        if (c < 0) c += static_cast<long>(p);
        nmod_mpoly_push_term_ui_ui(A, static_cast<ulong>(c), e.data(), ctx);
      }
    nmod_mpoly_sort_terms(A, ctx);
    nmod_mpoly_combine_like_terms(A, ctx);
  }

  ring_elem from_flint(const PolyRing *R, const nmod_mpoly_t A)
  {
    Nterm *f = nullptr;
    std::vector<ulong> e(static_cast<size_t>(R->n_vars()));
    std::vector<int> x(e.size());
    for (slong i = 0; i < nmod_mpoly_length(A, ctx); i++)
      {
        nmod_mpoly_get_term_exp_ui(e.data(), A, i, ctx);
        for (size_t k = 0; k < e.size(); k++) x[k] = static_cast<int>(e[k]);
        Nterm *t = R->new_term();
        t->coeff = R->getCoefficients()->from_long(
            static_cast<long>(nmod_mpoly_get_term_coeff_ui(A, i, ctx)));
        R->getMonoid()->from_expvector(x.data(), t->monom);
        t->next = f;
        f = t;
      }
    R->sort(f);
    return ring_elem(f);
  }
};

struct FmpqMirror
{
  fmpq_mpoly_ctx_t ctx;
  explicit FmpqMirror(int n) { fmpq_mpoly_ctx_init(ctx, n, ORD_DEGREVLEX); }
  ~FmpqMirror() { fmpq_mpoly_ctx_clear(ctx); }

  // Over QQ, or over ZZ when rational is false.
  void to_flint(const PolyRing *R, ring_elem f, fmpq_mpoly_t A, bool rational = true)
  {
    fmpq_mpoly_zero(A, ctx);
    std::vector<ulong> e(static_cast<size_t>(R->n_vars()));
    fmpq_t c;
    fmpq_init(c);
    for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
      {
        std::vector<int> x = exponents(R, t);
        for (size_t i = 0; i < x.size(); i++) e[i] = static_cast<ulong>(x[i]);
        if (rational)
          fmpq_set_mpq(c, t->coeff.get_ptr<__mpq_struct>());
        else
          {
            fmpz_set_mpz(fmpq_numref(c), t->coeff.get_ptr<__mpz_struct>());
            fmpz_one(fmpq_denref(c));
          }
        fmpq_mpoly_push_term_fmpq_ui(A, c, e.data(), ctx);
      }
    fmpq_clear(c);
    fmpq_mpoly_sort_terms(A, ctx);
    fmpq_mpoly_combine_like_terms(A, ctx);
  }

  ring_elem from_flint(const PolyRing *R, const fmpq_mpoly_t A, bool rational = true)
  {
    Nterm *f = nullptr;
    std::vector<ulong> e(static_cast<size_t>(R->n_vars()));
    std::vector<int> x(e.size());
    fmpq_t c;
    fmpq_init(c);
    mpq_t q;
    mpq_init(q);
    for (slong i = 0; i < fmpq_mpoly_length(A, ctx); i++)
      {
        fmpq_mpoly_get_term_exp_ui(e.data(), A, i, ctx);
        fmpq_mpoly_get_term_coeff_fmpq(c, A, i, ctx);
        fmpq_get_mpq(q, c);
        for (size_t k = 0; k < e.size(); k++) x[k] = static_cast<int>(e[k]);
        Nterm *t = R->new_term();
        if (rational)
          R->getCoefficients()->from_rational(q, t->coeff);
        else
          t->coeff = R->getCoefficients()->from_int(mpq_numref(q));
        R->getMonoid()->from_expvector(x.data(), t->monom);
        t->next = f;
        f = t;
      }
    mpq_clear(q);
    fmpq_clear(c);
    R->sort(f);
    return ring_elem(f);
  }
};

}  // namespace

// ---- term order and text ------------------------------------------------------------

TEST(PolyRing, SquareOfASumInGRevLex)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  ring_elem f = R->power(poly(R, "x+y"), 2);
  const Nterm *t = f.get_poly();
  ASSERT_EQ(R->n_flat_terms(f), 3);
  std::vector<std::vector<int>> exps = {{2, 0}, {1, 1}, {0, 2}};
  std::vector<long> coeffs = {1, 2, 1};
  for (int i = 0; i < 3; i++, t = t->next)
    {
      EXPECT_EQ(exponents(R, t), exps[static_cast<size_t>(i)]);
      EXPECT_EQ(R->getCoefficients()->coerceToLongInteger(t->coeff).second, coeffs[static_cast<size_t>(i)]);
    }
  EXPECT_EQ(str(R, f), "x2+2xy+y2");
  EXPECT_TRUE(R->is_equal(f, R->mult(poly(R, "x+y"), poly(R, "x+y"))));
}

TEST(PolyRing, OrderingsDecideTheLeadTerm)
{
  struct Case
  {
    const char *ordering;
    const char *expected;
  } cases[] = {
      {"grevlex", "ab2+a2c+a"},  {"lex", "a2c+ab2+a"},
      {"revlex", "a+ab2+a2c"},   {"weights{0,0,1},grevlex", "a2c+ab2+a"},
      {"grevlex2", "ab2+a2c+a"}, {"lex4", "a2c+ab2+a"},
  };
  for (const Case &c : cases)
    {
      const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c"}, c.ordering);
      ring_elem f = poly(R, "a + a*b^2 + a^2*c");
      EXPECT_EQ(str(R, f), c.expected) << c.ordering;
      EXPECT_TRUE(strictly_decreasing(R, f)) << c.ordering;
    }
}

TEST(PolyRing, TextOfCoefficientsAndParentheses)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  EXPECT_EQ(str(R, poly(R, "0")), "0");
  EXPECT_EQ(str(R, poly(R, "1")), "1");
  EXPECT_EQ(str(R, poly(R, "-x + 1/2*y - 3")), "-x+1/2y-3");
  buffer o;
  R->elem_text_out(o, poly(R, "x+1"), false, true, true);
  EXPECT_EQ(o.to_std_string(), "+(x+1)");
  const PolyRing *S = make_poly_ring("ZZ/7", {"x_1", "x_2"}, "grevlex");
  EXPECT_EQ(str(S, poly(S, "x_1^2*x_2 + x_2")), "x_1^2*x_2+x_2");
  // Coefficients that are polynomials themselves are parenthesised.
  const PolyRing *T = make_poly_ring(R, {"z"}, "grevlex");
  xqtest::set_variable_names(T, {"z"});
  ring_elem a = T->mult(T->var(0), T->from_long(1));
  ring_elem c;
  ASSERT_TRUE(T->promote(R, poly(R, "x+1"), c));
  EXPECT_EQ(str(T, T->mult(c, a)), "(x+1)z");
}

// ---- arithmetic ---------------------------------------------------------------------

class RandomArithmetic : public ::testing::TestWithParam<int>
{
};

TEST_P(RandomArithmetic, AxiomsDivisionAndFlintOverZZp)
{
  int n = GetParam();
  const unsigned long p = 32003;
  std::mt19937 gen(1234 + static_cast<unsigned>(n));
  for (const char *ordering : {"grevlex", "lex", "grevlex4", "weights{1,2},revlex"})
    {
      const PolyRing *R = make_poly_ring("ZZ/32003", names_of(n), ordering);
      NmodMirror F(n, p);
      nmod_mpoly_t A, B, C;
      nmod_mpoly_init(A, F.ctx);
      nmod_mpoly_init(B, F.ctx);
      nmod_mpoly_init(C, F.ctx);
      for (int round = 0; round < 4; round++)
        {
          ring_elem f = random_poly(R, gen, 30, 6, false);
          ring_elem g = random_poly(R, gen, 25, 5, false);
          ring_elem h = random_poly(R, gen, 10, 4, false);
          ring_elem fg = R->mult(f, g);
          ASSERT_TRUE(strictly_decreasing(R, fg)) << ordering;
          EXPECT_TRUE(R->is_equal(fg, R->mult(g, f)));
          EXPECT_TRUE(R->is_equal(R->mult(fg, h), R->mult(f, R->mult(g, h))));
          EXPECT_TRUE(R->is_equal(R->mult(f, R->add(g, h)), R->add(fg, R->mult(f, h))));
          EXPECT_TRUE(R->is_zero(R->subtract(f, f)));
          EXPECT_TRUE(R->is_equal(R->add(f, R->negate(g)), R->subtract(f, g)));
          if (!R->is_zero(g)) {
            EXPECT_TRUE(R->is_equal(R->divide(fg, g), f)) << ordering;
          }
          F.to_flint(R, f, A, p);
          F.to_flint(R, g, B, p);
          nmod_mpoly_mul(C, A, B, F.ctx);
          EXPECT_TRUE(R->is_equal(fg, F.from_flint(R, C))) << ordering;
        }
      nmod_mpoly_clear(A, F.ctx);
      nmod_mpoly_clear(B, F.ctx);
      nmod_mpoly_clear(C, F.ctx);
    }
  EXPECT_FALSE(error());
}

TEST_P(RandomArithmetic, AxiomsDivisionAndFlintOverQQ)
{
  int n = GetParam();
  std::mt19937 gen(99 + static_cast<unsigned>(n));
  for (const char *ordering : {"grevlex", "lex", "lex(1),grevlex"})
    {
      const PolyRing *R = make_poly_ring("QQ", names_of(n), ordering);
      FmpqMirror F(n);
      fmpq_mpoly_t A, B, C;
      fmpq_mpoly_init(A, F.ctx);
      fmpq_mpoly_init(B, F.ctx);
      fmpq_mpoly_init(C, F.ctx);
      for (int round = 0; round < 3; round++)
        {
          ring_elem f = random_poly(R, gen, 25, 5, true);
          ring_elem g = random_poly(R, gen, 20, 5, true);
          ring_elem h = random_poly(R, gen, 8, 3, true);
          ring_elem fg = R->mult(f, g);
          ASSERT_TRUE(strictly_decreasing(R, fg));
          EXPECT_TRUE(R->is_equal(fg, R->mult(g, f)));
          EXPECT_TRUE(R->is_equal(R->mult(fg, h), R->mult(f, R->mult(g, h))));
          EXPECT_TRUE(R->is_equal(R->mult(f, R->add(g, h)), R->add(fg, R->mult(f, h))));
          EXPECT_TRUE(R->is_zero(R->subtract(fg, R->mult(f, g))));
          if (!R->is_zero(g)) {
            EXPECT_TRUE(R->is_equal(R->divide(fg, g), f));
          }
          F.to_flint(R, f, A);
          F.to_flint(R, g, B);
          fmpq_mpoly_mul(C, A, B, F.ctx);
          EXPECT_TRUE(R->is_equal(fg, F.from_flint(R, C))) << ordering;
        }
      fmpq_mpoly_clear(A, F.ctx);
      fmpq_mpoly_clear(B, F.ctx);
      fmpq_mpoly_clear(C, F.ctx);
    }
  EXPECT_FALSE(error());
}

INSTANTIATE_TEST_SUITE_P(Variables, RandomArithmetic, ::testing::Values(3, 4, 5, 6));

TEST(PolyRing, ProductsOverZZAndNestedCoefficients)
{
  // ZZ (integer fast path) and QQ[a][x, y] (coefficients through the ring
  // interface) agree with the products over QQ.
  std::mt19937 gen(7);
  const PolyRing *RZ = make_poly_ring("ZZ", names_of(3), "grevlex");
  const PolyRing *RQ = make_poly_ring("QQ", names_of(3), "grevlex");
  for (int round = 0; round < 3; round++)
    {
      ring_elem f = random_poly(RZ, gen, 20, 5, false);
      ring_elem g = random_poly(RZ, gen, 20, 5, false);
      ring_elem fq, gq, fgq, back;
      ASSERT_TRUE(RQ->promote(RZ, f, fq));
      ASSERT_TRUE(RQ->promote(RZ, g, gq));
      fgq = RQ->mult(fq, gq);
      ASSERT_TRUE(RQ->lift(RZ, fgq, back));
      EXPECT_TRUE(RZ->is_equal(back, RZ->mult(f, g)));
    }
  const PolyRing *A = make_poly_ring("QQ", {"a"}, "grevlex");
  const PolyRing *R = make_poly_ring(A, {"x", "y"}, "grevlex");
  xqtest::set_variable_names(R, {"x", "y"});
  ring_elem a;
  ASSERT_TRUE(R->promote(A, A->var(0), a));
  ring_elem f = R->add(R->mult(a, R->var(0)), R->var(1));  // a x + y
  ring_elem g = R->subtract(R->var(0), R->mult(a, R->var(1)));  // x - a y
  ring_elem fg = R->mult(f, g);
  EXPECT_EQ(str(R, fg), "ax2+(-a2+1)xy-ay2");
  EXPECT_TRUE(R->is_equal(R->divide(fg, f), g));
}

TEST(PolyRing, DivisionRemaindersAndMessages)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  ring_elem q;
  ring_elem r = R->remainderAndQuotient(poly(R, "x^3 + y"), poly(R, "x - 1"), q);
  EXPECT_EQ(str(R, q), "x2+x+1");
  EXPECT_EQ(str(R, r), "y+1");
  clear_error();
  R->divide(poly(R, "x^2 + 1"), poly(R, "x + 1"));
  EXPECT_STREQ(error_message(), "polynomial division: the quotient is not exact");
  clear_error();
  EXPECT_THROW(R->divide(poly(R, "x"), R->from_long(0)), exc::division_by_zero_error);
  // Over ZZ a quotient must be exact in the coefficients as well.
  const PolyRing *Z = make_poly_ring("ZZ", {"x"}, "grevlex");
  EXPECT_EQ(str(Z, Z->divide(poly(Z, "4*x^2 - 4"), poly(Z, "2*x + 2"))), "2x-2");
  r = Z->remainderAndQuotient(poly(Z, "3*x + 1"), poly(Z, "2*x"), q);
  EXPECT_TRUE(Z->is_zero(q));
  EXPECT_EQ(str(Z, r), "3x+1");
}

TEST(PolyRing, PowersInversesAndUnits)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  EXPECT_EQ(str(R, R->power(poly(R, "x - y"), 3)), "x3-3x2y+3xy2-y3");
  EXPECT_EQ(str(R, R->power(poly(R, "2*x*y"), 4)), "16x4y4");
  EXPECT_EQ(str(R, R->power(poly(R, "x"), 0)), "1");
  EXPECT_TRUE(R->is_zero(R->power(R->from_long(0), 5)));
  EXPECT_THROW(R->power(R->from_long(0), -1), exc::division_by_zero_error);
  EXPECT_EQ(str(R, R->power(R->from_long(2), -1)), "-50");
  EXPECT_TRUE(R->is_unit(R->from_long(3)));
  EXPECT_FALSE(R->is_unit(poly(R, "x")));
  EXPECT_TRUE(R->is_zero(R->invert(poly(R, "x+1"))));
  clear_error();
  EXPECT_TRUE(R->is_zero(R->power(poly(R, "x"), -2)));
  EXPECT_TRUE(error());
  clear_error();
  mpz_t big;
  mpz_init_set_str(big, "100000000000000000000", 10);
  EXPECT_THROW(R->power(poly(R, "x"), big), exc::engine_error);
  EXPECT_EQ(str(R, R->power(R->from_long(2), big)), "1");  // 2^100 = 1 mod 101
  mpz_clear(big);
}

TEST(PolyRing, LaurentVariablesInvert)
{
  const PolyRing *D = PolyRing::get_degree_ring(2);
  EXPECT_EQ(D->getMonoid()->n_invertible_vars(), 2);
  ring_elem t0 = D->var(0);
  ring_elem inv = D->invert(t0);
  EXPECT_TRUE(D->is_unit(t0));
  EXPECT_TRUE(D->is_equal(D->mult(t0, inv), D->from_long(1)));
  EXPECT_EQ(str(D, D->power(t0, -2)), "T_0^(-2)");
  EXPECT_EQ(str(D, D->mult(D->power(D->var(1), 2), inv)), "T_0^(-1)*T_1^2");
  // Division by a non-monomial stops where no exact quotient can continue.
  ring_elem f = D->add(D->from_long(1), t0);
  ring_elem q;
  ring_elem r = D->remainderAndQuotient(D->from_long(1), f, q);
  EXPECT_FALSE(D->is_zero(r));
  EXPECT_TRUE(D->is_equal(D->divide(D->mult(f, f), f), f));
  EXPECT_EQ(D, PolyRing::get_degree_ring(2));
}

TEST(PolyRing, ExponentOverflowIsReported)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "lex");
  std::vector<int> e = {1 << 30, 0};
  ring_elem f = R->make_term_from_exponents(R->getCoefficients()->from_long(1), e.data());
  int before = safe::ov_count();
  EXPECT_THROW(R->mult(f, f), exc::overflow_error);
  EXPECT_EQ(safe::ov_count(), before + 1);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t + int32_t");
  EXPECT_THROW(R->power(f, 4), exc::overflow_error);
  EXPECT_EQ(safe::last_ov(), "monomial exponent overflow: int32_t * int32_t (mult)");
  // Packed exponents overflow their field.
  const PolyRing *S = make_poly_ring("ZZ/101", {"x", "y"}, "lex4");
  before = safe::ov_count();
  S->power(poly(S, "x"), 100);
  EXPECT_EQ(safe::ov_count(), before);
  EXPECT_THROW(S->power(poly(S, "x"), 128), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
}

// ---- start-up and structure -------------------------------------------------------------

FRESH_PROCESS_TEST(PolyRing, TrivialRingAtStartUpDrawsNoOrderingHash)
{
  IXq_initialize();
  const PolyRing *T = PolyRing::get_trivial_poly_ring();
  EXPECT_EQ(T, PolyRing::get_trivial_poly_ring());
  EXPECT_EQ(T->n_vars(), 0);
  EXPECT_EQ(T->getCoefficients(), globalZZ);
  EXPECT_EQ(T->get_degree_ring(), T);
  EXPECT_EQ(MonomialOrderings::Lex(2)->hash, 23023421);
  EXPECT_EQ(str(T, T->from_long(-7)), "-7");
  EXPECT_TRUE(T->is_equal(T->mult(T->from_long(6), T->from_long(7)), T->from_long(42)));
}

TEST(PolyRing, TermsCoefficientsAndDegrees)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y", "z"}, "grevlex");
  ring_elem f = poly(R, "3*x^2*y + x*z - 5*z^2 + 7");
  EXPECT_EQ(R->n_flat_terms(f), 4);
  EXPECT_EQ(str(R, R->get_terms(3, f, 1, 2)), "xz-5z2");
  EXPECT_EQ(str(R, R->get_terms(3, f, -1, -1)), "7");
  EXPECT_EQ(R->getCoefficients()->coerceToLongInteger(R->lead_flat_coeff(f)).second, 3);
  std::vector<int> e(3);
  R->lead_logical_exponents(3, f, e.data());
  EXPECT_EQ(e, (std::vector<int>{2, 1, 0}));
  int lo = -1, hi = -1;
  R->degree_of_var(2, f, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  R->degree_weights(f, {1, 1, 1}, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 3);
  EXPECT_FALSE(R->is_homogeneous(f));
  EXPECT_TRUE(R->is_homogeneous(poly(R, "x*y - z^2")));
  EXPECT_EQ(R->index_of_var(poly(R, "y")), 1);
  EXPECT_EQ(R->index_of_var(poly(R, "2*y")), -1);
  Xq_arrayint s = R->support(poly(R, "x + z^3"));
  ASSERT_EQ(s->len, 2);
  EXPECT_EQ(s->array[0], 0);
  EXPECT_EQ(s->array[1], 2);
  gc_vector<int> vp;
  R->getMonoid()->to_varpower(R->lead_flat_monomial(poly(R, "x*z")), vp);
  EXPECT_EQ(R->getCoefficients()->coerceToLongInteger(R->get_coeff(R->getCoefficients(), f, vp.data())).second, 1);
  EXPECT_EQ(str(R, R->fromSmallIntegerCoefficients({1, 0, 3}, 1)), "3y2+1");
  EXPECT_EQ(str(R, R->divide_by_var(2, 1, poly(R, "x*z + z^2 + y"))), "x+z");
  EXPECT_EQ(str(R, R->diff(poly(R, "x"), poly(R, "x^3*y + x + y"), 1)), "3x2y+1");
  clear_error();
  R->degree_of_var(0, R->from_long(0), lo, hi);
  EXPECT_STREQ(error_message(), "zero element has no degree");
  clear_error();
}

TEST(PolyRing, Homogenization)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y", "h"}, "grevlex");
  EXPECT_EQ(str(R, R->homogenize(poly(R, "x^3 + x*y + 1"), 2, {1, 1, 1})), "x3+xyh+h3");
  EXPECT_EQ(str(R, R->homogenize(poly(R, "x + 1"), 2, 3, {1, 1, 1})), "xh2+h3");
  clear_error();
  R->homogenize(poly(R, "x^3 + 1"), 2, 1, {1, 1, 1});
  EXPECT_STREQ(error_message(), "homogenization impossible");
  clear_error();
  R->homogenize(poly(R, "x + y"), 1, {1, 2, 1});
  EXPECT_STREQ(error_message(), "homogenization impossible");
  clear_error();
}

TEST(PolyRing, MultiDegreesWithTwoDegrees)
{
  const Ring *K = xqtest::coefficient_ring("ZZ/101");
  const PolyRing *R =
      xqtest::make_graded_poly_ring(K, {"a", "b"}, "grevlex", 2, {1, 0, 0, 1}, {1, 1});
  const Monoid *D = R->getDegreeMonoid();
  EXPECT_EQ(D->n_vars(), 2);
  int *d = D->make_one();
  EXPECT_TRUE(R->multi_degree(poly(R, "a^2*b"), d));
  Xq_arrayint v = to_degree_vector(D, d);
  ASSERT_EQ(v->len, 2);
  EXPECT_EQ(v->array[0], 2);
  EXPECT_EQ(v->array[1], 1);
  EXPECT_FALSE(R->multi_degree(poly(R, "a^2 + b^3"), d));
  v = to_degree_vector(D, d);
  EXPECT_EQ(v->array[0], 2);  // the lcm of (2, 0) and (0, 3)
  EXPECT_EQ(v->array[1], 3);
  EXPECT_EQ(R->getMonoid()->primary_degree(R->lead_flat_monomial(poly(R, "a^2*b"))), 3);
}

TEST(PolyRing, ContentAndAssociates)
{
  const PolyRing *R = make_poly_ring("QQ", {"x"}, "grevlex");
  ring_elem f = poly(R, "6/5*x + 9/10");
  ring_elem c = R->content(f);
  EXPECT_EQ(str(globalQQ, c), "3/10");
  EXPECT_EQ(str(R, R->divide_by_content(f)), "4x+3");
  const PolyRing *Z = make_poly_ring("ZZ", {"x"}, "grevlex");
  EXPECT_EQ(str(globalZZ, Z->content(poly(Z, "-6*x + 4"))), "-2");
  EXPECT_EQ(str(globalZZ, Z->preferred_associate_divisor(poly(Z, "-6*x + 4"))), "-2");
}

TEST(PolyRing, PromoteAndLift)
{
  const PolyRing *Z = make_poly_ring("ZZ", {"x", "y"}, "grevlex");
  const PolyRing *Q = make_poly_ring("QQ", {"x", "y"}, "grevlex");
  ring_elem g;
  ASSERT_TRUE(Q->promote(globalZZ, globalZZ->from_long(5), g));
  EXPECT_EQ(str(Q, g), "5");
  ring_elem back;
  EXPECT_FALSE(Q->lift(Z, poly(Q, "x/2"), back));
  ASSERT_TRUE(Q->lift(Z, poly(Q, "2*x - y"), back));
  EXPECT_EQ(str(Z, back), "2x-y");
  ring_elem k;
  EXPECT_FALSE(Q->lift(globalQQ, poly(Q, "x"), k));
  ASSERT_TRUE(Q->lift(globalQQ, poly(Q, "3/4"), k));
  EXPECT_EQ(str(globalQQ, k), "3/4");
}

TEST(PolyRing, SumCollectorAndInternalAdd)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  SumCollector *H = R->make_SumCollector();
  for (int i = 0; i < 100; i++) H->add(poly(R, "x + y"));
  H->add(poly(R, "x"));
  EXPECT_EQ(str(R, H->getValue()), "-y");  // 101 x + 100 y
  delete H;
  ring_elem f = poly(R, "x^2 + y");
  ring_elem g = poly(R, "-y + 1");
  R->internal_add_to(f, g);
  EXPECT_EQ(str(R, f), "x2+1");
  EXPECT_TRUE(R->is_zero(g));
}

// ---- products through mult_by_term -------------------------------------------------

namespace {

// Anticommuting variables, as the skew-commutative rings build them: the
// product goes through the ring's own mult_by_term.
class TestSkewRing : public PolyRing
{
 public:
  static TestSkewRing *create(const PolyRing *R, std::vector<int> skew)
  {
    TestSkewRing *S = new TestSkewRing;
    S->initialize_poly_ring(R->getCoefficients(), R->getMonoid());
    S->set_skew(SkewMultiplication(R->n_vars(), static_cast<int>(skew.size()), skew.data()));
    return S;
  }
  ring_elem mult_by_term(const ring_elem f, const ring_elem c, const_monomial m) const override
  {
    int n = n_vars();
    std::vector<int> em(static_cast<size_t>(n)), et(static_cast<size_t>(n));
    M_->to_expvector(m, em.data());
    Nterm head;
    Nterm *tail = &head;
    for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
      {
        M_->to_expvector(t->monom, et.data());
        int sign = mSkew.mult_sign(em.data(), et.data());
        if (sign == 0) continue;
        Nterm *u = new_term();
        u->coeff = K_->mult(c, t->coeff);
        if (sign < 0) K_->negate_to(u->coeff);
        M_->mult(m, t->monom, u->monom);
        tail->next = u;
        tail = u;
      }
    tail->next = nullptr;
    return ring_elem(head.next);
  }
};

}  // namespace

TEST(PolyRing, NoncommutativeProductsGoThroughMultByTerm)
{
  const PolyRing *R = make_poly_ring("QQ", {"x", "y", "z"}, "grevlex");
  TestSkewRing *S = TestSkewRing::create(R, {0, 1});
  xqtest::set_variable_names(S, {"x", "y", "z"});
  EXPECT_FALSE(S->is_commutative_ring());
  ring_elem x = S->var(0), y = S->var(1), z = S->var(2);
  EXPECT_EQ(str(S, S->mult(y, x)), "-xy");
  EXPECT_EQ(str(S, S->mult(x, y)), "xy");
  EXPECT_TRUE(S->is_zero(S->mult(x, x)));
  EXPECT_EQ(str(S, S->mult(z, x)), "xz");
  ring_elem f = S->add(x, z), g = S->add(y, z);
  EXPECT_EQ(str(S, S->mult(f, g)), "xy+xz+yz+z2");
  EXPECT_EQ(str(S, S->mult(g, f)), "-xy+xz+yz+z2");
}

TEST(PolyRing, PartsByWeightSurviveCollections)
{
  const PolyRing *R = make_poly_ring("ZZ/32003", {"x", "y"}, "grevlex");
  ring_elem f = R->power(poly(R, "x + y + 1"), 30);
  GC_gcollect();
  long n = 0;
  Xq_arrayint w = Xq_makearrayint(2);
  w->array[0] = 1;
  w->array[1] = 1;
  ring_elem *parts = R->get_parts(w, f, n);
  GC_gcollect();
  ASSERT_EQ(n, 31);
  ring_elem sum = R->from_long(0);
  for (long i = 0; i < n; i++)
    {
      EXPECT_EQ(R->n_flat_terms(parts[i]), static_cast<int>(i) + 1);
      sum = R->add(sum, parts[i]);
    }
  EXPECT_TRUE(R->is_equal(sum, f));
  EXPECT_EQ(R->n_flat_terms(R->get_part(w, f, true, true, 3, 4)), 4 + 5);
  GC_gcollect();
  EXPECT_TRUE(R->is_equal(R->mult(R->power(poly(R, "x + y + 1"), 15), R->power(poly(R, "x + y + 1"), 15)), f));
}

TEST(PolyRing, ListFormTermsAndTopCoefficients)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  const Ring *K = R->getCoefficients();
  engine_RawArrayPairOrNull lf = R->list_form(K, poly(R, "2*x^2 + y"));
  ASSERT_NE(lf, nullptr);
  ASSERT_EQ(lf->monoms->len, 2);
  EXPECT_EQ(str(lf->coeffs->array[0]), "2");
  clear_error();
  EXPECT_EQ(R->list_form(R, poly(R, "x")), nullptr);
  EXPECT_STREQ(error_message(), "expected coefficient ring");
  clear_error();
  std::vector<int> e = {1, 3};
  EXPECT_EQ(str(R, R->make_logical_term(K, K->from_long(5), e.data())), "5xy3");
  EXPECT_EQ(R->coerceToLongInteger(poly(R, "7")).second, 7);
  EXPECT_FALSE(R->coerceToLongInteger(poly(R, "x")).first);
  ring_elem f = poly(R, "x + 1");
  R->mult_coeff_to(K->from_long(3), f);
  EXPECT_EQ(str(R, f), "3x+3");
  R->divide_coeff_to(f, K->from_long(3));
  EXPECT_EQ(str(R, f), "x+1");
  // The smallest variable present and the coefficient vector of its top power.
  vec v = R->make_vec(1, poly(R, "x^2*y + x^2 + y"));
  R->set_entry(v, 0, poly(R, "3*x^2"));
  int var = -1, exp = -1;
  vec top = R->vec_top_coefficient(v, var, exp);
  EXPECT_EQ(var, 0);
  EXPECT_EQ(exp, 2);
  buffer o;
  R->vec_text_out(o, top);
  EXPECT_EQ(o.to_std_string(), "y+1<1>+3<0>");
  EXPECT_EQ(R->vec_locate_lead_term(nullptr, v), 1);
}

TEST(PolyRing, ContentOverPolynomialCoefficients)
{
  // Over a polynomial or quotient coefficient ring no gcd of coefficients is
  // taken: a nonzero element has content 1 and is its own primitive part.
  IXq_initialize();
  const PolyRing *A = make_poly_ring("QQ", {"a"}, "grevlex");
  const PolyRingQuotient *Q = xqtest::quotient_ring("QQ", {"a"}, {"a^2+1"});
  for (const Ring *K : {static_cast<const Ring *>(A), static_cast<const Ring *>(Q)})
    {
      const PolyRing *R = make_poly_ring(K, {"x", "y"}, "grevlex");
      ring_elem a2;  // 2a
      ASSERT_TRUE(R->promote(K, K->mult(K->from_long(2), K->var(0)), a2));
      ring_elem f = R->add(R->mult(a2, R->var(0)), R->mult(R->from_long(4), R->var(1)));
      ring_elem c = R->content(f);
      EXPECT_TRUE(K->is_equal(c, K->from_long(1)));
      EXPECT_TRUE(K->is_zero(R->content(R->from_long(0))));
      EXPECT_TRUE(K->is_equal(R->content(f, R->var(0)), K->from_long(1)));
      EXPECT_TRUE(R->is_equal(R->divide_by_content(f), f));
      ring_elem half = R->divide_by_given_content(f, K->from_long(2));
      EXPECT_TRUE(R->is_equal(R->mult(half, R->from_long(2)), f));
      RingElement *e = RingElement::make_raw(R, f);
      RingElement *ce = e->content();
      EXPECT_EQ(ce->get_ring(), K);
      EXPECT_TRUE(K->is_equal(ce->get_value(), K->from_long(1)));
      RingElement *rest = nullptr;
      e->split_off_content(rest);
      EXPECT_TRUE(R->is_equal(rest->get_value(), f));
    }
}

// ---- large products ---------------------------------------------------------------------

// Products large enough for the FLINT path agree with the sum of
// term-by-polynomial products, in every coefficient ring and order that
// path serves or declines (lex, weights, packed slots, a non-FLINT order);
// exact quotients come back and inexact ones still report.
TEST(PolyRing, LargeProductsAndQuotientsAgreeWithTermSums)
{
  std::mt19937 gen(77);
  for (const char *coeffs : {"ZZ/32003", "QQ", "ZZ"})
    for (const char *ordering : {"grevlex", "lex", "grevlex4", "weights{3,1,2},grevlex"})
      {
        const PolyRing *R = make_poly_ring(coeffs, {"a", "b", "c"}, ordering);
        bool rational = std::string(coeffs) == "QQ";
        ring_elem f = random_poly(R, gen, 60, 8, rational);
        ring_elem g = random_poly(R, gen, 50, 7, rational);
        ring_elem fg = R->mult(f, g);
        ring_elem sum = R->from_long(0);
        for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
          sum = R->add(sum, R->mult_by_term(g, t->coeff, t->monom));
        ASSERT_TRUE(strictly_decreasing(R, fg)) << coeffs << " " << ordering;
        EXPECT_TRUE(R->is_equal(fg, sum)) << coeffs << " " << ordering;
        clear_error();
        EXPECT_TRUE(R->is_equal(R->divide(fg, f), g)) << coeffs << " " << ordering;
        EXPECT_FALSE(error());
        R->divide(R->add(fg, R->from_long(1)), f);
        EXPECT_TRUE(error()) << coeffs << " " << ordering;
        clear_error();
      }
}

// The FLINT path never hides an exponent overflow: products that would
// overflow take the monoid's own path, which reports it.
TEST(PolyRing, LargeProductsStillReportOverflow)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  std::vector<int> e = {1 << 30, 0};
  ring_elem big = R->make_term_from_exponents(R->getCoefficients()->from_long(1), e.data());
  ring_elem f = R->from_long(0);
  for (int i = 0; i < 30; i++) f = R->add(f, R->mult(big, R->power(poly(R, "y"), i)));
  // Overflow is a failure: the product raises it instead of wrapping.
  EXPECT_THROW(R->mult(f, f), exc::engine_error);
}

// Exact quotients over ZZ/p of operands that fill their exponent box go
// through a dense array in lex order: quotients whose terms lie outside the
// dividend's support, orders whose lead terms differ from lex, and
// divisions that fail by a remainder, by a quotient term outside the box or
// by a coefficient all agree with the term-by-term division.
TEST(PolyRing, DenseQuotientsOverZZpAgreeWithDivision)
{
  struct Case
  {
    const char *f, *q;
  };
  const Case cases[] = {
      {"(x+1)^30", "(x-1)^30"},                    // h = (x^2-1)^30: half the cells empty
      {"(x+y+1)^12", "(x-y+2)^9"},
      {"(x+2*y^2+3)^10*(y+1)", "(x*y-5)^8+x^3"},  // lex and grevlex leads differ
      {"(1+x+y+z)^7", "(1+x+y+z)^7+1"},
  };
  for (const char *ordering : {"grevlex", "lex"})
    for (const Case &c : cases)
      {
        const PolyRing *R = make_poly_ring("ZZ/32003", {"x", "y", "z"}, ordering);
        ring_elem f = poly(R, c.f), q = poly(R, c.q);
        ring_elem h = R->mult(f, q);
        clear_error();
        ring_elem got = R->divide(h, f);
        EXPECT_FALSE(error()) << c.f << " " << ordering;
        EXPECT_TRUE(strictly_decreasing(R, got)) << c.f << " " << ordering;
        EXPECT_TRUE(R->is_equal(got, q)) << c.f << " " << ordering;
        // A remainder inside the box; a quotient that would leave the box.
        std::vector<const char *> extras = {"x*y"};
        if (&c == &cases[0]) extras.push_back("x^70");
        for (const char *extra : extras)
          {
            clear_error();
            R->divide(R->add(h, poly(R, extra)), f);
            EXPECT_TRUE(error()) << c.f << " + " << extra << " " << ordering;
          }
        clear_error();
      }
}

// Exact quotients over QQ and ZZ of operands that fill their exponent box
// are found modulo primes on a dense array and recombined; quotients whose
// coefficients need several rounds of primes, or more than the rounds
// allow (FLINT's division then decides), agree with the known quotient, and
// divisions that are not exact (a remainder; over ZZ, a quotient with
// fractions) still report.
TEST(PolyRing, DenseQuotientsOverQQAndZZAreRecombinedExactly)
{
  struct Case
  {
    const char *f, *q;
  };
  const Case cases[] = {
      {"(1+x+y+z)^7", "(1+x+y+z)^7+1"},
      {"(1/3*x-2*y+5/7*z+1)^6", "(x+1/2*y-3)^5"},
      {"(x+1000000000*y+z+1)^5", "(x+3*y-1)^4"},          // two rounds
      {"(x+10^40*y+z+1)^6", "(x-10^35*y+3)^5"},          // beyond the rounds
      {"(2*x+3*y+1)^8*(z+1)", "(x*y-5)^4+x^3"},
  };
  for (const char *coeffs : {"QQ", "ZZ"})
    for (const char *ordering : {"grevlex", "lex"})
      for (const Case &c : cases)
        {
          bool rational = std::string(coeffs) == "QQ";
          if (!rational && std::string(c.f).find('/') != std::string::npos) continue;
          const PolyRing *R = make_poly_ring(coeffs, {"x", "y", "z"}, ordering);
          ring_elem f = poly(R, c.f), q = poly(R, c.q);
          ring_elem h = R->mult(f, q);
          clear_error();
          ring_elem got = R->divide(h, f);
          EXPECT_FALSE(error()) << coeffs << " " << c.f << " " << ordering;
          EXPECT_TRUE(strictly_decreasing(R, got)) << coeffs << " " << c.f << " " << ordering;
          EXPECT_TRUE(R->is_equal(got, q)) << coeffs << " " << c.f << " " << ordering;
          clear_error();
          R->divide(R->add(h, poly(R, "x*y")), f);
          EXPECT_TRUE(error()) << coeffs << " " << c.f << " + x*y " << ordering;
          clear_error();
        }
  // Over ZZ, 2 f does not divide f q although it does over QQ.
  const PolyRing *Z = make_poly_ring("ZZ", {"x", "y", "z"}, "grevlex");
  ring_elem f = poly(Z, "(1+x+y+z)^6"), q = poly(Z, "(1+x-y+z)^5");
  clear_error();
  Z->divide(Z->mult(f, q), Z->mult(Z->from_long(2), f));
  EXPECT_TRUE(error());
  clear_error();
}

// Products over ZZ/p long enough that FLINT's arrays are kept between
// calls: repeated products and quotients, which take the kept arrays,
// agree with the sum of term-by-polynomial products.
TEST(PolyRing, LongProductsOverZZpAgreeWhenArraysAreReused)
{
  const PolyRing *R = make_poly_ring("ZZ/32003", {"a", "b", "c"}, "grevlex");
  std::mt19937 gen(11);
  auto sparse = [&](int nterms) {
    std::uniform_int_distribution<int> e(0, 3000), c(1, 32002);
    ring_elem f = R->from_long(0);
    for (int k = 0; k < nterms; k++)
      {
        std::vector<int> x = {e(gen), e(gen), e(gen)};
        f = R->add(f, R->make_term_from_exponents(R->getCoefficients()->from_long(c(gen)),
                                                  x.data()));
      }
    return f;
  };
  ring_elem f = sparse(420), g = sparse(400);
  poly_geobucket H(R);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    H.add(R->mult_by_term(g, t->coeff, t->monom).get_poly());
  ring_elem sum(H.value());
  ASSERT_GT(R->n_flat_terms(sum), 140000);
  for (int round = 0; round < 3; round++)
    {
      ring_elem h = R->mult(f, g);
      ASSERT_TRUE(strictly_decreasing(R, h));
      EXPECT_TRUE(R->is_equal(h, sum)) << round;
      clear_error();
      EXPECT_TRUE(R->is_equal(R->divide(h, f), g)) << round;
      EXPECT_TRUE(R->is_equal(R->divide(h, g), f)) << round;
      EXPECT_FALSE(error());
      GC_gcollect();
    }
}

// Long sparse products over QQ are converted from FLINT's result into
// terms laid out in chunks the collector does not zero, with exponents
// packed in one word (small exponents) or several (large ones), in graded
// and lex orders; each agrees with FLINT's own product, also after
// collections have freed and handed back earlier chunks.
TEST(PolyRing, LongSparseProductsOverQQAgreeWithFlint)
{
  std::mt19937 gen(2027);
  for (int max_exp : {3000, 1 << 22})
    for (const char *ordering : {"grevlex", "lex", "weights{3,1,2},grevlex"})
      {
        const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c"}, ordering);
        std::uniform_int_distribution<int> e(0, max_exp), den(1, 7);
        std::uniform_int_distribution<long> num(-(1L << 62), 1L << 62);
        auto sparse = [&](int nterms) {
          ring_elem f = R->from_long(0);
          mpq_t q;
          mpq_init(q);
          for (int k = 0; k < nterms; k++)
            {
              std::vector<int> x = {e(gen), e(gen), e(gen)};
              mpq_set_si(q, num(gen), static_cast<unsigned long>(den(gen)));
              mpq_canonicalize(q);
              ring_elem c;
              R->getCoefficients()->from_rational(q, c);
              f = R->add(f, R->make_term_from_exponents(c, x.data()));
            }
          mpq_clear(q);
          return f;
        };
        ring_elem f = sparse(80), g = sparse(70);
        FmpqMirror F(3);
        fmpq_mpoly_t A, B, C;
        fmpq_mpoly_init(A, F.ctx);
        fmpq_mpoly_init(B, F.ctx);
        fmpq_mpoly_init(C, F.ctx);
        F.to_flint(R, f, A);
        F.to_flint(R, g, B);
        fmpq_mpoly_mul(C, A, B, F.ctx);
        ring_elem expected = F.from_flint(R, C);
        ASSERT_GT(R->n_flat_terms(expected), 4096) << ordering;
        for (int round = 0; round < 3; round++)
          {
            ring_elem h = R->mult(f, g);
            ASSERT_TRUE(strictly_decreasing(R, h)) << max_exp << " " << ordering;
            EXPECT_TRUE(R->is_equal(h, expected)) << max_exp << " " << ordering << " " << round;
            GC_gcollect();
          }
        fmpq_mpoly_clear(A, F.ctx);
        fmpq_mpoly_clear(B, F.ctx);
        fmpq_mpoly_clear(C, F.ctx);
      }
  EXPECT_FALSE(error());
}

// Sparse products over ZZ/p are built slice by slice of the first varying
// slot, and exact quotients run the slices away from a single-term end of
// the divisor (the top here, the bottom there; divisors with neither end
// single take FLINT's division).  Products agree with the sum of
// term-by-polynomial products, quotients with the known factor, in graded
// and lex orders and a small prime where many sums cancel; divisions with a
// remainder, with a term the divisor's end does not divide, or whose
// quotient would need a negative exponent still report.
TEST(PolyRing, SparseProductsAndQuotientsOverZZpBySlices)
{
  struct Case
  {
    const char *f, *g;
  };
  const Case cases[] = {
      {"(1+a+b+2*c^2+3*d^3+5*e^5)^6", "(1+e+d+2*c^2+3*b^3+5*a^5)^6"},  // both tops single
      {"(1-a*b^7+b*c^7-c*a^7+e^7*d)^7", "(3+a^9-b^4*c^5-7*d*e^8+a*e)^6"},  // bottom single
      {"(a+b+a^5*c^4-b^4*d^5+c*d*e)^8", "(1+a*e^6-2*d^7+c^3*b^4)^8"},      // neither end single
  };
  for (const char *coeffs : {"ZZ/32003", "ZZ/101"})
    for (const char *ordering : {"grevlex", "lex"})
      for (const Case &c : cases)
        {
          const PolyRing *R = make_poly_ring(coeffs, {"a", "b", "c", "d", "e"}, ordering);
          ring_elem f = poly(R, c.f), g = poly(R, c.g);
          ASSERT_GT(static_cast<double>(R->n_flat_terms(f)) * R->n_flat_terms(g), 65536.0);
          ring_elem fg = R->mult(f, g);
          poly_geobucket H(R);
          for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
            H.add(R->mult_by_term(g, t->coeff, t->monom).get_poly());
          ring_elem sum(H.value());
          std::string what = std::string(coeffs) + " " + ordering + " " + c.f;
          ASSERT_TRUE(strictly_decreasing(R, fg)) << what;
          EXPECT_TRUE(R->is_equal(fg, sum)) << what;
          clear_error();
          EXPECT_TRUE(R->is_equal(R->divide(fg, f), g)) << what;
          EXPECT_TRUE(R->is_equal(R->divide(fg, g), f)) << what;
          EXPECT_FALSE(error()) << what;
          // A term above every slice of the product leaves the quotient a
          // negative exponent (in lex the division would chase it).
          std::vector<const char *> extras = {"a*b", "e^3-a^2"};
          if (std::string(ordering) == "grevlex") extras.push_back("a^200");
          for (const char *extra : extras)
            {
              clear_error();
              R->divide(R->add(fg, poly(R, extra)), f);
              EXPECT_TRUE(error()) << what << " + " << extra;
            }
          clear_error();
          // Zero and constant operands.
          EXPECT_TRUE(R->is_zero(R->mult(f, R->from_long(0))));
          EXPECT_TRUE(R->is_equal(R->mult(R->from_long(3), f), R->mult_by_coeff(f, R->getCoefficients()->from_long(3))));
          EXPECT_TRUE(R->is_equal(R->divide(fg, R->from_long(1)), fg)) << what;
        }
}

// Long products over QQ and ZZ are laid out with the collector held off and
// their numbers packed into shared chunks (denominators 1 share a limb):
// every coefficient (small, multi-limb, negative, with denominators) must
// come back canonical, survive collections, and agree with the sum of the
// term products; products whose terms cancel agree with the same product
// taken apart.
TEST(PolyRing, LongProductsOverQQAndZZKeepEveryCoefficient)
{
  // 36 shifted copies of g, which has degree 13 in each variable: the
  // product has 36 * 2380 terms, none of them shared.
  auto shifts = [](bool rational, bool large) {
    std::string s;
    for (int i = 0; i < 6; i++)
      for (int j = 0; j < 6; j++)
        {
          long c = (i * 7 - j * 13 + 1) * ((i + j) % 2 == 0 ? 1 : -1);
          if (c == 0) c = 11;
          std::string coeff = std::to_string(c);
          if (large && (i + j) % 5 == 0) coeff += "*123456789012345678901234567";
          if (rational && j % 3 == 1) coeff += "/" + std::to_string(j + 2);
          s += (s.empty() ? "" : "+") + std::string("(") + coeff + ")*a^" + std::to_string(14 * i) +
               "*b^" + std::to_string(14 * j);
        }
    return s;
  };
  struct Case
  {
    const char *coeffs;
    bool large;
    const char *g;
  };
  const Case cases[] = {
      {"QQ", false, "(1+a+b+c+d)^13"},                       // integers, one limb
      {"QQ", true, "(7/3-123456789*a+b-2*c+5/2*d)^13"},    // denominators, multi-limb
      {"QQ", true, "(1-a-b-c-d)^13"},                       // integers, some multi-limb
      {"ZZ", false, "(1+a-b+c-d)^13"},
      {"ZZ", true, "(99999999999-a+b+3*c+d)^13"},
  };
  for (const Case &c : cases)
    {
      const bool rational = std::string(c.coeffs) == "QQ";
      const PolyRing *R = make_poly_ring(c.coeffs, {"a", "b", "c", "d"}, "grevlex");
      const std::string what = std::string(c.coeffs) + " " + c.g + (c.large ? " large" : "");
      ring_elem f = poly(R, shifts(rational, c.large).c_str()), g = poly(R, c.g);
      ring_elem fg = R->mult(f, g);
      GC_gcollect();
      for (int k = 0; k < 50; k++) (void)R->mult(g, R->from_long(k));  // reuse freed blocks
      ASSERT_EQ(R->n_flat_terms(fg), 36 * 2380) << what;
      ASSERT_TRUE(strictly_decreasing(R, fg)) << what;
      for (const Nterm *t = fg.get_poly(); t != nullptr; t = t->next)
        {
          if (!rational) continue;
          mpq_srcptr q = t->coeff.get_ptr<const __mpq_struct>();
          mpq_t r;
          mpq_init(r);
          mpq_set(r, q);
          mpq_canonicalize(r);
          ASSERT_EQ(mpq_cmp(r, q), 0) << what;
          ASSERT_TRUE(mpz_cmp(mpq_numref(r), mpq_numref(q)) == 0 &&
                      mpz_cmp(mpq_denref(r), mpq_denref(q)) == 0)
              << what;
          ASSERT_NE(mpq_sgn(q), 0) << what;
          mpq_clear(r);
        }
      poly_geobucket H(R);
      for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
        H.add(R->mult_by_term(g, t->coeff, t->monom).get_poly());
      EXPECT_TRUE(R->is_equal(fg, ring_elem(H.value()))) << what;
      clear_error();
      EXPECT_TRUE(R->is_equal(R->divide(fg, f), g)) << what;
      EXPECT_FALSE(error()) << what;
      // (X + Y)(X - Y): the cross terms cancel inside the product.
      ring_elem sum = R->add(f, g), diff = R->subtract(f, g);
      ring_elem both = R->mult(sum, diff);
      EXPECT_TRUE(R->is_equal(both, R->subtract(R->mult(f, f), R->mult(g, g)))) << what;
      // Zero and constant operands.
      EXPECT_TRUE(R->is_zero(R->mult(fg, R->from_long(0)))) << what;
      EXPECT_TRUE(R->is_equal(R->mult(R->from_long(-1), fg), R->negate(fg))) << what;
    }
}

// Operand coefficients on both sides of FLINT's bound for inline integers
// (2^62 - 1), of either sign, over QQ (with and without denominators) and
// ZZ: products and quotients agree with the term-by-term sums.
TEST(PolyRing, FlintOperandsAtTheInlineIntegerBound)
{
  const char *values[] = {"4611686018427387903",  "4611686018427387904", "9223372036854775808",
                          "-4611686018427387903", "-4611686018427387904", "18446744073709551616",
                          "1",                    "-1",                  "0"};
  struct Case
  {
    const char *coeffs;
    const char *den;  // appended to every other coefficient
  };
  const Case cases[] = {{"QQ", ""}, {"QQ", "/3"}, {"ZZ", ""}};
  for (const Case &c : cases)
    {
      const PolyRing *R = make_poly_ring(c.coeffs, {"a", "b"}, "grevlex");
      std::string text;
      for (int i = 0; i < 30; i++)
        {
          std::string v = values[i % 9];
          if (v == "0") continue;
          if (i % 2 == 1) v += c.den;
          text += (text.empty() ? "(" : "+(") + v + ")*a^" + std::to_string(i) + "*b^" +
                  std::to_string(29 - i);
        }
      ring_elem f = poly(R, text.c_str()), g = poly(R, "(a+b-1)^5");
      ring_elem fg = R->mult(f, g);
      poly_geobucket H(R);
      for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
        H.add(R->mult_by_term(g, t->coeff, t->monom).get_poly());
      std::string what = std::string(c.coeffs) + c.den;
      EXPECT_TRUE(R->is_equal(fg, ring_elem(H.value()))) << what;
      clear_error();
      EXPECT_TRUE(R->is_equal(R->divide(fg, g), f)) << what;
      EXPECT_TRUE(R->is_equal(R->divide(fg, f), g)) << what;
      EXPECT_FALSE(error()) << what;
    }
}

// f + q x^e over QQ, q made canonical first.
static ring_elem plus_term(const PolyRing *R, ring_elem f, mpq_t q, const int *e)
{
  mpq_canonicalize(q);
  ring_elem c;
  R->getCoefficients()->from_rational(q, c);
  return R->add(f, R->make_term_from_exponents(c, e));
}

// Whether q is nonzero with a positive denominator prime to its numerator.
static bool nonzero_canonical(mpq_srcptr q)
{
  mpz_t d;
  mpz_init(d);
  mpz_gcd(d, mpq_numref(q), mpq_denref(q));
  const bool ok = mpq_sgn(q) != 0 && mpz_sgn(mpq_denref(q)) > 0 && mpz_cmp_ui(d, 1) == 0;
  mpz_clear(d);
  return ok;
}

// q = a random number of the given limbs (the top one below 1000) of
// either sign, over a denominator up to den (not canonical).
static void random_coefficient(std::mt19937_64 &gen, int limbs, unsigned long den, mpq_t q)
{
  mpz_ptr num = mpq_numref(q);
  mpz_set_ui(num, 1 + gen() % 1000);
  for (int l = 1; l < limbs; l++)
    {
      mpz_mul_2exp(num, num, 64);
      mpz_add_ui(num, num, gen());
    }
  if (gen() % 2 == 0) mpz_neg(num, num);
  mpz_set_ui(mpq_denref(q), 1 + gen() % den);
}

// Products over QQ in graded orders of 2 to 7 variables (slot rows read from
// FLINT's packed words at once) and in orders that are not (lex, weights),
// with coefficients that stay words after scaling, overflow a word when
// scaled, or take several limbs: each agrees with the term-by-term sum, in
// decreasing order with canonical coefficients.
TEST(PolyRing, ProductsOverQQAgreeWithTheTermByTermSum)
{
  struct Family
  {
    const char *what;
    int num_bits;  // numerators below 2^num_bits in absolute value
    long max_den;
  };
  const Family families[] = {
      {"integers", 8, 1}, {"small fractions", 11, 12}, {"word numerators", 62, 7},
      {"several limbs", 90, 1L << 40}};
  std::mt19937_64 gen(4242);
  auto operand = [&](const PolyRing *R, const Family &fam, int nterms, int deg) {
    const int n = R->n_vars();
    mpz_t num, den;
    mpz_init(num);
    mpz_init(den);
    mpq_t q;
    mpq_init(q);
    ring_elem f = R->from_long(0);
    for (int k = 0; k < nterms; k++)
      {
        std::vector<int> e(static_cast<size_t>(n), 0);
        int left = static_cast<int>(gen() % static_cast<unsigned>(deg + 1));
        for (int v = 0; v < n && left > 0; v++)
          {
            int x = static_cast<int>(gen() % static_cast<unsigned>(left + 1));
            e[static_cast<size_t>(v)] = x;
            left -= x;
          }
        mpz_set_ui(num, 0);
        for (int b = 0; b < fam.num_bits; b += 32)
          {
            mpz_mul_2exp(num, num, 32);
            mpz_add_ui(num, num, gen() & 0xffffffffUL);
          }
        mpz_fdiv_r_2exp(num, num, static_cast<mp_bitcnt_t>(fam.num_bits));
        if (mpz_sgn(num) == 0) mpz_set_ui(num, 1);
        if (gen() % 2 == 0) mpz_neg(num, num);
        mpz_set_ui(den, 1 + gen() % static_cast<unsigned long>(fam.max_den));
        mpq_set_num(q, num);
        mpq_set_den(q, den);
        f = plus_term(R, f, q, e.data());
      }
    mpq_clear(q);
    mpz_clear(num);
    mpz_clear(den);
    return f;
  };
  for (int n = 2; n <= 7; n++)
    {
      std::string weights = "weights{";
      for (int v = 0; v < n; v++) weights += (v > 0 ? "," : "") + std::to_string(v % 3 + 1);
      weights += "},grevlex";
      for (const std::string &ordering : {std::string("grevlex"), std::string("lex"), weights})
        for (const Family &fam : families)
          {
            const PolyRing *R = make_poly_ring("QQ", names_of(n), ordering.c_str());
            const std::string what = std::to_string(n) + " " + ordering + " " + fam.what;
            ring_elem f = operand(R, fam, 70, 9), g = operand(R, fam, 60, 8);
            ring_elem fg = R->mult(f, g);
            poly_geobucket H(R);
            for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
              H.add(R->mult_by_term(g, t->coeff, t->monom).get_poly());
            ASSERT_TRUE(strictly_decreasing(R, fg)) << what;
            EXPECT_TRUE(R->is_equal(fg, ring_elem(H.value()))) << what;
            for (const Nterm *t = fg.get_poly(); t != nullptr; t = t->next)
              ASSERT_TRUE(nonzero_canonical(t->coeff.get_ptr<const __mpq_struct>())) << what;
          }
    }
  EXPECT_FALSE(error());
}

// Long products kept while others come and go with collections in between
// (their terms lie in chunks that the collector marks term by term), over
// QQ with coefficients of one to three limbs and over ZZ/p: a kept product
// reads the same afterwards, and so does one merged in place with a short
// list, whose terms (linked in between the chunks' terms) and new
// coefficients (sums at equal monomials) only the merged terms point to.
TEST(PolyRing, LongProductsKeepTheirTermsAcrossCollections)
{
  for (const char *field : {"QQ", "ZZ/32003"})
    {
      std::mt19937_64 gen(2718);
      const PolyRing *R = make_poly_ring(field, {"a", "b", "c"}, "grevlex");
      mpq_t q;
      mpq_init(q);
      auto coefficient = [&](int limbs) { random_coefficient(gen, limbs, 3, q); };
      auto sparse = [&](int nterms) {
        ring_elem f = R->from_long(0);
        for (int k = 0; k < nterms; k++)
          {
            std::vector<int> x = {static_cast<int>(gen() % 3000), static_cast<int>(gen() % 3000),
                                  static_cast<int>(gen() % 3000)};
            coefficient(1 + static_cast<int>(gen() % 3));
            f = plus_term(R, f, q, x.data());
          }
        return f;
      };
      ring_elem f = sparse(420), g = sparse(400);
      const ring_elem kept = R->mult(f, g);
      ASSERT_GT(R->n_flat_terms(kept), 65536) << field;
      const std::string kept_text = str(R, kept);
      // A short list: new monomials, and every 997th monomial of the product.
      ring_elem s = sparse(300);
      long k = 0;
      for (const Nterm *t = kept.get_poly(); t != nullptr; t = t->next, k++)
        if (k % 997 == 0)
          {
            std::vector<int> x = exponents(R, t);
            coefficient(2);
            s = plus_term(R, s, q, x.data());
          }
      const std::string merged_text = str(R, R->add(kept, s));
      ring_elem merged = R->mult(g, f);
      R->internal_add_to(merged, s);
      for (int round = 0; round < 6; round++)
        {
          // Garbage: a long product, and short lists whose terms are of
          // the size of the short list's.
          ring_elem waste = R->mult(f, g);
          ASSERT_EQ(R->n_flat_terms(waste), R->n_flat_terms(kept)) << field;
          for (int j = 0; j < 50; j++) waste = R->mult(sparse(20), sparse(20));
          GC_gcollect();
        }
      EXPECT_EQ(str(R, kept), kept_text) << field;
      EXPECT_EQ(str(R, merged), merged_text) << field;
      ASSERT_TRUE(strictly_decreasing(R, merged)) << field;
      mpq_clear(q);
    }
  EXPECT_FALSE(error());
}

// Long products one after another whose coefficients change between one
// word and several limbs write over the integers a previous result left in
// its coefficient array: each agrees with FLINT's product.  The last steps
// have word coefficients over common denominators small against the
// product's length (144 and 3600, with powers of two in them), whose
// scaling reads each gcd from a table.
TEST(PolyRing, LongProductsOverQQAfterEachOtherKeepTheirCoefficients)
{
  std::mt19937_64 gen(31337);
  const PolyRing *R = make_poly_ring("QQ", {"a", "b", "c"}, "grevlex");
  auto sparse = [&](int nterms, int limbs, unsigned long den) {
    ring_elem f = R->from_long(0);
    mpq_t q;
    mpq_init(q);
    for (int k = 0; k < nterms; k++)
      {
        std::vector<int> x = {static_cast<int>(gen() % 3000), static_cast<int>(gen() % 3000),
                              static_cast<int>(gen() % 3000)};
        random_coefficient(gen, limbs, den, q);
        f = plus_term(R, f, q, x.data());
      }
    mpq_clear(q);
    return f;
  };
  struct Step
  {
    int limbs;
    unsigned long den;
  };
  const Step steps[] = {{2, 1}, {1, 1}, {3, 5}, {1, 9}, {2, 1}, {1, 4}, {1, 6}};
  FmpqMirror F(3);
  fmpq_mpoly_t A, B, C;
  fmpq_mpoly_init(A, F.ctx);
  fmpq_mpoly_init(B, F.ctx);
  fmpq_mpoly_init(C, F.ctx);
  for (const Step &s : steps)
    {
      ring_elem f = sparse(420, s.limbs, s.den), g = sparse(400, s.limbs, s.den);
      ring_elem fg = R->mult(f, g);
      F.to_flint(R, f, A);
      F.to_flint(R, g, B);
      fmpq_mpoly_mul(C, A, B, F.ctx);
      ASSERT_GT(fmpq_mpoly_length(C, F.ctx), 150000);
      ASSERT_TRUE(strictly_decreasing(R, fg)) << s.limbs << " " << s.den;
      EXPECT_TRUE(R->is_equal(fg, F.from_flint(R, C))) << s.limbs << " " << s.den;
    }
  fmpq_mpoly_clear(A, F.ctx);
  fmpq_mpoly_clear(B, F.ctx);
  fmpq_mpoly_clear(C, F.ctx);
  EXPECT_FALSE(error());
}

// f g through FLINT's rational polynomials, over QQ or ZZ.
static ring_elem flint_mul(const PolyRing *R, ring_elem f, ring_elem g, bool rational)
{
  FmpqMirror F(R->n_vars());
  fmpq_mpoly_t A, B, C;
  fmpq_mpoly_init(A, F.ctx);
  fmpq_mpoly_init(B, F.ctx);
  fmpq_mpoly_init(C, F.ctx);
  F.to_flint(R, f, A, rational);
  F.to_flint(R, g, B, rational);
  fmpq_mpoly_mul(C, A, B, F.ctx);
  ring_elem h = F.from_flint(R, C, rational);
  fmpq_mpoly_clear(A, F.ctx);
  fmpq_mpoly_clear(B, F.ctx);
  fmpq_mpoly_clear(C, F.ctx);
  return h;
}

// Sparse products over QQ and ZZ of word-sized coefficients (over QQ the
// numerators over each operand's common denominator) are summed slice by
// slice in three words; longer ones take FLINT's product.  Every shape
// (few and many variables, one operand short, graded, lex and weighted
// orders) and every coefficient size (results of one to four words, the
// extreme words whose products carry into the third word, denominators
// whose common multiple overflows a word) agrees with FLINT's product, in
// decreasing order with canonical coefficients.  f = p + q times
// g = p - q, whose cross terms cancel, is also p^2 - q^2.
// One coefficient ring's table of sparse slice products (a test each, so
// that the two run side by side).
static void check_sparse_slice_products(const char *coeffs)
{
  struct Shape
  {
    const char *ordering;
    int n, fterms, gterms, deg;
  };
  const Shape shapes[] = {{"grevlex", 5, 330, 330, 30},
                          {"grevlex", 3, 400, 300, 60},
                          {"grevlex", 8, 320, 420, 16},
                          {"grevlex", 5, 1600, 60, 40},  // one operand short
                          {"lex", 4, 380, 380, 25},
                          {"weights{3,1,2,1},grevlex", 4, 370, 340, 30}};
  struct Coefficients
  {
    const char *what;
    int bits;  // numerators below 2^bits; 0: the extreme words
    unsigned long max_den;
  };
  const Coefficients families[] = {{"small", 8, 1},        {"small fractions", 8, 12},
                                   {"two-word sums", 40, 1}, {"extreme words", 0, 1},
                                   {"word fractions", 60, 9}, {"two limbs", 100, 5}};
  const long extremes[] = {INT64_MAX, INT64_MIN, INT64_MAX - 1, -INT64_MAX};
  std::mt19937_64 gen(std::string(coeffs) == "QQ" ? 90210 : 90211);
  for (const Shape &shape : shapes)
    for (const Coefficients &fam : families)
      {
        const bool rational = std::string(coeffs) == "QQ";
        if (!rational && fam.max_den > 1) continue;
        const PolyRing *R = make_poly_ring(coeffs, names_of(shape.n), shape.ordering);
        const Ring *K = R->getCoefficients();
        auto operand = [&](int nterms) {
          mpq_t q;
          mpq_init(q);
          poly_geobucket H(R);
          std::vector<int> e(static_cast<size_t>(shape.n));
          for (int k = 0; k < nterms; k++)
            {
              int left = static_cast<int>(gen() % static_cast<unsigned>(shape.deg + 1));
              std::fill(e.begin(), e.end(), 0);
              for (int v = 0; v < shape.n && left > 0; v++)
                {
                  const int x = static_cast<int>(gen() % static_cast<unsigned>(left + 1));
                  e[static_cast<size_t>(gen() % static_cast<unsigned>(shape.n))] += x;
                  left -= x;
                }
              mpz_ptr num = mpq_numref(q);
              if (fam.bits == 0)
                mpz_set_si(num, extremes[gen() % 4]);
              else
                {
                  mpz_set_ui(num, 0);
                  for (int b = 0; b < fam.bits; b += 64)
                    {
                      mpz_mul_2exp(num, num, 64);
                      mpz_add_ui(num, num, gen());
                    }
                  mpz_fdiv_r_2exp(num, num, static_cast<mp_bitcnt_t>(fam.bits));
                  if (gen() % 2 == 0) mpz_neg(num, num);
                }
              if (mpz_sgn(num) == 0) mpz_set_ui(num, 1);
              mpz_set_ui(mpq_denref(q), 1 + gen() % fam.max_den);
              mpq_canonicalize(q);
              ring_elem c;
              if (rational)
                K->from_rational(q, c);
              else
                c = K->from_int(num);
              H.add(R->make_term_from_exponents(c, e.data()).get_poly());
            }
          mpq_clear(q);
          return ring_elem(H.value());
        };
        const std::string what = std::string(coeffs) + " " + shape.ordering + " " +
                                 std::to_string(shape.n) + " " + fam.what;
        ring_elem f = operand(shape.fterms), g = operand(shape.gterms);
        ASSERT_GT(static_cast<double>(R->n_flat_terms(f)) * R->n_flat_terms(g), 65536.0) << what;
        ring_elem fg = R->mult(f, g);
        ASSERT_TRUE(strictly_decreasing(R, fg)) << what;
        EXPECT_TRUE(R->is_equal(fg, flint_mul(R, f, g, rational))) << what;
        for (const Nterm *t = fg.get_poly(); t != nullptr; t = t->next)
          {
            ASSERT_FALSE(K->is_zero(t->coeff)) << what;
            if (!rational) continue;
            ASSERT_TRUE(nonzero_canonical(t->coeff.get_ptr<const __mpq_struct>())) << what;
          }
        // (p + q)(p - q): the cross terms cancel.
        ring_elem p = f, q = g;
        ring_elem sum = R->add(p, q), difference = R->subtract(p, q);
        ring_elem squares = R->subtract(R->mult(p, p), R->mult(q, q));
        EXPECT_TRUE(R->is_equal(R->mult(sum, difference), squares)) << what;
      }
  EXPECT_FALSE(error());
}

TEST(PolyRing, SparseProductsOverQQBySlicesAgreeWithFlint) { check_sparse_slice_products("QQ"); }

TEST(PolyRing, SparseProductsOverZZBySlicesAgreeWithFlint) { check_sparse_slice_products("ZZ"); }
