// gb: the reduced Groebner basis of a polynomial system read from a file.
//
//   gb [--stats] [--expect FILE] [--algorithm N|f4] [--threads N] [--trace N] INPUT
//
// INPUT ("-" for standard input): the system in the text of
// problem-input.hpp.
//
// Output: the reduced Groebner basis, one polynomial per line, monic, terms
// in decreasing order, the basis sorted by increasing lead monomial;
// coefficients over ZZ/p as residues 0..p-1, over QQ as reduced fractions.
// Whatever the algorithm, a basis that is only a Groebner basis is made
// minimal and reduced before it is written.
//
// --algorithm N chooses the computation (default 0):
//   0  Buchberger with sugar (any input, QQ or ZZ/p, any order)
//   1  Buchberger degree by degree (meant for homogeneous input)
//   2  Buchberger without sugar, one pair at a time
//   3  toric (binomial input only)
//   6  F4, also "f4" (homogeneous input over ZZ/p)
//   7  the newer F4 (does not compute bases yet: always refused)
// --threads N: the workers of F4 (default 1; 0: all cores).
// --trace N: the engine's trace level; its progress letters and statistics
// go to standard error, standard output stays the same.
// --stats: after the basis, comment lines "# NAME: VALUE": the basis size,
// the computation's counts (pairs, reductions, degrees; for F4 its
// matrices) and "# time: T s" (the computation alone).
// --expect FILE: the output is also compared with the text of FILE; the exit
// status is then 1 on a difference.
//
// Standard output carries the basis and the statistics only: whatever the
// engine prints while it computes goes to standard error.  A refused input,
// a computation that fails or an output that cannot be written prints its
// message, exit status 1; bad options exit with status 2.
#include <gmp.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine.hpp"
#include "f4/f4-computation.hpp"
#include "free-modules/freemod.hpp"
#include "groebner-computations/gb-default.hpp"
#include "groebner-computations/gb-homog2.hpp"
#include "groebner-computations/gb-sugarless.hpp"
#include "groebner-computations/reducedgb.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/computations/f4gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"
#include "rings/ZZp.hpp"

#include "problem-input.hpp"

namespace {

using namespace example_input;

struct Options
{
  bool stats = false;
  std::string expect_file;
  std::string input;
  int algorithm = 0;
  int threads = 1;
  int trace = 0;
};

// While it lives, what is written to standard output goes to standard error
// (the engine's diagnostics and trace), at the descriptor level.
class StdoutToStderr
{
  int saved_;

 public:
  StdoutToStderr()
  {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = dup(1);
    if (saved_ >= 0 && dup2(2, 1) < 0)
      {
        close(saved_);
        saved_ = -1;
      }
  }
  ~StdoutToStderr()
  {
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0)
      {
        dup2(saved_, 1);
        close(saved_);
      }
  }
  StdoutToStderr(const StdoutToStderr &) = delete;
  StdoutToStderr &operator=(const StdoutToStderr &) = delete;
};

// Standard output, written in blocks of about kBlock bytes.  With an
// expected text, the blocks written before `stop_comparing` are compared
// with it as they go.
class Output
{
  static constexpr size_t kBlock = size_t(32) << 10;  // small beside the computation's memory
  TextBuffer text_;
  const std::string *want_;
  size_t matched_ = 0;  // bytes of *want_ equal to the text compared so far
  bool comparing_;
  bool differs_ = false;

 public:
  explicit Output(const std::string *want) : want_(want), comparing_(want != nullptr) {}

  TextBuffer &text() { return text_; }
  // Writes the text when it has grown large.
  void maybe_write()
  {
    if (text_.size() >= kBlock) write();
  }
  void write()
  {
    std::string_view t = text_.view();
    if (comparing_ && !differs_)
      {
        if (want_->compare(matched_, t.size(), t) == 0)
          matched_ += t.size();
        else
          differs_ = true;
      }
    std::fwrite(t.data(), 1, t.size(), stdout);
    text_.clear();
  }
  // What follows is not compared.
  void stop_comparing()
  {
    write();
    comparing_ = false;
  }
  // True when the text compared is not the expected one.
  bool differs() const { return want_ != nullptr && (differs_ || matched_ != want_->size()); }
  // Writes what is left; false when standard output refused some of it.
  bool finish()
  {
    write();
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
  }
};

// What the program adds to an engine message that names no way out.
std::string context_of(const std::string &message, int algorithm)
{
  if (message.find("expected homogeneous input") != std::string::npos)
    return " (algorithm " + std::to_string(algorithm) +
           " takes homogeneous input only; algorithms 0 and 2 take any input)";
  if (message.find("finite field") != std::string::npos)
    return " (F4 needs a prime field ZZ/p here; algorithms 0, 1 and 2 compute over QQ)";
  if (message.find("expected binomials") != std::string::npos)
    return " (the toric algorithm 3 takes binomials x^a - x^b only)";
  return "";
}

