// The degree-zero maps of a frame: their matrices, and the dense and
// sparse ranks of every map agreeing over the prime-field kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/aring.hpp"
#include "interface/xq-types.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/computations/ffpack-interface.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "rings/ZZp.hpp"
#include "schreyer-resolutions/res-degree-zero-map.hpp"
#include "schreyer-resolutions/res-f4-computation.hpp"
#include "schreyer-resolutions/res-schreyer-frame.hpp"
#include "support/polys.hpp"

namespace {

// A computed frame resolution of the 2x2 minors of a generic matrix (its
// frame is not minimal).
F4ResComputation *minors_resolution(const Ring *K, int rows, int cols)
{
  std::vector<std::string> names;
  for (int i = 0; i < rows * cols; i++) names.push_back("x" + std::to_string(i));
  const PolyRing *R = xqtest::make_poly_ring(K, names);
  auto x = [&](int i, int j) { return "x" + std::to_string(i * cols + j); };
  std::vector<std::string> gens;
  for (int i = 0; i < rows; i++)
    for (int k = i + 1; k < rows; k++)
      for (int j = 0; j < cols; j++)
        for (int l = j + 1; l < cols; l++)
          gens.push_back(x(i, j) + "*" + x(k, l) + "-" + x(i, l) + "*" + x(k, j));
  const Matrix *m = xqtest::matrix(R, std::vector<std::vector<std::string>>{gens});
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(m, false, 0, w, false, -1, 0, 0, 0, 10);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  clear_error();
  auto *C = dynamic_cast<F4ResComputation *>(createF4Res(G->get_gb(), rows * cols + 1, 0, 1, false));
  EXPECT_NE(C, nullptr) << error_message();
  C->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  C->start_computation();
  return C;
}

// Every map, dense and sparse, over ZZ/p by tables, on FLINT, and the
// classic ZZ/p (whose values are balanced residues too); the totals of
// the ranks are those the minimal Betti numbers need.
TEST(FrameDegreeZeroMaps, DenseAndSparseRanksAgree)
{
  struct Case
  {
    const char *name;
    const Ring *K;
  };
  const Case cases[] = {
      {"ZZ/101 by tables", rawARingZZp(101)},
      {"ZZ/1000003 on FLINT", rawARingZZpFlint(1000003)},
      {"classic ZZ/32003", Z_mod::create(32003)},
      {"ZZ/32003 by fflas-ffpack", rawARingGaloisField(32003, 1)},
      {"ZZ/2147483647 on FLINT", rawARingZZpFlint(2147483647)},
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.name);
      F4ResComputation *C = minors_resolution(c.K, 3, 3);
      ASSERT_NE(C, nullptr);
      SchreyerFrame &F = C->frame();
      int lo, hi, len;
      F.getBounds(lo, hi, len);
      int total = 0, nonzero = 0;
      for (int L = 1; L <= len; L++)
        for (int s = lo; s <= hi; s++)
          {
            int dense = F.rankUsingDenseMatrix(s, L), sparse = F.rankUsingSparseMatrix(s, L);
            EXPECT_EQ(dense, sparse) << "(" << s << "," << L << ")";
            // The other dense road (fflas-ffpack where the prime allows it).
            const long small = SchreyerFrame::denseRankSmallEntries.exchange(-1);
            EXPECT_EQ(F.rankUsingDenseMatrix(s, L), dense) << "(" << s << "," << L << ")";
            SchreyerFrame::denseRankSmallEntries = small;
            EXPECT_EQ(F.rank(s, L), dense);
            // On residues read straight from the syzygies: the same
            // entries as the generator's columns, and the same rank.
            DegreeZeroMapGenerator G(F, s, L);
            const auto p = static_cast<uint32_t>(c.K->characteristic());
            DegreeZeroResidues R;
            residuesFromSparseMatrixGenerator(G, p, R);
            ASSERT_EQ(R.start.size(), static_cast<size_t>(G.numColumns()) + 1);
            EXPECT_EQ(R.numRows, G.numRows());
            long entries = 0;
            for (auto it = G.begin(); it != G.end(); it.increment())
              for (size_t k = 0; k < it.rows().size(); k++)
                {
                  const size_t j = static_cast<size_t>(it.column());
                  int64_t w = ((it.values()[k] % p) + p) % p;
                  if (w == 0) continue;
                  const size_t at = static_cast<size_t>(entries);
                  ASSERT_GE(at, R.start[j]);
                  ASSERT_LT(at, R.start[j + 1]);
                  EXPECT_EQ(R.rows[at], it.rows()[k]);
                  EXPECT_EQ(static_cast<int64_t>(R.residues[at]), w);
                  entries++;
                }
            EXPECT_EQ(R.numEntries(), entries);
            EXPECT_EQ(rankOfResidues(R, p), dense);
            total += dense;
            if (dense > 0) nonzero++;
          }
      // The frame is not minimal: some maps have rank.
      EXPECT_GT(nonzero, 0);
      EXPECT_GT(total, 0);
    }
}

