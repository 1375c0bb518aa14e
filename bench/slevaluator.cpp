// Evaluations of f = (1 + x1 + ... + x6)^6 at a point, over ZZ/32003 (in
// floating point and by tables) and QQ:
// - the evaluator on the expanded form (924 terms: one product node per
//   term, one sum), and on the compact form (one sum, one product);
// - the same polynomial as an element of a PolyRing, mapped by a RingMap
//   into the coefficient ring (the road without evaluators);
// - FLINT's nmod_mpoly_evaluate_all_ui and fmpq_mpoly_evaluate_all_fmpq.
#include <benchmark/benchmark.h>

#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <memory>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/aring.hpp"
#include "interface/SLEvaluator.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutable-matrix.hpp"
#include "monomials/monordering.hpp"
#include "platform/computations/slprogram.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/ringmap.hpp"
#include "ring-elements/ring-element.hpp"

namespace {

// Times one polynomial at one fixed point by several routes whose results agree up to the
// coefficient ring. The recursive expansion supplies the terms for the expanded program and for
// both FLINT polynomials, while the ring map route lets the polynomial ring expand the power
// itself. Every benchmark builds its polynomial, point and maps first, so that only the evaluation
// is timed, and reports evaluations per second.
constexpr int kVars = 6;
constexpr int kPower = 6;
// With the leading 1 the coordinates sum to 57, so the value is 57^6 = 34296447249 over QQ and
// 16260 modulo 32003.
const long kPoint[kVars] = {3, 5, 7, 11, 13, 17};

// One monomial of the expansion: exps has kVars entries with a sum of at most kPower, and the
// degree left over is the exponent of the summand 1.
struct Term
{
  std::vector<int> exps;
  long coeff;  // the multinomial coefficient
};

// The terms of (1 + x1 + ... + x6)^6.
std::vector<Term> expanded_terms()
{
  std::vector<Term> terms;
  std::vector<int> e(kVars, 0);
  long fact[kPower + 1] = {1};
  for (int i = 1; i <= kPower; i++) fact[i] = fact[i - 1] * i;
  // Chooses the exponent of variable v from 0 to left and passes on the remaining degree. The
  // lambda receives itself as self because it cannot name itself.
  auto rec = [&](auto &&self, int v, int left) -> void {
    if (v == kVars)
      {
        // Computes 6! / (left! e1! ... e6!), where each division is exact. For x1^2 x2, left is 3:
        // 720 / 6 = 120, then 120 / 2 = 60.
        long c = fact[kPower] / fact[left];
        for (int x : e) c /= fact[x];
        terms.push_back({e, c});
        return;
      }
    for (int k = 0; k <= left; k++)
      {
        e[static_cast<size_t>(v)] = k;
        self(self, v + 1, left - k);
      }
    e[static_cast<size_t>(v)] = 0;
  };
  rec(rec, 0, kPower);
  return terms;
}

// Both engine benchmarks call this before any other engine function, so the initialisation sits
// here. Any index other than 0 and 1 gives QQ, and ring_name has to follow the same numbering.
const Ring *ring_by_index(int which)
{
  IXq_initialize();
  switch (which)
    {
      case 0:
        return rawARingGaloisField(32003, 1);  // ZZ/32003 in floating point
      case 1:
        return rawARingZZp(32003);
      default:
        return Xq::ConcreteRing<Xq::ARingQQGMP>::create(
            std::unique_ptr<Xq::ARingQQGMP>(new Xq::ARingQQGMP));
    }
}

const char *ring_name(int which) { return which == 0 ? "ZZpFFPACK" : which == 1 ? "ZZp" : "QQ"; }

// A 1 x n matrix in dense storage, used both for the constants of an evaluator and for the point
// it is evaluated at.
MutableMatrix *dense_row(const Ring *R, const std::vector<long> &v)
{
  MutableMatrix *M = MutableMatrix::zero_matrix(R, 1, v.size(), true);
  for (size_t i = 0; i < v.size(); i++) M->set_entry(0, i, R->from_long(v[i]));
  return M;
}

// Inputs: the constants (coefficients, or 1), then the variables.
SLEvaluator *make_evaluator(const Ring *R, bool expanded)
{
  std::vector<long> consts;
  SLProgram *P;
  if (expanded)
    {
      std::vector<Term> terms = expanded_terms();
      int nc = static_cast<int>(terms.size());
      // Program inputs 0..nc-1 are the coefficients and nc..nc+5 the variables.
      P = new SLProgram(nc + kVars);
      std::vector<int> nodes;
      for (int t = 0; t < nc; t++)
        {
          // A power is written as a repeated operand: term t with monomial x1^2 x2 becomes {t, nc,
          // nc, nc + 1}. The constant term is a product of its coefficient alone.
          std::vector<int> operands = {t};
          for (int v = 0; v < kVars; v++)
            for (int k = 0; k < terms[static_cast<size_t>(t)].exps[static_cast<size_t>(v)]; k++)
              operands.push_back(nc + v);
          nodes.push_back(P->addProduct(operands));
          // Pushed in term order, so that entry t of the constants belongs to program input t.
          consts.push_back(terms[static_cast<size_t>(t)].coeff);
        }
      P->setOutputs({P->addSum(nodes)});
    }
  else
    {
      P = new SLProgram(1 + kVars);
      // Input 0 is the constant 1 and inputs 1..6 are the variables; the product below takes this
      // one sum node six times as its operands.
      std::vector<int> sum = {0};
      for (int v = 0; v < kVars; v++) sum.push_back(1 + v);
      int s = P->addSum(sum);
      P->setOutputs({P->addProduct(std::vector<int>(kPower, s))});
      consts.push_back(1);
    }
  // The evaluator is given the inputs by negative positions, input i becoming i - total. In the
  // compact form total is 7, so the constant is at -7 and the variables at -6..-1; in the expanded
  // form the constants take -930..-7 and the variables keep -6..-1.
  int nc = static_cast<int>(consts.size()), total = nc + kVars;
  Xq_arrayint cpos = Xq_makearrayint(nc), vpos = Xq_makearrayint(kVars);
  for (int i = 0; i < nc; i++) cpos->array[i] = i - total;
  for (int v = 0; v < kVars; v++) vpos->array[v] = nc + v - total;
  auto *h = dynamic_cast<XqSLEvaluator *>(
      dense_row(R, consts)->createSLEvaluator(new XqSLProgram(P), cpos, vpos));
  return h->value();
}

void BM_Evaluator(benchmark::State &state)
{
  int which = static_cast<int>(state.range(0));
  bool expanded = state.range(1) != 0;
  const Ring *R = ring_by_index(which);
  SLEvaluator *E = make_evaluator(R, expanded);
  // The input holds only the six variables, because the constants were already given to the
  // evaluator. The ring has to be the one the evaluator was made over.
  MutableMatrix *in = dense_row(R, std::vector<long>(kPoint, kPoint + kVars));
  MutableMatrix *out = MutableMatrix::zero_matrix(R, 1, 1, true);
  for (auto _ : state)
    {
      E->evaluate(in, out);
      benchmark::DoNotOptimize(out);
    }
  state.SetLabel(std::string(ring_name(which)) + (expanded ? " expanded" : " compact"));
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
// Six runs: each of the three rings with the expanded form (1) and the compact form (0).
BENCHMARK(BM_Evaluator)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The ring route: f in K[x1..x6], a RingMap sending x_i to the point.
void BM_RingMapRoute(benchmark::State &state)
{
  int which = static_cast<int>(state.range(0));
  const Ring *K = ring_by_index(which);
  std::vector<std::string> names;
  for (int v = 0; v < kVars; v++) names.push_back("x" + std::to_string(v + 1));
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(kVars), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(kVars, 1), {1});
  const PolyRing *S = PolyRing::create(K, M);
  ring_elem base = S->from_long(1);
  for (int v = 0; v < kVars; v++) base = S->add(base, S->var(v));
  // The power is expanded here, outside the timed loop. No coefficient exceeds 720, so none
  // vanishes modulo 32003 and all 924 terms remain.
  RingElement *f = RingElement::make_raw(S, S->power(base, kPower));
  // Column v holds the image of variable v, as a constant of K, which makes K the target of the
  // map.
  MatrixConstructor images(K->make_FreeModule(1), kVars);
  for (int v = 0; v < kVars; v++) images.set_entry(0, v, K->from_long(kPoint[v]));
  const RingMap *phi = RingMap::make(images.to_matrix());
  for (auto _ : state) benchmark::DoNotOptimize(phi->eval(f));
  state.SetLabel(ring_name(which));
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RingMapRoute)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FlintNmod(benchmark::State &state)
{
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, kVars, ORD_DEGREVLEX, 32003);
  nmod_mpoly_t f;
  nmod_mpoly_init(f, ctx);
  ulong e[kVars];
  for (const Term &t : expanded_terms())
    {
      for (int v = 0; v < kVars; v++) e[v] = static_cast<ulong>(t.exps[static_cast<size_t>(v)]);
      // The coefficient is reduced first because it is stored as a residue modulo 32003.
      nmod_mpoly_set_coeff_ui_ui(f, static_cast<ulong>(t.coeff % 32003), e, ctx);
    }
  ulong pt[kVars];
  for (int v = 0; v < kVars; v++) pt[v] = static_cast<ulong>(kPoint[v]);
  for (auto _ : state) benchmark::DoNotOptimize(nmod_mpoly_evaluate_all_ui(f, pt, ctx));
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  // The polynomial is cleared before its context, which the clearing call still needs.
  nmod_mpoly_clear(f, ctx);
  nmod_mpoly_ctx_clear(ctx);
}
BENCHMARK(BM_FlintNmod)->Unit(benchmark::kMicrosecond);

