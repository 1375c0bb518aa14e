// The algorithm chooser, the degree-by-degree computation (GB_comp) and the
// sugarless computation (GBinhom_comp): bases of standard systems, stop
// conditions, refusals, membership and trace statistics.
#include <gtest/gtest.h>

#include "gb-fixtures.hpp"
#include "gb-support.hpp"
#include "groebner-computations/gb-default.hpp"
#include "groebner-computations/gb-homog2.hpp"
#include "groebner-computations/gb-sugarless.hpp"
#include "platform/host/host.hpp"
#include "platform/text/emit.hpp"
#include "platform/text/error.hpp"
#include "rings/polyquotient.hpp"
#include "rings/skewpoly.hpp"
#include "support/qrings.hpp"

using gbsupport::columns;
using gbsupport::cyclic;
using gbsupport::int_array;
using gbsupport::lead_terms;
using gbsupport::make_gb;
using gbsupport::vars;

namespace {

// The 2x2 minors of the matrix whose entries are given row by row.
std::string minors2(const std::vector<std::vector<std::string>> &x)
{
  std::string out;
  size_t rows = x.size(), cols = x[0].size();
  for (size_t r1 = 0; r1 < rows; r1++)
    for (size_t r2 = r1 + 1; r2 < rows; r2++)
      for (size_t c1 = 0; c1 < cols; c1++)
        for (size_t c2 = c1 + 1; c2 < cols; c2++)
          {
            if (!out.empty()) out += ", ";
            out += x[r1][c1] + "*" + x[r2][c2] + "-" + x[r1][c2] + "*" + x[r2][c1];
          }
  return out;
}

// cyclic-n with its last entry homogenized by the variable h.
std::string homogenized_cyclic(int n)
{
  // cyclic(n) is homogeneous except its last entry a*b*...-1.
  std::string c = cyclic(n);
  std::string h = "h";
  for (int i = 1; i < n; i++) h += "*h";
  return c.substr(0, c.size() - 1) + h;
}

GBComputation *run(const Matrix *m, int algorithm, int strategy = 0, int change_rows = -1)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G =
      GBComputation::choose_gb(m, false, change_rows, w, false, -1, algorithm, strategy, 0, 10);
  if (G == nullptr) return nullptr;
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

}  // namespace

// ---- the chooser ----------------------------------------------------------------------------

TEST(ChooseGb, AlgorithmTable)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"x", "y"});
  const Matrix *m = xqtest::matrix(R, "x^2-y, x*y");
  GBComputation *G0 = make_gb(m, -1, 0);
  GBComputation *G1 = make_gb(m, -1, 1);
  GBComputation *G2 = make_gb(m, -1, 2);
  ASSERT_NE(dynamic_cast<gbA *>(G0), nullptr);
  ASSERT_NE(dynamic_cast<GB_comp *>(G1), nullptr);
  ASSERT_NE(dynamic_cast<GBinhom_comp *>(G2), nullptr);
  EXPECT_EQ(dynamic_cast<gbA *>(G0)->kind(), 231);
  EXPECT_EQ(dynamic_cast<GB_comp *>(G1)->kind(), 1);
  EXPECT_EQ(dynamic_cast<GBinhom_comp *>(G2)->kind(), 232);
  // Algorithm 3 is the toric computation (tested in test_gb_toric).
  EXPECT_NE(make_gb(xqtest::matrix(R, "x^2-y, x*y-1"), -1, 3), nullptr);
  EXPECT_FALSE(error());
  for (int a : {4, 5, 8})
    {
      EXPECT_EQ(make_gb(m, -1, a), nullptr);
      EXPECT_EQ(std::string(error_message()),
                "unknown or unavailable Groebner basis algorithm " + std::to_string(a));
      clear_error();
    }
}

