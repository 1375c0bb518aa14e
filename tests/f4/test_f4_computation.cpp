// The F4 computation: refusals, the results and the ways a run stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>

#include "exceptions.hpp"
#include "f4-test-support.hpp"
#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/computations/f4gb.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/monoid.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "rings/weylalg.hpp"
#include "support/qrings.hpp"

namespace {

using f4test::columns;
using f4test::leads;
using f4test::make_f4;

// The columns of m as text, each "entry|entry|..." over the rows, sorted.
std::vector<std::string> column_vectors(const Matrix *m)
{
  std::vector<std::string> out;
  for (int c = 0; c < m->n_cols(); c++)
    {
      std::string s;
      for (int r = 0; r < m->n_rows(); r++)
        s += (r ? "|" : "") + xqtest::str(m->get_ring(), m->elem(r, c));
      out.push_back(s);
    }
  std::sort(out.begin(), out.end());
  return out;
}

GBComputation *run_f4(const Matrix *m, int threads = 1, int strategy = 0)
{
  GBComputation *G = make_f4(m, threads, false, 0, strategy);
  EXPECT_NE(G, nullptr) << take_error_message();
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  return G;
}

// column_vectors of the basis of m by the default computation (algorithm 0).
std::vector<std::string> default_column_vectors(const Matrix *m)
{
  clear_error();
  int n = m->get_ring()->cast_to_PolynomialRing()->n_vars();
  GBComputation *A = GBComputation::choose_gb(m, false, 0, f4test::ones(n), false, -1, 0, 0, 0, 10);
  EXPECT_NE(A, nullptr) << take_error_message();
  if (A == nullptr) return {};
  A->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  A->start_computation();
  EXPECT_EQ(A->status(), StatusDone);
  return column_vectors(A->get_gb());
}

const F4GB *engine_of(GBComputation *G) { return dynamic_cast<F4Computation *>(G)->engine(); }

TEST(F4Computation, FactoryRefusals)
{
  const Ring *K = Z_mod::create(101);
  const PolyRing *P = xqtest::make_poly_ring(K, {"x", "y"});
  Xq_arrayint derivs = Xq_makearrayint(1), comms = Xq_makearrayint(1);
  derivs->array[0] = 1;
  comms->array[0] = 0;
  const WeylAlgebra *W = WeylAlgebra::create(K, P->getMonoid(), derivs, comms, -1);
  struct Case
  {
    const Matrix *m;
    const char *message;
  };
  const Case cases[] = {
      {xqtest::matrix(K, "1, 2"),
       "internal error: expected a polynomial ring for `Algorithm => LinearAlgebra` groebner basis"},
      {xqtest::matrix(W, "x^2, y^2"),
       "expected commutative polynomial ring for `Algorithm => LinearAlgebra` groebner basis"},
      {xqtest::matrix(xqtest::quotient_ring("ZZ/101", {"x", "y"}, {"x^2"}), "x*y"),
       "can't use quotient polynomial rings with `Algorithm => LinearAlgebra` groebner basis"},
      {xqtest::matrix(P, "x^2+y"),
       "expected homogeneous input for `Algorithm => LinearAlgebra` groebner basis"},
      {xqtest::matrix(xqtest::make_poly_ring("QQ", {"x", "y"}), "x^2+y^2"),
       "expected coefficient ring to be a finite field for `Algorithm => LinearAlgebra` groebner "
       "basis"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      Xq_arrayint w = f4test::ones(2);
      EXPECT_EQ(createF4GB(c.m, false, 0, w, 0, false, 0, 1), nullptr) << c.message;
      EXPECT_EQ(take_error_message(), c.message);
      EXPECT_EQ(make_f4(c.m), nullptr);
      EXPECT_EQ(take_error_message(), c.message);
    }
  // Homogeneous for the ring's degrees but not for the given weights.
  {
    clear_error();
    Xq_arrayint w = f4test::ones(2);
    w->array[1] = 2;
    EXPECT_EQ(createF4GB(xqtest::matrix(P, "x^2+y^2"), false, 0, w, 0, false, 0, 1), nullptr);
    EXPECT_EQ(take_error_message(),
              "expected homogeneous input for `Algorithm => LinearAlgebra` groebner basis");
  }
  // Weights: one positive entry per variable.
  Xq_arrayint zeros = f4test::ones(2);
  zeros->array[0] = zeros->array[1] = 0;
  for (Xq_arrayint w : {f4test::ones(1), zeros})
    {
      clear_error();
      EXPECT_EQ(createF4GB(xqtest::matrix(P, "x^2"), false, 0, w, 0, false, 0, 1), nullptr);
      EXPECT_EQ(take_error_message(),
                "expected one positive weight per variable for `Algorithm => LinearAlgebra` "
                "groebner basis");
    }
}

TEST(F4Computation, ModulesNeedPositionUpLast)
{
  const char *position_up_text =
      "must use Position=>Up at end of monomial order for Algorithm=>LinearAlgebra groebner basis";
  for (const char *order : {"grevlex,Position=>Down", "Position=>Up,grevlex", "grevlex"})
    {
      const PolyRing *R = f4test::zmod_ring(101, {"x", "y"}, order);
      const Matrix *two = xqtest::matrix(R, "x, y; y, x");
      clear_error();
      try
        {
          createF4GB(two, false, 0, f4test::ones(2), 0, false, 0, 1);
          ADD_FAILURE() << order << ": no exception";
        }
      catch (const exc::engine_error &e)
        {
          EXPECT_STREQ(e.what(), position_up_text);
        }
      EXPECT_EQ(make_f4(two), nullptr);
      EXPECT_EQ(take_error_message(), position_up_text);
      // One component passes whatever the position block.
      EXPECT_NE(make_f4(xqtest::matrix(R, "x, y")), nullptr) << order;
    }
}

TEST(F4Computation, RefusingGettersLeaveItUsable)
{
  const PolyRing *R = f4test::zmod_ring(101, {"a", "b"});
  GBComputation *G = run_f4(xqtest::matrix(R, "a^2, a*b"));
  const Matrix *m = xqtest::matrix(R, "a^2");
  struct Case
  {
    std::function<bool()> call;
    const char *message;
  };
  const Case cases[] = {
      {[&] { return G->get_mingens() == nullptr; },
       "Minimal generators for all `Algorithm => LinearAlgebra` Groebner bases not computed"},
      {[&] { return G->get_change() == nullptr; },
       "Change of basis matrix for all `Algorithm => LinearAlgebra` Groebner bases not computed"},
      {[&] { return G->get_syzygies() == nullptr; },
       "Syzygies for `Algorithm => LinearAlgebra` Groebner bases not computed"},
      {[&] { return G->get_initial(1) == nullptr; },
       "Lead terms for `Algorithm => LinearAlgebra`: use `leadTerm gens gb` instead of `leadTerm gb`"},
      {[&] { return G->matrix_remainder(m) == nullptr; },
       "No special algorithm for computing matrix remainder for `Algorithm => LinearAlgebra"},
      {[&] {
         const Matrix *rem = m, *quot = m;
         bool ok = G->matrix_lift(m, &rem, &quot);
         return !ok && rem == nullptr && quot == nullptr;
       },
       "No special algorithm for computing matrix remainder and lift for `Algorithm => LinearAlgebra"},
      {[&] { return G->contains(m) == -2; },
       "No special algorithm for computing containment for `Algorithm => LinearAlgebra"},
  };
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_TRUE(c.call()) << c.message;
      EXPECT_EQ(take_error_message(), c.message);
    }
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"ab", "a2"}));
  G->remove_gb();
  EXPECT_EQ(G->get_gb()->n_cols(), 0);

  // No columns, or only zero columns: done at once, an empty basis.
  for (const Matrix *empty : {xqtest::zero_matrix(R, 1, 0), xqtest::zero_matrix(R, 1, 2)})
    {
      GBComputation *E = run_f4(empty);
      EXPECT_EQ(E->get_gb()->n_cols(), 0);
      EXPECT_EQ(E->get_gb()->rows(), empty->rows());
    }
}

