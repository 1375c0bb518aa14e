// Sparse Gaussian elimination over fields: ranks against the dense ranks
// of mutable matrices, the basis queries, syzygies, lifts and interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "free-modules/freemod.hpp"
#include "interface/aring.hpp"
#include "matrices/matrix-con.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/computations/gauss-elim.hpp"
#include "platform/host/host.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/text/buffer.hpp"
#include "platform/text/error.hpp"
#include "ring-elements/ring-element.hpp"
#include "rings/polyquotient.hpp"
#include "rings/ZZp.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

const Ring *gf9()
{
  static const Ring *K = [] {
    const auto *Q = xqtest::quotient_ring("ZZ/3", {"a"}, {"a^2+a+2"});
    return rawARingGaloisField1(RingElement::make_raw(Q, Q->var(0)));
  }();
  return K;
}

// A random sparse nrows x ncols matrix of rank at most r: B (nrows x r)
// times C (r x ncols), both with the given chance of a nonzero entry, plus
// a copy of column 0 and a zero column at the end.
const Matrix *random_low_rank(const Ring *K, int nrows, int ncols, int r, double density,
                              unsigned seed)
{
  std::mt19937 gen(seed);
  std::bernoulli_distribution nz(density);
  std::uniform_int_distribution<long> val(-40, 40);
  std::uniform_int_distribution<int> pw(0, 7);
  const bool extension = K == gf9();
  auto random_elem = [&] {
    ring_elem a = K->from_long(val(gen));
    if (extension) a = K->mult(a, K->power(K->var(0), pw(gen)));
    return a;
  };
  auto random_matrix = [&](int rows, int cols) {
    MatrixConstructor mat(K->make_FreeModule(rows), K->make_FreeModule(cols));
    for (int c = 0; c < cols; c++)
      for (int i = 0; i < rows; i++)
        if (nz(gen)) mat.set_entry(i, c, random_elem());
    return mat.to_matrix();
  };
  const Matrix *P = *random_matrix(nrows, r) * *random_matrix(r, ncols);
  MatrixConstructor out(K->make_FreeModule(nrows), K->make_FreeModule(ncols + 2));
  for (int c = 0; c < ncols; c++) out.set_column(c, K->copy_vec(P->elem(c)));
  if (ncols > 0) out.set_column(ncols, K->copy_vec(P->elem(0)));
  return out.to_matrix();
}