// The failure of a computation, with the engine's message when it left one.
int report_failure(const std::string &what, int algorithm)
{
  std::string message = error() ? take_error_message() : "";
  std::cerr << "gb: " << what;
  if (!message.empty()) std::cerr << (what.empty() ? "" : ": ") << message;
  std::cerr << context_of(message, algorithm) << "\n";
  return 1;
}

// True for the algorithms whose get_gb is the reduced basis already.
bool gives_reduced_basis(int algorithm)
{
  return algorithm == 0 || algorithm == 2 || algorithm == 6;
}

// The minimal, tail-reduced basis of the Groebner basis gb.
const Matrix *minimal_reduced(const PolyRing *R, const Matrix *gb)
{
  const FreeModule *F = gb->rows();
  ReducedGB *B = ReducedGB::create(R, F, gb->cols()->sub_space(0), nullptr);
  gc_vector<POLY> polys;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem denom;
      gbvector *f = R->translate_gbvector_from_vec(F, gb->elem(i), denom);
      if (f == nullptr) continue;
      polys.push_back(POLY{f, nullptr});
    }
  B->minimalize(polys, true);
  return B->get_gb();
}

void stat_line(std::ostream &o, const char *name, long value)
{
  o << "# " << name << ": " << value << "\n";
}

// The counts the computation keeps, as "# NAME: VALUE" lines.
void computation_stats(std::ostream &o, GBComputation *G)
{
  if (auto *A = dynamic_cast<gbA *>(G))
    {
      stat_line(o, "pairs reduced", A->n_pairs_computed_so_far());
      stat_line(o, "reduction steps", A->n_reductions());
      stat_line(o, "elements made", A->n_elements() - A->n_quotient_elements());
      stat_line(o, "largest degree", A->current_degree());
    }
  else if (auto *B = dynamic_cast<GB_comp *>(G))
    {
      stat_line(o, "pairs considered", B->n_pairs_made());
      stat_line(o, "pairs removed by the gcd criterion", B->n_gcd_pairs_removed());
      stat_line(o, "pairs reduced", B->n_pairs_computed());
      stat_line(o, "reductions to zero", B->n_zero_reductions());
      stat_line(o, "reduction steps", B->n_reductions());
      stat_line(o, "elements made", B->n_basis());
      stat_line(o, "largest degree", B->top_degree());
    }
  else if (auto *C = dynamic_cast<GBinhom_comp *>(G))
    {
      stat_line(o, "pairs considered", C->n_pairs());
      stat_line(o, "pairs removed by the gcd criterion", C->n_gcd_pairs_removed());
      stat_line(o, "pairs removed by the tail criterion", C->n_gcd_tail_pairs_removed());
      stat_line(o, "pairs reduced", C->n_pairs_reduced());
      stat_line(o, "reductions to zero", C->n_zero_reductions());
      stat_line(o, "largest degree", C->top_degree());
    }
  else if (auto *D = dynamic_cast<F4Computation *>(G))
    {
      if (D->engine() == nullptr) return;
      const F4GB::Stats &s = D->engine()->stats();
      stat_line(o, "pairs reduced", s.n_pairs_reduced);
      stat_line(o, "reductions to zero", s.n_reductions_to_zero);
      stat_line(o, "matrices", s.n_matrices);
      stat_line(o, "rows reduced", s.n_rows_reduced);
      stat_line(o, "last matrix rows", s.last_matrix_rows);
      stat_line(o, "last matrix columns", s.last_matrix_columns);
      if (!s.degrees_reduced.empty())
        stat_line(o, "largest degree",
                  *std::max_element(s.degrees_reduced.begin(), s.degrees_reduced.end()));
    }
}

// The basis elements monic and sorted by increasing lead monomial.
gc_vector<ring_elem> sorted_monic(const Problem &P, const Matrix *gb)
{
  const Ring *K = P.R->getCoefficients();
  const Monoid *M = P.R->getMonoid();
  gc_vector<ring_elem> basis;
  for (int i = 0; i < gb->n_cols(); i++)
    {
      ring_elem f = gb->elem(0, i);
      if (P.R->is_zero(f)) continue;
      ring_elem lc = P.R->lead_flat_coeff(f);
      if (!K->is_equal(lc, K->one())) f = P.R->mult_by_coeff(f, K->invert(lc));
      basis.push_back(f);
    }
  auto lead_less = [&](ring_elem a, ring_elem b) {
    return M->compare(P.R->lead_flat_monomial(a), P.R->lead_flat_monomial(b)) < 0;
  };
  // F4 hands its basis out sorted already.
  if (!std::is_sorted(basis.begin(), basis.end(), lead_less))
    std::stable_sort(basis.begin(), basis.end(), lead_less);
  return basis;
}