TEST(F4Computation, TwistedCubic)
{
  const char *minors = "b^2-a*c, b*c-a*d, c^2-b*d";
  const PolyRing *R = f4test::zmod_ring(101, {"a", "b", "c", "d"});
  GBComputation *G = run_f4(xqtest::matrix(R, minors));
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"c2-bd", "bc-ad", "b2-ac"}));
  const std::vector<int> &degrees = engine_of(G)->stats().degrees_reduced;
  EXPECT_NE(std::find(degrees.begin(), degrees.end(), 3), degrees.end());

  // GF(9) (tables and FLINT): the same leads.
  for (int id : {8, 10})
    {
      const Ring *F9 = xqtest::galois_field(id, 3, "a^2+a+2");
      ASSERT_NE(F9, nullptr);
      const PolyRing *S = xqtest::make_poly_ring(F9, {"a", "b", "c", "d"});
      GBComputation *H = run_f4(xqtest::matrix(S, minors));
      EXPECT_EQ(leads(H->get_gb()), (std::vector<std::string>{"c2", "bc", "b2"})) << id;
    }

  // ZZ/p through FLINT, p beyond 32 bits: the vector arithmetic's rows.
  const PolyRing *Big = xqtest::make_poly_ring("ZZ/4294967311:flint", {"a", "b", "c", "d"});
  GBComputation *B = run_f4(xqtest::matrix(Big, minors));
  EXPECT_EQ(columns(B->get_gb()), (std::vector<std::string>{"c2-bd", "bc-ad", "b2-ac"}));

  // With the Hilbert numerator no pair of degree 3 is reduced.
  const PolyRing *D = R->get_degree_ring()->cast_to_PolyRing();
  GBComputation *Hf = make_f4(xqtest::matrix(R, minors));
  ASSERT_EQ(Hf->set_hilbert_function(xqtest::elem(D, "1-3*T^2+2*T^3")), Hf);
  Hf->start_computation();
  ASSERT_EQ(Hf->status(), StatusDone);
  EXPECT_EQ(columns(Hf->get_gb()), columns(G->get_gb()));
  const std::vector<int> &hdegrees = engine_of(Hf)->stats().degrees_reduced;
  EXPECT_EQ(std::find(hdegrees.begin(), hdegrees.end(), 3), hdegrees.end());
}