// The generator's matrix, its dense forms and the scalar block of the map
// that the computation hands out are the same map.
TEST(FrameDegreeZeroMaps, MatricesOfTheMap)
{
  const Ring *K = rawARingZZp(101);
  F4ResComputation *C = minors_resolution(K, 3, 3);
  ASSERT_NE(C, nullptr);
  SchreyerFrame &F = C->frame();
  int lo, hi, len;
  F.getBounds(lo, hi, len);
  int nonempty = 0;
  for (int L = 1; L <= len; L++)
    for (int s = lo; s <= hi; s++)
      {
        SCOPED_TRACE("(" + std::to_string(s) + "," + std::to_string(L) + ")");
        DegreeZeroMapGenerator G(F, s, L);
        const Matrix *M = matrixFromSparseMatrixGenerator(G);
        ASSERT_EQ(M->n_rows(), G.numRows());
        ASSERT_EQ(M->n_cols(), G.numColumns());
        const Matrix *B = C->get_matrix(L, s + L);
        ASSERT_NE(B, nullptr);
        ASSERT_EQ(B->n_rows(), M->n_rows());
        ASSERT_EQ(B->n_cols(), M->n_cols());
        Xq::ARingZZpFFPACK P(101);
        ffpackInterface::FieldMatrix D(P, 0, 0), T(P, 0, 0);
        setDMatFromSparseMatrixGenerator(G, D);
        setDMatFromSparseMatrixGeneratorTransposed(G, T);
        ASSERT_EQ(D.numRows(), static_cast<size_t>(M->n_rows()));
        ASSERT_EQ(T.numRows(), static_cast<size_t>(M->n_cols()));
        long entries = 0;
        for (int r = 0; r < M->n_rows(); r++)
          for (int j = 0; j < M->n_cols(); j++)
            {
              ring_elem a = M->elem(r, j);
              EXPECT_TRUE(K->is_equal(a, B->elem(r, j)));
              long v = K->coerceToLongInteger(a).second;
              long want = ((v % 101) + 101) % 101;
              EXPECT_EQ(static_cast<long>(D.entry(static_cast<size_t>(r), static_cast<size_t>(j))), want);
              EXPECT_EQ(static_cast<long>(T.entry(static_cast<size_t>(j), static_cast<size_t>(r))), want);
              if (!K->is_zero(a)) entries++;
            }
        EXPECT_EQ(entries, G.numEntries());
        if (M->n_rows() > 0 && M->n_cols() > 0) nonempty++;
      }
  EXPECT_GT(nonempty, 0);
  // Below level 1 a map is empty.
  DegreeZeroMapGenerator G0(F, lo, 0);
  EXPECT_EQ(G0.numRows(), 0);
  EXPECT_EQ(G0.numColumns(), 0);
  EXPECT_TRUE(G0.begin() == G0.end());
}

// An empty map has rank 0; traced, its density shows as 1.
TEST(FrameDegreeZeroMaps, TraceOfAnEmptyMap)
{
  F4ResComputation *C = minors_resolution(rawARingZZp(101), 2, 3);
  ASSERT_NE(C, nullptr);
  SchreyerFrame &F = C->frame();
  int lo, hi, len;
  F.getBounds(lo, hi, len);
  int saved = Xq_gbTrace;
  Xq_gbTrace = 2;
  testing::internal::CaptureStdout();
  int r = F.rank(hi + 5, 1);
  std::string out = testing::internal::GetCapturedStdout();
  Xq_gbTrace = saved;
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out, "  rank(1," + std::to_string(hi + 5) + ") size = 0 x 0 frac non-zero= 1\n");
}

}  // namespace
