// The reader of polynomials in the example programs' input: one line, a sum
// of products of numbers and variables, over exact rationals.  What a
// monomial is (an exponent vector, a word) is the reader's parameter.
#pragma once

#include <gmp.h>
#include <gmpxx.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A character for a message: printable ones as they are, others in hex.
inline std::string shown(char c)
{
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u < 0x7f) return std::string("'") + c + "'";
  char buf[8];
  std::snprintf(buf, sizeof(buf), "0x%02x", u);
  return buf;
}

// Polynomials while reading: terms with exact rational coefficients and
// monomials (exponent vectors, or words of variable indices).  A sum
// collects its terms as they come and is sorted and combined once, when it
// is complete.
struct Term
{
  mpq_class c;
  std::vector<int> m;
};
using Terms = std::vector<Term>;

// Sorts by monomial, adds equal ones, drops zeros.
inline void normalize(Terms &f)
{
  std::sort(f.begin(), f.end(), [](const Term &a, const Term &b) { return a.m < b.m; });
  size_t out = 0;
  for (size_t i = 0; i < f.size();)
    {
      size_t j = i + 1;
      for (; j < f.size() && f[j].m == f[i].m; j++) f[i].c += f[j].c;
      if (sgn(f[i].c) != 0)
        {
          if (out != i) f[out] = std::move(f[i]);
          out++;
        }
      i = j;
    }
  f.resize(out);
}

// One line read in one pass with an explicit stack of open parentheses (so
// nesting depth costs no machine stack), in time linear in the text for
// sums of products of numbers and variables:
//   sum     := ['+'|'-'] product (('+'|'-') product)*
//   product := factor ('*' factor)*
//   factor  := base ('^' digits)?
//   base    := digits ['/' digits] | variable | '(' sum ')'
// Products keep the order of their factors.
//
// Monomials supplies what differs between monomial kinds:
//   std::vector<int> one() const                 the unit monomial
//   std::vector<int> variable(int i) const       variable i
//   bool multiply(a, b, std::vector<int> &ab) const   (ab may be a itself)
//   bool raise(std::vector<int> &m, int n) const  m^n in place
//     (false: the result is too large, refused with kTooLarge)
//   kTooLarge        the message for a monomial that is too large
//   kMaxTerms        sums and products of more terms are refused
//   kPowerDigits     the digits an exponent may have (and at most INT_MAX)
//   kSumPowerDigits  the same for the power of a sum of several terms
template <class Monomials>
class TermReader
{
  const std::unordered_map<std::string, int> &index;
  const Monomials monomials;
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
  Terms one() const { return Terms{Term{mpq_class(1), monomials.one()}}; }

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
    return Terms{Term{q, monomials.one()}};
  }
  Terms variable()
  {
    size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_'))
      pos++;
    std::string name = s.substr(start, pos - start);
    auto it = index.find(name);
    if (it == index.end())
      {
        pos = start;
        fail("unknown variable \"" + name + "\"");
      }
    return Terms{Term{mpq_class(1), monomials.variable(it->second)}};
  }

  Terms multiply(const Terms &f, const Terms &g)
  {
    if (f.size() * g.size() > Monomials::kMaxTerms) fail("too many terms");
    Terms h;
    h.reserve(f.size() * g.size());
    for (const Term &a : f)
      for (const Term &b : g)
        {
          Term t{a.c * b.c, {}};
          if (!monomials.multiply(a.m, b.m, t.m)) fail(Monomials::kTooLarge);
          h.push_back(std::move(t));
        }
    if (f.size() > 1 && g.size() > 1) normalize(h);
    return h;
  }
  // f = f*g; in place when g is one term, the common case of a product of
  // numbers and variables, which leaves f's terms in their order as
  // multiply does.
  void multiply_into(Terms &f, const Terms &g)
  {
    if (g.size() != 1)
      {
        f = multiply(f, g);
        return;
      }
    if (f.size() > Monomials::kMaxTerms) fail("too many terms");
    const Term &b = g[0];
    bool unit = b.c == 1;  // a variable
    for (Term &a : f)
      {
        if (!unit) a.c *= b.c;
        if (!monomials.multiply(a.m, b.m, a.m)) fail(Monomials::kTooLarge);
      }
  }
  // f^n: a monomial directly, a sum by squaring.
  Terms power(Terms f, const std::string &e)
  {
    if (e.size() > Monomials::kPowerDigits || std::stoll(e) > INT_MAX) fail("exponent too large");
    int n = std::stoi(e);
    if (f.size() == 1)
      {
        Term &t = f[0];
        mpz_class num, den;
        mpz_pow_ui(num.get_mpz_t(), t.c.get_num_mpz_t(), static_cast<unsigned long>(n));
        mpz_pow_ui(den.get_mpz_t(), t.c.get_den_mpz_t(), static_cast<unsigned long>(n));
        t.c = mpq_class(num, den);
        if (!monomials.raise(t.m, n)) fail(Monomials::kTooLarge);
        return f;
      }
    if (e.size() > Monomials::kSumPowerDigits) fail("exponent too large");
    Terms result = one();
    while (n > 0)
      {
        if (n & 1) result = multiply(result, f);
        n >>= 1;
        if (n > 0) f = multiply(f, f);
      }
    return result;
  }

  void end_term(Frame &F)
  {
    for (Term &t : F.product)
      {
        if (F.negative) t.c = -t.c;
        F.sum.push_back(std::move(t));
      }
    F.product.clear();
    if (F.sum.size() > Monomials::kMaxTerms) normalize(F.sum);
    if (F.sum.size() > Monomials::kMaxTerms) fail("too many terms");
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
  // The text of s from a to b, for a message (long ones cut short).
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
  // Opens a sum and reads its optional sign.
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
  TermReader(const std::unordered_map<std::string, int> &names, Monomials kind, unsigned long p,
             const std::string &text)
      : index(names), monomials(std::move(kind)), characteristic(p), s(text)
  {
  }

  Terms read()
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
            multiply_into(stack.back().product, f);
            if (!peek(')')) break;
            if (stack.size() == 1) fail("unexpected ')'");
            pos++;
            factor_start = stack.back().open;
            f = close_sum();
          }
        skip();
        Frame &F = stack.back();
        if (pos >= s.size())
          {
            if (stack.size() > 1) fail("expected ')'");
            return close_sum();
          }
        char d = s[pos];
        if (d == '*')
          pos++;
        else if (d == '+' || d == '-')
          {
            end_term(F);
            F.negative = d == '-';
            F.product = one();
            pos++;
          }
        else if (d == '/')
          fail("unexpected character '/' after \"" + excerpt(factor_start, pos) +
               "\": only a number divides, by a nonzero number (write 1/2*x, not x/2)");
        else if (d == '(' || d == '_' || std::isalnum(static_cast<unsigned char>(d)))
          fail("expected an operator such as '*' between \"" + excerpt(factor_start, pos) +
               "\" and \"" + next_token() + "\"");
        else
          fail("unexpected character " + shown(d));
      }
  }
};

}  // namespace example_input