// Trace level 1 prints one line per matrix on standard output and leaves
// the result.
TEST(F4Computation, TraceLeavesTheResult)
{
  const PolyRing *R = f4test::zmod_ring(101, {"a", "b", "c", "d"});
  const Matrix *m = xqtest::matrix(R, "b^2-a*c, b*c-a*d, c^2-b*d");
  std::vector<std::string> reference = columns(run_f4(m)->get_gb());
  testing::internal::CaptureStdout();
  Xq_gbTrace = 1;
  GBComputation *G = run_f4(m);
  Xq_gbTrace = 0;
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(columns(G->get_gb()), reference);
  EXPECT_NE(out.find("-- degree 2: 3 pairs, matrix 3 x 6, 3 new, basis 3\n"), std::string::npos) << out;
}

// The residue path (ZZ/2) and the vector-arithmetic path (GF(4)) agree on
// a system defined over ZZ/2.
TEST(F4Computation, ResidueAndGenericPathsAgree)
{
  std::vector<std::string> vars = f4test::names("x", 5, true);
  const PolyRing *P2 = f4test::zmod_ring(2, vars);
  const PolyRing *P4 = xqtest::make_poly_ring(xqtest::galois_field(8, 2, "a^2+a+1"), vars);
  std::vector<std::string> b2 = columns(run_f4(xqtest::matrix(P2, f4test::cyclic_h(5)), 2)->get_gb());
  std::vector<std::string> b4 = columns(run_f4(xqtest::matrix(P4, f4test::cyclic_h(5)), 2)->get_gb());
  EXPECT_GT(b2.size(), 10u);
  EXPECT_EQ(b4, b2);
}

TEST(F4Computation, HomogenisedCyclic4)
{
  const PolyRing *R = f4test::zmod_ring(32003, {"a", "b", "c", "d", "h"});
  const char *cyclic4 =
      "a+b+c+d, a*b+b*c+c*d+d*a, a*b*c+b*c*d+c*d*a+d*a*b, a*b*c*d-h^4";
  GBComputation *G = run_f4(xqtest::matrix(R, cyclic4));
  EXPECT_EQ(leads(G->get_gb()),
            (std::vector<std::string>{"a", "b2", "bc2", "bcd2", "bd4", "c3d2", "c2d4"}));
}

