// gb: the reduced Groebner basis of a polynomial system read from a file.
//
//   gb [--stats] [--expect FILE] [--algorithm N] [--threads N] INPUT
//
// INPUT ("-" for standard input): the system in the text of
// problem-input.hpp.
//
// Output: the reduced Groebner basis, one polynomial per line, monic, terms
// in decreasing order, the basis sorted by increasing lead monomial;
// coefficients over ZZ/p as residues 0..p-1, over QQ as reduced fractions.
// With --stats two comment lines follow: "# basis size: N" and
// "# time: T s".  --algorithm 0 (the default) is the Buchberger
// computation, 6 (or f4) the linear-algebra one, which needs homogeneous
// input over ZZ/p; --threads N gives it N workers (0: all cores).  A
// refused input prints its message, exit status 1.  With --expect FILE the output is also compared with the
// text of FILE; the exit status is then 1 on a difference.
#include <gmp.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/text/error.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/ZZp.hpp"
#include "rings/ringelem.hpp"

#include "problem-input.hpp"

namespace {

using namespace example_input;

int run(const std::string &input, bool stats, const std::string &expect_file, int algorithm,
        int threads)
{
  std::ifstream file;
  std::istream *in = &std::cin;
  if (input != "-")
    {
      file.open(input);
      if (!file)
        {
          std::cerr << "gb: cannot open " << input << "\n";
          return 1;
        }
      in = &file;
    }
  Problem P = read_problem(*in);

  const FreeModule *F = P.R->make_FreeModule(1);
  MatrixConstructor mat(F, 0);
  for (ring_elem f : P.polys) mat.append(P.R->make_vec(0, f));
  const Matrix *m = mat.to_matrix();

  Xq_arrayint w = Xq_makearrayint(P.R->n_vars());
  for (int i = 0; i < P.R->n_vars(); i++) w->array[i] = 1;

  auto start = std::chrono::steady_clock::now();
  GBComputation *G =
      GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, 0, threads, 10);
  if (G == nullptr)
    {
      std::cerr << "gb: " << take_error_message() << "\n";
      return 1;
    }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  if (G->status() != StatusDone)
    {
      std::cerr << "gb: the computation stopped with status " << static_cast<int>(G->status());
      if (error()) std::cerr << ": " << take_error_message();
      std::cerr << "\n";
      return 1;
    }
  const Matrix *gb = G->get_gb();
  auto stop = std::chrono::steady_clock::now();

  // The expected text, when asked for, is compared as the basis is written:
  // each element's text goes out as soon as it is made, so the output is
  // never held whole in memory.
  std::string want;
  if (!expect_file.empty())
    {
      std::ifstream ex(expect_file);
      if (!ex)
        {
          std::cerr << "gb: cannot open " << expect_file << "\n";
          return 1;
        }
      std::stringstream all;
      all << ex.rdbuf();
      want = all.str();
    }
  size_t matched = 0;  // bytes of want equal to the text written so far
  bool differs = false;
  const Ring *K = P.R->getCoefficients();
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem f = gb->elem(0, i);
      // (the basis is monic already over a field: no scaled copy then)
      ring_elem lc = P.R->lead_flat_coeff(f);
      if (!K->is_equal(lc, K->one())) f = P.R->mult_by_coeff(f, K->invert(lc));
      std::string line = poly_text(P, f);
      line += '\n';
      std::cout << line;
      if (!differs && !expect_file.empty())
        {
          if (want.compare(matched, line.size(), line) == 0)
            matched += line.size();
          else
            differs = true;
        }
    }
  if (stats)
    {
      double secs = std::chrono::duration<double>(stop - start).count();
      char buf[64];
      std::snprintf(buf, sizeof(buf), "%.3f", secs);
      std::cout << "# basis size: " << gb->n_cols() << "\n# time: " << buf << " s\n";
    }
  if (!expect_file.empty() && (differs || matched != want.size()))
    {
      std::cerr << "gb: the basis differs from " << expect_file << "\n";
      return 1;
    }
  return 0;
}

}  // namespace

int main(int argc, char **argv)
{
  bool stats = false;
  std::string expect_file;
  std::string input;
  int algorithm = 0;
  int threads = 0;
  bool options_ok = true;
  auto number = [&](const std::string &text, int &out) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
      options_ok = false;
    else
      out = std::stoi(text);
  };
  for (int i = 1; i < argc; i++)
    {
      std::string a = argv[i];
      if (a == "--stats" || a == "-s")
        stats = true;
      else if (a == "--algorithm" && i + 1 < argc)
        {
          std::string v = argv[++i];
          if (v == "f4")
            algorithm = 6;
          else
            number(v, algorithm);
        }
      else if (a == "--threads" && i + 1 < argc)
        number(argv[++i], threads);
      else if (a == "--expect" && i + 1 < argc)
        expect_file = argv[++i];
      else if (input.empty() && (a == "-" || a[0] != '-'))
        input = a;
      else
        {
          std::cerr << "usage: gb [--stats] [--expect FILE] [--algorithm N] [--threads N] INPUT\n";
          return 2;
        }
    }
  if (input.empty() || !options_ok)
    {
      std::cerr << "usage: gb [--stats] [--expect FILE] [--algorithm N] [--threads N] INPUT\n";
      return 2;
    }
  IXq_initialize();
  try
    {
      return run(input, stats, expect_file, algorithm, threads);
    }
  catch (const InputError &e)
    {
      std::cerr << "gb: " << e.what() << "\n";
      return 1;
    }
  catch (...)
    {
      std::cerr << "gb: " << exc::current_message("gb") << "\n";
      return 1;
    }
}
