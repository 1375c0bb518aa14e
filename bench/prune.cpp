// Pruning of mutable complexes: over ZZ/32003 beside FLINT's nmod_mat_rank
// of the same maps (the rank is what pruning over a field finds), and the
// non-minimal resolutions of algorithm 4 over ZZ/32003[x0..xn] pruned to
// minimal ones (bench/peers.d/prune.sh gives the same complexes to
// Singular's minres: `bench_prune --singular CASE FILE` writes them as a
// Singular script and prints the engine's own time of the pruning).
//
// Sparse cases: an exact complex F2 -> F1 -> F0 made of trivial summands
// (identity blocks of size t) and a homology part of size h with zero
// maps, under a sparse change of basis (each level gets k random
// elementary operations per row, applied to both neighbouring maps, so
// the composite stays zero).  The maps are sparse matrices of about
// 2t + h rows, in dense storage: a row operation on a sparse matrix (stored
// by columns) visits every column, and fill-in makes the sparse runs take
// minutes, so the runs here use dense storage (the third argument selects
// sparse storage).  Flags 0 and 0x400 (least-complexity units).  Dense case: a
// random 300 x 600 map, pruned unit by unit.
//
// Polynomial cases: the rational normal curves of degree 6 and 8 and the
// 2x2 minors of a generic 3x5 matrix, resolved by algorithm 4 (the frame),
// whose maps are dense mutable matrices over the polynomial ring.
#include <benchmark/benchmark.h>

#include <flint/nmod_mat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench-size.hpp"
#include "bench/resolution-inputs.hpp"
#include "engine.hpp"
#include "interface/aring.hpp"
#include "interface/mutable-complex.hpp"
#include "interface/xq-mem.hpp"
#include "matrices/mutable-matrix.hpp"
#include "mutablecomplex.hpp"
#include "newdelete.hpp"
#include "platform/rings/ring.hpp"
#include "resolution/comp-res.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"

