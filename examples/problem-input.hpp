// The input of the example programs gb and res: a polynomial system over
// QQ or ZZ/p, read from text.
//
//   line 1  the characteristic: 0 for QQ, a prime p for ZZ/p
//   line 2  the variable names, separated by commas or blanks
//   line 3  the monomial order: grevlex, lex, or "weights w1,...,wn" (a
//           weight vector, ties broken by grevlex)
//   then    one polynomial per line, in the usual text: sums of terms such
//           as 3*x^2*y, -1/2*z, (x+y)^3; blank lines and lines starting
//           with # are skipped.
//
// Every variable has degree 1.  Failures throw InputError with the line.
#pragma once

#include <gmp.h>

#include <cctype>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "platform/error.hpp"
#include "platform/monoid.hpp"
#include "platform/polyring.hpp"
#include "rings/ZZp.hpp"
#include "rings/ringelem.hpp"

namespace example_input {

struct InputError : std::runtime_error
{
  using std::runtime_error::runtime_error;
};

inline std::string trim(const std::string &s)
{
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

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

inline bool is_prime(unsigned long p)
{
  if (p < 2) return false;
  for (unsigned long d = 2; d * d <= p; d++)
    if (p % d == 0) return false;
  return true;
}

// Recursive descent over one line:
//   expr   := ['+'|'-'] term (('+'|'-') term)*
//   term   := factor ('*' factor)*
//   factor := base ('^' integer)?
//   base   := integer ['/' integer] | variable | '(' expr ')'
class Parser
{
  const PolyRing *R;
  const std::vector<std::string> &vars;
  const std::string &s;
  size_t pos = 0;

  [[noreturn]] void fail(const std::string &what) const
  {
    throw InputError(what + " at column " + std::to_string(pos + 1));
  }
  void skip()
  {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) pos++;
  }
  bool peek(char c)
  {
    skip();
    return pos < s.size() && s[pos] == c;
  }
  std::string digits()
  {
    skip();
    size_t start = pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) pos++;
    if (start == pos) fail("expected a number");
    return s.substr(start, pos - start);
  }
  ring_elem number()
  {
    std::string num = digits();
    std::string den = "1";
    if (peek('/'))
      {
        pos++;
        den = digits();
      }
    mpq_t q;
    mpq_init(q);
    mpz_set_str(mpq_numref(q), num.c_str(), 10);
    mpz_set_str(mpq_denref(q), den.c_str(), 10);
    if (mpz_sgn(mpq_denref(q)) == 0)
      {
        mpq_clear(q);
        fail("division by zero");
      }
    mpq_canonicalize(q);
    ring_elem c;
    bool ok = R->getCoefficients()->from_rational(q, c);
    mpq_clear(q);
    if (!ok) fail("the denominator is zero in this characteristic");
    return R->make_flat_term(c, R->getMonoid()->make_one());
  }
  ring_elem base()
  {
    skip();
    if (pos >= s.size()) fail("unexpected end of line");
    char c = s[pos];
    if (std::isdigit(static_cast<unsigned char>(c))) return number();
    if (c == '(')
      {
        pos++;
        ring_elem f = expr();
        if (!peek(')')) fail("expected ')'");
        pos++;
        return f;
      }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
      {
        size_t start = pos;
        while (pos < s.size() &&
               (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
          pos++;
        std::string name = s.substr(start, pos - start);
        for (size_t i = 0; i < vars.size(); i++)
          if (vars[i] == name) return R->var(static_cast<int>(i));
        pos = start;
        fail("unknown variable \"" + name + "\"");
      }
    fail(std::string("unexpected character '") + c + "'");
  }
  ring_elem factor()
  {
    ring_elem f = base();
    if (peek('^'))
      {
        pos++;
        std::string e = digits();
        if (e.size() > 6) fail("exponent too large");
        f = R->power(f, std::stoi(e));
      }
    return f;
  }
  ring_elem term()
  {
    ring_elem f = factor();
    while (peek('*'))
      {
        pos++;
        f = R->mult(f, factor());
      }
    return f;
  }
  ring_elem expr()
  {
    ring_elem f = R->from_long(0);
    bool negative = false;
    if (peek('+') || peek('-'))
      {
        negative = s[pos] == '-';
        pos++;
      }
    ring_elem t = term();
    f = negative ? R->negate(t) : t;
    while (peek('+') || peek('-'))
      {
        bool minus = s[pos] == '-';
        pos++;
        t = term();
        f = minus ? R->subtract(f, t) : R->add(f, t);
      }
    return f;
  }

 public:
  Parser(const PolyRing *R0, const std::vector<std::string> &v, const std::string &text)
      : R(R0), vars(v), s(text)
  {
  }
  ring_elem parse()
  {
    ring_elem f = expr();
    skip();
    if (pos != s.size()) fail("unexpected text");
    return f;
  }
};

struct Problem
{
  long characteristic = 0;
  std::vector<std::string> vars;
  const PolyRing *R = nullptr;
  std::vector<ring_elem> polys;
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
  const std::string &ch = lines[0].second;
  if (ch.find_first_not_of("0123456789") != std::string::npos || ch.size() > 18)
    throw InputError(where(0) + "the characteristic must be 0 or a prime");
  unsigned long p = std::stoul(ch);
  if (p != 0 && !is_prime(p)) throw InputError(where(0) + "the characteristic must be 0 or a prime");
  P.characteristic = static_cast<long>(p);

  P.vars = split_list(lines[1].second);
  if (P.vars.empty()) throw InputError(where(1) + "no variables");
  for (const std::string &v : P.vars)
    {
      bool ok = std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_';
      for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      if (!ok) throw InputError(where(1) + "bad variable name \"" + v + "\"");
    }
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
          P.polys.push_back(Parser(P.R, P.vars, lines[k].second).parse());
        }
      catch (const InputError &e)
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
  std::pair<bool, long> v = K->coerceToLongInteger(c);
  long r = v.second % P.characteristic;
  if (r < 0) r += P.characteristic;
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
