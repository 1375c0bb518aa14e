// The Groebner walk: from a grevlex basis to the basis of the ring's own
// order, compared with the default computation in that order.
#include <gtest/gtest.h>

#include <algorithm>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-walk.hpp"
#include "matrices/matrix-con.hpp"
#include "platform/host/host.hpp"
#include "platform/text/error.hpp"
#include "rings/ringelem.hpp"

using gbsupport::columns;
using gbsupport::int_array;
using gbsupport::lead_terms;
using gbsupport::run_gb;

namespace {

// Names count up from 'a', one character each, so letters(3) gives a, b, c; n must stay at or
// below 26 for the names to remain letters.
std::vector<std::string> letters(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back(std::string(1, static_cast<char>('a' + i)));
  return v;
}

// The grevlex order of n variables as weight rows: the degree, then minus
// the last exponents in turn (written as partial sums).
Xq_arrayint grevlex_rows(int n)
{
  // For n = 3 the rows are 1 1 1, then 1 1 0, then 1 0 0. Between a*c and b^2 the first row ties
  // at 2, and the second gives 1 against 2, so b^2 is the larger. The first row is all ones, hence
  // positive, which GBWalker::create insists on.
  Xq_arrayint a = Xq_makearrayint(n * n);
  for (int r = 0; r < n; r++)
    for (int i = 0; i < n; i++) a->array[r * n + i] = i < n - r ? 1 : 0;
  return a;
}

// The columns of a one-row matrix over S (same variables and coefficients).
const Matrix *move_to(const Matrix *m, const PolyRing *S)
{
  const PolyRing *R = m->get_ring()->cast_to_PolyRing();
  const Monoid *M = R->getMonoid();
  // Coefficients are handed over without a ring map, which works because walk_case builds both
  // rings over the same K.
  const Ring *K = S->getCoefficients();
  // One spare entry keeps the buffer nonempty even for a ring without variables.
  std::vector<int> e(static_cast<size_t>(R->n_vars()) + 1);
  MatrixConstructor mat(S->make_FreeModule(1), 0);
  for (int c = 0; c < m->n_cols(); c++)
    {
      // Each element is rebuilt term by term through exponent vectors. Copying the list as it
      // stands would keep the old term order: b^3 comes before a in grevlex but after it in lex.
      ring_elem f = S->zero();
      for (Nterm *t = m->elem(0, c); t != nullptr; t = t->next)
        {
          M->to_expvector(t->monom, e.data());
          ring_elem term = S->make_logical_term(K, t->coeff, e.data());
          S->add_to(f, term);
        }
      mat.append(S->make_vec(0, f));
    }
  return mat.to_matrix();
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
  std::sort(v.begin(), v.end());
  return v;
}

// The lead monomials of a one-row matrix, sorted.
std::vector<std::string> lead_monomials(const Matrix *m)
{
  // Coefficients are replaced by one so that bases differing by a scalar per element compare
  // equal. Each column must be nonzero, since its first term is read without a check.
  const PolyRing *R = m->get_ring()->cast_to_PolyRing();
  std::vector<std::string> v;
  for (int c = 0; c < m->n_cols(); c++)
    {
      Nterm *t = m->elem(0, c);
      v.push_back(xqtest::str(R, R->make_flat_term(R->getCoefficients()->one(), t->monom)));
    }
  return sorted(v);
}

// Both matrices lie over the target ring. The elements of start_gb have their terms sorted by the
// target order, yet they form a Groebner basis for grevlex; input is the original system, used for
// the direct computation.
struct Walk
{
  const PolyRing *start;
  const PolyRing *target;
  const Matrix *start_gb;
  const Matrix *input;
};

// A system's grevlex basis, moved into a ring of the same variables with
// the target order.
Walk walk_case(const std::string &coefficients, const std::vector<std::string> &vars,
               const std::string &system, const std::string &target_order = "lex")
{
  const Ring *K = xqtest::coefficient_ring(coefficients);
  const PolyRing *A = xqtest::make_poly_ring(K, vars, "grevlex");
  const PolyRing *B = xqtest::make_poly_ring(K, vars, target_order);
  // The basis is computed over the grevlex ring A and then rewritten over B, while the system is
  // parsed a second time directly in B.
  const Matrix *gb = run_gb(xqtest::matrix(A, system))->get_gb();
  return Walk{A, B, move_to(gb, B), xqtest::matrix(B, system)};
}

GBWalker *walker(const Walk &w)
{
  // Errors left from building the case are dropped, so a message seen later comes from the walker.
  // The result may be null when create refuses the input.
  clear_error();
  int n = w.target->n_vars();
  GBWalker *G = GBWalker::create(w.start_gb, grevlex_rows(n));
  if (G != nullptr) G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  return G;
}

}  // namespace

