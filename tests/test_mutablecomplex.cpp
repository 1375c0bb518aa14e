// Mutable complexes through their boundary functions: pruning over
// ZZ/101 and ZZ, polynomial, local and quotient rings, the live ranks, the
// text, the pruning morphisms, the flags and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "interface/mutable-complex.hpp"
#include "interface/mutable-matrix-fixture.hpp"
#include "interface/xq-mem.hpp"
#include "mutablecomplex.hpp"
#include "newdelete.hpp"
#include "platform/computations/comp-gb.hpp"
#include "platform/rings/polyring.hpp"
#include "rings/localring.hpp"
#include "rings/polyquotient.hpp"
#include "support/polys.hpp"
#include "support/qrings.hpp"

namespace {

using Maps = gc_vector<MutableMatrix *>;

class MutableComplexTest : public mmtest::BoundaryTest
{
 protected:
  static engine_RawMutableMatrixArray array(const Maps &maps)
  {
    auto *a = static_cast<engine_RawMutableMatrixArray>(
        getmem(sizeof(engine_RawMutableMatrixArray_struct) + maps.size() * sizeof(MutableMatrix *)));
    a->len = static_cast<int32_t>(maps.size());
    for (size_t i = 0; i < maps.size(); i++) a->array[i] = maps[i];
    return a;
  }
  static MutableComplex *complex(const Maps &maps)
  {
    MutableComplex *C = rawMutableComplex(array(maps));
    EXPECT_NE(C, nullptr) << mmtest::message();
    return C;
  }
  static std::vector<int> betti(const MutableComplex *C)
  {
    return mmtest::to_vector(rawPruneBetti(C));
  }
  static std::string text(const MutableComplex *C)
  {
    return mmtest::text(rawMutableComplexToString(C));
  }

  // The product of the live blocks A (r x k) and B (k x c) is zero.
  static bool composes_to_zero(const MutableMatrix *A, const MutableMatrix *B, size_t r, size_t k,
                               size_t c)
  {
    const Ring *S = A->get_ring();
    for (size_t i = 0; i < r; i++)
      for (size_t j = 0; j < c; j++)
        {
          ring_elem sum = S->zero();
          for (size_t l = 0; l < k; l++)
            {
              ring_elem a, b;
              A->get_entry(i, l, a);
              B->get_entry(l, j, b);
              sum = S->add(sum, S->mult(a, b));
            }
          if (!S->is_zero(sum)) return false;
        }
    return true;
  }
  static void expect_exact_blocks(const Maps &maps, const MutableComplex *C)
  {
    std::vector<int> r = betti(C);
    for (size_t k = 0; k + 1 < maps.size(); k++)
      EXPECT_TRUE(composes_to_zero(maps[k], maps[k + 1], static_cast<size_t>(r[k]),
                                   static_cast<size_t>(r[k + 1]), static_cast<size_t>(r[k + 2])))
          << "maps " << k + 1 << " and " << k + 2;
  }
};

}  // namespace

TEST_F(MutableComplexTest, IdentityPrunesAway)
{
  MutableComplex *C = complex({mat({{1, 0}, {0, 1}})});
  EXPECT_EQ(text(C), "2 <-- 2");
  EXPECT_EQ(rawPruneComplex(C, -1, 0), C);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 0}));
  EXPECT_EQ(text(C), "0 <-- 0");
  EXPECT_NE(rawMutableComplexHash(C), rawMutableComplexHash(complex({mat({{1}})})));
}

