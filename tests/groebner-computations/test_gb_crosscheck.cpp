// The Groebner computations against each other on seeded random systems:
// algorithms 1 and 2 (and F4 where it applies: homogeneous input over a
// prime field) beside the default computation, over ZZ/p and QQ, in grevlex
// and lex.  Each basis lies in the ideal, reduces the default basis to zero,
// has the default basis's initial ideal, and once minimal and reduced is the
// default basis itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "platform/text/error.hpp"

using gbsupport::columns;

namespace {

struct Family
{
  const char *coefficients;
  const char *order;
  bool homogeneous;
};

// A random system of three polynomials in x, y, z with two to four terms
// each (coefficients -5..5, none zero): of one degree 2 or 3 each when
// homogeneous, else of degree at most 2 with a constant allowed.
std::string random_system(std::mt19937 &gen, bool homogeneous)
{
  const char *names[] = {"x", "y", "z"};
  std::uniform_int_distribution<int> coeff(1, 5), sign(0, 1), nterms(2, 4), degree(2, 3);
  std::string out;
  for (int k = 0; k < 3; k++)
    {
      int d = homogeneous ? degree(gen) : 2;
      int n = nterms(gen);
      if (!out.empty()) out += ", ";
      for (int t = 0; t < n; t++)
        {
          int left = homogeneous ? d : std::uniform_int_distribution<int>(0, d)(gen);
          std::vector<int> e(3, 0);
          for (int v = 0; v < 2; v++)
            {
              e[static_cast<size_t>(v)] = std::uniform_int_distribution<int>(0, left)(gen);
              left -= e[static_cast<size_t>(v)];
            }
          e[2] = left;
          if (t > 0) out += sign(gen) ? " - " : " + ";
          out += std::to_string(coeff(gen));
          for (int v = 0; v < 3; v++)
            if (e[static_cast<size_t>(v)] > 0)
              out += std::string("*") + names[v] + "^" + std::to_string(e[static_cast<size_t>(v)]);
        }
    }
  return out;
}

GBComputation *compute(const Matrix *m, int algorithm)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, 0, 1, 10);
  if (G == nullptr) return nullptr;
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

// The minimal, tail-reduced basis of the Groebner basis gb, through the
// reduced-basis object (not through a Buchberger run).
ReducedGB *minimal_reduced(const PolyRing *R, const Matrix *gb)
{
  const FreeModule *F = gb->rows();
  ReducedGB *B = ReducedGB::create(R, F, gb->cols()->sub_space(0), nullptr);
  gc_vector<POLY> polys;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = R->translate_gbvector_from_vec(F, gb->elem(i), denom);
      if (f != nullptr) polys.push_back(POLY{f, nullptr});
    }
  B->minimalize(polys, true);
  return B;
}

// The minimal generators of the ideal of the lead monomials, as exponent
// vectors, sorted.
std::vector<std::vector<int>> minimal_leads(const PolyRing *R, const Matrix *gb)
{
  const Monoid *M = R->getMonoid();
  std::vector<std::vector<int>> leads;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem f = gb->elem(0, i);
      if (R->is_zero(f)) continue;
      std::vector<int> e(static_cast<size_t>(R->n_vars()));
      M->to_expvector(R->lead_flat_monomial(f), e.data());
      leads.push_back(e);
    }
  auto divides = [](const std::vector<int> &a, const std::vector<int> &b) {
    for (size_t v = 0; v < a.size(); v++)
      if (a[v] > b[v]) return false;
    return true;
  };
  std::vector<std::vector<int>> minimal;
  for (size_t i = 0; i < leads.size(); i++)
    {
      bool keep = true;
      for (size_t j = 0; j < leads.size() && keep; j++)
        if (j != i && divides(leads[j], leads[i]) && (leads[j] != leads[i] || j < i))
          keep = false;
      if (keep) minimal.push_back(leads[i]);
    }
  std::sort(minimal.begin(), minimal.end());
  return minimal;
}

}  // namespace

TEST(GbCrossCheck, RandomSystemsAgreeWithTheDefaultComputation)
{
  const Family families[] = {
      {"ZZ/32003", "grevlex", true}, {"ZZ/32003", "lex", true},  {"ZZ/32003", "grevlex", false},
      {"ZZ/32003", "lex", false},    {"QQ", "grevlex", true},    {"QQ", "lex", true},
      {"QQ", "grevlex", false},      {"QQ", "lex", false},
  };
  std::mt19937 gen(20261227);
  int compared = 0;
  for (const Family &fam : families)
    {
      const PolyRing *R = gbtest::ring(fam.coefficients, {"x", "y", "z"}, fam.order);
      bool prime_field = std::string(fam.coefficients) != "QQ";
      for (int trial = 0; trial < 10; trial++)
        {
          std::string text = random_system(gen, fam.homogeneous);
          std::string where = std::string(fam.coefficients) + " " + fam.order + ": " + text;
          const Matrix *m = xqtest::matrix(R, text);
          GBComputation *A = compute(m, 0);
          ASSERT_NE(A, nullptr) << where;
          ASSERT_EQ(A->status(), StatusDone) << where;
          const Matrix *want = A->get_gb();
          std::vector<int> algorithms = {1, 2};
          if (fam.homogeneous && prime_field) algorithms.push_back(6);
          for (int algorithm : algorithms)
            {
              GBComputation *G = compute(m, algorithm);
              ASSERT_NE(G, nullptr) << algorithm << " " << where << ": " << error_message();
              ASSERT_EQ(G->status(), StatusDone) << algorithm << " " << where;
              const Matrix *gb = G->get_gb();
              // In the ideal, generating it, with its initial ideal.
              EXPECT_EQ(A->contains(gb), -1) << algorithm << " " << where;
              ReducedGB *B = minimal_reduced(R, gb);
              EXPECT_EQ(B->contains(want), -1) << algorithm << " " << where;
              EXPECT_EQ(minimal_leads(R, gb), minimal_leads(R, want)) << algorithm << " " << where;
              EXPECT_EQ(columns(B->get_gb()), columns(want)) << algorithm << " " << where;
              compared++;
            }
        }
    }
  EXPECT_EQ(compared, 8 * 10 * 2 + 2 * 10);
}