GaussElimComputation *eliminate(const Matrix *M, int collect_syz, int n_syz)
{
  auto *G = new GaussElimComputation(M, collect_syz, n_syz);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

struct RankCase
{
  const char *name;
  const Ring *K;
  int nrows, ncols, r;
  double density;
  unsigned seed;
  const Ring *reference;  // for the dense rank when K has no mutable matrices
};

size_t dense_rank(const Matrix *M)
{
  MutableMatrix *A = MutableMatrix::from_matrix(M, true);
  EXPECT_NE(A, nullptr);
  return A == nullptr ? 0 : A->rank();
}

// Ranks equal the dense ranks of the same matrices; the basis spans the
// columns, its lead rows are distinct, and with the change of basis kept
// M * change = gb and M * syzygies = 0, with ncols - rank syzygies.
TEST(GaussElim, RanksAndBasesOverEveryField)
{
  const RankCase cases[] = {
      {"classic ZZ/32003", Z_mod::create(32003), 60, 50, 20, 0.08, 1, rawARingZZp(32003)},
      {"ZZ/101 by tables", rawARingZZp(101), 40, 70, 30, 0.1, 2, nullptr},
      {"ZZ/2 by tables", rawARingZZp(2), 30, 30, 25, 0.15, 3, nullptr},
      {"ZZ/32003 by fflas-ffpack", rawARingGaloisField(32003, 1), 50, 40, 35, 0.06, 4, nullptr},
      {"ZZ/1000003 on FLINT", rawARingZZpFlint(1000003), 80, 60, 40, 0.04, 5, nullptr},
      {"GF(9)", gf9(), 30, 40, 12, 0.15, 6, nullptr},
      {"QQ", xqtest::coefficient_ring("QQ"), 25, 25, 10, 0.2, 7, nullptr},
      {"very sparse", Z_mod::create(32003), 400, 300, 250, 0.004, 8, rawARingZZp(32003)},
      {"no rows", rawARingZZp(101), 0, 5, 0, 0.5, 9, nullptr},
  };
  for (const RankCase &c : cases)
    {
      SCOPED_TRACE(c.name);
      ASSERT_NE(c.K, nullptr);
      const Matrix *M = random_low_rank(c.K, c.nrows, c.ncols, c.r, c.density, c.seed);
      size_t dense = dense_rank(c.reference == nullptr ? M
                                : random_low_rank(c.reference, c.nrows, c.ncols, c.r, c.density, c.seed));
      GaussElimComputation *G = eliminate(M, 1, -1);
      ASSERT_EQ(G->status(), StatusDone);
      EXPECT_EQ(G->rank(), static_cast<int>(dense));
      EXPECT_EQ(G->get_initial(-1)->n_cols(), static_cast<int>(dense));
      EXPECT_EQ(GaussElimComputation::rank_of(M), static_cast<int>(dense));
      EXPECT_EQ(G->get_mingens()->n_cols(), static_cast<int>(dense));
      EXPECT_EQ(G->contains(M), -1);
      EXPECT_TRUE(G->matrix_remainder(M)->is_zero());

      const Matrix *gb = G->get_gb();
      std::vector<bool> seen(static_cast<size_t>(c.nrows), false);
      for (int j = 0; j < gb->n_cols(); j++)
        {
          vec v = gb->elem(j);
          ASSERT_NE(v, nullptr);
          EXPECT_TRUE(c.K->is_equal(v->coeff, c.K->one()));  // monic
          EXPECT_FALSE(seen[static_cast<size_t>(v->comp)]);
          seen[static_cast<size_t>(v->comp)] = true;
        }
      EXPECT_TRUE(((*(*M * *G->get_change())) - *gb)->is_zero());
      const Matrix *syz = G->get_syzygies();
      EXPECT_EQ(syz->n_cols(), M->n_cols() - static_cast<int>(dense));
      if (syz->n_cols() > 0)
        {
          EXPECT_TRUE((*M * *syz)->is_zero());
        }

      // A combination of the columns lifts; a unit vector outside the span
      // does not, and its remainder keeps it.
      if (M->n_cols() > 0 && M->n_rows() > 0)
        {
          const Matrix *X = random_low_rank(c.K, M->n_cols(), 3, 3, 0.3, c.seed + 100);
          const Matrix *B = *M * *X;
          const Matrix *rem = nullptr, *quot = nullptr;
          EXPECT_TRUE(G->matrix_lift(B, &rem, &quot));
          EXPECT_TRUE(rem->is_zero());
          EXPECT_TRUE((*(*M * *quot) - *B)->is_zero());
          int free_row = -1;
          for (int i = 0; i < c.nrows && free_row < 0; i++)
            if (!seen[static_cast<size_t>(i)]) free_row = i;
          if (free_row >= 0)
            {
              MatrixConstructor e(M->rows(), 1);
              e.set_entry(free_row, 0, c.K->one());
              const Matrix *E = e.to_matrix();
              EXPECT_EQ(G->contains(E), 0);
              EXPECT_FALSE(G->matrix_lift(E, &rem, &quot));
              EXPECT_TRUE(rem->is_equal(*E));
            }
        }
    }
}

// Without the change of basis (the ranks' form): no syzygies, an empty
// change matrix, and lifting refused.
TEST(GaussElim, WithoutChangeOfBasis)
{
  const Ring *K = rawARingZZp(101);
  const Matrix *M = random_low_rank(K, 20, 20, 8, 0.2, 11);
  GaussElimComputation *G = eliminate(M, 0, 0);
  EXPECT_EQ(G->rank(), static_cast<int>(dense_rank(M)));
  EXPECT_EQ(G->get_syzygies()->n_cols(), 0);
  EXPECT_EQ(G->get_change()->n_rows(), 0);
  const Matrix *rem = nullptr, *quot = nullptr;
  clear_error();
  EXPECT_FALSE(G->matrix_lift(M, &rem, &quot));
  EXPECT_EQ(std::string(error_message()), "the change of basis was not kept: cannot lift");

  buffer o;
  G->text_out(o);
  EXPECT_EQ(o.to_std_string(), "Gaussian elimination: " + std::to_string(G->rank()) + " pivots, 0 syzygies\n");
  G->remove_gb();
  EXPECT_EQ(G->rank(), 0);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->get_initial(-1)->n_cols(), static_cast<int>(dense_rank(M)));
}

