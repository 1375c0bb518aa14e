// The frame resolution: tables of standard examples, the refusals, the
// dependency graph and the parallel schedule.
#include <gtest/gtest.h>


#include <string>
#include <utility>
#include <vector>

#include <tbb/global_control.h>

#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/services/arena-workers.hpp"
#include "platform/text/error.hpp"
#include "resolution/comp-res.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "rings/skewpoly.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-dependency-graph.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-f4.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"
#include "support/polys.hpp"
#include "support/process.hpp"
#include "support/qrings.hpp"

namespace {

std::vector<int> values(Xq_arrayint b)
{
  if (b == nullptr) return {};
  return std::vector<int>(b->array, b->array + b->len);
}

const Matrix *gb(const Matrix *m)
{
  const PolynomialRing *R = m->get_ring()->cast_to_PolynomialRing();
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, 0, 0, 0, 10);
  EXPECT_NE(G, nullptr);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G->get_gb();
}

F4ResComputation *res(const Matrix *m, int maxLevel, int threads = 1, bool byDegree = false)
{
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(m, maxLevel, 0, threads, byDegree));
  EXPECT_NE(C, nullptr) << error_message();
  return C;
}

void run(F4ResComputation *C)
{
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
}

const PolyRing *ring(const std::string &K, const std::vector<std::string> &vars)
{
  return xqtest::make_poly_ring(K, vars, "grevlex");
}

// The 2x2 minors of a matrix given row by row.
const Matrix *minors2(const PolyRing *R, const std::vector<std::vector<std::string>> &rows)
{
  size_t n = rows[0].size();
  std::vector<std::string> gens;
  for (size_t i = 0; i < rows.size(); i++)
    for (size_t k = i + 1; k < rows.size(); k++)
      for (size_t j = 0; j < n; j++)
        for (size_t l = j + 1; l < n; l++)
          gens.push_back("(" + rows[i][j] + ")*(" + rows[k][l] + ")-(" + rows[i][l] + ")*(" +
                         rows[k][j] + ")");
  return xqtest::matrix(R, std::vector<std::vector<std::string>>{gens});
}

const Matrix *normal_curve(const PolyRing *R, int d)
{
  std::vector<std::vector<std::string>> rows(2);
  for (int i = 0; i < d; i++)
    {
      rows[0].push_back("x" + std::to_string(i));
      rows[1].push_back("x" + std::to_string(i + 1));
    }
  return minors2(R, rows);
}

// The 2x2 minors of a generic r x c matrix (entries x0 .. x(rc-1), row by row).
const Matrix *generic(const PolyRing *R, int r, int c)
{
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(r));
  for (int i = 0; i < r; i++)
    for (int j = 0; j < c; j++) rows[static_cast<size_t>(i)].push_back("x" + std::to_string(c * i + j));
  return minors2(R, rows);
}

std::vector<std::string> vars(int n)
{
  std::vector<std::string> v;
  for (int i = 0; i < n; i++) v.push_back("x" + std::to_string(i));
  return v;
}

// Every matrix of more than one row loaded in parallel (beyond one thread)
// while it lives.
struct ParallelLoads
{
  size_t mSaved = F4Res::parallelLoadRows.exchange(2);
  int mSavedThreads = F4Res::parallelLoadThreads.exchange(2);
  ~ParallelLoads()
  {
    F4Res::parallelLoadRows = mSaved;
    F4Res::parallelLoadThreads = mSavedThreads;
  }
};

// Every frame beyond level 3 built beside the fills (beyond one thread)
// while it lives.
struct OverlapFrames
{
  size_t mSaved = SchreyerFrame::overlapFrameElements.exchange(1);
  ~OverlapFrames() { SchreyerFrame::overlapFrameElements = mSaved; }
};

// Every matrix of more than one row reduced in parallel (beyond one
// thread), however it was loaded, while it lives.
struct ParallelReductions
{
  size_t mSaved = F4Res::parallelReduceEntries.exchange(0);
  ~ParallelReductions() { F4Res::parallelReduceEntries = mSaved; }
};

// The schedule by degree for every frame with two slanted degrees to fill
// (beyond one thread, by degree) while it lives, whatever its work.
struct ScheduleByDegree
{
  long mSaving = scheduleByDegreeMinSaving.exchange(0);
  int mGain = scheduleByDegreeMinGainPercent.exchange(0);
  ~ScheduleByDegree()
  {
    scheduleByDegreeMinSaving = mSaving;
    scheduleByDegreeMinGainPercent = mGain;
  }
};

// Totals per level of a packed table [lo, hi, len, entries].
std::vector<int> totals(const std::vector<int> &b)
{
  int lo = b[0], hi = b[1], len = b[2];
  std::vector<int> t(static_cast<size_t>(len + 1), 0);
  for (int d = 0; d <= hi - lo; d++)
    for (int l = 0; l <= len; l++) t[static_cast<size_t>(l)] += b[static_cast<size_t>(3 + d * (len + 1) + l)];
  return t;
}

}  // namespace

