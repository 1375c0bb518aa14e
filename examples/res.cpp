// res: the minimal Betti numbers of the ideal of a polynomial system.
//
//   res [--algorithm N] [--threads T] [--strategy S] [--length L] [--prune [--maps]] [--stats] [--expect FILE] INPUT
//
// INPUT ("-" for standard input) is a homogeneous system in the text of
// problem-input.hpp (the input of gb).  The program computes its Groebner
// basis, resolves the cokernel of the basis (the quotient ring by the
// ideal) with resolution algorithm N (0 to 5; default 1) and the strategy
// bits S (default 0) up to level L (default: the number of variables), and
// prints the table of minimal Betti numbers (algorithms 4 and 5 build a
// Schreyer frame on T threads, 0 for all cores, and subtract the ranks of
// its degree-zero maps):
//
//   total       1      3      2  [6]
//       0:      1      -      -
//       1:      -      3      2
//
// Row d, column l: the number of generators of degree d + l at level l.
// Algorithms 2 and 3 compute their own bases level by level and take their
// first differential as given: they resolve the minimal generators of the
// ideal.
// With --prune the maps of the resolution (the non-minimal frame of
// algorithms 4 and 5, the Schreyer resolution of algorithm 0's
// level-by-level modes, the maps the others hand out) are pruned as a
// mutable complex and the table is that of the pruned complex; --maps adds
// its differentials, "map l: ROWS COLS" and then ROWS lines of entries
// separated by commas.
// With --stats three comment lines follow: "# basis size: N",
// "# time: T s" (the basis and the resolution, as a peer system computing
// a resolution from the ideal would) and "# phases (ms): ..." (the basis,
// the resolution's set-up, start_computation and the Betti table); with
// --prune a fourth, "# prune time: T s" (the pruning alone).  With
// --expect FILE the output is also compared with the text of FILE; the
// exit status is then 1 on a difference.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine.hpp"
#include "free-modules/freemod.hpp"
#include "interface/mutable-complex.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutable-matrix.hpp"
#include "mutablecomplex.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "resolution/betti.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"

#include "problem-input.hpp"

