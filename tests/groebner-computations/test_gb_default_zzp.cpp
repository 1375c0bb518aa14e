// The sums of the prime-field reduction (the lazy streams, the hash table
// of every distinct monomial, and that table with resumed sums kept as
// sorted runs) give the same bases, change matrices,
// syzygies and minimal generators in the same reduction and pair counts:
// with pairs paused after every step or never, in modules, in quotient
// rings, with words beyond a byte, with equal hashes of different
// monomials, through stops and resumes, and failing alike on exponent
// overflow.  A bound on the terms held in paused sums leaves the basis as
// it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "support/qrings.hpp"

using gbsupport::cyclic;
using gbsupport::entries;
using gbsupport::katsura;
using gbsupport::make_gb;
using gbsupport::Outcome;
using gbsupport::outcome_of;
using gbsupport::vars;

namespace {

// A computation made while lazy_zzp_sums is `lazy` and run_zzp_sums is
// `runs`, run to its end (or in steps of `pair_step` pairs when positive).
// Every pair at the reduction limit is paused (no bound on paused terms,
// which only the table sums have), so that the sums reduce alike.
Outcome compute(const Matrix *m, int change_rows, bool collect_syz, int max_count, bool lazy,
                int pair_step = 0, bool runs = false)
{
  const bool saved = gbA::lazy_zzp_sums, saved_runs = gbA::run_zzp_sums;
  const size_t saved_bound = gbA::pause_bound_terms;
  gbA::lazy_zzp_sums = lazy;
  gbA::run_zzp_sums = runs;
  gbA::pause_bound_terms = SIZE_MAX;
  GBComputation *G = make_gb(m, change_rows, 0, collect_syz, max_count);
  gbA::lazy_zzp_sums = saved;
  gbA::run_zzp_sums = saved_runs;
  gbA::pause_bound_terms = saved_bound;
  if (G == nullptr) return Outcome();
  if (pair_step > 0)
    for (int bound = pair_step; G->status() != StatusDone && bound < 100000; bound += pair_step)
      {
        G->set_stop_conditions(false, nullptr, -1, -1, bound, -1, -1, false, nullptr);
        G->start_computation();
        if (G->status() == StatusFailed) break;
      }
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return outcome_of(G, change_rows != 0, collect_syz);
}

void expect_same(const Outcome &lazy, const Outcome &table, const std::string &what)
{
  ASSERT_EQ(table.status, StatusDone) << what;
  ASSERT_EQ(lazy.status, StatusDone) << what;
  ASSERT_FALSE(table.gb.empty()) << what;
  EXPECT_EQ(lazy.gb, table.gb) << what;
  EXPECT_EQ(lazy.mingens, table.mingens) << what;
  EXPECT_EQ(lazy.change, table.change) << what;
  EXPECT_EQ(lazy.syz, table.syz) << what;
  EXPECT_EQ(lazy.reductions, table.reductions) << what;
  EXPECT_EQ(lazy.pairs, table.pairs) << what;
}

struct Case
{
  const char *what;
  const char *coefficients;
  int nvars;
  const char *order;
  std::string system;
  int change_rows;
  bool collect_syz;
  int max_count;  // reduction steps before a pair is paused
};

std::vector<Case> reduction_cases()
{
  return {
      {"cyclic-6", "Zmod/32003", 6, "grevlex", cyclic(6), 0, false, 10},
      {"cyclic-5, paused after every step", "Zmod/32003", 5, "grevlex", cyclic(5), -1, true, 1},
      {"cyclic-5, never paused", "ZZ/32003", 5, "grevlex", cyclic(5), -1, true, -2},
      {"katsura-4 lex", "Zmod/101", 5, "lex", katsura(vars(5)), -1, false, 3},
      {"katsura-6", "ZZ/32003:flint", 7, "grevlex", katsura(vars(7)), 0, false, 10},
      {"inhomogeneous", "Zmod/32003", 5, "grevlex", "a^5+b*c+d, b^2-a*c+e^4, c^2-a*b+d*e", -1, true, 2},
      {"a prime near 2^31", "ZZ/2147483647:flint", 4, "grevlex", cyclic(4), -1, true, 1},
      {"words beyond a byte", "Zmod/32003", 4, "grevlex", "a^130*b+c^2*d, b^3-a*c*d+d^129, c^2*a-b^2*d", -1,
       true, 1},
      // (a sum paused with every word in a byte, whose later products leave it)
      {"a resumed sum reaching beyond a byte", "Zmod/32003", 3, "lex",
       "a-c^100, b-c^2, a*b^3*c^10+b^2*c^60+a*c^30+c^5", -1, true, 1},
      {"module, position down", "Zmod/32003", 3, "grevlex,Position=>Down",
       "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a", -1, true, 1},
      {"module, position up first", "Zmod/2", 3, "Position=>Up,grevlex",
       "a^2+b*c, a*b, b^2+c, 0; c, a+b, a*c, b^3+a", -1, true, 2},
      {"many unused variables", "Zmod/32003", 16, "grevlex", cyclic(5), 0, false, 1},
  };
}

}  // namespace

