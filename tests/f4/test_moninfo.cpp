// Packed monomials: sizes, the hash and weight invariants, the order and
// the texts.
#include <gtest/gtest.h>

#include <vector>

#include "f4/moninfo.hpp"
#include "monomials/monordering.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "support/polys.hpp"

namespace {

// Builds a whole ring just to have the order text parsed; only its monomial ordering is used.
const MonomialOrdering *order_of(const std::vector<std::string> &names, const std::string &order)
{
  return xqtest::make_poly_ring("ZZ/101", names, order)->getMonoid()->getMonomialOrdering();
}

TEST(MonomialInfo, NoVariablesHasTwoSlots)
{
  MonomialInfo M(0, nullptr, {}, {0});
  // The two slots are the hash and the component, which are present even without variables.
  EXPECT_EQ(M.nslots, 2);
  EXPECT_EQ(M.nweights, 0);
  EXPECT_EQ(M.firstvar, 2);
}

TEST(MonomialInfo, HashAndWeightsAreLinear)
{
  // The order's weights 1,2,3 and the heft degrees 1,1,1 are separate inputs. The last list gives
  // the module hefts, 0 for component 0 and 5 for component 1.
  MonomialInfo M(3, order_of({"a", "b", "c"}, "weights{1,2,3},grevlex"), {1, 1, 1}, {0, 5});
  int n = M.nslots;
  std::vector<monomial_word> a(n), b(n), c(n), ab(n);
  int64_t ea[] = {2, 0, 1}, eb[] = {1, 3, 0}, esum[] = {3, 3, 1};
  M.from_exponent_vector(ea, 0, a.data());
  M.from_exponent_vector(eb, 1, b.data());
  M.from_exponent_vector(esum, 1, c.data());
  // Multiplication adds slot by slot: exponents (2,0,1) + (1,3,0) = (3,3,1) and components 0 + 1 =
  // 1. Hash and weights must add up in the same way for the product to match c.
  M.mult(a.data(), b.data(), ab.data());
  EXPECT_TRUE(M.is_equal(ab.data(), c.data()));
  // The component does not enter the hash.
  M.from_exponent_vector(ea, 1, b.data());
  EXPECT_EQ(M.hash_value(a.data()), M.hash_value(b.data()));
  // Equal hashes do not make monomials equal; the components 0 and 1 still differ.
  EXPECT_FALSE(M.is_equal(a.data(), b.data()));
  // A quotient from a varpower times a lead monomial: the hash of the
  // monomial built directly.
  monomial_word vp[] = {2, 1, 3, 0, 1};  // b^3 a
  std::vector<monomial_word> q(n), qa(n), direct(n);
  // The varpower starts with its number of pairs, 2, followed by variable and exponent: (1,3) and
  // (0,1). It carries no component, so q gets 0 and the product keeps the component of a.
  M.from_varpower(vp, q.data());
  M.mult(q.data(), a.data(), qa.data());
  int64_t eqa[] = {3, 3, 1};
  M.from_exponent_vector(eqa, 0, direct.data());
  EXPECT_EQ(M.hash_value(qa.data()), M.hash_value(direct.data()));
  EXPECT_TRUE(M.is_equal(qa.data(), direct.data()));
  // Heft: module heft of the component plus the degree.
  EXPECT_EQ(M.monomial_heft(c.data()), 5 + 7);
}

TEST(MonomialInfo, CompareFollowsTheOrder)
{
  struct Case
  {
    const char *order;
    std::vector<int64_t> x, y;
    int expected;
  };
  // a > b > c
  for (const Case &k : {Case{"grevlex", {0, 2, 0}, {1, 0, 1}, 1},   // b2 > ac
                        Case{"lex", {0, 2, 0}, {1, 0, 1}, -1},       // b2 < ac
                        Case{"grevlex", {1, 0, 0}, {0, 1, 1}, -1},   // degree first
                        Case{"weights{0,0,5},grevlex", {3, 0, 0}, {0, 0, 1}, -1},
                        Case{"grevlex", {1, 1, 0}, {1, 1, 0}, 0}})
    {
      MonomialInfo M(3, order_of({"a", "b", "c"}, k.order), {1, 1, 1}, {0});
      std::vector<monomial_word> x(M.nslots), y(M.nslots);
      M.from_exponent_vector(k.x.data(), 0, x.data());
      M.from_exponent_vector(k.y.data(), 0, y.data());
      EXPECT_EQ(M.compare(x.data(), y.data()), k.expected) << k.order;
      // Swapping the arguments must flip the sign, and the equal pair must give 0 both ways.
      EXPECT_EQ(M.compare(y.data(), x.data()), -k.expected) << k.order;
    }
  // Position=>Up after the variables: the larger component is larger.
  MonomialInfo M(2, order_of({"a", "b"}, "grevlex,Position=>Up"), {1, 1}, {0, 0});
  EXPECT_EQ(M.component_direction, 1);
  EXPECT_EQ(M.component_position, -1);
  std::vector<monomial_word> x(M.nslots), y(M.nslots);
  int64_t e[] = {1, 0};
  M.from_exponent_vector(e, 0, x.data());
  M.from_exponent_vector(e, 1, y.data());
  // The exponents are equal, so the components decide, and 0 is below 1.
  EXPECT_EQ(M.compare(x.data(), y.data()), -1);
}

TEST(MonomialInfo, TextsAndCounters)
{
  MonomialInfo M(3, order_of({"a", "b", "c"}, "grevlex"), {1, 1, 1}, {0});
  std::vector<monomial_word> m(M.nslots);
  int64_t e[] = {2, 1, 0};
  uint64_t before = M.ncalls_from_exponent_vector.load();
  M.from_exponent_vector(e, 0, m.data());
  EXPECT_EQ(M.ncalls_from_exponent_vector.load(), before + 1);
  testing::internal::CaptureStdout();
  M.showAlpha(m.data());
  // Exponent 1 is not written, variables with exponent 0 are left out, and the component follows
  // in angle brackets.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a2b<0>");
  testing::internal::CaptureStderr();
  M.show(m.data());
  // The numbers are component 0, the degree weight 3 and the exponents 2 1 0; the hash is not
  // printed.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[0 3 2 1 0]");
  uint64_t cmp = M.ncalls_compare.load();
  M.compare(m.data(), m.data());
  EXPECT_EQ(M.ncalls_compare.load(), cmp + 1);
  M.compare_uncounted(m.data(), m.data());
  // The uncounted variant must leave the counter where the counted call put it.
  EXPECT_EQ(M.ncalls_compare.load(), cmp + 1);
}

}  // namespace
