// Dense products through PolyRing::mult: products of operands that fill
// their exponent box run on arrays of residues (over QQ and ZZ modulo a
// few primes, recombined).  They agree with the sum of term products in
// every coefficient ring, order and kernel, and shapes that do not suit
// the arrays keep their own paths.
#include <flint/fmpz_mpoly.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/rings/polyring-arith-dense.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/polys.hpp"

using xqtest::make_poly_ring;
using xqtest::poly;

namespace {

ring_elem term_sum(const PolyRing *R, ring_elem f, ring_elem g)
{
  ring_elem sum = R->from_long(0);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    sum = R->add(sum, R->mult_by_term(g, t->coeff, t->monom));
  return sum;
}

bool strictly_decreasing(const PolyRing *R, ring_elem f)
{
  for (const Nterm *t = f.get_poly(); t != nullptr && t->next != nullptr; t = t->next)
    if (R->getMonoid()->compare(t->monom, t->next->monom) <= 0) return false;
  return true;
}

// Runs the rest of the scope with the given kernel.
struct Kernel
{
  int old;
  explicit Kernel(int level) : old(polyring_dense::set_kernel_level(level)) {}
  ~Kernel() { polyring_dense::set_kernel_level(old); }
};

struct Case
{
  const char *coeffs, *f, *g;
  bool dense;  // takes the dense path
  int nvars = 4;  // of x, y, z, t, u
};

const Case kCases[] = {
    {"ZZ/32003", "(1+x+y+z)^9", "(1+x+y+z)^9+1", true},
    {"ZZ/32003", "(3*x-y+2*z-7)^7*(t+1)^3", "(x+y^2+z+5)^6*(t-2)^2", true},
    {"ZZ/32003", "(1+x)^200", "(2-x)^150", true},  // one variable
    // (1+x+y)^101 = 1 + x^101 + y^101: almost every cell cancels.
    {"ZZ/101", "(1+x+y)^20", "(1+x+y)^81", true, 2},
    {"ZZ/101", "(x-y+2*z+t)^6", "(x+y-z-t+3)^6", true},
    // Residues near 2^31 are split into halves.
    {"ZZ/2147483647:flint", "(1+x+y+z)^9", "(1-2*x+y+3*z)^9-x*y", true},
    {"QQ", "(1/3*x-2*y+5/7*z+1)^8", "(x+1/2*y-3*z+2)^8", true},
    // Results of several limbs with both signs, recombined from four primes.
    {"QQ", "(x-5*y+7*z-11)^9", "(13*x+y-17*z+3)^9", true},
    {"ZZ", "(20*x-33*y+z-1)^8", "(x+y+z+1)^8+1", true},
    {"ZZ", "(1+x+y+z+t)^5", "(1-x+y-z+t)^5", true},  // one prime
    // Coefficients within a word are summed exactly in single words.
    {"ZZ", "(2*x-3*y+z-1)^8", "(x+y+z+1)^8+1", true},
    // Coefficients beyond 32 bits whose products FLINT accumulates in
    // single words are left to FLINT.
    {"ZZ", "8589934592*(1+x+y+z)^5", "(x+y+z+1)^9+1", false},
    // Coefficients too large for four primes.
    {"QQ", "(x+1000000000000000*y+z+1)^7", "(x-y+z)^7", false},
    // Operands that fill little of their box.
    {"ZZ/32003", "(1+x+y+2*z^2+3*t^3+5*u^5)^4", "(1+u+t+2*z^2+3*y^3+5*x^5)^4", false, 5},
    {"QQ", "(1+x+y+2*z^2+3*t^3+5*u^5)^4", "(1+u+t+2*z^2+3*y^3+5*x^5)^4", false, 5},
};

TEST(PolyRingDense, ProductsAgreeWithTermSums)
{
  const std::vector<std::string> all = {"x", "y", "z", "t", "u"};
  for (const char *ordering : {"grevlex", "lex"})
    for (const Case &c : kCases)
      {
        std::vector<std::string> names(all.begin(), all.begin() + c.nvars);
        const PolyRing *R = make_poly_ring(c.coeffs, names, ordering);
        ring_elem f = poly(R, c.f), g = poly(R, c.g);
        ring_elem want = term_sum(R, f, g);
        for (int level : {2, 1})
          {
            Kernel k(level);
            long before = polyring_dense::products();
            ring_elem fg = R->mult(f, g);
            long made = polyring_dense::products() - before;
            std::string what = std::string(c.coeffs) + " " + c.f + " " + ordering + " kernel " +
                               std::to_string(polyring_dense::kernel_level());
            EXPECT_EQ(made > 0, c.dense) << what;
            EXPECT_TRUE(strictly_decreasing(R, fg)) << what;
            EXPECT_TRUE(R->is_equal(fg, want)) << what;
          }
      }
}

TEST(PolyRingDense, CancellationsLeaveOnlyTheSurvivingTerms)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"}, "grevlex");
  long before = polyring_dense::products();
  ring_elem fg = R->mult(poly(R, "(1+x+y)^20"), poly(R, "(1+x+y)^81"));
  EXPECT_GT(polyring_dense::products(), before);
  EXPECT_TRUE(R->is_equal(fg, poly(R, "x^101+y^101+1")));
}

