// Shared helpers of the Groebner-vector tests: rings by description (with
// "Zmod/p" for the classic prime field Z_mod), vectors from polynomial text
// and their text.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "groebner-computations/gbring.hpp"
#include "groebner-computations/gbvectorHeap.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "rings/ZZp.hpp"
#include "support/polys.hpp"

namespace gbtest {

// "Zmod/p" gives Z_mod::create(p); other descriptions are those of
// xqtest::coefficient_ring.
inline const PolyRing *ring(const std::string &coefficients, const std::vector<std::string> &names,
                            const std::string &ordering = "grevlex")
{
  if (coefficients.compare(0, 5, "Zmod/") == 0)
    {
      xqtest::coefficient_ring("ZZ");  // starts the engine
      const Z_mod *K = Z_mod::create(std::stoi(coefficients.substr(5)));
      return xqtest::make_poly_ring(K, names, ordering);
    }
  return xqtest::make_poly_ring(coefficients, names, ordering);
}

inline const GBRing *gb(const PolyRing *R) { return R->get_gb_ring(); }

// A ring element (component 0) in Groebner form.
inline gbvector *elem(const PolyRing *R, const std::string &text)
{
  return R->translate_gbvector_from_ringelem(xqtest::poly(R, text));
}

// A vector of F (comma-separated entries, component 1 first).
inline gbvector *gvec(const PolyRing *R, const FreeModule *F, const std::string &entries)
{
  ring_elem denom;
  return R->translate_gbvector_from_vec(F, xqtest::vector(R, entries), denom);
}

inline std::string text(const GBRing *G, const gbvector *v, int n = -1,
                        const FreeModule *F = nullptr)
{
  buffer o;
  G->gbvector_text_out(o, F, v, n);
  return o.to_std_string();
}

// A module of rank n with a Schreyer order whose base monomials are given
// as one-term polynomials (tie-breaks 0, 1, ...).
inline FreeModule *schreyer_module(const PolyRing *R, const std::vector<std::string> &bases)
{
  FreeModule *F = new FreeModule(R, 0, true);
  const Monoid *D = F->degree_monoid();
  int *deg = D->make_one();
  for (size_t i = 0; i < bases.size(); i++)
    F->append_schreyer(deg, R->lead_flat_monomial(xqtest::poly(R, bases[i])),
                       static_cast<int>(i));
  return F;
}

// A random vector of F with up to nterms terms of degree <= deg in
// components 1..rank (coefficients -20..20; zero ones left out).
inline gbvector *random_vector(const PolyRing *R, const FreeModule *F, std::mt19937 &gen,
                               int nterms, int deg)
{
  const GBRing *G = R->get_gb_ring();
  const Ring *K = G->get_coefficients();
  int n = R->n_vars();
  int rank = F == nullptr ? 0 : F->rank();
  std::vector<int> e(static_cast<size_t>(n) + 2);
  gbvector *result = nullptr;
  for (int k = 0; k < nterms; k++)
    {
      int left = std::uniform_int_distribution<int>(0, deg)(gen);
      for (int v = 0; v < n; v++)
        {
          int x = std::uniform_int_distribution<int>(0, left)(gen);
          e[static_cast<size_t>(v)] = x;
          left -= x;
        }
      int c = std::uniform_int_distribution<int>(-20, 20)(gen);
      int comp = rank == 0 ? 0 : std::uniform_int_distribution<int>(1, rank)(gen);
      gbvector *t = G->gbvector_term_exponents(F, K->from_long(c), e.data(), comp);
      if (t == nullptr) continue;
      t->next = result;
      result = t;
    }
  G->gbvector_sort(F, result);
  return result;
}

}  // namespace gbtest
