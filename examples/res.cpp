// res: the minimal free resolution of the ideal of a polynomial system.
//
//   res [--algorithm N] [--strategy S] [--threads T] [--length L] [--prune] [--maps]
//       [--stats] [--trace N] [--expect FILE] INPUT
//
// INPUT ("-" for standard input) is a homogeneous system in the text of
// problem-input.hpp (the input of gb).  The program computes its Groebner
// basis, resolves the cokernel of the basis (the quotient ring by the
// ideal) with resolution algorithm N (0 to 5; default 1) and the strategy
// bits S (default 0) up to level L (default: the number of variables), and
// prints the table of minimal Betti numbers (algorithms 4 and 5 build a
// Schreyer frame on T threads, default 1, 0 for all cores, and subtract the
// ranks of its degree-zero maps):
//
//   total       1      3      2  [6]
//       0:      1      -      -
//       1:      -      3      2
//
// Row d, column l: the number of generators of degree d + l at level l; the
// bracketed number is the sum of all.  Algorithms 2 and 3 compute their own
// bases level by level and take their first differential as given: they
// resolve the minimal generators of the ideal.
//
// --maps adds the differentials of the computed complex after the table:
// for level l = 1, 2, ... a line "map l: ROWS COLS", then ROWS lines of
// COLS entries separated by ", ", polynomials in the text of gb (for
// algorithms 4 and 5 the frame's maps, which need not be minimal).
// --prune prunes the maps of the resolution as a mutable complex (the
// non-minimal frame of algorithms 4 and 5, the Schreyer resolution of
// algorithm 0's level-by-level modes, the maps the others hand out): the
// table and the maps are then those of the pruned complex, and --stats
// adds "# prune time: T s" (the pruning alone).
// --stats adds comment lines: "# basis size: N", "# time: T s" (the basis
// and the resolution), "# phases (ms): ..." (the basis, the resolution's
// set-up, start_computation and the Betti table), "# ranks: r0 r1 ..." (the
// ranks of the free modules) and, but for algorithms 2 and 3,
// "# frame size: N" (the elements of the frame computed on the way).
// --trace N sets the engine's trace level: its progress goes to standard
// error, standard output stays the same.  With --expect FILE the output
// (without the statistics) is also compared with the text of FILE; the exit
// status is then 1 on a difference.  Refusals and failures print a message
// on standard error, exit status 1.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "res-run.hpp"

int main(int argc, char **argv)
{
  res_example::Options opt;
  if (!res_example::parse_options(std::vector<std::string>(argv + 1, argv + argc), opt))
    {
      std::cerr << res_example::usage();
      return 2;
    }
  // The engine writes its trace to standard output: it goes to standard
  // error instead, and the results to the original standard output.
  std::fflush(stdout);
  int results = dup(STDOUT_FILENO);
  if (results < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    {
      std::cerr << "res: cannot set up standard output\n";
      return 1;
    }
  std::ostringstream out;
  int status = res_example::run(opt, out, std::cerr);
  std::fflush(stdout);
  const std::string text = out.str();
  size_t done = 0;
  while (done < text.size())
    {
      ssize_t n = write(results, text.data() + done, text.size() - done);
      if (n <= 0)
        {
          std::cerr << "res: cannot write the results\n";
          return 1;
        }
      done += static_cast<size_t>(n);
    }
  close(results);
  return status;
}