namespace {

const long kPrime = 32003;

struct Complex
{
  gc_vector<MutableMatrix *> maps;  // collected matrices
};

// The ranks of the levels of the trivial-plus-homology complex.
Complex sparse_complex(const Ring *R, int t, int h, int k, unsigned seed, bool dense)
{
  std::mt19937 gen(seed);
  const size_t r0 = static_cast<size_t>(h + t), r1 = static_cast<size_t>(t + h + t),
               r2 = static_cast<size_t>(t + h);
  MutableMatrix *d1 = MutableMatrix::zero_matrix(R, r0, r1, dense);
  MutableMatrix *d2 = MutableMatrix::zero_matrix(R, r1, r2, dense);
  for (int i = 0; i < t; i++)
    {
      d1->set_entry(static_cast<size_t>(h + i), static_cast<size_t>(i), R->from_long(1));
      d2->set_entry(static_cast<size_t>(t + h + i), static_cast<size_t>(h + i), R->from_long(1));
    }
  std::uniform_int_distribution<long> coeff(1, kPrime - 1);
  // Level l has rank r[l]; an operation on level l changes the rows of
  // d(l+1) (for l < 2) and the columns of d(l) (for l > 0): with P the
  // change of basis, d(l+1) := P d(l+1) and d(l) := d(l) P^-1.
  const size_t ranks[3] = {r0, r1, r2};
  for (int level = 0; level < 3; level++)
    {
      std::uniform_int_distribution<size_t> pick(0, ranks[level] - 1);
      for (size_t row = 0; row < ranks[level]; row++)
        for (int j = 0; j < k; j++)
          {
            size_t other = pick(gen);
            if (other == row) continue;
            long c = coeff(gen);
            // P: line row += c line other; P^-1: column other -= c column row.
            MutableMatrix *up = level == 0 ? d1 : level == 1 ? d2 : nullptr;
            MutableMatrix *down = level == 1 ? d1 : level == 2 ? d2 : nullptr;
            if (up != nullptr) up->row_op(row, R->from_long(c), other);
            if (down != nullptr) down->column_op(other, R->from_long(kPrime - c), row);
          }
    }
  return {{d1, d2}};
}

Complex dense_map(const Ring *R, size_t rows, size_t cols, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_int_distribution<long> coeff(0, kPrime - 1);
  MutableMatrix *d = MutableMatrix::zero_matrix(R, rows, cols, true);
  for (size_t i = 0; i < rows; i++)
    for (size_t j = 0; j < cols; j++) d->set_entry(i, j, R->from_long(coeff(gen)));
  return {{d}};
}

// A dense FLINT copy of a map.
void to_flint(const Ring *R, const MutableMatrix *M, nmod_mat_t A)
{
  nmod_mat_init(A, static_cast<slong>(M->n_rows()), static_cast<slong>(M->n_cols()), kPrime);
  ring_elem e;
  for (size_t i = 0; i < M->n_rows(); i++)
    for (size_t j = 0; j < M->n_cols(); j++)
      if (M->get_entry(i, j, e))
        {
          std::pair<bool, long> v = R->coerceToLongInteger(e);
          long x = v.second % kPrime;
          if (x < 0) x += kPrime;
          nmod_mat_entry(A, i, j) = static_cast<mp_limb_t>(x);
        }
}

const Ring *field()
{
  static const Ring *R = rawARingZZp(kPrime);
  return R;
}

// The complexes with t = 300 and t = 1500, h = 100, two operations per row.
const Complex &sparse_case(int t, bool dense)
{
  static Complex c[2][2];
  int i = t > 300 ? 1 : 0;
  Complex &x = c[i][dense ? 1 : 0];
  if (x.maps.empty()) x = sparse_complex(field(), t, 100, 2, 1, dense);
  return x;
}
const Complex &dense_case()
{
  static Complex c = dense_map(field(), 300, 600, 2);
  return c;
}

void prune(benchmark::State &state, const Complex &c, int flags)
{
  long live = 0;
  for (auto _ : state)
    {
      state.PauseTiming();
      engine_RawMutableMatrixArray a = static_cast<engine_RawMutableMatrixArray>(
          getmem(sizeof(engine_RawMutableMatrixArray_struct) + c.maps.size() * sizeof(void *)));
      a->len = static_cast<int32_t>(c.maps.size());
      for (size_t i = 0; i < c.maps.size(); i++) a->array[i] = c.maps[i]->clone();
      MutableComplex *C = rawMutableComplex(a);
      state.ResumeTiming();
      rawPruneComplex(C, -1, flags);
      Xq_arrayint b = rawPruneBetti(C);
      live = 0;
      for (int i = 0; i < b->len; i++) live += b->array[i];
    }
  state.counters["live_total"] = static_cast<double>(live);
}

void rank(benchmark::State &state, const Complex &c)
{
  std::vector<nmod_mat_struct> copies(c.maps.size());
  long total = 0;
  for (auto _ : state)
    {
      state.PauseTiming();
      for (size_t i = 0; i < c.maps.size(); i++) to_flint(field(), c.maps[i], &copies[i]);
      state.ResumeTiming();
      total = 0;
      for (size_t i = 0; i < c.maps.size(); i++) total += nmod_mat_rank(&copies[i]);
      state.PauseTiming();
      for (size_t i = 0; i < c.maps.size(); i++) nmod_mat_clear(&copies[i]);
      state.ResumeTiming();
    }
  state.counters["rank_total"] = static_cast<double>(total);
}

// Arguments: t, flags, dense storage.
void BM_prune_sparse(benchmark::State &state)
{
  prune(state, sparse_case(static_cast<int>(state.range(0)), state.range(2) != 0),
        static_cast<int>(state.range(1)));
}
void BM_rank_sparse_flint(benchmark::State &state)
{
  rank(state, sparse_case(static_cast<int>(state.range(0)), true));
}
void BM_prune_dense300x600(benchmark::State &state) { prune(state, dense_case(), static_cast<int>(state.range(0))); }
void BM_rank_dense300x600_flint(benchmark::State &state) { rank(state, dense_case()); }

// ---- over a polynomial ring: the frame's non-minimal resolutions ------------------

// A non-minimal resolution by algorithm 4 and its maps as dense mutable
// matrices over the polynomial ring (kept in static storage, which the
// collector scans).
struct FrameCase
{
  bench_resolutions::Case input;
  const Ring *R = nullptr;
  gc_vector<MutableMatrix *> maps;
};

FrameCase frame_case(bench_resolutions::Case input)
{
  FrameCase f;
  f.input = input;
  const Matrix *gb = bench_resolutions::grevlex_basis(input);
  f.R = gb->get_ring();
  int length = f.R->cast_to_PolynomialRing()->n_vars() + 1;
  auto *C = dynamic_cast<F4ResComputation *>(
      ResolutionComputation::choose_res(gb, true, length, false, 0, 4, 0, 1, false));
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  for (int l = 1; l <= length; l++)
    {
      MutableMatrix *M = C->get_mutable_matrix(f.R, l);
      if (!f.maps.empty() && f.maps.back()->n_cols() != M->n_rows()) break;
      f.maps.push_back(M);
    }
  return f;
}

// The polynomial cases by name: rnc6, rnc8, generic3x5.
const char *const kFrameCases[] = {"rnc6", "rnc8", "generic3x5"};

const FrameCase &frame(int i)
{
  static FrameCase c[3];
  FrameCase &x = c[i];
  if (x.maps.empty())
    x = frame_case(i == 0   ? bench_resolutions::normal_curve(6)
                   : i == 1 ? bench_resolutions::normal_curve(8)
                            : bench_resolutions::generic(3, 5));
  return x;
}

// Arguments: the case, flags.
void BM_prune_frame(benchmark::State &state)
{
  const FrameCase &f = frame(static_cast<int>(state.range(0)));
  state.SetLabel(kFrameCases[state.range(0)]);
  prune(state, Complex{f.maps}, static_cast<int>(state.range(1)));
}

// ---- the same complexes for Singular ----------------------------------------------

// An element of ZZ/32003[x0..] in Singular's text.
void singular_poly(std::ostream &o, const PolynomialRing *R, ring_elem f)
{
  const Ring *K = R->getCoefficients();
  const Monoid *M = R->getMonoid();
  std::vector<int> exps(static_cast<size_t>(M->n_vars()));
  bool first = true;
  for (const Nterm *t = f.poly_val; t != nullptr; t = t->next, first = false)
    {
      long c = K->coerceToLongInteger(t->coeff).second;
      if (c >= 0 && !first) o << "+";
      o << c;
      M->to_expvector(t->monom, exps.data());
      for (size_t v = 0; v < exps.size(); v++)
        if (exps[v] > 0) o << "*x" << v << "^" << exps[v];
    }
  if (first) o << "0";
}

// The maps as Singular matrices, made a resolution and minimized with
// minres (the time of minres and of reading its result alone), then the
// total of its Betti numbers: "# time: MICROSECONDS", "# total: N".
void write_singular(std::ostream &o, const FrameCase &f)
{
  const PolynomialRing *R = f.R->cast_to_PolynomialRing();
  o << "system(\"--ticks-per-sec\", 1000000);\nring r = 32003, (";
  for (int v = 0; v < R->n_vars(); v++) o << (v > 0 ? "," : "") << "x" << v;
  o << "), dp;\n";
  for (size_t l = 0; l < f.maps.size(); l++)
    {
      const MutableMatrix *M = f.maps[l];
      o << "matrix d" << l + 1 << "[" << std::max<size_t>(M->n_rows(), 1) << "]["
        << std::max<size_t>(M->n_cols(), 1) << "] = ";
      for (size_t i = 0; i < M->n_rows(); i++)
        for (size_t j = 0; j < M->n_cols(); j++)
          {
            ring_elem e;
            M->get_entry(i, j, e);
            if (i + j > 0) o << ",\n";
            singular_poly(o, R, e);
          }
      if (M->n_rows() * M->n_cols() == 0) o << "0";
      o << ";\n";
    }
  o << "list L = ";
  for (size_t l = 0; l < f.maps.size(); l++) o << (l > 0 ? ", " : "") << "module(d" << l + 1 << ")";
  o << ";\nresolution F = L;\nint t0 = rtimer;\nresolution G = minres(F);\nlist LG = G;\n"
       "int t1 = rtimer;\nintmat B = betti(G);\nint s = 0; int i; int j;\n"
       "for (i = 1; i <= nrows(B); i++) { for (j = 1; j <= ncols(B); j++) { s = s + B[i, j]; } }\n"
       "print(\"# total: \" + string(s));\nprint(\"# time: \" + string(t1 - t0));\nquit;\n";
}

// The engine's pruning of the same complex (median of three, seconds) and
// its total of live ranks.
int run_singular_case(const char *name, const char *file)
{
  int i = 0;
  while (i < 3 && std::strcmp(kFrameCases[i], name) != 0) i++;
  if (i == 3)
    {
      std::cerr << "bench_prune: unknown case " << name << "\n";
      return 1;
    }
  const FrameCase &f = frame(i);
  std::ofstream out(file);
  write_singular(out, f);
  std::vector<double> times;
  long live = 0;
  for (int run = 0; run < 3; run++)
    {
      engine_RawMutableMatrixArray a = static_cast<engine_RawMutableMatrixArray>(
          getmem(sizeof(engine_RawMutableMatrixArray_struct) + f.maps.size() * sizeof(void *)));
      a->len = static_cast<int32_t>(f.maps.size());
      for (size_t k = 0; k < f.maps.size(); k++) a->array[k] = f.maps[k]->clone();
      auto start = std::chrono::steady_clock::now();
      MutableComplex *C = rawMutableComplex(a);
      rawPruneComplex(C, -1, 0);
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      Xq_arrayint b = rawPruneBetti(C);
      live = 0;
      for (int k = 0; k < b->len; k++) live += b->array[k];
    }
  std::sort(times.begin(), times.end());
  std::printf("# time: %.6f\n# total: %ld\n", times[1], live);
  return 0;
}

}  // namespace

// With the small switch only t = 300.
BENCHMARK(BM_prune_sparse)
    ->ArgNames({"t", "flags", "dense"})
    ->Apply([](benchmark::internal::Benchmark *b) {
      b->Args({300, 0, 1})->Args({300, 0x400, 1});
      if (!bench::small()) b->Args({1500, 0, 1});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_rank_sparse_flint)
    ->ArgName("t")
    ->Apply([](benchmark::internal::Benchmark *b) {
      for (int t : bench::sizes({300, 1500})) b->Arg(t);
    })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_prune_dense300x600)->ArgName("flags")->Arg(0)->Arg(0x400)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_rank_dense300x600_flint)->Unit(benchmark::kMillisecond);

// With the small switch only the curve of degree 6.
BENCHMARK(BM_prune_frame)
    ->ArgNames({"case", "flags"})
    ->Apply([](benchmark::internal::Benchmark *b) {
      b->Args({0, 0})->Args({0, 0x400});
      if (!bench::small()) b->Args({1, 0})->Args({2, 0});
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
  IXq_initialize();
  if (argc == 4 && std::strcmp(argv[1], "--singular") == 0) return run_singular_case(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
