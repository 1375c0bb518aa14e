// nc: a two-sided Groebner basis of relations in a free algebra, read from
// a file, and the normal words of the quotient.
//
//   nc [--algorithm overlaps|f4] [--threads N] [--strategy S]
//      [--degrees d1,...,dn] [--basis E] [--stats] [--trace N] INPUT
//
// INPUT ("-" for standard input), one item per line; blank lines and lines
// starting with # are skipped:
//   1. the characteristic: 0 for QQ, a prime p below 2^64 for ZZ/p;
//   2. the variable names, separated by commas or blanks, each once;
//   3. the degree bound D: the basis elements of degree at most D;
//   then one relation per line: sums of terms such as 3*x*y*x, -1/2*y^2*z,
//   (x+y)^2 - x*y; products do not commute.
//
// Output: the reduced basis up to degree D, one polynomial per line, monic,
// terms from the largest down, sorted by increasing leading word (degree,
// then letters from the left, the first variable largest); coefficients as
// examples/gb writes them.  With --basis E the normal words of degree at
// most E follow, after the line "# normal words", one per line in the same
// order ("1" is the empty word).  With --stats comment lines close the
// output: "# basis size: N", the counts of the computation, "# time: T s".
// --trace N sets the engine's trace level; its progress goes to standard
// error, standard output stays as it is without it.  Refusals print a
// message (with line and column where there is one), exit status 1.
#include <gmp.h>
#include <gmpxx.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-ncbasis.hpp"
#include "NCAlgebras/NCF4.hpp"
#include "NCAlgebras/NCGroebner.hpp"
#include "NCAlgebras/NCReduction.hpp"
#include "platform/computations/FreeAlgebra.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"

#include "problem-input.hpp"

namespace {

using example_input::InputError;

// ---- relations as text ---------------------------------------------------------

using example_input::Term;
using example_input::Terms;

// Monomials as words (letters are variable indices): a product
// concatenates, so products keep the order of their factors.  Sums of that
// many terms, or words of that many letters, are refused: they would not
// fit in memory.
struct Words
{
  static constexpr const char *kTooLarge = "word too long";
  static constexpr size_t kMaxTerms = 1000000;
  static constexpr size_t kMaxLetters = 1000000;
  static constexpr size_t kPowerDigits = 7;
  static constexpr size_t kSumPowerDigits = 7;

