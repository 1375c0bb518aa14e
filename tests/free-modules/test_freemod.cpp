// Free modules: ranks, degrees, constructions, hash and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.hpp"
#include "free-modules/freemod.hpp"
#include "free-modules/schreyer-orders.hpp"
#include "interface/xq-types.hpp"
#include "platform/rings/matrix.hpp"
#include "platform/rings/monoid.hpp"
#include "platform/rings/polyring.hpp"
#include "platform/text/error.hpp"
#include "support/polys.hpp"

using namespace xqtest;

namespace {

Xq_arrayint arr(const std::vector<int> &v)
{
  Xq_arrayint a = Xq_makearrayint(static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); i++) a->array[i] = v[i];
  return a;
}

std::vector<int> vals(Xq_arrayint_const a)
{
  return std::vector<int>(a->array, a->array + a->len);
}

// The multidegrees of the components (first degree variable only).
std::vector<int> degrees(const FreeModule *F)
{
  const Monoid *D = F->degree_monoid();
  std::vector<int> result;
  // Keeps at least one zero entry, so that e[0] can be read even when the degree monoid has no
  // variables.
  std::vector<int> e(static_cast<size_t>(D->n_vars() > 0 ? D->n_vars() : 1), 0);
  for (int i = 0; i < F->rank(); i++)
    {
      D->to_expvector(F->degree(i), e.data());
      result.push_back(e[0]);
    }
  return result;
}

// A free module over R with the given (single) degrees.
FreeModule *graded_module(const PolyRing *R, const std::vector<int> &degs)
{
  FreeModule *F = R->make_FreeModule();
  const Monoid *D = F->degree_monoid();
  int *d = D->make_one();
  for (int deg : degs)
    {
      // from_expvector gets the address of a single int, so this helper needs a degree ring with
      // exactly one variable. The buffer d is reused for each degree, which relies on append
      // keeping its own copy.
      D->from_expvector(&deg, d);
      F->append(d);
    }
  return F;
}

}  // namespace

TEST(FreeModule, OverACoefficientRing)
{
  const Ring *K = coefficient_ring("ZZ/101");
  for (int n : {0, 1, 5})
    {
      FreeModule *F = K->make_FreeModule(n);
      ASSERT_NE(F, nullptr);
      EXPECT_EQ(F->rank(), n);
      EXPECT_EQ(F->get_ring(), K);
      // Without degree variables just the rank enters the hash: rank 5 gives 18.
      EXPECT_EQ(F->hash(), static_cast<uint32_t>(n + 13));
      EXPECT_EQ(F->get_schreyer_order(), nullptr);
    }
  EXPECT_EQ(str(K->make_FreeModule(0)), "free(rank 0 degrees = {})");
  // Degrees are printed as monomials of the degree ring, so degree 0 appears as 1.
  EXPECT_EQ(str(K->make_FreeModule(2)), "free(rank 2 degrees = {1, 1})");
  EXPECT_TRUE(K->make_FreeModule(3)->is_equal(K->make_FreeModule(3)));
  EXPECT_FALSE(K->make_FreeModule(3)->is_equal(K->make_FreeModule(2)));
}

TEST(FreeModule, RingsMustAgree)
{
  const Ring *K = coefficient_ring("ZZ/101");
  const Ring *L = coefficient_ring("ZZ/103");
  FreeModule *F = K->make_FreeModule(2);
  FreeModule *G = L->make_FreeModule(2);
  EXPECT_EQ(F->direct_sum(G), nullptr);
  EXPECT_EQ(take_error_message(), "expected free modules over the same ring");
  EXPECT_EQ(F->tensor(G), nullptr);
  EXPECT_EQ(take_error_message(), "expected free modules over the same ring");
  // Equal ranks are not enough, as the rings must agree too. Unlike the constructions above, the
  // comparison simply answers false.
  EXPECT_FALSE(F->is_equal(G));
}