TEST(GBWalk, RefusedInput)
{
  Walk w = walk_case("ZZ/32003", letters(3), "a^2-b, a*b-c");
  int n = 3;
  clear_error();
  struct Case
  {
    const Matrix *m;
    Xq_arrayint order;
  };
  const PolyRing *Z = xqtest::make_poly_ring("ZZ", letters(3), "lex");
  const PolyRing *Loc = xqtest::make_poly_ring("ZZ/32003", letters(3), "weights{-1,-1,-1},grevlex");
  // For n = 3, the array {1, 1} cannot be cut into rows of three. The six-entry array can, so what
  // is wrong with it is the 0 in its first row, 1 0 1.
  gc_vector<Case> cases = {  // matrices and arrays are collected
      {nullptr, grevlex_rows(n)},
      {xqtest::matrix(Z, "a^2-b"), grevlex_rows(n)},             // not over a field
      {xqtest::matrix(Loc, "a^2-b"), grevlex_rows(n)},           // local order
      {xqtest::matrix(w.target, "a; b"), grevlex_rows(n)},       // two rows
      {w.start_gb, int_array({1, 1})},                           // row length
      {w.start_gb, nullptr},                                     // no order
      {w.start_gb, int_array({1, 0, 1, 1, 1, 1})},               // first row not positive
  };
  for (size_t i = 0; i < cases.size(); i++)
    {
      // Without this, an error raised by the previous case would satisfy the check on error()
      // below.
      clear_error();
      EXPECT_EQ(GBWalker::create(cases[i].m, cases[i].order), nullptr) << i;
      EXPECT_TRUE(error()) << i;
    }
  clear_error();
}

TEST(GBWalk, QueriesBeforeTheEndAndStopAtOnce)
{
  Walk w = walk_case("ZZ/32003", letters(4), gbsupport::cyclic(4));
  GBWalker *G = walker(w);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusCreated);
  EXPECT_EQ(G->get_ring(), w.target);
  EXPECT_EQ(G->get_gb(), nullptr);
  EXPECT_STREQ(error_message(), "the Groebner walk has not finished");
  clear_error();
  // The result -2 means no answer yet. It is distinct from -1, which says that all columns lie in
  // the ideal, and from the index of a column that does not.
  EXPECT_EQ(G->contains(w.input), -2);
  EXPECT_TRUE(error());
  clear_error();
  EXPECT_EQ(G->get_initial(-1), nullptr);
  EXPECT_EQ(G->matrix_remainder(w.input), nullptr);
  clear_error();

  // With the first flag true, start_computation returns before the first step: the status stays
  // StatusCreated, the step count is 0 and there is no current weight.
  G->set_stop_conditions(true, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusCreated);
  EXPECT_EQ(G->get_state(), 0);
  EXPECT_EQ(G->n_steps(), 0);
  EXPECT_EQ(G->current_weight(), nullptr);

  // Both pointers start out non-null, so the null checks below show that matrix_lift writes them
  // even though it fails.
  const Matrix *rem = w.input, *quot = w.input;
  EXPECT_FALSE(G->matrix_lift(w.input, &rem, &quot));
  EXPECT_EQ(rem, nullptr);
  EXPECT_EQ(quot, nullptr);
  EXPECT_STREQ(error_message(), "rawGBMatrixLift not implemented for GB walks");
  clear_error();
  for (bool none : {G->get_mingens() == nullptr, G->get_change() == nullptr,
                    G->get_syzygies() == nullptr})
    EXPECT_TRUE(none);
  EXPECT_TRUE(error());
  clear_error();
}