// Zero maps have no units: nothing changes.  Over ZZ a 2 is no unit.
TEST_F(MutableComplexTest, MapsWithoutUnitsStay)
{
  MutableMatrix *d1 = mat({{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  MutableMatrix *d2 = mat({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
  MutableComplex *C = complex({d1, d2});
  rawPruneComplex(C, -1, 1);
  EXPECT_EQ(text(C), "3 <-- 5 <-- 2");
  EXPECT_TRUE(IXq_MutableMatrix_is_zero(d1));

  MutableMatrix *two = mat(rawARingZZFlint(), {{2}});
  MutableComplex *Z = complex({two});
  rawPruneComplex(Z, -1, 0x400);
  EXPECT_EQ(betti(Z), (std::vector<int>{1, 1}));
  EXPECT_EQ(entries(two), "2");
}

// d1 = [1 0], d2 = [0; 1]: the first map's unit moves the second map's
// unit into its live block.
TEST_F(MutableComplexTest, StepsAndDirection)
{
  struct Case
  {
    int nsteps;
    int flags;
    std::vector<int> ranks;
  } cases[] = {
      {-1, 0, {0, 0, 0}}, {2, 0, {0, 0, 0}},          {1, 0, {0, 1, 1}},
      {0, 0, {1, 2, 1}},  {1, 0x10000, {1, 1, 0}},    {7, 0x400, {0, 0, 0}},
  };
  for (const Case &c : cases)
    {
      Maps maps = {mat({{1, 0}}), mat({{0}, {1}})};
      MutableComplex *C = complex(maps);
      rawPruneComplex(C, c.nsteps, c.flags);
      EXPECT_EQ(betti(C), c.ranks) << c.nsteps << " " << c.flags;
      expect_exact_blocks(maps, C);
    }
}

// nsteps 0 with flag 1 only makes the identity morphisms; a second pruning
// with flag 1 composes into the same ones.
TEST_F(MutableComplexTest, PruningMorphisms)
{
  MutableMatrix *d1 = mat({{1, 2, 3}, {0, 1, 1}});
  MutableMatrix *d2 = mat({{100}, {100}, {1}});
  MutableComplex *C = complex({d1, d2});
  rawPruneComplex(C, 0, 1);
  EXPECT_EQ(entries(d1), "1 2 3; 0 1 1");
  engine_RawMutableMatrixArray P = rawPruningMorphism(C, 0, 1);
  ASSERT_NE(P, nullptr);
  ASSERT_EQ(P->len, 3);
  EXPECT_EQ(entries(P->array[0]), "1 0; 0 1");
  EXPECT_EQ(entries(P->array[1]), "1 0 0; 0 1 0; 0 0 1");
  EXPECT_EQ(entries(P->array[2]), "1");

  rawPruneComplex(C, 1, 1);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 1, 1}));
  rawPruneComplex(C, -1, 1);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 0, 0}));
  P = rawPruningMorphism(C, 0, 1);
  ASSERT_EQ(P->len, 3);
  for (int k = 0; k < 3; k++) EXPECT_EQ(IXq_MutableMatrix_n_cols(P->array[k]), 0) << k;
  EXPECT_EQ(IXq_MutableMatrix_n_rows(P->array[1]), 3);
}

// Partial pruning keeps the morphisms a chain map: d(orig) P = P d(live).
TEST_F(MutableComplexTest, MorphismsFormAChainMap)
{
  // ZZ --[1; -2]--> ZZ^2 --[2 1]--> ZZ, with one level pruned.
  const Ring *Z = rawARingZZFlint();
  MutableMatrix *d1 = mat(Z, {{2, 1}});
  MutableMatrix *d2 = mat(Z, {{1}, {-2}});
  MutableMatrix *o2 = IXq_MutableMatrix_copy(d2, true);
  MutableComplex *C = complex({d1, d2});
  rawPruneComplex(C, 1, 1);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 1, 1}));
  engine_RawMutableMatrixArray P = rawPruningMorphism(C, 0, 1);
  ASSERT_EQ(P->len, 3);
  // o2 * P2 (2x1) equals P1 * (live d2) (2x1 times 1x1).
  ring_elem p2, live;
  P->array[2]->get_entry(0, 0, p2);
  d2->get_entry(0, 0, live);
  for (size_t i = 0; i < 2; i++)
    {
      ring_elem a, b;
      o2->get_entry(i, 0, a);
      P->array[1]->get_entry(i, 0, b);
      EXPECT_TRUE(Z->is_equal(Z->mult(a, p2), Z->mult(b, live))) << i;
    }
  rawPruneComplex(C, -1, 1);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 0, 0}));
}

// With 0x400 the unit of least complexity is used: in [[1, 1], [1, 0]]
// that is (0, 1), the first of the two with two terms in its lines.
TEST_F(MutableComplexTest, LeastComplexity)
{
  MutableMatrix *first = mat({{1, 1}, {1, 0}});
  MutableMatrix *least = mat({{1, 1}, {1, 0}});
  rawPruneComplex(complex({first}), -1, 0);
  rawPruneComplex(complex({least}), -1, 0x400);
  EXPECT_EQ(entries(first), "-1 0; 0 1");
  EXPECT_EQ(entries(least), "1 0; 0 1");
}

// Maps that do not form a complex keep the whole of each operation: the
// first pruning leaves a dead row [1 1] in d2, and the second one's column
// operation clears it there as in the live row.
TEST_F(MutableComplexTest, RowsBelowTheLiveBlockGetTheColumnOperations)
{
  MutableMatrix *d1 = mat({{1, 0}});
  MutableMatrix *d2 = mat({{1, 1}, {1, 1}});
  MutableComplex *C = complex({d1, d2});
  rawPruneComplex(C, 1, 0);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(entries(d2), "1 1; 1 1");
  rawPruneComplex(C, -1, 0);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(entries(d2), "0 1; 0 1");
}