// Without vector instructions the dense path declines (FLINT's array code
// is faster than the portable loop) and the product is FLINT's.
TEST(PolyRingDense, WithoutVectorsFlintMultiplies)
{
  const PolyRing *R = make_poly_ring("ZZ/32003", {"x", "y", "z"}, "grevlex");
  ring_elem f = poly(R, "(1+x+y+z)^9"), g = poly(R, "(1+x+y+z)^9+1");
  ring_elem want = term_sum(R, f, g);
  Kernel k(0);
  EXPECT_EQ(polyring_dense::kernel_level(), 0);
  long before = polyring_dense::products();
  EXPECT_TRUE(R->is_equal(R->mult(f, g), want));
  EXPECT_EQ(polyring_dense::products(), before);
}

// An integer polynomial in three variables with a term at every exponent
// of the box [0, d0] x [0, d1] x [0, d2], coefficients uniform in [lo, hi]
// (zero taken as 1), the first one (at the origin) first when nonzero.
struct BoxPoly
{
  int d[3];
  long lo, hi, first = 0;
};

void fill_box(fmpz_mpoly_t P, const BoxPoly &box, std::mt19937_64 &gen, const fmpz_mpoly_ctx_t ctx)
{
  std::uniform_int_distribution<long> c(box.lo, box.hi);
  fmpz_mpoly_zero(P, ctx);
  ulong e[3];
  for (e[0] = 0; e[0] <= static_cast<ulong>(box.d[0]); e[0]++)
    for (e[1] = 0; e[1] <= static_cast<ulong>(box.d[1]); e[1]++)
      for (e[2] = 0; e[2] <= static_cast<ulong>(box.d[2]); e[2]++)
        {
          long v = c(gen);
          if (e[0] + e[1] + e[2] == 0 && box.first != 0) v = box.first;
          fmpz_mpoly_push_term_si_ui(P, v == 0 ? 1 : v, e, ctx);
        }
  fmpz_mpoly_sort_terms(P, ctx);
}

// A constant coefficient c times terms of a box (2197 terms) whose product's
// middle coefficient is c * cb * 2197 = |A|_2 |B|_2: cb puts that bound a
// factor f off 2^62, the largest the cells sum exactly.
long edge_coefficient(long c, double f)
{
  return static_cast<long>(std::ldexp(f, 62) / (2197.0 * std::fabs(static_cast<double>(c))));
}

