// Builders for Boolean monomials and polynomials of the involutive code.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "bibasis/bibasis.hpp"
#include "bibasis/settings-manager.hpp"

// Builds Boolean monomials and polynomials from nested lists of variable indices and turns them
// back into strings, so tests can state input and expected output in readable form. An empty inner
// list is the monomial 1, and a polynomial without terms prints as 0.
template <typename M>
M mono(std::initializer_list<short> variables)
{
  M m;
  for (short v : variables) m.MultiplyBy(v);
  return m;
}

// The result comes from new, so the caller must delete it or hand it to something that does.
template <typename M>
BIBasis::Polynom<M> *poly(std::initializer_list<std::initializer_list<short>> monomials)
{
  auto *p = new BIBasis::Polynom<M>;
  for (auto variables : monomials) *p += mono<M>(variables);
  return p;
}

template <typename M>
std::string text(const M &m)
{
  if (m.Degree() == 0) return "1";
  std::string s;
  for (short v : m.GetVariablesSet()) s += (s.empty() ? "x" : "*x") + std::to_string(v);
  return s;
}

template <typename M>
std::string text(const BIBasis::Polynom<M> &p)
{
  if (p.IsZero()) return "0";
  std::string s;
  // Terms are printed in their stored order, so the string also shows which monomial leads.
  for (const M *m = p.Begin(); m; m = m->Next) s += (s.empty() ? "" : " + ") + text(*m);
  return s;
}

// "x0*x1 + 1" for a polynomial in plain form.
inline std::string text(const BIBasis::BooleanPolynomial &p)
{
  if (p.empty()) return "0";
  std::string s;
  for (const auto &m : p)
    {
      if (!s.empty()) s += " + ";
      if (m.empty()) s += "1";
      for (size_t k = 0; k < m.size(); ++k) s += (k ? "*x" : "x") + std::to_string(m[k]);
    }
  return s;
}

inline std::vector<std::string> texts(const BIBasis::BooleanPolynomialList &list)
{
  std::vector<std::string> result;
  for (const auto &p : list) result.push_back(text(p));
  return result;
}
