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
#include "platform/text/error.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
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

// A character for a message: printable ones as they are, others in hex.
inline std::string shown(char c)
{
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
  char buf[8];
  std::snprintf(buf, sizeof(buf), "0x%02x", u);
  return buf;
}

// Polynomials while parsing: terms with exact rational coefficients and
// exponent vectors.  A sum collects its terms as they come and is sorted
// and combined once, when it is complete.
struct Term
{
  mpq_class c;
  std::vector<int> e;
};
using Terms = std::vector<Term>;

// Sorts by exponent vector, adds equal ones, drops zeros.
inline void normalize(Terms &f)
{
  std::sort(f.begin(), f.end(), [](const Term &a, const Term &b) { return a.e < b.e; });
  size_t out = 0;
  for (size_t i = 0; i < f.size();)
    {
      size_t j = i + 1;
      while (j < f.size() && f[j].e == f[i].e)
        {
          f[i].c += f[j].c;
          j++;
        }
      if (sgn(f[i].c) != 0)
        {
          if (out != i) f[out] = std::move(f[i]);
          out++;
        }
      i = j;
    }
  f.resize(out);
}

// The parser: one pass over the line with an explicit stack of open
// parentheses (so nesting depth costs no machine stack), in time linear in
// the text for sums of products of numbers and variables.
//   expr   := ['+'|'-'] term (('+'|'-') term)*
//   term   := factor ('*' factor)*
//   factor := base ('^' integer)?
//   base   := integer ['/' integer] | variable | '(' expr ')'
class Parser
{
  const std::unordered_map<std::string, int> &index;
  size_t nvars;
  unsigned long characteristic;
  const std::string &s;
  size_t pos = 0;

  // An open sum: the terms so far, the product being read and its sign.
  struct Frame
  {
    Terms sum;
    Terms product;
    bool negative = false;
    size_t open = 0;  // where its '(' stands
  };
  std::vector<Frame> stack;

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
  Terms one() const { return Terms{Term{mpq_class(1), std::vector<int>(nvars, 0)}}; }