TEST_F(MutableComplexTest, Refusals)
{
  EXPECT_EQ(rawMutableComplex(array({})), nullptr);
  EXPECT_EQ(mmtest::message(), "expected at least one mutable matrix");
  EXPECT_EQ(rawMutableComplex(nullptr), nullptr);
  EXPECT_EQ(mmtest::message(), "expected at least one mutable matrix");
  EXPECT_EQ(rawMutableComplex(array({mat({{1}}), nullptr})), nullptr);
  EXPECT_EQ(mmtest::message(), "expected a mutable matrix at position 1");
  EXPECT_EQ(rawMutableComplex(array({mat({{1}}), mat(rawARingZZFlint(), {{1}})})), nullptr);
  EXPECT_EQ(mmtest::message(), "expected mutable matrices over the same ring");
  EXPECT_EQ(rawMutableComplex(array({mat({{1, 0}}), mat({{1, 0}}), mat({{1}})})), nullptr);
  EXPECT_EQ(mmtest::message(), "expected the column count of map 1 to equal the row count of map 2");

  EXPECT_EQ(rawMutableComplexToString(nullptr), nullptr);
  EXPECT_EQ(mmtest::message(), "expected a mutable complex");
  EXPECT_EQ(rawMutableComplexHash(nullptr), 0u);
  EXPECT_EQ(rawPruneComplex(nullptr, 1, 0), nullptr);
  EXPECT_EQ(rawPruneBetti(nullptr), nullptr);
  EXPECT_EQ(rawPruningMorphism(nullptr, 0, 1), nullptr);
  EXPECT_EQ(mmtest::message(), "expected a mutable complex");
  // No morphisms were asked for: an empty array.
  engine_RawMutableMatrixArray P = rawPruningMorphism(complex({mat({{1}})}), 0, 0);
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->len, 0);
}

// The pruning of a map finds each unit as a scan from (0, 0) would: the
// same matrices as pruning step by step with a full search.
TEST_F(MutableComplexTest, SameUnitsAsAFullSearch)
{
  std::mt19937 gen(7);
  std::uniform_int_distribution<long> value(0, 100);
  std::uniform_int_distribution<int> sparse(0, 3);
  for (int trial = 0; trial < 20; trial++)
    {
      // d1 (4 x 6) with a third of its entries units, d2 = 0 (6 x 3).
      MutableMatrix *d1 = IXq_MutableMatrix_make(R, 4, 6, trial % 2 == 0);
      for (int i = 0; i < 4; i++)
        for (int j = 0; j < 6; j++)
          if (sparse(gen) == 0) IXq_MutableMatrix_set_entry(d1, i, j, el(value(gen)));
      MutableMatrix *d2 = IXq_MutableMatrix_make(R, 6, 3, trial % 2 == 0);
      MutableMatrix *e1 = IXq_MutableMatrix_copy(d1, true);
      MutableMatrix *e2 = IXq_MutableMatrix_copy(d2, true);
      MutableComplex *C = complex({d1, d2});
      rawPruneComplex(C, -1, 0);
      MutableComplex *D = complex({e1, e2});
      for (uint64_t n = 0; n < 2; n++)
        for (;;)
          {
            MutableComplex::iterator it{D, n, 0, 0};
            if (!D->find_unit(it, 0)) break;
            D->prune_unit(it, 0);
          }
      EXPECT_EQ(betti(C), betti(D)) << trial;
      EXPECT_EQ(entries(d1), entries(e1)) << trial;
    }
}

// ---- over polynomial and local rings --------------------------------------------

namespace {

// A dense matrix over R from rows of element texts.
MutableMatrix *poly_mat(const Ring *R, const std::vector<std::vector<std::string>> &rows,
                        const std::function<ring_elem(const std::string &)> &elem)
{
  MutableMatrix *M = MutableMatrix::zero_matrix(R, rows.size(), rows[0].size(), true);
  for (size_t i = 0; i < rows.size(); i++)
    for (size_t j = 0; j < rows[i].size(); j++) M->set_entry(i, j, elem(rows[i][j]));
  return M;
}

GBComputation *groebner(const PolyRing *R, const std::string &gens)
{
  Xq_arrayint w = Xq_makearrayint(R->n_vars());
  for (int i = 0; i < R->n_vars(); i++) w->array[i] = 1;
  GBComputation *G = GBComputation::choose_gb(xqtest::matrix(R, gens), false, -1, w, false, -1, 0, 0, 0, 10);
  EXPECT_NE(G, nullptr) << mmtest::message();
  G->set_stop_conditions(false, nullptr, -1, -1, -1, -1, -1, false, nullptr);
  G->start_computation();
  return G;
}

}  // namespace

