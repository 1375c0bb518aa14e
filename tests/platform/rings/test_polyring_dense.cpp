// Dense products through PolyRing::mult: products of operands that fill
// their exponent box run on arrays of residues (over QQ and ZZ modulo a
// few primes, recombined).  They agree with the sum of term products in
// every coefficient ring, order and kernel, and shapes that do not suit
// the arrays keep their own paths.
#include <gtest/gtest.h>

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
    // Coefficients within a word are left to FLINT's own accumulation.
    {"ZZ", "(2*x-3*y+z-1)^8", "(x+y+z+1)^8+1", false},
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