TEST(ChooseGb, RefusalsOfTheVariants)
{
  const PolyRing *Z = gbtest::ring("ZZ", {"x", "y"});
  // Over the integers only the default computation is right: (2x, 3x)
  // contains x, which the lead-term reductions of a field never find.
  for (int a : {1, 2})
    {
      EXPECT_EQ(make_gb(xqtest::matrix(Z, "x"), -1, a), nullptr) << a;
      EXPECT_STREQ(error_message(), "expected polynomial ring over a field");
      clear_error();
    }
  GBComputation *Z0 = run(xqtest::matrix(Z, "2*x, 3*x"), 0);
  EXPECT_EQ(columns(Z0->get_gb()), (std::vector<std::string>{"x"}));
  EXPECT_EQ(run(xqtest::matrix(Z, "2*x, 3*y"), 0)->contains(xqtest::matrix(Z, "x")), 0);
  EXPECT_EQ(make_gb(xqtest::matrix(xqtest::coefficient_ring("QQ"), "1"), -1, 1), nullptr);
  EXPECT_STREQ(error_message(), "ring is not a polynomial ring");
  clear_error();
  // x reduced by x - x^2 in a local order would never end.
  const PolyRing *L = gbtest::ring("ZZ/32003", {"x", "y"}, "weights{-1,-1},grevlex");
  for (int a : {1, 2})
    {
      EXPECT_EQ(make_gb(xqtest::matrix(L, "x-x^2"), -1, a), nullptr) << a;
      EXPECT_STREQ(error_message(),
                   "local monomial orders are not supported by this Groebner basis algorithm");
      clear_error();
    }
  // Rational and prime-field coefficients are accepted by the sugarless form.
  EXPECT_NE(make_gb(xqtest::matrix(gbtest::ring("QQ", {"x"}), "x"), -1, 2), nullptr);
}

// ---- GB_comp ----------------------------------------------------------------------------------

TEST(GbHomog2, StandardBases)
{
  std::vector<std::string> v = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
  const PolyRing *R = gbtest::ring("ZZ/32003", v);
  const Matrix *m =
      xqtest::matrix(R, minors2({{"a", "b", "c", "d"}, {"e", "f", "g", "h"}, {"i", "j", "k", "l"}}));
  for (int strategy : {0, 1, 2, 3})
    {
      GBComputation *G = run(m, 1, strategy);
      EXPECT_EQ(G->status(), StatusDone);
      EXPECT_EQ(G->get_gb()->n_cols(), 18) << strategy;
      EXPECT_EQ(G->contains(m), -1);
    }

  std::vector<std::string> c6 = vars(6);
  c6.push_back("h");
  const PolyRing *C = gbtest::ring("ZZ/32003", c6);
  GBComputation *G = run(xqtest::matrix(C, homogenized_cyclic(6)), 1);
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_gb()->n_cols(), 99);
}

TEST(GbHomog2, AgreesWithTheDefaultComputationOnHomogeneousInput)
{
  const PolyRing *R = gbtest::ring("QQ", {"a", "b", "c", "d", "h"});
  const Matrix *m = xqtest::matrix(R, homogenized_cyclic(4));
  GBComputation *A = run(m, 0);
  GBComputation *B = run(m, 1, 2);
  std::vector<std::string> a = lead_terms(A->get_gb()), b = lead_terms(B->get_gb());
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // The basis lies in the ideal and reduces the input to zero.
  EXPECT_EQ(B->contains(m), -1);
  EXPECT_EQ(A->contains(B->get_gb()), -1);
  // The change of basis: input times change = basis.
  const Matrix *gb = B->get_gb();
  const Matrix *mc = (*m) * (*B->get_change());
  ASSERT_NE(mc, nullptr);
  ASSERT_EQ(mc->n_cols(), gb->n_cols());
  for (int j = 0; j < gb->n_cols(); j++)
    EXPECT_TRUE(R->is_equal(mc->elem(0, j), gb->elem(0, j))) << j;
}

// Inhomogeneous input: the degree falls back when an S-pair leaves a
// remainder of lower degree, and its lead monomial then divides earlier
// ones (cyclic-6 once crashed here: two elements with one lead monomial,
// the second reducing the first to zero).  The basis is not minimal but a
// Groebner basis of the ideal: it lies in the ideal and the reduced basis
// reduces to zero by it (so its lead terms give the initial ideal); over the
// prime field it also reduces to the same reduced basis.  No change parts:
// they grow large on this input.
TEST(GbHomog2, InhomogeneousInputGivesAGroebnerBasis)
{
  for (const char *K : {"ZZ/32003", "QQ"})
    {
      const PolyRing *R = gbtest::ring(K, vars(6));
      const Matrix *m = xqtest::matrix(R, cyclic(6));
      GBComputation *A = run(m, 0, 0, 0);
      const Matrix *reduced = A->get_gb();
      ASSERT_EQ(reduced->n_cols(), 45) << K;
      for (int strategy : {0, 1, 2, 3})
        {
          GBComputation *B = run(m, 1, strategy, 0);
          ASSERT_NE(B, nullptr);
          EXPECT_EQ(B->status(), StatusDone) << K << " " << strategy;
          const Matrix *gb = B->get_gb();
          EXPECT_GE(gb->n_cols(), 45);
          EXPECT_EQ(B->contains(reduced), -1) << K << " " << strategy;
          EXPECT_EQ(B->contains(m), -1);
          EXPECT_EQ(A->contains(gb), -1);
          // Over QQ the reduced basis is not normalised: compare it over the prime field.
          if (std::string(K) != "QQ" && strategy == 0)
            {
              EXPECT_EQ(columns(run(gb, 0, 0, 0)->get_gb()), columns(reduced)) << strategy;
            }
        }
    }
}