TEST(FreeModule, SubSpaces)
{
  const Ring *K = coefficient_ring("ZZ/101");
  FreeModule *F = K->make_FreeModule(3);
  EXPECT_EQ(F->sub_space(0)->rank(), 0);
  // The argument is a count of leading components, so the full rank is still allowed; -1 and 4 are
  // the nearest values outside 0..3.
  EXPECT_EQ(F->sub_space(3)->rank(), 3);
  for (int n : {-1, 4})
    {
      EXPECT_EQ(F->sub_space(n), nullptr);
      EXPECT_EQ(take_error_message(), "subfreemodule: index out of bounds");
    }
  // The array form takes indices, and an index may be repeated.
  EXPECT_EQ(F->sub_space(arr({1, 1}))->rank(), 2);
  EXPECT_EQ(F->sub_space(arr({}))->rank(), 0);
  // As an index 3 is already out of range, although it was a valid count above. One bad entry
  // rejects the whole list.
  for (auto bad : {std::vector<int>{-1}, std::vector<int>{0, 3}})
    {
      EXPECT_EQ(F->sub_space(arr(bad)), nullptr);
      EXPECT_EQ(take_error_message(), "subfreemodule: index out of bounds");
    }
}

TEST(FreeModule, ExteriorPowers)
{
  const Ring *K = coefficient_ring("ZZ/101");
  FreeModule *F = K->make_FreeModule(3);
  struct Case
  {
    int p, rank;
  } cases[] = {{0, 1}, {1, 3}, {2, 3}, {3, 1}, {4, 0}, {-1, 0}};
  // The rank is the binomial coefficient of 3 over p, with 0 for p above the rank or below 0.
  for (auto c : cases) EXPECT_EQ(F->exterior(c.p)->rank(), c.rank) << "p = " << c.p;
  // Even for rank 0 the empty subset remains, so the power 0 has rank 1.
  EXPECT_EQ(K->make_FreeModule(0)->exterior(0)->rank(), 1);
}

TEST(FreeModule, DegreesOfConstructions)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y", "z"});
  FreeModule *F = graded_module(R, {1, 2});
  FreeModule *G = graded_module(R, {0, 3, 5});
  EXPECT_EQ(degrees(F->direct_sum(G)), (std::vector<int>{1, 2, 0, 3, 5}));
  // The left factor varies slowest: 1+0, 1+3, 1+5, then 2+0, 2+3, 2+5.
  EXPECT_EQ(degrees(F->tensor(G)), (std::vector<int>{1, 4, 6, 2, 5, 7}));
  EXPECT_EQ(degrees(F->transpose()), (std::vector<int>{-1, -2}));
  // The result follows the order of the index list, repeats included.
  EXPECT_EQ(degrees(G->sub_space(arr({2, 0, 2}))), (std::vector<int>{5, 0, 5}));
  EXPECT_EQ(degrees(G->sub_space(2)), (std::vector<int>{0, 3}));
  // subsets {0,1}, {0,2}, {1,2}
  EXPECT_EQ(degrees(G->exterior(2)), (std::vector<int>{3, 5, 8}));
  // The degrees are those of the products of two generators: 1+1, 1+2, 2+2.
  EXPECT_EQ(degrees(F->symm(2)), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(degrees(F->symm(0)), (std::vector<int>{0}));
  EXPECT_EQ(F->symm(-1)->rank(), 0);
  // There are 10 ways to choose 3 of 3 generators with repetition, the binomial coefficient of 5
  // over 3.
  EXPECT_EQ(degrees(G->symm(3)).size(), 10u);

  const Monoid *D = F->degree_monoid();
  int *d = D->make_one();
  int two = 2;
  D->from_expvector(&two, d);
  EXPECT_EQ(degrees(F->shift(d)), (std::vector<int>{3, 4}));

  EXPECT_EQ(F->lowest_primary_degree(), 1);
  EXPECT_EQ(G->highest_primary_degree(), 5);
  // With no components there is no maximum, and 0 is returned.
  EXPECT_EQ(R->make_FreeModule(0)->highest_primary_degree(), 0);
  EXPECT_EQ(F->primary_degree(1), 2);
}