  Terms number()
  {
    size_t start = pos;
    mpq_class q;
    q.get_num().set_str(digits(), 10);
    if (peek('/'))
      {
        pos++;
        skip();
        if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos])))
          fail("expected a number after '/': only a number divides, by a nonzero number");
        q.get_den().set_str(digits(), 10);
        if (sgn(q.get_den()) == 0)
          {
            pos = start;
            fail("division by zero");
          }
        if (characteristic != 0 && mpz_divisible_ui_p(q.get_den().get_mpz_t(), characteristic))
          {
            pos = start;
            fail("the denominator is zero in this characteristic");
          }
        q.canonicalize();
      }
    Terms f = one();
    f[0].c = q;
    return f;
  }
  Terms variable()
  {
    size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
      pos++;
    auto it = index.find(s.substr(start, pos - start));
    if (it == index.end())
      {
        std::string name = s.substr(start, pos - start);
        pos = start;
        fail("unknown variable \"" + name + "\"");
      }
    Terms f = one();
    f[0].e[static_cast<size_t>(it->second)] = 1;
    return f;
  }

  int add_exponents(int a, int b)
  {
    int r;
    if (__builtin_add_overflow(a, b, &r)) fail("exponent too large");
    return r;
  }
  Terms multiply(const Terms &f, const Terms &g)
  {
    Terms h;
    h.reserve(f.size() * g.size());
    for (const Term &a : f)
      for (const Term &b : g)
        {
          Term t{a.c * b.c, a.e};
          for (size_t v = 0; v < nvars; v++) t.e[v] = add_exponents(t.e[v], b.e[v]);
          h.push_back(std::move(t));
        }
    if (f.size() > 1 && g.size() > 1) normalize(h);
    return h;
  }
  // f^n: a monomial directly (any exponent that fits), a sum by squaring
  // (exponents of at most six digits).
  Terms power(Terms f, const std::string &e)
  {
    if (e.size() > 10 || std::stoll(e) > INT_MAX) fail("exponent too large");
    int n = std::stoi(e);
    if (f.size() == 1)
      {
        Term &t = f[0];
        mpz_class num, den;
        mpz_pow_ui(num.get_mpz_t(), t.c.get_num_mpz_t(), static_cast<unsigned long>(n));
        mpz_pow_ui(den.get_mpz_t(), t.c.get_den_mpz_t(), static_cast<unsigned long>(n));
        t.c = mpq_class(num, den);
        for (int &x : t.e)
          {
            long long y = static_cast<long long>(x) * n;
            if (y > INT_MAX) fail("exponent too large");
            x = static_cast<int>(y);
          }
        return f;
      }
    if (e.size() > 6) fail("exponent too large");
    Terms result = one();
    while (n > 0)
      {
        if (n & 1) result = multiply(result, f);
        n >>= 1;
        if (n > 0) f = multiply(f, f);
      }
    return result;
  }

  // The sum of the top frame, its last product included.
  Terms close_sum()
  {
    Frame &F = stack.back();
    end_term(F);
    Terms f = std::move(F.sum);
    normalize(f);
    stack.pop_back();
    return f;
  }
  void end_term(Frame &F)
  {
    for (Term &t : F.product)
      {
        if (F.negative) t.c = -t.c;
        F.sum.push_back(std::move(t));
      }
    F.product.clear();
  }
  // The text of s from a to pos, for a message (long ones cut short).
  std::string excerpt(size_t a, size_t b) const
  {
    std::string t = trim(s.substr(a, b - a));
    return t.size() > 24 ? t.substr(0, 21) + "..." : t;
  }
  // The name or number that starts at pos (or its first character).
  std::string next_token() const
  {
    size_t b = pos;
    while (b < s.size() && (std::isalnum(static_cast<unsigned char>(s[b])) || s[b] == '_')) b++;
    return excerpt(pos, b == pos ? pos + 1 : b);
  }
  // Reads an optional sign at the start of a sum.
  void start_sum()
  {
    stack.emplace_back();
    Frame &F = stack.back();
    F.open = pos == 0 ? 0 : pos - 1;
    F.product = one();
    if (peek('+') || peek('-'))
      {
        F.negative = s[pos] == '-';
        pos++;
      }
  }

 public:
  Parser(const std::unordered_map<std::string, int> &names, size_t n, unsigned long p,
         const std::string &text)
      : index(names), nvars(n), characteristic(p), s(text)
  {
  }

  Terms parse()
  {
    start_sum();
    for (;;)
      {
        // A factor: a base, possibly raised to a power.
        skip();
        if (pos >= s.size()) fail("unexpected end of line");
        char c = s[pos];
        size_t factor_start = pos;
        Terms f;
        if (c == '(')
          {
            pos++;
            start_sum();
            continue;
          }
        if (std::isdigit(static_cast<unsigned char>(c)))
          f = number();
        else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
          f = variable();
        else
          fail("unexpected character " + shown(c));
        // After a factor: powers, closing parentheses, then an operator.
        for (;;)
          {
            if (peek('^'))
              {
                pos++;
                f = power(std::move(f), digits());
              }
            Frame &F = stack.back();
            F.product = multiply(F.product, f);
            if (peek(')'))
              {
                if (stack.size() == 1) fail("unexpected ')'");
                pos++;
                factor_start = stack.back().open;
                f = close_sum();
                continue;
              }
            break;
          }
        skip();
        Frame &F = stack.back();
        if (pos >= s.size())
          {
            if (stack.size() > 1) fail("expected ')'");
            return close_sum();
          }
        if (s[pos] == '*')
          {
            pos++;
            continue;
          }
        if (s[pos] == '+' || s[pos] == '-')
          {
            end_term(F);
            F.negative = s[pos] == '-';
            F.product = one();
            pos++;
            continue;
          }
        char d = s[pos];
        if (d == '/')
          fail("unexpected character '/' after \"" + excerpt(factor_start, pos) +
               "\": only a number divides, by a nonzero number (write 1/2*x, not x/2)");
        if (d == '(' || d == '_' || std::isalnum(static_cast<unsigned char>(d)))
          fail("expected an operator such as '*' between \"" + excerpt(factor_start, pos) +
               "\" and \"" + next_token() + "\"");
        fail("unexpected character " + shown(d));
      }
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
      M->from_expvector(it->e.data(), m);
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
  std::unordered_map<std::string, int> index;
  for (const std::string &v : P.vars)
    {
      bool ok = std::isalpha(static_cast<unsigned char>(v[0])) || v[0] == '_';
      for (char c : v) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
      if (!ok) throw InputError(where(1) + "bad variable name \"" + v + "\"");
      if (!index.emplace(v, static_cast<int>(index.size())).second)
        throw InputError(where(1) + "repeated variable name \"" + v + "\"");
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
          Terms f = Parser(index, P.vars.size(), p, lines[k].second).parse();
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