// An elimination order on inhomogeneous input over QQ: the reductions keep
// the degrees of the pairs, so both variants end (as they do over ZZ/p)
// with the basis of the default computation, reduced by it.
TEST(GbVariants, LexOverQQEnds)
{
  for (const char *K : {"QQ", "ZZ/32003"})
    {
      const PolyRing *R = gbtest::ring(K, {"x", "y", "z"}, "lex");
      const Matrix *m =
          xqtest::matrix(R, "x^2 + y*z - 1, x*y - z^2, 3*x^2*y - 1/2*z + (x+y)^2");
      GBComputation *A = run(m, 0, 0, 0);
      std::vector<std::string> want = columns(A->get_gb());
      ASSERT_EQ(want.size(), 3u) << K;
      for (int algorithm : {1, 2})
        for (int strategy : {0, 1})
          {
            GBComputation *B = run(m, algorithm, strategy, 0);
            ASSERT_NE(B, nullptr);
            EXPECT_EQ(B->status(), StatusDone) << K << " " << algorithm;
            const Matrix *gb = B->get_gb();
            EXPECT_EQ(B->contains(m), -1) << K << " " << algorithm;
            EXPECT_EQ(A->contains(gb), -1) << K << " " << algorithm;
            EXPECT_EQ(columns(run(gb, 0, 0, 0)->get_gb()), want) << K << " " << algorithm;
            // Every pair or column reduced either made an element or reduced to zero.
            if (auto *H = dynamic_cast<GB_comp *>(B))
              {
                EXPECT_EQ(H->n_pairs_computed(), H->n_basis() + H->n_zero_reductions());
                EXPECT_GE(H->n_pairs_made(), H->n_pairs_computed() + H->n_gcd_pairs_removed());
                EXPECT_GE(H->top_degree(), 2);
              }
          }
    }
}

TEST(GbHomog2, EmptyInputAndZeroColumns)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  GBComputation *G = run(xqtest::zero_matrix(R, 1, 0), 1);
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_gb()->n_cols(), 0);
  // A zero column among the kept change rows is a syzygy.
  Xq_arrayint w = int_array({1, 1});
  GBComputation *S = GBComputation::choose_gb(xqtest::matrix(R, "x, 0, y"), true, -1, w, false,
                                              -1, 1, 0, 0, 0);
  S->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  EXPECT_EQ(xqtest::str(S->get_syzygies()), "0, y; 1, 0; 0, -x");
  EXPECT_EQ(S->get_gb()->n_cols(), 2);
  EXPECT_EQ(S->get_mingens()->n_cols(), 2);
}