struct SizeCase
{
  const char *name;
  int n;
  int expected;
};

class F4BasisSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(F4BasisSize, MatchesKnownSize)
{
  const SizeCase &c = GetParam();
  bool cyclic = std::string(c.name) == "cyclic";
  const PolyRing *R = f4test::zmod_ring(
      32003, cyclic ? f4test::names("x", c.n, true) : f4test::names("u", c.n + 1, true));
  const Matrix *m = xqtest::matrix(R, cyclic ? f4test::cyclic_h(c.n) : f4test::katsura_h(c.n));
  GBComputation *G = run_f4(m, 0);
  EXPECT_EQ(G->get_gb()->n_cols(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Systems, F4BasisSize,
                         testing::Values(SizeCase{"cyclic", 6, 99}, SizeCase{"cyclic", 7, 443},
                                         SizeCase{"katsura", 7, 74}, SizeCase{"katsura", 8, 143},
                                         SizeCase{"katsura", 10, 537}),
                         [](const testing::TestParamInfo<SizeCase> &info) {
                           return std::string(info.param.name) + std::to_string(info.param.n);
                         });

const Matrix *cyclic6(const PolyRing **ring = nullptr)
{
  const PolyRing *R = f4test::zmod_ring(32003, f4test::names("x", 6, true));
  if (ring != nullptr) *ring = R;
  return xqtest::matrix(R, f4test::cyclic_h(6));
}

// Neither the number of threads nor the hash weights change the basis.
TEST(F4Computation, IndependentOfThreadsAndHashWeights)
{
  const Matrix *m = cyclic6();
  std::vector<std::string> reference = columns(run_f4(m, 1)->get_gb());
  ASSERT_EQ(reference.size(), 99u);
  for (int threads : {2, 8})
    EXPECT_EQ(columns(run_f4(m, threads)->get_gb()), reference) << threads;
  for (unsigned seed : {1u, 77u, 4242u})
    {
      srand(seed);
      EXPECT_EQ(columns(run_f4(m, 3)->get_gb()), reference) << seed;
    }
  // Bigger matrices, where rows claim their new pivots concurrently.
  const PolyRing *R7 = f4test::zmod_ring(32003, f4test::names("x", 7, true));
  const Matrix *m7 = xqtest::matrix(R7, f4test::cyclic_h(7));
  EXPECT_EQ(columns(run_f4(m7, 8)->get_gb()), columns(run_f4(m7, 1)->get_gb()));
}

// Dense random quadrics: wide matrices whose rows left after the reducers
// share their leads, so that with several threads rows race to claim the
// same new pivots, and rounds of reducer rows big enough to be looked up
// in parallel.  Every thread count gives the default computation's basis.
// n dense random quadrics in n variables over ZZ/p (FLINT's above 32749,
// as examples/gb makes it).
const Matrix *dense_quadrics(int n, unsigned long p, unsigned seed)
{
  std::vector<std::string> vars = f4test::names("x", n, false);
  const PolyRing *R = p <= 32749 ? f4test::zmod_ring(static_cast<int>(p), vars)
                                 : xqtest::make_poly_ring(rawARingZZpFlint(p), vars);
  std::mt19937 gen(seed);
  std::uniform_int_distribution<unsigned long> coeff(1, p - 1);
  std::string text;
  for (int k = 0; k < n; k++)
    {
      text += k ? ", " : "";
      for (int i = 0; i < n; i++)
        for (int j = i; j < n; j++)
          text += (i || j ? "+" : "") + std::to_string(coeff(gen)) + "*" + vars[i] + "*" + vars[j];
    }
  return xqtest::matrix(R, text);
}

TEST(F4Computation, DenseQuadricsAtAnyThreadCountMatchTheDefaultComputation)
{
  const Matrix *m = dense_quadrics(8, 32003, 20261227);
  std::vector<std::string> reference = default_column_vectors(m);
  ASSERT_GT(reference.size(), 100u);
  for (int threads : {1, 3, 8})
    EXPECT_EQ(column_vectors(run_f4(m, threads)->get_gb()), reference) << threads;
}

// Reducer rows are read in 16 bits up to p = 65521 and in 32 bits from
// 65537 on; residues at the top of each range meet the delayed reduction's
// bound.  Each prime gives the default computation's basis.
TEST(F4Computation, PrimesAroundSixteenBitsMatchTheDefaultComputation)
{
  for (unsigned long p : {101UL, 32749UL, 65521UL, 65537UL, 4294967291UL})
    {
      const Matrix *m = dense_quadrics(7, p, 1000u + static_cast<unsigned>(p % 1000));
      std::vector<std::string> reference = default_column_vectors(m);
      ASSERT_GT(reference.size(), 50u) << p;
      for (int threads : {1, 3})
        EXPECT_EQ(column_vectors(run_f4(m, threads)->get_gb()), reference) << p << " " << threads;
    }
}

// The residue path reduces its rows one at a time, in blocks of four, or
// in blocks of eight (its choice for narrow matrices), the rows of a block
// interleaved: over 16- and 32-bit residues (the largest prime meets the
// delayed reduction's bound at every reducer), with blocks the rows do not
// fill and rows that need different reducers, each way and thread count
// gives the default computation's basis.
TEST(F4Computation, RowBlocksOfEveryWidthMatchTheDefaultComputation)
{
  const PolyRing *R = f4test::zmod_ring(32003, f4test::names("x", 6, true));
  for (const Matrix *m : {dense_quadrics(7, 32003, 4242u), dense_quadrics(6, 4294967291UL, 4343u),
                          xqtest::matrix(R, f4test::cyclic_h(6))})
    {
      std::vector<std::string> reference = default_column_vectors(m);
      ASSERT_GT(reference.size(), 30u);
      for (int strategy : {F4GB::kStrategySingleRows, F4GB::kStrategyFourRowBlocks, 0})
        for (int threads : {1, 3})
          EXPECT_EQ(column_vectors(run_f4(m, threads, strategy)->get_gb()), reference) << strategy << " " << threads;
    }
}

TEST(F4Computation, DegreeBoundThenResume)
{
  const Matrix *m = cyclic6();
  std::vector<std::string> reference = columns(run_f4(m)->get_gb());
  GBComputation *G = make_f4(m);
  Xq_arrayint bound = Xq_makearrayint(1);
  bound->array[0] = 4;
  G->set_stop_conditions(false, bound, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  int partial = G->get_gb()->n_cols();
  EXPECT_GT(partial, 0);
  EXPECT_LT(partial, 99);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), reference);
  // A finished computation (which has freed what only its matrices read)
  // runs again to the same basis.
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), reference);

  // The factory's own bound.
  GBComputation *H = make_f4(m, 1, true, 3);
  H->start_computation();
  EXPECT_EQ(H->status(), StatusDegreeBound);
}