TEST(FrameResolution, KoszulComplex)
{
  const PolyRing *R = ring("ZZ/101", {"x", "y", "z"});
  const Matrix *m = xqtest::matrix(R, "x, y, z");
  F4ResComputation *C = res(m, 4);
  ASSERT_NE(C, nullptr);
  run(C);
  EXPECT_EQ(C->status(), StatusDone);
  std::vector<int> koszul{0, 0, 3, 1, 3, 3, 1};
  EXPECT_EQ(values(C->get_betti(0)), koszul);
  EXPECT_EQ(values(C->get_betti(5)), (std::vector<int>{0, 0, 3, 3, 2, 2, 2}));
  EXPECT_EQ(values(C->get_betti(4)), koszul);
  EXPECT_EQ(values(C->get_betti(5)), (std::vector<int>{0, 0, 3, 3, 3, 3, 3}));
  EXPECT_EQ(values(rawMinimalBetti(C, Xq_makearrayint(0), Xq_makearrayint(0))), koszul);

  F4ResComputation *C3 = res(m, 3);
  EXPECT_EQ(values(rawMinimalBetti(C3, Xq_makearrayint(0), Xq_makearrayint(0))),
            (std::vector<int>{0, 0, 2, 1, 3, 3}));

  buffer o;
  C->text_out(o);
  EXPECT_EQ(o.to_std_string(), "F4 resolution computation\n");
  EXPECT_EQ(C->get_free(-1)->rank(), 0);
  EXPECT_EQ(C->get_free(0), m->rows());
  EXPECT_EQ(C->get_free(3)->rank(), 1);
}

// Elements whose ideal quotients have many minimal generators (the 60
// variables x_i over each quadric, and over the last of ab, ac, bc a
// repeated one, a or c, kept once), beyond the frame's direct test of them.
TEST(FrameResolution, WideIdealQuotients)
{
  std::vector<std::string> names = vars(60);
  for (const char *v : {"a", "b", "c"}) names.push_back(v);
  const PolyRing *R = ring("ZZ/101", names);
  std::string gens;
  for (int i = 0; i < 60; i++) gens += "x" + std::to_string(i) + ", ";
  gens += "a*b, a*c, b*c";
  const Matrix *m = xqtest::matrix(R, gens);
  F4ResComputation *C = res(m, 2);
  ASSERT_NE(C, nullptr);
  C->frame().computeFrame();
  // Level 2: C(60, 2) over the variables, 60, 61 and 61 over the quadrics.
  EXPECT_EQ(totals(values(C->get_betti(0))), (std::vector<int>{1, 63, 1770 + 60 + 61 + 61}));
}

TEST(FrameResolution, NonMinimalFrame)
{
  const PolyRing *R = ring("ZZ/101", {"x", "y"});
  F4ResComputation *C = res(xqtest::matrix(R, "x^2, x*y+y^2, y^3"), 10);
  ASSERT_NE(C, nullptr);
  run(C);
  EXPECT_EQ(values(C->get_betti(0)), (std::vector<int>{0, 2, 2, 1, 0, 0, 0, 2, 1, 0, 1, 1}));
  EXPECT_EQ(values(C->get_betti(4)), (std::vector<int>{0, 2, 2, 1, 0, 0, 0, 2, 0, 0, 0, 1}));
}

TEST(FrameResolution, Refusals)
{
  struct Case
  {
    const Matrix *m;
    const char *message;
  };
  const PolyRing *R = ring("ZZ/101", {"x", "y"});
  const PolyRing *Z = ring("ZZ", {"x", "y"});
  gc_vector<Case> cases{  // the matrices are collected
      {xqtest::matrix(Z, "x, y"), "res(...,FastNonminimal=>true) requires a finite coefficient field"},
      {xqtest::matrix(R, std::vector<std::vector<std::string>>{{"y^2"}, {"x"}}), "input polynomials/vectors were computed in a non-compatible monomial order"},
  };
  cases.push_back({xqtest::matrix(ring("QQ", {"x", "y"}), "x, y"),
                   "res(...,FastNonminimal=>true) requires a finite coefficient field"});
  // A frame monomial of nvars + 2 ints must fit a block of 4092.
  cases.push_back({xqtest::matrix(ring("ZZ/101", vars(2046)), "x0, x1"),
                   "res(...,FastNonminimal=>true) handles at most 2045 variables"});
  const PolyRing *D0 = xqtest::make_graded_poly_ring(xqtest::coefficient_ring("ZZ/101"), {"x", "y"},
                                                      "grevlex", 1, {1, 0});
  cases.push_back({xqtest::matrix(D0, "x, y"), "expected the degree of each variable to be positive"});
  for (const Case &c : cases)
    {
      clear_error();
      EXPECT_EQ(createF4Res(c.m, 3, 0, 1, false), nullptr) << c.message;
      EXPECT_EQ(error_message(), std::string(c.message));
    }

  clear_error();
  ResolutionComputation *A1 = ResolutionComputation::choose_res(xqtest::matrix(R, "x, y"), true, 3,
                                                                false, 0, 1, 0, 0, false);
  ASSERT_NE(A1, nullptr);
  EXPECT_EQ(rawMinimalBetti(A1, nullptr, nullptr), nullptr);
  EXPECT_EQ(error_message(), std::string("expected resolution computed via res(...,FastNonminimal=>true)"));
  EXPECT_EQ(rawMinimalBetti(nullptr, nullptr, nullptr), nullptr);

  EXPECT_NE(res(xqtest::matrix(ring("ZZ/101", vars(2045)), "x0, x1"), 0), nullptr);
  F4ResComputation *C = res(xqtest::matrix(R, "x, y"), 3);
  clear_error();
  EXPECT_EQ(C->get_betti(2), nullptr);
  EXPECT_EQ(error_message(), std::string("betti display not implemented yet"));
  EXPECT_THROW(C->complete_thru_degree(), exc::engine_error);
  // Wrong rings for the mutable maps: an error, never a write through null.
  clear_error();
  EXPECT_EQ(C->get_mutable_matrix(R->getCoefficients(), 1), nullptr);
  EXPECT_EQ(C->get_mutable_matrix(R, 0, 1), nullptr);
}