void BM_FlintFmpq(benchmark::State &state)
{
  fmpq_mpoly_ctx_t ctx;
  fmpq_mpoly_ctx_init(ctx, kVars, ORD_DEGREVLEX);
  fmpq_mpoly_t f;
  fmpq_mpoly_init(f, ctx);
  ulong e[kVars];
  for (const Term &t : expanded_terms())
    {
      for (int v = 0; v < kVars; v++) e[v] = static_cast<ulong>(t.exps[static_cast<size_t>(v)]);
      {
        // A temporary rational with denominator 1; the polynomial keeps its own copy, so it can be
        // cleared for each term.
        fmpq_t c;
        fmpq_init(c);
        fmpq_set_si(c, t.coeff, 1);
        fmpq_mpoly_set_coeff_fmpq_ui(f, c, e, ctx);
        fmpq_clear(c);
      }
    }
  fmpq pts[kVars];
  // The evaluation takes an array of pointers to the coordinates, so pts owns the values and ptrs
  // only refers to them.
  fmpq *ptrs[kVars];
  for (int v = 0; v < kVars; v++)
    {
      fmpq_init(pts + v);
      fmpq_set_si(pts + v, kPoint[v], 1);
      ptrs[v] = pts + v;
    }
  // Initialised once and overwritten by each evaluation, which keeps setup and clearing out of the
  // timing.
  fmpq_t r;
  fmpq_init(r);
  for (auto _ : state)
    {
      fmpq_mpoly_evaluate_all_fmpq(r, f, ptrs, ctx);
      benchmark::DoNotOptimize(r);
    }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  fmpq_clear(r);
  for (int v = 0; v < kVars; v++) fmpq_clear(pts + v);
  fmpq_mpoly_clear(f, ctx);
  fmpq_mpoly_ctx_clear(ctx);
}
BENCHMARK(BM_FlintFmpq)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
