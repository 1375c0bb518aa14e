// toric: the toric Groebner basis (algorithm 3) of the binomials of a 4ti2
// Markov-basis file.
//
//   toric [--stats] [--strategy S] FILE.mar      (FILE "-": standard input)
//
// FILE.mar: a line "ROWS COLUMNS", then ROWS lines of COLUMNS integers;
// each row u is the binomial x^(u+) - x^(u-) in x0 .. x(COLUMNS-1) (every
// variable of degree 1).  Blank lines are skipped.
//
// Output: the reduced basis in degree reverse lexicographic order (x0 >
// x1 > ...), one binomial per line in the text of examples/gb ("x0^2*x1 -
// x2^3"), lead term first, sorted by increasing lead monomial; with --stats
// "# basis size: N" and "# time: T s" (the computation alone) follow.
// Strategy bits: 1 homogeneous, 2 nondegenerate, 4 bigcell; 3 turns the
// tail criterion on (valid for lattice ideals).  Refused input, and a
// computation that fails, print a message on standard error, exit status 1.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"

namespace {

// The most variables a file may ask for.
constexpr long max_columns = 4096;

struct Refusal
{
  std::string message;
};

[[noreturn]] void refuse(long line, const std::string &what)
{
  throw Refusal{"line " + std::to_string(line) + ": " + what};
}

// The whitespace-separated words of a line.
std::vector<std::string> words(const std::string &line)
{
  std::istringstream in(line);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// An integer word in [lo, hi]; what names it in a refusal.
long integer(const std::string &w, long lo, long hi, long line, const std::string &what)
{
  const char *s = w.c_str();
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  bool digits = end != s && *end == '\0' && (w[0] != '+' || w.size() > 1);
  if (!digits) refuse(line, "expected an integer for " + what + ", found \"" + w + "\"");
  if (errno == ERANGE || v < lo || v > hi)
    refuse(line, what + " " + w + " is out of range " + std::to_string(lo) + ".." +
                     std::to_string(hi));
  return static_cast<long>(v);
}

struct Lattice
{
  long columns = 0;
  std::vector<std::vector<int>> rows;
};

Lattice read_mar(std::istream &in)
{
  Lattice L;
  std::string text;
  long line = 0;
  long rows = -1;
  while (std::getline(in, text))
    {
      line++;
      std::vector<std::string> w = words(text);
      if (w.empty()) continue;
      if (rows < 0)
        {
          if (w.size() != 2)
            refuse(line, "expected the header \"ROWS COLUMNS\", found " + std::to_string(w.size()) +
                             " entries");
          L.columns = integer(w[1], 1, max_columns, line, "the number of columns");
          rows = integer(w[0], 0, 2147483647L, line, "the number of rows");
          continue;
        }
      if (static_cast<long>(L.rows.size()) == rows)
        refuse(line, "more rows than the " + std::to_string(rows) + " of the header");
      if (static_cast<long>(w.size()) != L.columns)
        refuse(line, std::to_string(w.size()) + " entries, expected " +
                         std::to_string(L.columns));
      std::vector<int> row;
      long long plus = 0, minus = 0;
      for (size_t i = 0; i < w.size(); i++)
        {
          long x = integer(w[i], -2147483647L, 2147483647L, line,
                           "entry " + std::to_string(i + 1));
          row.push_back(static_cast<int>(x));
          (x > 0 ? plus : minus) += x > 0 ? x : -x;
        }
      if (plus > 2147483647LL || minus > 2147483647LL)
        refuse(line, "a term of degree above 2147483647");
      L.rows.push_back(row);
    }
  if (rows < 0) refuse(line + 1, "expected the header \"ROWS COLUMNS\"");
  if (static_cast<long>(L.rows.size()) != rows)
    refuse(line + 1, "the file ends after " + std::to_string(L.rows.size()) + " of " +
                         std::to_string(rows) + " rows");
  return L;
}

// x0^2*x1, or 1.
std::string monomial_text(const std::vector<int> &e)
{
  std::string out;
  for (size_t i = 0; i < e.size(); i++)
    {
      if (e[i] == 0) continue;
      if (!out.empty()) out += "*";
      out += "x" + std::to_string(i);
      if (e[i] > 1) out += "^" + std::to_string(e[i]);
    }
  return out.empty() ? "1" : out;
}

int run(const Lattice &L, int strategy, bool stats)
{
  int n = static_cast<int>(L.columns);
  const Ring *K = Z_mod::create(32003);
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::fromString("grevlex", n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  const PolyRing *R = PolyRing::create(K, M);
  MatrixConstructor mat(R->make_FreeModule(1), 0);
  std::vector<int> plus(static_cast<size_t>(n)), minus(static_cast<size_t>(n));
  for (const std::vector<int> &row : L.rows)
    {
      for (int i = 0; i < n; i++)
        {
          int x = row[static_cast<size_t>(i)];
          plus[static_cast<size_t>(i)] = x > 0 ? x : 0;
          minus[static_cast<size_t>(i)] = x < 0 ? -x : 0;
        }
      ring_elem f = R->subtract(R->make_term_from_exponents(K->one(), plus.data()),
                                R->make_term_from_exponents(K->one(), minus.data()));
      mat.append(R->make_vec(0, f));
    }
  const Matrix *m = mat.to_matrix();

  auto t0 = std::chrono::steady_clock::now();
  GBComputation *G = GBComputation::choose_gb(m, false, 0, nullptr, false, -1, 3, strategy, 0, 10);
  if (G == nullptr)
    {
      std::cerr << "toric: " << take_error_message() << "\n";
      return 1;
    }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  if (G->status() != StatusDone)
    {
      std::cerr << "toric: the computation stopped with status " << static_cast<int>(G->status());
      if (error()) std::cerr << ": " << take_error_message();
      std::cerr << "\n";
      return 1;
    }
  const Matrix *gb = G->get_gb();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (gb == nullptr)
    {
      std::cerr << "toric: " << take_error_message() << "\n";
      return 1;
    }

  // Each column is lead - tail, its terms in the ring's order (the basis's).
  std::vector<int> e(static_cast<size_t>(n));
  std::string out;
  for (int c = 0; c < gb->n_cols(); c++)
    {
      bool first = true;
      for (Nterm *t = gb->elem(0, c); t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          out += first ? monomial_text(e) : " - " + monomial_text(e);
          first = false;
        }
      out += "\n";
      if (out.size() > (1u << 16))
        {
          std::cout << out;
          out.clear();
        }
    }
  std::cout << out;
  if (stats)
    {
      char buf[64];
      std::snprintf(buf, sizeof(buf), "%.3f", secs);
      std::cout << "# basis size: " << gb->n_cols() << "\n# time: " << buf << " s\n";
    }
  return 0;
}

const char usage[] = "usage: toric [--stats] [--strategy S] FILE.mar\n";

}  // namespace

int main(int argc, char **argv)
{
  int strategy = 0;
  bool stats = false;
  std::string file;
  for (int i = 1; i < argc; i++)
    {
      std::string a = argv[i];
      if (a == "--stats")
        stats = true;
      else if (a == "--strategy" && i + 1 < argc)
        {
          std::string v = argv[++i];
          if (v.size() != 1 || v[0] < '0' || v[0] > '7')
            {
              std::cerr << "toric: --strategy expects a number 0..7, found \"" << v << "\"\n";
              return 1;
            }
          strategy = v[0] - '0';
        }
      else if (file.empty() && (a == "-" || a[0] != '-'))
        file = a;
      else
        {
          std::cerr << usage;
          return 1;
        }
    }
  if (file.empty())
    {
      std::cerr << usage;
      return 1;
    }
  std::ifstream in;
  if (file != "-")
    {
      in.open(file);
      if (!in)
        {
          std::cerr << "toric: cannot open " << file << "\n";
          return 1;
        }
    }
  try
    {
      Lattice L = read_mar(file == "-" ? std::cin : in);
      IXq_initialize();
      return run(L, strategy, stats);
    }
  catch (const Refusal &r)
    {
      std::cerr << "toric: " << file << ": " << r.message << "\n";
      return 1;
    }
  catch (const std::exception &e)
    {
      std::cerr << "toric: " << e.what() << "\n";
      return 1;
    }
}
