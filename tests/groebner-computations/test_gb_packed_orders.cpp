// Packed monomial orders (two 15-bit or four 7-bit exponent sums a word)
// in the prime-field computation: the same reduced bases as the plain
// orders, term by term, in every sum of the reduction, each basis reducing
// its generators to zero; and an exponent sum beyond a packed field fails
// the computation with the monoid's message.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

using gbsupport::make_gb;
using gbsupport::vars;

namespace {

// One term of a basis entry: row, component, exponents and coefficient.
struct Term
{
  int row;
  std::vector<int> exp;
  std::string coef;
  bool operator==(const Term &o) const { return row == o.row && exp == o.exp && coef == o.coef; }
};
std::ostream &operator<<(std::ostream &o, const Term &t)
{
  o << t.coef << "*[";
  for (int e : t.exp) o << e << " ";
  return o << "]_" << t.row;
}

// The terms of every column of m, column by column.
std::vector<std::vector<Term>> terms_of(const Matrix *m)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  const Monoid *M = R->getMonoid();
  const Ring *K = R->getCoefficients();
  std::vector<std::vector<Term>> result;
  for (int j = 0; j < m->n_cols(); j++)
    {
      std::vector<Term> col;
      for (int i = 0; i < m->n_rows(); i++)
        for (const Nterm *t = m->elem(i, j).get_poly(); t != nullptr; t = t->next)
          {
            Term x{i, std::vector<int>(static_cast<size_t>(M->n_vars())), xqtest::str(K, t->coeff)};
            M->to_expvector(t->monom, x.exp.data());
            col.push_back(x);
          }
      result.push_back(col);
    }
  return result;
}

// The sums of the reduction: the table (pairs paused at max_count steps),
// the lazy streams, and the table with its paused sums in the tightest form.
enum class Sum
{
  table,
  lazy,
  tight
};

GBComputation *run(const Matrix *m, int max_count, Sum sum)
{
  const bool lazy = gbA::lazy_zzp_sums;
  const size_t tight = gbA::tight_suspend_terms, bound = gbA::pause_bound_terms;
  gbA::lazy_zzp_sums = sum == Sum::lazy;
  gbA::tight_suspend_terms = sum == Sum::tight ? 0 : SIZE_MAX;
  gbA::pause_bound_terms = SIZE_MAX;
  GBComputation *G = make_gb(m, 0, 0, false, max_count);
  gbA::lazy_zzp_sums = lazy;
  gbA::tight_suspend_terms = tight;
  gbA::pause_bound_terms = bound;
  if (G != nullptr) G->start_computation();
  return G;
}

// A random polynomial text in the variables of names: nterms terms of
// degree deg (every term, when homogeneous) or at most deg.
std::string random_poly(std::mt19937 &gen, const std::vector<std::string> &names, int nterms, int deg,
                        bool homogeneous)
{
  std::string s;
  const int n = static_cast<int>(names.size());
  for (int k = 0; k < nterms; k++)
    {
      const int c = std::uniform_int_distribution<int>(1, 9)(gen);
      int left = homogeneous ? deg : std::uniform_int_distribution<int>(0, deg)(gen);
      std::string t = std::to_string(c);
      for (int pass = 0; left > 0 && pass < 2 * n; pass++)
        {
          const int v = std::uniform_int_distribution<int>(0, n - 1)(gen);
          const int e = std::uniform_int_distribution<int>(1, left)(gen);
          t += "*" + names[static_cast<size_t>(v)] + "^" + std::to_string(e);
          left -= e;
        }
      if (left > 0) t += "*" + names[0] + "^" + std::to_string(left);
      s += (k == 0 ? "" : (gen() % 2 == 0 ? "+" : "-")) + t;
    }
  return s;
}

struct Family
{
  std::string what, coefficients, system;
  int nvars;
  std::vector<std::string> orders;  // the plain order first
};

