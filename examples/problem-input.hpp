// The input of the example programs gb and res: a polynomial system over
// QQ or ZZ/p, read from text.
//
//   line 1  the characteristic: 0 for QQ, a prime p < 2^64 for ZZ/p
//   line 2  the variable names, separated by commas or blanks, each once
//   line 3  the monomial order: grevlex, lex, or "weights w1,...,wn" (a
//           weight vector, ties broken by grevlex); or grevlex2, grevlex4,
//           lex2, lex4: the same orders with two or four exponents packed
//           in a word, smaller terms for bounded exponents.  grevlex2 and
//           grevlex4 bound the degree of every monomial by 32767 and 127,
//           lex2 and lex4 every exponent; an input or a computation that
//           needs more fails with "monomial exponent overflow"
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
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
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
  const bool prime = p == 0 || n_is_prime(p);
  // FLINT keeps the table of small primes that the test made (128 KB) for
  // the rest of the process; nothing here needs it again.
  n_cleanup_primes();
  return prime;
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
  static const char *const named[] = {"grevlex", "lex", "grevlex2", "grevlex4", "lex2", "lex4"};
  if (ord.size() == 1 && std::find(std::begin(named), std::end(named), ord[0]) != std::end(named))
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
                     std::to_string(n) + " integers (or grevlex2, grevlex4, lex2, lex4)");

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

// Text written in place: room is reserved at the end, filled through a
// pointer, and the end where the writing stopped is committed.
class TextBuffer
{
  std::unique_ptr<char[]> data_;
  size_t size_ = 0, capacity_ = 0;

 public:
  // Room for n more bytes at the end.
  char *reserve(size_t n)
  {
    if (capacity_ - size_ < n)
      {
        size_t capacity = std::max(2 * capacity_, size_ + n);
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
      }
    return data_.get() + size_;
  }
  // The text now ends at end, which lies in the room last reserved.
  void commit(char *end) { size_ = static_cast<size_t>(end - data_.get()); }
  void append(std::string_view s)
  {
    char *p = reserve(s.size());
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    size_ += s.size();
  }
  void append(char c)
  {
    *reserve(1) = c;
    size_++;
  }
  std::string_view view() const { return std::string_view(data_.get(), size_); }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }
};

// Polynomials of a problem's ring as text, appended to a buffer: the terms
// in the ring's order joined by " + " (" - " before a negative one), each
// "c*x^2*y" with the coefficient left out when it is 1; "0" for zero.
// Coefficients over ZZ/p are residues 0..p-1, over QQ reduced fractions.
// A term is written in place into room reserved for its longest text.
class PolyWriter
{
  const Problem &P;
  const Ring *K;
  const Monoid *M;
  std::vector<int> exponents;
  size_t monomial_room = 0;  // the longest monomial: "name^2147483647*" for each variable

  static char *put_number(char *p, unsigned long v) { return std::to_chars(p, p + 20, v).ptr; }
  // |z| in decimal.
  static char *put_abs(char *p, mpz_srcptr z)
  {
    if (mpz_size(z) <= 1) return put_number(p, mpz_getlimbn(z, 0));
    mpz_t magnitude;
    mpz_roinit_n(magnitude, mpz_limbs_read(z), static_cast<mp_size_t>(mpz_size(z)));
    mpz_get_str(p, 10, magnitude);
    return p + std::strlen(p);
  }
  // The residue of a ZZ/p coefficient, which the ring gives as |v| < p / 2.
  unsigned long residue(ring_elem c) const
  {
    long v = K->coerceToLongInteger(c).second;
    if (v < 0) return P.characteristic - static_cast<unsigned long>(-(v + 1)) - 1;
    unsigned long u = static_cast<unsigned long>(v);
    return u < P.characteristic ? u : u % P.characteristic;
  }
  // The room a term with coefficient c needs, its separator included, with
  // 20 bytes to spare (put_number's window).
  size_t term_room(ring_elem c) const
  {
    size_t coefficient = 20;
    if (P.characteristic == 0)
      {
        mpq_srcptr q = c.get_ptr<const __mpq_struct>();
        coefficient = mpz_sizeinbase(mpq_numref(q), 10) + mpz_sizeinbase(mpq_denref(q), 10) + 3;
      }
    return 3 + coefficient + 1 + monomial_room + 20;
  }
  // The monomial of t, nothing for 1.
  char *put_monomial(char *p, const Nterm *t)
  {
    M->to_expvector(t->monom, exponents.data());
    char *start = p;
    for (size_t i = 0; i < exponents.size(); i++)
      {
        int e = exponents[i];
        if (e == 0) continue;
        if (p != start) *p++ = '*';
        for (char c : P.vars[i]) *p++ = c;  // names are short: no memcpy call
        if (e > 1)
          {
            *p++ = '^';
            if (e < 10)
              *p++ = static_cast<char>('0' + e);
            else
              p = put_number(p, static_cast<unsigned long>(e));
          }
      }
    return p;
  }
  char *put_term(char *p, const Nterm *t, bool first)
  {
    // The coefficient's sign and magnitude; `one` when it is 1 or -1.
    bool negative = false, one;
    mpq_srcptr q = nullptr;
    unsigned long r = 0;
    if (P.characteristic == 0)
      {
        q = t->coeff.get_ptr<const __mpq_struct>();
        negative = mpz_sgn(mpq_numref(q)) < 0;
        one = mpz_cmpabs_ui(mpq_numref(q), 1) == 0 && mpz_cmp_ui(mpq_denref(q), 1) == 0;
      }
    else
      {
        r = residue(t->coeff);
        one = r == 1;
      }
    if (!first)
      {
        *p++ = ' ';
        *p++ = negative ? '-' : '+';
        *p++ = ' ';
      }
    else if (negative)
      *p++ = '-';
    if (!one)
      {
        if (q == nullptr)
          p = put_number(p, r);
        else
          {
            p = put_abs(p, mpq_numref(q));
            if (mpz_cmp_ui(mpq_denref(q), 1) != 0)
              {
                *p++ = '/';
                p = put_abs(p, mpq_denref(q));
              }
          }
        *p++ = '*';
      }
    char *monomial = p;
    p = put_monomial(p, t);
    if (p == monomial)  // the monomial 1: the coefficient alone
      {
        if (one)
          *p++ = '1';
        else
          p--;
      }
    return p;
  }

 public:
  explicit PolyWriter(const Problem &problem)
      : P(problem),
        K(problem.R->getCoefficients()),
        M(problem.R->getMonoid()),
        exponents(problem.vars.size())
  {
    for (const std::string &name : P.vars) monomial_room += name.size() + 12;
  }

  void append(TextBuffer &out, ring_elem f)
  {
    const Nterm *t = f.get_poly();
    if (t == nullptr) out.append('0');
    for (bool first = true; t != nullptr; t = t->next, first = false)
      out.commit(put_term(out.reserve(term_room(t->coeff)), t, first));
  }
};

inline std::string poly_text(const Problem &P, ring_elem f)
{
  TextBuffer out;
  PolyWriter(P).append(out, f);
  return std::string(out.view());
}

}  // namespace example_input