TEST(FreeModule, EqualityAndHashFollowDegrees)
{
  const PolyRing *R = make_poly_ring("QQ", {"a", "b"});
  FreeModule *F = graded_module(R, {1, 2});
  EXPECT_TRUE(F->is_equal(graded_module(R, {1, 2})));
  EXPECT_FALSE(F->is_equal(graded_module(R, {1, 3})));
  // The modules are separate objects, so the hash has to come from their contents and not from an
  // address.
  EXPECT_EQ(F->hash(), graded_module(R, {1, 2})->hash());
  EXPECT_EQ(R->make_FreeModule(0)->hash(), 13u);
}

TEST(FreeModule, SelectByDegrees)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x"});
  FreeModule *F = graded_module(R, {0, 3, 1, 5, 3});
  // Both bounds are inclusive, and the result holds component indices, not degrees: 1, 2 and 4
  // have the degrees 3, 1 and 3.
  EXPECT_EQ(vals(F->select_by_degrees(arr({1}), arr({3}))), (std::vector<int>{1, 2, 4}));
  // An empty array leaves that side unbounded.
  EXPECT_EQ(vals(F->select_by_degrees(arr({}), arr({1}))), (std::vector<int>{0, 2}));
  EXPECT_EQ(vals(F->select_by_degrees(arr({4}), arr({}))), (std::vector<int>{3}));
  EXPECT_EQ(vals(F->select_by_degrees(arr({}), arr({}))).size(), 5u);
  EXPECT_EQ(vals(R->make_FreeModule(0)->select_by_degrees(arr({}), arr({}))).size(), 0u);
}

TEST(FreeModule, TextShowsDegreesAndSchreyerOrder)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  EXPECT_EQ(str(graded_module(R, {0, 2, -1})), "free(rank 3 degrees = {1, T^2, T^(-1)})");
  FreeModule *S = FreeModule::make_schreyer(matrix(R, "x, y^2"));
  // The Schreyer data follows the degrees directly, each component as its base monomial, a dot and
  // the tie-break number.
  EXPECT_EQ(str(S), "free(rank 2 degrees = {T, T^2}x.0 y2.1)");
}

TEST(FreeModule, SchreyerModuleOfAMatrix)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  const Matrix *m = matrix(R, "x^2, x*y, 0; y, 0, 0");
  FreeModule *S = FreeModule::make_schreyer(m);
  ASSERT_NE(S, nullptr);
  // The zero column counts as a component too, so that component i still belongs to column i.
  EXPECT_EQ(S->rank(), 3);
  EXPECT_EQ(degrees(S), degrees(m->cols()));
  ASSERT_NE(S->get_schreyer_order(), nullptr);
  EXPECT_EQ(S->get_schreyer_order()->n_components(), 3);

  FreeModule *E = FreeModule::make_schreyer(zero_matrix(R, 2, 0));
  EXPECT_EQ(E->rank(), 0);
  // A matrix without columns gives a module with no order at all, so callers must expect null
  // here.
  EXPECT_EQ(E->get_schreyer_order(), nullptr);

  const Ring *K = coefficient_ring("ZZ/101");
  EXPECT_EQ(FreeModule::make_schreyer(zero_matrix(K, 1, 1)), nullptr);
  EXPECT_EQ(take_error_message(), "expected a polynomial ring");
}