namespace {

using namespace example_input;

struct Options
{
  int algorithm = 1;
  int strategy = 0;
  int threads = 1;
  int length = -1;
  bool stats = false;
  bool prune = false;
  bool maps = false;
  std::string expect_file;
  std::string input;
};

bool parse_int(const std::string &s, int &result)
{
  if (s.empty() || s.size() > 9 || s.find_first_not_of("-0123456789") != std::string::npos)
    return false;
  try
    {
      result = std::stoi(s);
    }
  catch (const std::exception &)
    {
      return false;
    }
  return true;
}

// ---- --prune: the resolution's maps as a mutable complex, pruned ----------------

// The differentials d1 .. dn of C as mutable matrices and the degrees of the
// generators of levels 0 .. n.  Algorithms 4 and 5 give the frame's
// non-minimal maps; the others the maps they hand out (the Schreyer
// resolution in algorithm 0's level-by-level modes).
struct Unpruned
{
  gc_vector<MutableMatrix *> maps;
  std::vector<std::vector<int>> degrees;
};

std::vector<int> degrees_of(const FreeModule *F)
{
  std::vector<int> d;
  for (int i = 0; i < F->rank(); i++) d.push_back(F->primary_degree(i));
  return d;
}

// Maps past the end of the resolution (whose rows do not match the columns
// of the map before) are left out.
Unpruned unpruned_maps(ResolutionComputation *C, const PolynomialRing *R, int n)
{
  Unpruned u;
  auto *F = dynamic_cast<F4ResComputation *>(C);
  for (int l = 0; l <= n; l++)
    {
      MutableMatrix *M = nullptr;
      std::vector<int> degrees;
      if (F != nullptr)
        {
          degrees = degrees_of(F->get_free(l));
          if (l > 0) M = F->get_mutable_matrix(R, l);
        }
      else
        {
          const Matrix *m = C->get_matrix(l == 0 ? 1 : l);
          degrees = degrees_of(l == 0 ? m->rows() : m->cols());
          if (l > 0) M = MutableMatrix::from_matrix(m, true);
        }
      if (l > 0 && (M == nullptr || M->n_rows() != u.degrees.back().size())) break;
      u.degrees.push_back(degrees);
      if (M != nullptr) u.maps.push_back(M);
    }
  return u;
}

// The degree of the live generator j of level k: read off the pruning
// morphism (column j in the unpruned module), whose entries are homogeneous.
int pruned_degree(const Ring *R, const MutableMatrix *P, const std::vector<int> &unpruned, size_t j)
{
  std::vector<int> d(static_cast<size_t>(std::max(R->degree_monoid()->n_vars(), 1)), 0);
  ring_elem e;
  for (size_t i = 0; i < P->n_rows(); i++)
    if (P->get_entry(i, j, e))
      {
        R->multi_degree(e, d.data());
        return unpruned[i] + d[0];
      }
  return unpruned[j];
}

// "map l: ROWS COLS", then the rows of the live block, entries separated by
// commas.
std::string maps_text(const Ring *R, const gc_vector<MutableMatrix *> &maps, const std::vector<int> &ranks)
{
  buffer o;
  for (size_t l = 0; l < maps.size(); l++)
    {
      size_t rows = static_cast<size_t>(ranks[l]), cols = static_cast<size_t>(ranks[l + 1]);
      o << "map " << static_cast<unsigned long>(l + 1) << ": " << static_cast<unsigned long>(rows) << " "
        << static_cast<unsigned long>(cols) << newline;
      for (size_t i = 0; i < rows; i++)
        {
          for (size_t j = 0; j < cols; j++)
            {
              ring_elem e;
              maps[l]->get_entry(i, j, e);
              if (j > 0) o << ",";
              R->elem_text_out(o, e);
            }
          o << newline;
        }
    }
  return o.to_std_string();
}

// Prunes the first nmaps maps of C (flag 1: with the morphisms, which give
// each live generator its degree) and returns the Betti table of levels
// 0 .. levels, then with maps the pruned differentials d1 .. d(levels); ""
// after a failure.
std::string pruned_betti(ResolutionComputation *C, const PolynomialRing *R, int nmaps, int levels,
                         bool maps, double &seconds)
{
  Unpruned u = unpruned_maps(C, R, nmaps);
  engine_RawMutableMatrixArray a = static_cast<engine_RawMutableMatrixArray>(
      getmem(sizeof(engine_RawMutableMatrixArray_struct) + u.maps.size() * sizeof(MutableMatrix *)));
  a->len = static_cast<int32_t>(u.maps.size());
  for (size_t i = 0; i < u.maps.size(); i++) a->array[i] = u.maps[i];
  auto start = std::chrono::steady_clock::now();
  MutableComplex *M = rawMutableComplex(a);
  if (M == nullptr || rawPruneComplex(M, -1, 1) == nullptr) return "";
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Xq_arrayint ranks = rawPruneBetti(M);
  engine_RawMutableMatrixArray P = rawPruningMorphism(M, 0, 1);
  if (ranks == nullptr || P == nullptr) return "";
  std::vector<std::pair<int, int>> generators;  // (degree - level, level)
  int lo = 0, hi = 0;
  for (int k = 0; k <= levels && k < ranks->len; k++)
    for (size_t j = 0; j < static_cast<size_t>(ranks->array[k]); j++)
      {
        int d = pruned_degree(R, P->array[k], u.degrees[static_cast<size_t>(k)], j) - k;
        lo = generators.empty() ? d : std::min(lo, d);
        hi = generators.empty() ? d : std::max(hi, d);
        generators.push_back({d, k});
      }
  BettiDisplay B(lo, hi, levels);
  for (const auto &g : generators) B.entry(g.first, g.second)++;
  buffer o;
  ResolutionComputation::betti_display(o, B.getBetti());
  std::string text = o.to_std_string();
  if (maps)
    {
      gc_vector<MutableMatrix *> shown(u.maps.begin(),
                                       u.maps.begin() + std::min<size_t>(u.maps.size(), static_cast<size_t>(levels)));
      text += maps_text(R, shown, std::vector<int>(ranks->array, ranks->array + ranks->len));
    }
  return text;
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
          std::cerr << "res: cannot open " << opt.input << "\n";
          return 1;
        }
      in = &file;
    }
  Problem P = read_problem(*in);

  const FreeModule *F = P.R->make_FreeModule(1);
  MatrixConstructor mat(F, 0);
  for (ring_elem f : P.polys) mat.append(P.R->make_vec(0, f));
  const Matrix *m = mat.to_matrix();
  if (!m->is_homogeneous())
    {
      std::cerr << "res: the system is not homogeneous\n";
      return 1;
    }

  auto start = std::chrono::steady_clock::now();
  Xq_arrayint w = Xq_makearrayint(P.R->n_vars());
  for (int i = 0; i < P.R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, 0, 0, 0, 10);
  if (G == nullptr)
    {
      std::cerr << "res: " << take_error_message() << "\n";
      return 1;
    }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  if (G->status() != StatusDone)
    {
      std::cerr << "res: the basis computation stopped with status "
                << static_cast<int>(G->status()) << "\n";
      return 1;
    }
  const Matrix *gb = G->get_gb();
  auto basisDone = std::chrono::steady_clock::now();
  const Matrix *input = opt.algorithm == 2 || opt.algorithm == 3 ? G->get_mingens() : gb;

  int length = opt.length >= 0 ? opt.length : P.R->n_vars();
  // A frame of length L + 1 gives minimal Betti numbers through level L.
  if (opt.algorithm == 4 || opt.algorithm == 5) length++;
  ResolutionComputation *C = ResolutionComputation::choose_res(
      input, true, length, false, 0, opt.algorithm, opt.strategy, opt.threads,
      opt.threads != 1);
  if (C == nullptr)
    {
      std::cerr << "res: " << take_error_message() << "\n";
      return 1;
    }
  auto created = std::chrono::steady_clock::now();
  C->start_computation();
  auto filled = std::chrono::steady_clock::now();
  if (C->status() != StatusDone)
    {
      std::cerr << "res: the resolution stopped with status " << static_cast<int>(C->status());
      if (error()) std::cerr << ": " << take_error_message();
      std::cerr << "\n";
      return 1;
    }
  Xq_arrayint betti = (opt.algorithm == 4 || opt.algorithm == 5)
                          ? rawMinimalBetti(C, nullptr, nullptr)
                          : C->get_betti(0);
  if (betti == nullptr)
    {
      std::cerr << "res: " << take_error_message() << "\n";
      return 1;
    }
  auto stop = std::chrono::steady_clock::now();

  buffer o;
  ResolutionComputation::betti_display(o, betti);
  std::string text = o.to_std_string();
  double prune_seconds = 0;
  if (opt.prune)
    {
      const bool frame = opt.algorithm == 4 || opt.algorithm == 5;
      text = pruned_betti(C, P.R, length, frame ? length - 1 : length, opt.maps, prune_seconds);
      if (text.empty())
        {
          std::cerr << "res: " << take_error_message() << "\n";
          return 1;
        }
    }
  std::cout << text;
  if (opt.stats)
    {
      double secs = std::chrono::duration<double>(stop - start).count();
      char buf[64];
      std::snprintf(buf, sizeof(buf), "%.4f", secs);
      std::cout << "# basis size: " << gb->n_cols() << "\n# time: " << buf << " s\n";
      auto ms = [](std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
        return 1000 * std::chrono::duration<double>(b - a).count();
      };
      std::snprintf(buf, sizeof(buf), "%.1f %.1f %.1f %.1f", ms(start, basisDone), ms(basisDone, created),
                    ms(created, filled), ms(filled, stop));
      std::cout << "# phases (ms): basis, set-up, computation, Betti table: " << buf << "\n";
      if (opt.prune)
        {
          std::snprintf(buf, sizeof(buf), "%.4f", prune_seconds);
          std::cout << "# prune time: " << buf << " s\n";
        }
    }
  if (!opt.expect_file.empty())
    {
      std::ifstream ex(opt.expect_file);
      if (!ex)
        {
          std::cerr << "res: cannot open " << opt.expect_file << "\n";
          return 1;
        }
      std::stringstream want;
      want << ex.rdbuf();
      if (want.str() != text)
        {
          std::cerr << "res: the Betti table differs from " << opt.expect_file << "\n";
          return 1;
        }
    }
  return 0;
}

