/*
 * Parses text into a ring element in two passes: tokenize cuts the whole text into tokens, then a
 * recursive descent from sum through product and factor to primary reads them, with parentheses
 * leading back to sum. Each level returns a Value, which stays an exact rational until it meets a
 * ring element; to_ring converts it, at the latest in run. The index into the token list is the
 * only state that moves during the descent, and syntax errors leave through fail as exceptions.
 */
#include "poly-parser.hpp"

#include <gmpxx.h>

#include <cctype>
#include <stdexcept>

#include "platform/rings/ring.hpp"

namespace xqtest {
namespace {

enum class Tok { Num, Var, Plus, Minus, Star, Slash, Caret, LParen, RParen, End };

struct Token
{
  Tok kind;
  std::string text;  // digits of a number
  int var = -1;      // index of a variable
  size_t pos = 0;
};

// A value under construction: an exact rational until it meets a ring element.
struct Value
{
  // Tells which member counts: q while true, e once false.
  bool is_const = true;
  mpq_class q;
  ring_elem e;
};

class Parser
{
  const Ring *R;
  // The names and the text are held by reference, so both must outlive the parser.
  const std::vector<std::string> &names;
  const std::string &text;
  std::vector<Token> toks;
  size_t at = 0;

  [[noreturn]] void fail(const std::string &what, size_t pos) const
  {
    throw std::invalid_argument("cannot parse \"" + text + "\" at position " +
                                std::to_string(pos) + ": " + what);
  }

  static bool ident_char(char c)
  {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'';
  }

  // The longest variable name starting at text[p], or -1.
  int match_var(size_t p, size_t end, size_t &len) const
  {
    int best = -1;
    len = 0;
    for (size_t i = 0; i < names.size(); i++)
      {
        const std::string &n = names[i];
        // Only a strictly longer name replaces the best one, so of two equal names the first wins.
        // Empty names are passed over because a match of length 0 would not advance the caller.
        if (n.empty() || n.size() <= len || p + n.size() > end) continue;
        if (text.compare(p, n.size(), n) == 0)
          {
            best = static_cast<int>(i);
            len = n.size();
          }
      }
    return best;
  }

  void split_identifier(size_t p, size_t end)
  {
    while (p < end)
      {
        size_t len;
        int v = match_var(p, end, len);
        if (v < 0) fail("unknown variable in \"" + text.substr(p, end - p) + "\"", p);
        toks.push_back(Token{Tok::Var, "", v, p});
        p += len;
        size_t q = p;
        while (q < end && std::isdigit(static_cast<unsigned char>(text[q]))) q++;
        // The implied exponent becomes ordinary tokens, so "x2y" yields x, ^, 2, y. As a result
        // factor rejects "x2^3" as a repeated power.
        if (q > p)
          {
            toks.push_back(Token{Tok::Caret, "", -1, p});
            toks.push_back(Token{Tok::Num, text.substr(p, q - p), -1, p});
            p = q;
          }
      }
  }