TEST(GBWalk, Cyclic4FromGrevlexToLex)
{
  Walk w = walk_case("ZZ/32003", letters(4), gbsupport::cyclic(4));
  GBWalker *G = walker(w);
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone) << error_message();
  EXPECT_GT(G->n_steps(), 1);
  GBComputation *D = run_gb(w.input);
  // The columns are sorted because the two computations may list their elements in different
  // orders. Over this prime field the elements themselves must agree as text, scalars included.
  EXPECT_EQ(sorted(columns(G->get_gb())), sorted(columns(D->get_gb())));
  EXPECT_EQ(sorted(lead_terms(G->get_gb())),
            (std::vector<std::string>{"a", "b2", "bc", "bd4", "c2d6", "c3d2"}));
  EXPECT_EQ(sorted(columns(G->get_initial(-1))), sorted(lead_terms(G->get_gb())));
  // The final basis answers membership and remainders.
  EXPECT_EQ(G->contains(w.input), -1);
  // The first column, a*b*c*d-1, is one of the cyclic generators; b is not in the ideal, so the
  // answer is its column index, 1.
  EXPECT_EQ(G->contains(xqtest::matrix(w.target, "a*b*c*d-1, b")), 1);
  // The generator a+b+c+d turns a into -b-c-d, so a+b reduces to -c-d. No lead term listed above
  // divides c or d, and the reduction ends there.
  EXPECT_EQ(xqtest::str(G->matrix_remainder(xqtest::matrix(w.target, "a+b"))), "-c-d");
  // Further calls change nothing.
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
}

TEST(GBWalk, InterruptsAreResumable)
{
  Walk w = walk_case("ZZ/32003", letters(4), gbsupport::cyclic(4));
  GBWalker *ref = walker(w);
  ref->start_computation();
  // These columns are not sorted, so a resumed walk has to reproduce the order of the basis as
  // well as its elements.
  std::vector<std::string> reference = columns(ref->get_gb());
  for (long k : {1, 3, 10, 30, 60})
    {
      GBWalker *G = walker(w);
      // The interrupt is armed before the start, with k varied so that it strikes at different
      // points of the walk. Afterwards the pending flag is cleared and the counter disarmed, or
      // the resumed calls could be stopped again.
      host::raise_interrupt_after(k);
      G->start_computation();
      host::clear_interrupt();
      host::raise_interrupt_after(0);
      EXPECT_EQ(G->status(), StatusInterrupted) << k << " " << error_message();
      // An interrupt is a status, not an error: the error state has to be clear for the walk to go
      // on.
      EXPECT_FALSE(error()) << k;
      // At most 100 restarts are tried, so a walk that keeps returning unfinished fails the test
      // instead of looping forever.
      int guard = 0;
      while (G->status() != StatusDone && guard++ < 100) G->start_computation();
      EXPECT_EQ(G->status(), StatusDone) << k;
      EXPECT_EQ(columns(G->get_gb()), reference) << k;
    }
}

TEST(GBWalk, OtherTargetsAndRationalCoefficients)
{
  struct Case
  {
    std::string coefficients, order;
    int n;
    bool katsura;
  };
  // The last case has grevlex as its target too, so the walk starts and ends at the same order.
  // The weighted cases compare by the weights first and use lex or grevlex to break ties.
  for (const Case &c : std::vector<Case>{{"QQ", "lex", 4, false},
                                         {"QQ", "lex", 4, true},
                                         {"ZZ/32003", "lex", 5, true},
                                         {"ZZ/32003", "weights{1,2,3,4},lex", 4, true},
                                         // a step strictly inside the path
                                         {"ZZ/32003", "weights{1,5,2,7},grevlex", 4, true},
                                         {"QQ", "weights{1,5,2,7},grevlex", 4, true},
                                         {"ZZ/32003", "grevlex", 4, false}})
    {
      std::vector<std::string> vars = letters(c.n);
      std::string system = c.katsura ? gbsupport::katsura(vars) : gbsupport::cyclic(c.n);
      Walk w = walk_case(c.coefficients, vars, system, c.order);
      GBWalker *G = walker(w);
      G->start_computation();
      ASSERT_EQ(G->status(), StatusDone) << c.order << " " << error_message();
      // Over QQ the two may differ by a scalar per element: compare the
      // ideals and the lead monomials.
      GBComputation *D = run_gb(w.input);
      const Matrix *g = G->get_gb(), *d = D->get_gb();
      std::string what = c.coefficients + " " + c.order + " " + std::to_string(c.n);
      // Containment both ways shows that the ideals are equal; equal counts and lead monomials
      // then show that the bases match up to scalars.
      EXPECT_EQ(g->n_cols(), d->n_cols()) << what;
      EXPECT_EQ(D->contains(g), -1) << what;
      EXPECT_EQ(G->contains(d), -1) << what;
      EXPECT_EQ(lead_monomials(g), lead_monomials(d)) << what;
    }
}