// Without the change of basis a prime field's columns are eliminated on
// residues: the same pivots as in the ring (which the change of basis
// forces), whatever the queries and an interrupt in between.
TEST(GaussElim, ResiduesGiveTheRingsPivots)
{
  struct Case
  {
    const char *name;
    const Ring *K;
  };
  const Case cases[] = {
      {"classic ZZ/32003", Z_mod::create(32003)},
      {"ZZ/2 by tables", rawARingZZp(2)},
      {"ZZ/101 by tables", rawARingZZp(101)},
      {"ZZ/32003 by fflas-ffpack", rawARingGaloisField(32003, 1)},
      {"ZZ/2147483647 on FLINT", rawARingZZpFlint(2147483647)},
  };
  unsigned seed = 20;
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.name);
      ASSERT_NE(c.K, nullptr);
      const Matrix *M = random_low_rank(c.K, 150, 120, 70, 0.03, seed++);
      GaussElimComputation *ring = eliminate(M, 1, -1);
      GaussElimComputation *res = eliminate(M, 0, 0);
      ASSERT_EQ(res->status(), StatusDone);
      EXPECT_EQ(res->rank(), ring->rank());
      EXPECT_TRUE(res->get_initial(-1)->is_equal(*ring->get_initial(-1)));
      EXPECT_TRUE(res->get_gb()->is_equal(*ring->get_gb()));
      EXPECT_TRUE(res->get_mingens()->is_equal(*ring->get_mingens()));
      const Matrix *N = random_low_rank(c.K, 150, 5, 5, 0.2, seed++);
      EXPECT_TRUE(res->matrix_remainder(N)->is_equal(*ring->matrix_remainder(N)));

      // Interrupted, asked for its basis so far, and resumed in the ring.
      auto *G = new GaussElimComputation(M, 0, 0);
      G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
      host::raise_interrupt_after(2);
      G->start_computation();
      host::clear_interrupt();
      ASSERT_EQ(G->status(), StatusInterrupted);
      EXPECT_EQ(G->get_gb()->n_cols(), G->rank());
      G->start_computation();
      ASSERT_EQ(G->status(), StatusDone);
      EXPECT_TRUE(G->get_gb()->is_equal(*ring->get_gb()));
    }
}