// Seeded random systems: small primes and 32003, 3 to 7 variables,
// homogeneous and not, and modules of rank 2.
std::vector<Family> families()
{
  std::mt19937 gen(20261228);
  const std::vector<std::string> primes = {"Zmod/2", "Zmod/3", "Zmod/7", "Zmod/101", "Zmod/32003"};
  const std::vector<std::string> grevlex = {"grevlex", "grevlex2", "grevlex4"};
  const std::vector<std::string> lex = {"lex", "lex2", "lex4"};
  std::vector<Family> result;
  for (int k = 0; k < 15; k++)
    {
      const int n = 3 + k % 5;
      const bool homogeneous = k % 2 == 0;
      const bool module = k % 5 == 3;
      const bool use_lex = n <= 4 && k % 3 == 0;
      const std::vector<std::string> names = vars(n);
      const int npolys = module ? 3 : n;
      const int deg = n <= 4 ? 3 : 2;
      std::string row1, row2;
      for (int i = 0; i < npolys; i++)
        {
          row1 += (i == 0 ? "" : ", ") + random_poly(gen, names, 3, deg, homogeneous);
          if (module) row2 += (i == 0 ? "" : ", ") + random_poly(gen, names, 2, deg, homogeneous);
        }
      Family f;
      f.coefficients = primes[static_cast<size_t>(k) % primes.size()];
      f.nvars = n;
      f.system = module ? row1 + "; " + row2 : row1;
      f.orders = use_lex ? lex : grevlex;
      if (module)
        for (std::string &o : f.orders) o += ",Position=>Down";
      f.what = "case " + std::to_string(k) + " over " + f.coefficients + " in " + f.orders[0] + ": " +
               f.system;
      result.push_back(f);
    }
  return result;
}

bool remainder_is_zero(GBComputation *G, const Matrix *m)
{
  const Matrix *r = G->matrix_remainder(m);
  return r != nullptr && r->is_zero();
}

// The bases of f in each of its orders, in every sum: equal term by term,
// each reducing its generators to zero.
void expect_same_bases(const Family &f)
{
  std::vector<std::vector<Term>> reference;
  for (const std::string &order : f.orders)
    {
      const PolyRing *R = gbtest::ring(f.coefficients, vars(f.nvars), order);
      const Matrix *m = xqtest::matrix(R, f.system);
      ASSERT_NE(m, nullptr) << f.what;
      for (Sum sum : {Sum::table, Sum::lazy, Sum::tight})
        {
          const std::string what = f.what + " as " + order + ", sum " + std::to_string(int(sum));
          clear_error();
          GBComputation *G = run(m, sum == Sum::table ? 10 : 1, sum);
          ASSERT_NE(G, nullptr) << what;
          ASSERT_EQ(G->status(), StatusDone) << what << ": " << error_message();
          const std::vector<std::vector<Term>> basis = terms_of(G->get_gb());
          ASSERT_FALSE(basis.empty()) << what;
          EXPECT_TRUE(remainder_is_zero(G, m)) << what;
          if (reference.empty())
            reference = basis;
          else
            EXPECT_EQ(basis, reference) << what;
        }
    }
}

}  // namespace

TEST(GbPackedOrders, SameReducedBasisInEveryPacking)
{
  for (const Family &f : families()) expect_same_bases(f);
}

// Packed parts among others: grevlex with degrees, products of lex and
// grevlex blocks of different packings, a weight vector before a packed
// part, and the component first.
TEST(GbPackedOrders, PackedPartsOfLargerOrders)
{
  std::mt19937 gen(7);
  const std::vector<std::string> names = vars(5);
  std::string system;
  for (int i = 0; i < 4; i++) system += (i == 0 ? "" : ", ") + random_poly(gen, names, 3, 3, true);
  const std::string module3 = "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a";
  const std::vector<Family> cases = {
      {"grevlex with degrees", "Zmod/32003", system, 5,
       {"grevlex{1,2,1,3,1}", "grevlex2{1,2,1,3,1}", "grevlex4{1,2,1,3,1}"}},
      {"lex and grevlex blocks", "Zmod/101", system, 5,
       {"lex(2),grevlex(3)", "lex2(2),grevlex4(3)", "lex4(2),grevlex2(3)", "lex(2),grevlex4(3)"}},
      {"weights first", "Zmod/7", system, 5, {"weights{1,3,1,2,2},grevlex", "weights{1,3,1,2,2},grevlex4"}},
      {"component first", "Zmod/32003", module3, 3, {"Position=>Up,grevlex", "Position=>Up,grevlex2",
                                                     "Position=>Up,grevlex4"}},
      {"component last", "Zmod/101", module3, 3,
       {"lex(1),grevlex(2),Position=>Down", "lex4(1),grevlex2(2),Position=>Down"}},
  };
  for (const Family &f : cases) expect_same_bases(f);
}