TEST(FrameResolution, DependencyGraphLayout)
{
  const PolyRing *R = ring("ZZ/101", {"x"});
  F4ResComputation *C = res(xqtest::matrix(R, "x"), 2);
  DependencyGraph G(&C->frame());
  makeDependencyGraph(G, 2, 2, false);
  testing::internal::CaptureStdout();
  G.print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Vertex : 0 (0,0) edges=1 2 \nVertex : 1 (1,0) edges=3 \n"
            "Vertex : 2 (0,1) edges=3 \nVertex : 3 (1,1) edges=\n");
}

TEST(FrameResolution, NormalCurveAndMinors)
{
  struct Case
  {
    std::string coeffs;
    int nvars;
    const Matrix *(*input)(const PolyRing *);
    std::vector<int> totals;
  };
  std::vector<Case> cases{
      {"ZZ/32003", 12, [](const PolyRing *R) { return normal_curve(R, 11); },
       {1, 55, 330, 990, 1848, 2310, 1980, 1155, 440, 99, 10}},
      {"ZZ/1000003:flint", 12, [](const PolyRing *R) { return normal_curve(R, 11); },
       {1, 55, 330, 990, 1848, 2310, 1980, 1155, 440, 99, 10}},
      {"ZZ/32003:flint", 5, [](const PolyRing *R) { return normal_curve(R, 4); }, {1, 6, 8, 3}},
  };
  for (const Case &c : cases)
    {
      const PolyRing *R = ring(c.coeffs, vars(c.nvars));
      F4ResComputation *C = res(gb(c.input(R)), 12);
      ASSERT_NE(C, nullptr);
      run(C);
      std::vector<int> b = values(rawMinimalBetti(C, nullptr, nullptr));
      ASSERT_FALSE(b.empty()) << c.coeffs;
      std::vector<int> t = totals(b);
      while (!t.empty() && t.back() == 0) t.pop_back();
      EXPECT_EQ(t, c.totals) << c.coeffs;
    }
}

// d(l-1) * d(l) = 0, and every thread count and schedule gives the same
// frame, status and minimal tables and the same maps.
TEST(FrameResolution, ThreadsAgree)
{
  ParallelLoads parallel;
  ScheduleByDegree graph;
  OverlapFrames overlap;
  const PolyRing *R = ring("ZZ/32003", vars(16));
  std::vector<std::vector<std::string>> rows(4);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) rows[static_cast<size_t>(i)].push_back("x" + std::to_string(4 * i + j));
  const Matrix *m = gb(minors2(R, rows));
  F4ResComputation *S = res(m, 10, 1, false);
  run(S);
  std::vector<int> frame = values(S->get_betti(0));
  std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
  std::vector<int> status = values(S->get_betti(5));
  // The same minimal Betti numbers as the minimal resolution of algorithm 1.
  ResolutionComputation *A1 = ResolutionComputation::choose_res(m, true, 10, false, 0, 1, 0, 0, false);
  ASSERT_NE(A1, nullptr);
  A1->start_computation();
  std::vector<int> t1 = totals(values(A1->get_betti(0))), t4 = totals(minimal);
  while (!t1.empty() && t1.back() == 0) t1.pop_back();
  while (!t4.empty() && t4.back() == 0) t4.pop_back();
  EXPECT_EQ(t4, t1);
  for (int l = 2; l < 9; l++)
    {
      const Matrix *a = S->get_matrix(l - 1);
      const Matrix *b = S->get_matrix(l);
      ASSERT_EQ(a->n_cols(), b->n_rows());
      if (b->n_cols() == 0) continue;
      EXPECT_TRUE(((*a) * (*b))->is_zero()) << "level " << l;
    }
  for (int threads : {1, 2, 4, 15})
    for (bool byDegree : {false, true})
      {
        F4ResComputation *C = res(m, 10, threads, byDegree);
        run(C);
        EXPECT_EQ(C->status(), StatusDone);
        EXPECT_EQ(values(C->get_betti(0)), frame);
        EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal);
        EXPECT_EQ(values(C->get_betti(5)), status);
        for (int l = 1; l < 8; l++)
          {
            EXPECT_TRUE(C->get_matrix(l)->is_equal(*S->get_matrix(l))) << threads << " level " << l;
            for (int deg = l; deg <= l + 3; deg++)
              EXPECT_TRUE(C->get_matrix(l, deg)->is_equal(*S->get_matrix(l, deg)))
                  << threads << " level " << l << " degree " << deg;
          }
      }
}