  void tokenize()
  {
    size_t p = 0;
    while (p < text.size())
      {
        char c = text[p];
        if (std::isspace(static_cast<unsigned char>(c)))
          {
            p++;
            continue;
          }
        if (std::isdigit(static_cast<unsigned char>(c)))
          {
            size_t q = p;
            while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q]))) q++;
            toks.push_back(Token{Tok::Num, text.substr(p, q - p), -1, p});
            p = q;
            continue;
          }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
          {
            size_t q = p;
            while (q < text.size() && ident_char(text[q])) q++;
            split_identifier(p, q);
            p = q;
            continue;
          }
        Tok k;
        switch (c)
          {
            case '+': k = Tok::Plus; break;
            case '-': k = Tok::Minus; break;
            case '*': k = Tok::Star; break;
            case '/': k = Tok::Slash; break;
            case '^': k = Tok::Caret; break;
            case '(': k = Tok::LParen; break;
            case ')': k = Tok::RParen; break;
            default: fail(std::string("unexpected character '") + c + "'", p);
          }
        toks.push_back(Token{k, "", -1, p});
        p++;
      }
    // The end token lets peek work after the last real token. No rule continues past it: primary
    // throws as soon as it has consumed it.
    toks.push_back(Token{Tok::End, "", -1, text.size()});
  }

  const Token &peek() const { return toks[at]; }
  const Token &next() { return toks[at++]; }
  void expect(Tok k, const char *what)
  {
    if (peek().kind != k) fail(std::string("expected ") + what, peek().pos);
    at++;
  }

  ring_elem to_ring(const Value &v, size_t pos) const
  {
    if (!v.is_const) return v.e;
    // An integer goes through from_int; only a true fraction depends on whether the ring can
    // represent it.
    if (v.q.get_den() == 1) return R->from_int(v.q.get_num_mpz_t());
    ring_elem r;
    if (!R->from_rational(v.q.get_mpq_t(), r)) fail("the ring has no such rational", pos);
    return r;
  }

  Value constant(const mpq_class &q) const
  {
    Value v;
    v.q = q;
    // to_ring recognises integers by a denominator of 1, which needs lowest terms: 4/2 must become
    // 2/1.
    v.q.canonicalize();
    return v;
  }
  Value element(ring_elem e) const
  {
    Value v;
    v.is_const = false;
    v.e = e;
    return v;
  }

  Value add(const Value &a, const Value &b, bool minus, size_t pos) const
  {
    // Two constants are combined without asking the ring, so "1/2 + 1/2" is 1 even in a ring that
    // has no 1/2.
    if (a.is_const && b.is_const) return constant(minus ? mpq_class(a.q - b.q) : mpq_class(a.q + b.q));
    ring_elem x = to_ring(a, pos), y = to_ring(b, pos);
    return element(minus ? R->subtract(x, y) : R->add(x, y));
  }

  Value mult(const Value &a, const Value &b, size_t pos) const
  {
    if (a.is_const && b.is_const) return constant(a.q * b.q);
    return element(R->mult(to_ring(a, pos), to_ring(b, pos)));
  }

  Value divide(const Value &a, const Value &b, size_t pos) const
  {
    if (b.is_const)
      {
        if (b.q == 0) fail("division by zero", pos);
        // Dividing by a constant multiplies by its inverse, so "x/2" needs the ring to accept 1/2
        // and fails with an error otherwise.
        mpq_class inv = 1 / b.q;
        if (a.is_const) return constant(a.q * inv);
        return element(R->mult(a.e, to_ring(constant(inv), pos)));
      }
    ring_elem d = to_ring(b, pos);
    // Whether a ring element is zero can be asked only of the ring, hence this second test.
    if (R->is_zero(d)) fail("division by zero", pos);
    return element(R->divide(to_ring(a, pos), d));
  }

  Value power(const Value &a, long n, size_t pos) const
  {
    if (a.is_const)
      {
        if (n < 0 && a.q == 0) fail("zero to a negative power", pos);
        mpz_class num = 1, den = 1;
        // exponent keeps n within 2147483647 in absolute value, so neither the negation here nor
        // the cast to int below overflows.
        unsigned long m = static_cast<unsigned long>(n < 0 ? -n : n);
        mpz_pow_ui(num.get_mpz_t(), a.q.get_num_mpz_t(), m);
        mpz_pow_ui(den.get_mpz_t(), a.q.get_den_mpz_t(), m);
        // A negative exponent swaps the two parts: (-2)^-3 gives 1/-8, which constant normalises
        // to -1/8.
        mpq_class r = n < 0 ? mpq_class(den, num) : mpq_class(num, den);
        return constant(r);
      }
    return element(R->power(a.e, static_cast<int>(n)));
  }

  long exponent()
  {
    bool paren = false, neg = false;
    if (peek().kind == Tok::LParen)
      {
        paren = true;
        at++;
      }
    if (peek().kind == Tok::Minus)
      {
        neg = true;
        at++;
      }
    const Token &t = peek();
    if (t.kind != Tok::Num) fail("expected an integer exponent", t.pos);
    at++;
    // The length is tested first, so stol gets at most ten digits.
    if (t.text.size() > 10 || std::stol(t.text) > 2147483647L) fail("exponent too large", t.pos);
    long n = std::stol(t.text);
    if (paren) expect(Tok::RParen, "')'");
    return neg ? -n : n;
  }

  Value primary()
  {
    const Token &t = next();
    switch (t.kind)
      {
        case Tok::Num:
          return constant(mpq_class(mpz_class(t.text)));
        case Tok::Var:
          return element(R->var(t.var));
        case Tok::LParen:
          {
            Value v = sum();
            expect(Tok::RParen, "')'");
            return v;
          }
        default:
          fail("expected a number, a variable or '('", t.pos);
      }
  }

  Value factor()
  {
    // Taken before the base is read, so an error in the power points at the base.
    size_t pos = peek().pos;
    Value v = primary();
    if (peek().kind == Tok::Caret)
      {
        at++;
        v = power(v, exponent(), pos);
        // Neither reading of "x^2^3" is chosen; the text is rejected.
        if (peek().kind == Tok::Caret) fail("use parentheses for repeated powers", peek().pos);
      }
    return v;
  }

  static bool starts_primary(Tok k)
  {
    return k == Tok::Num || k == Tok::Var || k == Tok::LParen;
  }

  // The operators, juxtaposition included, have equal rank and group from the left, so "1/2x" is
  // (1/2)*x. Factors keep their written order, which matters in noncommutative rings.
  Value product()
  {
    Value v = factor();
    for (;;)
      {
        Tok k = peek().kind;
        size_t pos = peek().pos;
        if (k == Tok::Star)
          {
            at++;
            v = mult(v, factor(), pos);
          }
        else if (k == Tok::Slash)
          {
            at++;
            v = divide(v, factor(), pos);
          }
        else if (starts_primary(k))
          v = mult(v, factor(), pos);
        else
          return v;
      }
  }

  Value sum()
  {
    Value v;
    if (peek().kind == Tok::Minus || peek().kind == Tok::Plus)
      {
        // A leading sign applies to the whole first product, so "-x^2" is -(x^2). Signs are not
        // accepted after '*' or '/': "2*-x" fails in primary.
        bool neg = next().kind == Tok::Minus;
        v = product();
        if (neg)
          {
            if (v.is_const)
              v.q = -v.q;
            else
              v.e = R->negate(v.e);
          }
      }
    else
      v = product();
    for (;;)
      {
        Tok k = peek().kind;
        if (k != Tok::Plus && k != Tok::Minus) return v;
        size_t pos = peek().pos;
        at++;
        // Each new product is combined with the total so far, so "a - b - c" is (a - b) - c.
        v = add(v, product(), k == Tok::Minus, pos);
      }
  }

 public:
  Parser(const Ring *R0, const std::vector<std::string> &names0, const std::string &text0)
      : R(R0), names(names0), text(text0)
  {
  }

  ring_elem run()
  {
    tokenize();
    if (peek().kind == Tok::End) fail("empty text", 0);
    Value v = sum();
    // sum stops at the first token it cannot use, such as an unmatched ')', so leftovers must be
    // rejected here.
    if (peek().kind != Tok::End) fail("unexpected text", peek().pos);
    // Text made of numbers alone is still a rational at this point and enters the ring only now.
    return to_ring(v, 0);
  }
};

}  // namespace

ring_elem parse_ring_elem(const Ring *R, const std::vector<std::string> &names,
                          const std::string &text)
{
  Parser p(R, names, text);
  return p.run();
}

}  // namespace xqtest