TEST(GbHomog2, DegreeBoundStopsAndResumes)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y", "z"});
  GBComputation *G = make_gb(xqtest::matrix(R, "x^2-y*z, x*y, y^3"), -1, 1);
  G->set_stop_conditions(false, int_array({1}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  EXPECT_EQ(G->complete_thru_degree(), 1);
  G->set_stop_conditions(false, int_array({2}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDegreeBound);
  EXPECT_EQ(G->complete_thru_degree(), 2);
  G->set_stop_conditions(false, int_array({20}), -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  GBComputation *ref = run(xqtest::matrix(R, "x^2-y*z, x*y, y^3"), 1);
  EXPECT_EQ(columns(G->get_gb()), columns(ref->get_gb()));
}

TEST(GbHomog2, CountBoundsStopOnceExceeded)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"a", "b", "c", "d", "h"});
  const Matrix *m = xqtest::matrix(R, homogenized_cyclic(4));
  GB_comp *G = dynamic_cast<GB_comp *>(make_gb(m, -1, 1));
  G->set_stop_conditions(false, nullptr, -1, -1, 2, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusPairBound);
  EXPECT_EQ(G->n_pairs_computed(), 3);
  G->set_stop_conditions(false, nullptr, 3, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusBasisBound);
  EXPECT_EQ(G->n_basis(), 4);

  // stop_with_min_gens: once the last input column is done, pairs left or not.
  const PolyRing *S = gbtest::ring("ZZ/101", {"x", "y", "z"});
  GBComputation *M = make_gb(xqtest::matrix(S, "x^2-y*z, x*y, y^3"), -1, 1);
  M->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, true, nullptr);
  M->start_computation();
  EXPECT_EQ(M->status(), StatusMinGensDone);
  EXPECT_EQ(M->get_mingens()->n_cols(), 3);
  GBComputation *Z = make_gb(xqtest::zero_matrix(S, 1, 2), -1, 1);
  Z->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, true, nullptr);
  Z->start_computation();
  EXPECT_EQ(Z->status(), StatusMinGensDone);
}

TEST(GbHomog2, HilbertFunctionIsStoredNotAwaited)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  GBComputation *G = make_gb(xqtest::matrix(R, "x^2, x*y"), -1, 1);
  EXPECT_EQ(G->set_hilbert_function(xqtest::elem(R, "1")), G);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_gb()->n_cols(), 2);
}

TEST(GbHomog2, MembershipRemaindersAndLifts)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y", "z"});
  GBComputation *G = run(xqtest::matrix(R, "x^2-y*z, x*y"), 1);
  const Matrix *inside = xqtest::matrix(R, "x^3*y, x^2*z-y*z^2");
  EXPECT_EQ(G->contains(inside), -1);
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x^2, x")), 1 - 1);
  const Matrix *r = G->matrix_remainder(xqtest::matrix(R, "x^2+x*y+z"));
  EXPECT_EQ(xqtest::str(r), "yz+z");
  const Matrix *rem, *quot;
  EXPECT_TRUE(G->matrix_lift(inside, &rem, &quot));
  EXPECT_EQ(xqtest::str(rem), "0, 0");
  EXPECT_FALSE(G->matrix_lift(xqtest::matrix(R, "z"), &rem, &quot));

  // Refusals: another ring, another number of rows (the row count used to
  // index the lead-term ideals out of range).
  const PolyRing *S = gbtest::ring("QQ", {"x", "y", "z"});
  EXPECT_EQ(G->contains(xqtest::matrix(S, "x")), -2);
  EXPECT_STREQ(error_message(), "expected matrix over the same ring");
  clear_error();
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x; y; z")), -2);
  EXPECT_STREQ(error_message(), "expected matrices to have same number of rows");
  clear_error();
  EXPECT_EQ(G->matrix_remainder(xqtest::matrix(R, "x; y")), nullptr);
  EXPECT_STREQ(error_message(), "expected matrices to have same number of rows");
  clear_error();
  EXPECT_FALSE(G->matrix_lift(xqtest::matrix(S, "x"), &rem, &quot));
  EXPECT_EQ(rem, nullptr);
  EXPECT_EQ(quot, nullptr);
  clear_error();
}

TEST(GbHomog2, TraceStatistics)
{
  std::vector<std::string> v = {"a", "b", "c", "d", "e", "f", "g", "h"};
  const PolyRing *R = gbtest::ring("ZZ/32003", v);
  const Matrix *m =
      xqtest::matrix(R, minors2({{"a^2", "b^2", "c^2", "d^2"}, {"e^2", "f^2", "g^2", "h^2"}}));
  std::string plain, geo, quiet;
  emit_capture_begin(&quiet);
  run(m, 1);
  emit_capture_end();
  Xq_gbTrace = 4;
  emit_capture_begin(&plain);
  run(m, 1);
  emit_capture_end();
  emit_capture_begin(&geo);
  run(m, 1, 1);
  emit_capture_end();
  Xq_gbTrace = 0;
  EXPECT_EQ(quiet, "");
  EXPECT_NE(plain.find("Number of gb elements       = 6\n"), std::string::npos) << plain;
  EXPECT_EQ(plain.substr(0, 12), "{4}(0).0g.0g") << plain;
  EXPECT_EQ(plain.find("Number of reductions        = 0\n"), std::string::npos) << plain;
  EXPECT_NE(geo.find("Number of reductions        = 0\n"), std::string::npos) << geo;
}