// Rows reduced in parallel, from matrices loaded on one thread, give what
// one thread gives: over residues reduced when read (ZZ/32003) or at every
// update (p near 2^31), and over rows of the vector arithmetic (GF(9));
// with the dense rows the threads keep, and with dense rows of the matrix.
TEST(FrameResolution, ParallelReductionsAgree)
{
  ParallelReductions parallel;
  const size_t kept = F4Res::keptDenseColumns.load();
  const Ring *GF9 = rawARingGaloisField1(RingElement::make_raw(
      xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"}), xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"})->var(0)));
  struct Case
  {
    const char *name;
    const Ring *K;
  };
  const Case cases[] = {
      {"classic ZZ/32003", Z_mod::create(32003)},
      {"ZZ/2147483647 on FLINT", rawARingZZpFlint(2147483647)},
      {"GF(9)", GF9},
  };
  for (const Case &c : cases)
    {
      ASSERT_NE(c.K, nullptr) << c.name;
      const Matrix *m = gb(normal_curve(xqtest::make_poly_ring(c.K, vars(9)), 8));
      F4ResComputation *S = res(m, 9, 1, false);
      ASSERT_NE(S, nullptr) << c.name;
      run(S);
      std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
      std::vector<int> t = totals(minimal);
      while (!t.empty() && t.back() == 0) t.pop_back();
      EXPECT_EQ(t, (std::vector<int>{1, 28, 112, 210, 224, 140, 48, 7})) << c.name;
      const std::pair<int, bool> runs[] = {{2, true}, {4, true}, {15, true}, {4, false}};
      for (const auto &[threads, keep] : runs)
        {
          F4Res::keptDenseColumns = keep ? kept : 0;
          const long requests = engine_shared_arena_requests();
          F4ResComputation *C = res(m, 9, threads, false);
          ASSERT_NE(C, nullptr) << c.name;
          run(C);
          // The reductions went to the workers.
          EXPECT_GT(engine_shared_arena_requests(), requests) << c.name << " " << threads;
          EXPECT_EQ(C->status(), StatusDone);
          EXPECT_EQ(values(C->get_betti(0)), values(S->get_betti(0))) << c.name;
          EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal) << c.name;
          EXPECT_EQ(values(C->get_betti(5)), values(S->get_betti(5))) << c.name;
          for (int l = 1; l < 9; l++)
            EXPECT_TRUE(C->get_matrix(l)->is_equal(*S->get_matrix(l))) << c.name << " " << threads << " level " << l;
        }
      F4Res::keptDenseColumns = kept;
    }
}