// Integer products on the dense path against FLINT's own, at the edges of
// summing in single words: bounds just under and over the switch, 32-bit
// coefficients at both ends of their range, one that is one bit over,
// negative coefficients, an operand of a single term.
TEST(PolyRingDense, ExactWordProductsAgreeWithFlint)
{
  constexpr long kMin32 = INT32_MIN, kMax32 = INT32_MAX;
  struct Row
  {
    const char *what;
    BoxPoly a, b;
    bool dense, exact;
  };
  const Row rows[] = {
      {"random 16-bit", {{12, 12, 12}, -65535, 65535}, {{12, 12, 12}, -65535, 65535}, true, true},
      {"random, different boxes", {{5, 17, 9}, -1000, 1000}, {{14, 3, 11}, -99999, 99999}, true, true},
      {"bound just under", {{12, 12, 12}, kMax32, kMax32}, {{12, 12, 12}, 0, 0}, true, true},
      {"bound just under, negative", {{12, 12, 12}, kMin32, kMin32}, {{12, 12, 12}, 0, 0}, true, true},
      {"bound just over", {{12, 12, 12}, kMax32, kMax32}, {{12, 12, 12}, 0, 0}, true, false},
      {"bound just over, negative", {{12, 12, 12}, kMin32, kMin32}, {{12, 12, 12}, 0, 0}, true, false},
      {"full 32-bit range", {{12, 12, 12}, kMin32, kMax32, kMin32}, {{12, 12, 12}, -(1L << 19), 1L << 19, kMax32 >> 12},
       true, true},
      {"a coefficient of 2^31", {{12, 12, 12}, -100, 100, kMax32 + 1}, {{12, 12, 12}, -(1L << 19), 1L << 19},
       true, false},
      {"a single term", {{0, 0, 0}, kMin32, kMin32}, {{20, 20, 20}, -(1L << 20), 1L << 20}, false, false},
      {"few terms", {{2, 2, 3}, -7, 7, kMin32}, {{20, 20, 20}, -(1L << 20), 1L << 20}, true, true},
  };
  for (const ordering_t ord : {ORD_DEGREVLEX, ORD_LEX})
    for (const Row &row : rows)
      for (int level : {2, 1})
        {
          Kernel k(level);
          fmpz_mpoly_ctx_t ctx;
          fmpz_mpoly_ctx_init(ctx, 3, ord);
          fmpz_mpoly_t A, B, C, D;
          fmpz_mpoly_init(A, ctx);
          fmpz_mpoly_init(B, ctx);
          fmpz_mpoly_init(C, ctx);
          fmpz_mpoly_init(D, ctx);
          std::mt19937_64 gen(2031);
          BoxPoly a = row.a, b = row.b;
          if (b.lo == 0)  // an edge of the bound: a constant against a.lo
            {
              const bool under = std::string(row.what).find("under") != std::string::npos;
              b.lo = b.hi = edge_coefficient(a.lo, under ? 1 - 1e-5 : 1 + 1e-5);
            }
          fill_box(A, a, gen, ctx);
          fill_box(B, b, gen, ctx);
          const std::string what = std::string(row.what) + (ord == ORD_LEX ? " lex" : " degrevlex") +
                                   " kernel " + std::to_string(polyring_dense::kernel_level());
          const long exact_before = polyring_dense::exact_products();
          const bool dense = polyring_dense::mul_fmpz(C, A, B, ctx);
          EXPECT_EQ(dense, row.dense) << what;
          EXPECT_EQ(polyring_dense::exact_products() - exact_before, row.exact ? 1 : 0) << what;
          fmpz_mpoly_mul(D, A, B, ctx);
          if (dense)
            {
              EXPECT_TRUE(fmpz_mpoly_is_canonical(C, ctx)) << what;
              EXPECT_TRUE(fmpz_mpoly_equal(C, D, ctx)) << what;
            }
          // The product of the two constant boxes reaches the bound in its
          // middle coefficient: below 2^62 under the switch, above it over.
          if (b.lo == b.hi && a.lo == a.hi && dense)
            {
              fmpz_t top;
              fmpz_init(top);
              for (slong i = 0; i < fmpz_mpoly_length(D, ctx); i++)
                if (fmpz_cmpabs(D->coeffs + i, top) > 0) fmpz_abs(top, D->coeffs + i);
              EXPECT_EQ(fmpz_bits(top), row.exact ? 62U : 63U) << what;
              fmpz_clear(top);
            }
          fmpz_mpoly_clear(A, ctx);
          fmpz_mpoly_clear(B, ctx);
          fmpz_mpoly_clear(C, ctx);
          fmpz_mpoly_clear(D, ctx);
          fmpz_mpoly_ctx_clear(ctx);
        }
}

// Zero and constant operands beside a dense one.
TEST(PolyRingDense, ZeroAndConstantOperands)
{
  for (const char *coeffs : {"ZZ/32003", "QQ"})
    {
      const PolyRing *R = make_poly_ring(coeffs, {"x", "y", "z"}, "grevlex");
      ring_elem f = poly(R, "(1+x+y+z)^12");
      EXPECT_TRUE(R->is_zero(R->mult(f, R->from_long(0)))) << coeffs;
      EXPECT_TRUE(R->is_zero(R->mult(R->from_long(0), f))) << coeffs;
      EXPECT_TRUE(R->is_equal(R->mult(f, R->from_long(1)), f)) << coeffs;
      EXPECT_TRUE(R->is_equal(R->mult(R->from_long(-3), f), R->add(R->negate(f), R->add(R->negate(f), R->negate(f)))))
          << coeffs;
    }
}

}  // namespace