TEST(GbHomog2, InterruptKeepsThePosition)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", {"a", "b", "c", "d", "e", "h"});
  const Matrix *m = xqtest::matrix(R, homogenized_cyclic(5));
  GBComputation *G = make_gb(m, -1, 1);
  host::raise_interrupt();
  G->start_computation();
  host::clear_interrupt();
  EXPECT_EQ(G->status(), StatusInterrupted);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), columns(run(m, 1)->get_gb()));
}

// ---- GBinhom_comp -------------------------------------------------------------------------------

TEST(GbSugarless, StandardBases)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(4));
  const Matrix *m4 = xqtest::matrix(R, cyclic(4));
  for (int strategy : {0, 1})
    {
      GBComputation *G = run(m4, 2, strategy);
      EXPECT_EQ(G->status(), StatusDone);
      EXPECT_EQ(lead_terms(G->get_gb()),
                (std::vector<std::string>{"a", "b2", "bc2", "bcd2", "bd4", "c3d2", "c2d4"}));
      EXPECT_EQ(columns(G->get_gb()), columns(run(m4, 0)->get_gb()));
    }
  for (const char *K : {"ZZ/32003", "QQ"})
    {
      const PolyRing *S = gbtest::ring(K, vars(5));
      GBComputation *G = run(xqtest::matrix(S, cyclic(5)), 2);
      EXPECT_EQ(G->status(), StatusDone);
      EXPECT_EQ(G->get_gb()->n_cols(), 20) << K;
      EXPECT_EQ(G->complete_thru_degree(), 0);
    }
}

TEST(GbSugarless, ChangeOfBasisAndQueries)
{
  const PolyRing *R = gbtest::ring("QQ", {"x", "y", "z"});
  const Matrix *m = xqtest::matrix(R, "x^2-y, x*y-z, y^3-1");
  GBComputation *G = run(m, 2);
  const Matrix *gb = G->get_gb();
  const Matrix *mc = (*m) * (*G->get_change());
  ASSERT_EQ(mc->n_cols(), gb->n_cols());
  for (int j = 0; j < gb->n_cols(); j++)
    EXPECT_TRUE(R->is_equal(mc->elem(0, j), gb->elem(0, j))) << j;
  EXPECT_EQ(G->contains(m), -1);
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x^2-y, x")), 1);
  EXPECT_EQ(columns(G->get_gb()), columns(run(m, 0)->get_gb()));
  // The reduced basis compares row counts before it reduces.
  clear_error();
  EXPECT_EQ(G->contains(xqtest::matrix(R, "x; y")), -2);
  EXPECT_STREQ(error_message(), "expected matrices to have same number of rows");
  clear_error();
}

TEST(GbSugarless, MinimalListAndMingens)
{
  // The pair (xy, x^2 - 1) gives y, whose lead term divides xy: xy leaves
  // the minimal list but stays an input column of get_mingens.
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y"});
  GBinhom_comp *G = dynamic_cast<GBinhom_comp *>(run(xqtest::matrix(R, "x*y, x^2-1"), 2));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), (std::vector<std::string>{"y", "x2-1"}));
  EXPECT_EQ(G->n_minimal(), 2);
  EXPECT_EQ(columns(G->get_mingens()), (std::vector<std::string>{"xy", "x2-1"}));
}

TEST(GbSugarless, BasisBoundStopsWhenReached)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(4));
  GBinhom_comp *G = dynamic_cast<GBinhom_comp *>(make_gb(xqtest::matrix(R, cyclic(4)), -1, 2));
  G->set_stop_conditions(false, nullptr, 3, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusBasisBound);
  EXPECT_EQ(G->n_minimal(), 3);
  G->set_stop_conditions(false, nullptr, -1, -1, 4, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusPairBound);
  EXPECT_EQ(G->n_pairs_computed(), 4);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_gb()->n_cols(), 7);
}