TEST(F4Computation, BasisAndPairBounds)
{
  const Matrix *m = cyclic6();
  GBComputation *G = make_f4(m);
  G->set_stop_conditions(false, nullptr, 10, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusBasisBound);
  EXPECT_GE(G->get_gb()->n_cols(), 10);
  GBComputation *H = make_f4(m);
  H->set_stop_conditions(false, nullptr, -1, -1, 20, -1, -1, false, nullptr);
  H->start_computation();
  EXPECT_EQ(H->status(), StatusPairBound);
  H->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  H->start_computation();
  EXPECT_EQ(H->status(), StatusDone);
  EXPECT_EQ(H->get_gb()->n_cols(), 99);
}

TEST(F4Computation, InterruptThenResume)
{
  const Matrix *m = cyclic6();
  std::vector<std::string> reference = columns(run_f4(m)->get_gb());
  for (long k : {1L, 5L, 12L})
    {
      GBComputation *G = make_f4(m, 2);
      host::raise_interrupt_after(k);
      G->start_computation();
      host::raise_interrupt_after(0);
      host::clear_interrupt();
      EXPECT_EQ(G->status(), StatusInterrupted) << k;
      G->start_computation();
      EXPECT_EQ(G->status(), StatusDone) << k;
      EXPECT_EQ(columns(G->get_gb()), reference) << k;
    }
}