// The toric computation reads exponents only, so it computes the basis of
// the input just when each polynomial is c*(x^a - x^b): the index (from 1)
// of the first one that is not, 0 when all are.
size_t first_not_a_difference(const Problem &P)
{
  const Ring *K = P.R->getCoefficients();
  for (size_t i = 0; i < P.polys.size(); i++)
    {
      ring_elem f = P.polys[i];
      if (P.R->is_zero(f)) continue;
      const Nterm *t = f.get_poly();
      if (t->next == nullptr || t->next->next != nullptr) return i + 1;
      if (!K->is_zero(K->add(t->coeff, t->next->coeff))) return i + 1;
    }
  return 0;
}

int run(const Options &opt)
{
  std::ifstream file;
  std::istream *in = &std::cin;
  if (opt.input != "-")
    {
      file.open(opt.input);
      if (!file)
        {
          std::cerr << "gb: cannot open " << opt.input << "\n";
          return 1;
        }
      in = &file;
    }
  Problem P = read_problem(*in);

  // The expected text, when asked for, is compared as the basis is written.
  std::string want;
  if (!opt.expect_file.empty())
    {
      std::ifstream ex(opt.expect_file);
      if (!ex)
        {
          std::cerr << "gb: cannot open " << opt.expect_file << "\n";
          return 1;
        }
      std::stringstream all;
      all << ex.rdbuf();
      want = all.str();
    }

  if (opt.algorithm == 3)
    if (size_t k = first_not_a_difference(P))
      {
        std::cerr << "gb: expected binomials: polynomial " << k << ", "
                  << poly_text(P, P.polys[k - 1])
                  << ", is not of the form c*(x^a - x^b) (the toric algorithm 3 reads exponents "
                     "only; algorithm 0 takes any input)\n";
        return 1;
      }

  const FreeModule *F = P.R->make_FreeModule(1);
  MatrixConstructor mat(F, 0);
  for (ring_elem f : P.polys) mat.append(P.R->make_vec(0, f));
  const Matrix *m = mat.to_matrix();

  Xq_arrayint w = Xq_makearrayint(P.R->n_vars());
  for (int i = 0; i < P.R->n_vars(); i++) w->array[i] = 1;

  GBComputation *G = nullptr;
  const Matrix *gb = nullptr;
  std::chrono::steady_clock::time_point start, stop;
  {
    StdoutToStderr diagnostics;
    Xq_gbTrace = opt.trace;
    clear_error();
    start = std::chrono::steady_clock::now();
    G = GBComputation::choose_gb(m, false, 0, w, false, -1, opt.algorithm, 0, opt.threads, 10);
    if (G == nullptr || error())
      return report_failure("", opt.algorithm);
    G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
    G->start_computation();
    if (G->status() != StatusDone || error())
      return report_failure("the computation stopped with status " +
                                std::to_string(static_cast<int>(G->status())),
                            opt.algorithm);
    gb = G->get_gb();
    if (gb == nullptr || error()) return report_failure("no basis", opt.algorithm);
    if (!gives_reduced_basis(opt.algorithm)) gb = minimal_reduced(P.R, gb);
    stop = std::chrono::steady_clock::now();
    Xq_gbTrace = 0;
  }

  Output out(opt.expect_file.empty() ? nullptr : &want);
  gc_vector<ring_elem> basis = sorted_monic(P, gb);
  PolyWriter writer(P);
  for (ring_elem f : basis)
    {
      writer.append(out.text(), f);
      out.text().append('\n');
      out.maybe_write();
    }
  out.stop_comparing();
  if (opt.stats)
    {
      double secs = std::chrono::duration<double>(stop - start).count();
      char buf[64];
      std::snprintf(buf, sizeof(buf), "%.3f", secs);
      std::ostringstream o;
      o << "# basis size: " << basis.size() << "\n";
      computation_stats(o, G);
      o << "# time: " << buf << " s\n";
      out.text().append(o.str());
    }
  if (!out.finish())
    {
      std::cerr << "gb: cannot write the output\n";
      return 1;
    }
  if (out.differs())
    {
      std::cerr << "gb: the basis differs from " << opt.expect_file << "\n";
      return 1;
    }
  return 0;
}

const char *usage =
    "usage: gb [--stats] [--expect FILE] [--algorithm N|f4] [--threads N] [--trace N] INPUT\n";

}  // namespace

int main(int argc, char **argv)
{
  Options opt;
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
        opt.stats = true;
      else if (a == "--algorithm" && i + 1 < argc)
        {
          std::string v = argv[++i];
          if (v == "f4")
            opt.algorithm = 6;
          else
            number(v, opt.algorithm);
        }
      else if (a == "--threads" && i + 1 < argc)
        number(argv[++i], opt.threads);
      else if (a == "--trace" && i + 1 < argc)
        number(argv[++i], opt.trace);
      else if (a == "--expect" && i + 1 < argc)
        opt.expect_file = argv[++i];
      else if (opt.input.empty() && (a == "-" || a[0] != '-'))
        opt.input = a;
      else
        {
          std::cerr << usage;
          return 2;
        }
    }
  if (opt.input.empty() || !options_ok)
    {
      std::cerr << usage;
      return 2;
    }
  IXq_initialize();
  try
    {
      return run(opt);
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