const char *kUsage =
    "usage: res [--algorithm N] [--threads T] [--strategy S] [--length L] [--prune [--maps]] [--stats] [--expect FILE] INPUT\n";

}  // namespace

int main(int argc, char **argv)
{
  Options opt;
  for (int i = 1; i < argc; i++)
    {
      std::string a = argv[i];
      bool has_value = i + 1 < argc;
      if (a == "--stats" || a == "-s")
        opt.stats = true;
      else if (a == "--algorithm" && has_value && parse_int(argv[i + 1], opt.algorithm))
        i++;
      else if (a == "--threads" && has_value && parse_int(argv[i + 1], opt.threads) &&
               opt.threads >= 0)
        i++;
      else if (a == "--strategy" && has_value && parse_int(argv[i + 1], opt.strategy))
        i++;
      else if (a == "--length" && has_value && parse_int(argv[i + 1], opt.length))
        i++;
      else if (a == "--prune")
        opt.prune = true;
      else if (a == "--maps")
        opt.maps = true;
      else if (a == "--expect" && has_value)
        opt.expect_file = argv[++i];
      else if (opt.input.empty() && (a == "-" || a[0] != '-'))
        opt.input = a;
      else
        {
          std::cerr << kUsage;
          return 2;
        }
    }
  if (opt.input.empty())
    {
      std::cerr << kUsage;
      return 2;
    }
  IXq_initialize();
  try
    {
      return run(opt);
    }
  catch (...)
    {
      std::cerr << "res: " << exc::current_message("res") << "\n";
      return 1;
    }
}
