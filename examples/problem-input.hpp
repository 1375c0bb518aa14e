// The input of the example programs gb and res: a polynomial system over
// QQ or ZZ/p, read from text.
//
//   line 1  the characteristic: 0 for QQ, a prime p < 2^64 for ZZ/p
//   line 2  the variable names, separated by commas or blanks, each once
//   line 3  the monomial order: grevlex, lex, or "weights w1,...,wn" (a
//           weight vector, ties broken by grevlex)
//   then    one polynomial per line, in the usual text: sums of terms such
//           as 3*x^2*y, -1/2*z, (x+y)^3; blank lines and lines starting
//           with # are skipped.
//
// Every variable has degree 1.  Failures throw InputError with the line
// (and the column); exponents and weights that overflow are failures too.
#pragma once

#include <flint/ulong_extras.h>
#include <gmp.h>
#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"
#include "rings/ZZp.hpp"

#include "term-reader.hpp"

namespace example_input {

inline std::vector<std::string> split_list(const std::string &s)
{
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s)
    {
      if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
        {
          if (!cur.empty()) parts.push_back(cur);
          cur.clear();
        }
      else
        cur += c;
    }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The characteristic: 0, or a prime that fits in 64 bits (the prime fields
// take every word-sized prime).
inline bool parse_characteristic(const std::string &s, unsigned long &p)
{
  if (s.empty() || s.size() > 20 || s.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  p = static_cast<unsigned long>(v);
  return p == 0 || n_is_prime(p);
}

// The variables by name, numbered in their order; a name that is not an
// identifier, or one given twice, is refused with the line's prefix `at`.
inline std::unordered_map<std::string, int> variable_index(const std::vector<std::string> &vars,
                                                           const std::string &at)
{
  std::unordered_map<std::string, int> index;
  for (const std::string &v : vars)
    {
      bool ok = std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_';
      for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      if (!ok) throw InputError(at + "bad variable name \"" + v + "\"");
      if (!index.emplace(v, static_cast<int>(index.size())).second)
        throw InputError(at + "repeated variable name \"" + v + "\"");
    }
  return index;
}

// Monomials as exponent vectors of n variables: a product adds exponents,
// each of which must fit in an int.
struct ExponentVectors
{
  size_t n;
  static constexpr const char *kTooLarge = "exponent too large";
  static constexpr size_t kMaxTerms = SIZE_MAX;
  static constexpr size_t kPowerDigits = 10;
  static constexpr size_t kSumPowerDigits = 6;  // a sum's power is expanded

  std::vector<int> one() const { return std::vector<int>(n, 0); }
  std::vector<int> variable(int i) const
  {
    std::vector<int> e = one();
    e[static_cast<size_t>(i)] = 1;
    return e;
  }
  bool multiply(const std::vector<int> &a, const std::vector<int> &b, std::vector<int> &ab) const
  {
    ab = a;
    for (size_t v = 0; v < n; v++)
      if (__builtin_add_overflow(ab[v], b[v], &ab[v])) return false;
    return true;
  }
  bool raise(std::vector<int> &e, int k) const
  {
    for (int &x : e)
      {
        long long y = static_cast<long long>(x) * k;
        if (y > INT_MAX) return false;
        x = static_cast<int>(y);
      }
    return true;
  }
};

// The ring element of normalized terms: one term per monomial, sorted once.
inline ring_elem to_ring_elem(const PolyRing *R, const Terms &f)
{
  const Ring *K = R->getCoefficients();
  const Monoid *M = R->getMonoid();
  Nterm *head = nullptr;
  for (auto it = f.rbegin(); it != f.rend(); ++it)
    {
      ring_elem c;
      if (!K->from_rational(it->c.get_mpq_t(), c)) throw InputError("bad coefficient");
      if (K->is_zero(c)) continue;
      monomial m = M->make_one();
      M->from_expvector(it->m.data(), m);
      Nterm *t = R->make_flat_term(c, m).get_poly();
      t->next = head;
      head = t;
    }
  R->sort(head);
  return ring_elem(head);
}

struct Problem
{
  unsigned long characteristic = 0;
  std::vector<std::string> vars;
  const PolyRing *R = nullptr;
  gc_vector<ring_elem> polys;
};

inline Problem read_problem(std::istream &in)
{
  std::vector<std::pair<int, std::string>> lines;
  std::string line;
  int number = 0;
  while (std::getline(in, line))
    {
      number++;
      std::string t = trim(line);
      if (t.empty() || t[0] == '#') continue;
      lines.push_back({number, t});
    }
  if (lines.size() < 3)
    throw InputError("expected the characteristic, the variables and the order first");
  auto where = [&](size_t k) { return "line " + std::to_string(lines[k].first) + ": "; };

  Problem P;
  unsigned long p = 0;
  if (!parse_characteristic(lines[0].second, p))
    throw InputError(where(0) + "the characteristic must be 0 or a prime below 2^64");
  P.characteristic = p;

  P.vars = split_list(lines[1].second);
  if (P.vars.empty()) throw InputError(where(1) + "no variables");
  std::unordered_map<std::string, int> index = variable_index(P.vars, where(1));
  int n = static_cast<int>(P.vars.size());

  std::vector<std::string> ord = split_list(lines[2].second);
  std::string order;
  if (ord.size() == 1 && (ord[0] == "grevlex" || ord[0] == "lex"))
    order = ord[0];
  else if (!ord.empty() && ord[0] == "weights" && static_cast<int>(ord.size()) == n + 1)
    {
      order = "weights{";
      for (int i = 1; i <= n; i++)
        {
          const std::string &w = ord[static_cast<size_t>(i)];
          if (w.empty() || w.size() > 9 ||
              w.find_first_not_of("-0123456789") != std::string::npos)
            throw InputError(where(2) + "bad weight \"" + w + "\"");
          order += (i > 1 ? "," : "") + w;
        }
      order += "},grevlex";
    }
  else
    throw InputError(where(2) + "the order must be grevlex, lex, or weights followed by " +
                     std::to_string(n) + " integers");

  const Ring *K;
  if (p == 0)
    K = globalQQ;
  else if (p <= 32749)
    K = Z_mod::create(static_cast<int>(p));
  else
    K = rawARingZZpFlint(p);
  if (K == nullptr) throw InputError(where(0) + take_error_message());
  const MonomialOrdering *mo;
  try
    {
      mo = MonomialOrderings::fromString(order, n);
    }
  catch (const std::exception &e)
    {
      throw InputError(where(2) + e.what());
    }
  const Monoid *M =
      Monoid::create(mo, P.vars, PolyRing::get_degree_ring(1), std::vector<int>(static_cast<size_t>(n), 1), {1});
  if (M == nullptr) throw InputError(where(2) + take_error_message());
  P.R = PolyRing::create(K, M);
  if (P.R == nullptr) throw InputError(take_error_message());

  for (size_t k = 3; k < lines.size(); k++)
    {
      try
        {
          Terms f = TermReader<ExponentVectors>(index, ExponentVectors{P.vars.size()}, p, lines[k].second).read();
          P.polys.push_back(to_ring_elem(P.R, f));
        }
      catch (const InputError &e)
        {
          throw InputError(where(k) + e.what());
        }
      catch (const exc::engine_error &e)  // an exponent the monomials cannot hold
        {
          throw InputError(where(k) + e.what());
        }
    }
  if (P.polys.empty()) throw InputError("no polynomials");
  return P;
}

// The coefficient as text: a residue 0..p-1, or a reduced fraction.
inline std::string coefficient_text(const Problem &P, ring_elem c)
{
  if (P.characteristic == 0)
    {
      mpq_srcptr q = c.get_ptr<const __mpq_struct>();
      char *str = mpq_get_str(nullptr, 10, q);
      std::string result(str);
      void (*freefunc)(void *, size_t);
      mp_get_memory_functions(nullptr, nullptr, &freefunc);
      freefunc(str, result.size() + 1);
      return result;
    }
  const Ring *K = P.R->getCoefficients();
  // Residues come symmetric, |v| < p / 2.
  long v = K->coerceToLongInteger(c).second;
  unsigned long r = v < 0 ? P.characteristic - static_cast<unsigned long>(-(v + 1)) - 1
                          : static_cast<unsigned long>(v) % P.characteristic;
  return std::to_string(r);
}

inline std::string poly_text(const Problem &P, ring_elem f)
{
  const Monoid *M = P.R->getMonoid();
  std::vector<int> e(P.vars.size());
  std::string out;
  bool first = true;
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      std::string c = coefficient_text(P, t->coeff);
      bool negative = !c.empty() && c[0] == '-';
      if (negative) c = c.substr(1);
      M->to_expvector(t->monom, e.data());
      std::string mon;
      for (size_t i = 0; i < e.size(); i++)
        {
          if (e[i] == 0) continue;
          if (!mon.empty()) mon += "*";
          mon += P.vars[i];
          if (e[i] > 1) mon += "^" + std::to_string(e[i]);
        }
      std::string term;
      if (mon.empty())
        term = c;
      else if (c == "1")
        term = mon;
      else
        term = c + "*" + mon;
      if (first)
        out += (negative ? "-" : "") + term;
      else
        out += (negative ? " - " : " + ") + term;
      first = false;
    }
  return first ? "0" : out;
}

}  // namespace example_input