// Columns are looked up by byte-wide exponents when there are at most 16
// variables and every product's exponents fit; beyond either limit by the
// monomials.  Each form gives the default computation's basis, at one and
// at several threads (parallel lookups).
TEST(F4Computation, ColumnKeysOfEveryWidthMatchTheDefaultComputation)
{
  struct Case
  {
    const char *what;
    std::vector<std::string> vars;
    std::string system;
  };
  const Case cases[] = {
      {"exponents of a byte", {"x", "y", "z", "w"},
       "x^3*y-z^4+w^4, x^2*y^2-y*z^3, x*w^3-y^4+z*w^3"},
      {"exponents beyond a byte", {"x", "y", "z", "w"},
       "x^200*y^60-z^260, y^130*z^130-x^259*w, x^2*w^258-y^260"},
      // Cyclic-4 and a binomial in variables on both sides of the 16th.
      {"seventeen variables", f4test::names("x", 17, false),
       "x0+x1+x9+x16, x0*x1+x1*x9+x9*x16+x16*x0, x0*x1*x9+x1*x9*x16+x9*x16*x0+x16*x0*x1, "
       "x0*x1*x9*x16-x12^4, x12*x15-x3^2"},
  };
  for (const Case &c : cases)
    {
      const Matrix *m = xqtest::matrix(f4test::zmod_ring(32003, c.vars), c.system);
      std::vector<std::string> reference = default_column_vectors(m);
      ASSERT_GT(reference.size(), 3u) << c.what;
      for (int threads : {1, 4})
        EXPECT_EQ(column_vectors(run_f4(m, threads)->get_gb()), reference) << c.what << " " << threads;
    }
}

TEST(F4Computation, ModuleMatchesDefaultComputation)
{
  const PolyRing *R = f4test::zmod_ring(32003, {"x", "y", "z"}, "grevlex,Position=>Up");
  const Matrix *m =
      xqtest::matrix(R, "x^2+y*z, x*y, y^2+x*z, 0; z^2, x^2+y^2, x*z, y^3+x^3");
  GBComputation *G = run_f4(m, 2);
  // Both monic: compare the column vectors as sets.
  EXPECT_EQ(column_vectors(G->get_gb()), default_column_vectors(m));
  EXPECT_GT(G->get_gb()->n_cols(), 4);
}

// The matrix over R^2, its components of degrees d0 and d1, of the columns
// (entry of component 0, entry of component 1).
const Matrix *two_component_matrix(const PolyRing *R, int d0, int d1,
                                   const std::vector<std::pair<const char *, const char *>> &columns)
{
  const Monoid *D = R->get_degree_ring()->getMonoid();
  FreeModule *F = R->make_FreeModule();
  for (int d : {d0, d1})
    {
      monomial m = D->make_one();
      int e[] = {d};
      D->from_expvector(e, m);
      F->append(m);
    }
  MatrixConstructor mat(F, 0);
  for (const auto &col : columns)
    {
      vec v = R->make_vec(0, xqtest::poly(R, col.first));
      vec w = R->make_vec(1, xqtest::poly(R, col.second));
      R->add_vec_to(v, w);
      mat.append(v);
    }
  return mat.to_matrix();
}

// Each basis column carries the degree the matrix constructor computes
// from its terms (the lcm of their degrees with the component's): for one
// grading and for two, and for components of their own degrees, where
// columns spanning both components take the lcm.
TEST(F4Computation, BasisColumnsCarryTheDegreesOfTheirTerms)
{
  gc_vector<const Matrix *> inputs;
  inputs.push_back(xqtest::matrix(f4test::zmod_ring(32003, f4test::names("x", 5, true)), f4test::cyclic_h(5)));
  const PolyRing *G = xqtest::make_graded_poly_ring(Z_mod::create(32003), {"x", "y", "z", "w"}, "grevlex", 2,
                                                    {1, 0, 1, 1, 1, 2, 1, 0});
  inputs.push_back(xqtest::matrix(G, "x*z-y^2+3*x*z, x*w-w^2+x^2, y*w-x*y+y*x, z*w-y^2+x*z, x^2*z-y^2*w"));
  const PolyRing *R = f4test::zmod_ring(32003, {"x", "y", "z"}, "grevlex,Position=>Up");
  inputs.push_back(two_component_matrix(R, -1, 2, {{"x^4", "y"}, {"x^2*y^2", "z"}, {"z^4", "0"}, {"0", "x-y"}}));
  for (size_t k = 0; k < inputs.size(); k++)
    {
      const Matrix *gb = run_f4(inputs[k])->get_gb();
      ASSERT_NE(gb, nullptr) << k;
      ASSERT_GT(gb->n_cols(), 2) << k;
      const Monoid *D = gb->rows()->degree_monoid();
      for (int c = 0; c < gb->n_cols(); c++)
        {
          int *d = D->make_one();
          gb->get_ring()->vec_multi_degree(gb->rows(), gb->elem(c), d);
          EXPECT_TRUE(D->is_equal(d, gb->cols()->degree(c))) << k << " column " << c;
          D->remove(d);
        }
    }
}

