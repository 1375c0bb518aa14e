// Conversions between F4 polynomials and engine vectors, and a coefficient
// matrix as a mutable matrix.
#include <gtest/gtest.h>

#include "f4-test-support.hpp"
#include "f4/f4-xq-interface.hpp"
#include "free-modules/freemod.hpp"
#include "matrices/mutable-matrix.hpp"
#include "platform/computations/f4gb.hpp"
#include "platform/rings/monoid.hpp"

namespace {

struct Conversion
{
  const PolyRing *R;
  VectorArithmetic va;
  MonomialInfo M;
  Conversion(const PolyRing *R0, int rank)
      : R(R0),
        va(R0->getCoefficients()),
        M(R0->n_vars(), R0->getMonoid()->getMonomialOrdering(),
          std::vector<int>(static_cast<size_t>(R0->n_vars()), 1),
          std::vector<int>(static_cast<size_t>(rank), 0))
  {
  }
};

TEST(F4toXqInterface, RoundTripOfColumns)
{
  for (const char *K : {"ZZ/101", "ZZ/101:flint"})
    {
      const PolyRing *R = xqtest::make_poly_ring(K, {"x", "y", "z"}, "grevlex,Position=>Up");
      Conversion C(R, 2);
      // A zero column, one in component 0, one spread over both.
      const Matrix *m = xqtest::matrix(R, "0, x^2-3*y*z, x*y+z^2; 0, 0, 5*x^2-y^2+x*z");
      gb_array gens;
      F4toXqInterface::from_Xq_matrix(&C.va, &C.M, m, gens);
      ASSERT_EQ(gens.size(), 3u);
      EXPECT_EQ(gens[0]->poly.len, 0);
      EXPECT_EQ(F4toXqInterface::to_Xq_vec(&C.va, &C.M, gens[0]->poly, m->rows()), nullptr);
      EXPECT_EQ(gens[2]->poly.len, 5);
      // Terms in decreasing F4 order: the lead lies in the larger component.
      EXPECT_EQ(gens[2]->poly.monoms[1], 1);
      for (int k = 1; k < gens[2]->poly.len; k++)
        EXPECT_GT(C.M.compare(gens[2]->poly.monoms + (k - 1) * C.M.nslots,
                              gens[2]->poly.monoms + k * C.M.nslots),
                  0);
      const Matrix *back = F4toXqInterface::to_Xq_matrix(&C.va, &C.M, gens, m->rows());
      EXPECT_EQ(xqtest::str(back), xqtest::str(m)) << K;
      for (gbelem *g : gens)
        {
          if (!g->poly.coeffs.isNull()) C.va.deallocateElementArray(g->poly.coeffs);
          std::free(g->poly.monoms);
          delete g;
        }
    }
}

TEST(F4toXqInterface, CoefficientMatrixAsMutableMatrix)
{
  // Mutable matrices need a coefficient ring of the ARing family.
  const PolyRing *R = xqtest::make_poly_ring("ZZ/101", {"a", "b", "c", "d"});
  GBComputation *G = f4test::make_f4(xqtest::matrix(R, "b^2-a*c, b*c-a*d, c^2-b*d"));
  G->start_computation();
  ASSERT_EQ(G->status(), StatusDone);
  F4GB *E = const_cast<F4GB *>(dynamic_cast<F4Computation *>(G)->engine());
  coefficient_matrix *mat = const_cast<coefficient_matrix *>(E->last_matrix());
  ASSERT_GT(mat->rows.size(), 0u);
  Conversion C(R, 1);
  MutableMatrix *A = F4toXqInterface::to_Xq_MutableMatrix(&C.va, mat, E->gens, E->gb);
  ASSERT_NE(A, nullptr) << take_error_message();
  EXPECT_EQ(A->n_rows(), mat->rows.size());
  EXPECT_EQ(A->n_cols(), mat->columns.size());
  // Every row's entries sit in its columns, the first one of a reducer row
  // is one.
  const row_elem &r0 = mat->rows[0];
  ring_elem e;
  A->get_entry(0, static_cast<size_t>(r0.comps[0]), e);
  EXPECT_TRUE(R->getCoefficients()->is_equal(e, R->getCoefficients()->one()));
  int nonzero = 0;
  for (size_t r = 0; r < A->n_rows(); r++)
    for (size_t c = 0; c < A->n_cols(); c++)
      {
        A->get_entry(r, c, e);
        nonzero += !R->getCoefficients()->is_zero(e);
      }
  int expected = 0;
  for (const row_elem &r : mat->rows) expected += r.len;
  EXPECT_EQ(nonzero, expected);
}

}  // namespace