// Columns handed over as residues (unsorted, with zero residues and
// negative representatives reduced by the caller) give the pivots the ring
// elimination gives: lead rows, residues and source columns.  Zero maps,
// full rank, empty rows and columns, and primes up to 2^31 - 1.
TEST(GaussElim, ResidueColumnsGiveTheRingsPivots)
{
  struct Case
  {
    const char *name;
    unsigned long p;
    int nrows, ncols, r;
    double density;
  };
  const Case cases[] = {
      {"ZZ/2", 2, 40, 50, 30, 0.1},
      {"ZZ/3 full rank", 3, 30, 40, 30, 0.3},
      {"ZZ/32003 very sparse", 32003, 500, 300, 200, 0.005},
      {"ZZ/32003 square full rank", 32003, 60, 60, 60, 0.1},
      {"ZZ/1000003", 1000003, 80, 120, 50, 0.04},
      {"ZZ/2147483647", 2147483647, 70, 50, 40, 0.06},
      {"zero map", 101, 20, 30, 0, 0.2},
      {"no rows", 101, 0, 7, 0, 0.2},
      {"no columns", 101, 9, 0, 0, 0.2},
  };
  unsigned seed = 40;
  for (const Case &c : cases)
    {
      SCOPED_TRACE(c.name);
      const Ring *K = rawARingZZpFlint(c.p);
      ASSERT_NE(K, nullptr);
      // Empty rows and columns come from the zero column, and from rows
      // the factors never reach at this density.
      const Matrix *M = c.r == 0 ? MatrixConstructor(K->make_FreeModule(c.nrows), c.ncols).to_matrix()
                                 : random_low_rank(K, c.nrows, c.ncols, c.r, c.density, seed++);
      GaussElimComputation *ring = eliminate(M, 1, -1);
      ResidueElimination E(static_cast<uint32_t>(c.p), M->n_rows());
      int pivots = 0;
      for (int j = 0; j < M->n_cols(); j++)
        {
          std::vector<int> rows;
          std::vector<uint32_t> residues;
          for (vecterm *t = M->elem(j); t != nullptr; t = t->next)
            {
              long a = K->coerceToLongInteger(t->coeff).second % static_cast<long>(c.p);
              rows.push_back(t->comp);
              residues.push_back(static_cast<uint32_t>(a < 0 ? a + static_cast<long>(c.p) : a));
            }
          // Rows in increasing order, and a zero residue among them.
          std::reverse(rows.begin(), rows.end());
          std::reverse(residues.begin(), residues.end());
          if (c.nrows > 0 && std::find(rows.begin(), rows.end(), 0) == rows.end())
            {
              rows.push_back(0);
              residues.push_back(0);
            }
          if (E.addColumn(rows.data(), residues.data(), rows.size(), j)) pivots++;
        }
      ASSERT_EQ(E.rank(), ring->rank());
      EXPECT_EQ(pivots, E.rank());
      const Matrix *gb = ring->get_gb();
      const Matrix *mingens = ring->get_mingens();
      ASSERT_EQ(gb->n_cols(), E.rank());
      for (int k = 0; k < E.rank(); k++)
        {
          SCOPED_TRACE("pivot " + std::to_string(k));
          size_t n = 0;
          for (vecterm *t = gb->elem(k); t != nullptr; t = t->next, n++)
            {
              ASSERT_LT(n, E.pivotLength(k));
              EXPECT_EQ(E.pivotRows(k)[n], t->comp);
              long a = K->coerceToLongInteger(t->coeff).second % static_cast<long>(c.p);
              EXPECT_EQ(static_cast<long>(E.pivotResidues(k)[n]), a < 0 ? a + static_cast<long>(c.p) : a);
            }
          EXPECT_EQ(n, E.pivotLength(k));
          EXPECT_EQ(E.pivotResidues(k)[0], 1u);
          EXPECT_TRUE(K->is_equal(mingens->elem(k), M->elem(E.pivotColumn(k))));
        }
      // Cleared, it starts over with the same columns.
      E.clear();
      EXPECT_EQ(E.rank(), 0);
    }
}

// An interrupt stops between columns with status 3; the next call goes on
// and the rank is the same.  A caller that needs a whole rank turns the
// polling off.
TEST(GaussElim, InterruptAndResume)
{
  const Ring *K = rawARingZZp(32003);
  const Matrix *M = random_low_rank(K, 300, 300, 200, 0.01, 12);
  int want = static_cast<int>(dense_rank(M));
  auto *G = new GaussElimComputation(M, 0, 0);
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  host::raise_interrupt_after(3);
  G->start_computation();
  host::clear_interrupt();
  EXPECT_EQ(G->status(), StatusInterrupted);
  EXPECT_LT(G->rank(), want);
  G->start_computation();
  EXPECT_EQ(G->status(), StatusDone);
  EXPECT_EQ(G->rank(), want);

  host::raise_interrupt();
  EXPECT_EQ(GaussElimComputation::rank_of(M), want);
  host::clear_interrupt();
}

// Over a ring that is no field a pivot may not be a unit: an error.
TEST(GaussElim, RefusesNonUnitPivots)
{
  const Ring *Z = xqtest::coefficient_ring("ZZ");
  MatrixConstructor m(Z->make_FreeModule(2), 1);
  m.set_entry(1, 0, Z->from_long(2));
  const Matrix *M = m.to_matrix();
  clear_error();
  GaussElimComputation *G = eliminate(M, 0, 0);
  EXPECT_EQ(G->status(), StatusFailed);
  EXPECT_EQ(std::string(error_message()), "Gaussian elimination needs a field: a pivot is not a unit");
  EXPECT_EQ(GaussElimComputation::rank_of(M), -1);
}

}  // namespace