// Every finite coefficient field gives the ranks over itself.
TEST(FrameResolution, CoefficientFields)
{
  struct Case
  {
    const char *name;
    const Ring *K;
  };
  const Case cases[] = {
      {"classic ZZ/32003", Z_mod::create(32003)},
      {"ZZ/32003 by tables", rawARingZZp(32003)},
      {"ZZ/32003 by fflas-ffpack", rawARingGaloisField(32003, 1)},
      {"ZZ/1000003 on FLINT", rawARingZZpFlint(1000003)},
      // p^2 times a few columns passes 2^64: every update is reduced.
      {"ZZ/2147483647 on FLINT", rawARingZZpFlint(2147483647)},
      {"GF(9)", rawARingGaloisField1(RingElement::make_raw(
                    xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"}),
                    xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"})->var(0)))},
  };
  for (const Case &c : cases)
    {
      ASSERT_NE(c.K, nullptr) << c.name;
      const PolyRing *R = xqtest::make_poly_ring(c.K, vars(5));
      F4ResComputation *C = res(gb(normal_curve(R, 4)), 5);
      ASSERT_NE(C, nullptr) << c.name;
      run(C);
      std::vector<int> t = totals(values(C->get_betti(4)));
      while (!t.empty() && t.back() == 0) t.pop_back();
      EXPECT_EQ(t, (std::vector<int>{1, 6, 8, 3})) << c.name;
    }
}

// Over a field whose rows go through the vector arithmetic (GF(9)), rows
// loaded in parallel give the same maps as one thread.
TEST(FrameResolution, ThreadsAgreeOverGaloisField)
{
  ParallelLoads parallel;
  OverlapFrames overlap;
  const Ring *K = rawARingGaloisField1(RingElement::make_raw(
      xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"}),
      xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"})->var(0)));
  ASSERT_NE(K, nullptr);
  const PolyRing *R = xqtest::make_poly_ring(K, vars(9));
  const Matrix *m = gb(normal_curve(R, 8));
  F4ResComputation *S = res(m, 9, 1, false);
  F4ResComputation *P = res(m, 9, 4, true);
  ASSERT_NE(S, nullptr);
  ASSERT_NE(P, nullptr);
  run(S);
  run(P);
  std::vector<int> t = totals(values(rawMinimalBetti(P, nullptr, nullptr)));
  while (!t.empty() && t.back() == 0) t.pop_back();
  EXPECT_EQ(t, (std::vector<int>{1, 28, 112, 210, 224, 140, 48, 7}));
  EXPECT_EQ(values(rawMinimalBetti(S, nullptr, nullptr)), values(rawMinimalBetti(P, nullptr, nullptr)));
  for (int l = 1; l < 8; l++)
    EXPECT_TRUE(P->get_matrix(l)->is_equal(*S->get_matrix(l))) << "level " << l;
}

// Over a prime field the fills write their syzygies' monomials into the
// frame's syzygy space, back to back, each syzygy's terms decreasing; the
// space counts in the frame's memory.  Over other fields each syzygy keeps
// an array of its own.
TEST(FrameResolution, SyzygiesInTheFrameSpace)
{
  for (const char *coeffs : {"ZZ/32003", "GF(9)"})
    {
      const PolyRing *R = std::string(coeffs) == "GF(9)" ? nullptr : ring(coeffs, vars(8));
      if (R == nullptr)
        {
          const Ring *K = rawARingGaloisField1(RingElement::make_raw(
              xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"}),
              xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"})->var(0)));
          ASSERT_NE(K, nullptr);
          R = xqtest::make_poly_ring(K, vars(8));
        }
      F4ResComputation *C = res(gb(normal_curve(R, 7)), 8);
      ASSERT_NE(C, nullptr);
      run(C);
      const SchreyerFrame &F = C->frame();
      const bool prime = std::string(coeffs) != "GF(9)";
      const size_t slots = static_cast<size_t>(F.monoid().max_monomial_size());
      size_t ints = 0, elements = 0;
      for (int l = 2; l <= F.maxLevel(); l++)
        for (const auto &e : F.elements(l))
          {
            const ResPolynomial &f = e.mSyzygy;
            ASSERT_GT(f.len, 0);
            EXPECT_EQ(f.monoms.size(), static_cast<size_t>(f.len) * slots);
            EXPECT_EQ(f.monoms.owned(), !prime) << coeffs;
            EXPECT_TRUE(check_poly(F.ring(), f, F.level(l - 1).mSchreyerOrder)) << coeffs << " level " << l;
            EXPECT_TRUE(F.monoid().is_equal(f.monoms.data(), e.mMonom));  // the lead term
            ints += f.monoms.size();
            elements++;
          }
      EXPECT_GT(elements, 100u);
      const long space = F.syzygySpace().memoryUsage();
      if (prime)
        {
          EXPECT_GE(space, static_cast<long>(ints * sizeof(int)));
          // Little is left unused: less than a quarter of each block but
          // the last.
          const size_t blocks = F.syzygySpace().numBlocks();
          EXPECT_LE(static_cast<size_t>(space) - ints * sizeof(int),
                    (blocks / 4 + 1) * ResSyzygyArena::kBlockInts * sizeof(int));
          EXPECT_GE(F.memoryUsage(), space);
        }
      else
        EXPECT_EQ(space, 0) << coeffs;
    }
}

// A host that makes frame after frame and drops them: the collector does
// not see the frames' syzygy space, yet a new frame collects once the
// spaces alive have grown by a step (32 MB, or the collected heap's size),
// so the dead frames give their blocks back (to the kept blocks, which the
// next frames take) and the space alive stays bounded instead of growing
// with every frame.
TEST(FrameResolution, DroppedFramesGiveTheirSpaceBack)
{
  const PolyRing *R = ring("ZZ/32003", vars(12));
  const Matrix *m = gb(normal_curve(R, 11));
  const size_t live0 = ResSyzygyArena::liveBytes();
  const size_t step = ResSyzygyArena::collectionStep();
  ASSERT_GE(step, ResSyzygyArena::kCollectBytes);
  size_t frameBytes = 0, most = 0, made = 0;
  // Enough frames to hold three times the collection step.
  for (int i = 0; i < 200 && made < 3 * step; i++)
    {
      F4ResComputation *C = res(m, 12);
      ASSERT_NE(C, nullptr);
      run(C);
      if (frameBytes == 0) frameBytes = static_cast<size_t>(C->frame().syzygySpace().memoryUsage());
      ASSERT_GT(frameBytes, 0u);
      made += frameBytes;
      most = std::max(most, ResSyzygyArena::liveBytes());
    }
  ASSERT_GE(made, 3 * step);
  // Stale references on the stack may keep a frame or two.
  EXPECT_LE(most, live0 + step + 3 * frameBytes);
}

// A frame with nothing to do in parallel (one slanted degree, matrices too
// small to load in parallel) computes on the calling thread, whatever the
// thread count: no worker is started for it.
TEST(FrameResolution, SmallChainStartsNoThread)
{
  const Matrix *m = gb(normal_curve(ring("ZZ/32003", vars(8)), 7));
  const int before = thread_count();
  ASSERT_GT(before, 0);
  F4ResComputation *C = res(m, 8, 0, true);
  ASSERT_NE(C, nullptr);
  run(C);
  EXPECT_EQ(C->status(), StatusDone);
  std::vector<int> t = totals(values(rawMinimalBetti(C, nullptr, nullptr)));
  while (!t.empty() && t.back() == 0) t.pop_back();
  EXPECT_EQ(t, (std::vector<int>{1, 21, 70, 105, 84, 35, 6}));
  EXPECT_EQ(thread_count(), before);
}

// The schedule by degree runs where its overlap pays: the 4x4 minors'
// fills (three slanted degrees, a few milliseconds) go level by level on
// the calling thread, whatever the thread count, and give what one thread
// gives; the 4x5 minors' are overlapped (FourByFiveMinors runs them).
TEST(FrameResolution, ScheduleByDegreeWhereItPays)
{
  auto estimate = [](F4ResComputation *C) {
    SchreyerFrame &F = C->frame();
    F.computeFrame();
    return estimateFills(F, F.hiSlantedDegree(), F.maxLength() + 1);
  };
  const PolyRing *R4 = ring("ZZ/32003", vars(16));
  const Matrix *m4 = gb(generic(R4, 4, 4));
  F4ResComputation *S = res(m4, 10, 1, false);
  FillEstimate small = estimate(S);
  EXPECT_EQ(small.mDegrees, 3);
  EXPECT_EQ(scheduleByDegreeThreads(small, 15), 1);
  EXPECT_EQ(scheduleByDegreeThreads(small, 1), 1);
  const PolyRing *R5 = xqtest::make_poly_ring(Z_mod::create(32003), vars(20));
  FillEstimate large = estimate(res(gb(generic(R5, 4, 5)), 13, 0, true));
  EXPECT_EQ(large.mDegrees, 3);
  EXPECT_GT(large.mWork, 10 * small.mWork);
  EXPECT_EQ(scheduleByDegreeThreads(large, 15), 3);
  EXPECT_EQ(scheduleByDegreeThreads(large, 2), 2);
  EXPECT_EQ(scheduleByDegreeThreads(large, 1), 1);
  // One slanted degree has nothing to overlap.
  FillEstimate one = large;
  one.mDegrees = 1;
  EXPECT_EQ(scheduleByDegreeThreads(one, 15), 1);

  run(S);
  const int before = thread_count();
  F4ResComputation *C = res(m4, 10, 0, true);
  run(C);
  EXPECT_EQ(C->status(), StatusDone);
  EXPECT_EQ(values(C->get_betti(0)), values(S->get_betti(0)));
  EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), values(rawMinimalBetti(S, nullptr, nullptr)));
  EXPECT_EQ(values(C->get_betti(5)), values(S->get_betti(5)));
  EXPECT_EQ(thread_count(), before);
}

TEST(FrameResolution, FourByFiveMinors)
{
  const PolyRing *R = xqtest::make_poly_ring(Z_mod::create(32003), vars(20));
  std::vector<std::vector<std::string>> rows(4);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 5; j++) rows[static_cast<size_t>(i)].push_back("x" + std::to_string(5 * i + j));
  F4ResComputation *C = res(gb(minors2(R, rows)), 13, 0, true);
  ASSERT_NE(C, nullptr);
  const long before = engine_shared_arena_requests();
  run(C);
  // Overlapped by degree, and its large matrices loaded in parallel (the
  // workers may be running already, from earlier work in this process).
  EXPECT_GT(engine_shared_arena_requests(), before);
  std::vector<int> b = values(rawMinimalBetti(C, nullptr, nullptr));
  ASSERT_GE(b.size(), 3u);
  int lo = b[0], len = b[2];
  auto row = [&](int d, int l0, int l1) {
    std::vector<int> r;
    for (int l = l0; l <= l1; l++) r.push_back(b[static_cast<size_t>(3 + (d - lo) * (len + 1) + l)]);
    return r;
  };
  EXPECT_EQ(row(1, 1, 6), (std::vector<int>{60, 360, 1005, 1452, 1050, 300}));
  EXPECT_EQ(row(2, 4, 10), (std::vector<int>{500, 2280, 4455, 4840, 3168, 1200, 200}));
  EXPECT_EQ(row(3, 9, 12), (std::vector<int>{35, 60, 30, 4}));
}

// A degree limit stops the fills with status 7; an interrupt with status 3,
// and the next call goes on where the last one stopped.
// The quartic curve has one slanted degree to fill (the schedule by degree
// fills it level by level), x^2, xy + y^2, y^3 two (the graph overlaps them).
TEST(FrameResolution, LimitsAndInterrupts)
{
  ScheduleByDegree graph;
  OverlapFrames overlap;
  struct Case
  {
    const Matrix *m;
    std::vector<int> totals;
  };
  const Case cases[] = {
      {gb(normal_curve(ring("ZZ/101", vars(5)), 4)), {1, 6, 8, 3}},
      {xqtest::matrix(ring("ZZ/101", {"x", "y"}), "x^2, x*y+y^2, y^3"), {1, 2, 1}},
  };
  for (const Case &c : cases)
    for (bool byDegree : {false, true})
      {
        const Matrix *m = c.m;
        F4ResComputation *C = res(m, 5, 2, byDegree);
        Xq_arrayint deg = Xq_makearrayint(1);
        deg->array[0] = 0;
        C->set_stop_conditions(false, deg, -1, -1, -1, -1, -1, false, nullptr);
        C->start_computation();
        EXPECT_EQ(C->status(), StatusDegreeBound);
        std::vector<int> partial = values(C->get_betti(5));
        int *flag = static_cast<int *>(TS_Get_Local(interrupts_interruptedFlag_id));
        *flag = 1;
        run(C);
        EXPECT_EQ(C->status(), StatusInterrupted);
        EXPECT_EQ(values(C->get_betti(5)), partial);
        *flag = 0;
        run(C);
        EXPECT_EQ(C->status(), StatusDone);
        std::vector<int> t = totals(values(rawMinimalBetti(C, nullptr, nullptr)));
        while (!t.empty() && t.back() == 0) t.pop_back();
        EXPECT_EQ(t, c.totals) << byDegree;
      }
}

// A frame built beside the fills stops them at a degree limit where a
// frame built first does, and resumes to the same resolution.
TEST(FrameResolution, FrameBuiltBesideTheFills)
{
  const PolyRing *R = ring("ZZ/32003", vars(16));
  std::vector<std::vector<std::string>> rows(4);
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) rows[static_cast<size_t>(i)].push_back("x" + std::to_string(4 * i + j));
  const Matrix *m = gb(minors2(R, rows));
  auto limited = [&](int threads) {
    F4ResComputation *C = res(m, 10, threads, false);
    Xq_arrayint deg = Xq_makearrayint(1);
    deg->array[0] = 1;
    C->set_stop_conditions(false, deg, -1, -1, -1, -1, -1, false, nullptr);
    C->start_computation();
    EXPECT_EQ(C->status(), StatusDegreeBound);
    return C;
  };
  F4ResComputation *S = limited(1);
  const std::vector<int> partial = values(S->get_betti(5));
  run(S);
  const std::vector<int> status = values(S->get_betti(5));
  const std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
  OverlapFrames overlap;
  for (int threads : {2, 4})
    {
      F4ResComputation *C = limited(threads);
      EXPECT_EQ(values(C->get_betti(5)), partial) << threads;
      run(C);
      EXPECT_EQ(C->status(), StatusDone);
      EXPECT_EQ(values(C->get_betti(5)), status) << threads;
      EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal) << threads;
      for (int l = 1; l < 8; l++) EXPECT_TRUE(C->get_matrix(l)->is_equal(*S->get_matrix(l))) << threads << " level " << l;
    }
  // A host that allows no worker: this thread builds the frame itself.
  {
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    F4ResComputation *C = res(m, 10, 4, false);
    run(C);
    EXPECT_EQ(C->status(), StatusDone);
    EXPECT_EQ(values(C->get_betti(5)), status);
    EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal);
  }
}

// Over an exterior algebra the residue field has the infinite resolution
// with Betti numbers 1, 2, 3, ...; the frame adds one syzygy x_i * e per
// skew variable of each element's monomial.
TEST(FrameResolution, ExteriorAlgebra)
{
  const PolyRing *P = ring("ZZ/101", {"x", "y"});
  Xq_arrayint skew = Xq_makearrayint(2);
  skew->array[0] = 0;
  skew->array[1] = 1;
  const SkewPolynomialRing *E = SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), skew);
  ASSERT_NE(E, nullptr);
  F4ResComputation *C = res(xqtest::matrix(E, "x, y"), 5);
  ASSERT_NE(C, nullptr);
  run(C);
  std::vector<int> t = totals(values(rawMinimalBetti(C, nullptr, nullptr)));
  EXPECT_EQ(t, (std::vector<int>{1, 2, 3, 4, 5}));
  for (int l = 2; l <= 4; l++)
    EXPECT_TRUE(((*C->get_matrix(l - 1)) * (*C->get_matrix(l)))->is_zero()) << "level " << l;
}