// With 0x400 the complexity counts the terms of polynomial entries: the
// unit at (0, 0) has one entry of five terms in its row (complexity 6),
// the unit at (1, 1) two entries of one term (complexity 3); counted by
// entries the choice would be the other way round.
TEST_F(MutableComplexTest, LeastComplexityCountsTerms)
{
  const PolyRing *P = xqtest::make_poly_ring("ZZ/101", {"x", "y"});
  auto elem = [&](const std::string &t) { return xqtest::poly(P, t); };
  MutableMatrix *d = poly_mat(P, {{"1", "0", "x^4+x^3*y+x*y+y^2+1", "0"}, {"0", "1", "y", "x"}}, elem);
  MutableComplex *C = complex({d});
  MutableComplex::iterator first{C, 0, 0, 0}, second{C, 0, 1, 1};
  EXPECT_EQ(C->complexity(first, 0x400), 6);
  EXPECT_EQ(C->complexity(second, 0x400), 3);
  MutableComplex::iterator it{C, 0, 0, 0};
  ASSERT_TRUE(C->find_unit(it, 0x400));
  EXPECT_EQ(it.row, 1u);
  EXPECT_EQ(it.col, 1u);
  it = {C, 0, 0, 0};
  ASSERT_TRUE(C->find_unit(it, 0));
  EXPECT_EQ(it.row, 0u);
  EXPECT_EQ(it.col, 0u);
  rawPruneComplex(C, -1, 0x400);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 2}));
}

// R <-[x, 1+x]- R^2 <-[1+x; -x]- R: over the local ring at (x, y) the
// entry 1 + x is a unit though not a constant, and pruning splits the
// complex off entirely; over the polynomial ring nothing is a unit.  The
// local ring's order has negative weights (a local order).
TEST_F(MutableComplexTest, LocalRingUnitsThatAreNotConstants)
{
  for (const char *order : {"weights{-1,-1},grevlex", "grevlex"})
    {
      SCOPED_TRACE(order);
      const PolyRing *P = xqtest::make_poly_ring("ZZ/101", {"x", "y"}, order);
      LocalRing *L = LocalRing::create(P, groebner(P, "x, y"));
      ASSERT_NE(L, nullptr) << mmtest::message();
      auto local = [&](const std::string &t) { return L->fraction(xqtest::poly(P, t), P->one()); };
      auto global = [&](const std::string &t) { return xqtest::poly(P, t); };
      ASSERT_TRUE(L->is_unit(local("1+x")));
      ASSERT_FALSE(P->is_unit(global("1+x")));
      for (int flags : {0, 0x400, 0x10000})
        {
          Maps lmaps = {poly_mat(L, {{"x", "1+x"}}, local), poly_mat(L, {{"1+x"}, {"-x"}}, local)};
          MutableComplex *LC = complex(lmaps);
          expect_exact_blocks(lmaps, LC);
          rawPruneComplex(LC, -1, flags);
          EXPECT_EQ(betti(LC), (std::vector<int>{0, 0, 0})) << flags;
          EXPECT_EQ(text(LC), "0 <-- 0 <-- 0");

          Maps pmaps = {poly_mat(P, {{"x", "1+x"}}, global), poly_mat(P, {{"1+x"}, {"-x"}}, global)};
          MutableComplex *PC = complex(pmaps);
          rawPruneComplex(PC, -1, flags);
          EXPECT_EQ(betti(PC), (std::vector<int>{1, 2, 1})) << flags;
          expect_exact_blocks(pmaps, PC);
        }
    }
}

// Over a quotient ring the pruning works on normal forms: in
// ZZ/101[x,y]/(x*y - 1) the entry x is a unit.
TEST_F(MutableComplexTest, QuotientRingUnits)
{
  const PolyRingQuotient *Q = xqtest::quotient_ring("ZZ/101", {"x", "y"}, {"x*y-1"});
  auto elem = [&](const std::string &t) { return xqtest::qelem(Q, t); };
  Maps maps = {poly_mat(Q, {{"x", "x^2"}}, elem), poly_mat(Q, {{"x"}, {"-1"}}, elem)};
  MutableComplex *C = complex(maps);
  expect_exact_blocks(maps, C);
  rawPruneComplex(C, -1, 0);
  EXPECT_EQ(betti(C), (std::vector<int>{0, 0, 0}));
}
