// Dense linear algebra of mutable matrices over GF(101^2) beside FLINT's
// matrix routines on the same matrix: rank, product, inverse and null space
// for n = 100, 200, 400 over the FLINT Zech form (engine and fq_zech_mat_*),
// the FLINT polynomial form (engine and fq_nmod_mat_*), and the field by
// tables (engine only; its own LU, to be read against fq_zech_mat_*).
//
// Each benchmark is named op/form/side/n with side "engine" (the
// MutableMatrix operation) or "library".  The null space is taken of a
// matrix of rank n - 10, the other operations of a random matrix.  The
// engine's result matrices are deleted at once, as the library side clears
// its own, so that the collector's finalisation is not timed.
#include <benchmark/benchmark.h>

#include <flint/fq_nmod_mat.h>
#include <flint/fq_zech_mat.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "basic-rings/aring-GF-flint-big.hpp"
#include "basic-rings/aring-GF-flint.hpp"
#include "bench-size.hpp"
#include "engine.hpp"
#include "interface/aring-mutablemat.hpp"
#include "interface/aring.hpp"
#include "matrices/dmat.hpp"
#include "matrices/mutable-matrix.hpp"
#include "monomials/monordering.hpp"
#include "newdelete.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/rings/quotient-ring.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"

namespace {

enum Op { Rank, Mult, Inverse, NullSpace };
const char *op_names[] = {"rank", "mult", "inverse", "nullspace"};
enum Form { Zech = 10, Poly = 9, Tables = 8 };

// GF(101^2) = ZZ/101[a]/(a^2 + a + 3), a primitive, in the given form.
const Ring *field(Form form)
{
  static std::map<int, const Ring *, std::less<int>,
                  gc_allocator<std::pair<const int, const Ring *>>>
      cache;  // nodes on the collected heap: the fields stay reachable
  auto it = cache.find(form);
  if (it != cache.end()) return it->second;
  IXq_initialize();
  const Ring *K = rawARingZZp(101);
  Monoid *M = Monoid::create(MonomialOrderings::GRevLex(1), {"a"}, PolyRing::get_degree_ring(1), {1}, {1});
  const PolyRing *A = PolyRing::create(K, M);
  const PolyRingQuotient *S = QuotientRingFactory::create(A, {A->fromSmallIntegerCoefficients({3, 1, 1}, 0)});
  const RingElement *g = RingElement::make_raw(S, S->var(0));
  const Ring *F = form == Zech ? rawARingGaloisFieldFlintZech(g)
                  : form == Poly ? rawARingGaloisFieldFlintBig(g)
                                 : rawARingGaloisField1(g);
  return cache[form] = F;
}

// A random n x n matrix (the last 10 columns sums of earlier ones when
// deficient); the same entries in every form.
MutableMatrix *matrix(Form form, size_t n, bool deficient)
{
  const Ring *F = field(form);
  std::mt19937_64 gen(n * 31 + (deficient ? 1 : 0));
  ring_elem a = F->var(0);
  MutableMatrix *M = MutableMatrix::zero_matrix(F, n, n, true);
  gc_vector<ring_elem> row(n);
  for (size_t i = 0; i < n; i++)
    {
      for (size_t j = 0; j < n; j++)
        {
          ring_elem c0 = F->from_long(static_cast<long>(gen() % 101));
          ring_elem c1 = F->from_long(static_cast<long>(gen() % 101));
          row[j] = F->add(c0, F->mult(c1, a));
          if (deficient && j + 10 >= n) row[j] = F->add(row[j + 10 - n], row[j + 11 - n]);
          M->set_entry(i, j, row[j]);
        }
    }
  return M;
}

template <typename RT>
const RT &aring(const Ring *F)
{
  return dynamic_cast<const Xq::ConcreteRing<RT> *>(F)->ring();
}

void run(benchmark::State &state, Op op, Form form, bool library)
{
  size_t n = static_cast<size_t>(state.range(0));
  MutableMatrix *A = matrix(form, n, op == NullSpace);
  MutableMatrix *B = op == Mult ? matrix(form, n, true) : nullptr;
  std::function<void()> f;
  if (!library)
    f = [&] {
      switch (op)
        {
          case Rank:
            benchmark::DoNotOptimize(A->rank());
            break;
          case Mult:
            delete A->mult(B);
            break;
          case Inverse:
            delete A->invert();
            break;
          case NullSpace:
            delete A->nullSpace();
            break;
        }
    };
  else if (form == Zech)
    f = [&] {
      using RT = Xq::ARingGFFlint;
      const fq_zech_ctx_struct *ctx = aring<RT>(field(form)).flintContext();
      const fq_zech_mat_struct *a = A->coerce_const<DMat<RT>>()->flintMatrix();
      fq_zech_mat_t X;
      fq_zech_mat_init(X, a->r, a->c, ctx);
      switch (op)
        {
          case Rank:
            benchmark::DoNotOptimize(fq_zech_mat_rank(a, ctx));
            break;
          case Mult:
            fq_zech_mat_mul(X, a, B->coerce_const<DMat<RT>>()->flintMatrix(), ctx);
            break;
          case Inverse:
            {
              fq_zech_mat_t C;
              fq_zech_mat_init_set(C, a, ctx);
              fq_zech_mat_inv(X, C, ctx);
              fq_zech_mat_clear(C, ctx);
            }
            break;
          case NullSpace:
            benchmark::DoNotOptimize(fq_zech_mat_nullspace(X, a, ctx));
            break;
        }
      fq_zech_mat_clear(X, ctx);
    };
  else
    f = [&] {
      using RT = Xq::ARingGFFlintBig;
      const fq_nmod_ctx_struct *ctx = aring<RT>(field(form)).flintContext();
      const fq_nmod_mat_struct *a = A->coerce_const<DMat<RT>>()->flintMatrix();
      fq_nmod_mat_t X;
      fq_nmod_mat_init(X, a->r, a->c, ctx);
      switch (op)
        {
          case Rank:
            benchmark::DoNotOptimize(fq_nmod_mat_rank(a, ctx));
            break;
          case Mult:
            fq_nmod_mat_mul(X, a, B->coerce_const<DMat<RT>>()->flintMatrix(), ctx);
            break;
          case Inverse:
            {
              fq_nmod_mat_t C;
              fq_nmod_mat_init_set(C, a, ctx);
              fq_nmod_mat_inv(X, C, ctx);
              fq_nmod_mat_clear(C, ctx);
            }
            break;
          case NullSpace:
            benchmark::DoNotOptimize(fq_nmod_mat_nullspace(X, a, ctx));
            break;
        }
      fq_nmod_mat_clear(X, ctx);
    };
  for (auto _ : state) f();
}

void register_all()
{
  const std::pair<Form, const char *> forms[] = {{Zech, "Zech"}, {Poly, "Poly"}, {Tables, "Tables"}};
  for (int op = Rank; op <= NullSpace; op++)
    for (auto [form, fname] : forms)
      for (bool library : {false, true})
        {
          if (library && form == Tables) continue;
          std::string name = std::string(op_names[op]) + "/" + fname + "/" + (library ? "library" : "engine");
          auto *b = benchmark::RegisterBenchmark(name.c_str(),
                                                 [op, form = form, library](benchmark::State &s) {
                                                   run(s, static_cast<Op>(op), form, library);
                                                 });
          for (int n : bench::sizes({100, 200, 400}, {20})) b->Arg(n);
          b->Unit(benchmark::kMillisecond);
        }
}

}  // namespace

int main(int argc, char **argv)
{
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