// Loaded in parallel, the products of an exterior algebra keep their signs
// (and those that vanish stay out): the same matrices at every thread count.
TEST(FrameResolution, ExteriorAlgebraThreadsAgree)
{
  ParallelLoads parallel;
  const PolyRing *P = ring("ZZ/101", vars(5));
  Xq_arrayint skew = Xq_makearrayint(5);
  for (int i = 0; i < 5; i++) skew->array[i] = i;
  const SkewPolynomialRing *E = SkewPolynomialRing::create(P->getCoefficients(), P->getMonoid(), skew);
  ASSERT_NE(E, nullptr);
  const Matrix *m = xqtest::matrix(E, "x0*x1, x2*x3, x1*x4, x0*x3*x4");
  F4ResComputation *S = res(m, 7);
  ASSERT_NE(S, nullptr);
  run(S);
  std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
  for (int threads : {2, 4, 15})
    {
      F4ResComputation *C = res(m, 7, threads, false);
      ASSERT_NE(C, nullptr);
      run(C);
      EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal) << threads;
      for (int l = 1; l <= 7; l++)
        EXPECT_TRUE(C->get_matrix(l)->is_equal(*S->get_matrix(l))) << threads << " level " << l;
    }
}

// A module with two generators: the frame follows the components.
TEST(FrameResolution, ModuleInput)
{
  const PolyRing *R = ring("ZZ/101", {"x", "y", "z"});
  // The cokernel of a 2x3 matrix whose columns are a Groebner basis.
  const Matrix *m = gb(xqtest::matrix(R, std::vector<std::vector<std::string>>{{"x", "y", "0"}, {"0", "x", "z"}}));
  F4ResComputation *C = res(m, 4);
  ASSERT_NE(C, nullptr);
  run(C);
  std::vector<int> b4 = values(C->get_betti(4));
  ResolutionComputation *A1 = ResolutionComputation::choose_res(m, true, 4, false, 0, 1, 0, 0, false);
  ASSERT_NE(A1, nullptr);
  A1->start_computation();
  std::vector<int> t1 = totals(values(A1->get_betti(0))), t4 = totals(b4);
  while (!t1.empty() && t1.back() == 0) t1.pop_back();
  while (!t4.empty() && t4.back() == 0) t4.pop_back();
  EXPECT_EQ(t4, t1);
  for (int l = 2; l <= 3; l++)
    EXPECT_TRUE(((*C->get_matrix(l - 1)) * (*C->get_matrix(l)))->is_zero()) << "level " << l;
}

