// F4 Groebner bases (algorithm 6) at 1 and 8 threads beside the default
// computation (algorithm 0), on the systems of bench/data (homogenised
// cyclic-7, cyclic-8, katsura-8, katsura-10, and 13 and 15 dense random
// quadrics in 12 and 13 variables, over ZZ/32003, grevlex): the same files
// that bench/peers.d/f4.sh hands to mgb and Singular.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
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

#ifndef XQ_BENCH_DATA_DIR
// The fallback path is relative, so without a build-time definition the program finds its data
// only when started from the directory that holds bench/data.
#define XQ_BENCH_DATA_DIR "bench/data"
#endif

namespace {

// The examples/gb input of the data files: characteristic, variables,
// "grevlex", then sums of terms c*x^e*y*... (integers and variables only).
const Matrix *read_system(const std::string &name)
{
  std::ifstream in(std::string(XQ_BENCH_DATA_DIR) + "/" + name);
  if (!in) throw std::runtime_error("cannot open " + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  // Blank lines and # lines are already dropped, so the indices are fixed: 0 is the
  // characteristic, 1 the comma-separated variables, 2 the order name, which is not read since
  // grevlex is set below, and 3 onwards one polynomial each.
  int p = std::stoi(lines[0]);
  std::vector<std::string> vars;
  std::stringstream vs(lines[1]);
  for (std::string v; std::getline(vs, v, ',');) vars.push_back(v);
  int n = static_cast<int>(vars.size());
  const Monoid *M = Monoid::create(MonomialOrderings::fromString("grevlex", n), vars,
                                   PolyRing::get_degree_ring(1), std::vector<int>(static_cast<size_t>(n), 1), {1});
  const PolyRing *R = PolyRing::create(Z_mod::create(p), M);
  const FreeModule *F = R->make_FreeModule(1);
  // The target has rank one and the matrix starts without columns; each polynomial is appended as
  // one column, a generator of the ideal.
  MatrixConstructor mat(F, 0);
  for (size_t k = 3; k < lines.size(); k++)
    {
      std::string s = lines[k];
      ring_elem f = R->from_long(0);
      size_t pos = 0;
      while (pos < s.size())
        {
          int sign = 1;
          // The sign has to be consumed before the search for the next one, or the search would
          // stop at pos itself and the loop would not advance. For x^2*y-3*z the first pass takes
          // x^2*y and leaves pos at 5; the second reads the minus, takes 3*z and ends with c = -3.
          if (s[pos] == '+' || s[pos] == '-') sign = s[pos++] == '-' ? -1 : 1;
          size_t end = s.find_first_of("+-", pos);
          std::string term = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
          pos = end == std::string::npos ? s.size() : end;
          // Starting from the sign gives a term without a number the coefficient 1 or -1.
          long c = sign;
          std::vector<int> e(static_cast<size_t>(n), 0);
          std::stringstream ts(term);
          for (std::string factor; std::getline(ts, factor, '*');)
            {
              if (std::isdigit(static_cast<unsigned char>(factor[0])))
                {
                  c *= std::stol(factor);
                  continue;
                }
              size_t caret = factor.find('^');
              std::string v = factor.substr(0, caret);
              int power = caret == std::string::npos ? 1 : std::stoi(factor.substr(caret + 1));
              // Exponents are added up, so x*x^2 gives 3. Names are compared whole and must be
              // spelled as in the variable line.
              for (int i = 0; i < n; i++)
                if (vars[static_cast<size_t>(i)] == v) e[static_cast<size_t>(i)] += power;
            }
          monomial m = M->make_one();
          M->from_expvector(e.data(), m);
          // Adding term by term lets the ring order the terms and merge equal monomials, whatever
          // their order in the file.
          f = R->add(f, R->make_flat_term(R->getCoefficients()->from_long(c), m));
        }
      mat.append(R->make_vec(0, f));
    }
  return mat.to_matrix();
}

void run(benchmark::State &state, const char *file, int algorithm, int threads)
{
  // The library may call a benchmark function several times, and all cases share this flag, so the
  // engine is set up once, before read_system builds any ring.
  static bool initialized = false;
  if (!initialized) IXq_initialize();
  initialized = true;
  const Matrix *m = read_system(file);
  int n = m->get_ring()->cast_to_PolynomialRing()->n_vars();
  Xq_arrayint w = Xq_makearrayint(n);
  for (int i = 0; i < n; i++) w->array[i] = 1;
  int size = 0;
  for (auto _ : state)
    {
      // A new computation per iteration keeps one run from reusing the basis of the last. Creating
      // it and fetching the basis are part of the measured time; reading the file is not.
      GBComputation *G =
          GBComputation::choose_gb(m, false, 0, w, false, -1, algorithm, 0, threads, 10);
      if (G == nullptr)
        {
          state.SkipWithError(take_error_message().c_str());
          return;
        }
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      G->start_computation();
      size = G->get_gb()->n_cols();
      G->remove_gb();
    }
  state.counters["basis"] = size;
}

void BM_f4_cyclic7(benchmark::State &s) { run(s, "f4-cyclic7-h.txt", 6, static_cast<int>(s.range(0))); }
void BM_f4_katsura8(benchmark::State &s) { run(s, "f4-katsura8-h.txt", 6, static_cast<int>(s.range(0))); }
void BM_f4_katsura10(benchmark::State &s) { run(s, "f4-katsura10-h.txt", 6, static_cast<int>(s.range(0))); }
void BM_f4_cyclic8(benchmark::State &s) { run(s, "f4-cyclic8-h.txt", 6, static_cast<int>(s.range(0))); }
void BM_f4_quadrics12(benchmark::State &s) { run(s, "f4-quadrics12.txt", 6, static_cast<int>(s.range(0))); }
void BM_f4_quadrics13(benchmark::State &s) { run(s, "f4-quadrics13.txt", 6, static_cast<int>(s.range(0))); }
void BM_gbA_cyclic7(benchmark::State &s) { run(s, "f4-cyclic7-h.txt", 0, 0); }
void BM_gbA_katsura8(benchmark::State &s) { run(s, "f4-katsura8-h.txt", 0, 0); }

}  // namespace

// Wall time is measured because the main thread's CPU time would miss work done on other threads.
BENCHMARK(BM_f4_cyclic7)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_f4_katsura8)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// One fixed iteration spares the longer cases the library's trial runs.
BENCHMARK(BM_f4_katsura10)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_f4_cyclic8)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_f4_quadrics12)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_f4_quadrics13)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_gbA_cyclic7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_gbA_katsura8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