TEST(FreeModule, SchreyerDataTravelsThroughConstructions)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  FreeModule *S = FreeModule::make_schreyer(matrix(R, "x, y, x*y"));
  EXPECT_EQ(S->sub_space(2)->get_schreyer_order()->n_components(), 2);
  EXPECT_EQ(S->sub_space(arr({2, 2}))->get_schreyer_order()->n_components(), 2);
  // The order must have one entry for each component of the result: 3 pairs here, then 6 products
  // of degree 2 and 3 * 3 = 9 tensor components.
  EXPECT_EQ(S->exterior(2)->get_schreyer_order()->n_components(), 3);
  EXPECT_EQ(S->symm(2)->get_schreyer_order()->n_components(), 6);
  EXPECT_EQ(S->tensor(S)->get_schreyer_order()->n_components(), 9);
  EXPECT_NE(S->shift(S->degree(0))->get_schreyer_order(), nullptr);
  // These constructions drop the order, even when the summands both have one.
  EXPECT_EQ(S->direct_sum(S)->get_schreyer_order(), nullptr);
  EXPECT_EQ(S->transpose()->get_schreyer_order(), nullptr);
  EXPECT_EQ(S->exterior(0)->get_schreyer_order(), nullptr);
}

// A module asked for with a Schreyer order and n > 0 components gets an
// order of n components (base 1, tie-break numbers in order), so that every
// component can be compared.
TEST(FreeModule, SchreyerOrderAgreesWithRank)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  FreeModule F(R, 3, true);
  SchreyerOrder *S = F.get_schreyer_order();
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->n_components(), 3);
  const Monoid *M = R->getMonoid();
  for (int i = 0; i < 3; i++)
    {
      EXPECT_EQ(S->compare_num(i), i);
      EXPECT_TRUE(M->is_one(S->base_monom(i)));
    }
  int *one = M->make_one();
  int before = internal_error_count();
  // The base monomials are both 1, so the tie-break numbers decide, and 2 is above 1. The
  // unchanged error count shows that both components were found in the order.
  EXPECT_EQ(S->schreyer_compare(one, 2, one, 1), 1);
  EXPECT_EQ(internal_error_count(), before);
  FreeModule *E = R->make_Schreyer_FreeModule();
  ASSERT_NE(E->get_schreyer_order(), nullptr);
  // Asked for without components, the module has an empty order rather than none, ready for
  // components to be appended.
  EXPECT_EQ(E->get_schreyer_order()->n_components(), 0);
}

TEST(FreeModule, InducedOrder)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x", "y"});
  FreeModule *S = FreeModule::make_schreyer(matrix(R, "0, y^2, x; x, 0, 0"));
  // the target has no order: tie-break numbers in column order
  Matrix *I = S->get_induced_order();
  // The result is square, with the base monomial of component i at position (i, i). Columns 0 and
  // 2 both have lead monomial x but stay separate.
  EXPECT_EQ(I->n_rows(), 3);
  EXPECT_EQ(I->cols(), S);
  EXPECT_EQ(str(I), "x, 0, 0; 0, y2, 0; 0, 0, x");

  const Ring *K = coefficient_ring("ZZ/101");
  Matrix *Z = K->make_FreeModule(2)->get_induced_order();
  // Without a Schreyer order the matrix has no rows, while its columns still match the rank.
  EXPECT_EQ(Z->n_rows(), 0);
  EXPECT_EQ(Z->n_cols(), 2);
}

TEST(FreeModule, DegreeOverflowIsReported)
{
  const PolyRing *R = make_poly_ring("ZZ/101", {"x"});
  // The degree 2000000000 still fits in an int, but its double, 4000000000, exceeds the limit
  // 2147483647. Both constructions below need that sum for their first component.
  FreeModule *F = graded_module(R, {2000000000, 1});
  int before = safe::ov_count();
  // Overflow is a failure: no module with wrapped degrees is made.
  EXPECT_THROW(F->symm(2), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
  // The count is read again so that the check after tensor cannot pass on the overflow already
  // recorded by symm.
  before = safe::ov_count();
  EXPECT_THROW(F->tensor(F), exc::overflow_error);
  EXPECT_GT(safe::ov_count(), before);
}