// The one-thread load of a frame matrix (monomial work unrolled by the
// ring's number of variables, a reducer row's own column taken without a
// lookup) against the parallel load, which takes neither shortcut.  Rings
// whose exponent words fill their last four wholly or in part, below four,
// beyond 32 variables, with the input's variables at both ends: one
// thread's matrices are those of the parallel load, entry for entry.
TEST(FrameResolution, OneThreadLoadAgreesWithParallelLoad)
{
  ParallelLoads parallel;
  for (int n : {3, 4, 6, 8, 9, 10, 11, 12, 13, 30, 32, 33, 40})
    {
      const PolyRing *R = ring("ZZ/32003", vars(n));
      std::vector<int> a, b;
      if (n <= 11)
        // The normal curve of degree n-1: every variable.
        for (int i = 0; i + 1 < n; i++)
          {
            a.push_back(i);
            b.push_back(i + 1);
          }
      else
        // A generic 2 x 5 matrix spread over the variables, the first and
        // the last among them.
        for (int j = 0; j < 5; j++)
          {
            a.push_back(j * (n - 1) / 9);
            b.push_back((j + 5) * (n - 1) / 9);
          }
      std::vector<std::vector<std::string>> rows(2);
      for (size_t j = 0; j < a.size(); j++)
        {
          rows[0].push_back("x" + std::to_string(a[j]));
          rows[1].push_back("x" + std::to_string(b[j]));
        }
      const Matrix *m = gb(minors2(R, rows));
      F4ResComputation *S = res(m, n + 1);
      F4ResComputation *C = res(m, n + 1, 4);
      ASSERT_NE(S, nullptr);
      ASSERT_NE(C, nullptr);
      run(S);
      run(C);
      std::vector<int> minimal = values(rawMinimalBetti(S, nullptr, nullptr));
      EXPECT_EQ(values(rawMinimalBetti(C, nullptr, nullptr)), minimal) << n << " variables";
      EXPECT_EQ(values(C->get_betti(0)), values(S->get_betti(0))) << n << " variables";
      int levels = 0;
      for (int l = 1; l <= n; l++)
        {
          const Matrix *s = S->get_matrix(l);
          if (s->n_cols() == 0) break;
          levels++;
          EXPECT_TRUE(C->get_matrix(l)->is_equal(*s)) << n << " variables, level " << l;
        }
      // Eagon-Northcott: as many levels as the matrix has columns, less one.
      EXPECT_EQ(levels, static_cast<int>(a.size()) - 1) << n << " variables";
    }
}