  std::vector<int> one() const { return {}; }
  std::vector<int> variable(int i) const { return {i}; }
  bool multiply(const std::vector<int> &a, const std::vector<int> &b, std::vector<int> &ab) const
  {
    if (a.size() + b.size() > kMaxLetters) return false;
    ab = a;
    ab.insert(ab.end(), b.begin(), b.end());
    return true;
  }
  bool raise(std::vector<int> &w, int n) const
  {
    if (w.size() * static_cast<size_t>(n) > kMaxLetters) return false;
    std::vector<int> r;
    r.reserve(w.size() * static_cast<size_t>(n));
    for (int k = 0; k < n; k++) r.insert(r.end(), w.begin(), w.end());
    w = std::move(r);
    return true;
  }
};

// ---- the problem ------------------------------------------------------------------

struct Problem
{
  unsigned long characteristic = 0;
  std::vector<std::string> vars;
  int bound = 0;
  const Ring *K = nullptr;
  const FreeAlgebra *A = nullptr;
  ConstPolyList relations;
};

// A nonnegative decimal integer of at most 9 digits, else -1.
int small_number(const std::string &s)
{
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoi(s);
}

const Poly *to_poly(const Problem &P, Terms f)
{
  const FreeMonoid &M = P.A->monoid();
  auto word = [](const Term &t) { return Word(t.m.data(), t.m.data() + t.m.size()); };
  std::sort(f.begin(), f.end(), [&](const Term &a, const Term &b) {
    return M.compare(word(a), word(b)) > 0;
  });
  Poly *g = new Poly;
  for (const Term &t : f)
    {
      ring_elem c;
      if (!P.K->from_rational(t.c.get_mpq_t(), c)) throw InputError("bad coefficient");
      if (P.K->is_zero(c)) continue;
      g->getCoeffInserter().push_back(c);
      M.monomInsertFromWord(g->getMonomInserter(), word(t));
    }
  return g;
}

Problem read_problem(std::istream &in, const std::vector<int> &degrees)
{
  std::vector<std::pair<int, std::string>> lines;
  std::string line;
  int number = 0;
  while (std::getline(in, line))
    {
      number++;
      std::string t = example_input::trim(line);
      if (t.empty() || t[0] == '#') continue;
      lines.push_back({number, t});
    }
  auto where = [&](size_t k) { return "line " + std::to_string(lines[k].first) + ": "; };
  if (lines.empty()) throw InputError("expected the characteristic on the first line");

  Problem P;
  if (!example_input::parse_characteristic(lines[0].second, P.characteristic))
    throw InputError(where(0) + "the characteristic must be 0 or a prime below 2^64");
  if (lines.size() < 2) throw InputError("expected the variable names after the characteristic");
  P.vars = example_input::split_list(lines[1].second);
  if (P.vars.empty()) throw InputError(where(1) + "no variables");
  std::unordered_map<std::string, int> index = example_input::variable_index(P.vars, where(1));
  size_t n = P.vars.size();
  if (!degrees.empty() && degrees.size() != n)
    throw InputError("--degrees: expected " + std::to_string(n) + " degrees, one per variable, got " +
                     std::to_string(degrees.size()));
  if (lines.size() < 3) throw InputError("expected the degree bound after the variable names");
  P.bound = small_number(lines[2].second);
  if (P.bound < 0)
    throw InputError(where(2) + "the degree bound must be a nonnegative integer (below 10^9), not \"" +
                     lines[2].second + "\"");

  if (P.characteristic == 0)
    P.K = globalQQ;
  else if (P.characteristic <= 32749)
    P.K = rawARingZZp(P.characteristic);
  else
    P.K = rawARingZZpFlint(P.characteristic);
  if (P.K == nullptr) throw InputError(where(0) + take_error_message());
  // Degree one each: the order is by length, then letters.  Other degrees
  // weigh the words first.
  std::vector<int> deg = degrees.empty() ? std::vector<int>(n, 1) : degrees;
  std::vector<int> weights;
  if (std::any_of(deg.begin(), deg.end(), [](int d) { return d != 1; })) weights = deg;
  P.A = FreeAlgebra::create(P.K, P.vars, PolyRing::get_degree_ring(1), deg, weights, {1});
  if (P.A == nullptr) throw InputError(take_error_message());

  for (size_t k = 3; k < lines.size(); k++)
    {
      try
        {
          const Poly *f =
              to_poly(P, example_input::TermReader<Words>(index, Words{}, P.characteristic, lines[k].second).read());
          if (!f->isZero()) P.relations.push_back(f);
        }
      catch (const InputError &e)
        {
          throw InputError(where(k) + e.what());
        }
    }
  return P;
}

// ---- output ---------------------------------------------------------------------

std::string coefficient_text(const Problem &P, ring_elem c)
{
  if (P.characteristic == 0)
    {
      mpq_class q(c.get_ptr<const __mpq_struct>());
      return q.get_str();
    }
  // residues come symmetric, |v| < p / 2
  long v = P.K->coerceToLongInteger(c).second;
  unsigned long r = v < 0 ? P.characteristic - static_cast<unsigned long>(-(v + 1)) - 1
                          : static_cast<unsigned long>(v) % P.characteristic;
  return std::to_string(r);
}

// "x^2*y*x"; the empty word is "1".
std::string word_text(const Problem &P, const Word &w)
{
  std::string out;
  for (int i = 0; i < w.size();)
    {
      int j = i;
      while (j < w.size() && w[j] == w[i]) j++;
      if (!out.empty()) out += "*";
      out += P.vars[static_cast<size_t>(w[i])];
      if (j - i > 1) out += "^" + std::to_string(j - i);
      i = j;
    }
  return out.empty() ? "1" : out;
}

std::string poly_text(const Problem &P, const Poly &f)
{
  const FreeMonoid &M = P.A->monoid();
  std::string out;
  for (auto t = f.cbegin(); t != f.cend(); ++t)
    {
      std::string c = coefficient_text(P, t.coeff());
      bool negative = c[0] == '-';
      if (negative) c.erase(0, 1);
      Word w;
      M.wordFromMonom(w, t.monom());
      std::string term = w.size() == 0 ? c : c == "1" ? word_text(P, w) : c + "*" + word_text(P, w);
      if (out.empty())
        out = negative ? "-" + term : term;
      else
        out += (negative ? " - " : " + ") + term;
    }
  return out.empty() ? "0" : out;
}

// ---- the run ----------------------------------------------------------------------

struct Options
{
  bool f4 = false;
  int threads = 1;
  int strategy = 0;
  std::vector<int> degrees;
  int basisDegree = -1;  // -1: no word basis
  bool stats = false;
  int trace = 0;
  std::string input;
};

// Standard output for results only: the engine's trace (which it writes to
// standard output) goes to standard error instead.
FILE *results_stream()
{
  std::cout.flush();
  std::fflush(stdout);
  int fd = dup(STDOUT_FILENO);
  if (fd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return stdout;
  FILE *out = fdopen(fd, "w");
  return out != nullptr ? out : stdout;
}

int run(const Options &opt)
{
  std::ifstream file;
  std::istream *in = &std::cin;
  if (opt.input != "-")
    {
      file.open(opt.input);
      if (!file) throw InputError("cannot open " + opt.input);
      in = &file;
    }
  Problem P = read_problem(*in, opt.degrees);
  if (opt.basisDegree > P.bound)
    throw InputError("--basis " + std::to_string(opt.basisDegree) +
                     ": the normal words are known up to the degree bound " +
                     std::to_string(P.bound) + " only");
  const FreeAlgebra &A = *P.A;
  const FreeMonoid &M = A.monoid();

  FILE *out = results_stream();
  Xq_gbTrace = opt.trace;
  auto start = std::chrono::steady_clock::now();
  std::vector<std::string> counts;
  ConstPolyList basis;
  std::unique_ptr<NCGroebner> overlaps;
  std::unique_ptr<NCF4> f4;
  if (opt.f4)
    {
      f4.reset(new NCF4(A, P.relations, P.bound, opt.strategy, opt.threads));
      f4->compute(P.bound);
      basis = f4->currentValue();
      const NCF4::Counts &c = f4->counts();
      counts = {"# matrices: " + std::to_string(c.matrices),
                "# matrix rows: " + std::to_string(c.rows),
                "# matrix columns: " + std::to_string(c.columns),
                "# largest matrix: " + std::to_string(c.largestRows) + " x " +
                    std::to_string(c.largestColumns),
                "# rows reduced to zero: " + std::to_string(c.zeroRows)};
    }
  else
    {
      overlaps.reset(new NCGroebner(A, P.relations, P.bound, opt.strategy));
      overlaps->compute(P.bound);
      basis = overlaps->currentValue();
      counts = {"# reductions: " + std::to_string(overlaps->reductionCount()),
                "# reductions to zero: " + std::to_string(overlaps->zeroReductionCount())};
    }
  Xq_gbTrace = 0;
  auto stop = std::chrono::steady_clock::now();

  std::sort(basis.begin(), basis.end(), [&](const Poly *f, const Poly *g) {
    return M.compare(f->cbegin().monom(), g->cbegin().monom()) < 0;
  });
  int largest = -1;
  for (const Poly *f : basis)
    {
      std::fprintf(out, "%s\n", poly_text(P, *f).c_str());
      largest = std::max(largest, M.wordWeight(A.lead_word(*f), M.heftDegrees(), 0));
    }
  size_t words = 0;
  if (opt.basisDegree >= 0)
    {
      PolyList normal;
      if (!ncBasis(A, basis, {0}, {opt.basisDegree}, -1, normal))
        throw InputError(take_error_message());
      std::sort(normal.begin(), normal.end(), [&](const Poly *f, const Poly *g) {
        return M.compare(f->cbegin().monom(), g->cbegin().monom()) < 0;
      });
      std::fprintf(out, "# normal words\n");
      for (const Poly *w : normal)
        std::fprintf(out, "%s\n", word_text(P, A.lead_word(*w)).c_str());
      words = normal.size();
    }
  if (opt.stats)
    {
      std::fprintf(out, "# basis size: %zu\n", basis.size());
      std::fprintf(out, "# largest degree: %d\n", largest);
      for (const std::string &c : counts) std::fprintf(out, "%s\n", c.c_str());
      if (opt.basisDegree >= 0) std::fprintf(out, "# normal words: %zu\n", words);
      std::fprintf(out, "# time: %.3f s\n", std::chrono::duration<double>(stop - start).count());
    }
  std::fflush(out);
  return 0;
}

const char *kUsage =
    "usage: nc [--algorithm overlaps|f4] [--threads N] [--strategy S] [--degrees d1,...,dn]\n"
    "          [--basis E] [--stats] [--trace N] INPUT\n";

// Options; false (with the message) on a refusal.
bool read_options(int argc, char **argv, Options &opt, std::string &why)
{
  auto value = [&](int &i, const std::string &name, std::string &v) {
    if (i + 1 >= argc)
      {
        why = name + " needs a value";
        return false;
      }
    v = argv[++i];
    return true;
  };
  auto count = [&](const std::string &name, const std::string &v, int &target) {
    target = small_number(v);
    if (target < 0) why = name + ": expected a nonnegative integer, not \"" + v + "\"";
    return target >= 0;
  };
  for (int i = 1; i < argc; i++)
    {
      std::string a = argv[i], v;
      if (a == "--stats")
        opt.stats = true;
      else if (a == "--algorithm")
        {
          if (!value(i, a, v)) return false;
          if (v != "overlaps" && v != "f4")
            {
              why = "--algorithm: expected overlaps or f4, not \"" + v + "\"";
              return false;
            }
          opt.f4 = v == "f4";
        }
      else if (a == "--threads" || a == "--trace" || a == "--basis")
        {
          int *target = a == "--threads" ? &opt.threads : a == "--trace" ? &opt.trace : &opt.basisDegree;
          if (!value(i, a, v) || !count(a, v, *target)) return false;
        }
      else if (a == "--strategy")
        {
          if (!value(i, a, v) || !count(a, v, opt.strategy)) return false;
        }
      else if (a == "--degrees")
        {
          if (!value(i, a, v)) return false;
          for (const std::string &d : example_input::split_list(v))
            {
              int k = small_number(d);
              if (k < 1)
                {
                  why = "--degrees: expected positive integers, not \"" + d + "\"";
                  return false;
                }
              opt.degrees.push_back(k);
            }
          if (opt.degrees.empty())
            {
              why = "--degrees: expected positive integers";
              return false;
            }
        }
      else if (opt.input.empty() && (a == "-" || a[0] != '-'))
        opt.input = a;
      else
        {
          why = "unknown option \"" + a + "\"";
          return false;
        }
    }
  if (opt.input.empty()) why = "no input file";
  return !opt.input.empty();
}

}  // namespace

int main(int argc, char **argv)
{
  Options opt;
  std::string why;
  if (!read_options(argc, argv, opt, why))
    {
      std::cerr << "nc: " << why << "\n" << kUsage;
      return 1;
    }
  IXq_initialize();
  try
    {
      return run(opt);
    }
  catch (const std::exception &e)
    {
      std::cerr << "nc: " << e.what() << "\n";
      return 1;
    }
}
