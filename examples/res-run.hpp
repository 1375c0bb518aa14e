// The work of the example program res (examples/res.cpp), apart from its
// process set-up: the options, and one run from the input text to the text
// of the results.  Tests drive the same code.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "engine.hpp"
#include "exceptions.hpp"
#include "interface/xq-types.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"

#include "problem-input.hpp"
#include "res-prune.hpp"

namespace res_example {

using namespace example_input;

// Turns command-line arguments into an Options value, then takes a polynomial system through a
// Groebner basis, a free resolution and its Betti table. parse_options looks each argument up in
// option_table, whose setters write into Options. run reads the problem, makes a one-row matrix of
// its polynomials and hands the basis, or the minimal generators, to the resolution. The result
// text is gathered in one string, so that it can be both printed and compared with an expected
// file. Engine failures show as a null result or an unfinished status, input errors as InputError;
// both end in exit status 1.
struct Options
{
  // 2 and 3 resolve the minimal generators instead of the Groebner basis; 4 and 5 compute one
  // level more and read their Betti numbers through rawMinimalBetti. The range is not checked
  // while parsing.
  int algorithm = 1;
  int strategy = 0;
  // Any value but 1, 0 included, also sets the last argument of choose_res.
  int threads = 1;
  // A negative length stands for the number of variables.
  int length = -1;
  int trace = 0;
  bool stats = false;
  bool maps = false;
  bool prune = false;
  // Empty means that nothing is compared.
  std::string expect_file;
  // "-" is standard input. Empty means no input has been given yet, which parse_options relies on
  // to refuse a second one.
  std::string input;
};

inline bool parse_int(const std::string &s, int &result)
{
  // Nine characters keep the value inside a 32-bit int: the extremes are 999999999 and -99999999.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("-0123456789") != std::string::npos)
    return false;
  // Strings such as "-" or "--5" pass the character test but hold no number; stoi throws on them,
  // and that becomes a refusal.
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

// One command-line option: its name, whether a value follows, and what it
// sets (false: the value is refused).
struct OptionEntry
{
  const char *name;
  bool takes_value;
  // Gets an empty string when takes_value is false. The flag setters return the value of their
  // assignment, which is true.
  std::function<bool(Options &, const std::string &)> set;
};

inline const std::vector<OptionEntry> &option_table()
{
  // Built on the first call and kept until the process ends, so pointers to its entries stay
  // valid.
  static const std::vector<OptionEntry> table = {
      {"--algorithm", true, [](Options &o, const std::string &v) { return parse_int(v, o.algorithm); }},
      {"--strategy", true, [](Options &o, const std::string &v) { return parse_int(v, o.strategy); }},
      {"--threads", true,
       [](Options &o, const std::string &v) { return parse_int(v, o.threads) && o.threads >= 0; }},
      {"--length", true, [](Options &o, const std::string &v) { return parse_int(v, o.length); }},
      {"--trace", true,
       [](Options &o, const std::string &v) { return parse_int(v, o.trace) && o.trace >= 0; }},
      {"--expect", true,
       [](Options &o, const std::string &v) {
         o.expect_file = v;
         return true;
       }},
      {"--stats", false, [](Options &o, const std::string &) { return o.stats = true; }},
      {"-s", false, [](Options &o, const std::string &) { return o.stats = true; }},
      {"--maps", false, [](Options &o, const std::string &) { return o.maps = true; }},
      {"--prune", false, [](Options &o, const std::string &) { return o.prune = true; }},
  };
  return table;
}

inline const char *usage()
{
  return "usage: res [--algorithm N] [--strategy S] [--threads T] [--length L] [--prune] [--maps] [--stats]"
         " [--trace N] [--expect FILE] INPUT\n";
}

// False on an unknown option, a refused value or a missing input.
inline bool parse_options(const std::vector<std::string> &args, Options &opt)
{
  for (size_t i = 0; i < args.size(); i++)
    {
      const std::string &a = args[i];
      const OptionEntry *entry = nullptr;
      for (const OptionEntry &s : option_table())
        if (a == s.name) entry = &s;
      if (entry != nullptr)
        {
          // An option at the very end has no value to take.
          if (entry->takes_value && i + 1 >= args.size()) return false;
          // The next argument is taken whatever it looks like, so "--length -1" sets -1 instead of
          // reading "-1" as an option.
          std::string value = entry->takes_value ? args[++i] : std::string();
          if (!entry->set(opt, value)) return false;
        }
      else if (opt.input.empty() && (a == "-" || (!a.empty() && a[0] != '-')))
        opt.input = a;
      else
        return false;
    }
  return !opt.input.empty();
}

// The differential d(level) as text: "map LEVEL: ROWS COLS", then one line
// per row, its entries separated by ", " in the text of the input.
inline std::string map_text(const Problem &P, int level, const Matrix *d)
{
  std::string out = "map " + std::to_string(level) + ": " + std::to_string(d->n_rows()) + " " +
                    std::to_string(d->n_cols()) + "\n";
  for (int r = 0; r < d->n_rows(); r++)
    {
      for (int c = 0; c < d->n_cols(); c++)
        {
          if (c > 0) out += ", ";
          // A zero entry keeps its place as "0". A 1 x 2 matrix with entries x and y gives the
          // header "map 1: 1 2" and the row "x, y".
          out += poly_text(P, d->elem(r, c));
        }
      out += "\n";
    }
  return out;
}

// What the engine says when it refuses, with what the user needs to know
// to choose again.
inline std::string refusal_text(const Options &opt, const std::string &message)
{
  // The match is on the engine's exact wording; a message worded differently is passed on
  // unchanged.
  if (message == "unknown resolution algorithm")
    return message + " " + std::to_string(opt.algorithm) + " (the algorithms are 0 to 5)";
  if (message == "Nonminimal resolution strategy not available over QQ")
    return message + ": algorithms 4 and 5 need a finite field (a prime characteristic)";
  return message;
}

// Runs res on its input: the results go to out, diagnostics to err; the
// exit status is returned.  Xq_gbTrace is opt.trace during the run.
inline int run(const Options &opt, std::ostream &out, std::ostream &err)
{
  // Must come before read_problem, which already uses the engine's rings.
  IXq_initialize();
  struct TraceLevel
  {
    int saved = Xq_gbTrace;
    explicit TraceLevel(int level) { Xq_gbTrace = level; }
    // Runs on every way out of run, early returns and exceptions included, so the caller gets its
    // own trace level back.
    ~TraceLevel() { Xq_gbTrace = saved; }
  } trace(opt.trace);

  // Each phase names itself for a message when memory runs out.
  const char *phase = "reading the input";
  try
    {
      std::ifstream file;
      std::istream *in = &std::cin;
      if (opt.input != "-")
        {
          file.open(opt.input);
          if (!file)
            {
              err << "res: cannot open " << opt.input << "\n";
              return 1;
            }
          in = &file;
        }
      std::string want;
      if (!opt.expect_file.empty())
        {
          // Read before the computation, so that a wrong file name fails at once and not after a
          // long run.
          std::ifstream ex(opt.expect_file);
          if (!ex)
            {
              err << "res: cannot open " << opt.expect_file << "\n";
              return 1;
            }
          std::stringstream all;
          all << ex.rdbuf();
          want = all.str();
        }
      Problem P = read_problem(*in);

      const FreeModule *F = P.R->make_FreeModule(1);
      MatrixConstructor mat(F, 0);
      // Each polynomial becomes one column over the single generator of F.
      for (ring_elem f : P.polys) mat.append(P.R->make_vec(0, f));
      const Matrix *m = mat.to_matrix();
      // Every variable has degree 1, so x^2 + y*z passes and x^2 + y is refused.
      if (!m->is_homogeneous())
        {
          err << "res: the system is not homogeneous\n";
          return 1;
        }

      phase = "the Groebner basis";
      auto start = std::chrono::steady_clock::now();
      Xq_arrayint w = Xq_makearrayint(P.R->n_vars());
      for (int i = 0; i < P.R->n_vars(); i++) w->array[i] = 1;
      GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, 0, 0, 0, 10);
      if (G == nullptr)
        {
          err << "res: " << take_error_message() << "\n";
          return 1;
        }
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      // A partial basis need not generate the same ideal, so nothing is resolved from it.
      if (G->status() != StatusDone)
        {
          err << "res: the basis computation stopped with status " << static_cast<int>(G->status());
          // A status other than done may come without a stored message.
          if (error()) err << ": " << take_error_message();
          err << "\n";
          return 1;
        }
      const Matrix *gb = G->get_gb();
      auto basisDone = std::chrono::steady_clock::now();
      const Matrix *input = opt.algorithm == 2 || opt.algorithm == 3 ? G->get_mingens() : gb;

      phase = "the resolution";
      const bool frame = opt.algorithm == 4 || opt.algorithm == 5;
      // By Hilbert's syzygy theorem a minimal resolution over n variables needs no more than n
      // steps.
      int length = opt.length >= 0 ? opt.length : P.R->n_vars();
      // A frame of length L + 1 gives minimal Betti numbers through level L.
      if (frame) length++;
      ResolutionComputation *C = ResolutionComputation::choose_res(
          input, true, length, false, 0, opt.algorithm, opt.strategy, opt.threads, opt.threads != 1);
      if (C == nullptr)
        {
          err << "res: " << refusal_text(opt, take_error_message()) << "\n";
          return 1;
        }
      auto created = std::chrono::steady_clock::now();
      C->start_computation();
      auto filled = std::chrono::steady_clock::now();
      if (C->status() != StatusDone)
        {
          err << "res: the resolution stopped with status " << static_cast<int>(C->status());
          if (error()) err << ": " << take_error_message();
          err << "\n";
          return 1;
        }

      phase = "the Betti table";
      Xq_arrayint betti = frame ? rawMinimalBetti(C, nullptr, nullptr) : C->get_betti(0);
      if (betti == nullptr)
        {
          err << "res: " << take_error_message() << "\n";
          return 1;
        }
      auto stop = std::chrono::steady_clock::now();
      buffer o;
      ResolutionComputation::betti_display(o, betti);
      std::string text = o.to_std_string();

      double prune_seconds = 0;
      if (opt.prune)
        {
          phase = "the pruning";
          // For a frame, length is already L + 1: all its maps are pruned but only levels up to L
          // are reported. With three variables and no --length, algorithm 4 passes 4 maps and 3
          // levels.
          Pruned p = prune_resolution(C, P.R, length, frame ? length - 1 : length);
          if (!p.ok)
            {
              err << "res: " << take_error_message() << "\n";
              return 1;
            }
          // Replaces the table made above; betti itself is still used for the ranks below.
          text = p.table;
          prune_seconds = p.seconds;
          if (opt.maps)
            for (size_t l = 0; l < p.maps.size() && p.maps[l]->n_cols() > 0; l++)
              text += map_text(P, static_cast<int>(l) + 1, p.maps[l]);
        }
      if (opt.maps && !opt.prune)
        {
          phase = "the differentials";
          for (int level = 1; level <= length; level++)
            {
              const Matrix *d = C->get_matrix(level);
              if (d == nullptr)
                {
                  err << "res: " << take_error_message() << "\n";
                  return 1;
                }
              // The first map without columns ends the resolution.
              if (d->n_cols() == 0) break;
              text += map_text(P, level, d);
            }
        }
      // Printed before the comparison, so the results are visible even when they differ.
      out << text;

      // The statistics go straight to out and not into text, so changing times cannot upset
      // --expect.
      if (opt.stats)
        {
          phase = "the statistics";
          // Runs from the start of the basis to the Betti table; reading, pruning and printing
          // maps are not included.
          double secs = std::chrono::duration<double>(stop - start).count();
          char buf[64];
          std::snprintf(buf, sizeof(buf), "%.4f", secs);
          out << "# basis size: " << gb->n_cols() << "\n# time: " << buf << " s\n";
          auto ms = [](std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
            return 1000 * std::chrono::duration<double>(b - a).count();
          };
          // Neighbouring phases share a time point, so the four add up to the total time.
          std::snprintf(buf, sizeof(buf), "%.1f %.1f %.1f %.1f", ms(start, basisDone),
                        ms(basisDone, created), ms(created, filled), ms(filled, stop));
          out << "# phases (ms): basis, set-up, computation, Betti table: " << buf << "\n";
          if (opt.prune)
            {
              std::snprintf(buf, sizeof(buf), "%.4f", prune_seconds);
              out << "# prune time: " << buf << " s\n";
            }
          // The ranks of the free modules (what a peer's betti prints as
          // its totals), and the size of the frame computed on the way.
          int len = betti->array[2];
          // The array begins with the lowest row, the highest row and the last level; the entries
          // follow from index 3, row by row.
          int rows = betti->array[1] - betti->array[0] + 1;
          out << "# ranks:";
          for (int l = 0; l <= len; l++)
            {
              long sum = 0;
              // Each row holds len + 1 entries: with len = 3, row 1 at level 2 is at 3 + 1 * 4 + 2
              // = 9.
              for (int r = 0; r < rows; r++) sum += betti->array[3 + r * (len + 1) + l];
              out << " " << sum;
            }
          out << "\n";
          if (opt.algorithm <= 1 || frame)
            {
              Xq_arrayint skeleton = C->get_betti(1);
              // A null result here does not fail the run: the line is left out and the pending
              // error is cleared.
              if (skeleton != nullptr)
                {
                  long pairs = 0;
                  for (int i = 3; i < skeleton->len; i++) pairs += skeleton->array[i];
                  out << "# frame size: " << pairs << "\n";
                }
              else
                clear_error();
            }
        }
      // The comparison is exact, blanks and line ends included.
      if (!opt.expect_file.empty() && want != text)
        {
          err << "res: the " << (opt.maps ? "output" : "Betti table") << " differs from "
              << opt.expect_file << "\n";
          return 1;
        }
      return 0;
    }
  catch (const InputError &e)
    {
      err << "res: " << e.what() << "\n";
      return 1;
    }
  catch (...)
    {
      // phase is declared outside the try block so that it can still be read here, naming the step
      // that was under way.
      err << "res: " << exc::current_message(phase) << "\n";
      return 1;
    }
}

}  // namespace res_example