// Katsura-5 (a larger basis, with pairs paused and resumed) in the three
// grevlex packings.
TEST(GbPackedOrders, KatsuraInEveryPacking)
{
  std::vector<std::vector<Term>> reference;
  for (const char *order : {"grevlex", "grevlex2", "grevlex4"})
    {
      const PolyRing *R = gbtest::ring("Zmod/32003", vars(6), order);
      const Matrix *m = xqtest::matrix(R, gbsupport::katsura(vars(6)));
      GBComputation *G = run(m, 2, Sum::table);
      ASSERT_NE(G, nullptr) << order;
      ASSERT_EQ(G->status(), StatusDone) << order;
      EXPECT_TRUE(remainder_is_zero(G, m)) << order;
      const std::vector<std::vector<Term>> basis = terms_of(G->get_gb());
      if (reference.empty())
        reference = basis;
      else
        EXPECT_EQ(basis, reference) << order;
    }
}

// A basis that needs an exponent sum beyond the field of its packing fails
// the computation with the monoid's message, in every sum; started again,
// it stays failed with the same message (the failing pair was half
// processed: going on would hand out a basis without it).
TEST(GbPackedOrders, ExponentBeyondThePackingFails)
{
  struct Case
  {
    const char *order;
    std::vector<std::string> names;
    const char *system;
    const char *message;
  };
  const std::vector<Case> cases = {
      {"grevlex4", {"x", "y"}, "x^100*y-1, x*y^100-1", "monomial exponent overflow: int32_t + int32_t"},
      {"grevlex2", {"x", "y"}, "x^20000*y-1, x*y^20000-1", "monomial exponent overflow: int32_t + int32_t"},
      {"lex4", {"y", "x"}, "y-x^100, y^2*x^50-1", "monomial exponent overflow: int32_t + int32_t"},
      {"lex2", {"y", "x"}, "y-x^20000, y^2*x^20000-1", "monomial exponent overflow: int32_t + int32_t"},
      {"grevlex4,Position=>Down", {"x", "y"}, "x^100*y-1, x*y^100-1, 0; 0, 0, x",
       "monomial exponent overflow: int32_t + int32_t"},
  };
  for (const Case &c : cases)
    {
      const PolyRing *R = gbtest::ring("Zmod/32003", c.names, c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      ASSERT_NE(m, nullptr) << c.order;
      for (Sum sum : {Sum::table, Sum::lazy, Sum::tight})
        {
          const std::string what = std::string(c.order) + " " + c.system + ", sum " + std::to_string(int(sum));
          clear_error();
          GBComputation *G = run(m, sum == Sum::table ? 10 : 1, sum);
          ASSERT_NE(G, nullptr) << what;
          EXPECT_EQ(G->status(), StatusFailed) << what;
          EXPECT_EQ(std::string(error_message()), c.message) << what;
          clear_error();
          G->start_computation();
          EXPECT_EQ(G->status(), StatusFailed) << what;
          EXPECT_EQ(std::string(error_message()), c.message) << what;
          clear_error();
        }
    }
}

// Every classic computation (Buchberger with sugar, degree by degree,
// without sugar) that an overflow stops midway ends failed with the error,
// throws nothing, and stays failed with the same error when started again:
// going on would finish a basis without the failed pair.
TEST(GbPackedOrders, EveryClassicComputationStaysFailedAfterAnOverflow)
{
  struct Case
  {
    const char *order;
    std::vector<std::string> names;
    const char *system;
  };
  const std::vector<Case> cases = {
      {"grevlex4", {"x", "y"}, "x^100*y-1, x*y^100-1"},
      {"lex2", {"y", "x"}, "y-x^20000, y^2*x^20000-1"},
  };
  for (const Case &c : cases)
    for (int algorithm : {0, 1, 2})
      {
        const std::string what = std::string(c.order) + " algorithm " + std::to_string(algorithm);
        const PolyRing *R = gbtest::ring("Zmod/32003", c.names, c.order);
        const Matrix *m = xqtest::matrix(R, c.system);
        ASSERT_NE(m, nullptr) << what;
        clear_error();
        GBComputation *G = make_gb(m, 0, algorithm);
        ASSERT_NE(G, nullptr) << what;
        EXPECT_NO_THROW(G->start_computation()) << what;
        EXPECT_EQ(G->status(), StatusFailed) << what;
        const std::string first = error_message();
        EXPECT_EQ(first.rfind("monomial exponent overflow", 0), 0u) << what << ": " << first;
        for (int again = 0; again < 2; again++)
          {
            clear_error();
            EXPECT_NO_THROW(G->start_computation()) << what;
            EXPECT_EQ(G->status(), StatusFailed) << what;
            EXPECT_EQ(std::string(error_message()), first) << what;
          }
        clear_error();
      }
}