TEST(GbSugarless, InterruptAndPendingErrorStopBeforeTheNextPair)
{
  const PolyRing *R = gbtest::ring("ZZ/32003", vars(4));
  const Matrix *m = xqtest::matrix(R, cyclic(4));
  GBinhom_comp *G = dynamic_cast<GBinhom_comp *>(make_gb(m, -1, 2));
  host::raise_interrupt_after(5);
  G->start_computation();
  host::clear_interrupt();
  EXPECT_EQ(G->status(), StatusInterrupted);
  int done = G->n_pairs_computed();
  EXPECT_GT(done, 0);
  ERROR("pending");
  G->start_computation();
  EXPECT_EQ(G->status(), StatusFailed);
  EXPECT_EQ(G->n_pairs_computed(), done);
  clear_error();
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(columns(G->get_gb()), columns(run(m, 0)->get_gb()));
}

TEST(GbSugarless, CriteriaAndTraceStatistics)
{
  const PolyRing *R = gbtest::ring("ZZ/101", {"x", "y", "z"});
  std::string out;
  Xq_gbTrace = 4;
  emit_capture_begin(&out);
  GBinhom_comp *G = dynamic_cast<GBinhom_comp *>(run(xqtest::matrix(R, "x^2-1, y^2-1, z^2-1"), 2));
  emit_capture_end();
  Xq_gbTrace = 0;
  EXPECT_EQ(G->n_gcd_pairs_removed(), 3);
  EXPECT_NE(out.find("Number of pairs             = 6\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Number of gcd=1 pairs       = 3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Number of pairs computed    = 6\n"), std::string::npos) << out;
  EXPECT_NE(out.find("r"), std::string::npos);

  // The pair texts of the highest trace levels.
  std::string pairs;
  Xq_gbTrace = 8;
  emit_capture_begin(&pairs);
  run(xqtest::matrix(R, "x^2-1, y^2-1, z^2-1"), 2);
  emit_capture_end();
  Xq_gbTrace = 0;
  EXPECT_NE(pairs.find("removed pair[1 0]\n"), std::string::npos) << pairs;
  EXPECT_NE(pairs.find("insert (1 0 z2 y2 y2z2 marked) \n"), std::string::npos) << pairs;
  EXPECT_NE(pairs.find("--- computing pair (1 0 z2 y2 y2z2 marked)  ----\n"), std::string::npos)
      << pairs;
  EXPECT_NE(pairs.find("  gb 0 = z2<1>-1<1>\n"), std::string::npos) << pairs;
}

// ---- ring pairs and modules, both variants ----------------------------------------------------

TEST(GbVariants, QuotientRingsExteriorAlgebrasAndModules)
{
  for (int algorithm : {1, 2})
    {
      const PolyRing *A = gbtest::ring("ZZ/101", {"x", "y"});
      const PolyRingQuotient *S = xqtest::quotient_ring(A, {"x^2"});
      GBComputation *G = run(xqtest::matrix(S, "x*y-y^2"), algorithm);
      ASSERT_NE(G, nullptr) << algorithm;
      EXPECT_EQ(G->status(), StatusDone);
      // x (xy - y^2) = -x y^2 = -y^3 in the quotient: a ring pair.
      std::vector<std::string> basis = columns(G->get_gb());
      std::sort(basis.begin(), basis.end());
      EXPECT_EQ(basis, (std::vector<std::string>{"xy-y2", "y3"})) << algorithm;
      EXPECT_EQ(G->contains(xqtest::matrix(S, "y^3, x*y^2")), -1) << algorithm;

      const PolyRing *P = gbtest::ring("ZZ/101", {"x", "y", "z"});
      Xq_arrayint a = Xq_makearrayint(3);
      for (int i = 0; i < 3; i++) a->array[i] = i;
      const SkewPolynomialRing *E =
          SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), a);
      GBComputation *H = run(xqtest::matrix(E, "x+y"), algorithm);
      EXPECT_EQ(H->status(), StatusDone);
      EXPECT_EQ(H->contains(xqtest::matrix(E, "x*y, x*y*z")), -1) << algorithm;
      EXPECT_EQ(H->contains(xqtest::matrix(E, "z")), 0) << algorithm;

      // A submodule of a rank-two module (no gcd criterion there).
      const PolyRing *R = gbtest::ring("QQ", {"x", "y"});
      const Matrix *m = xqtest::matrix(R, "x, y; y, 0");
      GBComputation *M = run(m, algorithm);
      EXPECT_EQ(M->status(), StatusDone);
      EXPECT_EQ(M->contains(m), -1);
      EXPECT_EQ(M->contains(xqtest::matrix(R, "0; y^2")), -1) << algorithm;
      EXPECT_EQ(M->contains(xqtest::matrix(R, "0; y")), 0) << algorithm;
    }
}