TEST(GbDefaultZZp, LazySumsReduceAsTheTable)
{
  for (const Case &c : reduction_cases())
    {
      const PolyRing *R = gbtest::ring(c.coefficients, vars(c.nvars), c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      ASSERT_NE(m, nullptr) << c.what;
      Outcome table = compute(m, c.change_rows, c.collect_syz, c.max_count, false);
      Outcome lazy = compute(m, c.change_rows, c.collect_syz, c.max_count, true);
      expect_same(lazy, table, c.what);
    }
}

// A resumed sum kept as a sorted run (merged with the table as it is read)
// reduces as the sum loaded back into the table, in the narrow and the
// tightest paused forms.
TEST(GbDefaultZZp, SortedRunsReduceAsTheTable)
{
  const size_t saved = gbA::tight_suspend_terms;
  for (const Case &c : reduction_cases())
    {
      const PolyRing *R = gbtest::ring(c.coefficients, vars(c.nvars), c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      ASSERT_NE(m, nullptr) << c.what;
      Outcome table = compute(m, c.change_rows, c.collect_syz, c.max_count, false);
      for (size_t tight : {size_t{SIZE_MAX}, size_t{0}})
        {
          gbA::tight_suspend_terms = tight;
          Outcome runs = compute(m, c.change_rows, c.collect_syz, c.max_count, false, 0, true);
          gbA::tight_suspend_terms = saved;
          expect_same(runs, table, std::string(c.what) + (tight == 0 ? ", tightest" : ""));
        }
    }
}

// Quotient elements (component 0, no change part) reduce terms of any
// component.
TEST(GbDefaultZZp, QuotientRings)
{
  const PolyRing *A = gbtest::ring("Zmod/32003", {"x", "y", "z"});
  const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^2-y*z", "y^3-x*z^2"});
  for (const char *system : {"x*y-z^2, y^2-x*z+z^3", "x*y, x*z; y^2, x+z"})
    {
      const Matrix *m = xqtest::matrix(S, system);
      ASSERT_NE(m, nullptr) << system;
      for (int max_count : {1, 10})
        {
          const Outcome table = compute(m, -1, true, max_count, false);
          expect_same(compute(m, -1, true, max_count, true), table,
                      std::string(system) + " " + std::to_string(max_count));
          expect_same(compute(m, -1, true, max_count, false, 0, true), table,
                      std::string(system) + " " + std::to_string(max_count) + " runs");
        }
    }
}

// Hashes of one and two bits a word: different monomials with equal hashes
// everywhere, so every merge compares the monomials.
TEST(GbDefaultZZp, EqualHashesOfDifferentMonomials)
{
  const Matrix *m = xqtest::matrix(gbtest::ring("Zmod/32003", vars(6)), cyclic(6));
  Outcome reference = compute(m, -1, false, 2, false);
  for (int bits : {2, 1})
    {
      gbA::engine_hash_bits = bits;
      Outcome lazy = compute(m, -1, false, 2, true);
      Outcome runs = compute(m, -1, false, 2, false, 0, true);
      gbA::engine_hash_bits = 0;
      expect_same(lazy, reference, "bits " + std::to_string(bits));
      expect_same(runs, reference, "runs, bits " + std::to_string(bits));
    }
}

// Paused pairs wait through stops (a pair bound every few pairs) and
// resumes, and auto-reduction replaces the elements their streams read;
// the trace texts of pairs (which write a paused sum out) leave them as
// they are.
TEST(GbDefaultZZp, PausedSumsOutliveStopsAndReplacedElements)
{
  const Matrix *m = xqtest::matrix(gbtest::ring("Zmod/32003", vars(6)), cyclic(6));
  Outcome reference = compute(m, -1, true, 1, false);
  expect_same(compute(m, -1, true, 1, true, 7), reference, "stopped every 7 pairs");
  expect_same(compute(m, -1, true, 1, false, 7, true), reference, "runs, stopped every 7 pairs");

  const bool saved = gbA::lazy_zzp_sums;
  gbA::lazy_zzp_sums = true;
  GBComputation *G = make_gb(xqtest::matrix(gbtest::ring("Zmod/32003", vars(5)), cyclic(5)), -1, 0,
                             false, 1);
  gbA::lazy_zzp_sums = saved;
  ASSERT_NE(G, nullptr);
  std::string out;
  const int level = Xq_gbTrace;
  for (int bound : {20, 40, -1})
    {
      G->set_stop_conditions(false, nullptr, -1, -1, bound, -1, -1, false, nullptr);
      Xq_gbTrace = (bound == 40 ? 5 : 0);
      emit_capture_begin(&out);
      G->start_computation();
      emit_capture_end();
      Xq_gbTrace = level;
    }
  ASSERT_EQ(G->status(), StatusDone);
  EXPECT_NE(out.find("elem "), std::string::npos);
  const Matrix *m5 = xqtest::matrix(gbtest::ring("Zmod/32003", vars(5)), cyclic(5));
  EXPECT_EQ(entries(G->get_gb()), compute(m5, -1, false, 1, false).gb);
}

// Exponents that overflow fail the computation with an error in either sum.
TEST(GbDefaultZZp, ExponentOverflowFails)
{
  const Matrix *m =
      xqtest::matrix(gbtest::ring("Zmod/32003", {"x", "y"}), "x^2147483000*y-1, x*y^2147483000-1");
  ASSERT_NE(m, nullptr);
  for (int sum : {0, 1, 2})  // the table, the lazy streams, sorted runs
    {
      clear_error();
      Outcome o = compute(m, 0, false, 10, sum == 1, 0, sum == 2);
      EXPECT_EQ(o.status, StatusFailed) << sum;
      EXPECT_TRUE(error()) << sum;
      clear_error();
    }
}

namespace {
// m * c == g, entry by entry.
void expect_product(const Matrix *m, const Matrix *c, const Matrix *g, const std::string &what)
{
  const Matrix *mc = (*m) * (*c);
  ASSERT_NE(mc, nullptr) << what;
  ASSERT_EQ(mc->n_cols(), g->n_cols()) << what;
  const Ring *R = g->get_ring();
  for (int j = 0; j < g->n_cols(); j++)
    for (int i = 0; i < g->n_rows(); i++)
      EXPECT_TRUE(R->is_equal(mc->elem(i, j), g->elem(i, j))) << what << ": entry " << i << "," << j;
}

struct Bounded
{
  Outcome outcome;
  size_t peak = 0;  // the most terms paused at once
};
// A computation made while pause_bound_terms is `bound` (the default sums
// otherwise), run to its end; its change matrix and syzygies checked
// against the input (m * change is the basis, m * syzygies is zero).
Bounded compute_bounded(const Matrix *m, int change_rows, bool collect_syz, int max_count, size_t bound,
                        const std::string &what)
{
  const size_t saved = gbA::pause_bound_terms;
  gbA::pause_bound_terms = bound;
  GBComputation *G = make_gb(m, change_rows, 0, collect_syz, max_count);
  gbA::pause_bound_terms = saved;
  Bounded b;
  if (G == nullptr) return b;
  G->start_computation();
  b.outcome = outcome_of(G, change_rows != 0, collect_syz);
  b.peak = dynamic_cast<gbA *>(G)->paused_terms_peak();
  if (change_rows != 0) expect_product(m, G->get_change(), G->get_gb(), what + ", change");
  if (collect_syz)
    {
      const Matrix *z = G->get_syzygies();
      const Matrix *mz = (*m) * (*z);
      for (int j = 0; j < mz->n_cols(); j++)
        for (int i = 0; i < mz->n_rows(); i++)
          EXPECT_TRUE(mz->get_ring()->is_zero(mz->elem(i, j))) << what << ": syzygy " << j;
    }
  return b;
}
}  // namespace

// Past the bound on the terms held in paused sums a pair is reduced on
// instead of paused: the same basis and minimal generators (change
// matrices and syzygies follow the other reduction path, and are checked
// against the input).  With the bound 0 no pair is ever paused (the
// computation is the one without a reduction limit, counts included);
// with a bound below what the unbounded computation pauses, the paused
// sums reach the bound and, where many pairs were paused, hold less.
TEST(GbDefaultZZp, BoundOnPausedTerms)
{
  for (const Case &c : reduction_cases())
    {
      if (c.max_count < 0) continue;
      const PolyRing *R = gbtest::ring(c.coefficients, vars(c.nvars), c.order);
      const Matrix *m = xqtest::matrix(R, c.system);
      ASSERT_NE(m, nullptr) << c.what;
      const std::string what = c.what;
      const int rows = c.change_rows;
      const Bounded free = compute_bounded(m, rows, c.collect_syz, c.max_count, SIZE_MAX, what);
      const Bounded never = compute_bounded(m, rows, c.collect_syz, -2, SIZE_MAX, what + ", no limit");
      const Bounded zero = compute_bounded(m, rows, c.collect_syz, c.max_count, 0, what + ", bound 0");
      expect_same(zero.outcome, never.outcome, what + ", bound 0");
      EXPECT_EQ(zero.peak, 0u) << what;
      ASSERT_GT(free.peak, 0u) << what;
      const size_t bound = (free.peak + 3) / 4;
      const std::string bounded = what + ", bound " + std::to_string(bound);
      const Bounded some = compute_bounded(m, rows, c.collect_syz, c.max_count, bound, bounded);
      ASSERT_EQ(some.outcome.status, StatusDone) << bounded;
      EXPECT_EQ(some.outcome.gb, free.outcome.gb) << bounded;
      EXPECT_EQ(some.outcome.mingens, free.outcome.mingens) << bounded;
      EXPECT_GE(some.peak, bound) << bounded;
      EXPECT_LE(some.peak, free.peak) << bounded;
      EXPECT_LE(some.outcome.pairs, free.outcome.pairs) << bounded;
      if (free.outcome.pairs - never.outcome.pairs >= 100)
        {
          EXPECT_LT(some.peak, free.peak) << bounded;
          EXPECT_LT(some.outcome.pairs, free.outcome.pairs) << bounded;
        }
    }
}
