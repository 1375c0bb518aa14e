// Polynomial products and exact quotients through PolyRing::mult and
// PolyRing::divide, next to FLINT's nmod_mpoly/fmpq_mpoly on the same
// inputs, over ZZ/32003 and QQ in grevlex:
//   dense:  f = (1+x+y+z+t)^20, g = f + 1 (135,751 terms in f*g);
//   sparse: f = (1+x+y+2z^2+3t^3+5u^5)^12, g = (1+u+t+2z^2+3y^3+5x^5)^12;
//   random: two dense degree-20 polynomials in 4 variables with random
//           coefficients (over QQ with small denominators);
//   short:  the sparse f times (1+u+t+2z^2+3y^3+5x^5)^3 (56 terms).
// Mul is f*g; Div is (f*g)/f.  BM_EnginePortable is BM_Engine with the
// dense products on their portable loop instead of vector instructions.
#include <benchmark/benchmark.h>

#include <flint/fmpq.h>
#include <flint/fmpq_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "interface/aring.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring-arith-dense.hpp"
#include "platform/rings/polyring.hpp"

namespace {

// All n variables have degree 1, and their indices follow the order x0, x1, ..., which linear_form
// and each_term use as well.
const PolyRing *make_ring(const Ring *K, int n)
{
  IXq_initialize();
  std::vector<std::string> names;
  for (int i = 0; i < n; i++) names.push_back("x" + std::to_string(i));
  const Monoid *M = Monoid::create(MonomialOrderings::GRevLex(n), names,
                                   PolyRing::get_degree_ring(1), std::vector<int>(n, 1), {1});
  return PolyRing::create(K, M);
}

const PolyRing *ring(bool rational, int n)
{
  // Map nodes on the collected heap: the rings stay reachable.
  static std::map<std::pair<bool, int>, const PolyRing *, std::less<std::pair<bool, int>>,
                  gc_allocator<std::pair<const std::pair<bool, int>, const PolyRing *>>>
      rings;
  IXq_initialize();  // makes globalQQ
  // On first use operator[] inserts a null pointer, and the reference lets the next line fill that
  // entry in place. Later calls with the same key return the same ring.
  const PolyRing *&R = rings[{rational, n}];
  if (R == nullptr) R = make_ring(rational ? globalQQ : rawARingZZp(32003), n);
  return R;
}

// sum of c_k * x_{v_k}^{e_k} + 1
ring_elem linear_form(const PolyRing *R, const std::vector<std::array<int, 3>> &terms)
{
  // Each triple is coefficient, variable index, exponent: {3, 3, 3} adds 3*x3^3. The constant 1 is
  // already there.
  ring_elem f = R->from_long(1);
  for (const auto &t : terms)
    f = R->add(f, R->mult(R->from_long(t[0]), R->power(R->var(t[1]), t[2])));
  return f;
}

ring_elem random_dense(const PolyRing *R, std::mt19937 &gen, bool rational)
{
  std::uniform_int_distribution<long> c(-1000, 1000), d(1, 6);
  const Ring *K = R->getCoefficients();
  Nterm *f = nullptr;
  int e[4];
  // Visits every exponent vector of total degree at most 20, C(24, 4) = 10626 of them, each once.
  for (e[0] = 0; e[0] <= 20; e[0]++)
    for (e[1] = 0; e[0] + e[1] <= 20; e[1]++)
      for (e[2] = 0; e[0] + e[1] + e[2] <= 20; e[2]++)
        for (e[3] = 0; e[0] + e[1] + e[2] + e[3] <= 20; e[3]++)
          {
            // Both numbers are drawn even when den is not used, so the numerators are the same
            // over QQ and over ZZ/32003. A zero becomes 1, which keeps every monomial present: no
            // numerator from -1000 to 1000 other than 0 vanishes modulo 32003.
            long num = c(gen), den = d(gen);
            if (num == 0) num = 1;
            Nterm *t = R->new_term();
            if (rational)
              {
                mpq_t q;
                mpq_init(q);
                mpq_set_si(q, num, static_cast<unsigned long>(den));
                // GMP expects fractions in lowest terms: 4/6 has to become 2/3 before q is used.
                mpq_canonicalize(q);
                K->from_rational(q, t->coeff);
                mpq_clear(q);
              }
            else
              t->coeff = K->from_long(num);
            R->getMonoid()->from_expvector(e, t->monom);
            // Terms are put at the front, so the list comes out in reverse loop order, which is
            // not the monomial order. The sort below is needed before f is used as a polynomial.
            t->next = f;
            f = t;
          }
  R->sort(f);
  return ring_elem(f);
}

// f and g belong to R and may only be combined through it.
struct Case
{
  const PolyRing *R;
  ring_elem f, g;
};

// kind: 0 dense, 1 sparse, 2 random, 3 short
Case make_case(int kind, bool rational)
{
  if (kind == 0)
    {
      const PolyRing *R = ring(rational, 4);
      // The power has one term for each monomial of degree at most 20, 10626 in all. Adding 1 to
      // get g changes only its constant term.
      ring_elem f = R->power(linear_form(R, {{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}}), 20);
      return {R, f, R->add(f, R->from_long(1))};
    }
  if (kind == 1 || kind == 3)
    {
      const PolyRing *R = ring(rational, 5);
      // f and g give the variables opposite exponents: x4 enters f as 5*x4^5 and g as x4, x0 the
      // other way round. f has C(17, 5) = 6188 terms, since different choices of factors give
      // different monomials.
      ring_elem f = R->power(linear_form(R, {{1, 0, 1}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {5, 4, 5}}), 12);
      ring_elem g = R->power(linear_form(R, {{1, 4, 1}, {1, 3, 1}, {2, 2, 2}, {3, 1, 3}, {5, 0, 5}}),
                             kind == 1 ? 12 : 3);
      return {R, f, g};
    }
  const PolyRing *R = ring(rational, 4);
  // One generator feeds both calls, so f and g differ, and the fixed seed gives every benchmark
  // the same pair. Swapping the two calls would swap the polynomials.
  std::mt19937 gen(2024);
  ring_elem f = random_dense(R, gen, rational);
  ring_elem g = random_dense(R, gen, rational);
  return {R, f, g};
}

// Indexed by kind, so the order must match the numbers in make_case.
const char *kKinds[] = {"dense", "sparse", "random", "short"};

void BM_Engine(benchmark::State &state)
{
  int kind = static_cast<int>(state.range(0));
  bool rational = state.range(1) != 0;
  bool divide = state.range(2) != 0;
  Case c = make_case(kind, rational);
  // Made ahead of the timed loop, as the dividend: dividing h by f is exact and gives back g. For
  // a product it is made too but not used.
  ring_elem h = c.R->mult(c.f, c.g);
  ring_elem r;
  for (auto _ : state)
    {
      r = divide ? c.R->divide(h, c.f) : c.R->mult(c.f, c.g);
      benchmark::DoNotOptimize(r);
    }
  // Counted outside the timed loop, as FLINT's length is read outside.
  state.counters["terms"] = static_cast<double>(c.R->n_flat_terms(r));
  state.SetLabel(std::string(kKinds[kind]) + (rational ? " QQ" : " ZZ/32003") +
                 (divide ? " div" : " mul"));
}

void BM_EnginePortable(benchmark::State &state)
{
  // The call returns the level that was in force, which is put back afterwards so that later
  // benchmarks run on their usual kernel. The cases are built at level 1 as well, but outside the
  // timed loop.
  int old = polyring_dense::set_kernel_level(1);
  BM_Engine(state);
  polyring_dense::set_kernel_level(old);
}

// The engine's polynomial in FLINT's form (exponent vectors in the same
// variable order; grevlex is FLINT's degrevlex).
template <typename Push>
void each_term(const PolyRing *R, ring_elem f, Push push)
{
  // The two exponent buffers are reused for each term, so push must copy what it needs before it
  // returns.
  int n = R->n_vars();
  std::vector<int> e(n);
  std::vector<ulong> ue(n);
  for (const Nterm *t = f.get_poly(); t != nullptr; t = t->next)
    {
      R->getMonoid()->to_expvector(t->monom, e.data());
      for (int i = 0; i < n; i++) ue[i] = static_cast<ulong>(e[i]);
      push(t->coeff, ue.data());
    }
}

void BM_Flint(benchmark::State &state)
{
  int kind = static_cast<int>(state.range(0));
  bool rational = state.range(1) != 0;
  bool divide = state.range(2) != 0;
  Case c = make_case(kind, rational);
  const Ring *K = c.R->getCoefficients();
  int n = c.R->n_vars();
  long terms = 0;
  if (!rational)
    {
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, n, ORD_DEGREVLEX, 32003);
      nmod_mpoly_t A, B, C, D;
      nmod_mpoly_init(A, ctx);
      nmod_mpoly_init(B, ctx);
      nmod_mpoly_init(C, ctx);
      nmod_mpoly_init(D, ctx);
      auto load = [&](nmod_mpoly_t P, ring_elem f) {
        each_term(c.R, f, [&](ring_elem a, const ulong *e) {
          // The remainder keeps the sign of the integer, while FLINT wants a residue in 0..32002:
          // -5 is passed as 31998.
          long r = K->coerceToLongInteger(a).second % 32003;
          nmod_mpoly_push_term_ui_ui(P, static_cast<ulong>(r < 0 ? r + 32003 : r), e, ctx);
        });
        // Pushing only appends, and FLINT's arithmetic needs its terms in order. Like terms need
        // no merging, because the engine's polynomial has each monomial once.
        nmod_mpoly_sort_terms(P, ctx);
      };
      load(A, c.f);
      load(B, c.g);
      // C is the dividend. As it is a multiple of A, the division in the loop leaves no remainder
      // and D becomes g.
      nmod_mpoly_mul(C, A, B, ctx);
      for (auto _ : state)
        {
          if (divide)
            nmod_mpoly_divides(D, C, A, ctx);
          else
            nmod_mpoly_mul(D, A, B, ctx);
          benchmark::DoNotOptimize(D);
        }
      // D holds the result of the last iteration: the product, or the quotient when dividing. It
      // must be read before the clears below.
      terms = nmod_mpoly_length(D, ctx);
      nmod_mpoly_clear(A, ctx);
      nmod_mpoly_clear(B, ctx);
      nmod_mpoly_clear(C, ctx);
      nmod_mpoly_clear(D, ctx);
      nmod_mpoly_ctx_clear(ctx);
    }
  else
    {
      fmpq_mpoly_ctx_t ctx;
      fmpq_mpoly_ctx_init(ctx, n, ORD_DEGREVLEX);
      fmpq_mpoly_t A, B, C, D;
      fmpq_mpoly_init(A, ctx);
      fmpq_mpoly_init(B, ctx);
      fmpq_mpoly_init(C, ctx);
      fmpq_mpoly_init(D, ctx);
      // One scratch fraction serves all terms of both polynomials, so it is cleared only after the
      // loads.
      fmpq_t q;
      fmpq_init(q);
      auto load = [&](fmpq_mpoly_t P, ring_elem f) {
        each_term(c.R, f, [&](ring_elem a, const ulong *e) {
          // This reads the element as a pointer to a GMP rational, which holds only for
          // coefficients in QQ; the other branch goes through integers instead. The value is
          // copied into q.
          fmpq_set_mpq(q, a.get_ptr<__mpq_struct>());
          fmpq_mpoly_push_term_fmpq_ui(P, q, e, ctx);
        });
        fmpq_mpoly_sort_terms(P, ctx);
      };
      load(A, c.f);
      load(B, c.g);
      fmpq_mpoly_mul(C, A, B, ctx);
      for (auto _ : state)
        {
          if (divide)
            fmpq_mpoly_divides(D, C, A, ctx);
          else
            fmpq_mpoly_mul(D, A, B, ctx);
          benchmark::DoNotOptimize(D);
        }
      terms = fmpq_mpoly_length(D, ctx);
      fmpq_clear(q);
      fmpq_mpoly_clear(A, ctx);
      fmpq_mpoly_clear(B, ctx);
      fmpq_mpoly_clear(C, ctx);
      fmpq_mpoly_clear(D, ctx);
      // The context goes last, because each polynomial's clear still takes it as an argument.
      fmpq_mpoly_ctx_clear(ctx);
    }
  state.counters["terms"] = static_cast<double>(terms);
  state.SetLabel(std::string(kKinds[kind]) + (rational ? " QQ" : " ZZ/32003") +
                 (divide ? " div" : " mul"));
}

// Products run for all four kinds, quotients only for dense and sparse: 8 + 4 = 12 cases over the
// two coefficient rings.
void cases(benchmark::internal::Benchmark *b)
{
  b->ArgNames({"kind", "qq", "div"});
  for (int kind = 0; kind < 4; kind++)
    for (int qq = 0; qq < 2; qq++)
      for (int div = 0; div < 2; div++)
        if (kind < 2 || div == 0) b->Args({kind, qq, div});
}

}  // namespace

// The three benchmarks take the same cases, so their results can be compared line by line.
BENCHMARK(BM_Engine)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePortable)->Apply(cases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Flint)->Apply(cases)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