// Components of negative degree: pair degrees below zero are binned and
// the basis is that of the default computation.
TEST(F4Computation, NegativeModuleDegrees)
{
  const PolyRing *R = f4test::zmod_ring(32003, {"x", "y", "z"}, "grevlex,Position=>Up");
  const Matrix *m = two_component_matrix(R, -3, -4, {{"x", "y^2"}, {"y", "x*y"}, {"x*y", "x^2*y"}, {"z^2", "0"}});
  ASSERT_EQ(m->rows()->primary_degree(0), -3);
  ASSERT_TRUE(m->is_homogeneous());
  GBComputation *G = run_f4(m);
  EXPECT_EQ(column_vectors(G->get_gb()), default_column_vectors(m));
}

// Pairs whose degrees lie far apart (exponents near 2^30) are binned by the
// degrees met, not one bin per degree in between.  The bases follow a
// pattern in the exponent N that the default computation confirms at a
// small N (at the large one it would overflow its pair degrees).  A pair
// degree beyond 32 bits is an error.
TEST(F4Computation, PairDegreesFarApart)
{
  const PolyRing *R = f4test::zmod_ring(32003, {"w", "x", "y", "z"});
  using Text = std::function<std::string(long)>;
  auto e = [](long n) { return std::to_string(n); };
  const std::vector<std::pair<Text, Text>> cases = {
      {[&](long n) { return "x*y - z^2, w^" + e(n) + " - z^" + e(n) + ", x^" + e(n) + " - y^" + e(n); },
       [&](long n) {
         return "w" + e(n) + "-z" + e(n) + ",x" + e(n) + "-y" + e(n) + ",xy-z2,y" + e(n + 1) + "-x" +
                e(n - 1) + "z2";
       }},
      {[&](long n) { return "w^" + e(n) + " - z^" + e(n) + ", x^4 - y^4, x*y^" + e(n - 1) + " - w*z^" + e(n - 1); },
       [&](long n) {
         return "w" + e(n) + "-z" + e(n) + ",x4-y4,xy" + e(n - 1) + "-wz" + e(n - 1) + ",y" + e(n + 3) +
                "-wx3z" + e(n - 1);
       }},
  };
  auto joined = [](const std::vector<std::string> &v) {
    std::string out;
    for (const std::string &s : v) out += (out.empty() ? "" : ",") + s;
    return out;
  };
  for (const auto &[input, basis] : cases)
    {
      const Matrix *small = xqtest::matrix(R, input(7));
      ASSERT_NE(small, nullptr) << input(7);
      EXPECT_EQ(joined(default_column_vectors(small)), basis(7)) << input(7);
      EXPECT_EQ(joined(column_vectors(run_f4(small)->get_gb())), basis(7)) << input(7);
      const Matrix *large = xqtest::matrix(R, input(1500000000));
      ASSERT_NE(large, nullptr) << input(1500000000);
      EXPECT_EQ(joined(column_vectors(run_f4(large)->get_gb())), basis(1500000000)) << input(1500000000);
    }
  GBComputation *G =
      make_f4(xqtest::matrix(R, "x^1200000000*y - z^1200000001, x*y^1200000000 - z^1200000001"));
  ASSERT_NE(G, nullptr) << take_error_message();
  G->start_computation();
  EXPECT_EQ(G->status(), StatusFailed);
  const std::string message = take_error_message();
  EXPECT_NE(message.find("monomial degree overflow"), std::string::npos) << message;
}

}  // namespace
